/*
 * Exercises the record editor of a case: adding, inserting, moving, duplicating, deleting and
 * undoing rows, and copying subjects between cases. The tests work on datasets of a temporary case
 * and read the outcome back from the view, where IDUNICO identifies a row and ORDINE places it in
 * the ordered lists. Undo depends on the change log of the properties, which a move empties. The
 * cadastral list keeps four kinds of document in one dataset, so a range has to select one kind
 * before its rows are checked. Message boxes are scripted, so the answer is queued before a delete
 * that asks.
 */
#include "case/core/RecordEditing.h"

#include "CaseFixture.h"
#include "case/core/AttachmentFiles.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedSeams.h"

#include <gtest/gtest.h>

using dataset::DataSet;
using recordediting::CaseList;
using recordediting::CaseRecordEditor;
using recordediting::FieldValues;

namespace {

// Reads the current row, so it gives the id of a new row only when called straight after the
// append, insert or duplicate, before anything moves the cursor.
int currentId(const DataSet& ds) { return ds.fieldByName(QStringLiteral("IDUNICO"))->asInteger(); }

// Looks up another row's ORDINE and then returns to the row that was current. Without the bookmark
// a later sposta or inserisci would act on the row looked up. EXPECT is used because the ASSERT
// macros need a function returning void.
int ordineOf(DataSet& ds, int id)
{
    const dataset::Bookmark keep = ds.bookmark();
    EXPECT_TRUE(ds.locate(QStringLiteral("IDUNICO"), id));
    const int value = ds.fieldByName(QStringLiteral("ORDINE"))->asInteger();
    ds.gotoBookmark(keep);
    return value;
}

// Equal neighbours fail as well, since two rows sharing an ORDINE would have no defined order
// between them. A list of none or one passes.
bool strictlyIncreasing(const QList<int>& values)
{
    for (qsizetype i = 1; i < values.size(); ++i) {
        if (values[i] <= values[i - 1])
            return false;
    }
    return true;
}

// The cadastral list is restricted to the kind of the sub-page shown, as the case window keeps it.
void showSubPage(DataSet& ipo, int subPage) { ipo.setRange({ subPage + 1 }, { subPage + 1 }); }

// --- Order rules on every ordered list ---------------------------------------------------------

struct OrderedCase
{
    const char* name;
    CaseList list;
    int tag; // cadastral sub-page shown
};

void PrintTo(const OrderedCase& c, std::ostream* os) { *os << c.name; }

class OrderedListTest : public ::testing::TestWithParam<OrderedCase>
{
protected:
    TestCase c;
    // Some lists fill DATA of a new row with today's date, so the day is fixed to keep the run
    // independent of the calendar.
    FixedClock clock { QDate(2024, 3, 8) };
};

TEST_P(OrderedListTest, AppendInsertMoveAndDuplicateKeepTheOrder)
{
    const OrderedCase& p = GetParam();
    DataSet& ds = *recordediting::listDataSet(c.d, p.list);
    CaseRecordEditor editor(c.d, c.path());

    // The cadastral list also holds documents of another kind, which nothing here may touch.
    QList<int> otherKind;
    if (p.list == CaseList::IpoCatastale) {
        for (int i = 0; i < 2; ++i) {
            // Picks a kind other than the one under test, whose TIPO is tag + 1. Tag 0 (TIPO 1)
            // gives 2, tag 2 (TIPO 3) gives 4, and tag 3 would wrap round to 1.
            recordediting::appendOrdered(ds, { { QStringLiteral("TIPO"), (p.tag + 1) % 4 + 1 } });
            otherKind << currentId(ds);
        }
        // The range comes after the two foreign rows are added, so they lie in the dataset with
        // lower ORDINE values but outside the view that the editor works on.
        showSubPage(ds, p.tag);
    }

    QList<int> ids;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(editor.appendi(p.list, p.tag));
        ids << currentId(ds);
        EXPECT_EQ(ordineOf(ds, ids.last()), ids.last()) << "an appended row takes its IDUNICO as ORDINE";
    }
    const int a = ids[0], b = ids[1], cc = ids[2];
    EXPECT_EQ(viewIds(ds), QList<int>({ a, b, cc }));

    // An insert goes above the current row and pushes the rest down. With ids 1, 2, 3 at ORDINE 1,
    // 2, 3, the new row 4 takes 1, so the others need at least 2, 3 and 4 for the values to stay
    // distinct.
    gotoId(ds, a);
    ASSERT_TRUE(editor.inserisci(p.list, p.tag));
    const int x = currentId(ds);
    EXPECT_EQ(ordineOf(ds, x), a) << "the inserted row takes the former ORDINE of the current row";
    EXPECT_EQ(viewIds(ds), QList<int>({ x, a, b, cc }));
    EXPECT_TRUE(strictlyIncreasing(viewOrder(ds)));

