/*
 * Decodes BMP, JPEG and PNG pictures into opaque images and reads the resolution and dates their
 * files record. Picture::fromBytes is the main path: it tells the kind from the first bytes,
 * refuses incomplete JPEGs, checks the size before decoding and keeps the original bytes beside
 * the image. Resolutions are in pixels per metre, with 0 for none recorded; they are parsed from
 * the headers here, and Exiv2 is asked only when a JPEG has no usable JFIF density. Encoding
 * writes the density back into the JPEG header.
 */
#include "Picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>
#include <cmath>
#include <exception>
#include <exiv2/exiv2.hpp>
#include <mutex>

namespace picture {

namespace {

    // Turns dots per inch into pixels per metre: 300 dpi gives 11811.
    constexpr double kInchesPerMetre = 39.370079;

    quint8 byteAt(const QByteArray& bytes, qsizetype at) { return quint8(bytes.at(at)); }

    // The caller must make sure that both bytes exist. The bytes 0x01 0x2C read as 300.
    quint16 be16(const QByteArray& bytes, qsizetype at)
    {
        return quint16(byteAt(bytes, at) << 8 | byteAt(bytes, at + 1));
    }

    quint32 be32(const QByteArray& bytes, qsizetype at)
    {
        return quint32(be16(bytes, at)) << 16 | be16(bytes, at + 2);
    }

    // EXIF metadata is read on worker threads too: the library's one-time set-up (its XMP parser)
    // is not thread-safe, and its warnings about odd files must not reach the terminal.
    void initExiv2()
    {
        static std::once_flag once;
        std::call_once(once, [] {
            Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
            Exiv2::XmpParser::initialize();
        });
    }

    // Qt refuses to allocate more than 128 MB for one image by default; the largest picture we
    // accept needs 800 MB as RGB32.
    void raiseAllocationLimit()
    {
        static std::once_flag once;
        constexpr int kNeededMegabytes = int(kMaxPixels * 4 / (1024 * 1024)) + 1;
        std::call_once(once, [] {
            // A limit of 0 means none at all, so it is left alone, as is one already high enough.
            if (QImageReader::allocationLimit() != 0 && QImageReader::allocationLimit() < kNeededMegabytes)
                QImageReader::setAllocationLimit(kNeededMegabytes);
        });
    }

    // A segment walk over the markers before the first scan: calls visit(marker, start, length)
    // with the offset of the segment's data after its length field; stops when visit returns
    // false. Returns the offset of the scan's data (0 when the walk ends early).
    template <typename Visit> qsizetype walkJpeg(const QByteArray& jpeg, Visit visit)
    {
        // Starts behind the two bytes of the start-of-image marker. A segment at 2 with length 16
        // has its 14 data bytes at 6, and the next marker is at 20.
        qsizetype at = 2;
        while (at + 4 <= jpeg.size()) {
            if (byteAt(jpeg, at) != 0xFF)
                return 0;
            const quint8 marker = byteAt(jpeg, at + 1);
            if (marker == 0xFF) { // fill byte
                ++at;
                continue;
            }
            // These markers stand alone; reading a length after them would take the next marker
            // for one.
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                at += 2;
                continue;
            }
            const int length = be16(jpeg, at + 2);
            // The length counts its own two bytes, so less than 2 is invalid. The second test
            // ensures that a visitor can read all the bytes it is told of.
            if (length < 2 || at + 2 + length > jpeg.size())
                return 0;
            if (marker == 0xDA)
                return at + 2 + length;
            // A visitor that stops the walk also makes the result 0, so only a visitor that lets
            // every segment pass can use the returned offset.
            if (!visit(marker, at + 4, length - 2))
                return 0;
            at += 2 + length;
        }
        return 0;
    }

    bool isStartOfFrame(quint8 marker)
    {
        // C4, C8 and CC lie within the range but start no frame: they are Huffman tables, a
        // reserved code and arithmetic coding settings.
        return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    }

    int jfifPixelsPerMetre(const QByteArray& jpeg)
    {
        int ppm = 0;
        walkJpeg(jpeg, [&](quint8 marker, qsizetype start, int length) {
            // The twelve bytes cover the identifier, version, unit and both densities. Other
            // segments are passed over and the walk goes on.
            if (marker != 0xE0 || length < 12 || jpeg.mid(start, 5) != QByteArrayLiteral("JFIF\0"))
                return true;
            const quint8 unit = byteAt(jpeg, start + 7);
            const int density = be16(jpeg, start + 8);
            // Unit 1 is dots per inch, 2 dots per centimetre. Unit 0 gives only the pixels' aspect
            // ratio, so the result stays 0. 72 dpi becomes 2835.
            if (unit == 1)
                ppm = int(std::lround(density * kInchesPerMetre));
            else if (unit == 2)
                ppm = density * 100;
            return false;
        });
        return ppm;
    }

