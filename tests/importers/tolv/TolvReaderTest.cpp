/*
 * Covers the path of a TOLV import below the dialog: reading fixed-column text, reading an archive
 * of tables, and inserting the result into the case's data sets. Text input is built by placing
 * cells at column positions, and archives by writing two tables and zipping them, so each test
 * changes just the cells or entries it is about. Both kinds of input end in a TolvContent, which
 * holds either rows or an error. The last test starts from a TolvContent filled by hand and
 * follows it into SOGGETTI and IMMOBILI.
 */
#include "frame/core/PraticaVuota.h"
#include "frame/core/ValoreCatastale.h"
#include "importers/core/TolvInsert.h"
#include "platform/dataset/DataPacketText.h"
#include "platform/dataset/DataSet.h"
#include "platform/isamtable/TableWriter.h"
#include "platform/zip/RawZip.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using MethodsGenerali::InMemoryCadastralTables;

namespace {

// One fixed-column line: the record type, then (column, text) pairs, columns counted from 1.
QString line(const char* type, std::initializer_list<std::pair<int, QString>> cells, int width = 290)
{
    // The line starts blank, so a column that no cell covers reads as spaces. A cell must end
    // within the width, or the replacement would lengthen the line.
    QString l(width, QLatin1Char(' '));
    l.replace(0, 2, QString::fromLatin1(type));
    for (const auto& [col, text] : cells)
        l.replace(col - 1, text.size(), text);
    return l;
}

QByteArray file(const QStringList& lines, const char* eol = "\r\n")
{
    QByteArray out;
    // This code page uses one byte per character, so columns counted in characters are also byte
    // positions. In UTF-8 the ì of "Rossì" would shift the columns after it.
    for (const QString& l : lines)
        out += dataset::toCp1252(l) + eol;
    return out;
}

QString subject(const char* type, const QString& surname, const char* state = " ")
{
    // The birth date is day, month, year without separators: 14031950 is 14 March 1950. The state
    // in column 285 decides whether the record is kept: with "2" the tests expect it to be left
    // out.
    return line("04",
        { { 7, QString::fromLatin1(type) }, { 13, surname }, { 41, QStringLiteral("Mario") },
            { 114, QStringLiteral("14031950") }, { 122, QStringLiteral("1") }, { 123, QStringLiteral("0") },
            { 285, QString::fromLatin1(state) } });
}

QString property(std::initializer_list<std::pair<int, QString>> extra)
{
    QString l = line("05",
        { { 13, QStringLiteral("ROMA") }, { 53, QStringLiteral("RM") }, { 55, QStringLiteral("CF") },
            { 148, QStringLiteral("A/2") }, { 193, QStringLiteral("00000010000") },
            { 215, QStringLiteral("00000001") }, { 223, QStringLiteral("00000001") },
            { 231, QStringLiteral("USUFRUTTO") }, { 251, QStringLiteral(" 60") } });
    // Written after the basic cells, so an extra cell at the same column replaces the basic one.
    // Tests use this to spoil a single field of an otherwise valid record.
    for (const auto& [col, text] : extra)
        l.replace(col - 1, text.size(), text);
    return l;
}

InMemoryCadastralTables tables()
{
    // The value tests rely on these figures giving different results for ages 60 and 0; changing
    // them can make the comparison of the two pointless.
    return InMemoryCadastralTables(
        { { QStringLiteral("A/2"), 110, 120, 1.05 }, { QStringLiteral("TERRENI"), 135, 135, 1.25 } },
        { { 0, 20, 95 }, { 51, 60, 50 } });
}

} // namespace

TEST(TolvFile, readsSubjectsByTypeAndSkipsOtherRecords)
{
    const QByteArray bytes = file({
        line("01", { { 13, QStringLiteral("intestazione") } }),
        subject("1", QStringLiteral("Rossì")),
        subject("2", QStringLiteral("Rinunciante"), "1"),
        subject("1", QStringLiteral("Escluso"), "2"),
        subject("2", QStringLiteral("Senza tipo")),
        subject("3", QStringLiteral("Altro")),
    });
    const TolvContent c = LeggiFileTolv(bytes, nullptr);
    ASSERT_TRUE(c.ok()) << c.error.toStdString();
    // Four of the six records remain: the heading is of another record type and "Escluso" has
    // state 2.
    ASSERT_EQ(c.subjects.size(), 4);
    EXPECT_TRUE(c.properties.isEmpty());
    QStringList order;
    for (const TolvSubject& s : c.subjects)
        order << s.TIPOSOGGETTO + QLatin1Char(':') + s.COGNOME_RAGSOC + QLatin1Char(':')
                + QString::number(s.IDUNICO);
    // Ids follow the order in the file and count only the kept subjects, while the list itself is
    // sorted by type with the empty one first. "Senza tipo" has type 2 but a blank state and so
    // loses its type, whereas "Rinunciante", type 2 with state 1, keeps it.
    EXPECT_EQ(order.join(u' '), QStringLiteral(":Senza tipo:3 1:Rossì:1 2:Rinunciante:2 3:Altro:4"));
    const TolvSubject& rossi = c.subjects[1];
    EXPECT_EQ(rossi.NOME, QStringLiteral("Mario"));
    EXPECT_EQ(rossi.DDINAS, QDate(1950, 3, 14));
    EXPECT_EQ(rossi.SESSO, QStringLiteral("MASCHILE"));
    EXPECT_TRUE(rossi.IMPORT);
}

