/*
 * Checks the link between widgets and dataset fields in both directions: cursor moves and field
 * writes must reach the editor, and edits must reach the field. Tests start from the same two
 * records with the cursor on the first, bind widgets, drive one side and look at the other. A line
 * edit holds its text back until focus leaves it or the dataset posts, while check boxes and plain
 * combos write at once, so the order of typing, leaving and posting matters.
 */
#include "platform/dataset/FieldBinder.h"

#include "DataSetTestUtil.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace dataset;

namespace {

class FieldBinderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sizes 10 and 9 come back as the maxLength() values the tests expect.
        ds.setFieldDefs({ wideString("COGNOME", 10), integer("ETA"), boolean("RICHIEDENTE"), wideMemo("NOTE"),
            date("DDINAS"), ansiString("SESSO", 9) });
        ds.createDataSet();
        add("Rossi", 40, true, "riga 1\r\nriga 2");
        add("Bianchi", 30, false, "");
        // Appending leaves the cursor on the new record, so without this the tests would start on
        // "Bianchi".
        ds.first();
    }
    // DDINAS and SESSO are left unset, hence null in both records; the date and read-only tests
    // rely on that.
    void add(const char* cognome, int eta, bool richiedente, const char* note)
    {
        ds.append();
        ds.fieldByName("COGNOME")->setAsString(QString::fromUtf8(cognome));
        ds.fieldByName("ETA")->setAsInteger(eta);
        ds.fieldByName("RICHIEDENTE")->setAsBoolean(richiedente);
        ds.fieldByName("NOTE")->setAsString(QString::fromUtf8(note));
        ds.post();
    }
    static void typeInto(QLineEdit& edit, const QString& text)
    {
        edit.setText(text); // emits textChanged like typing does
    }
    // Sends the focus event straight to the widget, so no visible window or real focus is needed.
    // sendEvent() returns after delivery, which lets the caller check the field on the next line.
    static void leave(QWidget& editor)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&editor, &out);
    }

    // Must stay ahead of the binder, which takes its address: members are destroyed in reverse
    // order, so the binder goes first.
    DataSet ds;
    FieldBinder binder { &ds };
};

TEST_F(FieldBinderTest, TextEditorsFollowTheCursorAndTakeTheFieldSize)
{
    QLineEdit cognome;
    ASSERT_TRUE(binder.bind(&cognome, "cognome"));
    EXPECT_EQ(cognome.maxLength(), 10);
    EXPECT_EQ(cognome.text(), QStringLiteral("Rossi"));
    ds.next();
    EXPECT_EQ(cognome.text(), QStringLiteral("Bianchi"));
    ds.append();
    EXPECT_EQ(cognome.text(), QString());
    // Drops the unposted record and returns to the one the cursor was on before append().
    ds.cancel();
    EXPECT_EQ(cognome.text(), QStringLiteral("Bianchi"));
    ds.close();
    EXPECT_EQ(cognome.text(), QString());
}

// Follows pending text through its three ends: written on leaving, posted by navigation, thrown
// away by cancel().
TEST_F(FieldBinderTest, TypedTextIsWrittenOnLeavingOrBeforeAPost)
{
    QLineEdit cognome;
    binder.bind(&cognome, "COGNOME");
    typeInto(cognome, "Verdi");
    EXPECT_EQ(ds.state(), DataSetState::Edit); // auto-edit on the first change
    EXPECT_EQ(ds.fieldByName("COGNOME")->asString(), QStringLiteral("Rossi")); // not written while typing
    leave(cognome);
    EXPECT_EQ(ds.fieldByName("COGNOME")->asString(), QStringLiteral("Verdi"));

    typeInto(cognome, "Neri");
    ds.next(); // the navigation posts what was typed
    ds.first();
    EXPECT_EQ(ds.fieldByName("COGNOME")->asString(), QStringLiteral("Neri"));

    // "Gialli" never reached the field, so cancel() has to reset the editor as well as the record.
    typeInto(cognome, "Gialli");
    ds.cancel();
    EXPECT_EQ(cognome.text(), QStringLiteral("Neri"));
}

TEST_F(FieldBinderTest, CheckBoxesWriteAtOnce)
{
    QCheckBox richiedente;
    binder.bind(&richiedente, "RICHIEDENTE");
    EXPECT_TRUE(richiedente.isChecked());
    richiedente.setChecked(false);
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_FALSE(ds.fieldByName("RICHIEDENTE")->asBoolean());
    ds.post();
    // A program assignment shows at once.
    ds.edit();
    ds.fieldByName("RICHIEDENTE")->setAsBoolean(true);
    EXPECT_TRUE(richiedente.isChecked());
}

// The editor works with "\n" and the field with "\r\n", so text is converted on the way in and on
// the way out. No focus event is sent here: post() alone collects the pending text.
TEST_F(FieldBinderTest, MemoLineEndsAreConvertedAtTheEditor)
{
    QPlainTextEdit note;
    ASSERT_TRUE(binder.bind(&note, "NOTE", "plainText"));
    EXPECT_EQ(note.toPlainText(), QStringLiteral("riga 1\nriga 2"));
    note.setPlainText(QStringLiteral("a\nb\nc"));
    ds.post();
    EXPECT_EQ(ds.fieldByName("NOTE")->asString(), QStringLiteral("a\r\nb\r\nc"));
}

