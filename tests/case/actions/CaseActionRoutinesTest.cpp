/*
 * Tests three routines behind the case window's commands without opening the window itself:
 * storing the case's technician in the shared archive, choosing and editing a long text, and
 * finding a property by its cadastral numbers. Each works on the datasets of a TestCase. The
 * archive tests also use a file in a temporary system folder and scripted message boxes, and check
 * the file itself afterwards. The text choice is driven by a table of pages and boxes, each result
 * being checked against the case schema.
 */
#include "case/core/CaseTextFields.h"
#include "case/core/PropertySearch.h"
#include "case/core/RecordEditing.h"
#include "case/core/TechniciansArchive.h"
#include "case/recordediting/CaseFixture.h"
#include "frame/core/CaseSchema.h"
#include "frame/core/Settaggi.h"
#include "support/ScriptedMessageBoxes.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using dataset::DataSet;
using techniciansarchive::Outcome;

namespace {

// --- Technician into the archive -----------------------------------------------------------------

QByteArray digestOf(const QString& path)
{
    // A file that cannot be opened gives an empty array, which no SHA-256 digest, always 32 bytes,
    // can equal.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// Gives each test its own archive holding one technician, Rossi, with id 1 and a tax code.
// Settaggi::cSystemPath is shared by the whole program, so it is pointed at the temporary folder
// in SetUp() and put back in TearDown().
class ArchiveTest : public ::testing::Test
{
protected:
    TestCase c;
    QTemporaryDir system;
    // Taken when the fixture is constructed, which is before SetUp() changes the path.
    QString previousSystemPath = Settaggi::cSystemPath;
    ScriptedMessageBoxes boxes;
    QString archive;

    void SetUp() override
    {
        Settaggi::cSystemPath = system.path();
        // Written with a lower-case name on purpose: the program finds it ignoring case.
        archive = system.filePath(QStringLiteral("Professionisti.cds"));
        DataSet table;
        // An archive row has the technician's fields of a case plus its own automatic IDUNICO, so
        // the ids are given by the archive and not by the case.
        QList<dataset::FieldDef> fields { dataset::autoInc(QStringLiteral("IDUNICO")) };
        fields << caseschema::findCaseFile(QStringLiteral("PROFESSIONISTA.XML"))->fields;
        table.setFieldDefs(fields);
        table.createDataSet();
        table.append();
        table.fieldByName(QStringLiteral("COGNOME-RAGSOC"))->setValue(QStringLiteral("Rossi"));
        table.fieldByName(QStringLiteral("CODFIS"))->setValue(QStringLiteral("RSSMRA80A01H501U"));
        table.post();
        table.saveToFile(archive, dataset::PacketFormat::Binary);
    }
    void TearDown() override { Settaggi::cSystemPath = previousSystemPath; }

    // Overwrites the technician row that a new case already has. ALBO is filled here but not in
    // the row made by SetUp(), which tells the two apart in the archive.
    void setTechnician(const QString& surname, const QString& codfis)
    {
        DataSet& p = *c.d.PROFESSIONISTA;
        p.edit();
        p.fieldByName(QStringLiteral("COGNOME-RAGSOC"))->setValue(surname);
        p.fieldByName(QStringLiteral("CODFIS"))->setValue(codfis);
        p.fieldByName(QStringLiteral("ALBO"))->setValue(QStringLiteral("Geometri"));
        p.post();
    }
    // Reads the archive again from disk, so only what was really saved counts. Rows come in
    // IDUNICO order as "id:surname:register", for example "2:Bianchi:Geometri".
    QStringList archivedSurnames() const
    {
        DataSet table;
        table.loadFromFile(archive);
        table.setIndexFieldNames(QStringLiteral("IDUNICO"));
        QStringList out;
        for (table.first(); !table.eof(); table.next()) {
            out << table.fieldByName(QStringLiteral("IDUNICO"))->asString() + QLatin1Char(':')
                    + table.fieldByName(QStringLiteral("COGNOME-RAGSOC"))->asString() + QLatin1Char(':')
                    + table.fieldByName(QStringLiteral("ALBO"))->asString();
        }
        return out;
    }
    techniciansarchive::Result store()
    {
        return techniciansarchive::InserisciArchivioProfessionista(
            *c.d.PROFESSIONISTA, techniciansarchive::archivePath());
    }
};

TEST_F(ArchiveTest, ANewTechnicianIsAppendedWithAnIdOfTheArchive)
{
    EXPECT_EQ(techniciansarchive::archivePath(), archive);
    setTechnician(QStringLiteral("Bianchi"), QStringLiteral("BNCLGU70A01F205X"));
    EXPECT_EQ(store().outcome, Outcome::Stored);
    EXPECT_TRUE(boxes.shown().isEmpty());
    // The old row keeps id 1 and its empty ALBO, and the new row gets the next id, 2.
    EXPECT_EQ(archivedSurnames(),
        QStringList({ QStringLiteral("1:Rossi:"), QStringLiteral("2:Bianchi:Geometri") }));
}

TEST_F(ArchiveTest, AKnownTaxCodeAsksAndCancelWritesNothing)
{
    // The tax code is the one SetUp() stored for Rossi, which is what brings up the question.
    setTechnician(QStringLiteral("Rossi"), QStringLiteral("RSSMRA80A01H501U"));
    const QByteArray before = digestOf(archive);
    boxes.answer(mrCancel);
    EXPECT_EQ(store().outcome, Outcome::Declined);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, techniciansarchive::kDomandaGiaEsistente);
    // Cancel is the default, so pressing Enter without reading does not store a second row.
    EXPECT_EQ(boxes.shown()[0].defaultButton, MessageButton::Cancel);
    // Equal digests show that the file was not even rewritten, which a comparison of the rows
    // could not.
    EXPECT_EQ(digestOf(archive), before);

    boxes.answer(mrOk);
    EXPECT_EQ(store().outcome, Outcome::Stored);
    // Confirming adds a row and does not replace the known one: one row before, two after.
    EXPECT_EQ(archivedSurnames().size(), 2);
}

TEST_F(ArchiveTest, AnEmptyTaxCodeIsAppendedEveryTimeWithoutAsking)
{
    setTechnician(QStringLiteral("Verdi"), QString());
    EXPECT_EQ(store().outcome, Outcome::Stored);
    EXPECT_EQ(store().outcome, Outcome::Stored);
    EXPECT_TRUE(boxes.shown().isEmpty());
    // One row from SetUp() and two stores make three. An empty tax code does not count as a match,
    // not even with the empty one stored just before.
    EXPECT_EQ(archivedSurnames().size(), 3);
}

TEST_F(ArchiveTest, ACaseWithoutATechnicianLeavesTheArchiveAlone)
{
    // A new case without a technician in the table has only CALCCODICE and SESSO set.
    const QByteArray before = digestOf(archive);
    EXPECT_EQ(store().outcome, Outcome::NoTechnician);
    // First the technician row exists but is not filled in, then the table has no row at all. Both
    // give the same outcome.
    c.d.PROFESSIONISTA->deleteRecord();
    EXPECT_EQ(store().outcome, Outcome::NoTechnician);
    EXPECT_EQ(digestOf(archive), before);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(ArchiveTest, AnUnreadableArchiveFailsWithTheDataSetMessageAndStaysAsItWas)
{
    setTechnician(QStringLiteral("Bianchi"), QStringLiteral("BNCLGU70A01F205X"));
    {
        // The inner block closes the file, so the broken contents are on disk before store() reads
        // it.
        QFile f(archive);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a packet");
    }
    const auto result = store();
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_FALSE(result.error.isEmpty());
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The contents that could not be read must not be replaced by a new archive.
    EXPECT_EQ(f.readAll(), QByteArray("not a packet"));
}

// --- Which text the long-text editor opens -------------------------------------------------------

struct TextCase
{
    const char* name;
    const char* tabSheet;
    const char* box;
    // Zero-based number of the inner page. It matters on the IPOCATASTALE page, where 0 leads to
    // NOTEIPOCATASTALI1 and 2 to NOTEIPOCATASTALI3.
    int subPage;
    // When this is null, field and title are null too and must not be read; the test returns
    // before it gets to them.
    const char* dataSet; // null: nothing
    const char* field;
    const char* title;
};

// GoogleTest finds this by its name and prints the row's name in a failure instead of the raw
// bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TextFieldTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(TextFieldTest, ThePageAndTheFocusedBoxChooseTheText)
{
    const TextCase& p = GetParam();
    const auto found = casetextfields::textFieldFor(
        QString::fromLatin1(p.tabSheet), QString::fromLatin1(p.box), p.subPage);
    if (!p.dataSet) {
        EXPECT_FALSE(found.has_value());
        return;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->dataSet, QString::fromLatin1(p.dataSet));
    EXPECT_EQ(found->field, QString::fromLatin1(p.field));
    // Titles are read as UTF-8 because one of them contains "servitù"; the other strings are plain
    // ASCII.
    EXPECT_EQ(found->title, QString::fromUtf8(p.title));
    // A text choice is of use only if the field exists, so the dataset's name plus ".XML" is
    // looked up in the schema and the field in it.
    const caseschema::CaseFileSchema* file
        = caseschema::findCaseFile(found->dataSet + QStringLiteral(".XML"));
    ASSERT_NE(file, nullptr);
    EXPECT_NE(file->field(found->field), nullptr) << "the case file has no such field";
}

// The page counts as much as the box: cxDBMemoNOTE leads to NOTEATTIPROVENIENZA on the ATTI page,
// to NOTE on the DATI page and to nothing on the SOGGETTI page. An empty box means that no known
// box has the focus, and most pages then fall back to their general text in DATI.
const TextCase kTextCases[] = {
    { "ipo_notes", "cxTabSheetIPOCATASTALE", "cxDBMemoNOTEIPO", 0, "IPOCATASTALE", "NOTE", "Annotazioni" },
    { "ipo_third_subpage", "cxTabSheetIPOCATASTALE", "", 2, "DATI", "NOTEIPOCATASTALI3",
        "Considerazioni generali" },
    { "ipo_first_subpage", "cxTabSheetIPOCATASTALE", "cxGridIPOCATASTALE", 0, "DATI", "NOTEIPOCATASTALI1",
        "Considerazioni generali" },
    { "urb_notes", "cxTabSheetURBANISTICA", "cxDBMemoNOTEURB", 0, "URBANISTICA", "NOTE", "Annotazioni" },
    { "urb_general", "cxTabSheetURBANISTICA", "", 0, "DATI", "NOTEURBANISTICA", "Considerazioni generali" },
    { "atti_any", "cxTabSheetATTI", "cxDBMemoNOTE", 0, "DATI", "NOTEATTIPROVENIENZA",
        "Considerazioni generali" },
    { "cer_notes", "cxTabSheetCERTIFICAZIONI", "cxDBMemoNOTECER", 0, "CERTIFICAZIONI", "NOTE",
        "Annotazioni" },
    { "cer_general", "cxTabSheetCERTIFICAZIONI", "", 0, "DATI", "NOTECERTIFICAZIONI",
        "Considerazioni generali" },
    { "str_notes", "cxTabSheetANALISISTRUTTURALE", "cxDBMemoNOTESTR", 0, "STRUTTURALE", "NOTE",
        "Annotazioni" },
    { "str_general", "cxTabSheetANALISISTRUTTURALE", "", 0, "DATI", "NOTESTRUTTURALE",
        "Considerazioni generali" },
    { "sic_notes", "cxTabSheetANALISISICUREZZA", "cxDBMemoNOTESIC", 0, "SICUREZZA", "NOTE", "Annotazioni" },
    { "sic_general", "cxTabSheetANALISISICUREZZA", "", 0, "DATI", "NOTESICUREZZA",
        "Considerazioni generali" },
    { "amb_notes", "cxTabSheetANALISIAMBIENTALE", "cxDBMemoNOTEAMB", 0, "AMBIENTE", "NOTE", "Annotazioni" },
    { "amb_general", "cxTabSheetANALISIAMBIENTALE", "", 0, "DATI", "NOTEAMBIENTE",
        "Considerazioni generali" },
    { "man_notes", "cxTabSheetANALISIMANUTENZIONE", "cxDBMemoNOTEMAN", 0, "MANUTENZIONE", "NOTE",
        "Annotazioni" },
    { "man_general", "cxTabSheetANALISIMANUTENZIONE", "", 0, "DATI", "NOTEMANUTENZIONE",
        "Considerazioni generali" },
    { "sop_notes", "cxTabSheetSOPRALLUOGHI", "cxDBMemoNOTESOPRALLUOGO", 0, "SOPRALLUOGHI", "NOTE",
        "Annotazioni" },
    { "sop_general", "cxTabSheetSOPRALLUOGHI", "", 0, "DATI", "NOTESOPRALLUOGHI", "Considerazioni generali" },
    { "vin_notes", "cxTabSheetVINCOLI", "cxDBMemoNOTEVINCOLO", 0, "VINCOLI", "NOTE", "Annotazioni" },
    { "vin_general", "cxTabSheetVINCOLI", "", 0, "DATI", "NOTEVINCOLI", "Considerazioni generali" },
    { "ser_description", "cxTabSheetSERVITU", "cxDBMemoSERVITUDESCRIZIONE", 0, "SERVITU", "DESCRIZIONE",
        "Descrizione" },
    { "ser_upkeep", "cxTabSheetSERVITU", "cxDBMemoSERVITUMANUTENZIONE", 0, "SERVITU", "MANUTENZIONE",
        "Manutenzione aree soggette a servitù" },
    { "ser_general", "cxTabSheetSERVITU", "", 0, "DATI", "NOTESERVITU", "Considerazioni generali" },
    { "conclusions", "cxTabSheetCONCLUSIONI", "", 0, "DATI", "CONCLUSIONI", "Conclusioni" },
    { "general_notes", "cxTabSheetDATI", "cxDBMemoNOTE", 0, "DATI", "NOTE", "Note" },
    { "general_scope", "cxTabSheetDATI", "", 0, "DATI", "SCOPODUEDILIGENCE", "Scopo della due diligence" },
    { "other_notes", "cxTabSheetALTRO", "cxDBMemoNOTEALT", 0, "ALTRO", "NOTE", "Annotazioni" },
    { "other_elsewhere", "cxTabSheetALTRO", "", 0, nullptr, nullptr, nullptr },
    { "subjects", "cxTabSheetSOGGETTI", "cxDBMemoNOTE", 0, nullptr, nullptr, nullptr },
    { "photos", "cxTabSheetDOCUMENTAZIONEFOTO", "", 0, nullptr, nullptr, nullptr },
};

// The row names become part of the test names, so they must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Pages, TextFieldTest, ::testing::ValuesIn(kTextCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ModificaTestoCampoTest, StoresOnlyAChangedTextAndNeverOnAnEmptyList)
{
    TestCase c;
    DataSet& dati = *c.d.DATI;
    // Clears the changes made while the case was set up, so that changeCount() below counts from
    // zero.
    dati.mergeChangeLog();
    const QString scope = dati.fieldByName(QStringLiteral("SCOPODUEDILIGENCE"))->asString();
    QString shown;
    // Stands in for the editor: it records the text it was given and returns it unchanged, as when
    // the user closes the editor without typing.
    auto same = [&](const QString&, const QString& text) {
        shown = text;
        return text;
    };
    EXPECT_FALSE(casetextfields::ModificaTestoCampo(
        dati, QStringLiteral("SCOPODUEDILIGENCE"), QStringLiteral("t"), same));
    EXPECT_EQ(shown, scope);
    EXPECT_EQ(dati.changeCount(), 0) << "an unchanged text is not posted";

    auto replace = [](const QString&, const QString&) { return QStringLiteral("Nuovo\r\ntesto"); };
    EXPECT_TRUE(
        casetextfields::ModificaTestoCampo(dati, QStringLiteral("NOTE"), QStringLiteral("Note"), replace));
    // The line break comes back as the same \r\n that the editor returned.
    EXPECT_EQ(dati.fieldByName(QStringLiteral("NOTE"))->asString(), QStringLiteral("Nuovo\r\ntesto"));
    // The first call posted nothing, so the one change is this replacement.
    EXPECT_EQ(dati.changeCount(), 1);

    bool called = false;
    auto never = [&](const QString&, const QString& text) {
        called = true;
        return text + QLatin1Char('x');
    };
    // VINCOLI has no row to hold a text. The editor must not open, and no row may be added to make
    // room for it.
    EXPECT_FALSE(casetextfields::ModificaTestoCampo(*c.d.VINCOLI, QStringLiteral("NOTE"), QString(), never));
    EXPECT_FALSE(called);
    EXPECT_TRUE(c.d.VINCOLI->isEmpty());
}

// --- Property search -----------------------------------------------------------------------------

class PropertySearchTest : public ::testing::Test
{
protected:
    TestCase c;
    // A reference into c, so it has to be declared after c: members are initialised in the order
    // of their declaration.
    DataSet& immobili = *c.d.IMMOBILI;

    void SetUp() override
    {
        recordediting::CaseRecordEditor editor(c.d, c.path());
        // FOGLIO, MAPPALE and SUB of three properties, which get the IDUNICO values 1, 2 and 3.
        // Each number occurs in more than one row or next to a near match, so a key made of the
        // wrong boxes finds another row.
        const char* rows[][3] = { { "12", "345", "" }, { "12", "346", "2" }, { "13", "345", "2" } };
        for (const auto& r : rows) {
            editor.appendi(recordediting::CaseList::Immobili, 0);
            immobili.edit();
            immobili.fieldByName(QStringLiteral("FOGLIO"))->setValue(QString::fromLatin1(r[0]));
            immobili.fieldByName(QStringLiteral("MAPPALE"))->setValue(QString::fromLatin1(r[1]));
            immobili.fieldByName(QStringLiteral("SUB"))->setValue(QString::fromLatin1(r[2]));
            immobili.post();
        }
        immobili.first();
    }
    // Names the current row by its id, which stays the same whatever the order of the list.
    int current() const { return immobili.fieldByName(QStringLiteral("IDUNICO"))->asInteger(); }
};

TEST_F(PropertySearchTest, OnlyTheFilledBoxesMakeTheKey)
{
    // SUB 2 is in rows 2 and 3, and the first one wins. An empty box taken as a value would find
    // nothing, since no row has an empty FOGLIO.
    EXPECT_TRUE(propertysearch::locateProperty(immobili, QString(), QString(), QStringLiteral("2")));
    EXPECT_EQ(current(), 2) << "only SUB was looked up: the first with SUB 2";
    EXPECT_TRUE(
        propertysearch::locateProperty(immobili, QString(), QStringLiteral("345"), QStringLiteral("2")));
    // Row 1 also has MAPPALE 345 but an empty SUB, so both boxes together leave only row 3.
    EXPECT_EQ(current(), 3);
    EXPECT_TRUE(propertysearch::locateProperty(immobili, QStringLiteral("12"), QString(), QString()));
    // The cursor stood on row 3 and the match is row 1, so the search covers the whole list and
    // not just the rows after the cursor.
    EXPECT_EQ(current(), 1);
}

TEST_F(PropertySearchTest, NoMatchLeavesTheCursorWhereItWas)
{
    immobili.last();
    // "34" is only the beginning of 345 and 346; a value has to match as a whole. The cursor
    // starts on the last row, so a jump back to the first would show.
    EXPECT_FALSE(
        propertysearch::locateProperty(immobili, QStringLiteral("12"), QStringLiteral("34"), QString()));
    EXPECT_EQ(current(), 3);
    // Three empty boxes make no key. The search reports no match instead of accepting the first
    // row, and canSearch() refuses the same input beforehand.
    EXPECT_FALSE(propertysearch::locateProperty(immobili, QString(), QString(), QString()));
    EXPECT_FALSE(propertysearch::canSearch(QString(), QString(), QString()));
    EXPECT_TRUE(propertysearch::canSearch(QString(), QString(), QStringLiteral("1")));
}

} // namespace