TEST(TolvFile, readsPropertiesWithTheirSizeAndValueFromTheAgeRead)
{
    const InMemoryCadastralTables t = tables();
    // The first property has both a count of rooms and a surface, and the rooms win. The second
    // has only the surface and states its own value. The lines end in a bare newline here, which
    // must work as well as the usual pair.
    const QByteArray bytes
        = file({ property({ { 172, QStringLiteral("   5") }, { 162, QStringLiteral("  120") },
                     { 254, QStringLiteral("1") } }),
                   property({ { 162, QStringLiteral("  120") }, { 255, QStringLiteral("0000012345-") } }) },
            "\n");
    const TolvContent c = LeggiFileTolv(bytes, &t);
    ASSERT_TRUE(c.ok()) << c.error.toStdString();
    ASSERT_EQ(c.properties.size(), 2);
    const TolvProperty& first = c.properties[0];
    EXPECT_EQ(first.CONSISTENZA, QStringLiteral("vani 5"));
    // The income is written in cents: 00000010000 stands for 100.00.
    EXPECT_DOUBLE_EQ(first.RENDITA, 100.0);
    EXPECT_EQ(first.ETA, 60);
    EXPECT_TRUE(first.CALVALORECATASTALE);
    // The expected value comes from the same function with the age given in the record, so the
    // test checks what the reader passes on, not the formula.
    const double withAge = MethodsGenerali::CalcolaValoreCatastale(
        t, QStringLiteral("A/2"), 100, 1, 1, QStringLiteral("USUFRUTTO"), 60, false);
    EXPECT_DOUBLE_EQ(first.VALORECATASTALE, withAge);
    // Guards the comparison above: if age 60 and age 0 gave the same value, it could not show that
    // the age was used.
    EXPECT_NE(first.VALORECATASTALE,
        MethodsGenerali::CalcolaValoreCatastale(
            t, QStringLiteral("A/2"), 100, 1, 1, QStringLiteral("USUFRUTTO"), 0, false));
    EXPECT_EQ(c.properties[1].CONSISTENZA, QStringLiteral("120 m²"));
    EXPECT_DOUBLE_EQ(c.properties[1].VALORECATASTALE, -1234.50);
}

TEST(TolvFile, aColumnThatDoesNotConvertStopsTheReadingWithNothingRead)
{
    // Two kinds of bad column: a letter in a number, and 31 February, which has the shape of a
    // date but is none.
    for (const QString& bad : { property({ { 215, QStringLiteral("0000000x") } }),
             line("04", { { 114, QStringLiteral("31022000") }, { 123, QStringLiteral("0") } }) }) {
        const TolvContent c = LeggiFileTolv(file({ subject("1", QStringLiteral("Rossi")), bad }), nullptr);
        EXPECT_FALSE(c.ok());
        EXPECT_TRUE(c.error.startsWith(QStringLiteral("Riga 2 del file"))) << c.error.toStdString();
        EXPECT_TRUE(c.empty());
    }
}

struct AmountCase
{
    const char* name;
    const char* text;
    double expected;
};

class TolvAmount : public ::testing::TestWithParam<AmountCase>
{
};

TEST_P(TolvAmount, converts)
{
    EXPECT_DOUBLE_EQ(ConvertiNumeroTolv(QString::fromLatin1(GetParam().text)), GetParam().expected);
}

