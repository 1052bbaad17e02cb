/*
 * Tests the formula dialog through its widgets: typing, buttons, keys and popup menu. The
 * FormulaForm fixture puts a formula into a FakeRecord, opens the dialog on it and looks up the
 * memo and the result field by object name; a test then acts on them and checks the shown text,
 * the dialog result, the returned value or the number of stores. Message boxes are checked through
 * the texts that ScriptedMessageBoxes reports. A derived parameterised fixture runs each menu
 * template on an empty memo.
 */
#include "case/Formula.h"
#include "support/ScriptedMessageBoxes.h"

#include <QAction>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Keeps the fields in a map and counts writes, so that a test can tell saving the same text from
// not saving.
class FakeRecord : public FormulaRecord
{
public:
    // A field that was never set reads as an empty text, not as an error.
    QString fieldText(const QString& fieldName) const override { return fields.value(fieldName); }
    void storeField(const QString& fieldName, const QString& text) override
    {
        fields[fieldName] = text;
        ++stores;
    }

    QMap<QString, QString> fields;
    int stores = 0;
};

class FormulaForm : public ::testing::Test
{
protected:
    // Has to come first in a test, because the widgets are null until then. ASSERT_NE requires a
    // void function and leaves only this one when it fails.
    void open(const QString& formula, double nOldRisultato = 0)
    {
        // The dialog is given SUPLORDA and works on the field with FORMULA in front of that name.
        record.fields[QStringLiteral("FORMULASUPLORDA")] = formula;
        form = std::make_unique<TFormulaForm>(QStringLiteral("SUPLORDA"), record, nOldRisultato);
        form->show();
        memo = form->findChild<QPlainTextEdit*>(QStringLiteral("cxMemoFORMULA"));
        result = form->findChild<QLineEdit*>(QStringLiteral("cxTextEditFORMULA"));
        ASSERT_NE(memo, nullptr);
        ASSERT_NE(result, nullptr);
    }

    void click(const char* button)
    {
        auto* b = form->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr);
        b->click();
    }

    // Finds an item by its visible caption and returns null if there is none; it can't use
    // ASSERT_NE itself because it returns a value.
    QAction* menuItem(const QString& caption) const
    {
        auto* menu = form->findChild<QMenu*>(QStringLiteral("PopupMenuFORMULE"));
        for (QAction* a : menu->actions()) {
            if (a->text() == caption)
                return a;
        }
        return nullptr;
    }

    // Declared before form so that it is destroyed after it; the dialog stores its formula here.
    FakeRecord record;
    std::unique_ptr<TFormulaForm> form;
    // This widget and the result field belong to the dialog and are valid only as long as it
    // exists.
    QPlainTextEdit* memo = nullptr;
    QLineEdit* result = nullptr;
    ScriptedMessageBoxes boxes;

private:
};

TEST_F(FormulaForm, OpensOnEmptyFormula)
{
    open(QString());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Editor di formula [SUPLORDA]"));
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_TRUE(result->text().isEmpty());
}

