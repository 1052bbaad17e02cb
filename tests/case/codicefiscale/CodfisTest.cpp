/*
 * Exercises TCodiceFiscale in both directions: Calcola builds a 16-character code from the
 * personal data set beforehand, and Verifica judges the control letter of a code that is handed
 * in. Two value-parameterised suites carry the vectors, while the plain tests cover defaults,
 * normalisation, date handling and state left over between calls. In the vectors a part that can't
 * be worked out becomes blanks of the same width, and the control letter is then blank too. The
 * tests that need a municipality code share one constant lookup table.
 */
#include "case/core/Codfis.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// The object under test is given the address of this table, so the table is static: one instance
// outlives every test that points at it.
const InMemoryMunicipalities& comuni()
{
    // PARIGI must stay out of this table, because several tests use it as the place that isn't
    // found. CORTO is here on purpose with a three-character code, which has to be treated like a
    // missing one.
    static const InMemoryMunicipalities table({
        { QStringLiteral("ROMA"), QStringLiteral("H501") },
        { QStringLiteral("MILANO"), QStringLiteral("F205") },
        { QStringLiteral("NAPOLI"), QStringLiteral("F839") },
        { QStringLiteral("TORINO"), QStringLiteral("L219") },
        { QStringLiteral("FRANCIA"), QStringLiteral("Z110") },
        { QStringLiteral("CINA"), QStringLiteral("Z210") },
        { QStringLiteral("CORTO"), QStringLiteral("H50") },
    });
    return table;
}

// One Calcola vector. The members are filled by position, so their order here must match the
// braces in the list of vectors.
struct CodeCase
{
    // Becomes the suffix of the generated test name, so it must be unique in the suite and hold
    // just letters, digits and underscores.
    const char* name;
    const char* cognome;
    const char* nome;
    const char* luogo;
    const char* data;
    const char* sesso;
    // Blanks count: they mark the missing parts and keep the later parts at their fixed positions.
    const char* expected;
};

// GoogleTest finds this overload by argument lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

class CalcolaTest : public ::testing::TestWithParam<CodeCase>
{
};

// The inputs are all set before Calcola runs, and the result is checked both as returned and as
// kept in the object.
TEST_P(CalcolaTest, ComputesTheCode)
{
    const CodeCase& c = GetParam();
    TCodiceFiscale cf;
    cf.setDataSetCOMUNI(&comuni());
    // The vectors hold accented letters such as the one in Noè as UTF-8 bytes, so each input is
    // decoded explicitly.
    cf.setCognome(QString::fromUtf8(c.cognome));
    cf.setNome(QString::fromUtf8(c.nome));
    cf.setLuogodiNascita(QString::fromUtf8(c.luogo));
    cf.setDatadiNascita(QString::fromUtf8(c.data));
    cf.setSesso(QString::fromUtf8(c.sesso));

    const QString code = cf.Calcola();
    EXPECT_EQ(code.toStdString(), c.expected);
    EXPECT_EQ(cf.CodiceFiscale(), code);
    // Holds for incomplete codes as well: without a date, RSSMRA is followed by five blanks, H501
    // and one blank, which is 6 + 5 + 4 + 1 = 16.
    EXPECT_EQ(code.size(), 16);
}

