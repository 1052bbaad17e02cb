/*
 * Checks spelling in layers: splitting text into word spans, judging words against the Italian
 * dictionary, and underlining the wrong ones in a document. Spans are offsets into the original
 * text, so the tests turn them back into strings before comparing. The dictionary tests fail in
 * SetUp when hunspell-it is not installed, while the splitting and missing-dictionary tests run
 * without it.
 */
#include "case/core/SpellCheck.h"

#include "platform/spell/SpellChecker.h"

#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

using spelling::WordSpan;

namespace {

// The spans must come from this same text, since they carry only a start and a length.
QStringList texts(const QString& text, const QList<WordSpan>& spans)
{
    QStringList out;
    for (const WordSpan& w : spans)
        out << text.mid(w.start, w.length);
    return out;
}

TEST(SpellWords, splitsAtBlanksAndPunctuationKeepingElisions)
{
    // Straight and curly apostrophes both keep an elision in one word, and the final one of "po'"
    // stays. Tokens with digits, such as 3 and 12a, are left out entirely.
    const QString text = QStringLiteral("Dell’immobile, 3 piani; po' di l'area (sub 12a) e L'ANNO");
    EXPECT_EQ(texts(text, spelling::words(text)),
        (QStringList { QStringLiteral("Dell’immobile"), QStringLiteral("piani"), QStringLiteral("po'"),
            QStringLiteral("di"), QStringLiteral("l'area"), QStringLiteral("sub"), QStringLiteral("e"),
            QStringLiteral("L'ANNO") }));
    // Apostrophes without a letter do not make a word.
    EXPECT_TRUE(spelling::words(QStringLiteral(" '' 42 ")).isEmpty());
}

class ItalianSpelling : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_checker = SpellChecker::italian();
        ASSERT_NE(m_checker, nullptr) << "the Italian dictionary (hunspell-it) is not installed";
    }
    std::unique_ptr<SpellChecker> m_checker;
};

TEST_F(ItalianSpelling, findsTheOneMisspeltWordOfASentence)
{
    const QString text = QStringLiteral(
        "L'unità immobiliare è situata nel commune di Città di Castello, al piano terra dell'edificio.");
    EXPECT_EQ(texts(text, spelling::misspelt(*m_checker, text)), QStringList { QStringLiteral("commune") });
    EXPECT_TRUE(m_checker->suggestions(QStringLiteral("commune")).contains(QStringLiteral("comune")));
}

TEST_F(ItalianSpelling, elisionsCountWhenBothPartsAreWords)
{
    EXPECT_TRUE(spelling::isCorrect(*m_checker, QStringLiteral("dell'immobile")));
    EXPECT_TRUE(spelling::isCorrect(*m_checker, QStringLiteral("dell’immobile")));
    EXPECT_TRUE(spelling::isCorrect(*m_checker, QStringLiteral("all'ingresso")));
    // One unknown part is enough to reject the whole: here the part after the apostrophe, in the
    // next line the one before it.
    EXPECT_FALSE(spelling::isCorrect(*m_checker, QStringLiteral("dell'imobile")));
    EXPECT_FALSE(spelling::isCorrect(*m_checker, QStringLiteral("xyz'immobile")));
}

TEST_F(ItalianSpelling, highlighterUnderlinesOnlyTheWrongWord)
{
    QTextDocument document(QStringLiteral("Il fabricato dell'immobile"));
    spelling::SpellHighlighter highlighter(*m_checker, &document);
    // Formats the text at once, so the layout can be read without running the event loop.
    highlighter.rehighlight();
    const QList<QTextLayout::FormatRange> formats = document.firstBlock().layout()->formats();
    ASSERT_EQ(formats.size(), 1);
    EXPECT_EQ(formats[0].start, 3);
    EXPECT_EQ(formats[0].length, 9);
    EXPECT_EQ(formats[0].format.underlineStyle(), QTextCharFormat::SpellCheckUnderline);
}

TEST(SpellChecker, missingDictionaryIsNotAChecker)
{
    EXPECT_EQ(SpellChecker::italian(QStringLiteral("/nonexistent")), nullptr);
    // The factory returns null for a missing dictionary, but the constructor still yields an
    // object. That object reports itself invalid and accepts the word, so text is not marked wrong
    // for lack of a dictionary.
    SpellChecker none(QStringLiteral("/nonexistent"), QStringLiteral("it_IT"));
    EXPECT_FALSE(none.isValid());
    EXPECT_TRUE(none.isCorrect(QStringLiteral("qualsiasi")));
}

} // namespace
