// Fuzz target: any bytes are read without a crash; whatever reads is written in every form, and
// that output reads back and is stable (writing it again gives the same bytes).

#include "platform/dataset/DataPacket.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

using namespace dataset;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    DataPacket packet;
    if (!readPacket(bytes, packet))
        return 0;
    for (const PacketFormat form : { PacketFormat::XmlPlain, PacketFormat::XmlUtf8, PacketFormat::Binary }) {
        const QByteArray first = writePacket(packet, form);
        DataPacket again;
        if (!readPacket(first, again))
            __builtin_trap();
        const QByteArray second = writePacket(again, form);
        DataPacket third;
        if (!readPacket(second, third) || writePacket(third, form) != second)
            __builtin_trap();
        if (form != PacketFormat::Binary) {
            for (const char c : first) {
                if (static_cast<unsigned char>(c) >= 0x80)
                    __builtin_trap();
            }
        }
    }
    return 0;
}