// The last two positions are the decimals, and a sign takes up a position. So "0000012345-" splits
// into 1234 and "5-", giving -1234.50, while "-0000012345" gives -123.45. In "-0000000050" the
// whole part is zero, so the sign has to survive apart from it. Text that is no number gives 0
// instead of an error.
INSTANTIATE_TEST_SUITE_P(Cases, TolvAmount,
    ::testing::Values(AmountCase { "cents", "00000123456", 1234.56 },
        AmountCase { "trailing_minus", "0000012345-", -1234.50 },
        AmountCase { "leading_minus", "-0000012345", -123.45 },
        AmountCase { "negative_cents_only", "-0000000050", -0.50 },
        AmountCase { "letters", "00000abc456", 0 }, AmountCase { "blank", "           ", 0 }),
    [](const ::testing::TestParamInfo<AmountCase>& info) { return std::string(info.param.name); });

TEST(TolvFile, extensionDecidesAndLowerCaseIsRefusedWithTheReason)
{
    QTemporaryDir dir;
    const QString lower = dir.filePath(QStringLiteral("eredi.tolv"));
    QFile f(lower);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file({ subject("1", QStringLiteral("Rossi")) }));
    // Closing writes out the buffered bytes; the reading and the copy below need the complete file
    // on disk.
    f.close();
    const TolvContent refused = LeggiTolv(lower, dir.path(), nullptr);
    EXPECT_TRUE(refused.error.startsWith(tolvNothingFoundMessage()));
    EXPECT_TRUE(refused.error.contains(QStringLiteral("maiuscolo")));

    const QString upper = dir.filePath(QStringLiteral("eredi.TOLV"));
    // The copy has the same bytes, so the extension alone makes the difference. This needs a file
    // system that tells upper from lower case, because QFile::copy does not overwrite an existing
    // file.
    ASSERT_TRUE(QFile::copy(lower, upper));
    EXPECT_EQ(LeggiTolv(upper, dir.path(), nullptr).subjects.size(), 1);
    // The test never creates this file; the extension is enough to get the plain message, without
    // the hint about capitals.
    EXPECT_EQ(LeggiTolv(dir.filePath(QStringLiteral("eredi.txt")), dir.path(), nullptr).error,
        tolvNothingFoundMessage());
}