    // The insert has raised the ORDINE of the older rows, so this shows that the next id is still
    // high enough to put an appended row last.
    ASSERT_TRUE(editor.appendi(p.list, p.tag));
    const int y = currentId(ds);
    EXPECT_EQ(viewIds(ds), QList<int>({ x, a, b, cc, y }));

    // With true the row moves up, with false down. Here b changes places with a, its neighbour
    // above.
    gotoId(ds, b);
    EXPECT_TRUE(editor.sposta(p.list, true));
    EXPECT_EQ(currentId(ds), b) << "the moved row stays current";
    EXPECT_EQ(viewIds(ds), QList<int>({ x, b, a, cc, y }));
    EXPECT_EQ(ds.changeCount(), 0) << "a move merges the change log";

    gotoId(ds, x);
    // The earlier move left the change log empty; without a new change the zero count after the
    // refused move would prove nothing.
    ASSERT_TRUE(editor.appendi(p.list, p.tag)); // something to merge
    const int z = currentId(ds);
    gotoId(ds, x);
    EXPECT_FALSE(editor.sposta(p.list, true)) << "the first row does not move up";
    EXPECT_EQ(ds.changeCount(), 0) << "and still merges the change log";
    gotoId(ds, z);
    EXPECT_FALSE(editor.sposta(p.list, false));
    // The order is x, b, a, cc, y, z at this point, so moving x down swaps it with b only.
    gotoId(ds, x);
    EXPECT_TRUE(editor.sposta(p.list, false));
    EXPECT_EQ(viewIds(ds), QList<int>({ b, x, a, cc, y, z }));
    EXPECT_TRUE(strictlyIncreasing(viewOrder(ds)));

    gotoId(ds, cc);
    ASSERT_TRUE(editor.duplica(p.list));
    const int copy = currentId(ds);
    // The copy takes a fresh id above all those given so far and uses it as ORDINE. That is why it
    // lands behind z and not next to cc, the row it was copied from.
    EXPECT_GT(copy, z);
    EXPECT_EQ(ordineOf(ds, copy), copy);
    EXPECT_EQ(viewIds(ds).last(), copy) << "a duplicate lands at the end";

    if (p.list == CaseList::IpoCatastale) {
        // The range has to be lifted before the other kind can be read. Their ORDINE must still
        // equal their id, which shows that inserts and moves renumber only the rows inside the
        // range.
        ds.cancelRange();
        for (int id : otherKind) {
            EXPECT_EQ(ordineOf(ds, id), id) << "a document of another kind was renumbered";
            gotoId(ds, id);
            EXPECT_EQ(ds.fieldByName(QStringLiteral("TIPO"))->asInteger(), (p.tag + 1) % 4 + 1);
        }
    }
}

TEST_P(OrderedListTest, InsertOnAnEmptyListGivesZeroAndAnAppendGoesBelowIt)
{
    const OrderedCase& p = GetParam();
    DataSet& ds = *recordediting::listDataSet(c.d, p.list);
    if (p.list == CaseList::IpoCatastale)
        showSubPage(ds, p.tag);
    CaseRecordEditor editor(c.d, c.path());

    ASSERT_TRUE(editor.inserisci(p.list, p.tag));
    const int first = currentId(ds);
    // An empty list has no current row whose ORDINE could be taken, so the insert uses 0. The
    // append then takes its own id, 2 for the second row of a new list, which is above 0 and puts
    // it below.
    EXPECT_EQ(ordineOf(ds, first), 0);
    ASSERT_TRUE(editor.appendi(p.list, p.tag));
    const int second = currentId(ds);
    EXPECT_EQ(viewIds(ds), QList<int>({ first, second }));
}

// Subjects are absent because they cannot be moved, which SubjectsDoNotMove checks. The cadastral
// list appears with two of its kinds, to run the range handling for different values of TIPO.
const OrderedCase kOrderedCases[] = {
    { "immobili", CaseList::Immobili, 0 },
    { "planimetrie", CaseList::IpoCatastale, 0 },
    { "ispezioni_ipotecarie", CaseList::IpoCatastale, 2 },
    { "urbanistica", CaseList::Urbanistica, 0 },
    { "atti", CaseList::Atti, 0 },
    { "certificazioni", CaseList::Certificazioni, 0 },
    { "altro", CaseList::Altro, 0 },
    { "servitu", CaseList::Servitu, 0 },
    { "vincoli", CaseList::Vincoli, 0 },
    { "docfoto", CaseList::DocFoto, 0 },
    { "sopralluoghi", CaseList::Sopralluoghi, 0 },
    { "strutturale", CaseList::Strutturale, 0 },
    { "sicurezza", CaseList::Sicurezza, 0 },
    { "ambiente", CaseList::Ambiente, 0 },
    { "manutenzione", CaseList::Manutenzione, 0 },
};

