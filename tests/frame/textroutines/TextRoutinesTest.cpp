/*
 * Pins down the text helpers: rounding, fractions, numbers and dates as text, areas, capitals,
 * place names and the wording for joined parcels. In the table-driven parts a struct holds one
 * input with its expected result, a parameterised test calls the routine on it, and the case name
 * labels the test. The expected number texts use a decimal comma, so they rely on a default
 * QLocale with Italian separators being in force. One test switches that global locale and has to
 * put it back before the others can run correctly.
 */
#include "frame/core/TextRoutines.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace Routine;

namespace {

// Shared by the suites below, so each case struct used with it needs a member called name.
// GoogleTest requires the names to be unique within a suite and made of letters, digits and
// underscores, which is why they are written like identifiers.
const auto caseName = [](const auto& info) { return std::string(info.param.name); };

// ---------------------------------------------------------------------------------------------
// Rounding

struct RoundingCase
{
    const char* name;
    int decimals;
    double value;
    double expected;
};

// Has to live in the same namespace as RoundingCase, since GoogleTest looks it up by argument
// type. The same holds for the other PrintTo overloads, which make a failure show the case name
// instead of raw bytes.
void PrintTo(const RoundingCase& c, std::ostream* os) { *os << c.name; }

class ArrotondaTest : public ::testing::TestWithParam<RoundingCase>
{
};

TEST_P(ArrotondaTest, RoundsHalfAwayFromZero)
{
    const RoundingCase& c = GetParam();
    // EXPECT_DOUBLE_EQ allows four units in the last place, so a result that differs from the
    // decimal literal only by its binary representation still passes.
    EXPECT_DOUBLE_EQ(Arrotonda(c.decimals, c.value), c.expected);
}

// The double nearest to 2.675 lies slightly below it, so plain scaling and rounding could give
// 2.67; the cases demand 2.68. The tolerance has limits: 2.6749999, one ten-millionth under the
// half, goes up, while 2.67499, one hundred-thousandth under, goes down. Asking for 6 decimals
// still yields 4, so 1.23456789 becomes 1.2346. The values around two billion would not fit a
// signed 64-bit integer if scaled by ten to the tenth power.
INSTANTIATE_TEST_SUITE_P(Vectors, ArrotondaTest,
    ::testing::Values(RoundingCase { "half_below_in_binary", 2, 2.675, 2.68 },
        RoundingCase { "negative_half", 2, -2.675, -2.68 }, RoundingCase { "half_to_whole", 0, 0.5, 1 },
        RoundingCase { "negative_half_to_whole", 0, -0.5, -1 },
        RoundingCase { "one_point_005", 2, 1.005, 1.01 },
        RoundingCase { "just_below_half", 2, 2.67499, 2.67 },
        RoundingCase { "noise_beyond_four_decimals_settled", 2, 2.6749999, 2.68 },
        RoundingCase { "below_half_stays", 0, 2.4999, 2 }, RoundingCase { "whole_unchanged", 2, 100, 100 },
        RoundingCase { "at_most_four_decimals", 6, 1.23456789, 1.2346 },
        RoundingCase { "beyond_64_bit_intermediate", 6, 2000000000.125, 2000000000.125 },
        RoundingCase { "beyond_64_bit_negative", 6, -2000000000.125, -2000000000.125 },
        RoundingCase { "huge_half", 0, 4503599627370495.5, 4503599627370496.0 }),
    caseName);

// Traced by remainders: 100000000 mod 33333300 is 100, and 33333300 mod 100 is 0, so the result is
// 100. With a zero on either side the other number comes back, which means callers get a usable
// divisor as long as one argument is not zero.
TEST(MassimoComuneDivisoreTest, Euclid)
{
    EXPECT_EQ(MassimoComuneDivisore(12, 18), 6);
    EXPECT_EQ(MassimoComuneDivisore(100000000, 33333300), 100);
    EXPECT_EQ(MassimoComuneDivisore(7, 0), 7);
    EXPECT_EQ(MassimoComuneDivisore(0, 5), 5);
}

// ---------------------------------------------------------------------------------------------
// Fractions

struct FractionCase
{
    const char* name;
    double value;
    const char* expected;
};

void PrintTo(const FractionCase& c, std::ostream* os) { *os << c.name; }

class DecimaleInFrazioneTest : public ::testing::TestWithParam<FractionCase>
{
};

TEST_P(DecimaleInFrazioneTest, WritesTheFraction)
{
    const FractionCase& c = GetParam();
    // Turning the QString into a std::string makes EXPECT_EQ compare the characters with the
    // literal, not two addresses.
    EXPECT_EQ(DecimaleInFrazione(c.value).toStdString(), c.expected);
}

// Zero and negative values both give a bare "0", yet a positive whole number keeps its
// denominator, as in "2/1". The approximation must be loose enough to read 0.333333 as 1/3, but
// tight enough not to swallow values near a whole: 0.9999 stays 9999/10000, and 0.99996, which is
// 1 minus 1/25000, becomes 24999/25000.
INSTANTIATE_TEST_SUITE_P(Vectors, DecimaleInFrazioneTest,
    ::testing::Values(FractionCase { "zero", 0, "0" }, FractionCase { "half", 0.5, "1/2" },
        FractionCase { "five_quarters", 1.25, "5/4" }, FractionCase { "eighth", 0.125, "1/8" },
        FractionCase { "thousandth", 0.001, "1/1000" },
        FractionCase { "third_approximated", 0.333333, "1/3" },
        FractionCase { "two_thirds_in_binary", 2.0 / 3.0, "2/3" },
        FractionCase { "eleven_sixths", 1.0 + 5.0 / 6.0, "11/6" }, FractionCase { "whole", 2, "2/1" },
        FractionCase { "just_below_one", 0.9999, "9999/10000" },
        FractionCase { "very_near_one", 0.99996, "24999/25000" },
        FractionCase { "just_below_two", 1.9999, "19999/10000" }, FractionCase { "negative", -0.5, "0" }),
    caseName);

// ---------------------------------------------------------------------------------------------
// Numbers as text

struct NumberTextCase
{
    const char* name;
    double value;
    const char* expected;
};

void PrintTo(const NumberTextCase& c, std::ostream* os) { *os << c.name; }

class NumeroInTestoTest : public ::testing::TestWithParam<NumberTextCase>
{
};

TEST_P(NumeroInTestoTest, GeneralFormatWithLocaleSeparator)
{
    const NumberTextCase& c = GetParam();
    EXPECT_EQ(NumeroInTesto(c.value).toStdString(), c.expected);
}

// Fifteen significant digits are kept: that hides the tail of 0.1 + 0.2 and cuts one third after
// fifteen 3s. A whole number of fifteen digits is still written out, while 1e15 needs sixteen and
// turns scientific. At the small end 0.0001 is the last fixed case shown and 0.00001 becomes
// "1E-5", with no plus sign or padding zero in exponents. Zero gives an empty text, so the result
// can't always be read back as a number.
INSTANTIATE_TEST_SUITE_P(Vectors, NumeroInTestoTest,
    ::testing::Values(NumberTextCase { "zero_is_empty", 0, "" },
        NumberTextCase { "decimal_comma", 1234.5, "1234,5" }, NumberTextCase { "negative", -0.25, "-0,25" },
        NumberTextCase { "whole", 100, "100" }, NumberTextCase { "binary_noise_hidden", 0.1 + 0.2, "0,3" },
        NumberTextCase { "fifteen_digits", 1.0 / 3.0, "0,333333333333333" },
        NumberTextCase { "largest_fixed", 123456789012345, "123456789012345" },
        NumberTextCase { "scientific_above", 1e15, "1E15" },
        NumberTextCase { "scientific_with_decimals", 1.5e20, "1,5E20" },
        NumberTextCase { "small_fixed", 0.0001, "0,0001" },
        NumberTextCase { "scientific_below", 0.00001, "1E-5" }),
    caseName);

// ---------------------------------------------------------------------------------------------
// Number checks

struct NumberCheckCase
{
    const char* name;
    const char* text;
    // When true, group separators are dropped before the check; when false, their presence makes
    // the text invalid.
    bool removeThousands;
    bool expected;
};

void PrintTo(const NumberCheckCase& c, std::ostream* os) { *os << c.name; }

class VerificaNumeroTest : public ::testing::TestWithParam<NumberCheckCase>
{
};

TEST_P(VerificaNumeroTest, ItalianSeparators)
{
    const NumberCheckCase& c = GetParam();
    EXPECT_EQ(VerificaNumero(QString::fromUtf8(c.text), c.removeThousands), c.expected);
}

// With Italian separators the point marks thousands, so "1.5" is refused although it looks like a
// decimal. "1.234,5" passes only with removal switched on, which reduces it to "1234,5". Outer
// blanks, a sign and an exponent are accepted, but a sign, a separator or an exponent mark without
// its digits is not.
INSTANTIATE_TEST_SUITE_P(Vectors, VerificaNumeroTest,
    ::testing::Values(NumberCheckCase { "decimal_comma", "1,5", false, true },
        NumberCheckCase { "point_is_thousands", "1.5", false, false },
        NumberCheckCase { "thousands_refused", "1.234,5", false, false },
        NumberCheckCase { "thousands_removed", "1.234,5", true, true },
        NumberCheckCase { "blanks_and_sign", " -3 ", false, true },
        NumberCheckCase { "exponent", "1,5E-3", false, true }, NumberCheckCase { "empty", "", false, false },
        NumberCheckCase { "letters", "abc", false, false },
        NumberCheckCase { "separator_only", ",", false, false },
        NumberCheckCase { "two_decimal_separators", "1,2,3", false, false },
        NumberCheckCase { "sign_only", "+", false, false },
        NumberCheckCase { "exponent_without_digits", "1e", false, false }),
    caseName);

TEST(VerificaNumeroLocaleTest, FollowsTheDefaultLocale)
{
    // A default-constructed QLocale copies the current default, so it must be taken before
    // setDefault() below.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const bool point = VerificaNumero(QStringLiteral("1.5"), false);
    const bool comma = VerificaNumero(QStringLiteral("1,5"), false);
    const bool thousands = VerificaNumero(QStringLiteral("1,234.5"), true);
    const QString text = NumeroInTesto(1234.5);
    // Results are collected first and checked only after the restore, so the changed default
    // covers nothing but the four calls. Left in place, it would break later cases that expect a
    // decimal comma.
    QLocale::setDefault(saved);
    EXPECT_TRUE(point);
    EXPECT_FALSE(comma);
    EXPECT_TRUE(thousands);
    // No comma after the 1: the locale supplies the decimal separator, but digits are not grouped.
    EXPECT_EQ(text, QStringLiteral("1234.5"));
}

// ---------------------------------------------------------------------------------------------
// Dates

struct DateCase
{
    const char* name;
    const char* text;
    QDate expected; // null: not a date
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }

class ParseShortDateTest : public ::testing::TestWithParam<DateCase>
{
};

TEST_P(ParseShortDateTest, ReadsDayMonthYear)
{
    const DateCase& c = GetParam();
    // The fixed reference date stands in for today, so the year cases give the same result
    // whenever the tests run.
    EXPECT_EQ(parseShortDate(QString::fromUtf8(c.text), QDate(2026, 6, 15)), c.expected);
}

// A two-digit year falls in a hundred-year window that opens fifty years before the reference
// year: from 2026 that is 1976 to 2075, so 76 gives 1976 and 75 gives 2075. Leaving the year out
// takes 2026. Only slashes separate the parts, and an impossible day such as 31 February yields a
// null date, not one moved into March.
INSTANTIATE_TEST_SUITE_P(Vectors, ParseShortDateTest,
    ::testing::Values(DateCase { "full", "09/04/1980", QDate(1980, 4, 9) },
        DateCase { "short_parts", "9/4/80", QDate(1980, 4, 9) },
        DateCase { "two_digit_year_at_window_start", "1/1/76", QDate(1976, 1, 1) },
        DateCase { "two_digit_year_before_window", "1/1/75", QDate(2075, 1, 1) },
        DateCase { "no_year_is_this_year", "9/4", QDate(2026, 4, 9) },
        DateCase { "blanks_around", " 29/02/2024 ", QDate(2024, 2, 29) },
        DateCase { "no_such_day", "31/02/2020", QDate() },
        DateCase { "other_separator", "09-04-1980", QDate() }, DateCase { "four_parts", "1/2/3/4", QDate() },
        DateCase { "empty", "", QDate() }, DateCase { "letters", "ab/cd/efgh", QDate() }),
    caseName);

TEST(VerificaDataTest, ChecksTheShortFormat)
{
    EXPECT_TRUE(VerificaData(QStringLiteral("01/01/2000")));
    EXPECT_FALSE(VerificaData(QStringLiteral("31/02/2020")));
    EXPECT_FALSE(VerificaData(QString()));
    // Writing pads day and month to two digits, while parseShortDate also accepts them unpadded.
    EXPECT_EQ(formatShortDate(QDate(1980, 4, 9)), QStringLiteral("09/04/1980"));
}

struct DateWordsCase
{
    const char* name;
    QDate date;
    const char* expected;
};

void PrintTo(const DateWordsCase& c, std::ostream* os) { *os << c.name; }

class DataInLettereTest : public ::testing::TestWithParam<DateWordsCase>
{
};

TEST_P(DataInLettereTest, WritesTheItalianDate)
{
    const DateWordsCase& c = GetParam();
    EXPECT_EQ(DataInLettere(c.date).toStdString(), c.expected);
}

// Only the first of the month gets the ordinal sign; other days are plain numbers without a
// leading zero. 30 December 1899 is a valid QDate, so a null check alone would not give the empty
// text expected for it.
INSTANTIATE_TEST_SUITE_P(Vectors, DataInLettereTest,
    ::testing::Values(DateWordsCase { "first_of_month", QDate(2020, 3, 1), "1° marzo 2020" },
        DateWordsCase { "middle_of_month", QDate(2020, 3, 15), "15 marzo 2020" },
        DateWordsCase { "no_leading_zero", QDate(1999, 12, 9), "9 dicembre 1999" },
        DateWordsCase { "first_of_january", QDate(2021, 1, 1), "1° gennaio 2021" },
        DateWordsCase { "end_of_august", QDate(2021, 8, 31), "31 agosto 2021" },
        DateWordsCase { "null_date", QDate(), "" }, DateWordsCase { "zero_date", QDate(1899, 12, 30), "" }),
    caseName);

TEST(NomeMeseTest, ItalianNamesOnlyForOneToTwelve)
{
    EXPECT_EQ(NomeMese(1), QStringLiteral("gennaio"));
    EXPECT_EQ(NomeMese(12), QStringLiteral("dicembre"));
    // Months are counted from 1, so 0 and 13 are the nearest values outside the range; both give
    // an empty name.
    EXPECT_TRUE(NomeMese(0).isEmpty());
    EXPECT_TRUE(NomeMese(13).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Areas

struct AreaCase
{
    const char* name;
    const char* text;
    double expected;
};

void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.name; }

class NumeroPuntatoInInteroTest : public ::testing::TestWithParam<AreaCase>
{
};

TEST_P(NumeroPuntatoInInteroTest, HectaresAresCentiares)
{
    const AreaCase& c = GetParam();
    EXPECT_DOUBLE_EQ(NumeroPuntatoInIntero(QString::fromUtf8(c.text)), c.expected);
}

// The parts weigh 10000, 100 and 1, so "1.20.30" is 10000 + 2000 + 30 = 12030. An empty part
// counts as zero, as in "1..5" giving 10005, but exactly three parts are needed: two or four give
// 0. Since bad input also returns 0, a caller can't tell it from a real area of zero.
INSTANTIATE_TEST_SUITE_P(Vectors, NumeroPuntatoInInteroTest,
    ::testing::Values(AreaCase { "three_parts", "1.20.30", 12030 }, AreaCase { "two_parts", "1.20", 0 },
        AreaCase { "empty_first_part", ".5.3", 503 }, AreaCase { "empty_middle_part", "1..5", 10005 },
        AreaCase { "centiares_only", "0.0.7", 7 }, AreaCase { "not_numbers", "a.b.c", 0 },
        AreaCase { "dotted_rest", "2.3.4.5", 0 }, AreaCase { "empty", "", 0 }),
    caseName);

// ---------------------------------------------------------------------------------------------
// Capitals and place names

struct CapitalsCase
{
    const char* name;
    const char* text;
    const char* simple; // MaiuscoleIniziali
    const char* compound; // MaiuscoleInizialiComposte
};

void PrintTo(const CapitalsCase& c, std::ostream* os) { *os << c.name; }

class MaiuscoleInizialiTest : public ::testing::TestWithParam<CapitalsCase>
{
};

TEST_P(MaiuscoleInizialiTest, CapitalisesPlaceNames)
{
    const CapitalsCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(MaiuscoleIniziali(text), QString::fromUtf8(c.simple));
    EXPECT_EQ(MaiuscoleInizialiComposte(text), QString::fromUtf8(c.compound));
}

// The two routines differ only at hyphens: "EMILIA-ROMAGNA" becomes "Emilia-romagna" in the simple
// form and "Emilia-Romagna" in the compound one. Both start a new word after a blank or an
// apostrophe, but not after an accented letter, which must be treated as part of the word.
// Repeated blanks are kept as they are.
INSTANTIATE_TEST_SUITE_P(Vectors, MaiuscoleInizialiTest,
    ::testing::Values(CapitalsCase { "apostrophe", "SANT'ANGELO", "Sant'Angelo", "Sant'Angelo" },
        CapitalsCase { "final_a_grave", "CITTÀ DI CASTELLO", "Città Di Castello", "Città Di Castello" },
        CapitalsCase { "final_i_grave", "FORLÌ", "Forlì", "Forlì" },
        CapitalsCase { "final_u_grave", "CANTÙ", "Cantù", "Cantù" },
        CapitalsCase { "final_o_grave", "PATERNÒ", "Paternò", "Paternò" },
        CapitalsCase { "e_acute", "PERCHÉ", "Perché", "Perché" },
        CapitalsCase { "accent_inside_word", "SANT'ÀGATA LI BATTIATI", "Sant'Àgata Li Battiati",
            "Sant'Àgata Li Battiati" },
        CapitalsCase { "foreign_umlaut", "MÜNCHEN", "München", "München" },
        CapitalsCase { "foreign_tilde_and_acute", "ÁVILA-LA CORUÑA", "Ávila-la Coruña", "Ávila-La Coruña" },
        CapitalsCase { "already_lower", "reggio nell'emilia", "Reggio Nell'Emilia", "Reggio Nell'Emilia" },
        CapitalsCase { "hyphen", "EMILIA-ROMAGNA", "Emilia-romagna", "Emilia-Romagna" },
        CapitalsCase { "double_blank", "SAN  DONATO", "San  Donato", "San  Donato" },
        CapitalsCase { "empty", "", "", "" }),
    caseName);

TEST(MaiuscoloAccentatoTest, KeepsAccentedVowels)
{
    EXPECT_EQ(MaiuscoloAccentato(QStringLiteral("città")), QStringLiteral("CITTÀ"));
    // Grave and acute accents must stay distinct: é becomes É and ì becomes Ì, with no trailing
    // apostrophe in place of the accent.
    EXPECT_EQ(MaiuscoloAccentato(QStringLiteral("perché così, forlì-cesena")),
        QStringLiteral("PERCHÉ COSÌ, FORLÌ-CESENA"));
    EXPECT_EQ(MaiuscoloAccentato(QStringLiteral("può")), QStringLiteral("PUÒ"));
}

struct PlaceCase
{
    const char* name;
    const char* text;
    const char* expected;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class PulisciNomeLuogoTest : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P(PulisciNomeLuogoTest, DropsProvinceAndFinalPoint)
{
    const PlaceCase& c = GetParam();
    EXPECT_EQ(PulisciNomeLuogo(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
}

// Everything from the opening bracket on is dropped, not just the bracketed part, so "ZONA" goes
// too. The blank left before the bracket is trimmed as well.
INSTANTIATE_TEST_SUITE_P(Vectors, PulisciNomeLuogoTest,
    ::testing::Values(PlaceCase { "province_and_point", "ROMA (RM).", "ROMA" },
        PlaceCase { "final_point", "ROMA.", "ROMA" }, PlaceCase { "blanks", "  MILANO  ", "MILANO" },
        PlaceCase { "text_after_bracket", "SAN DONATO (MI) ZONA", "SAN DONATO" },
        PlaceCase { "plain", "FORLÌ", "FORLÌ" }),
    caseName);

TEST(SostituisciSeValorizzatoTest, ReplacesOnlyWithAValue)
{
    const QString text = QStringLiteral("Gentile $NOME$, $NOME$");
    EXPECT_EQ(SostituisciSeValorizzato(
                  text, QStringLiteral("$NOME$"), QStringLiteral("Mario"), QStringLiteral("Sig. ")),
        QStringLiteral("Gentile Sig. Mario, Sig. Mario"));
    // Without a value the placeholder stays in the text and the prefix is not written either;
    // otherwise a lone "Sig. " would be left behind.
    EXPECT_EQ(
        SostituisciSeValorizzato(text, QStringLiteral("$NOME$"), QString(), QStringLiteral("Sig. ")), text);
    EXPECT_EQ(
        SostituisciSeValorizzato(text, QStringLiteral("$nome$"), QStringLiteral("Mario"), QString()), text);
}

// ---------------------------------------------------------------------------------------------
// Joined parcels

struct ParcelCase
{
    const char* name;
    // One parcel per line, ended by CR LF, with tab-separated fields in the order sheet, parcel,
    // sub-unit.
    const char* rows;
    const char* expected;
};

void PrintTo(const ParcelCase& c, std::ostream* os) { *os << c.name; }

class DescriviParticelleGraffateTest : public ::testing::TestWithParam<ParcelCase>
{
};

TEST_P(DescriviParticelleGraffateTest, NamesTheJoinedParcels)
{
    const ParcelCase& c = GetParam();
    EXPECT_EQ(DescriviParticelleGraffate(QString::fromUtf8(c.rows)).toStdString(), c.expected);
}

// Parcels are joined with commas and a final "e", and the opening words switch from singular to
// plural with their number. Rows whose fields are all empty are left out before that choice, so
// three rows with one filled still read "alla particella". An absent field takes its label or
// slash with it: without a sheet the text starts at the parcel number, and a row holding just "3"
// is a sheet alone.
INSTANTIATE_TEST_SUITE_P(Vectors, DescriviParticelleGraffateTest,
    ::testing::Values(ParcelCase { "two_parcels", "1\t2\t3\r\n1\t4\t",
                          "graffata alle particelle foglio 1/2 sub. 3 e foglio 1/4" },
        ParcelCase { "three_parcels", "1\t2\t\r\n1\t3\t\r\n1\t4\t2",
            "graffata alle particelle foglio 1/2, foglio 1/3 e foglio 1/4 sub. 2" },
        ParcelCase { "one_parcel", "5\t10\t", "graffata alla particella foglio 5/10" },
        ParcelCase { "sheet_and_sub_without_parcel", "1\t\t3", "graffata alla particella foglio 1 sub. 3" },
        ParcelCase { "no_sheet", "\t7\t2", "graffata alla particella 7 sub. 2" },
        ParcelCase { "sub_only", "\t\t4", "graffata alla particella sub. 4" },
        ParcelCase { "empty_rows_skipped", "\t\t\r\n\r\n2\t8\t\r\n", "graffata alla particella foglio 2/8" },
        ParcelCase { "missing_fields", "3", "graffata alla particella foglio 3" },
        ParcelCase { "no_rows", "", "" }),
    caseName);

}
