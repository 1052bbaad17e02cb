/*
 * Wraps one JPEG in a single-page PDF whose page is exactly as large as the picture, counting one
 * pixel as one point. The arguments are checked first, then the image, the drawing instructions,
 * the resources and the page are built and tied together, and the document is written to memory.
 * Failures of either stage go through the same helper, which gives the caller an empty array.
 */
#include "PicturePdf.h"

#include <exception>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>

QByteArray picturePdf(const QByteArray& jpeg, int width, int height, int components, QString* errorString)
{
    const auto fail = [&](const QString& reason) {
        if (errorString)
            *errorString = reason;
        return QByteArray();
    };
    // Only one or three components are accepted, since the colour space below is either grey or
    // RGB; a CMYK JPEG with four is refused.
    if (jpeg.isEmpty() || width < 1 || height < 1 || (components != 1 && components != 3))
        return fail(QStringLiteral("Immagine non valida per il documento PDF"));
    try {
        QPDF document;
        document.emptyPDF();

        QPDFObjectHandle image = QPDFObjectHandle::newStream(&document);
        // The filter name tells readers that the data are already JPEG compressed, so the bytes go
        // in without being encoded again.
        image.replaceStreamData(std::string(jpeg.constData(), size_t(jpeg.size())),
            QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());
        QPDFObjectHandle imageDict = image.getDict();
        imageDict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        imageDict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        imageDict.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
        imageDict.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
        imageDict.replaceKey(
            "/ColorSpace", QPDFObjectHandle::newName(components == 1 ? "/DeviceGray" : "/DeviceRGB"));
        imageDict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));

        // The matrix stretches the unit square of the image over the page. For 800 × 600 pixels it
        // is "800 0 0 600 0 0 cm" and the MediaBox is 0 0 800 600, so the picture covers the page
        // with no margin.
        const std::string drawing
            = "q " + std::to_string(width) + " 0 0 " + std::to_string(height) + " 0 0 cm /Im0 Do Q\n";
        QPDFObjectHandle contents = QPDFObjectHandle::newStream(&document, drawing);

        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        // The name must match the one used by the Do operator in the drawing.
        xobjects.replaceKey("/Im0", image);
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);

        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox",
            QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle> { QPDFObjectHandle::newInteger(0),
                QPDFObjectHandle::newInteger(0), QPDFObjectHandle::newInteger(width),
                QPDFObjectHandle::newInteger(height) }));
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", contents);
        // The page tree holds its pages by reference, hence the indirect object.
        QPDFPageDocumentHelper(document).addPage(
            QPDFPageObjectHelper(document.makeIndirectObject(page)), false);

        QPDFWriter writer(document);
        writer.setOutputMemory();
        // The file ID is derived from the content instead of the time, so equal input does not
        // differ by its ID. It has to be set before write().
        writer.setDeterministicID(true);
        writer.write();
        std::unique_ptr<Buffer> buffer(writer.getBuffer());
        return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception& e) {
        return fail(
            QStringLiteral("Impossibile creare il documento PDF: %1").arg(QString::fromLocal8Bit(e.what())));
    }
}
