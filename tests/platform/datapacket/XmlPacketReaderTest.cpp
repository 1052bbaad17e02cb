/*
 * Checks readXmlPacket against a table of byte inputs, good and bad, and against every truncation
 * of one valid packet. packetXml wraps field, row and parameter fragments in a fixed document
 * skeleton, so a case spells out just the part it tests. Each table entry runs as its own
 * parameterised test: an entry with a check function must be read and is then inspected by it, and
 * an entry without one must be refused with a matching message. The packet handed to the reader
 * starts with a marker counter, which shows whether the reader wrote to it.
 */
#include "platform/dataset/XmlPacketReader.h"

#include "PacketTestSupport.h"
#include "platform/dataset/DataPacket.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <functional>
#include <gtest/gtest.h>

using namespace dataset;

namespace {

// With this declaration the text is expected to be UTF-8. A raw 0xE8 before a quote is not valid
// UTF-8, and utf8_declared_with_cp1252_bytes still wants it read as è.
const QByteArray kUtf8Decl = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
// No encoding is named here, and the cases expect raw bytes to be taken as cp1252: 0xE8 is è and
// 0x80 is €.
const QByteArray kPlainDecl = R"(<?xml version="1.0" standalone="yes"?>)";

// The fragments go in unescaped, so a caller writes references, quotes and raw bytes exactly as
// the reader is to meet them. An empty decl lets the caller put its own prologue in front, as
// doctype_refused does.
QByteArray packetXml(const QByteArray& decl, const QByteArray& fields, const QByteArray& rows,
    const QByteArray& params = R"(AUTOINCVALUE="1")")
{
    return decl + R"(  <DATAPACKET Version="2.0"><METADATA><FIELDS>)" + fields + "</FIELDS><PARAMS " + params
        + "/></METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
}

// One field for each kind of text: wide string, wide memo and ANSI string. The checks address them
// by position as 0, 1 and 2, so a new field belongs at the end.
const QByteArray kTextFields = R"(<FIELD attrname="NOME" fieldtype="string.uni" WIDTH="80"/>)"
                               R"(<FIELD attrname="NOTE" fieldtype="bin.hex" SUBTYPE="WideText"/>)"
                               R"(<FIELD attrname="TIPOLOGIA" fieldtype="string" WIDTH="20"/>)";

// A null value also comes back as an empty string, so a check that must tell the two apart has to
// use isValid().
QString text(const DataPacket& p, int row, int field) { return p.rows.at(row).at(field).toString(); }

struct ReaderCase
{
    const char* name;
    QByteArray bytes;
    std::function<void(const DataPacket&)> check; // null: the read must fail
    // Part of the expected message, used when check is null. A refused case must set it, because
    // an empty part is contained in any message and would prove nothing.
    const char* errorPart = nullptr;
};

// The entries are built during static initialisation from the constants above. That works because
// objects in one source file are initialised in the order of their definitions, so those constants
// must stay above the table.
const ReaderCase kReaderCases[] = {
    { "utf8_form_accented",
        packetXml(kUtf8Decl, kTextFields,
            R"(<ROW NOME="Citt&#224; di Forl&#236;" NOTE="perch&#233; caff)"
            "\xC3\xA8"
            R"(" TIPOLOGIA="Esistente"/>)"),
        [](const DataPacket& p) {
            ASSERT_EQ(p.fields.size(), 3);
            EXPECT_EQ(p.fields[0].type, FieldType::WideString);
            EXPECT_EQ(p.fields[0].size, 40); // WIDTH is in bytes
            EXPECT_EQ(p.fields[1].type, FieldType::WideMemo);
            EXPECT_EQ(p.fields[2].type, FieldType::String);
            EXPECT_EQ(p.fields[2].size, 20);
            ASSERT_EQ(p.rows.size(), 1);
            // Here the accents come from decimal references (224 is à, 236 is ì), while NOTE mixes
            // a reference with the raw UTF-8 bytes C3 A8 for è. Both spellings have to end up as
            // the same kind of character.
            EXPECT_EQ(text(p, 0, 0), QString::fromUtf8("Città di Forlì"));
            EXPECT_EQ(text(p, 0, 1), QString::fromUtf8("perché caffè"));
            EXPECT_EQ(text(p, 0, 2), QStringLiteral("Esistente"));
        } },
    { "plain_form_raw_cp1252",
        packetXml(
            kPlainDecl, kTextFields, "<ROW NOME=\"caff\xE8\" NOTE=\"\x80 5\" TIPOLOGIA=\"&#128; e \x80\"/>"),
        [](const DataPacket& p) {
            ASSERT_EQ(p.rows.size(), 1);
            EXPECT_EQ(text(p, 0, 0), QString::fromUtf8("caffè"));
            EXPECT_EQ(text(p, 0, 1), QString::fromUtf8("€ 5"));
            // In an ANSI field a reference below 256 is a cp1252 byte.
            EXPECT_EQ(text(p, 0, 2), QString::fromUtf8("€ e €"));
        } },
    { "utf8_declared_with_cp1252_bytes", packetXml(kUtf8Decl, kTextFields, "<ROW NOME=\"caff\xE8\"/>"),
        [](const DataPacket& p) { EXPECT_EQ(text(p, 0, 0), QString::fromUtf8("caffè")); } },
    { "bom_and_leading_space",
        "\xEF\xBB\xBF\r\n" + packetXml(kUtf8Decl, kTextFields, "<ROW NOME=\"\xE2\x82\xAC\"/>"),
        [](const DataPacket& p) { EXPECT_EQ(text(p, 0, 0), QString::fromUtf8("€")); } },
    { "utf16_with_bom",
        [] {
            // The text is built as UTF-8 first and then widened, so the declaration inside it
            // names UTF-16 just as the bytes do.
            const QString s = QString::fromUtf8(packetXml(
                R"(<?xml version="1.0" encoding="UTF-16"?>)", kTextFields, R"(<ROW NOME="caffè"/>)"));
            // FF FE marks little-endian text, and utf16() yields code units in host order, so the
            // case relies on a little-endian host. size() counts 16-bit units, hence two bytes for
            // each.
            return QByteArray("\xFF\xFE", 2)
                + QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
        }(),
        [](const DataPacket& p) { EXPECT_EQ(text(p, 0, 0), QString::fromUtf8("caffè")); } },
    { "non_bmp_and_lone_surrogates",
        packetXml(kUtf8Decl, kTextFields,
            R"(<ROW NOME="&#55357;&#56832;|&#x1F600;|&#xD83D;&#xDE00;" NOTE="&#55357;x&#56832;|&#55357;"/>)"),
        [](const DataPacket& p) {
            // All three spellings name one character. 55357 and 56832 are 0xD83D and 0xDE00, and
            // 0x10000 + (0x3D << 10) + 0x200 gives 0x1F600, so two adjacent surrogate references
            // must be joined into one pair.
            EXPECT_EQ(text(p, 0, 0), QString::fromUtf8("😀|😀|😀"));
            // An x between the halves, or a missing second half, breaks the pair, and each lone
            // half becomes U+FFFD instead of failing the read.
            EXPECT_EQ(text(p, 0, 1), QString::fromUtf8("\uFFFDx\uFFFD|\uFFFD"));
        } },
    { "crlf_and_tab_in_memo",
        packetXml(kPlainDecl, kTextFields,
            "<ROW NOTE=\"riga 1&#013;&#010;riga 2\r\nriga 3\n&#009;fine\" NOME=\"a&#10;b\"/>"),
        [](const DataPacket& p) {
            // Literal line ends stay as written: no attribute value normalisation.
            EXPECT_EQ(text(p, 0, 1), QStringLiteral("riga 1\r\nriga 2\r\nriga 3\n\tfine"));
            // A line feed written as a reference survives in a plain string field too, not just in
            // a memo.
            EXPECT_EQ(text(p, 0, 0), QStringLiteral("a\nb"));
        } },
    { "named_and_unknown_entities",
        packetXml(kPlainDecl, kTextFields,
            R"(<ROW NOME="&lt;&gt;&amp;&apos;&quot;&#092;" NOTE="&nbsp; &#; &#12 &amp"/>)"),
        [](const DataPacket& p) {
            // The leading zero in &#092; does not change the base: it is decimal 92, the
            // backslash.
            EXPECT_EQ(text(p, 0, 0), QStringLiteral("<>&'\"\\"));
            // An unknown name, a reference without digits and references without a semicolon are
            // all kept letter for letter; none of them makes the read fail.
            EXPECT_EQ(text(p, 0, 1), QStringLiteral("&nbsp; &#; &#12 &amp"));
        } },
    { "rowstate_and_change_log",
        packetXml(kUtf8Decl, R"(<FIELD attrname="ID" fieldtype="i4"/>)",
            R"(<ROW ID="1"/><ROW RowState="1" ID="2"/><ROW RowState="8" ID="3"/><ROW RowState="2" ID="4"/>)"
            R"(<ROW RowState="12" ID="5"/><ROW RowState="10" ID="6"/><ROW RowState="6" ID="7"/>)"
            R"(<ROW RowState="32" ID="8"/><ROW RowState="64" ID="9"/><ROW RowState="4" ID="10"/>)",
            R"(CHANGE_LOG="10 0 4 3 2 8" AUTOINCVALUE="11" DATASET_DELTA="1" LCID="1040")"),
        [](const DataPacket& p) {
            QList<int> ids;
            for (const QVariantList& row : p.rows)
                ids.append(row.at(0).toInt());
            // Rows without a RowState or with 4, 8, 12 or 64 stay; 1, 2, 6, 10 and 32 are dropped.
            // The combined values show that the 2 bit wins: 10 is 8 + 2 and 6 is 4 + 2, and both
            // go, while 12 is 8 + 4 and stays.
            EXPECT_EQ(ids, (QList<int> { 1, 3, 5, 9, 10 }));
            EXPECT_EQ(p.autoIncValue, 11);
            // CHANGE_LOG and DATASET_DELTA describe a log that no longer exists once the rows are
            // merged, and the counter has its own member, so LCID alone is left in params.
            EXPECT_EQ(p.params, (QList<QPair<QString, QString>> { { "LCID", "1040" } }));
        } },
    { "new_file_left_unmerged",
        packetXml(kUtf8Decl,
            R"(<FIELD attrname="IDUNICO" fieldtype="i4" readonly="true" SUBTYPE="Autoinc"/>)",
            R"(<ROW RowState="4" IDUNICO="1"/>)", R"(CHANGE_LOG="1 0 4" AUTOINCVALUE="2")"),
        [](const DataPacket& p) {
            ASSERT_EQ(p.rows.size(), 1);
            // The i4 field becomes AutoInc through its SUBTYPE. An attribute that was understood
            // this way must not turn up in extraAttributes as well, which is checked below.
            EXPECT_EQ(p.fields[0].type, FieldType::AutoInc);
            EXPECT_TRUE(p.fields[0].readOnly);
            EXPECT_TRUE(p.fields[0].extraAttributes.isEmpty());
            EXPECT_EQ(p.autoIncValue, 2);
            EXPECT_TRUE(p.params.isEmpty());
        } },
    { "unknown_attributes_and_params_kept",
        packetXml(kPlainDecl,
            R"(<FIELD attrname="CODICE" fieldtype="string.uni" WIDTH="8" SUBTYPE="FixedChar" changeLog="x&#232;"/>)"
            R"(<FIELD attrname="VECCHIO" fieldtype="i2"><PARAM Name="ORIGIN" Value="T.VECCHIO"/></FIELD>)",
            R"(<ROW CODICE="A1" VECCHIO="7" SCONOSCIUTO="x"/>)",
            R"(AUTOINCVALUE="1" LCID="1040" DEFAULT_ORDER="1")"),
        [](const DataPacket& p) {
            ASSERT_EQ(p.fields.size(), 2);
            // A SUBTYPE the reader does not turn into a type is kept as an extra attribute, in
            // document order and with its references decoded: x&#232; becomes xè.
            EXPECT_EQ(p.fields[0].extraAttributes,
                (QList<QPair<QString, QString>> {
                    { "SUBTYPE", "FixedChar" }, { "changeLog", QString::fromUtf8("xè") } }));
            // This field has a PARAM child instead of closing itself, so its name and value show
            // that the child is passed over without upsetting the field list. The row attribute
            // SCONOSCIUTO matches no field and is ignored.
            EXPECT_EQ(p.fields[1].name, QStringLiteral("VECCHIO"));
            EXPECT_EQ(p.rows.at(0).at(1).toInt(), 7);
            EXPECT_EQ(
                p.params, (QList<QPair<QString, QString>> { { "LCID", "1040" }, { "DEFAULT_ORDER", "1" } }));
        } },
    { "tolerant_case_order_quotes",
        "<?xml version='1.0' encoding='utf-8'?>\n<datapacket Version='2.0'>\n <metadata>\n  <fields>\n"
        "   <field width='20' FIELDTYPE='STRING.UNI' attrname='NOME' />\n"
        "   <!-- a comment -->\n"
        "   <field SubType='autoinc' attrname='ID' fieldtype='I4'/>\n"
        "  </fields>\n  <params/>\n </metadata>\n <rowdata>\n  <row ID='3' nome='a \"b\"'/>\n </rowdata>\n"
        "</datapacket>\n",
        [](const DataPacket& p) {
            ASSERT_EQ(p.fields.size(), 2);
            // The width attribute is found in lower case and halved as for any wide string: 20
            // bytes give 10 characters.
            EXPECT_EQ(p.fields[0].size, 10);
            EXPECT_EQ(p.fields[1].type, FieldType::AutoInc);
            // PARAMS is empty here, so the reader has to set the counter to 1 itself; the test
            // puts 99 in beforehand.
            EXPECT_EQ(p.autoIncValue, 1);
            // The row writes nome for the field NOME, so attributes match fields without regard to
            // case. Double quotes are plain text inside a single-quoted value.
            EXPECT_EQ(text(p, 0, 0), QStringLiteral("a \"b\""));
            EXPECT_EQ(p.rows.at(0).at(1).toInt(), 3);
        } },
    { "values_of_every_type",
        packetXml(kPlainDecl,
            R"(<FIELD attrname="I1" fieldtype="i1"/><FIELD attrname="I2" fieldtype="i2"/><FIELD attrname="I4" fieldtype="i4"/>)"
            R"(<FIELD attrname="I8" fieldtype="i8"/><FIELD attrname="U1" fieldtype="ui1"/><FIELD attrname="U2" fieldtype="ui2"/>)"
            R"(<FIELD attrname="U4" fieldtype="ui4"/><FIELD attrname="B" fieldtype="boolean"/><FIELD attrname="R8" fieldtype="r8"/>)"
            R"(<FIELD attrname="M" fieldtype="r8" SUBTYPE="Money"/><FIELD attrname="R4" fieldtype="r4"/>)"
            R"(<FIELD attrname="F" fieldtype="fixed" DECIMALS="2" WIDTH="32"/><FIELD attrname="FF" fieldtype="fixedFMT" DECIMALS="4"/>)"
            R"(<FIELD attrname="D" fieldtype="date"/><FIELD attrname="T" fieldtype="time"/><FIELD attrname="DT" fieldtype="dateTime"/>)"
            R"(<FIELD attrname="SQ" fieldtype="SQLdateTime"/><FIELD attrname="G" fieldtype="bin.hex" SUBTYPE="Graphics"/>)"
            R"(<FIELD attrname="BL" fieldtype="bin.hex"/><FIELD attrname="TX" fieldtype="bin.hex" SUBTYPE="Text"/>)"
            R"(<FIELD attrname="FM" fieldtype="bin.hex" SUBTYPE="Formatted"/>)",
            R"(<ROW I1="-128" I2="-32768" I4="2147483647" I8="-9223372036854775808" U1="255" U2="65535" U4="4294967295")"
            R"( B="TRUE" R8="1.5E3" M="-0.25" R4="0.1" F="-1234.50" FF="+3.1416" D="20240229" T="14:30:05123")"
            R"( DT="20240229T14:30:05123" SQ="20000101T00:00:00000" G="AAEC/w==" BL="" TX="caff&#232;" FM="e30="/>)"
            R"(<ROW B="false" D="2024-02-29" T="08:05" DT="19991231" R8=" 2 "/>)"),
        [](const DataPacket& p) {
            ASSERT_EQ(p.rows.size(), 2);
            // Runs before the value checks because toInt() and its relatives convert, and would
            // hide a value stored with the wrong type.
            expectCanonicalTypes(p);
            const QVariantList& r = p.rows[0];
            EXPECT_EQ(r[0].toInt(), -128);
            EXPECT_EQ(r[1].toInt(), -32768);
            EXPECT_EQ(r[2].toInt(), 2147483647);
            // The lowest 64-bit value has no positive counterpart, so parsing the digits first and
            // negating afterwards would overflow.
            EXPECT_EQ(r[3].toLongLong(), std::numeric_limits<qint64>::min());
            EXPECT_EQ(r[4].toInt(), 255);
            EXPECT_EQ(r[5].toInt(), 65535);
            // 4294967295 does not fit a signed 32-bit int, so a ui4 value has to be held in a
            // wider type.
            EXPECT_EQ(r[6].toLongLong(), 4294967295LL);
            EXPECT_EQ(r[7].toBool(), true);
            EXPECT_EQ(r[8].toDouble(), 1500.0);
            EXPECT_EQ(p.fields[9].type, FieldType::Currency);
            EXPECT_EQ(r[9].toDouble(), -0.25);
            EXPECT_EQ(r[10].toDouble(), double(0.1f)); // r4 is a float
            EXPECT_EQ(r[11].toDouble(), -1234.5);
            // For fixed fields DECIMALS goes into size and WIDTH into precision, unlike strings,
            // where WIDTH gives the size.
            EXPECT_EQ(p.fields[11].size, 2);
            EXPECT_EQ(p.fields[11].precision, 32);
            EXPECT_EQ(p.fields[12].size, 4);
            // This field has no WIDTH, so 32 is the value the reader supplies.
            EXPECT_EQ(p.fields[12].precision, 32);
            EXPECT_EQ(r[12].toDouble(), 3.1416);
            EXPECT_EQ(r[13].toDate(), QDate(2024, 2, 29));
            // The milliseconds follow the seconds with no separator: 05123 is 5 seconds and 123
            // milliseconds.
            EXPECT_EQ(r[14].toTime(), QTime(14, 30, 5, 123));
            EXPECT_EQ(r[15].toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(14, 30, 5, 123)));
            EXPECT_EQ(p.fields[16].type, FieldType::DateTime);
            // Base64 AAEC/w== decodes to the four bytes 00 01 02 FF. The explicit length is needed
            // because the expected data starts with a zero byte, where a plain C string would end.
            EXPECT_EQ(r[17].toByteArray(), QByteArray("\x00\x01\x02\xFF", 4));
            EXPECT_EQ(p.fields[18].type, FieldType::Blob);
            EXPECT_FALSE(r[18].isValid()); // an empty non-text value is null
            EXPECT_EQ(p.fields[19].type, FieldType::Memo);
            EXPECT_EQ(r[19].toString(), QString::fromUtf8("caffè"));
            EXPECT_EQ(p.fields[20].type, FieldType::FormattedMemo);
            EXPECT_EQ(r[20].toByteArray(), QByteArray("{}"));
            const QVariantList& s = p.rows[1];
            EXPECT_EQ(s[7].toBool(), false);
            EXPECT_EQ(s[13].toDate(), QDate(2024, 2, 29));
            // The second row holds the looser spellings: a time without seconds, a date with
            // hyphens, a dateTime with no time part, which means midnight, and a number with
            // spaces around it.
            EXPECT_EQ(s[14].toTime(), QTime(8, 5));
            EXPECT_EQ(s[15].toDateTime(), QDateTime(QDate(1999, 12, 31), QTime(0, 0)));
            EXPECT_EQ(s[8].toDouble(), 2.0);
            // I1 does not appear in the second row at all, and an absent attribute is null, not
            // zero.
            EXPECT_FALSE(s[0].isValid());
        } },
    { "empty_rowdata_self_closing",
        kUtf8Decl
            + R"(<DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname="A" fieldtype="i4"/></FIELDS>)"
              R"(<PARAMS AUTOINCVALUE="5"/></METADATA><ROWDATA/></DATAPACKET>)",
        [](const DataPacket& p) {
            EXPECT_EQ(p.fields.size(), 1);
            // A self-closing ROWDATA is a valid packet with no rows, and the fields and counter
            // read before it are kept.
            EXPECT_TRUE(p.rows.isEmpty());
            EXPECT_EQ(p.autoIncValue, 5);
        } },
    { "doctype_refused",
        kUtf8Decl + R"(<!DOCTYPE DATAPACKET [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;">]>)"
            + packetXml("", kTextFields, R"(<ROW NOME="&b;"/>)"),
        nullptr, "DOCTYPE" },
    { "entity_declaration_refused", packetXml(kUtf8Decl, kTextFields, R"(<!ENTITY x "y">)"), nullptr,
        "non ammessa" },
    { "truncated_in_a_row", packetXml(kUtf8Decl, kTextFields, R"(<ROW NOME="abc"/><ROW NOME="de)").left(300),
        nullptr, "Formato del file non valido" },
    { "truncated_after_a_row", packetXml(kUtf8Decl, kTextFields, R"(<ROW NOME="abc"/>)").chopped(22), nullptr,
        "fine del file" },
    { "mismatched_end_tag", kUtf8Decl + R"(<DATAPACKET><METADATA><FIELDS></METADATA></FIELDS></DATAPACKET>)",
        nullptr, "non chiuso" },
    { "nested_dataset_refused",
        packetXml(kUtf8Decl, R"(<FIELD attrname="DETT" fieldtype="nested"><FIELDS/></FIELD>)", ""), nullptr,
        "\"nested\" non supportato" },
    { "bad_integer_names_field",
        packetXml(kUtf8Decl, R"(<FIELD attrname="ORDINE" fieldtype="i4"/>)", R"(<ROW ORDINE="12a"/>)"),
        nullptr, "ORDINE" },
    { "integer_out_of_range",
        packetXml(kUtf8Decl, R"(<FIELD attrname="N" fieldtype="i4"/>)", R"(<ROW N="2147483648"/>)"), nullptr,
        "campo N" },
    { "comma_is_not_a_decimal_point",
        packetXml(kUtf8Decl, R"(<FIELD attrname="SUPERFICIE" fieldtype="fixed" DECIMALS="2" WIDTH="32"/>)",
            R"(<ROW SUPERFICIE="12,50"/>)"),
        nullptr, "SUPERFICIE" },
    { "impossible_date",
        packetXml(kUtf8Decl, R"(<FIELD attrname="D" fieldtype="date"/>)", R"(<ROW D="20230229"/>)"), nullptr,
        "campo D" },
    { "other_root_refused", R"(<?xml version="1.0"?><html><body/></html>)", nullptr, "DATAPACKET" },
    { "repeated_field_name",
        packetXml(kUtf8Decl,
            R"(<FIELD attrname="NOTE" fieldtype="date"/><FIELD attrname="note" fieldtype="bin.hex"/>)", ""),
        nullptr, "campo note ripetuto" },
    { "field_without_name", packetXml(kUtf8Decl, R"(<FIELD fieldtype="i4"/>)", ""), nullptr, "senza nome" },
};

