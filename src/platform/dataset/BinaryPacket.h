#pragma once

#include <QByteArray>
#include <QString>

namespace dataset {

struct DataPacket;

/// True when \a bytes start with the binary packet magic 96 19 E0 BD.
bool isBinaryPacket(const QByteArray& bytes);

/// Reads a binary data packet.
bool readBinaryPacket(const QByteArray& bytes, DataPacket& packet, QString* error = nullptr);

/// Writes \a packet as a binary data packet.
QByteArray writeBinaryPacket(const DataPacket& packet);

} // namespace dataset
