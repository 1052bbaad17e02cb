#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QString>
#include <QtEndian>

/// Pictures made by the tests themselves.
namespace testpictures {

/// A \a width × \a height picture: \a color with a darker cross, so a resampled copy is no flat
/// field.
inline QImage makeImage(int width, int height, QColor color = QColor(200, 40, 40))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.fillRect(width / 2 - width / 20, 0, qMax(1, width / 10), height, color.darker(200));
    painter.fillRect(0, height / 2 - height / 20, width, qMax(1, height / 10), color.darker(200));
    return image;
}

/// \a image in \a format ("bmp", "png", "jpeg"); with \a pixelsPerMetre above 0 the file records
/// that resolution (Qt writes it into the BMP header, the PNG pHYs chunk and the JFIF density).
inline QByteArray encode(QImage image, const char* format, int pixelsPerMetre = 0)
{
    if (pixelsPerMetre > 0) {
        image.setDotsPerMeterX(pixelsPerMetre);
        image.setDotsPerMeterY(pixelsPerMetre);
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(90);
    writer.write(image);
    return out;
}

/// A JPEG whose JFIF header says \a unit (0 aspect only, 1 dpi, 2 dots per cm) and \a density.
inline QByteArray jpegWithDensity(const QImage& image, int unit, int density)
{
    QByteArray jpeg = encode(image, "jpeg");
    // Qt writes the JFIF APP0 segment first: units at byte 13, densities at 14 and 16.
    jpeg[13] = char(unit);
    qToBigEndian<quint16>(quint16(density), jpeg.data() + 14);
    qToBigEndian<quint16>(quint16(density), jpeg.data() + 16);
    return jpeg;
}

/// A BMP whose header's horizontal pixels per metre (byte 38) is \a pixelsPerMetre, any value.
inline QByteArray bmpWithResolution(const QImage& image, qint32 pixelsPerMetre)
{
    QByteArray bmp = encode(image, "bmp");
    qToLittleEndian<qint32>(pixelsPerMetre, bmp.data() + 38);
    return bmp;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace testpictures
