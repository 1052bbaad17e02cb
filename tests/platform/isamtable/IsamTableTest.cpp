/*
 * Tests isamtable::Table against file pairs made in memory by isamwriter. sample() describes one
 * table, written() turns it into the bytes of the data and blob files, and the reader must give
 * the same values back, from memory or from disk. The hostile cases start from the same bytes,
 * spoil them in one way each and expect a given error and no further rows. Their offsets rest on
 * the sample's layout, so a change to its columns or first row must be carried over to them.
 */
#include "platform/isamtable/IsamTable.h"

#include "TableWriter.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using isamtable::Table;

namespace {

// A table with one field of each kind the importers read, three rows of which one is deleted.
isamwriter::Table sample()
{
    // The 700-character memo needs two blob blocks, as one holds 494 bytes. The euro sign exists
    // in Windows-1252 but not in Latin-1. The deleted row sits in the middle, so the reader has to
    // step over it to reach the third, which holds the nulls and negative numbers.
    isamwriter::Table t;
    t.columns = {
        { "IDUNICO", 7430 },
        { "COGNOME", 1, 28 },
        { "DDINAS", 2 },
        { "STATO", 5 },
        { "RENDITA", 7 },
        { "VALORE", 5383 },
        { "CALVAL", 4 },
        { "NOTE", 7431 },
        { "FOTO", 3 },
        { "ETA", 6 },
    };
    t.rows = {
        { 1, QStringLiteral("Rossì €"), QDate(1950, 3, 14), 1, 1234.56, 10.5, true,
            QString(700, QLatin1Char('m')), QByteArray("\x00\x01\xff", 3), 42 },
        { 2, QStringLiteral("Cancellato"), QVariant(), 0, 0.0, 0.0, false, QVariant(), QVariant(), 0 },
        { 3, QStringLiteral("Bianchi"), QVariant(), -2, -1.5, 0.0, false, QStringLiteral("breve"), QVariant(),
            -7 },
    };
    t.deleted = { false, true, false };
    return t;
}

struct Files
{
    QByteArray dat;
    QByteArray blb;
};

Files written(const isamwriter::Table& t)
{
    Files f;
    t.write(f.dat, f.blb);
    return f;
}

// Reads every row; the number of rows read before the end or the error.
int readAll(Table& table)
{
    // next() returns false at the end and on failure alike, so callers look at error() to tell
    // them apart.
    int n = 0;
    while (table.next())
        ++n;
    return n;
}

} // namespace