INSTANTIATE_TEST_SUITE_P(Lists, OrderedListTest, ::testing::ValuesIn(kOrderedCases),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST does not use the parameterised fixture of the same name, so it builds its own case.
// The instantiation prefix Lists/ keeps the reported suite names apart.
TEST(OrderedListTest, MovesOnAnEmptyPhotoListLeaveTheChangeLog)
{
    TestCase c;
    CaseRecordEditor editor(c.d, c.path());
    for (CaseList list : { CaseList::DocFoto, CaseList::Immobili }) {
        DataSet& ds = *recordediting::listDataSet(c.d, list);
        // Appending and then deleting a row leaves an empty list whose change log still has
        // entries. Only so can a merge be told from a move that does nothing.
        ASSERT_TRUE(editor.appendi(list, 0));
        ds.deleteRecord();
        ASSERT_GT(ds.changeCount(), 0);
        EXPECT_FALSE(editor.sposta(list, true));
        // Only the lists that move without a current row merge on an empty list.
        EXPECT_EQ(ds.changeCount() == 0, list == CaseList::Immobili);
    }
}

TEST(OrderedListTest, SubjectsDoNotMove)
{
    TestCase c;
    CaseRecordEditor editor(c.d, c.path());
    editor.appendi(CaseList::Soggetti, 0);
    editor.appendi(CaseList::Soggetti, 0);
    EXPECT_FALSE(editor.sposta(CaseList::Soggetti, true));
    // Each append counts as one change, so 2 means that the refused move has left the log alone,
    // unlike a refused move on the ordered lists.
    EXPECT_EQ(c.d.SOGGETTI->changeCount(), 2) << "nothing merged either";
}

// The regularisation costs keep one order per analysis: a range on IDANALISI.
TEST(OrderedListTest, ARangeOnTheGroupingFieldKeepsTheOtherGroupsApart)
{
    TestCase c;
    DataSet& costs = *c.ds(QStringLiteral("REGOLARIZZAZIONI"));
    const FieldValues analysis1 { { QStringLiteral("IDANALISI"), 1 } };
    const FieldValues analysis2 { { QStringLiteral("IDANALISI"), 2 } };
    // These two rows take ORDINE 1 and 2, the values compared at the end. They come first, so any
    // renumbering that ignored the range would reach them.
    recordediting::appendOrdered(costs, analysis1);
    recordediting::appendOrdered(costs, analysis1);
    // From here on only analysis 2 is in view. The values of a new row are passed in as well,
    // because a row with another IDANALISI would fall outside the range.
    costs.setRange({ 2 }, { 2 });
    QList<int> ids;
    for (int i = 0; i < 3; ++i) {
        recordediting::appendOrdered(costs, analysis2);
        ids << currentId(costs);
    }
    gotoId(costs, ids[1]);
    recordediting::insertOrdered(costs, analysis2);
    const int inserted = currentId(costs);
    EXPECT_EQ(viewIds(costs), QList<int>({ ids[0], inserted, ids[1], ids[2] }));
    gotoId(costs, ids[0]);
    // Rows of analysis 1 stand before this one in the dataset, yet it may not move up: the first
    // row of the range counts as the first of its list.
    EXPECT_FALSE(recordediting::moveOrdered(costs, true));
    gotoId(costs, ids[2]);
    EXPECT_FALSE(recordediting::moveOrdered(costs, false)) << "the last of its analysis";

    costs.cancelRange();
    costs.setRange({ 1 }, { 1 });
    EXPECT_EQ(viewOrder(costs), QList<int>({ 1, 2 })) << "the other analysis was renumbered";
}

// --- Defaults of new rows ------------------------------------------------------------------------

struct DefaultsCase
{
    const char* name;
    CaseList list;
    int tag;
    bool insert;
    // Only the fields listed are compared, so a default that is missing from a case goes
    // unchecked.
    FieldValues expected; // null: the field stays null
};

void PrintTo(const DefaultsCase& c, std::ostream* os) { *os << c.name; }

class DefaultsTest : public ::testing::TestWithParam<DefaultsCase>
{
};

// Serves both the clock and the expected dates. It must stay above kDefaults, which copies it at
// start-up: globals in one file are initialised in the order of their definition.
const QDate kToday(2024, 3, 8);

TEST_P(DefaultsTest, NewRowsGetThePageDefaults)
{
    const DefaultsCase& p = GetParam();
    // The clock has to be in place before the row is created, since DATA is filled in at that
    // moment.
    FixedClock clock(kToday);
    TestCase c;
    DataSet& ds = *recordediting::listDataSet(c.d, p.list);
    if (p.list == CaseList::IpoCatastale)
        showSubPage(ds, p.tag);
    CaseRecordEditor editor(c.d, c.path());
    ASSERT_TRUE(p.insert ? editor.inserisci(p.list, p.tag) : editor.appendi(p.list, p.tag));
    for (const auto& [field, value] : p.expected)
        EXPECT_EQ(ds.fieldByName(field)->value(), value) << field.toStdString();
}

// Append and insert do not share their defaults. An inserted servitu has no TIPOLOGIA and an
// inserted sopralluogo no DATA, while docfoto fills its fields both ways and an insert of a
// subject behaves as an append. On the cadastral list TIPO is the sub-page plus one, so sub-page 3
// gives 4.
const DefaultsCase kDefaults[] = {
    { "append_soggetti", CaseList::Soggetti, 0, false,
        { { "NATURA", "PERSONA FISICA" }, { "COGNOME-RAGSOC", "Nuovo soggetto" }, { "CALCCODICE", true },
            { "NAZIONEDIRES", "italiana" }, { "TIPO", 1 } } },
    { "insert_soggetti_is_append", CaseList::Soggetti, 0, true,
        { { "COGNOME-RAGSOC", "Nuovo soggetto" }, { "TIPO", 1 } } },
    { "append_immobili", CaseList::Immobili, 0, false,
        { { "QUOTETESTO", "Parti uguali" }, { "QUOTE", QVariant() }, { "DIRITTO", "PIENA PROPRIETA'" },
            { "CATASTO", "CF" }, { "DIVENDO", 1 }, { "DIVORE", 1 }, { "CALVALORECATASTALE", true } } },
    { "append_planimetria", CaseList::IpoCatastale, 0, false,
        { { "TIPO", 1 }, { "DATA", kToday }, { "DESCRIZIONE", "Nuova planimetria" } } },
    { "append_visura", CaseList::IpoCatastale, 1, false,
        { { "TIPO", 2 }, { "DESCRIZIONE", "Nuova visura catastale" } } },
    { "append_ispezione", CaseList::IpoCatastale, 2, false,
        { { "TIPO", 3 }, { "DESCRIZIONE", "Nuova ispezione ipotecaria" } } },
    { "insert_estratto_has_no_date", CaseList::IpoCatastale, 3, true,
        { { "TIPO", 4 }, { "DATA", QVariant() }, { "DESCRIZIONE", "Nuovo estratto di mappa" } } },
    { "append_servitu", CaseList::Servitu, 0, false, { { "TIPOLOGIA", "Esistente" } } },
    { "insert_servitu", CaseList::Servitu, 0, true, { { "TIPOLOGIA", QVariant() } } },
    { "append_docfoto", CaseList::DocFoto, 0, false, { { "DATA", kToday }, { "STAMPAALLEGATI", true } } },
    { "insert_docfoto", CaseList::DocFoto, 0, true, { { "DATA", kToday }, { "STAMPAALLEGATI", true } } },
    { "append_sopralluoghi", CaseList::Sopralluoghi, 0, false, { { "DATA", kToday } } },
    { "insert_sopralluoghi", CaseList::Sopralluoghi, 0, true, { { "DATA", QVariant() } } },
    { "append_atti", CaseList::Atti, 0, false, { { "TIPOLOGIA", QVariant() } } },
};

INSTANTIATE_TEST_SUITE_P(Pages, DefaultsTest, ::testing::ValuesIn(kDefaults),
    [](const auto& info) { return std::string(info.param.name); });

// The case quotas are copied when three conditions hold: QUOTEUNIVOCHE is set, QUOTETESTO of the
// case is not empty, and the row is appended. The steps below break one condition at a time, and
// each failure falls back to the text Parti uguali.
TEST(DefaultsTest, ANewPropertyTakesTheCaseQuotasOnlyOnAppendAndOnlyWithAText)
{
    TestCase c;
    CaseRecordEditor editor(c.d, c.path());
    DataSet& dati = *c.d.DATI;
    DataSet& immobili = *c.d.IMMOBILI;
    ASSERT_TRUE(dati.fieldByName(QStringLiteral("QUOTEUNIVOCHE"))->asBoolean()) << "set in a new case";

    editor.appendi(CaseList::Immobili, 0);
    EXPECT_EQ(immobili.fieldByName(QStringLiteral("QUOTETESTO"))->asString(), QStringLiteral("Parti uguali"))
        << "an empty case quota text is not taken";

    // Fills in the missing text, so that the next append meets all the conditions and takes both
    // QUOTE and QUOTETESTO.
    dati.edit();
    dati.fieldByName(QStringLiteral("QUOTE"))->setValue(QStringLiteral("1\tROSSI\t\t1\t2\tPIENA PROPRIETA'"));
    dati.fieldByName(QStringLiteral("QUOTETESTO"))->setValue(QStringLiteral("Rossi per 1/2"));
    dati.post();
    editor.appendi(CaseList::Immobili, 0);
    EXPECT_EQ(
        immobili.fieldByName(QStringLiteral("QUOTETESTO"))->asString(), QStringLiteral("Rossi per 1/2"));
    EXPECT_TRUE(
        immobili.fieldByName(QStringLiteral("QUOTE"))->asString().startsWith(QStringLiteral("1\tROSSI")));

    // Flag and text are still set here, so the fallback is due to the insert alone. QUOTE stays
    // null as well, so no part of the case quotas is taken.
    editor.inserisci(CaseList::Immobili, 0);
    EXPECT_EQ(immobili.fieldByName(QStringLiteral("QUOTETESTO"))->asString(), QStringLiteral("Parti uguali"));
    EXPECT_TRUE(immobili.fieldByName(QStringLiteral("QUOTE"))->isNull());

    // The case text remains filled in; clearing the flag is enough to stop the copy.
    dati.edit();
    dati.fieldByName(QStringLiteral("QUOTEUNIVOCHE"))->setValue(false);
    dati.post();
    editor.appendi(CaseList::Immobili, 0);
    EXPECT_EQ(immobili.fieldByName(QStringLiteral("QUOTETESTO"))->asString(), QStringLiteral("Parti uguali"));
}

// --- Undo ----------------------------------------------------------------------------------------

class UndoTest : public ::testing::Test
{
protected:
    TestCase c;
    // Must be declared after c, because members are initialised in order of declaration and the
    // editor is built from the datasets and path of c.
    CaseRecordEditor editor { c.d, c.path() };

    // Posts one edit of the current property. Undo takes back one posted edit at a time, so two
    // calls need two undos.
    void setFoglio(const QString& value)
    {
        c.d.IMMOBILI->edit();
        c.d.IMMOBILI->fieldByName(QStringLiteral("FOGLIO"))->setValue(value);
        c.d.IMMOBILI->post();
    }
    QString foglio() const { return c.d.IMMOBILI->fieldByName(QStringLiteral("FOGLIO"))->asString(); }
};

TEST_F(UndoTest, UndoRestoresTheLastChangeOfThePropertiesWhateverWasEditedSince)
{
    editor.appendi(CaseList::Immobili, 0);
    const int property = currentId(*c.d.IMMOBILI);
    setFoglio(QStringLiteral("12"));
    setFoglio(QStringLiteral("13"));
    editor.appendi(CaseList::Atti, 0); // a change on another list is not what undo reverts

    EXPECT_TRUE(editor.annulla());
    // Finds the property by its id, so that the check does not depend on where undo leaves the
    // cursor.
    gotoId(*c.d.IMMOBILI, property);
    EXPECT_EQ(foglio(), QStringLiteral("12"));
    EXPECT_EQ(c.d.ATTI->recordCount(), 1);

    // A deletion is undone like an edit. The row comes back with FOGLIO 12, the value it had when
    // deleted, and not with the 13 that was undone before.
    c.d.IMMOBILI->deleteRecord();
    EXPECT_TRUE(c.d.IMMOBILI->isEmpty());
    EXPECT_TRUE(editor.annulla());
    ASSERT_EQ(c.d.IMMOBILI->recordCount(), 1);
    EXPECT_EQ(foglio(), QStringLiteral("12"));
}

TEST_F(UndoTest, AMoveOfThePropertiesCannotBeUndone)
{
    editor.appendi(CaseList::Immobili, 0);
    editor.appendi(CaseList::Immobili, 0);
    const QList<int> before = viewIds(*c.d.IMMOBILI);
    // The second property is current after its append, so it can move up. The move merges the
    // change log, which also drops the entries of the two appends, and undo has nothing left to
    // revert.
    EXPECT_TRUE(editor.sposta(CaseList::Immobili, true));
    EXPECT_FALSE(editor.annulla());
    EXPECT_NE(viewIds(*c.d.IMMOBILI), before);
}

TEST_F(UndoTest, UndoDiscardsAPendingEditOfAProperty)
{
    editor.appendi(CaseList::Immobili, 0);
    setFoglio(QStringLiteral("12"));
    c.d.IMMOBILI->edit();
    c.d.IMMOBILI->fieldByName(QStringLiteral("FOGLIO"))->setValue(QStringLiteral("99"));
    // One call goes back two steps: the unposted 99 is dropped, then the posted 12 is reverted,
    // which leaves FOGLIO empty as it was after the append.
    EXPECT_TRUE(editor.annulla());
    EXPECT_EQ(c.d.IMMOBILI->state(), dataset::DataSetState::Browse);
    EXPECT_EQ(foglio(), QString()) << "the typed edit and the last posted change are both gone";
}

// --- Subjects through the clipboard --------------------------------------------------------------

void addSubject(CaseRecordEditor& editor, DataSet& soggetti, const QString& name)
{
    // The append leaves the new subject current, so the edit that follows replaces the default
    // name of that very row.
    editor.appendi(CaseList::Soggetti, 0);
    soggetti.edit();
    soggetti.fieldByName(QStringLiteral("COGNOME-RAGSOC"))->setValue(name);
    soggetti.fieldByName(QStringLiteral("CODFIS"))->setValue(name.toUpper().left(6));
    soggetti.post();
}

// Reads by row number in view order and so leaves the current row where it is.
QStringList subjectNames(const DataSet& soggetti)
{
    QStringList names;
    const int index = soggetti.fieldByName(QStringLiteral("COGNOME-RAGSOC"))->index();
    for (int row = 0; row < soggetti.viewRowCount(); ++row)
        names << soggetti.valueAt(row, index).toString();
    return names;
}

TEST(SubjectClipboardTest, PasteIntoAnotherCaseGivesFreshIdsAndTheClipboardKeepsItsRows)
{
    TestCase a;
    TestCase b;
    CaseRecordEditor inA(a.d, a.path());
    CaseRecordEditor inB(b.d, b.path());
    DataSet& sa = *a.d.SOGGETTI;
    DataSet& sb = *b.d.SOGGETTI;
    addSubject(inA, sa, QStringLiteral("Bianchi"));
    addSubject(inA, sa, QStringLiteral("Rossi"));
    addSubject(inA, sa, QStringLiteral("Verdi"));
    addSubject(inB, sb, QStringLiteral("Neri"));
    // Verdi was added last and is still current, so it alone gets TIPO 2. The paste below must not
    // carry that value over.
    sa.edit();
    sa.fieldByName(QStringLiteral("TIPO"))->setValue(2);
    sa.post();

    DataSet clipboard; // the main window's, closed until the first copy
    // Rossi is focused but not selected. It must not be copied, and it must be current again after
    // the copy has gone through the selected rows.
    gotoId(sa, 2);
    EXPECT_EQ(inA.copiaSoggetti(bookmarksOf(sa, { 1, 3 }), clipboard), 2);
    EXPECT_EQ(currentId(sa), 2) << "the subjects keep their position";
    EXPECT_EQ(clipboard.recordCount(), 2);

    EXPECT_EQ(inB.incollaSoggetti(clipboard, 0), 2);
    EXPECT_EQ(inB.incollaSoggetti(clipboard, 0), 2) << "the same subjects paste again";
    EXPECT_EQ(clipboard.recordCount(), 2);
    // Subjects are shown by name and not in the order of their ids: Neri, the first row of this
    // case, stands third.
    EXPECT_EQ(subjectNames(sb),
        QStringList({ QStringLiteral("Bianchi"), QStringLiteral("Bianchi"), QStringLiteral("Neri"),
            QStringLiteral("Verdi"), QStringLiteral("Verdi") }));
    // Neri already holds id 1, and the copied rows had 1 and 3 in the other case. Two pastes of
    // two rows therefore have to take 2 to 5.
    QList<int> ids = viewIds(sb);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, QList<int>({ 1, 2, 3, 4, 5 })) << "fresh IDUNICO of the case pasted into";
    // Pasting with 0 gives TIPO 1, as an append with tag 0 does, even for Verdi, which was copied
    // with 2.
    const int tipo = sb.fieldByName(QStringLiteral("TIPO"))->index();
    for (int row = 0; row < sb.viewRowCount(); ++row)
        EXPECT_EQ(sb.valueAt(row, tipo).toInt(), 1);

    // Back into the case they came from: new rows, the originals untouched.
    EXPECT_EQ(inA.incollaSoggetti(clipboard, 0), 2);
    EXPECT_EQ(sa.recordCount(), 5);
    ids = viewIds(sa);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, QList<int>({ 1, 2, 3, 4, 5 }));
}

