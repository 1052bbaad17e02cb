// Fuzz target over the binary data packet reader, with the checks of PacketRoundTrip.h.

#include "PacketRoundTrip.h"
#include "platform/dataset/BinaryPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzzPacketReader(data, size, &dataset::readBinaryPacket);
}
