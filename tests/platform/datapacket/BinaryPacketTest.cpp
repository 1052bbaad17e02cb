/*
 * Checks the binary packet reader and writer against bytes fixed by the tests, so that a mistake
 * shared by both cannot hide. Bytes assembles packets by hand for the reading and refusal tests,
 * while the writing test compares the output with literal hex. The remaining tests write a packet,
 * sometimes alter its bytes, and read it back. Refused input must give an error text, and damaged
 * input must never crash the reader.
 */
#include "platform/dataset/BinaryPacket.h"

#include "PacketTestSupport.h"
#include "platform/dataset/DataPacket.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>
#include <random>

using namespace dataset;

namespace {

// Builds packet bytes by hand, independently of the writer.
class Bytes
{
public:
    // Keeps only the low eight bits and returns the builder, so that calls chain in the order of
    // the bytes.
    Bytes& u8(int v)
    {
        m_b.append(char(v));
        return *this;
    }
    // Low byte first: 1040 is 0x0410 and becomes 10 04.
    Bytes& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    // Low half first, so 24 becomes 18 00 00 00.
    Bytes& u32(quint32 v) { return u16(int(v & 0xFFFF)).u16(int(v >> 16)); }
    // One length byte comes before the text, which limits a name to 255 bytes; WIDTH is written as
    // 05 and its five letters.
    Bytes& name(const QByteArray& n)
    {
        u8(int(n.size()));
        m_b.append(n);
        return *this;
    }
    Bytes& raw(const QByteArray& b)
    {
        m_b.append(b);
        return *this;
    }
    Bytes& header(int columns, quint32 rows)
    {
        // The fields add up to 4+2+2+4+2+4+4+2 = 24 bytes, the header size stated in the fourth
        // one. The magic may be passed as a plain C string because it holds no zero byte.
        raw("\x96\x19\xE0\xBD").u16(2).u16(0).u32(24).u16(columns).u32(rows).u32(0).u16(0);
        return *this;
    }
    // A column with one integer property (WIDTH) or none.
    Bytes& column(const QByteArray& n, int size, int type, int attributes, int width = -1)
    {
        // The last number is the count of properties that follow. A property is a name, a size, a
        // type and its value, the same shape the packet parameters take after the columns.
        name(n).u16(size).u16(type).u16(attributes).u16(width >= 0 ? 1 : 0);
        if (width >= 0)
            name("WIDTH").u16(2).u16(2).u16(width);
        return *this;
    }
    QByteArray bytes() const { return m_b; }

private:
    QByteArray m_b;
};

// A packet laid out as the format describes it: fixed and varying strings, unsigned and
// boolean values, a hidden row and a null field.
QByteArray handMadePacket()
{
    Bytes b;
    b.header(4, 3)
        .column("CODICE", 8, 9, 4) // fixed ANSI string of 8 bytes, required
        .column("NOME", 1, 10 | 0x40, 2, 20) // varying Unicode, 1-byte prefix, read-only, WIDTH 20 bytes
        .column("N", 2, 2, 0) // uint16
        .column("FLAG", 2, 3, 0); // boolean
    // Two parameters, then the rows. A row is a state byte, status bits and values; the status
    // byte holds two bits per column, lowest bits first. 0x24 is 00 10 01 00 from the top, so FLAG
    // and CODICE are present, N is 2 and NOME is 1. Columns with a non-zero status have no value
    // bytes, which is why row 3 goes from CODICE straight to FLAG. The prefix of NOME counts
    // bytes, so two characters give 4.
    b.u16(2).name("AUTOINCVALUE").u16(4).u16(1).u32(7).name("LCID").u16(4).u16(2).u32(1040);
    // Row 1: all four fields.
    b.u8(0)
        .u8(0x00)
        .raw(QByteArray("AB\xC8\0\0\0\0\0", 8))
        .u8(4)
        .raw(QByteArray("\xE8\0x\0", 4))
        .u16(65535)
        .u16(0xFFFF);
    // Row 2: deleted, so never returned (its values still have to be skipped).
    b.u8(2).u8(0x00).raw(QByteArray(8, 'Z')).u8(0).u16(1).u16(0);
    // Row 3: NOME null (status 1), N unchanged (status 2).
    b.u8(4).u8(0x24).raw(QByteArray("12345678", 8)).u16(0);
    return b.bytes();
}

TEST(BinaryPacket, ReadsTheDescribedLayout)
{
    DataPacket packet;
    QString error;
    ASSERT_TRUE(readBinaryPacket(handMadePacket(), packet, &error)) << error.toStdString();
    ASSERT_EQ(packet.fields.size(), 4);
    EXPECT_EQ(packet.fields[0].type, FieldType::String);
    EXPECT_EQ(packet.fields[0].size, 8);
    EXPECT_TRUE(packet.fields[0].required);
    EXPECT_EQ(packet.fields[1].type, FieldType::WideString);
    // WIDTH is 20 bytes and a UTF-16 unit takes two, hence 10 characters.
    EXPECT_EQ(packet.fields[1].size, 10);
    EXPECT_TRUE(packet.fields[1].readOnly);
    EXPECT_EQ(packet.fields[2].type, FieldType::Word);
    EXPECT_EQ(packet.fields[3].type, FieldType::Boolean);
    // AUTOINCVALUE moves to a member of its own, and the other parameter stays in the list as
    // text.
    EXPECT_EQ(packet.autoIncValue, 7);
    EXPECT_EQ(packet.params, (QList<QPair<QString, QString>> { { "LCID", "1040" } }));
    // The header announces three rows, but the deleted one is left out.
    ASSERT_EQ(packet.rows.size(), 2);
    expectCanonicalTypes(packet);
    // Byte C8 is È in Windows-1252, and the zeros that pad the fixed eight bytes are not part of
    // the text.
    EXPECT_EQ(packet.rows[0][0].toString(), QString::fromUtf8("ABÈ"));
    EXPECT_EQ(packet.rows[0][1].toString(), QString::fromUtf8("èx"));
    EXPECT_EQ(packet.rows[0][2].toInt(), 65535);
    EXPECT_EQ(packet.rows[0][3].toBool(), true);
    EXPECT_EQ(packet.rows[1][0].toString(), QStringLiteral("12345678"));
    // Null and unchanged both come back as an invalid QVariant.
    EXPECT_FALSE(packet.rows[1][1].isValid());
    EXPECT_FALSE(packet.rows[1][2].isValid());
    EXPECT_EQ(packet.rows[1][3].toBool(), false);
}

TEST(BinaryPacket, WritesTheDescribedLayout)
{
    DataPacket packet;
    packet.fields = { dec2(QStringLiteral("TOTALE")), date(QStringLiteral("DATA")) };
    // The values exercise the sign and padding of the BCD form and the byte order of the day
    // number: 693594 is 0x000A955A, stored as 5a 95 0a 00. In the BCD bytes, 06 matches the six
    // digits of 1234.50, and 82 joins the sign bit 0x80 with 2 decimals.
    packet.rows = { { -1234.5, QDate(1899, 12, 30) } };
    const QByteArray bytes = writeBinaryPacket(packet);
    // Keeps a too short result from reaching the comparisons below, which look at the first 18
    // bytes, up to the row count, and at the end of the packet.
    ASSERT_GE(bytes.size(), 24);
    // Magic, version 2.0, header size 24, 2 columns, 1 row.
    EXPECT_EQ(bytes.left(18).toHex(' '), QByteArray("96 19 e0 bd 02 00 00 00 18 00 00 00 02 00 01 00 00 00"));
    // The row: state, status byte, packed BCD (06 82 12 34 50, zeros to 34 bytes), day 693594.
    const QByteArray row = QByteArray::fromHex("0000"
                                               "0682123450")
        + QByteArray(29, '\0') + QByteArray::fromHex("5a950a00");
    EXPECT_TRUE(bytes.endsWith(row)) << bytes.right(row.size()).toHex(' ').toStdString();
}

TEST(BinaryPacket, HidesRowsByTheirState)
{
    DataPacket packet;
    packet.fields = { integer(QStringLiteral("ID")) };
    packet.rows = { { 1 }, { 2 }, { 3 }, { 4 } };
    QByteArray bytes = writeBinaryPacket(packet);
    // Each row is a state byte, a status byte and four value bytes, at the end of the packet.
    const qsizetype first = bytes.size() - 4 * 6;
    bytes[first] = 1; // original of a modified row
    bytes[first + 6] = 8; // modified: visible
    // Offset 12 is the state of the third row, as each row takes six bytes. The fourth row keeps
    // the state the writer gave it, so rows 2 and 4 are the ones left.
    bytes[first + 12] = 32 | 64;
    DataPacket back;
    ASSERT_TRUE(readBinaryPacket(bytes, back));
    ASSERT_EQ(back.rows.size(), 2);
    EXPECT_EQ(back.rows[0][0].toInt(), 2);
    EXPECT_EQ(back.rows[1][0].toInt(), 4);
}

struct RefusedCase
{
    // Becomes part of the gtest name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    QByteArray bytes;
    // A piece of the expected message; it shows that the packet was refused for the intended
    // reason and not for some other damage.
    const char* errorPart;
};

// Cases with zero rows prove that a bad column is refused before any row is read. The huge row
// count and the length 0x7FFFFFF0 come with only a few bytes of data, so sizes must be checked
// against what is left before they are used. With 0x40 set, the column size is the width of the
// length prefix, and 3 is not accepted. Id and ID clash because names are compared without case.
// In 0xAB neither half is a decimal digit, and 86400000 is 24*60*60*1000, the first millisecond
// past the day.
const RefusedCase kRefusedCases[] = {
    { "header_only_part", QByteArray("\x96\x19\xE0\xBD\x02\x00", 6), "danneggiato" },
    { "adt_column", Bytes().header(1, 0).column("A", 4, 12, 0).u16(0).bytes(), "non supportato" },
    { "array_column", Bytes().header(1, 0).column("A", 4, 1 | 0x80, 0).u16(0).bytes(), "non supportato" },
    { "nested_column", Bytes().header(1, 0).column("A", 4, 14, 0).u16(0).bytes(), "non supportato" },
    { "odd_integer_size", Bytes().header(1, 0).column("A", 3, 1, 0).u16(0).bytes(), "non supportato" },
    { "bad_prefix_width", Bytes().header(1, 0).column("A", 3, 9 | 0x40, 0).u16(0).bytes(), "non supportato" },
    { "row_count_beyond_data",
        Bytes().header(1, 0xFFFFFFFF).column("A", 4, 1, 0).u16(0).u8(0).u8(0).u32(1).bytes(), "danneggiato" },
    { "varying_length_beyond_data",
        Bytes()
            .header(1, 1)
            .column("A", 4, 11 | 0x40, 0)
            .u16(0)
            .u8(0)
            .u8(0)
            .u32(0x7FFFFFF0)
            .raw("abc")
            .bytes(),
        "danneggiato" },
    { "repeated_field_name", Bytes().header(2, 0).column("Id", 4, 1, 0).column("ID", 4, 1, 0).u16(0).bytes(),
        "ripetuto" },
    { "too_many_columns", Bytes().header(5000, 0).bytes(), "troppi campi" },
    { "bad_bcd_nibble",
        Bytes()
            .header(1, 1)
            .column("A", 34, 5, 0)
            .u16(0)
            .u8(0)
            .u8(0)
            .u8(2)
            .u8(0)
            .u8(0xAB)
            .raw(QByteArray(31, '\0'))
            .bytes(),
        "campo A" },
    { "time_out_of_day", Bytes().header(1, 1).column("T", 4, 7, 0).u16(0).u8(0).u8(0).u32(86400000).bytes(),
        "campo T" },
};

// gtest finds this by the argument's type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class BinaryRefused : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(BinaryRefused, Fails)
{
    DataPacket packet;
    QString error;
    // Goes through readPacket, which picks the form by the first bytes, so the cases also need the
    // magic to be recognised.
    EXPECT_FALSE(readPacket(GetParam().bytes, packet, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Formato del file non valido"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().errorPart))) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Packets, BinaryRefused, ::testing::ValuesIn(kRefusedCases),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

DataPacket everyType()
{
    DataPacket packet;
    // The order here must match the values of the first row below, since values belong to fields
    // by position.
    const FieldType types[] = { FieldType::WideString, FieldType::String, FieldType::WideMemo,
        FieldType::SmallInt, FieldType::Integer, FieldType::AutoInc, FieldType::Boolean, FieldType::Date,
        FieldType::Bcd, FieldType::Graphic, FieldType::Float, FieldType::Currency, FieldType::Single,
        FieldType::ShortInt, FieldType::Byte, FieldType::Word, FieldType::LongWord, FieldType::LargeInt,
        FieldType::Time, FieldType::DateTime, FieldType::Memo, FieldType::Blob, FieldType::FormattedMemo };
    // Names run from F0 by position. The size is 2 for Bcd, where it means decimals, and 10 for
    // the others.
    for (const FieldType t : types)
        packet.fields.append(
            { QStringLiteral("F%1").arg(packet.fields.size()), t, t == FieldType::Bcd ? 2 : 10, 0 });
    packet.rows.append({ QStringLiteral("è"), QStringLiteral("a"), QStringLiteral("m\r\n"), 1, 2, 3, true,
        QDate(2020, 1, 2), 1.25, QByteArray("\xFF\xD8"), 0.5, 2.5, 1.5, -1, 2, 3, qint64(4), qint64(5),
        QTime(1, 2, 3), QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)), QStringLiteral("t"), QByteArray("b"),
        QByteArray("f") });
    // A row of invalid variants, one per field, so that each type is also written as null.
    packet.rows.append(QVariantList(packet.fields.size()));
    return packet;
}

// Short texts that repeat down a column are read once and shared; texts that do not repeat, and
// texts of other lengths with the same first bytes, still read back as they were written.
TEST(BinaryPacket, RepeatedAndUniqueShortTextsReadBack)
{
    DataPacket packet;
    packet.fields = { ansiString("PROVINCIA", 2), wideString("CAP", 5), ansiString("CODICE", 8),
        wideString("COMUNE", 40) };
    // P and M are the beginnings of PD and MI, so a lookup that compared only the first bytes
    // would mix them up.
    const char* const provinces[] = { "PD", "P", "RM", "MI", "M" };
    // The texts differ in how they repeat: PROVINCIA every 5 rows and COMUNE every 40, while
    // CODICE is unique and alternates between 7 and 8 characters. CAP is null in every seventh row
    // and otherwise at most 10000 + 299*7 = 12093, so it fits its five characters.
    for (int i = 0; i < 2000; ++i) {
        packet.rows.append({ QString::fromLatin1(provinces[i % 5]),
            i % 7 == 0 ? QVariant() : QVariant(QString::number(10000 + (i % 300) * (i % 2 == 0 ? 1 : 7))),
            QStringLiteral("Z%1").arg(i, i % 2 == 0 ? 6 : 7, 10, QLatin1Char('0')),
            QStringLiteral("CITTÀ %1").arg(i % 40) });
    }
    DataPacket back;
    ASSERT_TRUE(readBinaryPacket(writeBinaryPacket(packet), back));
    ASSERT_EQ(back.rows.size(), packet.rows.size());
    for (qsizetype i = 0; i < packet.rows.size(); ++i)
        ASSERT_EQ(back.rows[i], packet.rows[i]) << "row " << i;
}

// Hostile bytes: every prefix and many damaged copies of a real packet are read without a crash
// (and without a hang or runaway allocation); a prefix never reads as the whole packet.
TEST(BinaryPacket, SurvivesTruncationAndDamage)
{
    const DataPacket packet = everyType();
    const QByteArray good = writeBinaryPacket(packet);
    DataPacket back;
    ASSERT_TRUE(readBinaryPacket(good, back));
    for (qsizetype n = 0; n < good.size(); ++n) {
        DataPacket cut;
        // A prefix may be accepted, but then it must give fewer than the two rows written.
        if (readBinaryPacket(good.left(n), cut)) {
            EXPECT_LT(cut.rows.size(), packet.rows.size()) << "length " << n;
        }
    }
    // The fixed seed gives the same damage in each run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (int i = 0; i < 3000; ++i) {
        QByteArray bad = good;
        const int flips = 1 + int(random() % 4);
        // Positions can coincide and a new byte can equal the old one, so a copy may still be
        // valid. That is why success is allowed below and only a refusal without a message fails.
        for (int k = 0; k < flips; ++k)
            bad[qsizetype(random() % quint32(bad.size()))] = char(random());
        DataPacket damaged;
        QString error;
        if (!readBinaryPacket(bad, damaged, &error)) {
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

} // namespace
