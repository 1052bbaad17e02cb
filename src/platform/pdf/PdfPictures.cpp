/*
 * Offers a PDF's pages as rendered pictures and its embedded images as decoded ones, with a
 * different library for each. Opening loads the file with poppler and remembers its path; page
 * count and rendering use that document. The embedded images come from qpdf, which reads the file
 * again from the path at each call, so the file must still be there. An image whose last filter is
 * DCTDecode keeps its JPEG bytes next to the decoded picture, and any other goes through bitmap,
 * which accepts only plain 8-bit grey or RGB data.
 */
#include "platform/pdf/PdfPictures.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <cctype>
#include <cmath>
#include <cstring>
#include <exception>
#include <poppler/qt6/poppler-qt6.h>
#include <qpdf/Pipeline.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <set>

namespace {

// Both sides must be larger than this, so 10 pixels is refused and 11 accepted.
constexpr int kMinSide = 10;

// Collects decoded stream data and stops once it passes what the image declared.
class CappedBuffer final : public Pipeline
{
public:
    // There is no next pipeline: this is the end of the chain, where the decoded bytes stay.
    explicit CappedBuffer(size_t cap)
        : Pipeline("capped image data", nullptr)
        , m_cap(cap)
    {
    }
    void write(unsigned char const* data, size_t len) override
    {
        // Checked before appending, so the buffer never grows past the cap, however much a small
        // compressed stream would expand to.
        if (m_data.size() + len > m_cap)
            throw std::length_error("image data larger than declared");
        m_data.append(reinterpret_cast<const char*>(data), qsizetype(len));
    }
    void finish() override { }
    const QByteArray& data() const { return m_data; }

private:
    size_t m_cap;
    QByteArray m_data;
};

// The filter names in the order in which decoding undoes them. An empty list means that the data
// is stored unfiltered.
std::vector<std::string> filters(QPDFObjectHandle dict)
{
    std::vector<std::string> out;
    QPDFObjectHandle filter = dict.getKey("/Filter");
    if (filter.isName()) {
        out.push_back(filter.getName());
    } else if (filter.isArray()) {
        for (int i = 0; i < filter.getArrayNItems(); ++i) {
            QPDFObjectHandle item = filter.getArrayItem(i);
            // "?" matches no filter name, so bitmap refuses the image instead of decoding it with
            // part of the list.
            if (!item.isName())
                return { "?" };
            out.push_back(item.getName());
        }
    }
    return out;
}

// ASCII85: groups of five characters from "!" to "u" for four bytes, "z" for four zeros, "~>" ends.
QByteArray ascii85(const QByteArray& in)
{
    QByteArray out;
    // 64 bits wide because five digits can reach 85^5 - 1 = 4437053124, more than 32 bits hold.
    quint64 group = 0;
    int count = 0;
    for (char c : in) {
        if (c == '~')
            break;
        // The short form counts only between groups; inside one, "z" lies above "u" and is refused
        // below.
        if (c == 'z' && count == 0) {
            out.append(4, '\0');
            continue;
        }
        if (c < '!' || c > 'u') {
            if (std::isspace(static_cast<unsigned char>(c)))
                continue;
            return {};
        }
        // Each character is a base-85 digit, the first the most significant: "9jqo^" has digits
        // 24, 73, 80, 78, 61, which give 0x4D616E20, the bytes of "Man ".
        group = group * 85 + quint64(c - '!');
        if (++count == 5) {
            if (group > 0xffffffffULL)
                return {};
            for (int shift = 24; shift >= 0; shift -= 8)
                out.append(char((group >> shift) & 0xff));
            group = 0;
            count = 0;
        }
    }
    // One left-over character holds too little for a byte, so the data is taken as broken.
    if (count == 1)
        return {};
    if (count > 1) {
        // A last group of n characters stands for n - 1 bytes. It is filled up with the highest
        // digit, so that the missing digits cannot pull the kept bytes down: "9jqo" becomes
        // 0x4D616E37, and its first three bytes are "Man".
        for (int i = count; i < 5; ++i)
            group = group * 85 + 84;
        for (int b = 0; b < count - 1; ++b)
            out.append(char((group >> (24 - 8 * b)) & 0xff));
    }
    return out;
}

// Undoes one generic filter of a JPEG's stream; empty when it cannot (or the data passes \a cap).
QByteArray undoFilter(const std::string& filter, const QByteArray& data, size_t cap)
{
    if (filter == "/ASCII85Decode")
        return ascii85(data);
    // The digits end at ">", and blanks or line breaks between them carry no meaning.
    if (filter == "/ASCIIHexDecode") {
        QByteArray hex = data.left(data.indexOf('>'));
        hex.replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', "");
        return QByteArray::fromHex(hex);
    }
    if (filter == "/FlateDecode") {
        CappedBuffer out(cap);
        Pl_Flate inflate("jpeg inflate", &out, Pl_Flate::a_inflate);
        inflate.write(reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()));
        // Ends the inflation, so that output still held back reaches the buffer before it is read.
        inflate.finish();
        return out.data();
    }
    return {};
}

