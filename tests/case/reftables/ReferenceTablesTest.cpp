/*
 * Exercises the reference table functions on small DataSets built inside each test: copying ticked
 * easements and chosen constraints into a case, building and parsing the zone answer, finding a
 * municipality by the start of its name, and formatting a documentation text. The table tests run
 * in a fixture that points the global Settaggi::cSystemPath at a temporary folder and puts the old
 * value back afterwards. The last two tests need no folder and stand outside the fixture.
 */
#include "case/core/ReferenceTables.h"

#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using dataset::DataSet;
using referencetables::Table;

namespace {

class SystemFolder : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Read while the fixture object is built, before SetUp replaces the global, so TearDown
    // restores the value the process had.
    QString previous = Settaggi::cSystemPath;
    void SetUp() override { Settaggi::cSystemPath = dir.path(); }
    void TearDown() override { Settaggi::cSystemPath = previous; }

    // The field definitions must be in place before createDataSet, which opens an empty table with
    // them.
    static void makeTable(DataSet& ds, const QList<dataset::FieldDef>& fields)
    {
        ds.setFieldDefs(fields);
        ds.createDataSet();
    }
};

QList<dataset::FieldDef> servituFields()
{
    return { dataset::autoInc(QStringLiteral("IDUNICO")), dataset::wideMemo(QStringLiteral("DESCRIZIONE")),
        dataset::boolean(QStringLiteral("SELEZIONATO")) };
}

// The case list has no SELEZIONATO but adds TIPOLOGIA and ORDINE, so the copy has to fill two
// fields the source table lacks.
QList<dataset::FieldDef> caseServituFields()
{
    return { dataset::autoInc(QStringLiteral("IDUNICO")), dataset::wideMemo(QStringLiteral("DESCRIZIONE")),
        dataset::wideString(QStringLiteral("TIPOLOGIA"), 30), dataset::integer(QStringLiteral("ORDINE")) };
}

void addEasement(DataSet& ds, const QString& text, bool ticked)
{
    ds.append();
    ds.fieldByName(QStringLiteral("DESCRIZIONE"))->setValue(text);
    ds.fieldByName(QStringLiteral("SELEZIONATO"))->setAsBoolean(ticked);
    ds.post();
}

TEST_F(SystemFolder, TickedEasementsGoToTheCaseInTableOrderAndTheTicksAreCleared)
{
    DataSet table;
    makeTable(table, servituFields());
    addEasement(table, QStringLiteral("passaggio"), true);
    addEasement(table, QStringLiteral("acquedotto"), false);
    addEasement(table, QStringLiteral("veduta"), true);

    DataSet caseList;
    makeTable(caseList, caseServituFields());
    // A row already in the case shows that the copy appends after existing rows instead of
    // replacing them.
    caseList.append();
    caseList.fieldByName(QStringLiteral("DESCRIZIONE"))->setValue(QStringLiteral("esistente"));
    caseList.post();

    referencetables::copySelected(table, Table::Servitu, caseList);
    referencetables::saveTable(table, Table::Servitu);

    // One existing row plus the two ticked ones makes 3; the unticked "acquedotto" must stay out.
    ASSERT_EQ(caseList.recordCount(), 3);
    caseList.first();
    // Steps over "esistente", so the loop starts at the first copied row.
    caseList.next();
    for (const char* text : { "passaggio", "veduta" }) {
        EXPECT_EQ(caseList.fieldByName(QStringLiteral("DESCRIZIONE"))->asString(), QLatin1String(text));
        EXPECT_EQ(caseList.fieldByName(QStringLiteral("TIPOLOGIA"))->asString(), QStringLiteral("Esistente"));
        // ORDINE must equal the key the copied row received in the case list, not its position
        // among the ticked rows.
        EXPECT_EQ(caseList.fieldByName(QStringLiteral("ORDINE"))->asInteger(),
            caseList.fieldByName(QStringLiteral("IDUNICO"))->asInteger());
        caseList.next();
    }

    DataSet saved;
    referencetables::loadTable(saved, Table::Servitu);
    // Read back from disk, the table still has its three rows, "acquedotto" included; only the
    // ticks are gone.
    ASSERT_EQ(saved.recordCount(), 3);
    for (saved.first(); !saved.eof(); saved.next())
        EXPECT_FALSE(saved.fieldByName(QStringLiteral("SELEZIONATO"))->asBoolean());
}

