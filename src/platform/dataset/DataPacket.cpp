#include "platform/dataset/DataPacket.h"

#include "platform/dataset/BinaryPacket.h"
#include "platform/dataset/DataPacketText.h"
#include "platform/dataset/XmlPacketReader.h"
#include "platform/dataset/XmlPacketWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace dataset {

namespace {

    // Larger files are refused before they are read: the biggest system table is a few megabytes.
    constexpr qint64 kMaxFileSize = qint64(1) << 30;

    QString quoted(const QString& path)
    {
        return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
    }

} // namespace

bool readPacket(const QByteArray& bytes, DataPacket& packet, QString* error)
{
    if (isBinaryPacket(bytes))
        return readBinaryPacket(bytes, packet, error);
    qsizetype i = 0;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        i = 3;
    else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return readXmlPacket(bytes, packet, error);
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    if (i < bytes.size() && bytes[i] == '<')
        return readXmlPacket(bytes, packet, error);
    if (error)
        *error = invalidPacketMessage();
    return false;
}

QByteArray writePacket(const DataPacket& packet, PacketFormat format)
{
    if (format == PacketFormat::Binary)
        return writeBinaryPacket(packet);
    return writeXmlPacket(packet, format);
}

PacketFormat formatForFileName(const QString& fileName, PacketFormat requested)
{
    if (requested == PacketFormat::Binary && fileName.endsWith(QLatin1String(".XML"), Qt::CaseInsensitive))
        return PacketFormat::XmlPlain;
    return requested;
}

bool loadPacketFile(const QString& path, DataPacket& packet, QString* error)
{
    QFile file(path);
    if (!file.exists()) {
        if (error)
            *error = QStringLiteral("Il file %1 non esiste").arg(quoted(path));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error
                = QStringLiteral("Impossibile leggere il file %1: %2").arg(quoted(path), file.errorString());
        return false;
    }
    if (file.size() > kMaxFileSize) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(
                invalidPacketMessage(QStringLiteral("file troppo grande")), quoted(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error
                = QStringLiteral("Impossibile leggere il file %1: %2").arg(quoted(path), file.errorString());
        return false;
    }
    QString detail;
    if (!readPacket(bytes, packet, &detail)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(detail, quoted(path));
        return false;
    }
    return true;
}

bool savePacketFile(const QString& path, const DataPacket& packet, PacketFormat format, QString* error)
{
    const QByteArray bytes = writePacket(packet, formatForFileName(path, format));
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    // Until commit() renames it over the target, everything goes to a temporary file beside it,
    // which the destructor removes when anything fails.
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!ok && error)
        *error = QStringLiteral("Impossibile salvare il file %1: %2").arg(quoted(path), file.errorString());
    return ok;
}

} // namespace dataset
