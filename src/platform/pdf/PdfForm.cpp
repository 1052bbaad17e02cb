#include "PdfForm.h"

#include "QpdfSupport.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <exception>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <vector>

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
// The largest page side a PDF may have (PDF 1.7, annex C), in points: bounds are kept inside it.
constexpr double kMaxPoints = 14400;

// Courier Bold: every glyph is 600/1000 em wide; capital letters 562/1000 em high.
constexpr double kGlyphWidth = 0.6;
constexpr double kCapHeight = 0.562;
// Inner margins of the appearance, in points, as viewers leave them in a borderless field.
constexpr double kPadX = 2;
constexpr double kPadY = 1;
// The text size that fills the height: the field's inner height divided by this.
constexpr double kLineFactor = 1.15;

// The WinAnsi code of `c`, or 0 when it has none.
unsigned char winAnsi(char16_t c)
{
    if ((c >= 0x20 && c < 0x7f) || (c >= 0xa0 && c <= 0xff))
        return static_cast<unsigned char>(c);
    static constexpr char16_t high[32] = { 0x20ac, 0, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6,
        0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017d, 0, 0, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013,
        0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0, 0x017e, 0x0178 };
    for (int i = 0; i < 32; ++i) {
        if (high[i] == c && c != 0)
            return static_cast<unsigned char>(0x80 + i);
    }
    return 0;
}

// The value as one line of WinAnsi codes; `complete` turns false when a character had to be
// drawn as "?".
QByteArray encodeLine(const QString& value, bool& complete)
{
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value.at(i).unicode();
        if (c == u'\r' || c == u'\n' || c == u'\t') {
            out += ' ';
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < value.size() && value.at(i + 1).isLowSurrogate())
            ++i;
        const unsigned char code = winAnsi(c);
        if (code == 0) {
            complete = false;
            out += '?';
        } else {
            out += char(code);
        }
    }
    return out;
}

double orZero(double v) { return std::isfinite(v) ? v : 0.0; }

std::string number(double v) { return QByteArray::number(v, 'f', 2).toStdString(); }

std::string appearance(
    const std::string& font, const QByteArray& text, double width, double height, PdfFieldAlignment alignment)
{
    std::string s = "/Tx BMC\n";
    const double innerWidth = width - 2 * kPadX;
    const double innerHeight = height - 2 * kPadY;
    if (!text.isEmpty() && innerWidth > 0 && innerHeight > 0) {
        const double fitWidth = innerWidth / (kGlyphWidth * double(text.size()));
        const double size = std::min(innerHeight / kLineFactor, fitWidth);
        const double textWidth = kGlyphWidth * size * double(text.size());
        double x = kPadX;
        if (alignment == PdfFieldAlignment::Centre)
            x = (width - textWidth) / 2;
        else if (alignment == PdfFieldAlignment::Right)
            x = width - kPadX - textWidth;
        const double y = (height - kCapHeight * size) / 2;
        s += "q\n" + number(kPadX / 2) + " " + number(kPadY / 2) + " " + number(width - kPadX) + " "
            + number(height - kPadY) + " re W n\nBT\n/" + font + " " + number(size) + " Tf\n0 g\n" + number(x)
            + " " + number(y) + " Td\n<" + text.toHex().toStdString() + "> Tj\nET\nQ\n";
    }
    return s + "EMC\n";
}

QString reason(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

bool damagedWarnings(QPDF& pdf)
{
    const std::vector<QPDFExc> warnings = pdf.getWarnings();
    return std::any_of(warnings.begin(), warnings.end(),
        [](const QPDFExc& w) { return w.getErrorCode() == qpdf_e_damaged_pdf; });
}

void fail(QString* error, PdfFormFailure* failure, const QString& why, PdfFormFailure kind)
{
    if (error)
        *error = why;
    if (failure)
        *failure = kind;
}

} // namespace

struct PdfForm::Private
{
    QByteArray data; // read lazily by qpdf: lives as long as the document
    std::unique_ptr<QPDF> pdf;
    QPDFObjectHandle font; // Courier Bold, made at the first field
    std::string fontName;
    bool incomplete = false; // an appearance could not show every character

    QPDFObjectHandle acroForm()
    {
        QPDFObjectHandle root = pdf->getRoot();
        QPDFObjectHandle form = root.getKey("/AcroForm");
        if (!form.isDictionary()) {
            form = pdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
            root.replaceKey("/AcroForm", form);
        }
        if (!form.getKey("/Fields").isArray())
            form.replaceKey("/Fields", QPDFObjectHandle::newArray());
        return form;
    }

