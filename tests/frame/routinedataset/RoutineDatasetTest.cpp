/*
 * Runs the dataset helpers of Routine on small in-memory tables: renumbering an order column,
 * duplicating and copying records, posting pending edits, and reading variants or text as numbers.
 * makeList builds an empty indexed table, add appends rows, and rows reads them back in index
 * order, so one expected list checks both the values and the order they sort into. rows leaves the
 * cursor past the last row, so checks on the current record come before it. The conversion tests
 * need no table.
 */
#include "frame/core/RoutineDataset.h"

#include "platform/dataset/DataSet.h"

#include <QLocale>
#include <QObject>
#include <cmath>
#include <gtest/gtest.h>

// GoogleTest finds PrintTo by argument-dependent lookup, so the overload has to sit in the
// namespace QString belongs to, which these macros open when Qt is built with one.
QT_BEGIN_NAMESPACE
// Readable test failures for texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace dataset;

namespace {

// A case list: ORDINE, IDUNICO, TIPO, DESCRIZIONE, ordered by PrimaryIndex.
std::unique_ptr<DataSet> makeList(
    const QString& primary = QStringLiteral("ORDINE;IDUNICO"), QObject* parent = nullptr)
{
    auto ds = std::make_unique<DataSet>(parent);
    ds->setFieldDefs(
        { integer("ORDINE"), autoInc("IDUNICO"), integer("TIPO"), wideString("DESCRIZIONE", 10) });
    ds->createDataSet();
    // IDUNICO at the end of the default key keeps it unique even where two rows hold the same
    // ORDINE. A test that passes its own key keeps that last part too.
    ds->addIndex("PrimaryIndex", primary, IndexOption::Primary | IndexOption::Unique);
    ds->setIndexName("PrimaryIndex");
    return ds;
}

// Leaves IDUNICO to the auto-increment counter, so the rows of a fresh table get 1, 2, 3 in the
// order they are added, whatever their ORDINE.
void add(DataSet& ds, int ordine, int tipo, const QString& descrizione)
{
    ds.append();
    ds.fieldByName("ORDINE")->setAsInteger(ordine);
    ds.fieldByName("TIPO")->setAsInteger(tipo);
    ds.fieldByName("DESCRIZIONE")->setAsString(descrizione);
    ds.post();
}

// "DESCRIZIONE:ORDINE" of every row in view order.
QStringList rows(DataSet& ds)
{
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out.append(ds.fieldByName("DESCRIZIONE")->asString() + QLatin1Char(':')
            + ds.fieldByName("ORDINE")->asString());
    return out;
}

TEST(SpostaNumerazione, MakesRoomBeforeTheCurrentRecord)
{
    auto ds = makeList();
    add(*ds, 1, 0, "a");
    add(*ds, 2, 0, "b");
    add(*ds, 3, 0, "c");
    ds->first();
    // The call returns the number it frees: the current row holds 1, so it and the rows after it
    // move up by one and 1 is left for the insertion below.
    EXPECT_EQ(Routine::SpostaNumerazione(*ds, "ORDINE", 1), 1);
    EXPECT_EQ(rows(*ds), (QStringList { "a:2", "b:3", "c:4" }));
    // A renumbering that disables the controls while it walks the rows has to enable them again
    // before it returns.
    EXPECT_FALSE(ds->controlsDisabled());

    // The insertion that follows: append, then take the freed place.
    ds->append();
    ds->fieldByName("ORDINE")->setAsInteger(1);
    ds->fieldByName("DESCRIZIONE")->setAsString("new");
    ds->post();
    EXPECT_EQ(rows(*ds), (QStringList { "new:1", "a:2", "b:3", "c:4" }));
}

TEST(SpostaNumerazione, StaysInsideTheRange)
{
    auto ds = makeList("TIPO;ORDINE;IDUNICO");
    add(*ds, 1, 1, "p1");
    add(*ds, 2, 1, "p2");
    add(*ds, 1, 2, "v1");
    add(*ds, 2, 2, "v2");
    add(*ds, 3, 2, "v3");
    add(*ds, 1, 3, "e1");
    // The range holds the rows whose first key part, TIPO, is 2. With v2 current, 2 is freed and
    // only v2 and v3 move. e1 follows them in the index, so a walk that ran past the end of the
    // range would turn its 1 into 2.
    ds->setRange({ 2 }, { 2 });
    ds->first();
    ds->next(); // v2
    EXPECT_EQ(Routine::SpostaNumerazione(*ds, "ORDINE", 1), 2);
    EXPECT_EQ(rows(*ds), (QStringList { "v1:1", "v2:3", "v3:4" }));
    ds->cancelRange();
    EXPECT_EQ(rows(*ds), (QStringList { "p1:1", "p2:2", "v1:1", "v2:3", "v3:4", "e1:1" }));
}

TEST(SpostaNumerazione, PostsAPendingEditFirst)
{
    auto ds = makeList();
    add(*ds, 1, 0, "a");
    add(*ds, 2, 0, "b");
    ds->first();
    // The edit is still open when the renumbering starts. Both the typed text and the new number
    // must end up in the row.
    ds->edit();
    ds->fieldByName("DESCRIZIONE")->setAsString("edited");
    EXPECT_EQ(Routine::SpostaNumerazione(*ds, "ORDINE", 1), 1);
    EXPECT_EQ(rows(*ds), (QStringList { "edited:2", "b:3" }));
}

TEST(DuplicaRecord, CopiesToTheEndWithItsOwnIdAsOrder)
{
    auto ds = makeList();
    // An empty table has no record to copy: the call reports false and must not leave a blank row
    // behind.
    EXPECT_FALSE(Routine::DuplicaRecord(*ds));
    EXPECT_EQ(ds->recordCount(), 0);
    add(*ds, 1, 5, "a");
    add(*ds, 2, 6, "b");
    ds->first();
    EXPECT_TRUE(Routine::DuplicaRecord(*ds));
    EXPECT_EQ(ds->fieldByName("IDUNICO")->asInteger(), 3);
    // The copy takes its new IDUNICO, 3, as ORDINE instead of the 1 of its source, which places it
    // after b. It is also the current record after the call.
    EXPECT_EQ(ds->fieldByName("ORDINE")->asInteger(), 3);
    EXPECT_EQ(ds->fieldByName("TIPO")->asInteger(), 5);
    EXPECT_EQ(rows(*ds), (QStringList { "a:1", "b:2", "a:3" }));
}

TEST(CopiaRecord, CopiesTheSharedFieldsByNameAndSkipsAutoIncrement)
{
    DataSet source;
    // The source differs from the target on purpose: a lower-case name that must still match, a
    // text field of 30 characters against 10, a field SOLO without counterpart, and no ORDINE.
    source.setFieldDefs(
        { autoInc("IDUNICO"), wideString("descrizione", 30), integer("TIPO"), wideString("SOLO", 5) });
    source.createDataSet();
    source.append();
    source.fieldByName("DESCRIZIONE")->setAsString("una descrizione lunga");
    source.fieldByName("TIPO")->setAsInteger(7);
    source.fieldByName("SOLO")->setAsString("x");
    source.post();
    source.append();
    source.post(); // IDUNICO 2, source now on it
    source.first();

    auto target = makeList();
    add(*target, 9, 0, "old");
    // The first flag asks for a new row, the second says whether to post it. Here the row stays in
    // Insert, so the caller can still fill ORDINE, which the source could not supply.
    Routine::CopiaRecord(source, *target, true, false);
    EXPECT_EQ(target->state(), DataSetState::Insert);
    EXPECT_TRUE(target->fieldByName("ORDINE")->isNull());
    target->fieldByName("ORDINE")->setAsInteger(1);
    target->post();
    EXPECT_EQ(target->fieldByName("IDUNICO")->asInteger(), 2); // the target's own counter
    // The text is cut to the 10 characters of the target field.
    EXPECT_EQ(target->fieldByName("DESCRIZIONE")->asString(), QStringLiteral("una descri"));
    EXPECT_EQ(target->fieldByName("TIPO")->asInteger(), 7);

    // Into the current record: the fields the source lacks stay as they were.
    source.next();
    Routine::CopiaRecord(source, *target, false, true);
    EXPECT_EQ(target->state(), DataSetState::Browse);
    EXPECT_EQ(target->fieldByName("ORDINE")->asInteger(), 1);
    // The second source row has no text, and that null is copied over the old text. A field that
    // exists but is empty is thus treated differently from one that is absent.
    EXPECT_TRUE(target->fieldByName("DESCRIZIONE")->isNull());
}

TEST(CopiaValoreCampo, GivesAnAppendedRowItsIdAsOrder)
{
    auto ds = makeList();
    add(*ds, 1, 0, "a");
    ds->append();
    ds->fieldByName("DESCRIZIONE")->setAsString("b");
    ds->post();
    // The new row was posted without an ORDINE. The call copies its IDUNICO, 2, there and returns
    // the copied value.
    EXPECT_EQ(Routine::CopiaValoreCampo(*ds, "IDUNICO", "ORDINE"), QVariant(2));
    EXPECT_EQ(rows(*ds), (QStringList { "a:1", "b:2" }));
}

TEST(RegistraTuttiDataset, PostsEveryDatasetOfTheForm)
{
    // The form and the page are declared before the datasets, so the datasets are destroyed first
    // and leave their parents. In the other order the parents would delete objects the unique_ptrs
    // still own.
    QObject form;
    QObject page(&form);
    auto a = makeList("ORDINE;IDUNICO", &form);
    // This dataset hangs below the page, not the form itself, so the search has to descend through
    // nested children.
    auto b = makeList("ORDINE;IDUNICO", &page);
    a->append();
    a->fieldByName("ORDINE")->setAsInteger(1);
    add(*b, 1, 0, "b");
    b->edit();
    b->fieldByName("DESCRIZIONE")->setAsString("changed");
    Routine::RegistraTuttiDataset(&form);
    EXPECT_EQ(a->state(), DataSetState::Browse);
    EXPECT_EQ(a->recordCount(), 1);
    EXPECT_EQ(b->state(), DataSetState::Browse);
    EXPECT_EQ(b->fieldByName("DESCRIZIONE")->asString(), QStringLiteral("changed"));
    // Neither a null form nor a closed dataset has anything to post; both calls just have to
    // return.
    Routine::RegistraTuttiDataset(nullptr);
    DataSet closed;
    Routine::RegistraModifiche(closed);
}

struct ConversionCase
{
    const char* name;
    QVariant value;
    int integer;
    double decimal;
};

void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class Varianti : public ::testing::TestWithParam<ConversionCase>
{
};

TEST_P(Varianti, ConvertAsTheRoutinesDo)
{
    const ConversionCase& c = GetParam();
    EXPECT_EQ(Routine::VarianteInIntero(c.value), c.integer);
    EXPECT_DOUBLE_EQ(Routine::VarianteInDecimale(c.value), c.decimal);
}

// Text is read for the integer alone, so the text cases expect 0 as decimal. Fractions are cut
// towards zero: -12,9 gives -12 and -2.7 gives -2. The tiny double guards against a detour through
// text, where 1E-6 stripped of its other signs would read as 16. A value beyond int stops at the
// largest int.
INSTANTIATE_TEST_SUITE_P(Values, Varianti,
    ::testing::Values(ConversionCase { "null", QVariant(), 0, 0 },
        ConversionCase { "thousands_point_in_italian", QStringLiteral("1.234"), 1234, 0 },
        ConversionCase { "separators_the_other_way_round", QStringLiteral("1,234.56"), 1234, 0 },
        ConversionCase { "decimal_comma_truncated", QStringLiteral("-12,9"), -12, 0 },
        ConversionCase { "brackets_and_plus_skipped", QStringLiteral("(+7)"), 7, 0 },
        ConversionCase { "words", QStringLiteral("abc"), 0, 0 },
        ConversionCase { "integer_value", QVariant(42), 42, 0 },
        ConversionCase { "double_truncated", QVariant(-2.7), -2, -2.7 },
        ConversionCase { "tiny_double_is_not_sixteen", QVariant(0.000001), 0, 0.000001 },
        ConversionCase { "large_double", QVariant(1e15), std::numeric_limits<int>::max(), 1e15 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VarianteInBooleano, NullIsFalse)
{
    EXPECT_FALSE(Routine::VarianteInBooleano(QVariant()));
    EXPECT_TRUE(Routine::VarianteInBooleano(QVariant(true)));
    EXPECT_FALSE(Routine::VarianteInBooleano(QVariant(0)));
    EXPECT_TRUE(Routine::VarianteInBooleano(QStringLiteral("True")));
}

TEST(TolerantTextToNumber, BothLocales)
{
    const QLocale it(QLocale::Italian, QLocale::Italy);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    EXPECT_DOUBLE_EQ(Routine::tolerantTextToNumber("1.234,5", it), 1234.5);
    EXPECT_DOUBLE_EQ(Routine::tolerantTextToNumber("1,234.5", en), 1234.5);
    // The separators are Italian and the locale is not: the last one in the text is still taken as
    // the decimal sign.
    EXPECT_DOUBLE_EQ(Routine::tolerantTextToNumber("1.234,5", en), 1234.5);
    EXPECT_DOUBLE_EQ(Routine::tolerantTextToNumber(",5", it), 0.5);
    EXPECT_DOUBLE_EQ(
        Routine::tolerantTextToNumber(".5", it), 0.5); // a leading thousands sign is a decimal point
    EXPECT_DOUBLE_EQ(Routine::tolerantTextToNumber("12,", it), 12);
    // A doubled minus does not make the number negative.
    EXPECT_DOUBLE_EQ(Routine::tolerantTextToNumber("--3", it), 3);
    EXPECT_DOUBLE_EQ(Routine::tolerantTextToNumber("€ 1.500,00", it), 1500);
    EXPECT_DOUBLE_EQ(Routine::tolerantTextToNumber("", it), 0);
}

} // namespace
