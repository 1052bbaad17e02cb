#pragma once

// What both packet targets check: any bytes read without a crash, a refusal says why, and a packet
// that reads is written in every form, and that output reads back and is stable (writing it again
// gives the same bytes); the XML forms are ASCII.

#include "platform/dataset/DataPacket.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

inline void checkPacketRoundTrip(const dataset::DataPacket& packet)
{
    using dataset::PacketFormat;
    for (const PacketFormat form : { PacketFormat::XmlPlain, PacketFormat::XmlUtf8, PacketFormat::Binary }) {
        const QByteArray first = dataset::writePacket(packet, form);
        dataset::DataPacket again;
        if (!dataset::readPacket(first, again))
            __builtin_trap();
        const QByteArray second = dataset::writePacket(again, form);
        dataset::DataPacket third;
        if (!dataset::readPacket(second, third) || dataset::writePacket(third, form) != second)
            __builtin_trap();
        if (form != PacketFormat::Binary) {
            for (const char c : first) {
                if (static_cast<unsigned char>(c) >= 0x80)
                    __builtin_trap();
            }
        }
    }
}

using PacketReader = bool (*)(const QByteArray&, dataset::DataPacket&, QString*);

inline int fuzzPacketReader(const std::uint8_t* data, std::size_t size, PacketReader read)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    dataset::DataPacket packet;
    QString error;
    if (!read(bytes, packet, &error)) {
        if (error.isEmpty())
            __builtin_trap();
        return 0;
    }
    checkPacketRoundTrip(packet);
    return 0;
}
