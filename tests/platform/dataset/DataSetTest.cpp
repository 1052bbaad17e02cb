/*
 * Drives a DataSet through its public calls and checks the cursor, the edit and post cycle,
 * generated ids, indexes, ranges, filters, searches, undo, signals and packets. Most tests start
 * from the same empty four-field list, fill it with appendRow and compare a whole column in view
 * order. Field values belong to the current record, so many checks first depend on where the
 * previous call left the cursor. Rows taken from toPacket show physical order instead, which is
 * how the tests tell a change of view from a change of storage. Refusals are checked by the kind
 * of DataSetError and by the state left behind.
 */
#include "DataSetTestUtil.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace dataset;
using namespace dataset::testing;

namespace {

// The returned field is not tied to a record: it reads and writes whichever one is current when it
// is used.
Field* F(DataSet& ds, const char* name) { return ds.fieldByName(QString::fromLatin1(name)); }

// ---- cursor

TEST(DataSetCursor, BofEofAndRecNoFollowTheMoves)
{
    auto ds = makeList();
    // With no record both ends are reached at once, so a loop over an empty dataset does not run.
    // Record numbers start at 1, which leaves 0 for having none.
    EXPECT_TRUE(ds->bof());
    EXPECT_TRUE(ds->eof());
    EXPECT_TRUE(ds->isEmpty());
    EXPECT_EQ(ds->recNo(), 0);
    EXPECT_TRUE(F(*ds, "ORDINE")->isNull()); // no record: every field is null
    for (int i = 1; i <= 3; ++i)
        appendRow(*ds, i);

    ds->first();
    EXPECT_TRUE(ds->bof());
    EXPECT_FALSE(ds->eof());
    // Moving back from the first record keeps the position and the record number.
    ds->prior();
    EXPECT_TRUE(ds->bof());
    EXPECT_EQ(ds->recNo(), 1);
    ds->next();
    ds->next();
    EXPECT_EQ(ds->recNo(), 3);
    EXPECT_FALSE(ds->eof());
    // Arriving on record 3 did not set eof. It takes one more next, which finds nothing and stays
    // there; otherwise a loop up to eof would skip the last record.
    ds->next();
    EXPECT_TRUE(ds->eof());
    EXPECT_EQ(ds->recNo(), 3);

    // Unlike next, last sets eof straight away.
    ds->last();
    EXPECT_TRUE(ds->eof());
    EXPECT_FALSE(ds->bof());
    int seen = 0;
    // The mirror of a forward loop: bof is false on record 1 until a prior fails from there, so
    // records 3, 2 and 1 are each counted once.
    for (; !ds->bof(); ds->prior())
        ++seen;
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(ds->recordCount(), 3);
}

TEST(DataSetCursor, PostOutsideEditStateThrows)
{
    auto ds = makeList();
    try {
        ds->post();
        FAIL();
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.kind(), DataSetError::Kind::NotEditing);
    }
    // A list with no records is refused for another reason than a post outside edit state, hence
    // the separate kind.
    try {
        ds->deleteRecord();
        FAIL();
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.kind(), DataSetError::Kind::EmptyDataSet);
    }
    DataSet closed;
    // Fields alone do not open a dataset. Without createDataSet or a load it is closed, and append
    // is refused.
    closed.setFieldDefs({ integer("A") });
    EXPECT_THROW(closed.append(), DataSetError);
}

TEST(DataSetCursor, EditOnAnEmptyDataSetInserts)
{
    auto ds = makeList();
    // There is no record to edit, so the call starts an insert and the post adds a record.
    ds->edit();
    EXPECT_EQ(ds->state(), DataSetState::Insert);
    F(*ds, "ORDINE")->setAsInteger(4);
    ds->post();
    EXPECT_EQ(ds->recordCount(), 1);
}

TEST(DataSetCursor, NavigationPostsAModifiedBufferAndDropsAnUntouchedOne)
{
    auto ds = makeList();
    appendRow(*ds, 1);
    ds->append();
    // The pending row already takes a place in the view but is not a record until posted, so the
    // two counts differ by one.
    EXPECT_EQ(ds->viewRowCount(), 2);
    EXPECT_EQ(ds->recordCount(), 1);
    ds->first(); // untouched insert: cancelled
    EXPECT_EQ(ds->recordCount(), 1);
    ds->append();
    F(*ds, "ORDINE")->setAsInteger(2);
    ds->first(); // modified insert: posted
    EXPECT_EQ(ds->recordCount(), 2);
    EXPECT_EQ(ds->state(), DataSetState::Browse);
}

TEST(DataSetCursor, CancelOfAnInsertReturnsToThePreviousRecord)
{
    auto ds = makeList();
    ds->setIndexFieldNames("ORDINE");
    for (int i = 1; i <= 3; ++i)
        appendRow(*ds, i);
    ds->setRecNo(2);
    // The new row takes position 2 and pushes the old one down, so recNo stays 2 while the record
    // under it is another.
    ds->insert();
    EXPECT_EQ(ds->recNo(), 2);
    ds->cancel();
    EXPECT_EQ(F(*ds, "ORDINE")->asInteger(), 2);
    // The pending row stands at the end here, yet the cancel must go back to ORDINE 2, where the
    // append began, and not to the neighbouring last record.
    ds->append();
    ds->cancel();
    EXPECT_EQ(F(*ds, "ORDINE")->asInteger(), 2);
}