namespace {

isamwriter::Table subjectTable()
{
    isamwriter::Table t;
    t.columns = { { "IDUNICO", 7430 }, { "STATO", 5 }, { "TIPOSOGGETTO", 6 }, { "COGNOME", 1, 28 },
        { "NOME", 1, 31 }, { "DDINAS", 2 }, { "SESSO", 1, 1 }, { "CALCCOD", 6 }, { "NCIVICO", 1, 6 },
        { "CAP", 1, 5 } };
    // Values follow the order of the columns. The states cover a plain subject (0), one to leave
    // out (2) and one to keep (1); the middle one is left out so that the ids have to be counted
    // again.
    t.rows = { { 1, 0, 1, QStringLiteral("Rossi"), QStringLiteral("Anna"), QDate(1960, 1, 2),
                   QStringLiteral("2"), 1, QStringLiteral("12"), QStringLiteral("00100") },
        { 2, 2, 1, QStringLiteral("Escluso"), QString(), QVariant(), QString(), 0, QString(), QString() },
        { 3, 1, 2, QStringLiteral("Rinunciante"), QString(), QVariant(), QString(), 0, QString(),
            QString() } };
    return t;
}

isamwriter::Table propertyTable()
{
    isamwriter::Table t;
    t.columns = { { "COMUNE", 1, 40 }, { "CATASTO", 1, 2 }, { "CATEGORIA", 1, 5 }, { "NUMERO", 1, 8 },
        { "SUBALTERNO", 1, 5 }, { "CONSISTENZA", 7 }, { "ETTARI", 1, 12 }, { "RENDITA", 7 }, { "DIVENDO", 6 },
        { "DIVORE", 6 }, { "DIRITTO", 1, 25 }, { "ETA", 6 }, { "CALVAL", 4 }, { "VALORE", 5383 },
        { "NOTE", 7431 } };
    // The first row asks for its value to be computed and holds 0; the second states 321.5 and
    // does not ask. The long note gives the blob file enough content for the damage test to cut
    // into.
    t.rows = { { QStringLiteral("ROMA"), QStringLiteral("CF"), QStringLiteral("A/2"), QStringLiteral("123"),
                   QStringLiteral("4"), 5.5, QString(), 100.0, 1, 1, QStringLiteral("USUFRUTTO"), 60, true,
                   0.0, QString(600, QLatin1Char('n')) },
        { QStringLiteral("MILANO"), QStringLiteral("CT"), QString(), QStringLiteral("9"), QString(), 0.0,
            QStringLiteral("1.23.45"), 10.0, 1, 2, QStringLiteral("PROPRIETA'"), 0, false, 321.5,
            QVariant() } };
    return t;
}

// Packs both tables as a TOLVX archive, with any extra entries at the end. One name is in lower
// case on purpose, so the reader has to find its tables whatever the case of the name. The
// subjects' blob is not packed, and the subjects must still be readable.
QByteArray archive(
    const isamwriter::Table& subjects, const isamwriter::Table& properties, QList<rawzip::Entry> extra = {})
{
    QByteArray sdat, sblb, pdat, pblb;
    subjects.write(sdat, sblb);
    properties.write(pdat, pblb);
    auto entry = [](const char* name, const QByteArray& data) {
        rawzip::Entry e;
        e.name = name;
        e.data = data;
        e.deflated = true;
        return e;
    };
    QList<rawzip::Entry> entries { entry("SOGGETTI.DAT", sdat), entry("immobili.dat", pdat),
        entry("IMMOBILI.BLB", pblb) };
    entries += extra;
    return rawzip::build(entries);
}

class TolvArchive : public ::testing::Test
{
protected:
    QString write(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("pratica.TOLVX"));
        QFile f(path);
        // Truncating keeps the tail of a longer earlier archive out of the file when a test writes
        // more than once.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }
    QString work() const { return m_dir.filePath(QStringLiteral("work")); }
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(work())); }
    void TearDown() override
    {
        // The private folder is gone, whatever happened.
        EXPECT_TRUE(QDir(work()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(TolvArchive, readsTheTablesAsTheFileDoes)
{
    const InMemoryCadastralTables t = tables();
    const TolvContent c = LeggiTolv(write(archive(subjectTable(), propertyTable())), work(), &t);
    ASSERT_TRUE(c.ok()) << c.error.toStdString();
    ASSERT_EQ(c.subjects.size(), 2);
    EXPECT_EQ(c.subjects[0].COGNOME_RAGSOC, QStringLiteral("Rossi"));
    EXPECT_EQ(c.subjects[0].SESSO, QStringLiteral("FEMMINILE"));
    EXPECT_EQ(c.subjects[0].DDINAS, QDate(1960, 1, 2));
    EXPECT_EQ(c.subjects[0].NCIVICODIRES, QStringLiteral("12"));
    EXPECT_EQ(c.subjects[0].CAPDIRES, QStringLiteral("00100"));
    EXPECT_EQ(c.subjects[1].TIPOSOGGETTO, QStringLiteral("2"));
    // The table gives this subject the id 3. The reader numbers the kept ones afresh, so it
    // becomes 2.
    EXPECT_EQ(c.subjects[1].IDUNICO, 2);

    ASSERT_EQ(c.properties.size(), 2);
    const TolvProperty& building = c.properties[0];
    EXPECT_EQ(building.CATASTO, QStringLiteral("CF"));
    EXPECT_EQ(building.MAPPALE, QStringLiteral("123"));
    EXPECT_EQ(building.SUB, QStringLiteral("4"));
    // The table holds 5.5 rooms; how the fraction is written is left open.
    EXPECT_TRUE(building.CONSISTENZA.startsWith(QStringLiteral("vani 5")));
    EXPECT_DOUBLE_EQ(building.VALORECATASTALE,
        MethodsGenerali::CalcolaValoreCatastale(
            t, QStringLiteral("A/2"), 100, 1, 1, QStringLiteral("USUFRUTTO"), 60, false));
    const TolvProperty& land = c.properties[1];
    EXPECT_EQ(land.CATASTO, QStringLiteral("CT"));
    // The dots of "1.23.45" are dropped.
    EXPECT_EQ(land.CONSISTENZA, QStringLiteral("12345"));
    EXPECT_DOUBLE_EQ(land.VALORECATASTALE, 321.5);
}

TEST_F(TolvArchive, aDamagedTableGivesItsMessageAndNothing)
{
    isamwriter::Table broken = propertyTable();
    QByteArray sdat, sblb, pdat, pblb;
    subjectTable().write(sdat, sblb);
    broken.write(pdat, pblb);
    // The archive is put together by hand because archive() writes its own blobs and would leave
    // no chance to shorten this one.
    pblb.truncate(600); // the memo chain runs past the end
    const auto entry = [](const char* name, const QByteArray& data) {
        rawzip::Entry e;
        e.name = name;
        e.data = data;
        e.deflated = true;
        return e;
    };
    const rawzip::Entry s = entry("SOGGETTI.DAT", sdat);
    const rawzip::Entry p = entry("IMMOBILI.DAT", pdat);
    const rawzip::Entry b = entry("IMMOBILI.BLB", pblb);
    const TolvContent c = LeggiTolv(write(rawzip::build({ s, p, b })), work(), nullptr);
    EXPECT_TRUE(c.error.startsWith(QStringLiteral("La tabella IMMOBILI è danneggiata")))
        << c.error.toStdString();
    // The subjects' table is intact, yet its rows are not handed out either: an error and rows do
    // not come together.
    EXPECT_TRUE(c.empty());
}

TEST_F(TolvArchive, aHostileEntryRefusesTheArchive)
{
    rawzip::Entry escape;
    // Seen from the work folder, this path leads to the temporary folder above it. The two proper
    // tables are there as well, so this entry alone is the reason for refusing the archive.
    escape.name = "../SOGGETTI.DAT";
    escape.data = "x";
    const TolvContent c
        = LeggiTolv(write(archive(subjectTable(), propertyTable(), { escape })), work(), nullptr);
    EXPECT_FALSE(c.ok());
    EXPECT_TRUE(c.empty());
    // Looks at the very place the entry would have reached, to show that nothing was written
    // outside the work folder.
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("SOGGETTI.DAT"))));
}

