#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

/// \file
/// Pictures brought into the program: BMP, JPEG and PNG files, decoded once, with the resolution
/// the file itself records.
///
/// Accepted files and what is read from them:
/// - BMP ("BM"): the horizontal pixels per metre of the info header, the signed 32-bit value at
///   byte 38; 0 or less means none. The old 12-byte core header has no resolution.
/// - JPEG (FF D8 FF): the size and number of components of the first SOF segment; the density of
///   the JFIF APP0 segment (unit 1 dots per inch, unit 2 dots per centimetre; unit 0 is an
///   aspect ratio only); without one, the EXIF XResolution with its ResolutionUnit (inch unless
///   it says centimetre). A JPEG whose data stop before the end-of-image marker is damaged.
/// - PNG: the pHYs chunk when its unit is the metre.
///
/// Refused: other formats, files that do not decode, and pictures above kMaxPixels (checked on
/// the header, before any pixel is decoded). Qt's own dots-per-metre of a decoded QImage is never
/// used: it falls back to the screen's resolution, which differs from machine to machine.
///
/// The decoded image is opaque RGB32: transparent parts are laid on white, as on paper. EXIF
/// orientation is not applied (the stored pixels are the picture).
///
/// Thread-safe: every function works on its arguments only, so pictures can be loaded and
/// encoded on worker threads.
namespace picture {

/// The quality of every JPEG the program writes (1 to 100).
inline constexpr int kJpegQuality = 90;

/// Largest picture accepted, in pixels (width × height).
inline constexpr qint64 kMaxPixels = 200'000'000;

enum class PictureKind {
    Unknown,
    Bmp,
    Jpeg,
    Png,
};

/// The kind of picture \a bytes hold, from their first bytes.
PictureKind kindOf(const QByteArray& bytes);

/// What the first SOF segment of a JPEG says; valid false when \a jpeg has none.
struct JpegFrame
{
    bool valid = false;
    int width = 0;
    int height = 0;
    int components = 0; ///< 1 grey, 3 colour, 4 CMYK
};
JpegFrame jpegFrame(const QByteArray& jpeg);

/// The horizontal pixels per metre recorded in \a bytes of \a kind (see the file comment), 0
/// when the file records none.
int recordedPixelsPerMetre(const QByteArray& bytes, PictureKind kind);

/// The picture file held by a picture field: a bitmap stored behind the 8-byte graphic header
/// (uint16 1, uint16 0x0100, uint32 size, little-endian) comes out as its BMP bytes; anything
/// else (a raw BMP, a JPEG) as it is.
QByteArray fieldPictureBytes(const QByteArray& stored);

/// Dots per inch from pixels per metre, rounded: 2835 → 72, 11811 → 300; \a fallback when
/// \a pixelsPerMetre gives less than 1.
int dotsPerInch(int pixelsPerMetre, int fallback);

/// Why a picture was not loaded.
enum class LoadError {
    None,
    Unreadable, ///< the file cannot be read
    Unsupported, ///< not a BMP, JPEG or PNG
    TooLarge, ///< more than kMaxPixels
    Damaged, ///< the pixels do not decode
};

/// One decoded picture with the bytes it came from.
class Picture
{
public:
    Picture() = default;

    /// Decodes \a bytes. On failure the picture is null and \a error says why.
    static Picture fromBytes(const QByteArray& bytes, LoadError* error = nullptr);
    /// Reads and decodes the file \a path (see fromBytes()).
    static Picture fromFile(const QString& path, LoadError* error = nullptr);

    bool isNull() const { return m_image.isNull(); }
    /// The pixels, opaque RGB32 (transparency laid on white).
    const QImage& image() const { return m_image; }
    /// The file's bytes as they were.
    const QByteArray& bytes() const { return m_bytes; }
    PictureKind kind() const { return m_kind; }
    /// Horizontal pixels per metre recorded in the file; 0 when none.
    int pixelsPerMetre() const { return m_pixelsPerMetre; }
    /// dotsPerInch() of pixelsPerMetre().
    int dpi(int fallback) const { return dotsPerInch(m_pixelsPerMetre, fallback); }
    /// Replaces the recorded resolution (0: none).
    void setPixelsPerMetre(int pixelsPerMetre) { m_pixelsPerMetre = qMax(0, pixelsPerMetre); }

    /// The picture as JPEG: a JPEG file's own bytes, any other kind encoded by encodeJpeg() with
    /// its recorded resolution.
    QByteArray jpegBytes() const;

private:
    QImage m_image;
    QByteArray m_bytes;
    PictureKind m_kind = PictureKind::Unknown;
    int m_pixelsPerMetre = 0;
};

/// \a image encoded as a baseline JPEG of \a quality. The JFIF density is \a pixelsPerMetre as
/// dots per inch; with 0 the JFIF header records no density (an aspect ratio of 1:1), never
/// the screen's. Empty on failure (a null image).
QByteArray encodeJpeg(const QImage& image, int pixelsPerMetre, int quality = kJpegQuality);

/// The two dates of a photograph's EXIF data; each invalid when absent or not a date.
struct ExifDates
{
    QDateTime original; ///< DateTimeOriginal (tag 36867, Exif IFD)
    QDateTime modified; ///< DateTime (tag 306, IFD0)
};

/// The EXIF dates of the picture \a bytes (any container the EXIF library reads); both invalid
/// when it has no EXIF data or cannot be read. Values are "YYYY:MM:DD HH:MM:SS"; the date part
/// alone is accepted, "0000:00:00 00:00:00" and blanks are absent.
ExifDates exifDates(const QByteArray& bytes);

} // namespace picture
