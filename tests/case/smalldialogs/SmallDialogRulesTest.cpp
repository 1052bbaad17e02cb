/*
 * Checks the rules behind the small dialogs as plain functions, without opening a window. Ages
 * come from a table of birth and deed dates, parcel lists are parsed from and composed into
 * tab-separated lines, and the viewer geometry is derived from the picture size alone.
 */
#include "case/core/SmallDialogRules.h"

#include <gtest/gtest.h>

using namespace smalldialogs;

namespace {

struct AgeCase
{
    const char* name;
    QDate birth;
    QDate deed;
    int age;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of raw bytes.
void PrintTo(const AgeCase& c, std::ostream* os) { *os << c.name; }

class AgeAtDeed : public ::testing::TestWithParam<AgeCase>
{
};

TEST_P(AgeAtDeed, completedYears) { EXPECT_EQ(etaInAnni(GetParam().birth, GetParam().deed), GetParam().age); }

// Someone born on 29 February completes the year on 1 March in a common year: 60 on 28/02/2021, 61
// the next day. A missing birth date or one after the deed gives 0, not a negative age.
INSTANTIATE_TEST_SUITE_P(Vectors, AgeAtDeed,
    ::testing::Values(AgeCase { "day_before_birthday", { 1950, 6, 15 }, { 2020, 6, 14 }, 69 },
        AgeCase { "on_birthday", { 1950, 6, 15 }, { 2020, 6, 15 }, 70 },
        AgeCase { "leap_born_before_march", { 1960, 2, 29 }, { 2021, 2, 28 }, 60 },
        AgeCase { "leap_born_in_march", { 1960, 2, 29 }, { 2021, 3, 1 }, 61 },
        AgeCase { "leap_born_on_leap_day", { 1960, 2, 29 }, { 2024, 2, 29 }, 64 },
        AgeCase { "new_year", { 1980, 12, 31 }, { 2021, 1, 1 }, 40 },
        AgeCase { "born_on_deed_day", { 2000, 5, 10 }, { 2000, 5, 10 }, 0 },
        AgeCase { "born_after_deed", { 2001, 5, 10 }, { 2000, 5, 10 }, 0 },
        AgeCase { "no_birth_date", QDate(), { 2000, 5, 10 }, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JoinedParcels, skipEmptyLinesKeepEmptyFieldsAndCutToSize)
{
    EXPECT_EQ(leggiGraffati(QStringLiteral("12\t345\t\r\n\t\t")), (QList<Graffato> { { "12", "345", "" } }));
    // The three fields are cut to 7, 8 and 5 characters, and a fourth column is ignored.
    EXPECT_EQ(leggiGraffati(QStringLiteral("\r\n1\r\n12345678\t123456789\t123456\textra")),
        (QList<Graffato> { { "1", "", "" }, { "1234567", "12345678", "12345" } }));
    EXPECT_EQ(componiGraffati({ { "12", "345", "" } }), QStringLiteral("12\t345\t"));
    // A tab inside a field becomes a space, otherwise it would shift the columns when read back.
    EXPECT_EQ(
        componiGraffati({ { "1", "2", "3" }, { "4\t", "5", "" } }), QStringLiteral("1\t2\t3\r\n4 \t5\t"));
    EXPECT_EQ(componiGraffati({}), QString());
}

TEST(PictureViewer, smallPicturesFitLargeOnesScroll)
{
    EXPECT_EQ(viewerGeometry({ 300, 150 }).windowSize, QSize(310, 200));
    EXPECT_EQ(viewerGeometry({ 100, 100 }).windowSize, QSize(250, 200));
    // Adds 10 to the width and 26 to the height, with a floor of 250 x 200. Reaching 800 wide or
    // 600 high is enough to keep the window size.
    EXPECT_EQ(viewerGeometry({ 500, 400 }).windowSize, QSize(510, 426));
    EXPECT_FALSE(viewerGeometry({ 799, 599 }).keepWindowSize);
    EXPECT_TRUE(viewerGeometry({ 800, 10 }).keepWindowSize);
    EXPECT_TRUE(viewerGeometry({ 10, 600 }).keepWindowSize);
}

} // namespace
