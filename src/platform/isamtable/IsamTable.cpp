/*
 * Reads a table held entirely in memory, checking the header and the field definitions once so
 * that rows can be decoded without a range check per value. openFile() loads the two files and
 * hands them to open(), which resets the state and runs readHeader(). next() then walks the row
 * slots, and decodeRow() turns a live one into QVariants, following block chains through
 * readChain(). The position in m_nextSlot and m_rowsRead only moves forward, so a second pass
 * needs another open. After an error next() refuses to go on until a table is opened again.
 */
#include "IsamTable.h"

#include "platform/dataset/DataPacketText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstring>

namespace isamtable {

namespace {

    // The bytes are read as unsigned char because a plain char may be signed, and 0xFF would then
    // widen to -1 and spoil the OR. The bytes 34 12 (hex) give 0x1234. The caller makes sure that
    // both bytes lie inside the array.
    quint16 u16At(const QByteArray& b, qint64 at)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
        return quint16(p[0] | (p[1] << 8));
    }

    quint32 u32At(const QByteArray& b, qint64 at)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
        return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
    }

    // Collects the bytes from the highest down, so the stored order does not have to match the
    // machine's. memcpy() then moves the bit pattern into the double without the alignment and
    // aliasing problems of a pointer cast.
    double doubleAt(const QByteArray& b, qint64 at)
    {
        quint64 bits = 0;
        for (int i = 7; i >= 0; --i)
            bits = (bits << 8) | quint8(b[at + i]);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

    struct TypeInfo
    {
        int code;
        Table::FieldType type;
        int size; // 0: the definition's length
    };

    // A nonzero size replaces the length of the definition, so that the range check in
    // readHeader() covers the bytes decodeRow() really reads: 8 for code 11, whatever the
    // definition says. A code that is not listed leaves the field Unknown.
    constexpr TypeInfo kTypes[] = {
        { 1, Table::FieldType::String, 0 },
        { 2, Table::FieldType::Date, 4 },
        { 3, Table::FieldType::Blob, 8 },
        { 4, Table::FieldType::Boolean, 1 },
        { 5, Table::FieldType::SmallInt, 2 },
        { 6, Table::FieldType::Integer, 4 },
        { 7, Table::FieldType::Float, 8 },
        { 11, Table::FieldType::Timestamp, 8 },
        { 5383, Table::FieldType::Currency, 8 },
        { 7430, Table::FieldType::AutoInc, 4 },
        { 7431, Table::FieldType::Memo, 8 },
    };

    // Stored day 1 is this date itself, which is why decodeRow() subtracts one before adding days.
    const QDate& dayOne()
    {
        static const QDate d(1, 1, 1);
        return d;
    }

    // Returns an empty text both on success and for a file over the limit, so a caller has to test
    // tooLarge as well. The size is checked before reading, to keep an oversized file out of
    // memory.
    QString readFileCapped(const QString& path, QByteArray& out, bool& tooLarge)
    {
        tooLarge = false;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return f.errorString();
        if (f.size() > Table::kMaxFileSize) {
            tooLarge = true;
            return {};
        }
        out = f.readAll();
        return {};
    }

    QString damagedMessage(const QString& name)
    {
        return QStringLiteral("La tabella %1 è danneggiata e non può essere letta").arg(name);
    }

} // namespace

// Returns false so that a caller can record the error and leave in one statement. Dropping the
// values makes value() give null after an error instead of data from an earlier row.
bool Table::fail(Error error, const QString& message)
{
    m_error = error;
    m_errorString = message;
    m_values.clear();
    return false;
}

bool Table::openFile(const QString& datPath)
{
    const QFileInfo info(datPath);
    const QString name = info.completeBaseName();
    QByteArray dat;
    bool tooLarge = false;
    QString err = readFileCapped(datPath, dat, tooLarge);
    if (!err.isEmpty())
        return fail(Error::Missing, QStringLiteral("Impossibile leggere la tabella %1: %2").arg(name, err));
    if (tooLarge)
        return fail(Error::Damaged, damagedMessage(name));
    QByteArray blb;
    QString blbPath;
    // The directory is searched because on a case-sensitive file system a path built with one
    // spelling would miss the others. A table without a match still opens, with empty blob data;
    // it fails only at a row whose blob or memo field names a block.
    for (const QString& candidate : info.dir().entryList(QDir::Files)) {
        if (candidate.compare(name + QStringLiteral(".BLB"), Qt::CaseInsensitive) == 0) {
            blbPath = info.dir().filePath(candidate);
            break;
        }
    }
    if (!blbPath.isEmpty()) {
        err = readFileCapped(blbPath, blb, tooLarge);
        if (!err.isEmpty())
            return fail(
                Error::Missing, QStringLiteral("Impossibile leggere la tabella %1: %2").arg(name, err));
        if (tooLarge)
            return fail(Error::Damaged, damagedMessage(name));
    }
    return open(name, std::move(dat), std::move(blb));
}

