/*
 * Tells how the bytes of a logo field are packed, decodes them to an image, and turns a picture
 * file into bytes to store. The bitmap check and the decoder share one header test, and whatever
 * is no bitmap goes to the JPEG decoder. The import path adds no header: it yields the file's own
 * bytes or a fresh JPEG.
 */
#include "frame/core/ImmagineLogo.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace {

constexpr int kHeaderSize = 8;

// The size test comes first so that the indexed reads stay in range: 8 header bytes plus "BM" need
// at least 10. The size stored in bytes 4 to 7 is not compared with the data.
bool hasGraphicHeader(const QByteArray& data)
{
    return data.size() > kHeaderSize + 1 && quint8(data.at(0)) == 1 && quint8(data.at(1)) == 0
        && quint8(data.at(2)) == 0 && quint8(data.at(3)) == 1 && data.mid(kHeaderSize, 2) == "BM";
}

QString unreadable(const QString& file, const QString& reason)
{
    return QStringLiteral("Impossibile leggere l'immagine ") + file + QStringLiteral("\r\n") + reason;
}

} // namespace

bool VerificaCampoBitmap(const QByteArray& data) { return data.startsWith("BM") || hasGraphicHeader(data); }

QImage decodificaImmagineLogo(const QByteArray& data)
{
    if (data.isEmpty())
        return {};
    if (hasGraphicHeader(data))
        return QImage::fromData(data.mid(kHeaderSize), "BMP");
    if (data.startsWith("BM"))
        return QImage::fromData(data, "BMP");
    return QImage::fromData(data, "JPEG");
}

bool AcquisisciImmagineLogo(const QString& file, QByteArray* data, QString* errore)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        if (errore)
            *errore = unreadable(file, input.errorString());
        return false;
    }
    const QByteArray bytes = input.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A buffer has no file name to go by, so the format comes from the content: a PNG named
    // "logo.bmp" is converted.
    const QByteArray format = reader.format();
    QImage image = reader.read();
    if (image.isNull()) {
        if (errore)
            *errore = unreadable(file, reader.errorString());
        return false;
    }
    // Reached once the picture has decoded, so a damaged JPEG or BMP is refused rather than
    // stored.
    if (format == "jpeg" || format == "bmp") {
        *data = bytes;
        return true;
    }
    // JPEG has no transparency: what was transparent shows as paper.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    // The temporary painter ends with this statement, before the writer uses the image.
    QPainter(&flat).drawImage(0, 0, image);
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "JPEG");
    writer.setQuality(90);
    if (!writer.write(flat)) {
        if (errore)
            *errore = unreadable(file, writer.errorString());
        return false;
    }
    *data = jpeg;
    return true;
}