    int exifPixelsPerMetre(const QByteArray& bytes)
    {
        initExiv2();
        try {
            auto image = Exiv2::ImageFactory::open(
                reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()));
            image->readMetadata();
            const Exiv2::ExifData& exif = image->exifData();
            const auto resolution = exif.findKey(Exiv2::ExifKey("Exif.Image.XResolution"));
            if (resolution == exif.end() || resolution->count() < 1)
                return 0;
            const Exiv2::Rational value = resolution->toRational();
            // Refuses a zero denominator before the division below.
            if (value.first <= 0 || value.second <= 0)
                return 0;
            const double perUnit = double(value.first) / value.second;
            const auto unit = exif.findKey(Exiv2::ExifKey("Exif.Image.ResolutionUnit"));
            // Unit 3 is centimetres; a missing or different unit is read as inches.
            const bool centimetres = unit != exif.end() && unit->count() >= 1 && unit->toLong() == 3;
            const double ppm = centimetres ? perUnit * 100 : perUnit * kInchesPerMetre;
            // The bounds keep the rounded value positive and within an int.
            return ppm >= 1 && ppm < 1e9 ? int(std::lround(ppm)) : 0;
        } catch (const std::exception&) {
            return 0;
        }
    }

    int pngPixelsPerMetre(const QByteArray& png)
    {
        // Chunks start after the 8-byte signature. Each has 12 bytes around its data: length, type
        // and checksum.
        qsizetype at = 8;
        while (at + 12 <= png.size()) {
            const quint32 length = be32(png, at);
            const QByteArray type = png.mid(at + 4, 4);
            // pHYs has to come before the image data, so the search can end at IDAT. A length
            // running past the end also ends it, before anything is read there.
            if (type == "IDAT" || length > quint32(png.size() - at - 12))
                return 0;
            if (type == "pHYs" && length >= 9) {
                // The data starts at offset 8 of the chunk: horizontal density, vertical density,
                // then the unit at 16. Only the horizontal one is used, and only when the unit is
                // 1, the metre.
                const quint32 x = be32(png, at + 8);
                return byteAt(png, at + 16) == 1 && x <= quint32(INT_MAX) ? int(x) : 0;
            }
            at += 12 + qsizetype(length);
        }
        return 0;
    }

    // The decoded image made opaque: transparent parts on white paper.
    QImage opaqueOnWhite(QImage image)
    {
        // Both branches return RGB32, so callers get one format whether or not there was
        // transparency.
        if (!image.hasAlphaChannel()) {
            image.convertTo(QImage::Format_RGB32);
            return image;
        }
        QImage out(image.size(), QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter painter(&out);
        painter.drawImage(0, 0, image);
        painter.end();
        return out;
    }

    QDateTime exifDateTime(const Exiv2::ExifData& exif, const char* key)
    {
        const auto it = exif.findKey(Exiv2::ExifKey(key));
        if (it == exif.end())
            return {};
        // EXIF text can carry its terminating zero, which would make the exact format below fail.
        const QString text = QString::fromStdString(it->toString()).remove(QChar(0)).trimmed();
        QDateTime value = QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
        if (!value.isValid()) {
            // When the time part cannot be read, a valid date in the first ten characters still
            // counts, at midnight. If that fails too, the value stays invalid.
            const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy:MM:dd"));
            if (date.isValid())
                value = QDateTime(date, QTime(0, 0));
        }
        return value;
    }

} // namespace

// Looks at the signature only; whether the rest can be decoded shows when the picture is read.
PictureKind kindOf(const QByteArray& bytes)
{
    if (bytes.startsWith("BM"))
        return PictureKind::Bmp;
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return PictureKind::Jpeg;
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return PictureKind::Png;
    return PictureKind::Unknown;
}

JpegFrame jpegFrame(const QByteArray& jpeg)
{
    JpegFrame frame;
    if (kindOf(jpeg) != PictureKind::Jpeg)
        return frame;
    walkJpeg(jpeg, [&](quint8 marker, qsizetype start, int length) {
        if (!isStartOfFrame(marker))
            return true;
        // The frame data begins with one byte of precision, then height, width and the number of
        // components, six bytes in all. The walk ends at the first frame header, and a zero in any
        // of the three leaves the frame invalid.
        if (length >= 6) {
            frame.height = be16(jpeg, start + 1);
            frame.width = be16(jpeg, start + 3);
            frame.components = byteAt(jpeg, start + 5);
            frame.valid = frame.width > 0 && frame.height > 0 && frame.components > 0;
        }
        return false;
    });
    return frame;
}

QByteArray fieldPictureBytes(const QByteArray& stored)
{
    // Recognises an 8-byte prefix beginning 01 00 00 01 in front of a BMP and cuts it off.
    // Requiring "BM" at offset 8 lets all other data through unchanged.
    if (stored.size() > 10 && qFromLittleEndian<quint16>(stored.constData()) == 1
        && qFromLittleEndian<quint16>(stored.constData() + 2) == 0x0100 && stored.mid(8, 2) == "BM")
        return stored.mid(8);
    return stored;
}