bool Table::open(const QString& name, QByteArray dat, QByteArray blb)
{
    m_name = name;
    m_dat = std::move(dat);
    m_blb = std::move(blb);
    m_fields.clear();
    m_values.clear();
    m_rowsRead = 0;
    m_error = Error::None;
    m_errorString.clear();
    if (m_dat.size() > kMaxFileSize || m_blb.size() > kMaxFileSize)
        return fail(Error::Damaged, damagedMessage(m_name));
    return readHeader();
}

bool Table::readHeader()
{
    if (m_dat.size() < kHeaderSize)
        return fail(Error::Damaged, damagedMessage(m_name));
    m_rowCount = u32At(m_dat, 0x29);
    m_rowSize = u16At(m_dat, 0x2D);
    const int fieldCount = u16At(m_dat, 0x2F);
    if (fieldCount < 1 || fieldCount > kMaxFields || m_rowSize < kRowHeaderSize)
        return fail(Error::Damaged, damagedMessage(m_name));
    // Two fields put the first row at 512 + 2 * 768 = 2048.
    m_dataStart = kHeaderSize + qint64(fieldCount) * kFieldDefinitionSize;
    if (m_dataStart > m_dat.size())
        return fail(Error::Damaged, damagedMessage(m_name));
    // Only whole slots count. With rows of 40 bytes from 2048 on, a file of 2450 bytes has 402 /
    // 40 = 10 slots, and a header announcing 11 live rows is refused. The check of m_rowSize above
    // also rules out a division by zero.
    const qint64 rowSlots = (m_dat.size() - m_dataStart) / m_rowSize;
    if (m_rowCount > rowSlots)
        return fail(Error::Damaged, damagedMessage(m_name));

    // From here on the counts fit the file: a definition that does not read as plain text means
    // the definitions are scrambled, which is what an encrypted table looks like.
    bool plain = true;
    // Judged only after the loop, because scrambled definitions may also show offsets outside the
    // row: the encrypted verdict has to win over the damaged one.
    bool inRow = true;
    m_fields.reserve(std::size_t(fieldCount));
    for (int i = 0; i < fieldCount && plain; ++i) {
        const qint64 at = kHeaderSize + qint64(i) * kFieldDefinitionSize;
        Field f;
        if (u16At(m_dat, at) != i + 1) {
            plain = false;
            break;
        }
        const char* nameBytes = m_dat.constData() + at + 2;
        // The name ends where the type code begins: 0xA4 - 2 = 162 bytes. strnlen() returns that
        // limit when it meets no NUL, so 162 means an unterminated name.
        const auto nameLength = qsizetype(strnlen(nameBytes, 162));
        if (nameLength == 0 || nameLength == 162) {
            plain = false;
            break;
        }
        for (qsizetype c = 0; c < nameLength; ++c) {
            const auto ch = static_cast<unsigned char>(nameBytes[c]);
            // Bytes from 0x80 up pass, since cp1252 has accented letters there.
            if (ch < 0x20 || ch == 0x7F)
                plain = false;
        }
        f.name = dataset::fromCp1252(nameBytes, nameLength);
        f.typeCode = u16At(m_dat, at + 0xA4);
        f.offset = u16At(m_dat, at + 0xAC);
        const int length = u16At(m_dat, at + 0xA6);
        f.size = length;
        for (const TypeInfo& t : kTypes) {
            if (t.code == f.typeCode) {
                f.type = t.type;
                if (t.size)
                    f.size = t.size;
            }
        }
        if (f.type == FieldType::String && f.size == 0)
            inRow = false;
        // decodeRow() relies on this check for its reads. A field of 8 bytes at offset 36 needs
        // rows of at least 44 bytes. Unknown types are exempt because their bytes are not read.
        if (f.type != FieldType::Unknown && (f.offset < kRowHeaderSize || f.offset + f.size > m_rowSize))
            inRow = false;
        m_fields.push_back(std::move(f));
    }
    if (!plain) {
        m_fields.clear();
        return fail(Error::Encrypted,
            QStringLiteral(
                "La tabella %1 è cifrata: questo programma non può leggere le tabelle protette da password")
                .arg(m_name));
    }
    if (!inRow) {
        m_fields.clear();
        return fail(Error::Damaged, damagedMessage(m_name));
    }
    m_nextSlot = m_dataStart;
    return true;
}

