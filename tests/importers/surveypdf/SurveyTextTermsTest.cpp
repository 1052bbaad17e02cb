/*
 * Pins down the text helpers of SurveyTextTerms, which take a comma-separated page-text line apart
 * and interpret its parts. Column tests look at the leading characters of a line, where the x
 * coordinate is, while other helpers take the text from its end. Methods that read what the survey
 * prints as numbers belong to an object holding a locale; splitting, upper-casing and surface
 * formatting are static. Many checks repeat in Italian and English because one swaps the decimal
 * and grouping signs of the other.
 */
#include "importers/core/SurveyTextTerms.h"

#include "platform/pdf/PdfPageText.h"
#include "platform/pdf/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

const QLocale kItalian(QLocale::Italian, QLocale::Italy);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Takes x as text, so that each case controls the exact characters the column test sees; a double
// would have to be formatted first.
QString lineAt(const char* x)
{
    return QString::fromLatin1(x) + QStringLiteral(",500.00,#000000,8.00,\"Helvetica\",\"12\"");
}

// The column tests read a prefix of the line's text; these are the x ranges they accept.
struct ColumnCase
{
    const char* name;
    const char* x;
    // Number of leading characters of the line to read as x; the range from min to max then
    // includes both ends.
    int n;
    double min;
    double max;
    bool passes;
};

class ColumnTest : public ::testing::TestWithParam<ColumnCase>
{
};

