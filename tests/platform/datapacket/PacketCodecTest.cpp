/*
 * Checks that field values survive writing and reading in the plain XML, UTF-8 XML and binary
 * forms, and that the XML writer spells them exactly as expected. A table of single values is
 * combined with the three forms, and each pair becomes one test. Separate tests then cover values
 * a field cannot hold, the XML envelope and field attributes, a file with a change log, and field
 * names that are not valid XML names. The final test pins down the rounding behind fixed decimals.
 */
#include "PacketTestSupport.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataPacketText.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <gtest/gtest.h>
#include <tuple>

using namespace dataset;

namespace {

// One value of one field type, written and read back in every form.
struct CodecCase
{
    const char* name;
    FieldDef field;
    QVariant value;
    // Three cases: a text must appear exactly, an empty text means the attribute is there but
    // empty, and nullptr means that a null value must have no attribute, while the spelling of any
    // other value goes unchecked.
    const char* xml = nullptr; // the value as the XML writer must spell it (attribute text)
};

void PrintTo(const CodecCase& c, std::ostream* os) { *os << c.name; }

// The name is the same in all cases because the test searches the XML for it. For Bcd, size is the
// number of decimals and precision the total digits.
FieldDef def(FieldType type, int size = 0, int precision = 0)
{
    return { QStringLiteral("CAMPO"), type, size, precision };
}

QString u8(const char* s) { return QString::fromUtf8(s); }

// Wide text escapes each UTF-16 unit outside ASCII in decimal, so 😀 (D83D DE00) becomes 55357 and
// 56832. ANSI text escapes the Windows-1252 byte instead, so the euro sign is 128 there and 8364
// in wide text. Short codes are padded to three digits, as in &#001;, while 0x7F stays a raw byte.
// Milliseconds follow the seconds without a separator. Pictures of 0 to 3 bytes cover each base64
// padding.
const CodecCase kCodecCases[] = {
    { "wide_null", def(FieldType::WideString, 40), QVariant() },
    { "wide_empty", def(FieldType::WideString, 40), QString(""), "" },
    { "wide_accented", def(FieldType::WideString, 40), u8("è caffè"), "&#232; caff&#232;" },
    { "wide_euro", def(FieldType::WideString, 40), u8("€"), "&#8364;" },
    { "wide_non_bmp", def(FieldType::WideString, 40), u8("a😀"), "a&#55357;&#56832;" },
    { "wide_markup", def(FieldType::WideString, 40), QStringLiteral("<>&'\"\\"),
        "&lt;&gt;&amp;&apos;&quot;&#092;" },
    { "wide_control", def(FieldType::WideString, 40), QString(QChar(1)) + QChar(0x7F) + QChar(0x9F),
        "&#001;\x7F&#159;" },
    { "memo_crlf", def(FieldType::WideMemo), QStringLiteral("riga\r\n\triga"), "riga&#013;&#010;&#009;riga" },
    { "memo_accented", def(FieldType::WideMemo), u8("città\r\nperché"), "citt&#224;&#013;&#010;perch&#233;" },
    { "ansi_euro", def(FieldType::String, 20), u8("€ 5"), "&#128; 5" },
    { "ansi_accented", def(FieldType::String, 20), u8("Da costituire è"), "Da costituire &#232;" },
    { "ansi_markup", def(FieldType::String, 20), QStringLiteral("a<b>\"c\"\r\n"),
        "a&lt;b&gt;&quot;c&quot;&#013;&#010;" },
    { "ansi_memo", def(FieldType::Memo), u8("perché\r\n"), "perch&#233;&#013;&#010;" },
    { "smallint", def(FieldType::SmallInt), -32768, "-32768" },
    { "integer", def(FieldType::Integer), 2147483647, "2147483647" },
    { "autoinc", def(FieldType::AutoInc), 12, "12" },
    { "shortint", def(FieldType::ShortInt), -5, "-5" },
    { "byte", def(FieldType::Byte), 255, "255" },
    { "word", def(FieldType::Word), 65535, "65535" },
    { "longword", def(FieldType::LongWord), qint64(4294967295LL), "4294967295" },
    { "largeint", def(FieldType::LargeInt), qint64(-9223372036854775807LL - 1), "-9223372036854775808" },
    { "bool_true", def(FieldType::Boolean), true, "TRUE" },
    { "bool_false", def(FieldType::Boolean), false, "FALSE" },
    { "bcd_negative", def(FieldType::Bcd, 2, 32), -1234.5, "-1234.50" },
    { "bcd_half", def(FieldType::Bcd, 2, 32), -0.5, "-0.50" },
    { "bcd_zero", def(FieldType::Bcd, 2, 32), 0.0, "0.00" },
    { "bcd_small", def(FieldType::Bcd, 2, 32), 0.05, "0.05" },
    { "bcd_large", def(FieldType::Bcd, 2, 32), 123456789012.25, "123456789012.25" },
    { "bcd_four_decimals", def(FieldType::Bcd, 4, 18), 3.1416, "3.1416" },
    { "bcd_no_decimals", def(FieldType::Bcd, 0, 10), 42.0, "42" },
    { "float", def(FieldType::Float), 0.1, "0.1" },
    { "float_exponent", def(FieldType::Float), -1.25e-300 },
    { "currency", def(FieldType::Currency), 1234.5678, "1234.5678" },
    { "single", def(FieldType::Single), double(0.1f), "0.1" },
    { "date_first", def(FieldType::Date), QDate(1, 1, 1), "00010101" },
    { "date_zero", def(FieldType::Date), QDate(1899, 12, 30), "18991230" },
    { "date_leap", def(FieldType::Date), QDate(2024, 2, 29), "20240229" },
    { "time", def(FieldType::Time), QTime(14, 30, 5, 123), "14:30:05123" },
    { "time_midnight", def(FieldType::Time), QTime(0, 0), "00:00:00000" },
    { "datetime", def(FieldType::DateTime), QDateTime(QDate(2023, 7, 1), QTime(9, 8, 7, 6)),
        "20230701T09:08:07006" },
    { "picture_0", def(FieldType::Graphic), QByteArray(""), "" },
    { "picture_1", def(FieldType::Graphic), QByteArray("\xFF", 1), "/w==" },
    { "picture_2", def(FieldType::Graphic), QByteArray("\xFF\xD8", 2), "/9g=" },
    { "picture_3", def(FieldType::Graphic), QByteArray("\xFF\xD8\xFF", 3), "/9j/" },
    { "blob", def(FieldType::Blob), QByteArray("\x00\x01\x02\x03\x04", 5), "AAECAwQ=" },
    { "formatted_memo", def(FieldType::FormattedMemo), QByteArray("{\\rtf1 x}"), "e1xydGYxIHh9" },
};

const PacketFormat kForms[] = { PacketFormat::XmlPlain, PacketFormat::XmlUtf8, PacketFormat::Binary };
const PacketFormat kXmlForms[] = { PacketFormat::XmlPlain, PacketFormat::XmlUtf8 };

using CodecParam = std::tuple<CodecCase, PacketFormat>;

class PacketCodec : public ::testing::TestWithParam<CodecParam>
{
};

TEST_P(PacketCodec, RoundTrips)
{
    const auto& [c, form] = GetParam();
    DataPacket packet;
    // The second field holds a known value after the tested one, so a value read with the wrong
    // length would show up there as well.
    packet.fields = { c.field, integer(QStringLiteral("DOPO")) };
    if (packet.fields[0].type == FieldType::AutoInc)
        packet.fields[0].readOnly = true; // written as readonly in every form
    packet.rows = { { c.value, 7 } };
    // Differs from the 1 that a packet gets when nothing is set, so losing the value would be
    // noticed.
    packet.autoIncValue = 13;

    const QByteArray bytes = writePacket(packet, form);
    if (form != PacketFormat::Binary) {
        // The XML must be pure ASCII even in the UTF-8 form, since other characters are written as
        // references.
        EXPECT_TRUE(isAscii(bytes)) << bytes.toStdString();
        // The leading space and the opening quote keep this from matching attrname="CAMPO" in the
        // field list.
        const QByteArray attr = QByteArray(" CAMPO=\"") + (c.xml ? c.xml : "") + '"';
        if (c.xml) {
            EXPECT_TRUE(bytes.contains(attr)) << bytes.toStdString();
        } else if (!c.value.isValid()) {
            // Null is expressed by leaving the attribute out, which keeps it apart from an empty
            // string.
            EXPECT_FALSE(bytes.contains(" CAMPO=")) << bytes.toStdString();
        }
    }

    DataPacket back;
    QString error;
    ASSERT_TRUE(readPacket(bytes, back, &error)) << error.toStdString();
    // The type check in the adjustment below matters: an empty string must come back as an empty
    // string, and only an empty byte value turns into null.
    DataPacket expected = packet;
    // An empty byte value is null once written as XML (bin.hex has no empty form but null).
    if (form != PacketFormat::Binary && c.value.metaType() == QMetaType::fromType<QByteArray>()
        && c.value.toByteArray().isEmpty())
        expected.rows[0][0] = QVariant();
    expectSamePacket(back, expected);
}

INSTANTIATE_TEST_SUITE_P(Values, PacketCodec,
    ::testing::Combine(::testing::ValuesIn(kCodecCases), ::testing::ValuesIn(kForms)),
    [](const ::testing::TestParamInfo<CodecParam>& info) {
        // Builds names such as bcd_half_plain; the suffix keeps the three tests of one case
        // distinct.
        const PacketFormat f = std::get<1>(info.param);
        const char* form = f == PacketFormat::Binary ? "binary"
            : f == PacketFormat::XmlPlain            ? "plain"
                                                     : "utf8";
        return std::string(std::get<0>(info.param).name) + "_" + form;
    });

// Values that cannot be stored as they are, and what the writer makes of them.
TEST(XmlWriter, ConvertsWhatTheFieldCannotHold)
{
    DataPacket packet;
    packet.fields = { ansiString(QStringLiteral("A"), 10), dec2(QStringLiteral("N")),
        integer(QStringLiteral("I")), date(QStringLiteral("D")) };
    // Row 1: ā has no Windows-1252 byte and becomes a question mark, while x is no integer and the
    // date is invalid, so both attributes are dropped. Row 2: -0.004 rounds to zero and loses its
    // sign, the text 12 is accepted as a number, and the year 10000 does not fit four digits, so
    // that date is dropped too.
    packet.rows = { { u8("ā€"), 2.675, QStringLiteral("x"), QDate() },
        { QVariant(), -0.004, QStringLiteral("12"), QDate(10000, 1, 1) } };
    const QByteArray bytes = writePacket(packet, PacketFormat::XmlPlain);
    // Matching the whole element also proves that the dropped values left no attribute behind.
    EXPECT_TRUE(bytes.contains(R"(<ROW A="?&#128;" N="2.68"/>)")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(R"(<ROW N="0.00" I="12"/>)")) << bytes.toStdString();
}

TEST(XmlWriter, WritesTheEnvelopeOfAnEmptyList)
{
    DataPacket packet;
    packet.fields = { integer(QStringLiteral("ORDINE")), autoInc(QStringLiteral("IDUNICO")),
        wideString(QStringLiteral("DESCRIZIONE"), 50), wideMemo(QStringLiteral("NOTE")) };
    // The entire output is compared, including the two blanks after the declaration. WIDTH counts
    // bytes, so 50 wide characters give 100, and the auto-increment value is 1 when none was set.
    EXPECT_EQ(writePacket(packet, PacketFormat::XmlUtf8),
        QByteArray(
            R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>  <DATAPACKET Version="2.0"><METADATA><FIELDS>)"
            R"(<FIELD attrname="ORDINE" fieldtype="i4"/><FIELD attrname="IDUNICO" fieldtype="i4" readonly="true" SUBTYPE="Autoinc"/>)"
            R"(<FIELD attrname="DESCRIZIONE" fieldtype="string.uni" WIDTH="100"/><FIELD attrname="NOTE" fieldtype="bin.hex" SUBTYPE="WideText"/>)"
            R"(</FIELDS><PARAMS AUTOINCVALUE="1"/></METADATA><ROWDATA></ROWDATA></DATAPACKET>)"));
    EXPECT_TRUE(writePacket(packet, PacketFormat::XmlPlain)
                    .startsWith(R"(<?xml version="1.0" standalone="yes"?>  <DATAPACKET Version="2.0">)"));
}

TEST(XmlWriter, FieldAttributes)
{
    DataPacket packet;
    FieldDef code = wideString(QStringLiteral("CODICE"), 8);
    code.required = true;
    code.readOnly = true;
    // Extra attributes are written after the standard ones, with limits: WIDTH is ignored because
    // the writer computes it (8 characters, 16 bytes), "bad name" is dropped because an XML name
    // cannot hold a blank, and the value of origin is escaped like any other text.
    code.extraAttributes
        = { { "SUBTYPE", "FixedChar" }, { "WIDTH", "1" }, { "bad name", "x" }, { "origin", u8("è") } };
    FieldDef money = { QStringLiteral("M"), FieldType::Currency };
    // Currency has a SUBTYPE of its own, so this one must not replace it or appear beside it.
    money.extraAttributes = { { "SUBTYPE", "Other" } };
    // With a precision of 0 the writer falls back to a WIDTH of 32.
    packet.fields = { code, money, FieldDef { QStringLiteral("F"), FieldType::Bcd, 4, 0 } };
    const QByteArray bytes = writePacket(packet, PacketFormat::XmlPlain);
    EXPECT_TRUE(bytes.contains(
        R"(<FIELD attrname="CODICE" fieldtype="string.uni" readonly="true" required="true" WIDTH="16" SUBTYPE="FixedChar" origin="&#232;"/>)"))
        << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(R"(<FIELD attrname="M" fieldtype="r8" SUBTYPE="Money"/>)"))
        << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(R"(<FIELD attrname="F" fieldtype="fixed" DECIMALS="4" WIDTH="32"/>)"))
        << bytes.toStdString();
}

// A file of the Windows program with an unmerged log, extra fields and params reads, writes
// without RowState or log, and reads back the same.
TEST(XmlWriter, RoundTripsAFileItDidNotWrite)
{
    const QByteArray original
        = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>  <DATAPACKET Version="2.0"><METADATA><FIELDS>)"
          R"(<FIELD attrname="ORDINE" fieldtype="i4"/><FIELD attrname="IDUNICO" fieldtype="i4" readonly="true" SUBTYPE="Autoinc"/>)"
          R"(<FIELD attrname="SCONOSCIUTO" fieldtype="string.uni" WIDTH="20" SUBTYPE="FixedChar" extra="1"/>)"
          R"(<FIELD attrname="NOTE" fieldtype="bin.hex" SUBTYPE="WideText"/>)"
          R"(</FIELDS><PARAMS CHANGE_LOG="1 0 4 2 0 4 3 2 8" AUTOINCVALUE="3" LCID="1040"/></METADATA><ROWDATA>)"
          R"(<ROW RowState="4" ORDINE="1" IDUNICO="1" SCONOSCIUTO="&#232;" NOTE="a&#013;&#010;b"/>)"
          R"(<ROW RowState="1" ORDINE="2" IDUNICO="2"/><ROW RowState="8" ORDINE="5" IDUNICO="2" NOTE="&#55357;&#56832;"/>)"
          R"(</ROWDATA></DATAPACKET>)";
    DataPacket first;
    ASSERT_TRUE(readPacket(original, first));
    // Three rows are stored, but the one with RowState 1 is the old version of a modified row and
    // is skipped. The rows with states 4 and 8 remain.
    ASSERT_EQ(first.rows.size(), 2);
    for (const PacketFormat form : kXmlForms) {
        const QByteArray written = writePacket(first, form);
        EXPECT_FALSE(written.contains("RowState"));
        EXPECT_FALSE(written.contains("CHANGE_LOG"));
        // Attributes the reader has no member for must be carried along and written back.
        EXPECT_TRUE(written.contains(R"(SUBTYPE="FixedChar" extra="1")")) << written.toStdString();
        EXPECT_TRUE(written.contains(R"(LCID="1040")"));
        DataPacket second;
        ASSERT_TRUE(readPacket(written, second));
        expectSamePacket(second, first);
    }
    // The binary form must keep the same extra attributes and parameters as the XML forms.
    DataPacket fromBinary;
    ASSERT_TRUE(readPacket(writePacket(first, PacketFormat::Binary), fromBinary));
    expectSamePacket(fromBinary, first);
}

// Binary tables may name fields with blanks or markup; the XML form must still read back.
TEST(XmlWriter, FieldNamesThatAreNotXmlNames)
{
    DataPacket packet;
    packet.fields
        = { integer(QStringLiteral("NUMERO CIVICO")), wideString(QStringLiteral("A=\"B\"/<C>"), 5) };
    packet.rows = { { 5, QStringLiteral("x") } };
    // The test does not fix how such names are spelled in the XML, only that reading gives back
    // the original names and values.
    for (const PacketFormat form : kXmlForms) {
        DataPacket back;
        QString error;
        ASSERT_TRUE(readPacket(writePacket(packet, form), back, &error)) << error.toStdString();
        expectSamePacket(back, packet);
    }
}

TEST(FixedFormat, RoundsHalfAwayFromZero)
{
    // As a double, 2.675 lies slightly below the tie, so rounding the binary value would give
    // 2.67. The expected 2.68 means that the decimal digits are what gets rounded.
    EXPECT_EQ(formatFixed(2.675, 2), "2.68");
    EXPECT_EQ(formatFixed(-2.675, 2), "-2.68");
    EXPECT_EQ(formatFixed(0.125, 2), "0.13");
    // The carry runs through all the nines and adds a digit in front.
    EXPECT_EQ(formatFixed(9.995, 2), "10.00");
    // A result that rounds to zero has no minus sign.
    EXPECT_EQ(formatFixed(-0.001, 2), "0.00");
    EXPECT_EQ(formatFixed(1e20, 2), "100000000000000000000.00");
    EXPECT_EQ(formatFixed(0.5, 0), "1");
    // NaN has no decimal form and gives an empty text.
    EXPECT_EQ(formatFixed(std::nan(""), 2), "");
}

} // namespace
