/*
 * Drives a QTextEdit and its format bar through TMethodsRichEdit and checks the link in both
 * directions. A new caret or selection must set the checked state of the style and alignment
 * buttons; a click must change the selected text, or the text typed next when nothing is selected.
 * The fixture builds the editor, the buttons and the object that joins them. Tests that load the
 * sample HTML use fixed character positions, so a change to that text shifts their numbers. The
 * colour menu and an editor without buttons are covered too.
 */
#include "frame/MethodsRichEdit.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using richedit::FontStyle;

namespace {

// An editor with its format bar, as a form lays them out.
class FormatBarFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The bar is the parent and owns the buttons. It is declared before the editor and
        // therefore destroyed after it, so the buttons outlive the editor.
        for (QToolButton** button : { &m_bold, &m_italic, &m_underline, &m_left, &m_center, &m_right })
            *button = new QToolButton(&m_bar);
        FormatBarButtons buttons;
        buttons.bold = m_bold;
        buttons.italic = m_italic;
        buttons.underline = m_underline;
        buttons.left = m_left;
        buttons.center = m_center;
        buttons.right = m_right;
        m_methods = new TMethodsRichEdit(&m_editor, buttons);
    }

    // Puts the anchor at start and the caret at end, so the character at end is not selected.
    // Equal values leave a bare caret.
    void select(int start, int end)
    {
        QTextCursor cursor(m_editor.document());
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        m_editor.setTextCursor(cursor);
    }
    // charFormat() describes the character before the cursor, hence the + 1: formatAt(8) puts the
    // cursor at 9 and reads the "t" of "tre ".
    QTextCharFormat formatAt(int position) const
    {
        QTextCursor cursor(m_editor.document());
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    }

    QWidget m_bar;
    QTextEdit m_editor;
    QToolButton* m_bold = nullptr;
    QToolButton* m_italic = nullptr;
    QToolButton* m_underline = nullptr;
    QToolButton* m_left = nullptr;
    QToolButton* m_center = nullptr;
    QToolButton* m_right = nullptr;
    TMethodsRichEdit* m_methods = nullptr;
};

// "uno " plain, "due " bold, "tre " bold italic, "quattro" underlined; a second, centred
// paragraph "cinque" bold.
const char kHtml[] = "<p>uno <b>due </b><b><i>tre </i></b><u>quattro</u></p>"
                     "<p align=\"center\"><b>cinque</b></p>";

// A selection within kHtml and the button states it must produce; equal start and end stand for a
// caret.
struct SelectionCase
{
    const char* name;
    int start;
    int end;
    bool bold;
    bool italic;
    bool underline;
};

class FormatBarSelection : public FormatBarFixture, public ::testing::WithParamInterface<SelectionCase>
{
};

// From 4 to 11, "due " is bold and "tre" bold italic, so bold is down but italic is up. From 8 to
// 24 the selection begins and ends in bold text, yet it runs over "quattro", which is not bold, so
// the bold button is up.
TEST_P(FormatBarSelection, buttonsAreDownOnlyWhenTheWholeSelectionHasTheStyle)
{
    m_editor.setHtml(QString::fromLatin1(kHtml));
    const SelectionCase& c = GetParam();
    select(c.start, c.end);
    EXPECT_EQ(m_bold->isChecked(), c.bold);
    EXPECT_EQ(m_italic->isChecked(), c.italic);
    EXPECT_EQ(m_underline->isChecked(), c.underline);
}

// Positions: "uno " 0-4, "due " 4-8, "tre " 8-12, "quattro" 12-19, paragraph break 19,
// "cinque" 20-26.
const SelectionCase kSelections[] = {
    { "plain_word", 0, 3, false, false, false },
    { "bold_word", 4, 7, true, false, false },
    { "bold_italic_word", 8, 11, true, true, false },
    { "bold_then_bold_italic", 4, 11, true, false, false },
    { "plain_then_bold", 2, 6, false, false, false },
    { "underlined_word", 13, 17, false, false, true },
    { "bold_across_paragraph_break", 8, 24, false, false, false },
    { "bold_word_with_its_trailing_blank", 4, 8, true, false, false },
    { "caret_inside_bold_italic", 9, 9, true, true, false },
    { "caret_inside_plain", 2, 2, false, false, false },
};