TEST_P(ColumnTest, SameInEveryLocale)
{
    const ColumnCase& c = GetParam();
    for (const QLocale& locale : { kItalian, kEnglish, QLocale::c() }) {
        const SurveyTextTerms terms(locale);
        EXPECT_EQ(terms.columnTest(lineAt(c.x), c.n, c.min, c.max), c.passes) << locale.name().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, ColumnTest,
    ::testing::Values(ColumnCase { "sheet", "116.00", 6, 114, 122, true },
        ColumnCase { "sheet_upper_bound", "122.00", 6, 114, 122, true },
        ColumnCase { "sheet_past_bound", "122.01", 6, 114, 122, false },
        ColumnCase { "sheet_below", "113.99", 6, 114, 122, false },
        ColumnCase { "six_characters_fail_below_100", "99.00", 6, 0, 500, false },
        ColumnCase { "heading_from_100", "100.00", 6, 0, 500, true },
        ColumnCase { "progressive", "38.00", 5, 34, 42, true },
        ColumnCase { "progressive_past_bound", "42.01", 5, 34, 42, false },
        ColumnCase { "section_cell", "76.99", 2, 68, 76, true },
        ColumnCase { "section_prefix_of_wide_x", "700.00", 2, 68, 76, true },
        ColumnCase { "section_past_bound", "77.00", 2, 68, 76, false },
        ColumnCase { "parcel_integer_part", "172.99", 3, 162, 172, true },
        ColumnCase { "parcel_past_bound", "173.00", 3, 162, 172, false },
        ColumnCase { "land_sheet_start", "59.50", 5, 59.5, 71.5, true },
        ColumnCase { "land_sheet_before", "59.49", 5, 59.5, 71.5, false },
        ColumnCase { "land_parcel_one_decimal", "111.09", 5, 96.3, 111, true },
        ColumnCase { "land_parcel_past_bound", "111.10", 5, 96.3, 111, false },
        ColumnCase { "land_parcel_start", "96.30", 5, 96.3, 111, true },
        ColumnCase { "land_parcel_before", "96.29", 5, 96.3, 111, false }),
    [](const ::testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

TEST(SurveyTextTerms, ConfrontaNumeroReadsEveryPointAsTheDecimalSeparator)
{
    for (const QLocale& locale : { kItalian, kEnglish }) {
        const SurveyTextTerms terms(locale);
        EXPECT_TRUE(terms.ConfrontaNumero(u"114.5", 114, 122));
        // Both points count as decimal separators, so the text is no number and fails, although
        // 1114.5 would lie within 0 to 2000.
        EXPECT_FALSE(terms.ConfrontaNumero(u"1.114.5", 0, 2000));
        EXPECT_FALSE(terms.ConfrontaNumero(u"", 0, 1));
    }
}

TEST(SurveyTextTerms, NumbersFollowTheLocaleWithoutGrouping)
{
    const SurveyTextTerms it(kItalian);
    EXPECT_TRUE(it.isNumber(u" 12 "));
    EXPECT_TRUE(it.isNumber(u"12,5"));
    // In Italian the point is the grouping sign, and grouping is refused. Otherwise 12.5 could
    // pass as 125 and 1.234 as 1234.
    EXPECT_FALSE(it.isNumber(u"12.5"));
    EXPECT_FALSE(it.isNumber(u"1.234"));
    EXPECT_FALSE(it.isNumber(u"inf"));
    EXPECT_FALSE(it.isNumber(u""));
    EXPECT_DOUBLE_EQ(it.toNumber(u"12,5"), 12.5);

    const SurveyTextTerms en(kEnglish);
    EXPECT_TRUE(en.isNumber(u"12.5"));
    EXPECT_FALSE(en.isNumber(u"12,5"));
    EXPECT_FALSE(en.isNumber(u"1,234"));

    int whole = 0;
    EXPECT_TRUE(it.isWholeNumber(u"23", &whole));
    EXPECT_EQ(whole, 23);
    EXPECT_FALSE(it.isWholeNumber(u"2,5"));
    // All digits, but too large for an int, so it is refused rather than wrapped round.
    EXPECT_FALSE(it.isWholeNumber(u"99999999999"));
}

// Looser than isNumber: a slash and a grouping point are accepted, so 1.234 passes here and fails
// there. Length alone does not decide, as 123456789 and 12345/678 both have nine characters and
// just the first passes.
TEST(SurveyTextTerms, ParcelNumbers)
{
    const SurveyTextTerms it(kItalian);
    EXPECT_TRUE(it.isParcelNumber(u"345"));
    EXPECT_TRUE(it.isParcelNumber(u"123/4"));
    EXPECT_TRUE(it.isParcelNumber(u"1.234"));
    EXPECT_TRUE(it.isParcelNumber(u"123456789"));
    EXPECT_FALSE(it.isParcelNumber(u"12345/678"));
    EXPECT_FALSE(it.isParcelNumber(u"A12"));
    EXPECT_FALSE(it.isParcelNumber(u""));
}

TEST(SurveyTextTerms, IncomeTextIsTheSameAmountInEveryLocale)
{
    // The survey prints amounts the Italian way in any locale. incomeText rewrites them so that
    // isNumber and toNumber of the same object can read them: 1.234,56 gives 1234.56 under English
    // settings too. Text without the word Euro gives an empty string.
    const QString line = QStringLiteral("501.00,500.00,#000000,8.00,\"Helvetica\",\"Euro 1.234,56\"");
    for (const QLocale& locale : { kItalian, kEnglish }) {
        const SurveyTextTerms terms(locale);
        const QString t = terms.incomeText(line);
        EXPECT_TRUE(terms.isNumber(t)) << t.toStdString();
        EXPECT_DOUBLE_EQ(terms.toNumber(t), 1234.56);
    }
    EXPECT_EQ(SurveyTextTerms(kItalian).incomeText(u"501.00,1,#000000,8.00,\"F\",\"1.234,56\""), QString());
}

TEST(SurveyTextTerms, FieldsAndValue)
{
    const QString line = QStringLiteral("562.00,500.00,#000000,8.00,\"Helvetica\",\"VIA ROMA, 10;\"");
    // The split ignores quotes, so the comma in the address makes seven fields out of six. value
    // takes the last one and returns " 10;", losing VIA ROMA; a caller that needs the whole
    // address cannot rely on value alone.
    EXPECT_EQ(SurveyTextTerms::fields(line).size(), 7);
    EXPECT_EQ(SurveyTextTerms::fields(line).at(5), QStringLiteral("\"VIA ROMA"));
    EXPECT_EQ(SurveyTextTerms::value(line), QStringLiteral(" 10;"));
    // A quoted empty text is still a field and gives an empty value, not the font name before it.
    // Bare empty fields at the end are skipped, which is how x is found in the next check.
    EXPECT_EQ(SurveyTextTerms::value(u"1.00,2.00,#000000,8.00,\"F\",\"\""), QString());
    EXPECT_EQ(SurveyTextTerms::value(u"1.00,2.00,#000000,8.00,\"F\",\"x\",,"), QStringLiteral("x"));
    EXPECT_EQ(SurveyTextTerms::value(u""), QString());
    // A quote inside the text comes escaped; the escape goes with it.
    const QString quoted
        = PdfPageText::formatLine({ 1, 2, 0, 8, QStringLiteral("F"), QStringLiteral("VIA \"DEL CORSO\"") });
    EXPECT_EQ(SurveyTextTerms::value(quoted), QStringLiteral("VIA DEL CORSO"));
}

TEST(SurveyTextTerms, UpperCaseKeepsPositions)
{
    // Ordinary upper-casing turns ß into SS and shifts what follows by one. Equal lengths let a
    // position found in the upper-case copy be used to cut the original.
    const QString text = QStringLiteral("straße nel comune di ROMA");
    const QString upper = SurveyTextTerms::upper(text);
    EXPECT_EQ(upper.size(), text.size());
    EXPECT_EQ(upper.indexOf(QLatin1String("COMUNE DI")), text.indexOf(QLatin1String("comune di")));
    EXPECT_EQ(upper.left(4), QStringLiteral("STRA"));
}

TEST(SurveyTextTerms, SurfaceText)
{
    // The digits are split in pairs from the right and the rest is padded to three: 12345 gives 1,
    // 23 and 45, hence 001.23.45. A longer first part is kept whole, as in 1000.00.00. Zero and
    // negative surfaces give no text.
    EXPECT_EQ(SurveyTextTerms::surfaceText(12345), QStringLiteral("001.23.45"));
    EXPECT_EQ(SurveyTextTerms::surfaceText(5), QStringLiteral("000.00.05"));
    EXPECT_EQ(SurveyTextTerms::surfaceText(9999999), QStringLiteral("999.99.99"));
    EXPECT_EQ(SurveyTextTerms::surfaceText(10000000), QStringLiteral("1000.00.00"));
    EXPECT_EQ(SurveyTextTerms::surfaceText(12345678), QStringLiteral("1234.56.78"));
    EXPECT_EQ(SurveyTextTerms::surfaceText(0), QString());
    EXPECT_EQ(SurveyTextTerms::surfaceText(-100), QString());
}

TEST(SurveyTextTerms, FirstFieldRoundedToTwoDecimals)
{
    for (const QLocale& locale : { kItalian, kEnglish }) {
        const SurveyTextTerms terms(locale);
        EXPECT_EQ(terms.withRoundedCoordinate(QStringLiteral("114.5,1,x")), QStringLiteral("114.50,1,x"));
        EXPECT_EQ(terms.withRoundedCoordinate(QStringLiteral("31.999,1,x")), QStringLiteral("32.00,1,x"));
        // An empty first field is passed over and the next one rounded. If the first filled field
        // is not a number, as with abc, the line stays as it was and the 1 after it is not
        // touched.
        EXPECT_EQ(terms.withRoundedCoordinate(QStringLiteral(",7,x")), QStringLiteral(",7.00,x"));
        EXPECT_EQ(terms.withRoundedCoordinate(QStringLiteral("abc,1")), QStringLiteral("abc,1"));
        EXPECT_EQ(terms.withRoundedCoordinate(QStringLiteral("116.00,1")), QStringLiteral("116.00,1"));
    }
}

} // namespace
