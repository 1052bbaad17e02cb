/*
 * Checks how valuation criteria end up in the surface table: as a range text, as values copied
 * into the current row, and as rows appended for a list of ticked ids. The copy tests start from
 * an empty surface table and three criteria, and rows are added through SurfaceRows where a test
 * needs them. Both tables have a current row that the copy functions depend on, so the tests
 * position them first.
 */
#include "case/core/SurfaceCriteria.h"

#include "SurfaceFixture.h"
#include "case/core/SurfaceCalculation.h"
#include "case/core/SurfaceRows.h"
#include "platform/dataset/DataSet.h"

#include <gtest/gtest.h>

using dataset::DataSet;

namespace {

struct RangeCase
{
    const char* name;
    double rangeDa;
    double rangeA;
    const char* text;
};

class RangeText : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(RangeText, JoinsTheBounds)
{
    const RangeCase& c = GetParam();
    EXPECT_EQ(surfaces::rangeText(c.rangeDa, c.rangeA), QString::fromUtf8(c.text));
}

// A bound of 0 means not given: 0 and 35 yield only the upper half, and two zeros an empty text.
// Numbers use a decimal comma and a dot for thousands.
const RangeCase kRangeCases[] = {
    { "both", 25, 35, "Dal 25,00% al 35,00%" },
    { "upper_only", 0, 35, "al 35,00%" },
    { "lower_only", 25, 0, "Dal 25,00%" },
    { "neither", 0, 0, "" },
    { "thousands", 1250, 0, "Dal 1.250,00%" },
};

INSTANTIATE_TEST_SUITE_P(Surfaces, RangeText, ::testing::ValuesIn(kRangeCases),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

class CriteriaCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        makeSurfaceDataSet(superfici);
        makeCriteriaDataSet(criteri);
        // One criterion with a range, one without, and one whose description is longer than the
        // field it is copied into.
        addCriterion(criteri, QStringLiteral("Veranda"), 60, 50, 70, QStringLiteral("Chiusa\r\nfinestrata"));
        addCriterion(criteri, QStringLiteral("Giardino"), 10);
        addCriterion(criteri, QString(120, QLatin1Char('x')), 5);
    }

    DataSet superfici;
    DataSet criteri;
};

TEST_F(CriteriaCopy, PickedCriterionFillsTheCurrentRow)
{
    surfaces::SurfaceRows rows(superfici);
    rows.appendi();
    superfici.edit();
    superfici.fieldByName(QStringLiteral("SUPLORDA"))->setAsDouble(10);
    superfici.post();

    criteri.first();
    // With false the current row is filled and none is added. The 10 already typed as gross area
    // is kept, so 60% gives a commercial area of 6.
    surfaces::copiaCriterio(criteri, superfici, false);
    EXPECT_EQ(superfici.recordCount(), 1);
    EXPECT_EQ(fieldValue(superfici, "DESCRIZIONE").toString(), QStringLiteral("Veranda"));
    EXPECT_EQ(fieldValue(superfici, "NOTEDESCRIZIONE").toString(), QStringLiteral("Chiusa\r\nfinestrata"));
    EXPECT_EQ(fieldValue(superfici, "COEFFICIENTE").toDouble(), 60.0);
    EXPECT_EQ(fieldValue(superfici, "NOTECOEFFICIENTE").toString(), QStringLiteral("Dal 50,00% al 70,00%"));
    EXPECT_EQ(fieldValue(superfici, "SUPCOMM").toDouble(), 6.0);

    criteri.next();
    surfaces::copiaCriterio(criteri, superfici, false);
    // Giardino has no range. The note left by Veranda must be cleared, or the row would describe
    // the wrong criterion.
    EXPECT_FALSE(fieldValue(superfici, "NOTECOEFFICIENTE").isValid());
}

TEST_F(CriteriaCopy, TickedCriteriaAppendAfterTheLastRowInTickOrder)
{
    surfaces::SurfaceRows rows(superfici);
    rows.appendi();
    rows.appendi();
    // Standing on the first row shows that the new rows go after the last one, not after the
    // current one.
    superfici.first();
    criteri.first();
    const qint64 veranda = fieldValue(criteri, "IDUNICO").toLongLong();
    criteri.next();
    const qint64 giardino = fieldValue(criteri, "IDUNICO").toLongLong();

    // 999 matches no criterion and is skipped, so two are added. They follow the order of the
    // list, Giardino before Veranda, although the table has them the other way round.
    EXPECT_EQ(surfaces::appendiCriteri(criteri, superfici, { giardino, 999, veranda }), 2);
    ASSERT_EQ(superfici.recordCount(), 4);
    const int descrizione = superfici.fieldByName(QStringLiteral("DESCRIZIONE"))->index();
    const int ordine = superfici.fieldByName(QStringLiteral("ORDINE"))->index();
    // Record positions count from 0 and ORDINE from 1, so record 2 has order 3.
    EXPECT_EQ(superfici.valueAt(2, descrizione).toString(), QStringLiteral("Giardino"));
    EXPECT_EQ(superfici.valueAt(3, descrizione).toString(), QStringLiteral("Veranda"));
    EXPECT_EQ(superfici.valueAt(2, ordine).toInt(), 3);
    EXPECT_EQ(superfici.valueAt(3, ordine).toInt(), 4);
    // The criteria table keeps its current row (the second).
    EXPECT_EQ(criteri.recNo(), 2);

    EXPECT_EQ(surfaces::appendiCriteri(criteri, superfici, {}), 0);
    EXPECT_EQ(superfici.recordCount(), 4);
}

TEST_F(CriteriaCopy, LongDescriptionIsCutToTheField)
{
    criteri.last();
    // The surface table is still empty, so with true the copy brings its own row. The 120
    // characters are cut to 100.
    surfaces::copiaCriterio(criteri, superfici, true);
    EXPECT_EQ(fieldValue(superfici, "DESCRIZIONE").toString().size(), 100);
}

} // namespace