TEST(DataSetCursor, DeleteMovesToTheNextRecordOrThePreviousAtTheEnd)
{
    auto ds = makeList();
    for (int i = 1; i <= 3; ++i)
        appendRow(*ds, i);
    // Deleting 2 leads on to 3. Deleting 3, now the last, has no next record and falls back to 1.
    ds->setRecNo(2);
    ds->deleteRecord();
    EXPECT_EQ(F(*ds, "ORDINE")->asInteger(), 3);
    ds->deleteRecord();
    EXPECT_EQ(F(*ds, "ORDINE")->asInteger(), 1);
    ds->deleteRecord();
    EXPECT_TRUE(ds->isEmpty());
    EXPECT_TRUE(ds->bof() && ds->eof());
}

TEST(DataSetCursor, InsertWithoutIndexGoesPhysicallyBeforeTheCurrentRecord)
{
    auto ds = makeList();
    appendRow(*ds, 1);
    appendRow(*ds, 3);
    ds->last();
    // Without an index the place of insertion is the stored order itself: 2 goes before 3, and the
    // packet shows it as the second row.
    ds->insert();
    F(*ds, "ORDINE")->setAsInteger(2);
    ds->post();
    EXPECT_EQ(ds->recNo(), 2);
    const DataPacket packet = ds->toPacket();
    ASSERT_EQ(packet.rows.size(), 3);
    EXPECT_EQ(packet.rows[1][0], QVariant(2));
}

// ---- auto-increment

TEST(DataSetAutoInc, AssignedAtPostAndNeverReused)
{
    auto ds = makeList();
    ds->append();
    // The id is given by the post, so a cancelled or refused insert uses none up.
    EXPECT_TRUE(F(*ds, "IDUNICO")->isNull());
    ds->post();
    EXPECT_EQ(F(*ds, "IDUNICO")->asInteger(), 1);
    EXPECT_EQ(appendRow(*ds, 2), 2);
    EXPECT_EQ(appendRow(*ds, 3), 3);

    ds->last();
    ds->deleteRecord(); // the highest id goes
    // Id 3 is free again after the deletion but must not return; the same holds for 4 once its
    // insert is undone.
    EXPECT_EQ(appendRow(*ds, 4), 4);
    ds->undoLastChange(); // the insert of 4 is undone
    EXPECT_EQ(appendRow(*ds, 5), 5);
    ds->mergeChangeLog();
    EXPECT_EQ(appendRow(*ds, 6), 6);

    DataSet copy;
    copy.fromPacket(ds->toPacket()); // the counter is persisted with the data
    // The copy holds ids 1, 2, 5 and 6 and loses 6. Counting from the highest id left would give 6
    // again, while the stored counter gives 7.
    copy.last();
    copy.deleteRecord();
    copy.append();
    copy.post();
    EXPECT_EQ(copy.fieldByName("IDUNICO")->asInteger(), 7);
}

TEST(DataSetAutoInc, ALowCounterInAPacketIsRaisedAboveTheHighestId)
{
    DataPacket packet;
    packet.fields = { autoInc("IDUNICO") };
    packet.rows = { { QVariant(4) }, { QVariant(9) } };
    // The counter 3 would soon collide with the ids 4 and 9 present, so the load lifts it to one
    // above the highest, 10.
    packet.autoIncValue = 3;
    DataSet ds;
    ds.fromPacket(packet);
    EXPECT_EQ(ds.autoIncValue(), 10);
}

TEST(DataSetAutoInc, AnExplicitValueIsKeptWhenTheFieldIsMadeWritable)
{
    auto ds = makeList();
    F(*ds, "IDUNICO")->setReadOnly(false);
    ds->append();
    // A value written by hand also pushes the counter, and the next generated id is 41.
    F(*ds, "IDUNICO")->setAsInteger(40);
    ds->post();
    EXPECT_EQ(appendRow(*ds, 1), 41);
}

// ---- indexes

TEST(DataSetIndex, ItalianNamesSortByTheirLetters)
{
    DataSet ds;
    ds.setFieldDefs(
        { smallInt("TIPO"), wideString("COGNOME-RAGSOC", 60), wideString("NOME", 60), autoInc("IDUNICO") });
    ds.createDataSet();
    // IDUNICO at the end makes each key distinct, so the unique option cannot refuse the repeated
    // or empty surnames.
    ds.addIndex(
        "PrimaryIndex", "TIPO;COGNOME-RAGSOC;NOME;IDUNICO", IndexOption::Primary | IndexOption::Unique);
    ds.setIndexName("PrimaryIndex");
    const QStringList names { "Rossi", "Dell'Acqua", "rossi", "D'Amico", "Àlberti", "De Luca", "Della Valle",
        "Damiani", "Alberti", "", "Dellacqua" };
    for (const QString& name : names) {
        ds.append();
        ds.fieldByName("TIPO")->setAsInteger(1);
        ds.fieldByName("COGNOME-RAGSOC")->setAsString(name);
        ds.post();
    }
    ds.append();
    // TIPO leads the key, so Zeta with 0 comes before the whole group with 1, even before its
    // empty name.
    ds.fieldByName("TIPO")->setAsInteger(0);
    ds.fieldByName("COGNOME-RAGSOC")->setAsString("Zeta");
    ds.post();

    // Apostrophes are passed over at first: D'Amico sorts as DAmico, after Damiani. Spaces do
    // count, which puts De Luca before Della Valle. Texts with the same letters are told apart by
    // accent or case, plain before accented and lower case before upper.
    const QStringList expected { "Zeta", "", "Alberti", "Àlberti", "Damiani", "D'Amico", "De Luca",
        "Della Valle", "Dellacqua", "Dell'Acqua", "rossi", "Rossi" };
    EXPECT_EQ(column(ds, "COGNOME-RAGSOC"), expected);
}

