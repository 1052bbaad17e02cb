/*
 * Tests the surface rows of a case: how a typed formula and percentage become stored areas, how
 * the footers sum them, how new rows are numbered and how a scheme of criteria is turned into
 * rows. Each row test wraps a fresh in-memory dataset in a SurfaceRows object, changes it through
 * that object, a grid model or the dataset itself, and reads the fields back. The first two groups
 * run from tables of cases. The scheme tests add a temporary folder with a scheme file in it, so
 * that loading goes through the disk.
 */
#include "case/core/SurfaceRows.h"

#include "SurfaceFixture.h"
#include "case/core/SurfaceCalculation.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using dataset::DataSet;

namespace {

// --- One row: the typed gross area and percentage give the stored areas -------------------------

struct RowCase
{
    const char* name;
    const char* formula; // typed in the gross-area cell
    const char* percentuale; // typed in the percentage cell
    // Expected SUPLORDA, which is 0 when the formula has no value.
    double suplorda; // stored
    double supcomm; // stored
    // Two decimals in Italian format, or the typed text behind "Errore: " when it cannot be
    // evaluated.
    const char* shown; // the gross-area cell's text
};

class TypedRow : public ::testing::TestWithParam<RowCase>
{
};

// Enters both texts through the model and checks the three stored fields, then the two faces of
// the cell: its display text and the text its editor opens with.
TEST_P(TypedRow, StoresRoundedAreas)
{
    const RowCase& c = GetParam();
    DataSet superfici;
    makeSurfaceDataSet(superfici);
    surfaces::SurfaceRows rows(superfici);
    rows.appendi();

    // As the grid's cell editors post their texts.
    dataset::DataSetModel model(&superfici);
    const int lorda = model.columnOf(QStringLiteral("SUPLORDA"));
    const int percentuale = model.columnOf(QStringLiteral("COEFFICIENTE"));
    // The percentage replaces the 100 of a new row before the formula is entered. Both calls must
    // succeed even for a formula without a value, such as "3*": it is accepted and stored as
    // typed, and only its areas become 0.
    ASSERT_TRUE(model.setData(model.index(0, percentuale), QString::fromUtf8(c.percentuale)));
    ASSERT_TRUE(model.setData(model.index(0, lorda), QString::fromUtf8(c.formula)));

    EXPECT_EQ(fieldValue(superfici, "FORMULASUPLORDA").toString(), QString::fromUtf8(c.formula));
    // Exact comparison of doubles is intended: a correctly rounded area is the same double as the
    // literal in the table, so a leftover such as 7.6499999999999995 fails here.
    EXPECT_EQ(fieldValue(superfici, "SUPLORDA").toDouble(), c.suplorda);
    EXPECT_EQ(fieldValue(superfici, "SUPCOMM").toDouble(), c.supcomm);
    EXPECT_EQ(model.index(0, lorda).data().toString(), QString::fromUtf8(c.shown));
    // The editor gets the formula back and not the number, so "3*4,5" can be corrected later
    // although the cell shows 13,50.
    EXPECT_EQ(model.index(0, lorda).data(Qt::EditRole).toString(), QString::fromUtf8(c.formula));
}

// In commercial_area_rounded, 10,005 is stored as 10.01, and 10.01 * 33.33 / 100 = 3.336 gives
// 3.34; starting from the unrounded 10.005 would give 3.33. In typed_percentage_rounded, 33,334999
// becomes 33,3350 and then 33,34, so 100 m² weigh 33.34.
const RowCase kRowCases[] = {
    { "formula_full_percentage", "3*4,5", "100", 13.5, 13.5, "13,50" },
    { "quarter_percentage", "20", "25", 20, 5, "20,00" },
    // 2,55*3 is 7.6499999999999995 in binary: rounding, not truncation, stores 7.65.
    { "binary_noise_rounds_up", "2,55*3", "100", 7.65, 7.65, "7,65" },
    // Four decimals first: 1,004999 settles at 1,0050 and then goes half away from zero.
    { "four_decimals_first", "1,004999", "100", 1.01, 1.01, "1,01" },
    { "exact_half_away_from_zero", "1,125", "100", 1.13, 1.13, "1,13" },
    { "negative_half_away_from_zero", "0-2,675", "100", -2.68, -2.68, "-2,68" },
    // The commercial area is computed from the stored values and rounded again.
    { "commercial_area_rounded", "10,005", "33,33", 10.01, 3.34, "10,01" },
    { "typed_percentage_rounded", "100", "33,334999", 100, 33.34, "100,00" },
    { "thousands", "1234,5", "100", 1234.5, 1234.5, "1.234,50" },
    { "incomplete_formula", "3*", "100", 0, 0, "Errore: 3*" },
    // Text left after a complete expression is no value either.
    { "left_over_text", "2 3", "100", 0, 0, "Errore: 2 3" },
    { "point_in_italian_locale", "12.5", "100", 0, 0, "Errore: 12.5" },
    { "beyond_storable_range", "exp(85)", "100", 0, 0, "Errore: exp(85)" },
    { "empty_text", "", "100", 0, 0, "" },
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Surfaces, TypedRow, ::testing::ValuesIn(kRowCases),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

// --- Sums over the rows and the footer text -----------------------------------------------------

struct SumCase
{
    const char* name;
    // One pair for each row to be created; an empty list leaves the dataset without rows.
    std::vector<std::pair<double, double>> rows; // SUPLORDA, COEFFICIENTE
    const char* lorda; // footer of the gross areas
    const char* commerciale; // footer of the commercial areas
};

class FooterSums : public ::testing::TestWithParam<SumCase>
{
};

// Fills the dataset row by row, takes both sums in one totals() call and compares them as footer
// texts, where a sum that is not positive gives an empty text.
TEST_P(FooterSums, ShowsPositiveSums)
{
    const SumCase& c = GetParam();
    DataSet superfici;
    makeSurfaceDataSet(superfici);
    surfaces::SurfaceRows rows(superfici);
    for (const auto& [lorda, coefficiente] : c.rows) {
        rows.appendi();
        superfici.edit();
        superfici.fieldByName(QStringLiteral("SUPLORDA"))->setAsDouble(lorda);
        // Replaces the 100 that appendi gives a new row; the commercial area that totals() sums
        // depends on it.
        superfici.fieldByName(QStringLiteral("COEFFICIENTE"))->setAsDouble(coefficiente);
        superfici.post();
    }
    const surfaces::SurfaceTotals sums = rows.totals();
    EXPECT_EQ(surfaces::footerText(sums.lorda), QString::fromUtf8(c.lorda));
    EXPECT_EQ(surfaces::footerText(sums.commerciale), QString::fromUtf8(c.commerciale));
}

// In weighted, the commercial areas are 100, 20 * 25 / 100 = 5 and 8 * 10 / 100 = 0.8, which make
// 105,80 against a gross sum of 128. In negative_sum_is_empty, 5 - 7 = -2 is hidden; in
// zero_sum_is_empty only the commercial footer is empty, because the gross sum is still 10.
const SumCase kSumCases[] = {
    { "no_rows", {}, "", "" },
    { "one_row", { { 13.5, 100 } }, "m² 13,50", "m² 13,50" },
    // A sum of 1000 m² or more has a thousands separator in its text and still shows.
    { "thousands_separator", { { 1000, 100 }, { 234.5, 100 } }, "m² 1.234,50", "m² 1.234,50" },
    { "weighted", { { 100, 100 }, { 20, 25 }, { 8, 10 } }, "m² 128,00", "m² 105,80" },
    // Ten rows of 0,10 sum to exactly 1,00, not to 0.9999999999999999.
    { "no_binary_noise",
        { { 0.1, 100 }, { 0.1, 100 }, { 0.1, 100 }, { 0.1, 100 }, { 0.1, 100 }, { 0.1, 100 }, { 0.1, 100 },
            { 0.1, 100 }, { 0.1, 100 }, { 0.1, 100 } },
        "m² 1,00", "m² 1,00" },
    { "zero_sum_is_empty", { { 10, 0 } }, "m² 10,00", "" },
    { "negative_sum_is_empty", { { 5, 100 }, { -7, 100 } }, "", "" },
};

INSTANTIATE_TEST_SUITE_P(Surfaces, FooterSums, ::testing::ValuesIn(kSumCases),
    [](const ::testing::TestParamInfo<SumCase>& info) { return std::string(info.param.name); });

// --- New rows and their place ----------------------------------------------------------------------

class SurfaceList : public ::testing::Test
{
protected:
    void SetUp() override { makeSurfaceDataSet(superfici); }

    // Reads ORDINE in the order the view shows the rows, so a test sees both the numbers and the
    // place of the rows. The current record is not moved.
    QList<int> orders()
    {
        QList<int> out;
        for (int row = 0; row < superfici.viewRowCount(); ++row)
            out << superfici.valueAt(row, superfici.fieldByName(QStringLiteral("ORDINE"))->index()).toInt();
        return out;
    }
    // Row descriptions in view order; a row without one gives an empty string.
    QStringList descriptions()
    {
        QStringList out;
        const int field = superfici.fieldByName(QStringLiteral("DESCRIZIONE"))->index();
        for (int row = 0; row < superfici.viewRowCount(); ++row)
            out << superfici.valueAt(row, field).toString();
        return out;
    }
    // Appends a row and names it, which leaves the new row current. Tests that need another
    // current row move there afterwards.
    void addNamed(surfaces::SurfaceRows& rows, const QString& name)
    {
        rows.appendi();
        superfici.edit();
        superfici.fieldByName(QStringLiteral("DESCRIZIONE"))->setAsString(name);
        superfici.post();
    }

    DataSet superfici;
};

// Covers numbering from 1, insertion before the current row with the later rows moved up, and
// appending from a row that is not the last.
TEST_F(SurfaceList, AppendAndInsertNumberTheRows)
{
    surfaces::SurfaceRows rows(superfici);
    int changes = 0;
    QObject::connect(&rows, &surfaces::SurfaceRows::rowsChanged, &rows, [&] { ++changes; });

    rows.appendi();
    EXPECT_EQ(orders(), (QList<int> { 1 }));
    EXPECT_EQ(fieldValue(superfici, "COEFFICIENTE").toDouble(), 100.0);
    // Only asks that the signal came at all, so the number of signals for one append may change
    // freely.
    EXPECT_GT(changes, 0);

    superfici.edit();
    superfici.fieldByName(QStringLiteral("DESCRIZIONE"))->setAsString(QStringLiteral("A"));
    superfici.post();
    addNamed(rows, QStringLiteral("B"));
    addNamed(rows, QStringLiteral("C"));
    superfici.first();
    superfici.next(); // B
    // The new row takes the place of B, number 2, and pushes B to 3 and C to 4. It becomes the
    // current row, which the next two checks rely on.
    rows.inserisci();
    EXPECT_EQ(fieldValue(superfici, "ORDINE").toInt(), 2);
    EXPECT_EQ(fieldValue(superfici, "COEFFICIENTE").toDouble(), 100.0);
    EXPECT_EQ(orders(), (QList<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(descriptions(), (QStringList { "A", "", "B", "C" }));

    // Appending from the first row still lands after the last one.
    superfici.first();
    rows.appendi();
    EXPECT_EQ(orders(), (QList<int> { 1, 2, 3, 4, 5 }));
}

// Posts the fields directly, without a grid: 20 at 100% weighs 20, and at 25% it weighs 20 * 25 /
// 100 = 5. The commercial area has to follow a change of either factor.
TEST_F(SurfaceList, PercentageChangeRecomputesTheCommercialArea)
{
    surfaces::SurfaceRows rows(superfici);
    rows.appendi();
    superfici.edit();
    superfici.fieldByName(QStringLiteral("SUPLORDA"))->setAsDouble(20);
    superfici.post();
    EXPECT_EQ(fieldValue(superfici, "SUPCOMM").toDouble(), 20.0);
    superfici.edit();
    superfici.fieldByName(QStringLiteral("COEFFICIENTE"))->setAsDouble(25);
    superfici.post();
    EXPECT_EQ(fieldValue(superfici, "SUPCOMM").toDouble(), 5.0);

    // The value of the formula dialog: stored rounded, the weighted area follows.
    EXPECT_TRUE(rows.storeGrossArea(2.55 * 3));
    EXPECT_EQ(fieldValue(superfici, "SUPLORDA").toDouble(), 7.65);
    EXPECT_EQ(fieldValue(superfici, "SUPCOMM").toDouble(), 1.91);
    // The result tells whether the stored area changed; 7.65 is already there, so this call
    // returns false.
    EXPECT_FALSE(rows.storeGrossArea(7.65));
}

// A row whose gross area was stored without a formula starts its editor from the value, so that
// leaving the editor unchanged keeps the area.
TEST_F(SurfaceList, EditorOfAnAreaWithoutFormulaStartsFromTheValue)
{
    surfaces::SurfaceRows rows(superfici);
    rows.appendi();
    superfici.edit();
    superfici.fieldByName(QStringLiteral("SUPLORDA"))->setAsDouble(12.5);
    superfici.post();
    dataset::DataSetModel model(&superfici);
    const QModelIndex cell = model.index(0, model.columnOf(QStringLiteral("SUPLORDA")));
    EXPECT_EQ(cell.data(Qt::EditRole).toString(), QStringLiteral("12,5"));
    // Hands the editor's own text back, as leaving the cell unchanged would. The text "12,5" has
    // the decimal comma the formula parser expects; a point would be refused as an error and the
    // area would become 0.
    ASSERT_TRUE(model.setData(cell, cell.data(Qt::EditRole)));
    EXPECT_EQ(fieldValue(superfici, "SUPLORDA").toDouble(), 12.5);
}

// --- Schemes --------------------------------------------------------------------------------------

class Schemes : public SurfaceList
{
protected:
    // Adds a scheme file with three criteria to the empty surface list of the base class. One
    // criterion has a note and one a range, so that the tests can check that neither reaches the
    // rows.
    void SetUp() override
    {
        // Must be called explicitly, because this override hides the base version and the surface
        // dataset would stay without fields.
        SurfaceList::SetUp();
        ASSERT_TRUE(folder.isValid());
        DataSet scheme;
        makeCriteriaDataSet(scheme);
        addCriterion(scheme, QStringLiteral("Vani principali"), 100, 0, 0, QStringLiteral("nota"));
        addCriterion(scheme, QStringLiteral("Balconi"), 30, 25, 35);
        addCriterion(scheme, QStringLiteral("Cantina"), 25);
        scheme.saveToFile(folder.filePath(QStringLiteral("Villa.CDS")));
    }

    QString schemePath() const { return folder.filePath(QStringLiteral("Villa.CDS")); }

    QTemporaryDir folder;
};

// Of the four entries added or present, two are listed: the extension may be in either case, the
// file without extension is left out and so is the folder, although its name ends in .CDS. A plain
// comparison of character codes would put "Villa" before "appartamento", so the order must ignore
// case.
TEST_F(Schemes, ListedByNameWithoutExtension)
{
    QFile(schemePath()).copy(folder.filePath(QStringLiteral("appartamento.cds")));
    QFile(schemePath()).copy(folder.filePath(QStringLiteral("EMPTY")));
    QDir(folder.path()).mkdir(QStringLiteral("Cartella.CDS"));
    QStringList names;
    for (const QString& file : surfaces::schemeFiles(folder.path()))
        names << surfaces::schemeName(file);
    EXPECT_EQ(names, (QStringList { "appartamento", "Villa" }));
}

TEST_F(Schemes, AppliedToAnEmptyList)
{
    surfaces::SurfaceRows rows(superfici);
    DataSet scheme;
    QString error;
    ASSERT_TRUE(surfaces::loadScheme(scheme, schemePath(), &error)) << error.toStdString();
    // Returns the number of rows added, one for each criterion of the scheme.
    EXPECT_EQ(rows.appendScheme(scheme), 3);
    EXPECT_EQ(descriptions(), (QStringList { "Vani principali", "Balconi", "Cantina" }));
    EXPECT_EQ(orders(), (QList<int> { 1, 2, 3 }));
    superfici.first();
    superfici.next();
    // The second row is Balconi: the criterion's VALORE of 30 has become the row's percentage.
    EXPECT_EQ(fieldValue(superfici, "COEFFICIENTE").toDouble(), 30.0);
    // Notes and range texts are not copied from a scheme.
    EXPECT_FALSE(fieldValue(superfici, "NOTEDESCRIZIONE").isValid());
    EXPECT_FALSE(fieldValue(superfici, "NOTECOEFFICIENTE").isValid());
}

TEST_F(Schemes, AppliedToAFilledListGoesAfterTheLastRow)
{
    surfaces::SurfaceRows rows(superfici);
    addNamed(rows, QStringLiteral("A"));
    addNamed(rows, QStringLiteral("B"));
    superfici.first(); // the current row is not the last one
    DataSet scheme;
    // The error text is optional; a null pointer is accepted here.
    ASSERT_TRUE(surfaces::loadScheme(scheme, schemePath(), nullptr));
    EXPECT_EQ(rows.appendScheme(scheme), 3);
    EXPECT_EQ(descriptions(), (QStringList { "A", "B", "Vani principali", "Balconi", "Cantina" }));
    EXPECT_EQ(orders(), (QList<int> { 1, 2, 3, 4, 5 }));
}

TEST_F(Schemes, DamagedSchemeChangesNothing)
{
    surfaces::SurfaceRows rows(superfici);
    addNamed(rows, QStringLiteral("A"));
    QFile file(schemePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = file.readAll();
    file.resize(0);
    // Half of a real scheme file: it starts like a valid table and breaks off, which is harder to
    // detect than plain foreign text.
    file.write(bytes.left(bytes.size() / 2));
    file.close();

    DataSet scheme;
    QString error;
    EXPECT_FALSE(surfaces::loadScheme(scheme, schemePath(), &error));
    EXPECT_FALSE(error.isEmpty());
    // A failed load leaves the target dataset closed, so half-read criteria cannot be applied by
    // mistake.
    EXPECT_FALSE(scheme.isActive());
    EXPECT_EQ(descriptions(), (QStringList { "A" }));
}

// A scheme whose value does not fit the surface field is refused whole.
TEST_F(Schemes, ValueThatDoesNotFitTakesTheAddedRowsAway)
{
    surfaces::SurfaceRows rows(superfici);
    addNamed(rows, QStringLiteral("A"));
    DataSet scheme;
    // Built by hand because the usual criteria table has no IDPARTICELLA. Here the field is text,
    // so it can carry a value that the surface field of the same name cannot take.
    scheme.setFieldDefs({ dataset::wideString(QStringLiteral("DESCRIZIONE"), 100),
        dataset::wideString(QStringLiteral("IDPARTICELLA"), 10), dataset::dec2(QStringLiteral("VALORE")) });
    scheme.createDataSet();
    // The first record fits and is added before the second one fails, so the test shows that a row
    // already added is removed again.
    for (const char* particella : { "7", "sette" }) {
        scheme.append();
        scheme.fieldByName(QStringLiteral("DESCRIZIONE"))->setAsString(QStringLiteral("X"));
        scheme.fieldByName(QStringLiteral("IDPARTICELLA"))->setAsString(QString::fromLatin1(particella));
        scheme.post();
    }
    EXPECT_THROW(rows.appendScheme(scheme), dataset::DataSetError);
    EXPECT_EQ(descriptions(), (QStringList { "A" }));
    // The failed row must not stay open for editing, or the next operation on the list would meet
    // a half-entered record.
    EXPECT_EQ(superfici.state(), dataset::DataSetState::Browse);
}

} // namespace
