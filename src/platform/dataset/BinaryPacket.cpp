#include "platform/dataset/BinaryPacket.h"

#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataPacketText.h"
#include "platform/dataset/XmlPacketWriter.h"

namespace dataset {

bool isBinaryPacket(const QByteArray& bytes) { return bytes.startsWith("\x96\x19\xE0\xBD"); }

// The binary codec comes next; until then the binary form is refused on read and written as the
// UTF-8 XML form, which every loader accepts.
bool readBinaryPacket(const QByteArray&, DataPacket&, QString* error)
{
    if (error)
        *error = invalidPacketMessage(QStringLiteral("pacchetto binario non supportato"));
    return false;
}

QByteArray writeBinaryPacket(const DataPacket& packet)
{
    return writeXmlPacket(packet, PacketFormat::XmlUtf8);
}

} // namespace dataset