INSTANTIATE_TEST_SUITE_P(Selections, FormatBarSelection, ::testing::ValuesIn(kSelections),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

TEST_F(FormatBarFixture, boldOnAnAlreadyBoldSelectionRemovesBoldAndKeepsItalic)
{
    m_editor.setHtml(QString::fromLatin1(kHtml));
    select(8, 11);
    ASSERT_TRUE(m_bold->isChecked());
    // The button is down, so the click takes bold away from the selection. It must change that one
    // attribute and not replace the whole character format, or italic would be lost.
    m_bold->click();
    EXPECT_FALSE(formatAt(8).fontWeight() > QFont::Normal);
    EXPECT_TRUE(formatAt(8).fontItalic());
    EXPECT_TRUE(formatAt(10).fontItalic());
    EXPECT_FALSE(m_bold->isChecked());
    // The character after the selection keeps its bold.
    EXPECT_TRUE(formatAt(11).fontWeight() > QFont::Normal);
}

// A mixed selection leaves the button up, so the click sets bold on all of it instead of inverting
// each character: "o " gains bold and "du" keeps it. Position 1 lies before the selection and
// stays plain.
TEST_F(FormatBarFixture, aPartlyBoldSelectionBecomesWhollyBold)
{
    m_editor.setHtml(QString::fromLatin1(kHtml));
    select(2, 6);
    ASSERT_FALSE(m_bold->isChecked());
    m_bold->click();
    for (int i = 2; i < 6; ++i)
        EXPECT_TRUE(formatAt(i).fontWeight() > QFont::Normal) << i;
    EXPECT_FALSE(formatAt(1).fontWeight() > QFont::Normal);
    EXPECT_TRUE(m_bold->isChecked());
}

// Whatever the mouse last did, the keyboard acts on the button's own state.
TEST_F(FormatBarFixture, theSpaceKeyTogglesAsTheMouseDoes)
{
    m_editor.setHtml(QString::fromLatin1(kHtml));
    select(0, 3);
    QTest::mouseClick(m_italic, Qt::LeftButton);
    ASSERT_TRUE(formatAt(1).fontItalic());
    // The new selection brings the buttons to the state of "due", which is not underlined, so the
    // first key press sets underline and the second clears it.
    select(4, 7);
    QTest::keyClick(m_underline, Qt::Key_Space);
    EXPECT_TRUE(formatAt(5).fontUnderline());
    QTest::keyClick(m_underline, Qt::Key_Space);
    EXPECT_FALSE(formatAt(5).fontUnderline());
    EXPECT_TRUE(formatAt(5).fontWeight() > QFont::Normal);
}

TEST_F(FormatBarFixture, withoutSelectionTheStyleIsThatOfTheTextTypedNext)
{
    m_editor.setPlainText(QStringLiteral("abc"));
    m_editor.moveCursor(QTextCursor::End);
    // The click has to follow the move: a moving caret takes over the format of the text it
    // reaches, which would discard a style chosen earlier.
    m_bold->click();
    m_editor.insertPlainText(QStringLiteral("d"));
    EXPECT_TRUE(formatAt(3).fontWeight() > QFont::Normal);
    EXPECT_FALSE(formatAt(2).fontWeight() > QFont::Normal);
    EXPECT_TRUE(m_bold->isChecked());
}

TEST_F(FormatBarFixture, theCaretInCentredTextPressesCentreAlone)
{
    m_editor.setHtml(QString::fromLatin1(kHtml));
    select(2, 2);
    EXPECT_TRUE(m_left->isChecked());
    // Position 22 lies in "cinque", the centred paragraph. Nothing is clicked; the caret alone
    // changes the buttons.
    select(22, 22);
    EXPECT_TRUE(m_center->isChecked());
    EXPECT_FALSE(m_left->isChecked());
    EXPECT_FALSE(m_right->isChecked());
}

TEST_F(FormatBarFixture, alignmentButtonsAlignTheSelectedParagraphsAndStayAGroup)
{
    m_editor.setHtml(QString::fromLatin1(kHtml));
    // Covers just a part of each paragraph. Alignment belongs to the paragraph, so both are
    // aligned as a whole.
    select(2, 22);
    m_right->click();
    const QTextBlock first = m_editor.document()->firstBlock();
    EXPECT_EQ(richedit::alignmentOf(first.blockFormat().alignment()), richedit::ParagraphAlignment::Right);
    EXPECT_EQ(
        richedit::alignmentOf(first.next().blockFormat().alignment()), richedit::ParagraphAlignment::Right);
    EXPECT_TRUE(m_right->isChecked());
    EXPECT_FALSE(m_center->isChecked());
    // Clicking the button that is down leaves it down.
    m_right->click();
    EXPECT_TRUE(m_right->isChecked());
    m_left->click();
    EXPECT_TRUE(m_left->isChecked());
    EXPECT_FALSE(m_right->isChecked());
}

TEST_F(FormatBarFixture, colourMenuListsTheSixteenColoursAndColoursTheSelection)
{
    // Created without a parent, so the test has to delete the menu itself.
    const std::unique_ptr<QMenu> menu(m_methods->createColorMenu(nullptr));
    struct Expected
    {
        const char* caption;
        const char* rgb;
    };
    const Expected expected[] = { { "Nero", "#000000" }, { "Marrone", "#800000" }, { "Verde", "#008000" },
        { "Verde oliva", "#808000" }, { "Blu scuro", "#000080" }, { "Viola", "#800080" },
        { "Verde azzuro", "#008080" }, { "Grigio", "#808080" }, { "Argento", "#c0c0c0" },
        { "Rosso", "#ff0000" }, { "Verde limone", "#00ff00" }, { "Giallo", "#ffff00" }, { "Blu", "#0000ff" },
        { "Fucsia", "#ff00ff" }, { "Celeste", "#00ffff" }, { "Bianco", "#ffffff" } };
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 16);
    m_editor.setPlainText(QStringLiteral("colori"));
    // Checks the order of the items as well as their captions. Selecting again before each trigger
    // gives every colour the same six characters to work on.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(items[i]->text(), QString::fromUtf8(expected[i].caption));
        select(0, 6);
        items[i]->trigger();
        EXPECT_EQ(formatAt(2).foreground().color().name(), QLatin1String(expected[i].rgb))
            << expected[i].caption;
    }
    // The data holds red in the lowest byte and blue in the third, the reverse of the #rrggbb
    // names: red is 255 and blue is 255 * 65536 = 16711680.
    EXPECT_EQ(items[9]->data().toInt(), 255);
    EXPECT_EQ(items[12]->data().toInt(), 16711680);
}

TEST(FormatBarWithoutButtons, theEditorStillAligns)
{
    // Switching a style without a button must have no effect and must not crash.
    TMethodsRichEdit::CommutaStile(nullptr, FontStyle::Bold, true);
    QTextEdit editor;
    // Declared after the editor, so it is destroyed before the editor it works on.
    TMethodsRichEdit methods(&editor, {});
    editor.setPlainText(QStringLiteral("x"));
    methods.AllineaCentroClick();
    EXPECT_EQ(richedit::alignmentOf(editor.document()->firstBlock().blockFormat().alignment()),
        richedit::ParagraphAlignment::Center);
}

} // namespace
