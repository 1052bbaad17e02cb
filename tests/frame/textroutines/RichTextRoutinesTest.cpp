/*
 * Checks two routines that edit a QTextDocument in place: one applies bracketed case directives
 * and removes their markup, the other puts the content of one document over a selection in
 * another. The table of directive cases compares plain text, where only characters and paragraph
 * breaks count. Separate tests then read character formats and the undo history, which plain text
 * cannot show.
 */
#include "frame/core/RichTextRoutines.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace Routine;

namespace {

struct DirectiveCase
{
    const char* name;
    const char* text;
    const char* expected;
};

// GoogleTest finds this overload through the namespace of DirectiveCase; without it a failing case
// would print as the raw bytes of three pointers.
void PrintTo(const DirectiveCase& c, std::ostream* os) { *os << c.name; }

class ApplicaMaiuscoleMinuscoleTest : public ::testing::TestWithParam<DirectiveCase>
{
};

TEST_P(ApplicaMaiuscoleMinuscoleTest, AppliesTheDirectives)
{
    const DirectiveCase& c = GetParam();
    QTextDocument document;
    document.setPlainText(QString::fromUtf8(c.text));
    ApplicaMaiuscoleMinuscole(document);
    EXPECT_EQ(document.toPlainText(), QString::fromUtf8(c.expected));
}

// A directive needs its own closing bracket: an opening without one stays as typed, and a bracket
// that came earlier does not count. In "x] TuttoMinuscolo[AB TuttoMaiuscolo[cd]" the only later
// bracket goes to the inner directive, so cd becomes CD and "TuttoMinuscolo[AB" remains. The
// whole-text directives leave à and À alone, while PrimaLetteraMaiuscola does turn è into È.
INSTANTIATE_TEST_SUITE_P(Vectors, ApplicaMaiuscoleMinuscoleTest,
    ::testing::Values(DirectiveCase { "all_upper", "Sig. TuttoMaiuscolo[rossi] mario", "Sig. ROSSI mario" },
        DirectiveCase { "first_upper", "PrimaLetteraMaiuscola[il] tecnico", "Il tecnico" },
        DirectiveCase { "all_lower", "TuttoMinuscolo[ROMA]", "roma" },
        DirectiveCase { "only_ascii_letters_change", "TuttoMaiuscolo[àbc] TuttoMinuscolo[ÀBC]", "àBC Àbc" },
        DirectiveCase { "first_accented", "PrimaLetteraMaiuscola[è] vero", "È vero" },
        DirectiveCase { "every_occurrence", "TuttoMaiuscolo[a] e TuttoMaiuscolo[b]", "A e B" },
        DirectiveCase { "across_paragraphs", "TuttoMaiuscolo[uno\ndue] tre", "UNO\nDUE tre" },
        DirectiveCase { "empty_content", "PrimaLetteraMaiuscola[]x", "x" },
        DirectiveCase { "unclosed_left_alone", "TuttoMaiuscolo[abc", "TuttoMaiuscolo[abc" },
        DirectiveCase { "unclosed_after_a_bracket", "a] TuttoMaiuscolo[abc", "a] TuttoMaiuscolo[abc" },
        DirectiveCase { "unclosed_does_not_stop_others", "x] TuttoMinuscolo[AB TuttoMaiuscolo[cd]",
            "x] TuttoMinuscolo[AB CD" },
        DirectiveCase { "directive_case_matters", "tuttomaiuscolo[abc]", "tuttomaiuscolo[abc]" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ApplicaMaiuscoleMinuscoleFormatTest, KeepsTheFormatOfEachCharacter)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Sig. TuttoMaiuscolo["), plain);
    cursor.insertText(QStringLiteral("rossi"), bold);
    cursor.insertText(QStringLiteral("] mario"), plain);

    ApplicaMaiuscoleMinuscole(document);

    ASSERT_EQ(document.toPlainText(), QStringLiteral("Sig. ROSSI mario"));
    // QTextCursor::charFormat() describes the character before the cursor, hence position + 1: to
    // read the R at index 5 the cursor must stand at 6.
    const auto weightAt = [&document](int position) {
        QTextCursor c(&document);
        c.setPosition(position + 1);
        return c.charFormat().fontWeight();
    };
    EXPECT_EQ(weightAt(5), QFont::Bold); // R
    EXPECT_EQ(weightAt(9), QFont::Bold); // I
    EXPECT_NE(weightAt(11), QFont::Bold); // m
    EXPECT_NE(weightAt(0), QFont::Bold); // S
}

TEST(ApplicaMaiuscoleMinuscoleFormatTest, IsOneUndoStepPerDirective)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("TuttoMaiuscolo[ab]"));
    ApplicaMaiuscoleMinuscole(document);
    ASSERT_EQ(document.toPlainText(), QStringLiteral("AB"));
    // setPlainText() clears the undo history, so this single undo can only take back the
    // directive; removing the markup and changing the letters must therefore form one edit block.
    document.undo();
    EXPECT_EQ(document.toPlainText(), QStringLiteral("TuttoMaiuscolo[ab]"));
}

TEST(InserisciTestoRTFTest, ReplacesTheSelectionWithTheFormattedSource)
{
    QTextDocument source;
    QTextCursor sourceCursor(&source);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    sourceCursor.insertText(QStringLiteral("Bold"), bold);
    sourceCursor.insertText(QStringLiteral(" text"), QTextCharFormat());

    QTextDocument target;
    target.setPlainText(QStringLiteral("AAA XXX BBB"));
    QTextCursor selection(&target);
    selection.setPosition(4);
    // The first setPosition() moved the anchor to 4 as well; keeping it there selects characters 4
    // to 6, the XXX.
    selection.setPosition(7, QTextCursor::KeepAnchor);

    ASSERT_TRUE(InserisciTestoRTF(source, selection));
    EXPECT_EQ(target.toPlainText(), QStringLiteral("AAA Bold text BBB"));
    QTextCursor probe(&target);
    // Position 5 reads the B at index 4, and position 11 below reads the e of "text" at index 10.
    probe.setPosition(5);
    EXPECT_EQ(probe.charFormat().fontWeight(), QFont::Bold);
    probe.setPosition(11);
    EXPECT_NE(probe.charFormat().fontWeight(), QFont::Bold);
}

TEST(InserisciTestoRTFTest, RefusesACursorWithoutDocument)
{
    QTextDocument source;
    source.setPlainText(QStringLiteral("x"));
    // A default-constructed cursor belongs to no document, so the routine has nowhere to insert
    // and must report false.
    QTextCursor nowhere;
    EXPECT_FALSE(InserisciTestoRTF(source, nowhere));
}

}