int recordedPixelsPerMetre(const QByteArray& bytes, PictureKind kind)
{
    switch (kind) {
    case PictureKind::Bmp: {
        // The info header (40 bytes or more) from byte 14; the old core header has no resolution.
        if (bytes.size() < 42 || qFromLittleEndian<quint32>(bytes.constData() + 14) < 40)
            return 0;
        // The horizontal resolution is 24 bytes into the info header, at 14 + 24 = 38, which is
        // why 42 bytes are required. It is signed, and values that are not positive count as none.
        const qint32 ppm = qFromLittleEndian<qint32>(bytes.constData() + 38);
        return ppm > 0 ? ppm : 0;
    }
    case PictureKind::Jpeg: {
        const int jfif = jfifPixelsPerMetre(bytes);
        return jfif > 0 ? jfif : exifPixelsPerMetre(bytes);
    }
    case PictureKind::Png:
        return pngPixelsPerMetre(bytes);
    case PictureKind::Unknown:
        break;
    }
    return 0;
}

int dotsPerInch(int pixelsPerMetre, int fallback)
{
    // 11811 gives 300. Up to 19 pixels per metre round to 0 dpi and yield the fallback.
    const long dpi = pixelsPerMetre > 0 ? std::lround(pixelsPerMetre / kInchesPerMetre) : 0;
    return dpi >= 1 ? int(dpi) : fallback;
}

Picture Picture::fromBytes(const QByteArray& bytes, LoadError* error)
{
    const auto fail = [&](LoadError why) {
        if (error)
            *error = why;
        return Picture();
    };
    const PictureKind kind = kindOf(bytes);
    if (kind == PictureKind::Unknown)
        return fail(LoadError::Unsupported);
    if (kind == PictureKind::Jpeg) {
        // libjpeg fills a cut-off picture with grey and calls it a warning: refuse it instead.
        const qsizetype scan = walkJpeg(bytes, [](quint8, qsizetype, int) { return true; });
        // The end marker is searched from the back and must lie behind the start of the scan: an
        // embedded thumbnail has an end marker of its own, which would make a cut-off file look
        // complete.
        if (!jpegFrame(bytes).valid || scan == 0 || bytes.lastIndexOf("\xFF\xD9") < scan)
            return fail(LoadError::Damaged);
    }

    raiseAllocationLimit();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer,
        kind == PictureKind::Bmp        ? "bmp"
            : kind == PictureKind::Jpeg ? "jpeg"
                                        : "png");
    // The EXIF orientation is not applied, so the pixels keep the order stored in the file.
    reader.setAutoTransform(false);
    // Taken from the header without decoding, so that an oversized picture is refused before
    // memory is needed for it.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return fail(LoadError::Damaged);
    // Multiplied in 64 bits: 50000 by 50000 would already overflow an int.
    if (qint64(size.width()) * size.height() > kMaxPixels)
        return fail(LoadError::TooLarge);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return fail(LoadError::Damaged);

    // Filled only after every check has passed; failures return an empty Picture, never a partly
    // filled one.
    Picture picture;
    picture.m_image = opaqueOnWhite(std::move(image));
    picture.m_bytes = bytes;
    picture.m_kind = kind;
    picture.m_pixelsPerMetre = recordedPixelsPerMetre(bytes, kind);
    if (error)
        *error = LoadError::None;
    return picture;
}

Picture Picture::fromFile(const QString& path, LoadError* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = LoadError::Unreadable;
        return {};
    }
    return fromBytes(file.readAll(), error);
}

QByteArray Picture::jpegBytes() const
{
    // The original bytes are returned as they are, since encoding again would lose quality.
    if (m_kind == PictureKind::Jpeg)
        return m_bytes;
    return encodeJpeg(m_image, m_pixelsPerMetre);
}

QByteArray encodeJpeg(const QImage& image, int pixelsPerMetre, int quality)
{
    if (image.isNull())
        return {};
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        return {};
    // The writer takes the density from the image, whose default is the screen's: write the
    // recorded one, or none.
    if (out.size() > 18 && be16(out, 2) == 0xFFE0 && out.mid(6, 5) == QByteArrayLiteral("JFIF\0")) {
        // Offsets in the header: unit at 13, horizontal density at 14, vertical at 16. For 11811
        // pixels per metre the unit is 1 and both densities are 300. Without a resolution the unit
        // is 0 and the densities 1 and 1, which says only that pixels are square.
        const int dpi = pixelsPerMetre > 0 ? dotsPerInch(pixelsPerMetre, 1) : 1;
        out[13] = char(pixelsPerMetre > 0 ? 1 : 0);
        // The fields hold 16 bits, so larger densities are clamped instead of wrapping round.
        qToBigEndian<quint16>(quint16(qMin(dpi, 65535)), out.data() + 14);
        qToBigEndian<quint16>(quint16(qMin(dpi, 65535)), out.data() + 16);
    }
    return out;
}

ExifDates exifDates(const QByteArray& bytes)
{
    initExiv2();
    ExifDates dates;
    try {
        auto image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()));
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        dates.original = exifDateTime(exif, "Exif.Photo.DateTimeOriginal");
        dates.modified = exifDateTime(exif, "Exif.Image.DateTime");
    } catch (const std::exception&) {
        // Data that Exiv2 cannot read gives two invalid dates, the same as a picture without EXIF
        // dates.
        return {};
    }
    return dates;
}

} // namespace picture