    // The form's resources get the font under a name of their own.
    void ensureFont(QPDFObjectHandle form)
    {
        if (font.isInitialized())
            return;
        QPDFObjectHandle resources = form.getKey("/DR");
        if (!resources.isDictionary()) {
            resources = QPDFObjectHandle::newDictionary();
            form.replaceKey("/DR", resources);
        }
        QPDFObjectHandle fonts = resources.getKey("/Font");
        if (!fonts.isDictionary()) {
            fonts = QPDFObjectHandle::newDictionary();
            resources.replaceKey("/Font", fonts);
        }
        fontName = "CoBo";
        for (int n = 1; fonts.hasKey("/" + fontName); ++n)
            fontName = "CoBo" + std::to_string(n);
        QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
        dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
        dict.replaceKey("/BaseFont", QPDFObjectHandle::newName("/Courier-Bold"));
        dict.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
        font = pdf->makeIndirectObject(dict);
        fonts.replaceKey("/" + fontName, font);
        if (!form.getKey("/DA").isString())
            form.replaceKey("/DA", QPDFObjectHandle::newString("/" + fontName + " 0 Tf 0 g"));
    }

    bool open(PdfFormFailure* failure, QString* error)
    {
        pdf = std::make_unique<QPDF>();
        pdf->setSuppressWarnings(true);
        try {
            pdf->processMemoryFile("modulo.pdf", data.constData(), size_t(data.size()));
            // Damage shows as warnings while the page tree is read.
            const size_t pages = QPDFPageDocumentHelper(*pdf).getAllPages().size();
            if (damagedWarnings(*pdf) || pages == 0) {
                pdf.reset();
                fail(error, failure, QStringLiteral("il documento PDF è danneggiato"),
                    PdfFormFailure::Damaged);
                return false;
            }
        } catch (const QPDFExc& e) {
            pdf.reset();
            if (e.getErrorCode() == qpdf_e_password)
                fail(error, failure, QStringLiteral("il documento PDF è protetto da password"),
                    PdfFormFailure::Password);
            else
                fail(error, failure,
                    QStringLiteral("il documento PDF è danneggiato o non è un documento PDF"),
                    PdfFormFailure::Damaged);
            return false;
        } catch (const std::exception& e) {
            pdf.reset();
            fail(error, failure, QStringLiteral("il documento PDF non è leggibile (%1)").arg(reason(e)),
                PdfFormFailure::Damaged);
            return false;
        }
        return true;
    }
};

PdfForm::PdfForm()
    : d(std::make_unique<Private>())
{
}

PdfForm::~PdfForm() = default;

bool PdfForm::openFile(const QString& path, QString* error, PdfFormFailure* failure)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        d->pdf.reset();
        fail(
            error, failure, QStringLiteral("il file non esiste o non è leggibile"), PdfFormFailure::NotFound);
        return false;
    }
    return openData(file.readAll(), error, failure);
}

bool PdfForm::openData(const QByteArray& data, QString* error, PdfFormFailure* failure)
{
    if (failure)
        *failure = PdfFormFailure::None;
    d->font = QPDFObjectHandle();
    d->incomplete = false;
    d->data = data;
    d->data.detach();
    return d->open(failure, error);
}

int PdfForm::pageCount() const
{
    return d->pdf ? int(QPDFPageDocumentHelper(*d->pdf).getAllPages().size()) : 0;
}