// Gianfranco has more than three consonants, so the first, third and fourth are taken: GFR. Noè
// has one, so its vowels follow: NOE. Fo runs out of letters and is filled up to FOX, but a
// surname of one letter gives three blanks. A woman's day is raised by 40, so 9 April becomes D49.
// An unknown sex blanks the day alone and keeps year and month.
INSTANTIATE_TEST_SUITE_P(Vectors, CalcolaTest,
    ::testing::Values(
        CodeCase { "man", "Rossi", "Mario", "ROMA", "09/04/1980", "MASCHILE", "RSSMRA80D09H501V" },
        CodeCase {
            "woman_day_plus_forty", "Rossi", "Maria", "ROMA", "09/04/1980", "femminile", "RSSMRA80D49H501Z" },
        CodeCase {
            "woman_early_day", "Bianchi", "Anna", "MILANO", "05/01/1990", "Femminile", "BNCNNA90A45F205J" },
        CodeCase { "apostrophe_and_long_name", "D'Amico", "Gianfranco", "NAPOLI", "31/12/1975", "MASCHILE",
            "DMCGFR75T31F839R" },
        CodeCase { "blank_in_surname_place_any_case", "De Luca", "Anna", "Roma", "15/08/1965", "FEMMINILE",
            "DLCNNA65M55H501C" },
        CodeCase { "short_names_filled_with_x", "Fo", "Ea", "FRANCIA", "28/02/2001", "FEMMINILE",
            "FOXEAX01B68Z110E" },
        CodeCase { "consonants_only", "Ng", "Li", "CINA", "01/07/1999", "MASCHILE", "NGXLIX99L01Z210O" },
        CodeCase { "old_year", "Verdi", "Giuseppe", "TORINO", "10/10/1813", "MASCHILE", "VRDGPP13R10L219F" },
        CodeCase {
            "accented_vowel_counts", "Rossi", "Noè", "ROMA", "09/04/1980", "MASCHILE", "RSSNOE80D09H501D" },
        CodeCase { "accented_capital_counts", "CARUSO", "NOÈ", "MILANO", "10/12/1985", "FEMMINILE",
            "CRSNOE85T50F205Z" },
        CodeCase {
            "blanks_trimmed", "  Rossi", " mario", "  ROMA  ", "09/04/1980", "maschile", "RSSMRA80D09H501V" },
        CodeCase {
            "surname_of_one_letter", "O", "Mario", "ROMA", "09/04/1980", "MASCHILE", "   MRA80D09H501 " },
        CodeCase { "no_name", "Rossi", "", "ROMA", "09/04/1980", "MASCHILE", "RSS   80D09H501 " },
        CodeCase { "no_date", "Rossi", "Mario", "ROMA", "", "MASCHILE", "RSSMRA     H501 " },
        CodeCase { "unknown_sex", "Rossi", "Mario", "ROMA", "09/04/1980", "ALTRO", "RSSMRA80D  H501 " },
        CodeCase {
            "unknown_place", "Rossi", "Mario", "PARIGI", "09/04/1980", "MASCHILE", "RSSMRA80D09     " },
        CodeCase { "no_place", "Rossi", "Mario", "", "09/04/1980", "MASCHILE", "RSSMRA80D09     " },
        CodeCase { "short_municipality_code", "Rossi", "Mario", "CORTO", "09/04/1980", "MASCHILE",
            "RSSMRA80D09     " }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TCodiceFiscaleTest, StartsWithItsDefaults)
{
    TCodiceFiscale cf;
    EXPECT_EQ(cf.Versione(), QStringLiteral("1.08a"));
    cf.setVersione(QStringLiteral("2.0"));
    // Setting the version is accepted but has no effect on the value read back.
    EXPECT_EQ(cf.Versione(), QStringLiteral("1.08a"));
    EXPECT_EQ(cf.Sesso(), QStringLiteral("Femminile"));
    EXPECT_TRUE(cf.DatadiNascita().isEmpty());
    EXPECT_TRUE(cf.CodiceFiscale().isEmpty());
    // A new object counts as valid although its code is empty; once Verifica has run on an empty
    // code the answer is false.
    EXPECT_TRUE(cf.Valido());
}

// Names are read back trimmed and in capitals after Calcola, whereas the place is trimmed but
// keeps its case. The lookup ignores case, so napoli still finds F839, and it does so although no
// date was set.
TEST(TCodiceFiscaleTest, NormalisesTheInputsItUses)
{
    TCodiceFiscale cf;
    cf.setDataSetCOMUNI(&comuni());
    cf.setCognome(QStringLiteral(" d'amico"));
    cf.setNome(QStringLiteral("anna"));
    cf.setLuogodiNascita(QStringLiteral(" napoli "));
    cf.Calcola();
    EXPECT_EQ(cf.Cognome(), QStringLiteral("D'AMICO"));
    EXPECT_EQ(cf.Nome(), QStringLiteral("ANNA"));
    EXPECT_EQ(cf.LuogodiNascita(), QStringLiteral("napoli"));
    EXPECT_EQ(cf.CodiceComune(), QStringLiteral("F839"));
}

// Reuses one object for two calculations: the H501 found for ROMA must be cleared when PARIGI
// isn't found, or the second code would carry the wrong municipality.
TEST(TCodiceFiscaleTest, MunicipalityCodeDoesNotOutliveALaterMiss)
{
    TCodiceFiscale cf;
    cf.setDataSetCOMUNI(&comuni());
    cf.setCognome(QStringLiteral("Rossi"));
    cf.setNome(QStringLiteral("Mario"));
    cf.setDatadiNascita(QStringLiteral("09/04/1980"));
    cf.setSesso(QStringLiteral("MASCHILE"));
    cf.setLuogodiNascita(QStringLiteral("ROMA"));
    // Asserted so that the second half starts from an object that really holds a municipality
    // code.
    ASSERT_EQ(cf.Calcola(), QStringLiteral("RSSMRA80D09H501V"));
    cf.setLuogodiNascita(QStringLiteral("PARIGI"));
    EXPECT_EQ(cf.Calcola(), QStringLiteral("RSSMRA80D09     "));
    EXPECT_TRUE(cf.CodiceComune().isEmpty());
}

// With no table set, Calcola must still return, giving the same blanks as for an unknown place.
TEST(TCodiceFiscaleTest, WithoutTableTheMunicipalityIsMissing)
{
    TCodiceFiscale cf;
    cf.setCognome(QStringLiteral("Rossi"));
    cf.setNome(QStringLiteral("Mario"));
    cf.setDatadiNascita(QStringLiteral("09/04/1980"));
    cf.setSesso(QStringLiteral("MASCHILE"));
    cf.setLuogodiNascita(QStringLiteral("ROMA"));
    EXPECT_EQ(cf.Calcola(), QStringLiteral("RSSMRA80D09     "));
}

TEST(TCodiceFiscaleTest, DateIsStoredInTheShortFormat)
{
    TCodiceFiscale cf;
    // The spy records emissions from here on, so it has to exist before the first date is set.
    QSignalSpy errors(&cf, &TCodiceFiscale::errorMessage);

    cf.setDatadiNascita(QStringLiteral("9/4/1980"));
    EXPECT_EQ(cf.DatadiNascita(), QStringLiteral("09/04/1980"));
    EXPECT_EQ(errors.count(), 0);

    // 31 February has the right form but isn't a real day: the stored date is emptied and one
    // message is sent.
    cf.setDatadiNascita(QStringLiteral("31/02/1980"));
    EXPECT_TRUE(cf.DatadiNascita().isEmpty());
    // Asserted, because the next line reads the first recorded emission and needs it to exist.
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).toString(), QStringLiteral("Data non valida"));

    cf.setDatadiNascita(QStringLiteral("09/04/1980"));
    // An empty date clears the stored one without a message, so the count stays at 1.
    cf.setDatadiNascita(QString());
    EXPECT_TRUE(cf.DatadiNascita().isEmpty());
    EXPECT_EQ(errors.count(), 1);
}

