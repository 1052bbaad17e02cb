/*
 * Checks the cadastral value computed from income, share, category and right, and the upward
 * rounding applied to it. The calculation takes its multipliers and age bands from tables passed
 * in, here a small in-memory set, but reads the choice between cents and whole euros from a global
 * setting. The value test therefore runs each case under both settings, and its fixture restores
 * the global afterwards. The rounding routine takes the same choice as an argument and is tested
 * directly.
 */
#include "frame/core/ValoreCatastale.h"

#include "frame/core/Settaggi.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace MethodsGenerali;

namespace {

// Built once on first use and shared as const by the cases. A category row holds the first-home
// multiplier, the ordinary one and the income coefficient; an age band holds its first and last
// age and the usufruct percentage. Lookups differ on purpose: the first matching category wins,
// but the last matching band does, so age 70 gives 38 and not 40.
const InMemoryCadastralTables& tables()
{
    static const InMemoryCadastralTables t(
        {
            { QStringLiteral("A/2"), 110, 120, 1.05 }, { QStringLiteral("C/1"), 40.8, 40.8, 1.05 },
            { QStringLiteral("B/1"), 0, 0, 1.05 }, { QStringLiteral("TERRENI"), 90, 135, 1.25 },
            { QStringLiteral("A/2"), 1, 1, 1 }, // a later duplicate never wins
        },
        {
            { 0, 20, 95 },
            { 61, 63, 55 },
            { 70, 72, 40 },
            { 70, 70, 38 },
        });
    return t;
}

// Keeps the global option as the test found it.
class WithEuroOption : public ::testing::Test
{
protected:
    // GoogleTest runs this even after a failed assertion, so the setting doesn't leak into other
    // tests.
    void TearDown() override { Settaggi::lArrotondaEuro = m_saved; }

private:
    // Read while the fixture is constructed, before the test body changes the global.
    bool m_saved = Settaggi::lArrotondaEuro;
};

struct ValueCase
{
    const char* name;
    const char* category;
    double income;
    int numerator;
    int denominator;
    const char* right;
    int age;
    double value;
    double wholeEuros;
    bool firstHome = false;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the one from WithEuroOption.
class CalcolaValoreCatastaleTest : public WithEuroOption, public ::testing::WithParamInterface<ValueCase>
{
};

TEST_P(CalcolaValoreCatastaleTest, ValueForRegisterAndRight)
{
    const ValueCase& c = GetParam();
    // The setting is read inside the calculation, so calling this twice with the same inputs gives
    // both roundings.
    const auto compute = [&c] {
        return CalcolaValoreCatastale(tables(), QString::fromUtf8(c.category), c.income, c.numerator,
            c.denominator, QString::fromUtf8(c.right), c.age, c.firstHome);
    };
    Settaggi::lArrotondaEuro = false;
    EXPECT_DOUBLE_EQ(compute(), c.value);
    Settaggi::lArrotondaEuro = true;
    EXPECT_DOUBLE_EQ(compute(), c.wholeEuros);
}

// Usufruct at 71 is 1000 * 1.05 * 120 * 40% = 50400, and bare ownership takes the remaining 60%,
// 75600. If no band holds the age, both rights get the full 126000. An unknown category, a zero
// multiplier or a denominator of zero or less gives 0. The half-cent case works out to 14776.965,
// which must end as 14776.97, while 12601.26 must not gain a cent from binary noise.
INSTANTIATE_TEST_SUITE_P(Vectors, CalcolaValoreCatastaleTest,
    ::testing::Values(
        ValueCase { "half_share_full_ownership", "A/2", 100, 1, 2, "PIENA PROPRIETA'", 0, 6300, 6300 },
        ValueCase { "bare_ownership", "A/2", 1000, 1, 1, "NUDA PROPRIETA'", 71, 75600, 75600 },
        ValueCase { "usufruct", "A/2", 1000, 1, 1, "USUFRUTTO", 71, 50400, 50400 },
        ValueCase { "usufruct_last_band_wins", "A/2", 1000, 1, 1, "USUFRUTTO", 70, 47880, 47880 },
        ValueCase { "bare_ownership_last_band_wins", "A/2", 1000, 1, 1, "NUDA PROPRIETA'", 70, 78120, 78120 },
        ValueCase { "usufruct_age_in_no_band", "A/2", 1000, 1, 1, "USUFRUTTO", 45, 126000, 126000 },
        ValueCase {
            "bare_ownership_age_in_no_band", "A/2", 1000, 1, 1, "NUDA PROPRIETA'", 45, 126000, 126000 },
        ValueCase { "full_ownership_ignores_age", "A/2", 1000, 1, 1, "PIENA PROPRIETA'", 70, 126000, 126000 },
        ValueCase { "other_right_takes_whole", "A/2", 1000, 1, 1, "USO/ABITAZIONE", 71, 126000, 126000 },
        ValueCase { "first_home_multiplier", "A/2", 100, 1, 1, "PIENA PROPRIETA'", 0, 11550, 11550, true },
        ValueCase { "up_to_the_cent", "C/1", 1234.56, 2, 3, "PIENA PROPRIETA'", 0, 35259.04, 35260 },
        ValueCase { "third_share", "A/2", 516.46, 1, 3, "PIENA PROPRIETA'", 0, 21691.32, 21692 },
        ValueCase { "exact_half_cent", "A/2", 123.45, 1, 1, "USUFRUTTO", 0, 14776.97, 14777 },
        ValueCase { "no_spurious_cent", "A/2", 100.01, 1, 1, "PIENA PROPRIETA'", 0, 12601.26, 12602 },
        ValueCase { "no_spurious_cent_small", "A/2", 0.10, 1, 1, "PIENA PROPRIETA'", 0, 12.60, 13 },
        ValueCase { "land", "TERRENI", 85.22, 1, 2, "PIENA PROPRIETA'", 0, 7190.44, 7191 },
        ValueCase { "land_usufruct", "TERRENI", 85.22, 1, 1, "USUFRUTTO", 62, 7909.49, 7910 },
        ValueCase { "denominator_zero", "A/2", 100, 1, 0, "PIENA PROPRIETA'", 0, 0, 0 },
        ValueCase { "denominator_negative", "A/2", 100, 1, -2, "PIENA PROPRIETA'", 0, 0, 0 },
        ValueCase { "category_matched_with_case", "a/2", 100, 1, 1, "PIENA PROPRIETA'", 0, 0, 0 },
        ValueCase { "unknown_category", "Z/9", 100, 1, 1, "PIENA PROPRIETA'", 0, 0, 0 },
        ValueCase { "multiplier_zero", "B/1", 100, 1, 1, "PIENA PROPRIETA'", 0, 0, 0 },
        ValueCase { "negative_income_not_rounded", "A/2", -10, 1, 1, "PIENA PROPRIETA'", 0, -1260, -1260 },
        ValueCase {
            "negative_income_euro_ceiling", "A/2", -0.0125, 1, 1, "PIENA PROPRIETA'", 0, -1.575, -1 }),
    [](const auto& info) { return std::string(info.param.name); });

// The unnamed namespace keeps this type apart from the RoundingCase in TextRoutinesTest.cpp, which
// has different members.
struct RoundingCase
{
    const char* name;
    double value;
    bool wholeEuros;
    double expected;
};

void PrintTo(const RoundingCase& c, std::ostream* os) { *os << c.name; }

class ArrotondaValoreCatastaleTest : public ::testing::TestWithParam<RoundingCase>
{
};

TEST_P(ArrotondaValoreCatastaleTest, RoundsUp)
{
    const RoundingCase& c = GetParam();
    EXPECT_DOUBLE_EQ(ArrotondaValoreCatastale(c.value, c.wholeEuros), c.expected);
}

// Any real fraction of a cent rounds up, so 0.001 becomes 0.01, but an excess of 0.0000001 counts
// as noise. Negative values pass through unchanged in cents mode and go toward zero in euro mode,
// -1.5 to -1. Two billion euros is 200 billion cents, too many for a 32-bit integer.
INSTANTIATE_TEST_SUITE_P(Vectors, ArrotondaValoreCatastaleTest,
    ::testing::Values(RoundingCase { "up_not_to_nearest", 1234.561, false, 1234.57 },
        RoundingCase { "whole_cents_stay", 1234.56, false, 1234.56 },
        RoundingCase { "noise_below_cent_ignored", 1234.5600001, false, 1234.56 },
        RoundingCase { "tiny_value_one_cent", 0.001, false, 0.01 },
        RoundingCase { "whole_euro_ceiling", 1234.57, true, 1235 },
        RoundingCase { "whole_euro_exact", 1235, true, 1235 },
        RoundingCase { "negative_untouched", -1.5, false, -1.5 },
        RoundingCase { "negative_euro_toward_zero", -1.5, true, -1 }, RoundingCase { "zero", 0, true, 0 },
        RoundingCase { "large_value_no_overflow", 2000000000.001, false, 2000000000.01 }),
    [](const auto& info) { return std::string(info.param.name); });

}