TEST(DataSetIndex, DescendingAndCaseInsensitiveOptions)
{
    auto ds = makeList();
    for (const char* d : { "b", "B", "a", "c" })
        appendRow(*ds, 1, 0, QString::fromLatin1(d));
    ds->addIndex("Desc", "DESCRIZIONE", IndexOption::Descending);
    ds->setIndexName("Desc");
    // The exact reverse of a, b, B, c, including the pair that differs only in case.
    EXPECT_EQ(column(*ds, "DESCRIZIONE"), (QStringList { "c", "B", "b", "a" }));
    try {
        ds->addIndex("Ci", "DESCRIZIONE", IndexOption::Unique | IndexOption::CaseInsensitive);
        FAIL();
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.kind(), DataSetError::Kind::KeyViolation); // b and B are one key
    }
    // The refused index leaves no definition behind; only Desc remains.
    EXPECT_TRUE(ds->indexDefs().size() == 1);
}

TEST(DataSetIndex, KeyViolationKeepsTheBufferForCorrection)
{
    auto ds = makeList();
    ds->addIndex("PrimaryIndex", "ORDINE;TIPO", IndexOption::Primary | IndexOption::Unique);
    ds->setIndexName("PrimaryIndex");
    appendRow(*ds, 1, 1);
    ds->append();
    F(*ds, "ORDINE")->setAsInteger(1);
    F(*ds, "TIPO")->setAsInteger(1);
    // Connected after the first row is in, so a count of 0 means that the refused post did not
    // announce itself.
    QSignalSpy posts(ds.get(), &DataSet::afterPost);
    try {
        ds->post();
        FAIL();
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.kind(), DataSetError::Kind::KeyViolation);
    }
    EXPECT_EQ(posts.count(), 0);
    EXPECT_EQ(ds->state(), DataSetState::Insert);
    EXPECT_EQ(ds->recordCount(), 1);
    // The insert is still open with the typed values in it. Correcting one field is enough, and
    // the second post stores the record with id 2, which leaves the counter at 3.
    F(*ds, "TIPO")->setAsInteger(2);
    ds->post();
    EXPECT_EQ(ds->recordCount(), 2);
    EXPECT_EQ(ds->autoIncValue(), 3); // the failed post spent no id
}

TEST(DataSetIndex, AUniqueIndexIsCheckedAlsoWhenNotActive)
{
    auto ds = makeList();
    // No index is made active in this test, so the refusal below comes from the definition alone.
    ds->addIndex("Code", "TIPO", IndexOption::Unique);
    appendRow(*ds, 1, 7);
    ds->append();
    F(*ds, "TIPO")->setAsInteger(7);
    EXPECT_THROW(ds->post(), DataSetError);
}

TEST(DataSetIndex, ARecordWhoseKeyChangesMovesAndStaysCurrent)
{
    auto ds = makeList();
    ds->addIndex("PrimaryIndex", "ORDINE;IDUNICO", IndexOption::Primary);
    ds->setIndexName("PrimaryIndex");
    for (int i = 1; i <= 4; ++i)
        appendRow(*ds, i * 10, 0, QString::number(i));
    ds->first();
    ds->edit();
    // 35 falls between 30 and 40: the record goes from position 1 to 3 and the cursor follows it,
    // instead of staying at position 1 on another record.
    F(*ds, "ORDINE")->setAsInteger(35);
    ds->post();
    EXPECT_EQ(F(*ds, "DESCRIZIONE")->asString(), QStringLiteral("1"));
    EXPECT_EQ(ds->recNo(), 3);
    EXPECT_EQ(column(*ds, "DESCRIZIONE"), (QStringList { "2", "3", "1", "4" }));
    // Equal ORDINE values are legal and ordered by IDUNICO.
    ds->last();
    ds->edit();
    // Now two records have ORDINE 20. Their ids, 2 and 4, decide, so "4" comes right after "2".
    F(*ds, "ORDINE")->setAsInteger(20);
    ds->post();
    EXPECT_EQ(column(*ds, "DESCRIZIONE"), (QStringList { "2", "4", "3", "1" }));
}

TEST(DataSetIndex, ChangingTheIndexKeepsTheCurrentRecord)
{
    auto ds = makeList();
    appendRow(*ds, 3, 0, "c");
    appendRow(*ds, 1, 0, "a");
    appendRow(*ds, 2, 0, "b");
    ds->setRecNo(1); // "c"
    // The record with ORDINE 3 is physically first and last by key. The cursor holds on to the
    // record, so its number changes to 3 and back to 1.
    ds->setIndexFieldNames("ORDINE");
    EXPECT_EQ(ds->recNo(), 3);
    EXPECT_EQ(F(*ds, "DESCRIZIONE")->asString(), QStringLiteral("c"));
    ds->setIndexFieldNames("");
    EXPECT_EQ(ds->recNo(), 1);
}

TEST(DataSetIndex, NullsSortFirst)
{
    auto ds = makeList();
    appendRow(*ds, 2);
    ds->append();
    ds->post(); // every field null but IDUNICO
    appendRow(*ds, 1);
    // Physical order is 2, null, 1, so the null can reach the front only by sorting.
    ds->setIndexFieldNames("ORDINE");
    EXPECT_EQ(column(*ds, "ORDINE"), (QStringList { "", "1", "2" }));
}

// ---- ranges and filters