TEST_F(FieldBinderTest, ErrorsAreReportedAndTheEditorShowsTheFieldAgain)
{
    QLineEdit eta;
    binder.bind(&eta, "ETA");
    QSignalSpy errors(&binder, &FieldBinder::errorOccurred);
    typeInto(eta, "quaranta");
    // The failed conversion must come out as a signal; an exception leaving post() would fail the
    // test.
    ds.post();
    ASSERT_EQ(errors.count(), 1);
    EXPECT_TRUE(errors.at(0).at(0).toString().contains(QStringLiteral("'ETA'")));
    EXPECT_EQ(eta.text(), QStringLiteral("40"));
    EXPECT_EQ(ds.fieldByName("ETA")->asInteger(), 40);
}

TEST_F(FieldBinderTest, ReadOnlyDataSetsAndFieldsMakeTheEditorReadOnly)
{
    QLineEdit cognome;
    cognome.setReadOnly(true); // the form's own choice stays
    QLineEdit sesso;
    binder.bind(&cognome, "COGNOME");
    binder.bind(&sesso, "SESSO");
    EXPECT_TRUE(cognome.isReadOnly());
    EXPECT_FALSE(sesso.isReadOnly());
    EXPECT_EQ(sesso.maxLength(), 9);
    ds.setReadOnly(true);
    binder.refresh();
    EXPECT_TRUE(sesso.isReadOnly());
    QSignalSpy errors(&binder, &FieldBinder::errorOccurred);
    typeInto(sesso, "MASCHILE"); // a program write to a read-only binding is refused
    EXPECT_EQ(errors.count(), 1);
    // SESSO is null, so restoring the editor empties it; the state check below shows that no edit
    // was started.
    EXPECT_EQ(sesso.text(), QString());
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    ds.setReadOnly(false);
    binder.refresh();
    EXPECT_FALSE(sesso.isReadOnly());
    EXPECT_TRUE(cognome.isReadOnly());
}

// Typing starts an insert, and a new record normally blanks its editors, as append() does in the
// first test. The typed text has to survive that.
TEST_F(FieldBinderTest, TypingIntoAnEmptyDataSetInsertsAndKeepsTheText)
{
    ds.emptyDataSet();
    QLineEdit cognome;
    binder.bind(&cognome, "COGNOME");
    typeInto(cognome, "Nuovo");
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    EXPECT_EQ(cognome.text(), QStringLiteral("Nuovo"));
    ds.post();
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.fieldByName("COGNOME")->asString(), QStringLiteral("Nuovo"));
}

TEST_F(FieldBinderTest, AnEmptyDateIsTheEditorsMinimum)
{
    // A date edit cannot be empty, so its minimum date stands for null in both directions. The
    // minimum is set before binding, since the first value shown already depends on it.
    QDateEdit nascita;
    nascita.setMinimumDate(QDate(1800, 1, 1));
    nascita.setSpecialValueText(QStringLiteral(" "));
    binder.bind(&nascita, "DDINAS");
    EXPECT_EQ(nascita.date(), QDate(1800, 1, 1));
    nascita.setDate(QDate(1980, 2, 29));
    ds.post();
    EXPECT_EQ(ds.fieldByName("DDINAS")->asDate(), QDate(1980, 2, 29));
    nascita.setDate(nascita.minimumDate());
    ds.post();
    EXPECT_TRUE(ds.fieldByName("DDINAS")->isNull());
}

TEST_F(FieldBinderTest, UnfocusedEditorsShowTheDisplayText)
{
    ds.fieldByName("COGNOME")->setOnGetText(
        [](const Field& f, bool display) { return display ? f.asString().toUpper() : f.asString(); });
    QLineEdit cognome;
    QComboBox sesso;
    sesso.addItems({ QString(), QStringLiteral("MASCHILE"), QStringLiteral("FEMMINILE") });
    binder.bind(&cognome, "COGNOME");
    binder.bind(&sesso, "SESSO");
    EXPECT_EQ(cognome.text(), QStringLiteral("ROSSI"));
    // "FEMMINILE" is nine characters long and just fits the field.
    sesso.setCurrentIndex(2); // a plain combo writes at once
    EXPECT_EQ(ds.fieldByName("SESSO")->asString(), QStringLiteral("FEMMINILE"));
}

TEST_F(FieldBinderTest, EditorsMayGoFirst)
{
    auto* cognome = new QLineEdit;
    binder.bind(cognome, "COGNOME");
    delete cognome;
    ds.next();
    ds.edit();
    ds.post();
    // The pointer now serves only as a lookup key; the empty answer shows that the binding went
    // with the widget.
    EXPECT_EQ(binder.fieldOf(cognome), QString());
}

TEST_F(FieldBinderTest, AnEditorFindsItsBinder)
{
    QLineEdit cognome;
    QLineEdit unbound;
    EXPECT_EQ(FieldBinder::binderOf(&cognome), nullptr);
    binder.bind(&cognome, "COGNOME");
    EXPECT_EQ(FieldBinder::binderOf(&cognome), &binder);
    EXPECT_EQ(FieldBinder::binderOf(&unbound), nullptr);
    {
        // Lives only in this block, so the binder dies while its editor is still there, the
        // reverse of the previous test.
        FieldBinder other(&ds);
        other.bind(&unbound, "NOTE");
        EXPECT_EQ(FieldBinder::binderOf(&unbound), &other);
    }
    EXPECT_EQ(FieldBinder::binderOf(&unbound), nullptr); // its binder is gone
    binder.unbind(&cognome);
    EXPECT_EQ(FieldBinder::binderOf(&cognome), nullptr);
}

} // namespace