TEST_F(SystemFolder, ConstraintsAreCopiedByKeyAndAMissingKeyIsSkipped)
{
    DataSet vincoli;
    makeTable(vincoli,
        { dataset::autoInc(QStringLiteral("IDUNICO")),
            dataset::wideString(QStringLiteral("DESCRIZIONE"), 150),
            dataset::wideMemo(QStringLiteral("NOTE")) });
    // Keys are handed out from 1 in the order of appending: paesaggistico 1, idrogeologico 2,
    // sismico 3.
    for (const char* text : { "paesaggistico", "idrogeologico", "sismico" }) {
        vincoli.append();
        vincoli.fieldByName(QStringLiteral("DESCRIZIONE"))->setValue(QLatin1String(text));
        vincoli.fieldByName(QStringLiteral("NOTE"))->setValue(QStringLiteral("nota ") + QLatin1String(text));
        vincoli.post();
    }
    DataSet caseVincoli;
    makeTable(caseVincoli,
        { dataset::autoInc(QStringLiteral("IDUNICO")),
            dataset::wideString(QStringLiteral("DESCRIZIONE"), 150),
            dataset::wideMemo(QStringLiteral("NOTE")) });

    // The result follows the order of the key list, not of the table: 3 gives sismico first, 99
    // matches no row and is passed over, 1 gives paesaggistico second.
    referencetables::copyConstraints(vincoli, { 3, 99, 1 }, caseVincoli);

    ASSERT_EQ(caseVincoli.recordCount(), 2);
    caseVincoli.first();
    EXPECT_EQ(caseVincoli.fieldByName(QStringLiteral("DESCRIZIONE"))->asString(), QStringLiteral("sismico"));
    caseVincoli.next();
    EXPECT_EQ(
        caseVincoli.fieldByName(QStringLiteral("NOTE"))->asString(), QStringLiteral("nota paesaggistico"));
}

TEST_F(SystemFolder, ZoneAnswerOfAnEmptyListIsZeroAndAnswersRoundTrip)
{
    DataSet zones;
    makeTable(zones,
        { dataset::autoInc(QStringLiteral("IDUNICO")), dataset::integer(QStringLiteral("IDCOMUNE")),
            dataset::wideString(QStringLiteral("ZONA"), 100) });
    // With no current row the answer is key 0, the separator § and an empty name.
    EXPECT_EQ(referencetables::zoneResult(zones), QStringLiteral("0§"));

    // The new row stays current, since the next lines read it without moving the cursor; 42 lands
    // in IDCOMUNE.
    referencetables::appendNewRow(zones, Table::ZoneUrbanistiche, 42);
    EXPECT_EQ(zones.fieldByName(QStringLiteral("IDCOMUNE"))->asInteger(), 42);
    const QString answer = referencetables::zoneResult(zones);
    EXPECT_EQ(answer, QStringLiteral("1§Nuova zona..."));

    // Starts at a value that differs from the expected key, so a parse that leaves it untouched
    // fails the check below.
    qint64 id = -1;
    QString zona;
    ASSERT_TRUE(referencetables::parseZoneResult(answer, &id, &zona));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(zona, QStringLiteral("Nuova zona..."));
    // An empty answer is refused, and so is one whose part before § is not a number.
    EXPECT_FALSE(referencetables::parseZoneResult(QString(), &id, &zona));
    EXPECT_FALSE(referencetables::parseZoneResult(QStringLiteral("x§y"), &id, &zona));
}

TEST(MunicipalitySearch, GoesToTheFirstNameStartingWithTheTextInAnyCase)
{
    DataSet comuni;
    comuni.setFieldDefs(
        { dataset::autoInc(QStringLiteral("AUTOINC")), dataset::wideString(QStringLiteral("COMUNE"), 80) });
    comuni.createDataSet();
    for (const char* name : { "ANCONA", "ROMA", "ROVIGO", "TORINO" }) {
        comuni.append();
        comuni.fieldByName(QStringLiteral("COMUNE"))->setValue(QLatin1String(name));
        comuni.post();
    }
    // Sorts by name, which gives "first match" a meaning: "ro" fits both ROMA and ROVIGO, and ROMA
    // comes first.
    comuni.setIndexFieldNames(QStringLiteral("COMUNE"));

    ASSERT_TRUE(referencetables::locateMunicipality(comuni, QStringLiteral("ro")));
    EXPECT_EQ(comuni.fieldByName(QStringLiteral("COMUNE"))->asString(), QStringLiteral("ROMA"));
    ASSERT_TRUE(referencetables::locateMunicipality(comuni, QStringLiteral("tOr")));
    EXPECT_EQ(comuni.fieldByName(QStringLiteral("COMUNE"))->asString(), QStringLiteral("TORINO"));
    // Empty text is a prefix of every name, so the cursor must go back from TORINO to the first
    // row, ANCONA.
    ASSERT_TRUE(referencetables::locateMunicipality(comuni, QString()));
    EXPECT_EQ(comuni.fieldByName(QStringLiteral("COMUNE"))->asString(), QStringLiteral("ANCONA"));
    EXPECT_FALSE(referencetables::locateMunicipality(comuni, QStringLiteral("zz")));
}

TEST(OtherDocumentationText, ShowsTheTitleInBracketsAndTheNoteBelow)
{
    // The title is put in upper case within brackets, and a CR LF pair parts it from the note.
    EXPECT_EQ(referencetables::altraDocumentazioneText(QStringLiteral("Ape"), QStringLiteral("nota")),
        QStringLiteral("[APE]\r\nnota"));
    // Without a note the line break is dropped too.
    EXPECT_EQ(
        referencetables::altraDocumentazioneText(QStringLiteral("Ape"), QString()), QStringLiteral("[APE]"));
    // The title decides whether there is any text: without one the note alone gives an empty
    // string.
    EXPECT_EQ(referencetables::altraDocumentazioneText(QString(), QStringLiteral("nota")), QString());
}

} // namespace