bool PdfForm::addTextField(const PdfTextField& field)
{
    if (!d->pdf)
        return false;
    try {
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*d->pdf).getAllPages();
        if (field.page < 0 || size_t(field.page) >= pages.size())
            return false;
        QPDFPageObjectHelper page = pages.at(size_t(field.page));
        QPDFObjectHandle box = page.getCropBox();
        QPDFObjectHandle::Rectangle area(0, 0, 210 * kPointsPerMm, 297 * kPointsPerMm);
        if (box.isRectangle())
            area = box.getArrayAsRectangle();
        const double left = std::min(area.llx, area.urx);
        const double top = std::max(area.lly, area.ury);
        const auto clamp = [](double v) { return std::clamp(orZero(v), -kMaxPoints, kMaxPoints); };
        const double x = clamp(left + orZero(field.boundsMm.x()) * kPointsPerMm);
        const double y = clamp(top - orZero(field.boundsMm.y()) * kPointsPerMm);
        const double width = std::clamp(orZero(field.boundsMm.width()) * kPointsPerMm, 0.0, kMaxPoints);
        const double height = std::clamp(orZero(field.boundsMm.height()) * kPointsPerMm, 0.0, kMaxPoints);

        QPDFObjectHandle form = d->acroForm();
        d->ensureFont(form);

        bool complete = true;
        const QByteArray text = encodeLine(field.value, complete);
        d->incomplete = d->incomplete || !complete;

        QPDFObjectHandle stream = QPDFObjectHandle::newStream(
            d->pdf.get(), appearance(d->fontName, text, width, height, field.alignment));
        QPDFObjectHandle streamDict = stream.getDict();
        streamDict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        streamDict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        streamDict.replaceKey(
            "/BBox", QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(0, 0, width, height)));
        QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
        fonts.replaceKey("/" + d->fontName, d->font);
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/Font", fonts);
        streamDict.replaceKey("/Resources", resources);

        QPDFObjectHandle widget = QPDFObjectHandle::newDictionary();
        widget.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
        widget.replaceKey("/Subtype", QPDFObjectHandle::newName("/Widget"));
        widget.replaceKey("/FT", QPDFObjectHandle::newName("/Tx"));
        widget.replaceKey("/T", QPDFObjectHandle::newUnicodeString(field.name.toStdString()));
        widget.replaceKey("/V", QPDFObjectHandle::newUnicodeString(field.value.toStdString()));
        widget.replaceKey("/DA", QPDFObjectHandle::newString("/" + d->fontName + " 0 Tf 0 g"));
        widget.replaceKey("/F", QPDFObjectHandle::newInteger(4)); // printed
        widget.replaceKey("/Ff", QPDFObjectHandle::newInteger(field.readOnly ? 1 : 0));
        if (field.alignment != PdfFieldAlignment::Default)
            widget.replaceKey("/Q",
                QPDFObjectHandle::newInteger(field.alignment == PdfFieldAlignment::Left ? 0
                        : field.alignment == PdfFieldAlignment::Centre                  ? 1
                                                                                        : 2));
        widget.replaceKey("/Rect",
            QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(x, y - height, x + width, y)));
        widget.replaceKey("/P", page.getObjectHandle());
        widget.replaceKey("/MK", QPDFObjectHandle::newDictionary());
        QPDFObjectHandle normal = QPDFObjectHandle::newDictionary();
        normal.replaceKey("/N", stream);
        widget.replaceKey("/AP", normal);
        widget = d->pdf->makeIndirectObject(widget);

        QPDFObjectHandle pageObject = page.getObjectHandle();
        QPDFObjectHandle annots = pageObject.getKey("/Annots");
        if (!annots.isArray()) {
            annots = QPDFObjectHandle::newArray();
            pageObject.replaceKey("/Annots", annots);
        }
        annots.appendItem(widget);
        form.getKey("/Fields").appendItem(widget);
        if (d->incomplete)
            form.replaceKey("/NeedAppearances", QPDFObjectHandle::newBool(true));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void PdfForm::setInfo(const QString& key, const QString& value)
{
    if (d->pdf)
        qpdfsupport::setInfo(*d->pdf, key, value);
}

QByteArray PdfForm::toPdf(QString* error) const
{
    if (!d->pdf) {
        if (error)
            *error = QStringLiteral("Nessun modulo PDF aperto");
        return {};
    }
    try {
        QPDFWriter writer(*d->pdf);
        writer.setOutputMemory();
        // The form's own streams are written as they came.
        writer.setStreamDataMode(qpdf_s_preserve);
        writer.write();
        // Objects are read while they are written: damage deep inside shows only now.
        if (damagedWarnings(*d->pdf)) {
            if (error)
                *error = QStringLiteral("Il documento PDF è danneggiato");
            return {};
        }
        std::unique_ptr<Buffer> buffer(writer.getBuffer());
        return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception& e) {
        if (error)
            *error = QStringLiteral("Impossibile completare il documento PDF (%1)").arg(reason(e));
        return {};
    }
}

bool PdfForm::save(const QString& path, QString* error) const
{
    const QByteArray bytes = toPdf(error);
    return !bytes.isEmpty() && qpdfsupport::saveAtomically(path, bytes, error);
}