TEST(SubjectClipboardTest, CopyReplacesTheClipboardAndNothingIsCopiedWithoutSubjects)
{
    TestCase a;
    CaseRecordEditor editor(a.d, a.path());
    DataSet& s = *a.d.SOGGETTI;
    DataSet clipboard;
    // There is neither a selection nor a focused row to fall back on, so the result is 0.
    EXPECT_EQ(editor.copiaSoggetti({}, clipboard), 0);
    EXPECT_FALSE(clipboard.isActive()) << "no subject: the clipboard is not touched";
    EXPECT_EQ(editor.incollaSoggetti(clipboard, 0), 0) << "a closed clipboard pastes nothing";

    addSubject(editor, s, QStringLiteral("Bianchi"));
    addSubject(editor, s, QStringLiteral("Rossi"));
    EXPECT_EQ(editor.copiaSoggetti(bookmarksOf(s, { 1, 2 }), clipboard), 2);
    gotoId(s, 2);
    // The clipboard held two subjects before this copy; a count of 1 shows that its rows are
    // replaced and not added to.
    EXPECT_EQ(editor.copiaSoggetti({}, clipboard), 1) << "no selection: the focused subject";
    ASSERT_EQ(clipboard.recordCount(), 1);
    clipboard.first();
    EXPECT_EQ(clipboard.fieldByName(QStringLiteral("COGNOME-RAGSOC"))->asString(), QStringLiteral("Rossi"));
}