namespace {

struct CaseLists
{
    dataset::DataSet SOGGETTI;
    dataset::DataSet IMMOBILI;
    CaseLists()
    {
        // Fields come before createDataSet for both lists, so a CaseLists is ready to take rows as
        // soon as it exists.
        DefinisciCampiSoggetti(SOGGETTI);
        SOGGETTI.createDataSet();
        DefinisciCampiImmobili(IMMOBILI);
        IMMOBILI.createDataSet();
    }
};

} // namespace

TEST(TolvInsert, appendsTheTickedRowsAndListsValuesTooLong)
{
    TolvContent c;
    TolvSubject s;
    s.COGNOME_RAGSOC = QStringLiteral("Rossi");
    s.TIPOSOGGETTO = QStringLiteral("2");
    // A copy that differs only in its tick, so the tick alone decides which of the two subjects is
    // inserted. A new TolvSubject is ticked by default.
    TolvSubject unticked = s;
    unticked.IMPORT = false;
    c.subjects = { s, unticked };
    TolvProperty p;
    p.COMUNE = QStringLiteral("ROMA");
    p.CATASTO = QStringLiteral("CF");
    p.MAPPALE = QStringLiteral("1234567890123"); // one more than the case keeps
    p.ETA = 60;
    c.properties = { p, p };

    CaseLists lists;
    // Has to run against the created data sets, since their field sizes decide what is too long.
    // It only reports; the insertion below still goes ahead with the same content.
    const QList<TolvCutValue> cut = tolvCutValues(c, lists.SOGGETTI, lists.IMMOBILI);
    ASSERT_EQ(cut.size(), 2);
    EXPECT_EQ(cut[0].field, QStringLiteral("MAPPALE"));
    // Rows are counted from 1, so the second property is row 2, matching "immobile 1" for the
    // first one in the question.
    EXPECT_EQ(cut[1].row, 2);
    EXPECT_TRUE(tolvCutValuesQuestion(cut).contains(QStringLiteral("immobile 1, MAPPALE")));

    const TolvInsertResult r = InserisciTolv(c, lists.SOGGETTI, lists.IMMOBILI);
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.subjects, 1);
    EXPECT_EQ(r.properties, 2);
    ASSERT_EQ(lists.SOGGETTI.recordCount(), 1);
    lists.SOGGETTI.first();
    EXPECT_EQ(
        lists.SOGGETTI.fieldByName(QStringLiteral("COGNOME-RAGSOC"))->asString(), QStringLiteral("Rossi"));
    // The type is shifted by one on the way in: the text "2" is stored as the number 1.
    EXPECT_EQ(lists.SOGGETTI.fieldByName(QStringLiteral("TIPO"))->asInteger(), 1);
    EXPECT_EQ(
        lists.SOGGETTI.fieldByName(QStringLiteral("NATURA"))->asString(), QStringLiteral("PERSONA FISICA"));
    // The last row is the second property. Its text for the shares was not set above, so the
    // insertion provides it.
    lists.IMMOBILI.last();
    EXPECT_EQ(
        lists.IMMOBILI.fieldByName(QStringLiteral("QUOTETESTO"))->asString(), QStringLiteral("Parti uguali"));
    EXPECT_EQ(lists.IMMOBILI.fieldByName(QStringLiteral("ETA"))->asInteger(), 60);
    // The position in the list starts out equal to the row's id.
    EXPECT_EQ(lists.IMMOBILI.fieldByName(QStringLiteral("ORDINE"))->asInteger(),
        lists.IMMOBILI.fieldByName(QStringLiteral("IDUNICO"))->asInteger());
}