int Table::fieldIndex(QStringView name) const
{
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (name.compare(m_fields[i].name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// Stops after the announced number of live rows and does not look at the slots behind them.
// Deleted slots use up file space but not the count, so a file with many of them can run out
// before the count is reached, which is reported as damage.
bool Table::next()
{
    if (m_error != Error::None || m_fields.empty())
        return false;
    while (m_rowsRead < m_rowCount) {
        if (m_nextSlot + m_rowSize > m_dat.size())
            return fail(Error::Damaged, damagedMessage(m_name)); // fewer live rows than announced
        const qint64 at = m_nextSlot;
        // Advanced before the slot is examined, so that skipping a deleted row cannot repeat it.
        m_nextSlot += m_rowSize;
        if (u16At(m_dat, at) == 1)
            continue;
        ++m_rowsRead;
        return decodeRow(at);
    }
    m_values.clear();
    return false;
}

bool Table::decodeRow(qint64 row)
{
    // Every value starts as null, so a case below reports "no value" by leaving v alone.
    m_values.assign(m_fields.size(), QVariant());
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const Field& f = m_fields[i];
        const qint64 at = row + f.offset;
        QVariant& v = m_values[i];
        switch (f.type) {
        case FieldType::String: {
            const char* p = m_dat.constData() + at;
            // A text that fills its field has no NUL, so the field size has to bound the search.
            const auto n = qsizetype(strnlen(p, std::size_t(f.size)));
            v = dataset::fromCp1252(p, n);
            break;
        }
        case FieldType::Date: {
            const auto days = qint32(u32At(m_dat, at));
            if (days > 0)
                v = dayOne().addDays(days - 1);
            break;
        }
        case FieldType::Boolean:
            v = m_dat[at] != 0;
            break;
        case FieldType::SmallInt:
            v = int(qint16(u16At(m_dat, at)));
            break;
        case FieldType::Integer:
        case FieldType::AutoInc:
            v = int(qint32(u32At(m_dat, at)));
            break;
        case FieldType::Float:
        case FieldType::Currency: {
            const double d = doubleAt(m_dat, at);
            // Infinities and NaN stay null.
            if (std::isfinite(d))
                v = d;
            break;
        }
        case FieldType::Timestamp: {
            const double ms = doubleAt(m_dat, at);
            // Year 1 to year 9999: anything else is no time stamp.
            if (std::isfinite(ms) && ms > 0 && ms < 3.2e14) {
                // The quotient is the day number and the remainder the time of day. For 90000000
                // ms the quotient is 1, which adds 0 days and gives 1 January of year 1; the
                // remaining 3600000 ms make it 01:00.
                const auto whole = qint64(ms);
                const QDate day = dayOne().addDays(whole / 86400000 - 1);
                v = QDateTime(day, QTime(0, 0).addMSecs(int(whole % 86400000)));
            }
            break;
        }
        case FieldType::Blob:
        case FieldType::Memo: {
            const quint32 first = u32At(m_dat, at);
            if (first == 0)
                break;
            QByteArray bytes;
            if (!readChain(first, bytes))
                return fail(Error::Damaged, damagedMessage(m_name));
            if (f.type == FieldType::Memo)
                v = dataset::fromCp1252(bytes);
            else
                v = bytes;
            break;
        }
        case FieldType::Unknown:
            break;
        }
    }
    return true;
}

// Expects an empty out, because its size is what gets compared with the announced total. On false
// it may hold part of the content. The "previous" links are not consulted.
bool Table::readChain(quint32 first, QByteArray& out)
{
    const qint64 blocks = m_blb.size() / kBlobBlockSize;
    quint32 index = first;
    quint32 total = 0;
    for (qint64 visited = 0; index != 0; ++visited) {
        if (visited >= blocks || index >= blocks)
            return false; // outside the file, or a chain longer than the file: a loop
        const qint64 at = qint64(index) * kBlobBlockSize;
        const quint32 next = u32At(m_blb, at + 4);
        const int length = u16At(m_blb, at + 8);
        if (visited == 0) {
            total = u32At(m_blb, at + 14);
            // Keeps a damaged length from reserving more memory than the whole file could fill.
            // The cast loses nothing, as open() limits the file to 512 MiB.
            if (total > quint32(m_blb.size()))
                return false;
            out.reserve(qsizetype(total));
        }
        // A block holds at most 512 - 18 = 494 bytes of content, so a chain of 1000 bytes can be
        // 494 + 494 + 12. Going past the total is caught before the bytes are copied.
        if (length > kBlobBlockSize - kBlobBlockHeaderSize || out.size() + length > qint64(total))
            return false;
        out.append(m_blb.constData() + at + kBlobBlockHeaderSize, length);
        index = next;
    }
    // Catches the opposite case, a chain that ends too early.
    return out.size() == qint64(total);
}

// The range check also serves the -1 that fieldIndex() gives for an unknown name, and the times
// without a current row, when m_values is empty.
QVariant Table::value(int index) const
{
    if (index < 0 || std::size_t(index) >= m_values.size())
        return {};
    return m_values[std::size_t(index)];
}

} // namespace isamtable