// The number of components of an 8-bit colour space we draw: 1, 3, or 0 for any other.
int components(QPDFObjectHandle space)
{
    if (space.isName()) {
        const std::string name = space.getName();
        return name == "/DeviceGray" ? 1 : name == "/DeviceRGB" ? 3 : 0;
    }
    // Only the component count is taken from an ICC profile; its colours are then treated as plain
    // grey or RGB. A profile with 4 components gives 0, and so do indexed spaces.
    if (space.isArray() && space.getArrayNItems() == 2
        && space.getArrayItem(0).isNameAndEquals("/ICCBased")) {
        QPDFObjectHandle profile = space.getArrayItem(1);
        if (profile.isStream()) {
            QPDFObjectHandle n = profile.getDict().getKey("/N");
            if (n.isInteger() && (n.getIntValue() == 1 || n.getIntValue() == 3))
                return int(n.getIntValue());
        }
    }
    return 0;
}

// Decodes a plain bitmap, or returns a null image for one it does not handle. The dictionary is
// checked first, so unsuitable images cost no decoding.
QImage bitmap(QPDFObjectHandle& obj, int width, int height)
{
    QPDFObjectHandle dict = obj.getDict();
    for (const std::string& f : filters(dict)) {
        if (f != "/FlateDecode" && f != "/LZWDecode" && f != "/RunLengthDecode" && f != "/ASCIIHexDecode"
            && f != "/ASCII85Decode")
            return {};
    }
    // A stencil mask has no colours of its own; it only says where the current colour is painted.
    if (dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue())
        return {};
    QPDFObjectHandle bpc = dict.getKey("/BitsPerComponent");
    if (!bpc.isInteger() || bpc.getIntValue() != 8)
        return {};
    const int n = components(dict.getKey("/ColorSpace"));
    if (n == 0)
        return {};
    // At 8 bits per component a PDF row has no padding, so its length is simply width times
    // components.
    const size_t rowBytes = size_t(width) * size_t(n);
    const size_t expected = rowBytes * size_t(height);
    // The cap equals the expected size: longer data is stopped by the buffer and shorter data is
    // refused after it, so the copy below reads exactly what was decoded.
    CappedBuffer buffer(expected);
    if (!obj.pipeStreamData(&buffer, nullptr, 0, qpdf_dl_generalized, true)
        || size_t(buffer.data().size()) < expected)
        return {};
    QImage image(width, height, n == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    if (image.isNull())
        return {};
    const auto* src = reinterpret_cast<const uchar*>(buffer.data().constData());
    // Copied row by row because QImage aligns its lines to 4 bytes: an RGB row 101 pixels wide has
    // 303 bytes in the PDF and 304 in the image.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), src + size_t(y) * rowBytes, rowBytes);
    return image;
}

} // namespace

struct PdfPictures::Private
{
    // Kept for images(), which opens the file a second time with qpdf.
    QString fileName;
    std::unique_ptr<Poppler::Document> document;
};

PdfPictures::PdfPictures()
    : d(std::make_unique<Private>())
{
}

PdfPictures::~PdfPictures() = default;

bool PdfPictures::open(const QString& fileName)
{
    d->fileName = fileName;
    d->document = Poppler::Document::load(fileName);
    // A locked document is dropped at once, so the other methods need only test the pointer.
    if (d->document && d->document->isLocked())
        d->document.reset();
    return bool(d->document);
}

int PdfPictures::pageCount() const { return d->document ? d->document->numPages() : 0; }

