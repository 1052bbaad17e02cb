/*
 * Checks the import of people from a companion XML file into the case data sets, as subjects or as
 * technicians. The fixture builds a source data set in memory, a test adds records and writes them
 * to a temporary path, and the importer under test reads that path into a target shaped by the
 * case schema. The tests then compare the reported outcome with what the target holds, including
 * the outcomes that must leave it empty.
 */
#include "case/core/CompanionExchange.h"

#include "frame/core/CaseSchema.h"
#include "platform/dataset/DataSet.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using companionexchange::Outcome;
using dataset::DataSet;

namespace {

// Text columns of the source file; dates and the decimal column are added in SetUp. An importer
// refuses a file that lacks a field it needs, so removing a name here can turn an import into a
// refusal.
const char* const kSourceFields[] = { "COGNOME", "NOME", "TIPOLOGIA", "LDINAS", "PDINAS", "SESSO", "SCIVILE",
    "CODFIS", "LDIRES", "PDIRES", "IDIRES", "NCIVICO", "CAPDIRES", "NAZIONEDIRES", "PARTITAIVA", "TELEFONO",
    "EMAIL", "FAX", "SITO", "PROFESSIO", "LSEDE", "PSEDE", "ISEDE", "NCIVICOSEDE", "CAPSEDE", "ALBO",
    "NUMEROALBO", "ASSICURAZIONENUMERO", "ASSICURAZIONEPRESSO" };

// GoogleTest creates a new fixture for each test, so every test starts with its own empty
// directory and source data set.
class ExchangeFile : public ::testing::Test
{
protected:
    // Must be declared before the path, whose initialiser calls it. The directory and the files in
    // it are removed when the fixture is destroyed.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("ZELTSTUDIO.XML"));
    // Stays open after a write, so a test can add more records and write again.
    DataSet file;

    // Creates the source data set with its full set of columns but no records, and puts nothing on
    // disk: until a test calls write, the path doesn't exist.
    void SetUp() override
    {
        QList<dataset::FieldDef> fields;
        for (const char* name : kSourceFields)
            fields << dataset::wideString(QLatin1String(name), 80);
        for (const char* name : { "DDINAS", "DATAALBO", "ASSICURAZIONEDATA" })
            fields << dataset::date(QLatin1String(name));
        fields << dataset::dec2(QStringLiteral("ASSICURAZIONEMASSIMALE"));
        file.setFieldDefs(fields);
        file.createDataSet();
    }

    // Appends one record and posts it. Columns that aren't named are left unset, so a test lists
    // just the values it cares about.
    void add(std::initializer_list<std::pair<const char*, QVariant>> values)
    {
        file.append();
        for (const auto& [name, value] : values)
            file.fieldByName(QLatin1String(name))->setValue(value);
        file.post();
    }
    // Saves the whole data set, so a second call replaces the earlier content with all records
    // added so far.
    void write() { file.saveToFile(path, dataset::PacketFormat::XmlUtf8); }