// --- Delete with the files of the deleted rows ---------------------------------------------------

struct DeleteCase
{
    const char* name;
    CaseList list;
    int subPage;
    // The exact question expected when a single row goes; several holds the one for more rows.
    const char* one;
    const char* several;
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class DeleteTest : public ::testing::TestWithParam<DeleteCase>
{
protected:
    TestCase c;
    CaseRecordEditor editor { c.d, c.path() };
    ScriptedMessageBoxes boxes;
    QList<int> ids;

    DataSet& ds() { return *recordediting::listDataSet(c.d, GetParam().list); }

    // The files a row owns on this list.
    QStringList filesOfRow(int id) const
    {
        // Gives the names by which the list recognises a row's files. Photos have one name built
        // from the id alone, a list without a prefix owns no files, and the others get two, one
        // with an upper-case extension. Row 1 of atti, for example, owns $ATT$001-rogito.pdf and
        // $ATT$001-pianta.PDF.
        const recordediting::CaseListInfo& info = recordediting::listInfo(GetParam().list);
        if (GetParam().list == CaseList::DocFoto)
            return { attachments::photoFileName(id) };
        if (info.prefix.isEmpty())
            return {};
        return { attachments::attachmentFileName(info.prefix, id, QStringLiteral("rogito.pdf")),
            attachments::attachmentFileName(info.prefix, id, QStringLiteral("pianta.PDF")) };
    }

    void SetUp() override
    {
        if (GetParam().list == CaseList::IpoCatastale)
            showSubPage(ds(), GetParam().subPage);
        for (int i = 0; i < 3; ++i) {
            editor.appendi(GetParam().list, GetParam().subPage);
            ids << currentId(ds());
            for (const QString& f : filesOfRow(ids.last()))
                c.touch(f);
        }
        // Files no row of this list owns: the register's, another list's of the same id.
        c.touch(QStringLiteral("relazione.pdf"));
        c.touch(QStringLiteral("$XYZ$001-rogito.pdf"));
    }

    // Works out the folder content from the ids that remain, so the check catches files deleted by
    // mistake as well as files left behind.
    QStringList expectedFilesWithout(const QList<int>& deleted) const
    {
        QStringList names { QStringLiteral("relazione.pdf"), QStringLiteral("$XYZ$001-rogito.pdf") };
        for (int id : ids) {
            if (!deleted.contains(id))
                names << filesOfRow(id);
        }
        // Both this sort and the listing in attachmentNames distinguish case, which is needed for
        // comparing the two lists directly.
        names.sort();
        return names;
    }
};

TEST_P(DeleteTest, DeletesTheSelectedRowsWithExactlyTheirFiles)
{
    const DeleteCase& p = GetParam();
    gotoId(ds(), ids[1]); // the focused row is not among the selected ones
    boxes.answer(mrYes);
    const auto outcome = editor.elimina(p.list, p.subPage, bookmarksOf(ds(), { ids[0], ids[2] }));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(p.several));
    // No is preselected, so confirming the box without choosing keeps the rows and their files.
    EXPECT_EQ(boxes.shown()[0].defaultButton, MessageButton::No);
    EXPECT_EQ(outcome.rowsDeleted, 2);
    EXPECT_EQ(viewIds(ds()), QList<int>({ ids[1] }));
    EXPECT_EQ(c.attachmentNames(), expectedFilesWithout({ ids[0], ids[2] }));
}