TEST_F(FormulaForm, OpensWithValueOfStoredFormula)
{
    open(QStringLiteral("12,5*4+&(3;4;5)"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("12,5*4+&(3;4;5)"));
    // 50 plus the triangle area 6; the trailing blank is part of the displayed text.
    EXPECT_EQ(result->text(), QStringLiteral("56,00 "));
}

TEST_F(FormulaForm, TypedPointBecomesDecimalSeparator)
{
    open(QString());
    QTest::keyClicks(memo, QStringLiteral("2.5"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("2,5"));
    EXPECT_EQ(result->text(), QStringLiteral("2,50 "));
}

TEST_F(FormulaForm, ShowsGroupedValueWithTwoDecimals)
{
    open(QString());
    QTest::keyClicks(memo, QStringLiteral("1234,567*(0-1)"));
    EXPECT_EQ(result->text(), QStringLiteral("-1.234,57 "));
}

TEST_F(FormulaForm, ErrorWhileTypingEmptiesResultAndSetsHint)
{
    open(QString());
    QTest::keyClicks(memo, QStringLiteral("1/0"));
    EXPECT_TRUE(result->text().isEmpty());
    EXPECT_EQ(form->toolTip(), QStringLiteral("Errore: Di divisione per zero"));

    // Removes the 0, which leaves "1/" and still an error; the 4 completes 1/4 and must clear the
    // hint.
    QTest::keyClick(memo, Qt::Key_Backspace);
    QTest::keyClicks(memo, QStringLiteral("4"));
    EXPECT_EQ(result->text(), QStringLiteral("0,25 "));
    EXPECT_TRUE(form->toolTip().isEmpty());
}

TEST_F(FormulaForm, EnterSavesInsteadOfBreakingTheLine)
{
    open(QString());
    QTest::keyClicks(memo, QStringLiteral("2*3"));
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("2*3"));
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(record.fields.value(QStringLiteral("FORMULASUPLORDA")), QStringLiteral("2*3"));
    EXPECT_EQ(form->nRisultato(), 6);
}

TEST_F(FormulaForm, SaveStoresTrimmedFormula)
{
    // Opened with 1, so the 32 below can only come from saving.
    open(QString(), 1);
    memo->setPlainText(QStringLiteral("  TrapH(10;6;4)  "));
    click("cxButtonSALVA");
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("TrapH(10;6;4)"));
    EXPECT_EQ(record.fields.value(QStringLiteral("FORMULASUPLORDA")), QStringLiteral("TrapH(10;6;4)"));
    EXPECT_EQ(record.stores, 1);
    EXPECT_EQ(form->nRisultato(), 32);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(FormulaForm, SaveOfBlankFormulaEmptiesFieldAndReturnsZero)
{
    // Opened with 5, so that the 0 returned for a blank formula differs from the opening value.
    open(QStringLiteral("5"), 5);
    memo->setPlainText(QStringLiteral("   "));
    click("cxButtonSALVA");
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(record.stores, 1);
    EXPECT_TRUE(record.fields.value(QStringLiteral("FORMULASUPLORDA")).isEmpty());
    EXPECT_EQ(form->nRisultato(), 0);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(FormulaForm, SaveRefusesInvalidFormula)
{
    open(QStringLiteral("7"), 7);
    memo->setPlainText(QStringLiteral("1/0"));
    click("cxButtonSALVA");
    // The evaluator's message followed by a full stop.
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("Errore: Di divisione per zero.") });
    // A refused save keeps the dialog open and the record untouched, so the text can still be
    // corrected.
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(record.stores, 0);
    EXPECT_EQ(record.fields.value(QStringLiteral("FORMULASUPLORDA")), QStringLiteral("7"));
}

// The evaluator gives no text for what follows a complete expression; the dialog must still say why.
TEST_F(FormulaForm, SaveRefusesLeftOverTextWithAMessage)
{
    open(QString());
    memo->setPlainText(QStringLiteral("2 3"));
    click("cxButtonSALVA");
    EXPECT_EQ(
        boxes.texts(), QStringList { QStringLiteral("Errore: Caratteri non validi dopo l'espressione.") });
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(record.stores, 0);
}

TEST_F(FormulaForm, CancelReturnsValueAtOpening)
{
    open(QStringLiteral("7,5"), 7.5);
    // Lands behind the stored text, so the caret must be at the end after opening: 7,5*2 = 15.
    QTest::keyClicks(memo, QStringLiteral("*2"));
    EXPECT_EQ(result->text(), QStringLiteral("15,00 "));
    click("cxButtonANNULLA");
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(form->nRisultato(), 7.5);
    EXPECT_EQ(record.stores, 0);
}

TEST_F(FormulaForm, EscapeCancels)
{
    open(QString(), 3);
    QTest::keyClicks(memo, QStringLiteral("9"));
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->nRisultato(), 3);
    EXPECT_EQ(record.stores, 0);
}

