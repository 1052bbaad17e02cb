/*
 * Feeds lists of page-text lines to SurveySubjectReader and checks the persons it finds, its
 * messages, and how ticked persons are added to a case's subjects. The table-driven test wraps
 * plain texts as runs, reads them and compares one summary string per person, so order and number
 * of persons are checked too. The last test carries the result further: persons read by the reader
 * are ticked by index and passed to appendSurveySubjects together with a data set that already
 * holds a row.
 */
#include "importers/core/SurveySubjects.h"

#include "frame/core/CaseSchema.h"
#include "frame/core/PraticaVuota.h"
#include "frame/core/TaxCodeCheck.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A page-text line of a run.
QString run(const QString& text)
{
    // Quotes inside the text are escaped with a backslash, since a bare one would end the quoted
    // last field early. The other fields are the same for each run, so only the order of the lines
    // tells them apart.
    return QStringLiteral("30.00,500.00,#000000,8.00,\"Helvetica\",\"")
        + QString(text).replace(u'"', QLatin1String("\\\"")) + u'"';
}

// A tax code that checks, from its first fifteen characters.
QString code(const char* first15)
{
    const QString c = QLatin1String(first15);
    // The control letter is dereferenced without a check, so the argument must be fifteen
    // characters for which a letter can be computed.
    return c + *taxCodeControlLetter(c);
}

QString describe(const SurveySubject& s)
{
    // Empty values keep their place between the separators, so a missing date shows as "ROMA |  |
    // code". An invalid QDate gives an empty string here.
    return QStringList { s.COGNOME, s.NOME, s.LDINAS, s.DDINAS.toString(QStringLiteral("dd/MM/yyyy")),
        s.CODICEFISCALE }
        .join(QLatin1String(" | "));
}

struct SubjectCase
{
    // Becomes the suffix of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    QStringList texts; ///< the runs' texts, in order
    QStringList subjects;
};

// GoogleTest prints the parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const SubjectCase& c) { return os << c.name; }

class SurveySubjects : public ::testing::TestWithParam<SubjectCase>
{
};

TEST_P(SurveySubjects, AreReadFromTheBirthLines)
{
    QStringList lines;
    for (const QString& text : GetParam().texts)
        lines << run(text);
    SurveySubjectReader reader;
    // The return value must agree with the list: true exactly when at least one person is
    // expected.
    EXPECT_EQ(reader.readLines(lines), !GetParam().subjects.isEmpty());
    QStringList got;
    for (const SurveySubject& s : reader.subjects()) {
        got << describe(s);
        // Persons come out unticked; choosing them is left to whoever uses the list.
        EXPECT_FALSE(s.SELEZIONE);
    }
    EXPECT_EQ(got, GetParam().subjects);
}

// These two are built at start-up and used by the table below, so they must stay above it: objects
// in one source file are initialised in order of definition.
const QString kRossi = code("RSSMRA50A01H501");
const QString kDeLuca = code("DLCNNA60B41F205");

// Each birth line is followed by the line where a tax code may stand. Equal codes merge two
// persons into one, while persons without a code stay separate even when all else matches. The
// failing code swaps its last letter for A, or for B if it already was A, so it is wrong whatever
// the right letter is. 31/02/1950 is no date, yet the person stays with an empty one. In the
// sorting case D'ANGELO precedes DE LUCA.
const SubjectCase kSubjects[] = {
    { "person_with_tax_code", { "ROSSI Mario nato a ROMA il 01/01/1950", kRossi + " (1) Proprieta' per 1/1" },
        { "ROSSI | MARIO | ROMA | 01/01/1950 | " + kRossi } },
    { "two_word_surname", { "DE LUCA Anna nata a MILANO il 01/02/1960", kDeLuca },
        { "DE LUCA | ANNA | MILANO | 01/02/1960 | " + kDeLuca } },
    { "accented_surname_stays_whole", { "CANTÙ Marco nato a COMO il 03/04/1970", "nessun codice" },
        { "CANTÙ | MARCO | COMO | 03/04/1970 | " } },
    { "apostrophe_in_the_surname", { "D`ANGELO Luca nato in GERMANIA il 05/06/1975", "" },
        { "D'ANGELO | LUCA | GERMANIA | 05/06/1975 | " } },
    { "renamed_places",
        { "BIANCHI Ugo nato a ORTONOVO il 01/01/1940", "x", "VERDI Eva nata a SERMIDE il 02/02/1942", "y" },
        { "BIANCHI | UGO | LUNI | 01/01/1940 | ", "VERDI | EVA | SERMIDE E FELONICA | 02/02/1942 | " } },
    { "heading_with_c_f_is_not_listed",
        { "Intestazione: ROSSI Mario nato a ROMA il 01/01/1950 C.F. " + kRossi }, {} },
    { "same_tax_code_listed_once",
        { "ROSSI Mario nato a ROMA il 01/01/1950", kRossi, "ROSSI Mario nato a ROMA il 01/01/1950", kRossi },
        { "ROSSI | MARIO | ROMA | 01/01/1950 | " + kRossi } },
    { "persons_without_code_never_merge",
        { "ROSSI Mario nato a ROMA il 01/01/1950", "-", "ROSSI Mario nato a ROMA il 01/01/1950", "-" },
        { "ROSSI | MARIO | ROMA | 01/01/1950 | ", "ROSSI | MARIO | ROMA | 01/01/1950 | " } },
    { "code_failing_its_check_is_dropped",
        { "ROSSI Mario nato a ROMA il 01/01/1950", kRossi.left(15) + (kRossi.back() == u'A' ? u'B' : u'A') },
        { "ROSSI | MARIO | ROMA | 01/01/1950 | " } },
    { "date_that_does_not_convert", { "ROSSI Mario nato a ROMA il 31/02/1950", kRossi },
        { "ROSSI | MARIO | ROMA |  | " + kRossi } },
    { "sorted_by_surname_and_name",
        { "ZANI Piero nato a ROMA il 01/01/1950", "-", "DE LUCA Anna nata a MILANO il 01/02/1960", kDeLuca,
            "D'ANGELO Luca nato a ROMA il 05/06/1975", "-" },
        { "D'ANGELO | LUCA | ROMA | 05/06/1975 | ", "DE LUCA | ANNA | MILANO | 01/02/1960 | " + kDeLuca,
            "ZANI | PIERO | ROMA | 01/01/1950 | " } },
    { "no_birth_line", { "Catasto Fabbricati", "Foglio 12" }, {} },
};