TEST(TCodiceFiscaleTest, InvalidDateMakesTheDateMissing)
{
    TCodiceFiscale cf;
    cf.setDataSetCOMUNI(&comuni());
    cf.setCognome(QStringLiteral("Rossi"));
    cf.setNome(QStringLiteral("Mario"));
    cf.setLuogodiNascita(QStringLiteral("ROMA"));
    cf.setSesso(QStringLiteral("MASCHILE"));
    cf.setDatadiNascita(QStringLiteral("09/04/1980"));
    // Replaces a good date with a bad one, to show that the earlier date isn't kept and used by
    // Calcola.
    cf.setDatadiNascita(QStringLiteral("not a date"));
    EXPECT_EQ(cf.Calcola(), QStringLiteral("RSSMRA     H501 "));
}

struct CheckCase
{
    const char* name;
    const char* code;
    bool valid;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class VerificaTest : public ::testing::TestWithParam<CheckCase>
{
};

// Verifica works on the code alone; no names, date or municipality table are set.
TEST_P(VerificaTest, ChecksTheControlLetter)
{
    const CheckCase& c = GetParam();
    TCodiceFiscale cf;
    cf.setCodiceFiscale(QString::fromUtf8(c.code));
    cf.Verifica();
    EXPECT_EQ(cf.Valido(), c.valid);
}

// The weighted sum of the first fifteen characters of RSSMRA80D09H501 is 125, and 125 modulo 26 is
// 21, the letter V. In the homocode cases letters stand in for digits, M for 1 and L for 0, and
// the control letter follows: the sums 143 and 154 leave 13 and 24, so N and Y. A blank inside the
// code is dropped before the check, but lower case isn't converted.
INSTANTIATE_TEST_SUITE_P(Vectors, VerificaTest,
    ::testing::Values(CheckCase { "valid", "RSSMRA80D09H501V", true },
        CheckCase { "valid_woman", "BNCNNA90A45F205J", true },
        CheckCase { "wrong_letter", "RSSMRA80D09H501X", false }, CheckCase { "empty", "", false },
        CheckCase { "fifteen_characters", "RSSMRA80D09H501", false },
        CheckCase { "very_short", "RSS", false },
        CheckCase { "first_blank_removed", "RSS MRA80D09H501V", true },
        CheckCase { "incomplete_code", "RSSMRA80D09H501 ", false },
        CheckCase { "lower_case", "rssmra80d09h501v", false },
        CheckCase { "homocode_one_digit", "RSSMRA80D09H50MN", true },
        CheckCase { "homocode_two_digits", "RSSMRA80D09H5LMY", true }),
    [](const auto& info) { return std::string(info.param.name); });

}