QImage PdfPictures::renderPage(int index, int dpi) const
{
    if (!d->document || index < 0 || index >= pageCount())
        return {};
    std::unique_ptr<Poppler::Page> page = d->document->page(index);
    if (!page)
        return {};
    const QSizeF points = page->pageSizeF();
    // The page area is in square inches, so area times resolution squared is the pixel count. A
    // page of 7200 by 7200 points covers 10000 square inches; 200 dpi would need 400 million
    // pixels, so the resolution falls to sqrt(100000000 / 10000) = 100.
    double resolution = std::min(dpi, MaxDpi);
    const double area = points.width() * points.height() / (72.0 * 72.0);
    if (area > 0 && area * resolution * resolution > double(MaxPixels))
        resolution = std::sqrt(double(MaxPixels) / area);
    // Written as a negation so that NaN is refused too, along with a dpi of zero or less.
    if (!(resolution > 0) || !std::isfinite(resolution))
        return {};
    d->document->setPaperColor(Qt::white);
    QImage image = page->renderToImage(resolution, resolution);
    if (image.isNull())
        return {};
    // A page drawn with transparency is put on white, so that its JPEG is not black.
    if (image.hasAlphaChannel()) {
        QImage opaque(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        // A new QImage starts with a default density; without these two lines the copy would lose
        // the one of the rendered page.
        opaque.setDotsPerMeterX(image.dotsPerMeterX());
        opaque.setDotsPerMeterY(image.dotsPerMeterY());
        // The temporary painter ends with this statement, before the image is returned.
        QPainter(&opaque).drawImage(0, 0, image);
        return opaque;
    }
    return image;
}

QList<PdfPictures::Image> PdfPictures::images() const
{
    QList<Image> out;
    if (!d->document)
        return out;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(d->fileName).constData());
        std::set<QPDFObjGen> seen;
        int number = 0;
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            page.forEachImage(true, [&](QPDFObjectHandle& obj, QPDFObjectHandle&, std::string const&) {
                // An image used on several pages is the same object each time, so only its first
                // appearance counts.
                if (!seen.insert(obj.getObjGen()).second)
                    return;
                // Counted before the checks below, so a skipped image uses up its number. A return
                // inside this lambda leaves only the current image.
                ++number;
                // Caught per image: an exception passing through the walk would lose all the
                // images after this one.
                try {
                    QPDFObjectHandle dict = obj.getDict();
                    QPDFObjectHandle w = dict.getKey("/Width");
                    QPDFObjectHandle h = dict.getKey("/Height");
                    if (!w.isInteger() || !h.isInteger())
                        return;
                    const long long width = w.getIntValue();
                    const long long height = h.getIntValue();
                    if (width <= kMinSide || height <= kMinSide || width * height > MaxPixels)
                        return;
                    Image image;
                    image.number = number;
                    const std::vector<std::string> f = filters(dict);
                    // The last filter is the innermost, so DCTDecode there means that undoing the
                    // others leaves a complete JPEG file.
                    if (!f.empty() && f.back() == "/DCTDecode") {
                        // The generic filters before it are undone; the JPEG stays as it is.
                        std::shared_ptr<Buffer> raw = obj.getRawStreamData();
                        QByteArray data(
                            reinterpret_cast<const char*>(raw->getBuffer()), qsizetype(raw->getSize()));
                        // Limits what inflating may produce: four bytes per declared pixel plus
                        // 65536, so 4065536 bytes for 1000 by 1000 pixels.
                        const size_t cap = size_t(width) * size_t(height) * 4 + 65536;
                        // Stops before the last filter, the JPEG coding itself, and as soon as a
                        // step has failed and left no data.
                        for (size_t i = 0; i + 1 < f.size() && !data.isEmpty(); ++i)
                            data = undoFilter(f[i], data, cap);
                        if (data.isEmpty())
                            return;
                        image.jpeg = true;
                        image.data = data;
                        // The buffer reads image.data in place, so the bytes must be stored before
                        // it is made.
                        QBuffer device(&image.data);
                        QImageReader reader(&device, "JPEG");
                        reader.setAllocationLimit(int(MaxPixels * 4 / (1024 * 1024)) + 1);
                        image.image = reader.read();
                    } else {
                        image.image = bitmap(obj, int(width), int(height));
                    }
                    // Both branches report failure as a null picture, and such an image is not
                    // offered.
                    if (!image.image.isNull())
                        out.append(std::move(image));
                } catch (const std::exception&) {
                    // A damaged image is not offered; the others are.
                }
            });
        }
    } catch (const std::exception&) {
        // A file qpdf cannot read offers no embedded images; its pages may still render.
    }
    return out;
}
