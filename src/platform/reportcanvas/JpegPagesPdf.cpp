/*
 * Composes a PDF in memory with qpdf, one A4 portrait page for each JPEG, and then saves it
 * through QSaveFile. Each picture becomes an image object holding the JPEG bytes as they came, and
 * a one-line content stream scales it into its rectangle. The target file is touched only once the
 * whole document has been written to memory, so an exception from qpdf leaves it as it was.
 */
#include "platform/reportcanvas/JpegPagesPdf.h"

#include <QSaveFile>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kA4Width = 210.0;
constexpr double kA4Height = 297.0;

// Fixed notation, because PDF numbers may not have an exponent; QByteArray::number ignores the
// locale, so the decimal separator stays a dot.
std::string number(double value) { return QByteArray::number(value, 'f', 3).toStdString(); }

QPDFObjectHandle newPage(QPDF& pdf)
{
    QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/MediaBox",
        QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle> { QPDFObjectHandle::newInteger(0),
            QPDFObjectHandle::newInteger(0), QPDFObjectHandle::newReal(number(kA4Width * kPointsPerMm)),
            QPDFObjectHandle::newReal(number(kA4Height * kPointsPerMm)) }));
    page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
    return page;
}

} // namespace

bool writeJpegPagesPdf(const QList<JpegPage>& pages, const QString& fileName, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Declared outside the try block because the file is written after the QPDF and its writer are
    // gone; the shared pointer keeps the finished bytes alive.
    std::shared_ptr<Buffer> bytes;
    try {
        QPDF pdf;
        pdf.emptyPDF();
        QPDFPageDocumentHelper helper(pdf);
        if (pages.isEmpty()) {
            QPDFObjectHandle page = newPage(pdf);
            page.replaceKey("/Contents", pdf.newStream(std::string()));
            helper.addPage(pdf.makeIndirectObject(page), false);
        }
        for (const JpegPage& p : pages) {
            QPDFObjectHandle image = pdf.newStream();
            QPDFObjectHandle dict = image.getDict();
            dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
            dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
            dict.replaceKey("/Width", QPDFObjectHandle::newInteger(p.pixelWidth));
            dict.replaceKey("/Height", QPDFObjectHandle::newInteger(p.pixelHeight));
            // Size and colour space are taken from the caller's record and not read from the JPEG,
            // so they must agree with its header.
            dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName(p.gray ? "/DeviceGray" : "/DeviceRGB"));
            dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
            image.replaceStreamData(std::string(p.jpeg.constData(), size_t(p.jpeg.size())),
                QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());

            // PDF space has its origin at the bottom left, in points.
            const QRectF& r = p.rectMm;
            // An image fills the unit square, which cm scales to the rectangle's size and moves to
            // its lower left corner. A rectangle at left 10, top 20, 100 wide and 50 high has its
            // bottom at 70 mm, so y is 297 - 70 = 227 mm and the line reads "283.465 0 0 141.732
            // 28.346 643.465 cm".
            const std::string content = "q " + number(r.width() * kPointsPerMm) + " 0 0 "
                + number(r.height() * kPointsPerMm) + " " + number(r.left() * kPointsPerMm) + " "
                + number((kA4Height - r.bottom()) * kPointsPerMm) + " cm /Im0 Do Q\n";

            QPDFObjectHandle page = newPage(pdf);
            QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
            xobjects.replaceKey("/Im0", image);
            // The handle from getKey() refers to the page's own dictionary, so this changes the
            // page. Resources belong to one page, which lets every page reuse the name Im0.
            page.getKey("/Resources").replaceKey("/XObject", xobjects);
            page.replaceKey("/Contents", pdf.newStream(content));
            helper.addPage(pdf.makeIndirectObject(page), false);
        }
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.setStaticID(false);
        writer.write();
        bytes = writer.getBufferSharedPointer();
    } catch (const std::exception& e) {
        return fail(QStringLiteral("Impossibile comporre il documento PDF: %1")
                        .arg(QString::fromLocal8Bit(e.what())));
    }

    QSaveFile file(fileName);
    // The order matters: commit() runs only after a complete write, and until it succeeds an
    // existing file keeps its old content.
    if (!file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char*>(bytes->getBuffer()), qint64(bytes->getSize()))
            != qint64(bytes->getSize())
        || !file.commit()) {
        return fail(QStringLiteral("Impossibile salvare il file %1: %2").arg(fileName, file.errorString()));
    }
    return true;
}