TEST(DataSetRange, ShowsTheRowsOfTheLeadingFieldOnly)
{
    auto ds = makeList();
    ds->addIndex("PrimaryIndex", "TIPO;ORDINE;IDUNICO", IndexOption::Primary);
    ds->setIndexName("PrimaryIndex");
    appendRow(*ds, 1, 2, "b1");
    appendRow(*ds, 1, 1, "a1");
    appendRow(*ds, 2, 2, "b2");
    appendRow(*ds, 3, 3, "c3");
    // One value is given for a key of three fields, so only TIPO is limited and ORDINE may be
    // anything: b1 and b2 both show.
    ds->setRange({ 2 }, { 2 });
    EXPECT_EQ(ds->recordCount(), 2);
    EXPECT_EQ(column(*ds, "DESCRIZIONE"), (QStringList { "b1", "b2" }));
    ds->last();
    ds->prior();
    // From b1 a further step back must stop at the edge of the range, although a1 comes before it
    // in the index.
    ds->prior();
    EXPECT_TRUE(ds->bof());
    EXPECT_EQ(F(*ds, "DESCRIZIONE")->asString(), QStringLiteral("b1"));
    // A row appended outside the range leaves the view.
    ds->append();
    F(*ds, "TIPO")->setAsInteger(3);
    ds->post();
    EXPECT_EQ(ds->recordCount(), 2);
    // The row posted with TIPO 3 was stored all the while: the four original records and this one
    // make five.
    ds->cancelRange();
    EXPECT_EQ(ds->recordCount(), 5);
}

struct FilterCase
{
    const char* name;
    const char* expression;
    FilterOptions options;
    // Each entry is TIPO, a colon and the surname, in physical order; an empty list means that no
    // row may pass.
    QStringList expected;
};

// Lets GoogleTest name the case in its messages instead of dumping the struct's bytes.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class DataSetFilter : public ::testing::TestWithParam<FilterCase>
{
protected:
    void SetUp() override
    {
        // The hyphen in COGNOME-RAGSOC is there on purpose: a filter has to put such a name in
        // brackets.
        ds.setFieldDefs({ integer("TIPO"), boolean("GRAFFATO"), ansiString("TIPOLOGIA", 20),
            wideString("COGNOME-RAGSOC", 60), date("DATA") });
        ds.createDataSet();
        add(10, false, "Esistente", "Rossi", QDate(2024, 1, 1));
        add(11, true, "Da costituire", "Rosa", QDate(2024, 6, 1));
        // The invalid date stores a null, which makes this the one row that DATA IS NULL can
        // match.
        add(12, false, "esistente", "Bianchi", {});
        // TIPOLOGIA and the surname are empty, so this row shows as "11:" and tests how empty text
        // compares.
        add(11, false, "", "", QDate(2023, 6, 1));
    }
    void add(int tipo, bool graffato, const char* tipologia, const char* cognome, QDate data)
    {
        ds.append();
        ds.fieldByName("TIPO")->setAsInteger(tipo);
        ds.fieldByName("GRAFFATO")->setAsBoolean(graffato);
        ds.fieldByName("TIPOLOGIA")->setAsString(QString::fromUtf8(tipologia));
        ds.fieldByName("COGNOME-RAGSOC")->setAsString(QString::fromUtf8(cognome));
        ds.fieldByName("DATA")->setAsDate(data);
        ds.post();
    }
    DataSet ds;
};

TEST_P(DataSetFilter, SelectsTheMatchingRows)
{
    const FilterCase& c = GetParam();
    ds.setFilterOptions(c.options);
    ds.setFilter(QString::fromUtf8(c.expression));
    ds.setFiltered(true);
    QStringList tipi;
    // Reads through the cursor, so this also shows that first, next and eof pass over hidden rows.
    for (ds.first(); !ds.eof(); ds.next())
        tipi.append(ds.fieldByName("TIPO")->asString() + QLatin1Char(':')
            + ds.fieldByName("COGNOME-RAGSOC")->asString());
    EXPECT_EQ(tipi, c.expected);
}

// For the precedence case, AND first means TIPO 12, or 11 with GRAFFATO true: Rosa and Bianchi.
// Read from left to right it would require GRAFFATO for both and lose Bianchi. In the NOT case
// Rossi passes because 10 is below 11, and Bianchi by its null date. The date comparison is
// strict, so Rossi, dated exactly 01/01/2024, stays out. The star stands for any ending until
// NoPartialCompare makes it an ordinary character, which no surname contains.
INSTANTIATE_TEST_SUITE_P(Expressions, DataSetFilter,
    ::testing::Values(
        FilterCase { "or_of_quoted_codes", "TIPO='11' OR TIPO='10'", {}, { "10:Rossi", "11:Rosa", "11:" } },
        FilterCase { "number_on_boolean", "GRAFFATO=0", {}, { "10:Rossi", "12:Bianchi", "11:" } },
        FilterCase { "exact_text", "TIPOLOGIA='Esistente'", {}, { "10:Rossi" } },
        FilterCase { "case_insensitive_text", "TIPOLOGIA='Esistente'", FilterOption::CaseInsensitive,
            { "10:Rossi", "12:Bianchi" } },
        FilterCase { "bracketed_name_and_prefix", "[COGNOME-RAGSOC]='Ros*'", {}, { "10:Rossi", "11:Rosa" } },
        FilterCase {
            "prefix_taken_literally", "[COGNOME-RAGSOC]='Ros*'", FilterOption::NoPartialCompare, {} },
        FilterCase { "null_text_equals_empty", "TIPOLOGIA=''", {}, { "11:" } },
        FilterCase {
            "and_binds_tighter", "TIPO=12 OR TIPO=11 AND GRAFFATO=TRUE", {}, { "11:Rosa", "12:Bianchi" } },
        FilterCase {
            "parentheses_and_not", "NOT (TIPO>=11) OR DATA IS NULL", {}, { "10:Rossi", "12:Bianchi" } },
        FilterCase { "date_literal", "DATA>'01/01/2024'", {}, { "11:Rosa" } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataSetFilterErrors, BadTextsThrowAndKeepTheOldFilter)
{
    auto ds = makeList();
    appendRow(*ds, 1, 1);
    appendRow(*ds, 2, 2);
    ds->setFilter("TIPO=1");
    ds->setFiltered(true);
    // In turn: a missing value, an open quote, an open parenthesis, a dangling AND, a field the
    // list does not have, and a text that is no number for an integer field.
    for (const char* bad : { "TIPO=", "TIPO='1", "(TIPO=1", "TIPO=1 AND", "NOME=1", "TIPO='uno'" }) {
        try {
            ds->setFilter(QString::fromLatin1(bad));
            // ADD_FAILURE records the miss and lets the loop try the other texts, where FAIL would
            // leave the test.
            ADD_FAILURE() << bad;
        } catch (const DataSetError& e) {
            EXPECT_EQ(e.kind(), DataSetError::Kind::InvalidFilter) << bad;
        }
    }
    // The old text must also still be in force, hence the one visible record out of two.
    EXPECT_EQ(ds->filter(), QStringLiteral("TIPO=1"));
    EXPECT_EQ(ds->recordCount(), 1);
}

// ---- locate, key search, bookmarks

TEST(DataSetSearch, LocateWithOptions)
{
    auto ds = makeList();
    appendRow(*ds, 1, 1, "Piena proprietà");
    appendRow(*ds, 2, 2, "Nuda proprietà");
    appendRow(*ds, 3, 2, "Usufrutto");
    ds->first();
    EXPECT_FALSE(ds->locate("DESCRIZIONE", "nuda proprietà"));
    // A search that finds nothing leaves the cursor where it was.
    EXPECT_EQ(ds->recNo(), 1);
    // The option concerns the value. The field name may differ in case without it, as here.
    EXPECT_TRUE(ds->locate("descrizione", "nuda proprietà", LocateOption::CaseInsensitive));
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_TRUE(ds->locate("DESCRIZIONE", "Usu", LocateOption::PartialKey));
    EXPECT_EQ(ds->recNo(), 3);
    // Several fields take a list of values in the same order, and the text "2" is matched against
    // the integer ORDINE.
    EXPECT_TRUE(ds->locate("TIPO;ORDINE", QVariantList { 2, "2" }));
    EXPECT_EQ(ds->recNo(), 2);
    // lookup returns a value from record 3 without moving: the cursor is still on 2 afterwards.
    EXPECT_EQ(ds->lookup("ORDINE", 3, "DESCRIZIONE"), QVariant(QStringLiteral("Usufrutto")));
    EXPECT_EQ(ds->recNo(), 2);
}

TEST(DataSetSearch, FindKeyUsesTheActiveIndex)
{
    auto ds = makeList();
    // There is no active index yet, so there is no key to search by.
    EXPECT_THROW(ds->findKey({ 1 }), DataSetError);
    ds->setIndexFieldNames("DESCRIZIONE");
    appendRow(*ds, 1, 0, "MILANO");
    appendRow(*ds, 2, 0, "ROMA");
    EXPECT_TRUE(ds->findKey({ "ROMA" }));
    EXPECT_EQ(F(*ds, "ORDINE")->asInteger(), 2);
    EXPECT_FALSE(ds->findKey({ "Roma" }));
    // N is no key. The search settles on the first one after it: MILANO is lower, so ROMA.
    ds->findNearest({ "N" });
    EXPECT_EQ(F(*ds, "DESCRIZIONE")->asString(), QStringLiteral("ROMA"));
}

TEST(DataSetSearch, BookmarksSurviveReorderingAndDieWithTheirRecord)
{
    auto ds = makeList();
    appendRow(*ds, 2, 0, "b");
    appendRow(*ds, 1, 0, "a");
    appendRow(*ds, 3, 0, "c");
    ds->setRecNo(1);
    // Marks the record and not its place: b is first now and second once ORDINE sorts the view.
    const Bookmark b = ds->bookmark();
    ds->setIndexFieldNames("ORDINE");
    ds->last();
    ds->gotoBookmark(b);
    EXPECT_EQ(F(*ds, "DESCRIZIONE")->asString(), QStringLiteral("b"));
    ds->setFilter("ORDINE<>2");
    ds->setFiltered(true);
    // A hidden record makes its bookmark unusable only for the time being; lifting the filter
    // makes it valid again.
    EXPECT_FALSE(ds->bookmarkValid(b)); // hidden
    ds->setFiltered(false);
    EXPECT_TRUE(ds->bookmarkValid(b));
    ds->gotoBookmark(b);
    ds->deleteRecord();
    EXPECT_FALSE(ds->bookmarkValid(b));
    EXPECT_THROW(ds->gotoBookmark(b), DataSetError);
    EXPECT_FALSE(ds->bookmarkValid(Bookmark()));
}

// ---- change log

class DataSetUndo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ds = makeList();
        ds->addIndex("PrimaryIndex", "ORDINE;IDUNICO", IndexOption::Primary);
        ds->setIndexName("PrimaryIndex");
        for (int i = 1; i <= 3; ++i)
            appendRow(*ds, i, 0, QString::number(i));
        // Empties the log, so that undo and cancelUpdates in the tests go back to these three rows
        // and not to an empty list.
        ds->mergeChangeLog();
        // The spies start after the three appends, so their counts are those of the test alone.
        posts = std::make_unique<QSignalSpy>(ds.get(), &DataSet::afterPost);
        deletes = std::make_unique<QSignalSpy>(ds.get(), &DataSet::afterDelete);
    }
    std::unique_ptr<DataSet> ds;
    std::unique_ptr<QSignalSpy> posts;
    std::unique_ptr<QSignalSpy> deletes;
};

TEST_F(DataSetUndo, RevertsAModification)
{
    ds->setRecNo(1);
    ds->edit();
    // Sends the record to the end of the view. The second edit works on the same record, because
    // the cursor moved with it, and is logged as a change of its own.
    F(*ds, "ORDINE")->setAsInteger(9);
    ds->post();
    ds->edit();
    F(*ds, "DESCRIZIONE")->setAsString("x");
    ds->post();
    EXPECT_EQ(ds->changeCount(), 2);
    // Cleared so that the final count of 0 shows undoing does not fire afterPost.
    posts->clear();
    EXPECT_TRUE(ds->undoLastChange(true));
    EXPECT_EQ(F(*ds, "DESCRIZIONE")->asString(), QStringLiteral("1"));
    EXPECT_TRUE(ds->undoLastChange(true));
    EXPECT_EQ(column(*ds, "DESCRIZIONE"), (QStringList { "1", "2", "3" }));
    EXPECT_FALSE(ds->undoLastChange());
    EXPECT_EQ(posts->count(), 0);
}

TEST_F(DataSetUndo, RemovesAnInsertionAndRestoresADeletionInPlace)
{
    appendRow(*ds, 4, 0, "4");
    ds->setRecNo(2);
    ds->deleteRecord();
    EXPECT_EQ(ds->changeCount(), 2);
    // The latest change goes first: this brings record 2 back and puts the cursor on it, and the
    // next call removes the appended record 4.
    EXPECT_TRUE(ds->undoLastChange(true));
    EXPECT_EQ(F(*ds, "DESCRIZIONE")->asString(), QStringLiteral("2"));
    EXPECT_TRUE(ds->undoLastChange());
    EXPECT_EQ(column(*ds, "DESCRIZIONE"), (QStringList { "1", "2", "3" }));
    QStringList physical;
    // The view is sorted and would hide a misplaced record. The packet shows whether the restored
    // one went back between 1 and 3 in storage.
    for (const QVariantList& row : ds->toPacket().rows)
        physical.append(row[3].toString());
    EXPECT_EQ(physical, (QStringList { "1", "2", "3" }));
    EXPECT_EQ(posts->count(), 1); // the append only
    EXPECT_EQ(deletes->count(), 1);
}

// Several deletions in a row, in an order unlike the physical one, each put back exactly where it
// was: step by step, and all at once.
TEST_F(DataSetUndo, RestoresARunOfDeletionsInPlace)
{
    // ORDINE runs 6, 5, 4, 3, 2 for records 4 to 8, against their physical order, and repeats the
    // 2 and 3 already there, so that IDUNICO has ties to settle.
    for (int i = 4; i <= 8; ++i)
        appendRow(*ds, 10 - i, 0, QString::number(i));
    ds->mergeChangeLog();
    const auto physical = [this] {
        QStringList out;
        for (const QVariantList& row : ds->toPacket().rows)
            out.append(row[3].toString());
        return out;
    };
    const QStringList all = { "1", "2", "3", "4", "5", "6", "7", "8" };
    ASSERT_EQ(physical(), all);
    ds->setIndexFieldNames("ORDINE;IDUNICO"); // 8, 7, 6, 5, 4, 1, 2, 3 (ORDINE 2..6 then 1..3)
    const QStringList viewOrder = column(*ds, "DESCRIZIONE");
    // The view runs 1, 2, 8, 3, 7, 6, 5, 4. The third row is 8, the first 1, the last 4, and the
    // second of what remains is 3, so the run leaves 2, 7, 6, 5. Each restored record therefore
    // has to find its place while neighbours deleted earlier are still missing.
    const auto deleteRun = [this] {
        ds->setRecNo(3);
        ds->deleteRecord();
        ds->first();
        ds->deleteRecord();
        ds->last();
        ds->deleteRecord();
        ds->setRecNo(2);
        ds->deleteRecord();
    };
    deleteRun();
    EXPECT_EQ(ds->recordCount(), 4);
    EXPECT_EQ(deletes->count(), 4);
    const QStringList left = column(*ds, "DESCRIZIONE");
    EXPECT_EQ(left.size(), 4);
    for (int step = 0; step < 4; ++step)
        EXPECT_TRUE(ds->undoLastChange());
    EXPECT_EQ(physical(), all);
    EXPECT_EQ(column(*ds, "DESCRIZIONE"), viewOrder);

    // The undos restored both orders, so the same steps must delete the same four records. The log
    // holds only this second run when cancelUpdates reverts it.
    deleteRun();
    EXPECT_EQ(column(*ds, "DESCRIZIONE"), left);
    ds->cancelUpdates();
    EXPECT_EQ(physical(), all);

    // Without a change log the rows are simply gone.
    ds->mergeChangeLog();
    ds->setLogChanges(false);
    ds->first();
    // Each deletion leaves the cursor on a remaining record, so the loop needs no move of its own
    // and ends when none is left.
    while (!ds->isEmpty())
        ds->deleteRecord();
    EXPECT_TRUE(physical().isEmpty());
    EXPECT_EQ(ds->changeCount(), 0);
}

TEST_F(DataSetUndo, CancelsAPendingEditFirst)
{
    ds->setRecNo(3);
    ds->edit();
    F(*ds, "DESCRIZIONE")->setAsString("pending");
    // The pending edit is dropped, but it was never posted and so is no logged change; with the
    // log empty the call still returns false.
    EXPECT_FALSE(ds->undoLastChange());
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    EXPECT_EQ(F(*ds, "DESCRIZIONE")->asString(), QStringLiteral("3"));
}

TEST_F(DataSetUndo, NothingIsLoggedWhileLogChangesIsOff)
{
    ds->setLogChanges(false);
    appendRow(*ds, 4);
    ds->first();
    // One record added and one removed without a log leave three. Cancelling later takes back only
    // the row with ORDINE 5, the one logged, so the count is three again.
    ds->deleteRecord();
    EXPECT_EQ(ds->changeCount(), 0);
    ds->setLogChanges(true);
    appendRow(*ds, 5);
    ds->cancelUpdates();
    EXPECT_EQ(ds->recordCount(), 3);
}

// ---- events and controls

TEST(DataSetEvents, DatasetEventsFireWhileControlsAreDisabled)
{
    auto ds = makeList();
    QSignalSpy scrolls(ds.get(), &DataSet::afterScroll);
    QSignalSpy posts(ds.get(), &DataSet::afterPost);
    QSignalSpy deletes(ds.get(), &DataSet::afterDelete);
    QSignalSpy resets(ds.get(), &DataSet::viewReset);
    QSignalSpy inserted(ds.get(), &DataSet::viewRowsInserted);
    QSignalSpy current(ds.get(), &DataSet::viewCurrentChanged);
    {
        // Disablers nest: the end of the inner one must not wake the views, and the single reset
        // comes when the outer one goes.
        ControlsDisabler outer(*ds);
        ControlsDisabler inner(*ds);
        appendRow(*ds, 1);
        appendRow(*ds, 2);
        ds->first();
        ds->deleteRecord();
        EXPECT_TRUE(ds->controlsDisabled());
    }
    EXPECT_FALSE(ds->controlsDisabled());
    EXPECT_EQ(posts.count(), 2);
    EXPECT_EQ(deletes.count(), 1);
    EXPECT_GE(scrolls.count(), 4);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(resets.count(), 1); // one reset when the last disabler goes
    EXPECT_EQ(current.count(), 1);
    ds->enableControls(); // unbalanced: ignored
    EXPECT_EQ(resets.count(), 1);
}

TEST(DataSetEvents, OrderAroundAnAppend)
{
    auto ds = makeList();
    QStringList order;
    for (auto [signal, name] : std::initializer_list<std::pair<void (DataSet::*)(), const char*>> {
             { &DataSet::beforeInsert, "beforeInsert" }, { &DataSet::afterInsert, "afterInsert" },
             { &DataSet::beforePost, "beforePost" }, { &DataSet::afterPost, "afterPost" },
             { &DataSet::afterScroll, "afterScroll" }, { &DataSet::updateRecord, "updateRecord" } }) {
        // The name is captured through an initializer because C++17 does not let a lambda capture
        // a structured binding directly.
        QObject::connect(
            ds.get(), signal, ds.get(), [&order, n = name] { order.append(QString::fromLatin1(n)); });
    }
    appendRow(*ds, 1);
    // The scroll belongs to the move onto the new row, before anything is posted. updateRecord
    // comes ahead of beforePost.
    EXPECT_EQ(order,
        (QStringList {
            "beforeInsert", "afterInsert", "afterScroll", "updateRecord", "beforePost", "afterPost" }));
}

TEST(DataSetEvents, ViewTextRunsTheHandlerOnTheRowAsked)
{
    auto ds = makeList();
    appendRow(*ds, 1, 5, "uno");
    appendRow(*ds, 2, 6, "due");
    // The handler reads a second field through the dataset, so the text is right only if the whole
    // dataset appears to stand on the row asked for.
    F(*ds, "DESCRIZIONE")->setOnGetText([](const Field& f, bool) {
        return f.asString() + QLatin1Char('/') + f.dataSet()->fieldByName("TIPO")->asString();
    });
    ds->first();
    // Row 1 is the second record, while the cursor is on the first: the answer must be due/6 and
    // not mix in the TIPO 5 of the current record.
    EXPECT_EQ(ds->displayTextAt(1, 3), QStringLiteral("due/6"));
    EXPECT_EQ(F(*ds, "DESCRIZIONE")->displayText(), QStringLiteral("uno/5")); // cursor unchanged
    ds->last();
    ds->edit();
    F(*ds, "TIPO")->setAsInteger(7);
    EXPECT_EQ(ds->displayTextAt(1, 3), QStringLiteral("due/7")); // the buffer of the row in edit
}

// ---- packets

TEST(DataSetPacket, ToPacketWritesEveryRecordInPhysicalOrder)
{
    auto ds = makeList();
    appendRow(*ds, 3, 1, "c");
    appendRow(*ds, 1, 2, "a");
    appendRow(*ds, 2, 1, "b");
    ds->addIndex("PrimaryIndex", "TIPO;ORDINE", IndexOption::Primary);
    ds->setIndexName("PrimaryIndex");
    // The range hides record a and the filter then hides c, which leaves only b in view. The
    // packet must still carry all three, in the order they were appended.
    ds->setRange({ 1 }, { 1 });
    ds->setFilter("ORDINE=2");
    ds->setFiltered(true);
    ds->first();
    ds->edit();
    // Left unposted on purpose: the packet gives b for this record, because it takes stored values
    // and not the edit buffer.
    F(*ds, "DESCRIZIONE")->setAsString("pending");
    const DataPacket packet = ds->toPacket();
    ASSERT_EQ(packet.rows.size(), 3);
    EXPECT_EQ(packet.rows[0][3].toString(), QStringLiteral("c"));
    EXPECT_EQ(packet.rows[1][3].toString(), QStringLiteral("a"));
    EXPECT_EQ(packet.rows[2][3].toString(), QStringLiteral("b"));
    EXPECT_EQ(packet.autoIncValue, 4);
    EXPECT_EQ(packet.fields, ds->fieldDefs());
}

TEST(DataSetPacket, FromPacketMapsByNameAndKeepsUnknownFields)
{
    DataPacket packet;
    // The packet spells one name in lower case, lists the fields in another order, brings an
    // unknown one and lacks TIPO and IDUNICO. Matching by position would mix up the values.
    packet.fields = { wideString("descrizione", 100), integer("EXTRA"), integer("ORDINE") };
    packet.rows = { { QStringLiteral("una descrizione molto più lunga di quaranta caratteri"), 7, 1 } };
    packet.params = { { QStringLiteral("LCID"), QStringLiteral("1040") } };

    auto ds = makeList();
    // Kept to compare the pointer after the load, since a program may hold on to field objects
    // between loads.
    Field* ordine = F(*ds, "ORDINE");
    ds->fromPacket(packet);
    EXPECT_EQ(F(*ds, "ORDINE"), ordine); // program fields survive a load
    EXPECT_EQ(ds->fieldCount(), 5);
    // The program's size of 40 wins over the packet's 100, and the longer text is cut to fit.
    EXPECT_EQ(F(*ds, "DESCRIZIONE")->asString().size(), 40);
    EXPECT_EQ(F(*ds, "EXTRA")->asInteger(), 7);
    // A load does not generate ids: a field the packet lacks is null.
    EXPECT_TRUE(F(*ds, "IDUNICO")->isNull());
    const DataPacket back = ds->toPacket();
    EXPECT_EQ(back.fields.size(), 5);
    EXPECT_EQ(back.fields.last().name, QStringLiteral("EXTRA"));
    EXPECT_EQ(back.params, packet.params);

    ds->close(); // the packet's own fields go
    EXPECT_EQ(ds->fieldCount(), 4);
    EXPECT_EQ(ds->findField("EXTRA"), nullptr);
}

TEST(DataSetPacket, RoundTripWithoutDefinedFields)
{
    auto source = makeList();
    appendRow(*source, 1, 2, "uno");
    appendRow(*source, 2, 2, QString());
    DataSet copy;
    copy.fromPacket(source->toPacket());
    EXPECT_EQ(copy.fieldDefs(), source->fieldDefs());
    EXPECT_EQ(copy.toPacket().rows, source->toPacket().rows);
    EXPECT_EQ(copy.recNo(), 1);
    // Loaded rows are the starting point and not changes, so there is nothing to undo.
    EXPECT_EQ(copy.changeCount(), 0);
}

TEST(DataSetPacket, CreateDataSetAfterALoadKeepsThePacketFields)
{
    auto source = makeList();
    appendRow(*source, 1);
    DataSet ds;
    ds.fromPacket(source->toPacket());
    // Drops the record but takes over the packet's fields as the dataset's definition, which is
    // why the four fields outlast the close below.
    ds.createDataSet();
    EXPECT_EQ(ds.fieldDefs(), source->fieldDefs());
    EXPECT_TRUE(ds.isEmpty());
    ds.close();
    EXPECT_EQ(ds.fieldCount(), 4); // now the dataset's own
}

TEST(DataSetPacket, DuplicateKeysInAPacketAreRefusedAndTheIndexStays)
{
    DataSet ds;
    ds.setFieldDefs({ integer("A") });
    // Primary alone, without Unique, is enough to refuse the two equal keys below.
    ds.addIndex("PrimaryIndex", "A", IndexOption::Primary);
    ds.setIndexName("PrimaryIndex");
    DataPacket packet;
    packet.fields = { integer("A") };
    packet.rows = { { 1 }, { 1 } };
    EXPECT_THROW(ds.fromPacket(packet), DataSetError);
    EXPECT_FALSE(ds.isActive());
    EXPECT_EQ(ds.indexName(), QStringLiteral("PrimaryIndex"));
    // Fails nothing this time, and arrives out of order: standing on 1 afterwards proves that the
    // index chosen before the failed load is still applied.
    packet.rows = { { 2 }, { 1 } };
    ds.fromPacket(packet);
    EXPECT_EQ(ds.fieldByName("A")->asInteger(), 1);
}

TEST(DataSetPacket, AValueThatDoesNotConvertLeavesTheDataSetClosed)
{
    DataPacket packet;
    packet.fields = { smallInt("A") };
    // The first row converts; 100000 is beyond the 32767 a 16-bit integer can hold. The load is
    // refused as a whole, and not even the packet's field stays.
    packet.rows = { { QVariant(1) }, { QVariant(100000) } };
    DataSet ds;
    EXPECT_THROW(ds.fromPacket(packet), DataSetError);
    EXPECT_FALSE(ds.isActive());
    EXPECT_EQ(ds.fieldCount(), 0);
}

TEST(DataSetDefinition, RedefineWidensAFieldInPlace)
{
    auto ds = makeList();
    ds->close();
    ds->redefineField("DESCRIZIONE", wideString("DESCRIZIONE", 5));
    ds->createDataSet();
    appendRow(*ds, 1, 0, "abcdefgh");
    EXPECT_EQ(F(*ds, "DESCRIZIONE")->asString(), QStringLiteral("abcde"));
    // This time the dataset is open and holds a record. The field gets its new size without a
    // reload, and the 100 characters written next are kept whole, where the old size would have
    // cut them to 5.
    ds->redefineField("DESCRIZIONE", wideString("DESCRIZIONE", 150));
    EXPECT_EQ(F(*ds, "DESCRIZIONE")->size(), 150);
    ds->edit();
    F(*ds, "DESCRIZIONE")->setAsString(QString(100, QLatin1Char('x')));
    ds->post();
    EXPECT_EQ(F(*ds, "DESCRIZIONE")->asString().size(), 100);
}

} // namespace