TEST_P(DeleteTest, WithoutASelectionTheFocusedRowGoesAndNoKeepsEverything)
{
    const DeleteCase& p = GetParam();
    gotoId(ds(), ids[1]);
    boxes.answer(mrNo);
    EXPECT_EQ(editor.elimina(p.list, p.subPage, {}).rowsDeleted, 0);
    ASSERT_EQ(boxes.texts(), QStringList({ QString::fromUtf8(p.one) }));
    EXPECT_EQ(viewIds(ds()), ids);
    EXPECT_EQ(c.attachmentNames(), expectedFilesWithout({}));

    // The focus is not set again, so the refused delete must have left ids[1] current for the
    // right row to go now.
    boxes.answer(mrYes);
    EXPECT_EQ(editor.elimina(p.list, p.subPage, {}).rowsDeleted, 1);
    EXPECT_EQ(viewIds(ds()), QList<int>({ ids[0], ids[2] }));
    EXPECT_EQ(c.attachmentNames(), expectedFilesWithout({ ids[1] }));
}

// The texts are compared in full, including gender and number, and each sub-page of the cadastral
// list has its own wording. The literals are read as UTF-8, which matters for the ù of servitù.
const DeleteCase kDeleteCases[] = {
    { "soggetti", CaseList::Soggetti, 0, "Eliminare il soggetto selezionato?",
        "Eliminare i soggetti selezionati?" },
    { "immobili", CaseList::Immobili, 0, "Eliminare l'immobile selezionato?",
        "Eliminare gli immobili selezionati?" },
    { "planimetrie", CaseList::IpoCatastale, 0, "Eliminare la planimetria selezionata?",
        "Eliminare le planimetrie selezionate?" },
    { "visure", CaseList::IpoCatastale, 1, "Eliminare la visura catastale selezionata?",
        "Eliminare le visure catastali selezionate?" },
    { "ispezioni", CaseList::IpoCatastale, 2, "Eliminare l'ispezione ipotecaria selezionata?",
        "Eliminare le ispezioni ipotecarie selezionate?" },
    { "estratti", CaseList::IpoCatastale, 3, "Eliminare l'estratto di mappa selezionato?",
        "Eliminare gli estratti di mappa selezionati?" },
    { "urbanistica", CaseList::Urbanistica, 0, "Eliminare il record selezionato?",
        "Eliminare i record selezionati?" },
    { "atti", CaseList::Atti, 0, "Eliminare l'atto selezionato?", "Eliminare gli atti selezionati?" },
    { "certificazioni", CaseList::Certificazioni, 0, "Eliminare la certificazione selezionata?",
        "Eliminare le certificazioni selezionate?" },
    { "altro", CaseList::Altro, 0, "Eliminare il documento selezionato?",
        "Eliminare i documenti selezionati?" },
    { "servitu", CaseList::Servitu, 0, "Eliminare la servitù selezionata?",
        "Eliminare le servitù selezionate?" },
    { "vincoli", CaseList::Vincoli, 0, "Eliminare il vincolo selezionato?",
        "Eliminare i vincoli selezionati?" },
    { "docfoto", CaseList::DocFoto, 0, "Eliminare la documentazione fotografica selezionata?",
        "Eliminare le documentazioni fotografiche selezionate?" },
    { "sopralluoghi", CaseList::Sopralluoghi, 0, "Eliminare l'accertamento selezionato?",
        "Eliminare gli accertamenti selezionati?" },
    { "strutturale", CaseList::Strutturale, 0, "Eliminare l'analisi strutturale selezionata?",
        "Eliminare le analisi strutturali selezionate?" },
    { "sicurezza", CaseList::Sicurezza, 0, "Eliminare l'analisi sicurezza ed igiene selezionata?",
        "Eliminare le analisi sicurezza ed igiene selezionate?" },
    { "ambiente", CaseList::Ambiente, 0, "Eliminare l'analisi ambientale selezionata?",
        "Eliminare le analisi ambientali selezionate?" },
    { "manutenzione", CaseList::Manutenzione, 0,
        "Eliminare l'analisi dello stato di manutenzione selezionata?",
        "Eliminare le analisi dello stato di manutenzione selezionate?" },
};