TEST(IsamTable, readsTheLiveRowsWithEveryFieldType)
{
    Files f = written(sample());
    Table table;
    ASSERT_TRUE(table.open(QStringLiteral("SOGGETTI"), f.dat, f.blb)) << table.errorString().toStdString();
    // Three rows are stored, but only the two live ones count.
    EXPECT_EQ(table.rowCount(), 2u);
    ASSERT_EQ(table.fields().size(), 10u);
    EXPECT_EQ(table.fields()[1].type, Table::FieldType::String);
    EXPECT_EQ(table.fieldIndex(u"cognome"), 1);
    EXPECT_EQ(table.fieldIndex(u"MISSING"), -1);

    ASSERT_TRUE(table.next());
    EXPECT_EQ(table.value(u"IDUNICO").toInt(), 1);
    EXPECT_EQ(table.value(u"COGNOME").toString(), QStringLiteral("Rossì €"));
    EXPECT_EQ(table.value(u"DDINAS").toDate(), QDate(1950, 3, 14));
    EXPECT_EQ(table.value(u"STATO").toInt(), 1);
    EXPECT_DOUBLE_EQ(table.value(u"RENDITA").toDouble(), 1234.56);
    EXPECT_DOUBLE_EQ(table.value(u"VALORE").toDouble(), 10.5);
    EXPECT_TRUE(table.value(u"CALVAL").toBool());
    EXPECT_EQ(table.value(u"NOTE").toString(), QString(700, QLatin1Char('m'))); // two blocks
    EXPECT_EQ(table.value(u"FOTO").toByteArray(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(table.value(u"ETA").toInt(), 42);

    ASSERT_TRUE(table.next()); // the deleted row is passed over
    EXPECT_EQ(table.value(u"COGNOME").toString(), QStringLiteral("Bianchi"));
    // The writer leaves a null field as zero bytes, which must not come back as a date.
    EXPECT_TRUE(table.value(u"DDINAS").isNull());
    // Stored in 16 bits as 0xFFFE, so the sign has to survive the widening to int.
    EXPECT_EQ(table.value(u"STATO").toInt(), -2);
    EXPECT_EQ(table.value(u"NOTE").toString(), QStringLiteral("breve"));
    EXPECT_TRUE(table.value(u"FOTO").isNull());
    EXPECT_EQ(table.value(u"ETA").toInt(), -7);

    EXPECT_FALSE(table.next());
    EXPECT_EQ(table.error(), Table::Error::None);
}

TEST(IsamTable, opensTheFilePairWhateverTheCaseOfTheBlobExtension)
{
    QTemporaryDir dir;
    Files f = written(sample());
    QFile dat(dir.filePath(QStringLiteral("IMMOBILI.DAT")));
    QFile blb(dir.filePath(QStringLiteral("IMMOBILI.blb")));
    ASSERT_TRUE(dat.open(QIODevice::WriteOnly) && blb.open(QIODevice::WriteOnly));
    dat.write(f.dat);
    blb.write(f.blb);
    // Closing flushes the buffered bytes before the table opens the files by name.
    dat.close();
    blb.close();

    Table table;
    ASSERT_TRUE(table.openFile(dat.fileName())) << table.errorString().toStdString();
    EXPECT_EQ(readAll(table), 2);
    EXPECT_EQ(table.error(), Table::Error::None);

    Table missing;
    EXPECT_FALSE(missing.openFile(dir.filePath(QStringLiteral("NOTE.DAT"))));
    EXPECT_EQ(missing.error(), Table::Error::Missing);
    EXPECT_TRUE(missing.errorString().startsWith(QStringLiteral("Impossibile leggere la tabella NOTE")));
}

namespace {

constexpr qsizetype kDefs = 0x200;
// 512 + 10 * 768 = 8192, where 10 is the number of columns in sample().
constexpr qsizetype kRows = 0x200 + 10 * 768; // the sample's first row
// NOTE is column 7 and starts 81 bytes into the row, so this is 8273. The four bytes there hold
// the number of the memo's first blob block.
const qsizetype kFirstNote = kRows + sample().offsets()[7]; // the first row's memo

struct Hostile
{
    const char* name;
    std::function<void(Files&)> spoil;
    Table::Error expected;
};

// Passes on the start of block 1, which is the first row's memo because the writer stores blobs
// row by row, column by column, after an empty block 0. From there, +4 is the next block, +8 the
// bytes used and +14 the total.
void toEndOfFirstChain(Files& f, const std::function<void(QByteArray&, qsizetype)>& change)
{
    // The first row's memo starts at block 1.
    change(f.blb, 512);
}

// In the header, 0x29 holds the live row count, 0x2D the row size and 0x2F the field count. A
// count of 3 looks plausible, as three rows are stored, but one of them is deleted.
const Hostile kHostile[] = {
    { "header_cut_short", [](Files& f) { f.dat.truncate(0x100); }, Table::Error::Damaged },
    { "huge_row_count", [](Files& f) { isamwriter::putU32(f.dat, 0x29, 0xFFFFFFFFu); },
        Table::Error::Damaged },
    { "more_live_rows_than_present", [](Files& f) { isamwriter::putU32(f.dat, 0x29, 3); },
        Table::Error::Damaged },
    { "huge_field_count", [](Files& f) { isamwriter::putU16(f.dat, 0x2F, 60000); }, Table::Error::Damaged },
    { "field_count_past_the_end", [](Files& f) { isamwriter::putU16(f.dat, 0x2F, 200); },
        Table::Error::Damaged },
    { "row_smaller_than_its_header", [](Files& f) { isamwriter::putU16(f.dat, 0x2D, 4); },
        Table::Error::Damaged },
    { "field_outside_the_row", [](Files& f) { isamwriter::putU16(f.dat, kDefs + 0xAC, 0xFFF0); },
        Table::Error::Damaged },
    { "string_longer_than_the_row", [](Files& f) { isamwriter::putU16(f.dat, kDefs + 768 + 0xA6, 0xFFFF); },
        Table::Error::Damaged },
    { "definitions_scrambled",
        [](Files& f) {
            // The header stays readable and only the definitions turn to nonsense, which the
            // reader must report as encryption, not damage.
            for (qsizetype i = kDefs; i < kRows; ++i)
                f.dat[i] = char(f.dat[i] ^ 0xA5);
        },
        Table::Error::Encrypted },
    { "blob_block_past_the_end", [](Files& f) { isamwriter::putU32(f.dat, kFirstNote, 9999); },
        Table::Error::Damaged },
    { "blob_chain_loops",
        [](Files& f) {
            toEndOfFirstChain(f, [](QByteArray& b, qsizetype at) {
                // The blob file has 5 blocks, 2560 bytes. Six rounds of a 494-byte block would
                // reach that total, so the total alone does not expose the loop.
                isamwriter::putU32(b, at + 4, 1); // next is itself
                isamwriter::putU32(b, at + 14, quint32(b.size())); // a total the loop can grow into
            });
        },
        Table::Error::Damaged },
    { "blob_shorter_than_its_total",
        [](Files& f) {
            // The chain holds 700 bytes and 900 would still fit in the file, so the gap shows only
            // by comparing the total with the chain itself.
            toEndOfFirstChain(f, [](QByteArray& b, qsizetype at) { isamwriter::putU32(b, at + 14, 900); });
        },
        Table::Error::Damaged },
    { "blob_total_larger_than_the_file",
        [](Files& f) {
            toEndOfFirstChain(
                f, [](QByteArray& b, qsizetype at) { isamwriter::putU32(b, at + 14, 0x7FFFFFFF); });
        },
        Table::Error::Damaged },
    { "blob_block_longer_than_a_block",
        [](Files& f) {
            // A block has room for 494 bytes after its 18-byte header.
            toEndOfFirstChain(f, [](QByteArray& b, qsizetype at) { isamwriter::putU16(b, at + 8, 600); });
        },
        Table::Error::Damaged },
    { "blob_file_missing", [](Files& f) { f.blb.clear(); }, Table::Error::Damaged },
};

class IsamTableHostile : public ::testing::TestWithParam<Hostile>
{
};

} // namespace

TEST_P(IsamTableHostile, refusesTheTableWithItsMessage)
{
    Files f = written(sample());
    GetParam().spoil(f);
    Table table;
    // The error may come from open() or only once rows are read; the case passes either way, since
    // error() is checked after both.
    if (table.open(QStringLiteral("IMMOBILI"), f.dat, f.blb))
        readAll(table);
    EXPECT_EQ(table.error(), GetParam().expected);
    const QString expected = GetParam().expected == Table::Error::Encrypted
        ? QStringLiteral("La tabella IMMOBILI è cifrata")
        : QStringLiteral("La tabella IMMOBILI è danneggiata");
    EXPECT_TRUE(table.errorString().startsWith(expected)) << table.errorString().toStdString();
    // The failure must last: the table gives no further row and no value after it.
    EXPECT_FALSE(table.next());
    EXPECT_TRUE(table.value(0).isNull());
}

INSTANTIATE_TEST_SUITE_P(Cases, IsamTableHostile, ::testing::ValuesIn(kHostile),
    [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });
