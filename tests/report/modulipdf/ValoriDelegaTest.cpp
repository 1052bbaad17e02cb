/*
 * Checks the texts that ValoriDelegaPlanimetrie gives for the form, a list of optional strings in
 * which row n sits at index n - 1. A table of subjects drives the main test: each case is added to
 * the subject dataset, and the expected rows are its own map joined with the rows common to all
 * cases. Two more tests cover a subject that is absent or unknown, and datasets that are missing
 * or hold more properties than the form has room for. An optional without a value means that the
 * row is left as it is, while an empty string sets it to empty.
 */
#include "DelegaFixture.h"

#include <QMap>

namespace {

const QDate kPrintDate(2021, 3, 5);

// Rows 49 to 79, the same for every subject: the technician, two properties of five, the place
// and date.
QMap<int, QString> commonRows()
{
    // Each property takes five rows from 54 on: the second starts at 59 and the fifth at 54 + 4 *
    // 5 = 74. Rows not listed, such as 60 and 63, are expected to be empty.
    QMap<int, QString> rows { { 49, "VERDI LUCA" }, { 50, "CARTA D'IDENTITÀ" }, { 51, "CA123" },
        { 52, "02/01/2020" }, { 53, "COMUNE DI BERGAMO" }, { 54, "CANTÙ" }, { 55, "A" }, { 56, "12" },
        { 57, "345" }, { 58, "6" }, { 59, "CANTÙ" }, { 61, "7" }, { 62, "89" },
        { 79, "BERGAMO, 05/03/2021" } };
    return rows;
}

// Spreads a code over consecutive rows, one character each: "12" from row 33 gives row 33 = "1"
// and row 34 = "2". It reads byte by byte, so the text must be plain ASCII.
QMap<int, QString> characters(int first, const char* text)
{
    QMap<int, QString> rows;
    for (int i = 0; text[i]; ++i)
        rows.insert(first + i, QString(QLatin1Char(text[i])));
    return rows;
}

// The left map is taken by value so it can be changed and returned. On equal keys the right one
// would win, but the maps joined here share no row.
QMap<int, QString> operator+(QMap<int, QString> a, const QMap<int, QString>& b)
{
    a.insert(b);
    return a;
}

struct SubjectCase
{
    const char* name;
    DelegaFixture::Values subject;
    QMap<int, QString> rows; ///< the non-empty rows among 1 to 48
};

// The natural persons fill rows between 1 and 28 and the other two kinds rows from 29 on. The code
// from row 33 is PIVA when given, otherwise CODFIS.
const SubjectCase kSubjects[] = {
    { "natural_person",
        { { "NATURA", "PERSONA FISICA" }, { "COGNOME-RAGSOC", "Rossi" }, { "NOME", "Mario" },
            { "LDINAS", "Forlì" }, { "DDINAS", QDate(1980, 1, 1) }, { "LDIRES", "Como" }, { "PDIRES", "co" },
            { "IDIRES", "Via Milano" }, { "NCIVICODIRES", "8/b" }, { "CODFIS", "rssmra80a01d704x" },
            { "TELEFONO", "031 1234" }, { "EMAIL", "mario@example.it" }, { "TIPODOCCCF", "Passaporto" },
            { "NUMDOCCCF", "ya1" }, { "AUTDOCCCF", "Questura di Como" }, { "DATADOCCCF", QDate(2019, 5, 6) },
            // a natural person's seat and VAT number are not asked for
            { "LSEDELEG", "Lecco" }, { "PIVA", "01234567890" } },
        QMap<int, QString> { { 1, "ROSSI MARIO" }, { 2, "FORLÌ" }, { 3, "01/01/1980" }, { 4, "COMO" },
            { 5, "CO" }, { 6, "VIA MILANO N. 8/B" }, { 23, "031 1234" }, { 24, "MARIO@EXAMPLE.IT" },
            { 25, "PASSAPORTO" }, { 26, "YA1" }, { 27, "QUESTURA DI COMO" }, { 28, "06/05/2019" } }
            + characters(7, "RSSMRA80A01D704X") },
    { "natural_person_without_house_number_or_first_name",
        { { "NATURA", "PERSONA FISICA" }, { "COGNOME-RAGSOC", " Bianchi " }, { "IDIRES", "Piazza Duomo" },
            { "CODFIS", "12345678901" } },
        QMap<int, QString> { { 1, "BIANCHI" }, { 6, "PIAZZA DUOMO" } } + (characters(7, "12345678901")) },
    { "legal_person_with_vat_number",
        { { "NATURA", "PERSONA GIURIDICA" }, { "COGNOME-RAGSOC", "Edil Più s.r.l." }, { "NOME", "ignorato" },
            { "LSEDELEG", "Lecco" }, { "ISEDELEG", "Corso Promessi Sposi" }, { "NCIVICOSEDELEG", "3" },
            { "PIVA", "01234567890" }, { "CODFIS", "98765432109" }, { "LDIRES", "Como" } },
        QMap<int, QString> { { 29, "RAPPRESENTANTE LEGALE" }, { 30, "EDIL PIÙ S.R.L." }, { 31, "LECCO" },
            { 32, "CORSO PROMESSI SPOSI N. 3" } }
            + characters(33, "01234567890") },
    { "legal_person_with_tax_code_only",
        { { "NATURA", "CONDOMINIO" }, { "COGNOME-RAGSOC", "Condominio Aurora" }, { "ISEDELEG", "Via Roma" },
            { "CODFIS", "80012345678" } },
        QMap<int, QString> {
            { 29, "RAPPRESENTANTE LEGALE" }, { 30, "CONDOMINIO AURORA" }, { 32, "VIA ROMA" } }
            + characters(33, "80012345678") },
};

class ValoriDelegaTest : public DelegaFixture, public ::testing::WithParamInterface<SubjectCase>
{
};

TEST_P(ValoriDelegaTest, FillsTheSubjectRowsOfItsKindAndLeavesTheOthersEmpty)
{
    // The cursor is left on this other subject, so the right texts come out only if the subject is
    // looked up by its id.
    add(*m_soggetti, { { "NATURA", "PERSONA FISICA" }, { "COGNOME-RAGSOC", "Altro" } });
    const qint64 id = add(*m_soggetti, GetParam().subject);
    m_soggetti->first();

    const QList<std::optional<QString>> values = ValoriDelegaPlanimetrie(input(), id, kPrintDate);
    ASSERT_EQ(values.size(), kRigheDelegaPlanimetrie);
    const QMap<int, QString> expected = GetParam().rows + commonRows();
    for (int row = 1; row <= kRigheDelegaPlanimetrie; ++row) {
        // Must come before the dereference below, as an optional without a value cannot be read.
        ASSERT_TRUE(values[row - 1].has_value()) << "row " << row;
        EXPECT_EQ(*values[row - 1], expected.value(row)) << "row " << row;
    }
    // Read without moving the cursors of the case.
    EXPECT_EQ(m_soggetti->recNo(), 1);
    EXPECT_EQ(m_immobili->recNo(), 2);
}

INSTANTIATE_TEST_SUITE_P(Subjects, ValoriDelegaTest, ::testing::ValuesIn(kSubjects),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DelegaFixture, WithoutTheSubjectTheRowsOfTheSubjectAreLeftAsTheyAre)
{
    const qint64 id = add(*m_soggetti, { { "NATURA", "PERSONA FISICA" }, { "COGNOME-RAGSOC", "Rossi" } });
    // No id and an id without a row must act alike: the subject rows carry no value, yet the
    // common rows are still filled.
    for (const std::optional<qint64>& subject :
        { std::optional<qint64>(), std::optional<qint64>(id + 100) }) {
        const QList<std::optional<QString>> values = ValoriDelegaPlanimetrie(input(), subject, kPrintDate);
        ASSERT_EQ(values.size(), kRigheDelegaPlanimetrie);
        for (int row = 1; row <= 48; ++row)
            EXPECT_FALSE(values[row - 1].has_value()) << "row " << row;
        EXPECT_EQ(values[48], "VERDI LUCA");
        EXPECT_EQ(values[78], "BERGAMO, 05/03/2021");
    }
}

TEST_F(DelegaFixture, FiveOrMorePropertiesFillEveryPropertyRowAndMissingDatasetsGiveEmptyTexts)
{
    // With the two properties of the fixture these make six, so the fifth has sheet 5 and the
    // sixth finds no rows.
    for (int i = 3; i <= 6; ++i)
        add(*m_immobili, { { "FOGLIO", QString::number(i) } });
    QList<std::optional<QString>> values = ValoriDelegaPlanimetrie(input(), std::nullopt, kPrintDate);
    EXPECT_EQ(values[73], "CANTÙ"); // fifth property
    EXPECT_EQ(values[75], "5");

    DelegaPlanimetrieInput bare;
    values = ValoriDelegaPlanimetrie(bare, 1, kPrintDate);
    ASSERT_EQ(values.size(), kRigheDelegaPlanimetrie);
    // An optional without a value differs from QString(), so these rows must be set, and set to
    // empty.
    for (int row = 50; row <= 78; ++row)
        EXPECT_EQ(values[row - 1], QString()) << "row " << row;
    // With both names empty the blank between them remains, and below it the comma before the
    // date.
    EXPECT_EQ(values[48], " ");
    EXPECT_EQ(values[78], ", 05/03/2021");
}

} // namespace
