// Kept apart from DataSet.cpp so that programs that never touch files do not pull in the packet
// readers and writers.

#include "platform/dataset/DataSet.h"

namespace dataset {

void DataSet::loadFromFile(const QString& path)
{
    DataPacket packet;
    QString error;
    if (!loadPacketFile(path, packet, &error))
        throw DataSetError(DataSetError::Kind::File, error);
    fromPacket(packet);
}

void DataSet::saveToFile(const QString& path, PacketFormat format) const
{
    QString error;
    if (!savePacketFile(path, toPacket(), formatForFileName(path, format), &error))
        throw DataSetError(DataSetError::Kind::File, error);
}

} // namespace dataset