INSTANTIATE_TEST_SUITE_P(Lists, DeleteTest, ::testing::ValuesIn(kDeleteCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeleteTest, ARecordNumberedAboveNineHundredNinetyNineKeepsItsFiles)
{
    TestCase c;
    ScriptedMessageBoxes boxes;
    CaseRecordEditor editor(c.d, c.path());
    DataSet& atti = *c.d.ATTI;
    // Sets the IDUNICO that the next append takes, which gives records 100 and 1000 without
    // creating all those in between.
    atti.setAutoIncValue(100);
    editor.appendi(CaseList::Atti, 0);
    atti.setAutoIncValue(1000);
    editor.appendi(CaseList::Atti, 0);
    // All three names begin with $ATT$100. Matching by that text would remove every one of them
    // with record 100, whereas comparing the whole number takes only the first.
    c.touch(QStringLiteral("$ATT$100-contratto.pdf"));
    c.touch(QStringLiteral("$ATT$1000-planimetria.pdf"));
    c.touch(QStringLiteral("$ATT$1001-visura.pdf"));

    gotoId(atti, 100);
    boxes.answer(mrYes);
    const auto outcome = editor.elimina(CaseList::Atti, 0, {});
    EXPECT_EQ(outcome.filesDeleted, QStringList({ c.file(QStringLiteral("$ATT$100-contratto.pdf")) }));
    EXPECT_EQ(c.attachmentNames(),
        QStringList({ QStringLiteral("$ATT$1000-planimetria.pdf"), QStringLiteral("$ATT$1001-visura.pdf") }));
}

TEST(DeleteTest, AnEmptyListAsksNothing)
{
    TestCase c;
    ScriptedMessageBoxes boxes;
    CaseRecordEditor editor(c.d, c.path());
    EXPECT_EQ(editor.elimina(CaseList::Atti, 0, {}).rowsDeleted, 0);
    // With no row to delete there is no question, which is why no answer is queued in this test.
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST(DuplicateTest, TheCopyHasANewIdAndNoFiles)
{
    TestCase c;
    CaseRecordEditor editor(c.d, c.path());
    DataSet& atti = *c.d.ATTI;
    EXPECT_FALSE(editor.duplica(CaseList::Atti)) << "nothing to copy";
    editor.appendi(CaseList::Atti, 0);
    atti.edit();
    atti.fieldByName(QStringLiteral("TIPOLOGIA"))->setValue(QStringLiteral("Compravendita"));
    atti.post();
    // The file carries number 001 and so belongs to the original. The copy gets id 2, and since no
    // $ATT$002- file is made for it, it starts without attachments.
    c.touch(QStringLiteral("$ATT$001-rogito.pdf"));
    ASSERT_TRUE(editor.duplica(CaseList::Atti));
    EXPECT_EQ(currentId(atti), 2);
    EXPECT_EQ(atti.fieldByName(QStringLiteral("TIPOLOGIA"))->asString(), QStringLiteral("Compravendita"));
    EXPECT_EQ(c.attachmentNames(), QStringList({ QStringLiteral("$ATT$001-rogito.pdf") }));
}

} // namespace