    // Takes the columns from the real case schema, so the importers are tested against the same
    // field names as a case file. The name must be known to the schema, because the search result
    // is dereferenced directly.
    static void makeCaseDataSet(DataSet& ds, const char* caseFile)
    {
        ds.setFieldDefs(caseschema::findCaseFile(QLatin1String(caseFile))->fields);
        ds.createDataSet();
    }
    static QString text(const DataSet& ds, const char* name)
    {
        return ds.fieldByName(QLatin1String(name))->asString();
    }
};

// The kind of person decides where values go. A natural person keeps the place of birth in LDINAS,
// while for a legal person LDIRES goes to LSEDELEG, PARTITAIVA goes to PIVA, and LDINAS and LDIRES
// stay empty. Italia is turned into italiana, but Francia is copied as it is.
TEST_F(ExchangeFile, SubjectsAreAppendedAsNaturalOrLegalPersons)
{
    add({ { "COGNOME", QStringLiteral("Rossi") }, { "TIPOLOGIA", QStringLiteral("PERSONA FISICA") },
        { "LDINAS", QStringLiteral("ROMA") }, { "NAZIONEDIRES", QStringLiteral("Italia") } });
    add({ { "COGNOME", QStringLiteral("Bianchi") }, { "TIPOLOGIA", QStringLiteral("PERSONA FISICA") },
        { "NAZIONEDIRES", QStringLiteral("Francia") } });
    // LDINAS is filled with X so that the later check for an empty field proves the value was
    // dropped, not merely absent.
    add({ { "COGNOME", QStringLiteral("Edil Srl") }, { "TIPOLOGIA", QStringLiteral("PERSONA GIURIDICA") },
        { "LDIRES", QStringLiteral("MILANO") }, { "LDINAS", QStringLiteral("X") },
        { "PARTITAIVA", QStringLiteral("01234567890") } });
    write();
    DataSet soggetti;
    makeCaseDataSet(soggetti, "SOGGETTI.XML");

    const auto result = companionexchange::importSubjects(path, soggetti);

    ASSERT_EQ(result.outcome, Outcome::Imported);
    ASSERT_EQ(soggetti.recordCount(), 3);
    // Goes back to the first record, since the checks walk the records in the order in which they
    // were added to the source.
    soggetti.first();
    EXPECT_EQ(text(soggetti, "COGNOME-RAGSOC"), QStringLiteral("Rossi"));
    EXPECT_EQ(text(soggetti, "NAZIONEDIRES"), QStringLiteral("italiana"));
    EXPECT_EQ(text(soggetti, "LDINAS"), QStringLiteral("ROMA"));
    EXPECT_EQ(soggetti.fieldByName(QStringLiteral("TIPO"))->asInteger(), 1);
    soggetti.next();
    EXPECT_EQ(text(soggetti, "NAZIONEDIRES"), QStringLiteral("Francia"));
    soggetti.next();
    EXPECT_EQ(text(soggetti, "LSEDELEG"), QStringLiteral("MILANO"));
    EXPECT_EQ(text(soggetti, "PIVA"), QStringLiteral("01234567890"));
    EXPECT_TRUE(text(soggetti, "LDINAS").isEmpty());
    EXPECT_TRUE(text(soggetti, "LDIRES").isEmpty());
    EXPECT_EQ(text(soggetti, "NATURA"), QStringLiteral("PERSONA GIURIDICA"));
    // The import must not delete or move the file it has read.
    EXPECT_TRUE(QFile::exists(path));
}

// The target holds a single technician: the first import creates the record, and the second must
// overwrite it instead of appending another.
TEST_F(ExchangeFile, TheTechnicianIsMadeWhenMissingAndOverwrittenKeepingTheRest)
{
    add({ { "COGNOME", QStringLiteral("Verdi") }, { "SITO", QStringLiteral("verdi.it") },
        { "PROFESSIO", QStringLiteral("Geometra") }, { "NCIVICO", QStringLiteral("12") } });
    write();
    DataSet professionista;
    makeCaseDataSet(professionista, "PROFESSIONISTA.XML");

    ASSERT_EQ(companionexchange::importTechnician(path, professionista).outcome, Outcome::Imported);
    ASSERT_EQ(professionista.recordCount(), 1);
    EXPECT_EQ(text(professionista, "SITOWEB"), QStringLiteral("verdi.it"));
    EXPECT_EQ(text(professionista, "TITOLOPROFESSIONALE"), QStringLiteral("Geometra"));
    EXPECT_EQ(text(professionista, "NCIVICODIRES"), QStringLiteral("12"));

    professionista.edit();
    // TIPODOC has no column in the source file, so the second import has nothing to put there and
    // the value entered here must survive.
    professionista.fieldByName(QStringLiteral("TIPODOC"))->setValue(QStringLiteral("Passaporto"));
    professionista.post();
    ASSERT_EQ(companionexchange::importTechnician(path, professionista).outcome, Outcome::Imported);
    EXPECT_EQ(professionista.recordCount(), 1);
    EXPECT_EQ(text(professionista, "TIPODOC"), QStringLiteral("Passaporto"));
}

// Rebuilds the source with COGNOME as its one column, so the record itself is valid but the file's
// structure isn't. The refusal must come before anything is appended.
TEST_F(ExchangeFile, AFileLackingAFieldAddsNothing)
{
    file.close();
    file.setFieldDefs({ dataset::wideString(QStringLiteral("COGNOME"), 80) });
    file.createDataSet();
    add({ { "COGNOME", QStringLiteral("Rossi") } });
    write();
    DataSet soggetti;
    makeCaseDataSet(soggetti, "SOGGETTI.XML");
    const auto result = companionexchange::importSubjects(path, soggetti);
    EXPECT_EQ(result.outcome, Outcome::Refused);
    EXPECT_TRUE(result.error.contains(QStringLiteral("NOME")));
    EXPECT_EQ(soggetti.recordCount(), 0);
}

// The steps build on each other: no file yet, then a file without records, then a file with one
// record reached through a link.
TEST_F(ExchangeFile, ALinkAMissingOrAnEmptyFileChangesNothing)
{
    DataSet professionisti;
    makeCaseDataSet(professionisti, "PROFESSIONISTA.XML");
    EXPECT_EQ(companionexchange::importTechnicians(path, professionisti).outcome, Outcome::NoFile);
    write();
    EXPECT_EQ(companionexchange::importTechnicians(path, professionisti).outcome, Outcome::Empty);
    // The record is needed so that the next outcome comes from the link; without it, the file
    // would still count as empty.
    add({ { "COGNOME", QStringLiteral("Verdi") } });
    write();
    const QString link = dir.filePath(QStringLiteral("link.xml"));
    ASSERT_TRUE(QFile::link(path, link));
    EXPECT_EQ(companionexchange::importTechnicians(link, professionisti).outcome, Outcome::Refused);
    // One target is used for all three calls, so this count covers each of them.
    EXPECT_EQ(professionisti.recordCount(), 0);
}

} // namespace
