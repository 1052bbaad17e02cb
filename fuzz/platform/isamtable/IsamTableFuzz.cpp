// Fuzz target over the file-table reader. The input is one table: four bytes (little-endian) with
// the length of the DAT part, the DAT bytes, then the BLB bytes. Besides crashes, the target traps
// when more rows come out than the header announced, when a refused table still yields rows, or
// when an open table reports an error without a message.

#include "platform/isamtable/IsamTable.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const std::size_t datSize = std::size_t(data[0]) | (std::size_t(data[1]) << 8)
        | (std::size_t(data[2]) << 16) | (std::size_t(data[3]) << 24);
    const std::size_t rest = size - 4;
    const std::size_t split = datSize < rest ? datSize : rest;
    const QByteArray dat(reinterpret_cast<const char*>(data + 4), qsizetype(split));
    const QByteArray blb(reinterpret_cast<const char*>(data + 4 + split), qsizetype(rest - split));

    isamtable::Table table;
    if (!table.open(QStringLiteral("T"), dat, blb)) {
        if (table.errorString().isEmpty() || table.next())
            __builtin_trap();
        return 0;
    }
    quint32 rows = 0;
    while (table.next()) {
        if (++rows > table.rowCount())
            __builtin_trap();
        for (std::size_t i = 0; i < table.fields().size(); ++i)
            (void)table.value(int(i));
    }
    if (table.error() != isamtable::Table::Error::None && table.errorString().isEmpty())
        __builtin_trap();
    return 0;
}