// GoogleTest finds this overload through the namespace of ReaderCase and prints the case name in
// place of a dump of the object's bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class XmlReaderFixture : public ::testing::TestWithParam<ReaderCase>
{
};

TEST_P(XmlReaderFixture, Reads)
{
    const ReaderCase& c = GetParam();
    DataPacket packet;
    // A marker that no case expects as a result. After a successful read the checks see the real
    // counter; after a failed one it must still be here.
    packet.autoIncValue = 99;
    QString error;
    const bool ok = readXmlPacket(c.bytes, packet, &error);
    if (c.check) {
        ASSERT_TRUE(ok) << error.toStdString();
        c.check(packet);
    } else {
        EXPECT_FALSE(ok);
        // Callers get one common opening for all format errors, with the specific reason after it,
        // so the two parts are checked separately.
        EXPECT_TRUE(error.startsWith(QStringLiteral("Formato del file non valido"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.errorPart))) << error.toStdString();
        EXPECT_EQ(packet.autoIncValue, 99) << "a failed read leaves the packet alone";
    }
}

// The case name becomes part of the test name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Packets, XmlReaderFixture, ::testing::ValuesIn(kReaderCases),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

// Cutting a valid packet anywhere must fail cleanly, never succeed with fewer rows.
TEST(XmlReader, EveryTruncationFails)
{
    // With three complete rows the dangerous cuts are those right after a finished row, where what
    // has been read so far looks like a good packet.
    const QByteArray full = packetXml(kUtf8Decl, kTextFields,
        R"(<ROW NOME="a&#232;" NOTE="x"/><ROW NOME="b" TIPOLOGIA="&#128;"/><ROW RowState="4" NOME="c"/>)");
    DataPacket packet;
    // The whole packet must be readable first; otherwise the failures in the loop could come from
    // a bad sample and not from the cut.
    ASSERT_TRUE(readXmlPacket(full, packet));
    ASSERT_EQ(packet.rows.size(), 3);
    // Length 0 covers empty input, and the last cut removes just the final closing bracket. The
    // full size is left out because that read succeeds.
    for (qsizetype n = 0; n < full.size(); ++n) {
        DataPacket cut;
        EXPECT_FALSE(readXmlPacket(full.left(n), cut)) << "length " << n;
    }
}

} // namespace