TEST_F(FormulaForm, MenuListsClipboardItemsThenTemplates)
{
    open(QString());
    auto* menu = form->findChild<QMenu*>(QStringLiteral("PopupMenuFORMULE"));
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    // Separators count as entries too; they become "-" so that their position is checked.
    for (const QAction* a : menu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    const QStringList expected { "Taglia", "Copia", "Incolla", "-", "Formula di Erone", "Valore assoluto",
        "Arcotangente", "Coseno", "Seno", "Logaritmo naturale", "Esponenziazione", "Quadrato",
        "Radice quadrata", "Parte intera", "Elevazione a potenza", "Interpolazione", "Area Trapezio (Lati)",
        "Area Trapezio (h)" };
    EXPECT_EQ(captions, expected);
    EXPECT_EQ(menuItem(QStringLiteral("Incolla"))->shortcut(), QKeySequence(QKeySequence::Paste));
}

// A "|" typed by the user stays; the template's own marker is the one taken out.
TEST_F(FormulaForm, TemplateReplacesSelectionAndKeepsUsersBar)
{
    open(QStringLiteral("a|b+2"));
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(4);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    // textCursor() returned a copy, so the selection takes effect only here. Positions 4 to 5
    // cover the 2.
    memo->setTextCursor(cursor);
    menuItem(QStringLiteral("Valore assoluto"))->trigger();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("a|b+abs()"));
    // Four characters of "a|b+" and four of "abs(" put the caret between the brackets.
    EXPECT_EQ(memo->textCursor().position(), 8);
    EXPECT_FALSE(memo->textCursor().hasSelection());
}

TEST_F(FormulaForm, ClipboardItemsActOnMemo)
{
    open(QStringLiteral("1+2"));
    memo->selectAll();
    menuItem(QStringLiteral("Copia"))->trigger();
    // Also drops the selection, which the paste would otherwise replace.
    memo->moveCursor(QTextCursor::End);
    menuItem(QStringLiteral("Incolla"))->trigger();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("1+21+2"));
    // The pasted 1 joins the 2 before it, so this reads 1 + 21 + 2 = 24.
    EXPECT_EQ(result->text(), QStringLiteral("24,00 "));
    memo->selectAll();
    menuItem(QStringLiteral("Taglia"))->trigger();
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_TRUE(result->text().isEmpty());
}

TEST_F(FormulaForm, RendersForInspection)
{
    open(QStringLiteral("12,5*4+&(3;4;5)"));
    // Only the success of saving is checked, not the picture itself. The macro must be a string
    // literal, as it is joined with the file name at compile time.
    const QString path = QStringLiteral(ARDEVO_BINARY_DIR "/formula_form.png");
    EXPECT_TRUE(form->grab().save(path));
}

struct TemplateCase
{
    const char* name;
    const char* caption;
    const char* text;
    // Characters before the caret, with the template's marker already gone: 2 for "&(", 5 for
    // "elev(".
    int caret;
};

// Takes open() and menuItem() from FormulaForm and adds only the parameter; TestWithParam would
// bring in a second ::testing::Test base.
class FormulaFormTemplate : public FormulaForm, public ::testing::WithParamInterface<TemplateCase>
{
};

TEST_P(FormulaFormTemplate, InsertsTextWithCaretAtMarker)
{
    const TemplateCase& c = GetParam();
    open(QString());
    QAction* item = menuItem(QString::fromUtf8(c.caption));
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(memo->toPlainText(), QString::fromUtf8(c.text));
    EXPECT_EQ(memo->textCursor().position(), c.caret);
}

// Templates with named placeholders get the caret before the first name, the others between the
// brackets.
constexpr TemplateCase kTemplateCases[] = {
    { "erone", "Formula di Erone", "&(Lato1;Lato2;Lato3)", 2 },
    { "abs", "Valore assoluto", "abs()", 4 },
    { "arctan", "Arcotangente", "arctan()", 7 },
    { "cos", "Coseno", "cos()", 4 },
    { "sin", "Seno", "sin()", 4 },
    { "ln", "Logaritmo naturale", "ln()", 3 },
    { "exp", "Esponenziazione", "exp()", 4 },
    { "sqr", "Quadrato", "sqr()", 4 },
    { "sqrt", "Radice quadrata", "sqrt()", 5 },
    { "int", "Parte intera", "int()", 4 },
    { "elev", "Elevazione a potenza", "elev(numero;esponente)", 5 },
    { "intp", "Interpolazione", "intp(x;x1;x2;y1;y2)", 5 },
    { "trapl", "Area Trapezio (Lati)", "TrapL(BaseMaggiore;LatoSx;BaseMinore;LatoDx)", 6 },
    { "traph", "Area Trapezio (h)", "TrapH(BaseMaggiore;BaseMinore;Altezza)", 6 },
};

INSTANTIATE_TEST_SUITE_P(Templates, FormulaFormTemplate, ::testing::ValuesIn(kTemplateCases),
    [](const ::testing::TestParamInfo<TemplateCase>& info) { return std::string(info.param.name); });

} // namespace