INSTANTIATE_TEST_SUITE_P(SurveySubjectReader, SurveySubjects, ::testing::ValuesIn(kSubjects),
    [](const ::testing::TestParamInfo<SubjectCase>& info) { return std::string(info.param.name); });

TEST(SurveySubjectReader, Messages)
{
    SurveySubjectReader reader;
    ASSERT_TRUE(reader.readLines({ run("ROSSI Mario nato a ROMA il 01/01/1950"), run(kRossi) }));
    EXPECT_EQ(reader.doneMessage(),
        QStringLiteral(
            "Sono stati importati n. 1 soggetti.\r\n\r\nVerranno ora mostrati i dati rilevati al fine di "
            "effettuare il controllo, la selezione e l'inserimento dei dati"));
    EXPECT_EQ(SurveySubjectReader::noDataMessage(),
        QStringLiteral("Nessun dato relativo a soggetti è disponibile nel file selezionato"));
}

TEST(SurveySubjectReader, TickedPersonsJoinTheCaseSubjectsWithFreshIds)
{
    // The fields must be defined before the data set is created, and the indexes are added once it
    // exists.
    dataset::DataSet soggetti;
    const caseschema::CaseFileSchema& file = *caseschema::findCaseFile(QStringLiteral("SOGGETTI.XML"));
    soggetti.setFieldDefs(file.fields);
    soggetti.createDataSet();
    defineCaseIndexes(soggetti, file);
    soggetti.append();
    soggetti.fieldByName(QStringLiteral("COGNOME-RAGSOC"))->setAsString(QStringLiteral("GIA PRESENTE"));
    soggetti.post();
    // The test sets no IDUNICO itself; it reads the one the row has after post, to compare the new
    // ones with it.
    const qint64 before = soggetti.fieldByName(QStringLiteral("IDUNICO"))->asInteger();

    SurveySubjectReader reader;
    ASSERT_TRUE(reader.readLines({ run("ROSSI Mario nato a ROMA il 01/01/1950"), run(kRossi),
        run("DE LUCA Anna nata a MILANO il 01/02/1960"), run(kDeLuca),
        run("ZANI Piero nato a ROMA il 01/01/1950") }));
    // The indexes rely on the sorted order DE LUCA, ROSSI, ZANI, not on the order of the lines.
    // ZANI stays unticked, so two rows join the one already there and the count becomes three.
    reader.subjects()[0].SELEZIONE = true; // DE LUCA
    reader.subjects()[1].SELEZIONE = true; // ROSSI
    EXPECT_EQ(appendSurveySubjects(soggetti, reader.subjects(), 1), 2);
    ASSERT_EQ(soggetti.recordCount(), 3);
    QSet<qint64> ids;
    QStringList codes;
    for (soggetti.first(); !soggetti.eof(); soggetti.next()) {
        ids.insert(soggetti.fieldByName(QStringLiteral("IDUNICO"))->asInteger());
        codes << soggetti.fieldByName(QStringLiteral("CODFIS"))->asString();
    }
    // A set drops duplicates, so three entries prove three different ids. With the check below,
    // the added rows must have ids above the existing one.
    EXPECT_EQ(ids.size(), 3);
    for (qint64 id : ids)
        EXPECT_TRUE(id == before || id > before);
    EXPECT_TRUE(codes.contains(kRossi));
    EXPECT_TRUE(codes.contains(kDeLuca));
}

} // namespace
