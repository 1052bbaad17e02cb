#pragma once

#include <QList>
#include <QString>
#include <QSyntaxHighlighter>

class SpellChecker;

/// Spell checking of the case's long texts.
namespace spelling {

/// One word of a text: where it starts and how long it is.
struct WordSpan
{
    int start = 0;
    int length = 0;

    friend bool operator==(const WordSpan&, const WordSpan&) = default;
};

/// The words of \a text: runs of letters, joined across an apostrophe ("'" or "’") that stands
/// between letters, and keeping one that ends them ("po'"). Runs holding a digit are not words.
/// "Dell'immobile, 3 piani" → "Dell'immobile", "piani".
QList<WordSpan> words(const QString& text);

/// True when \a checker takes \a word, or when the word holds an apostrophe and, with every "’"
/// made "'", both the part up to and including its first apostrophe and the rest are correct
/// words: "dell'immobile" when "dell'" and "immobile" are.
bool isCorrect(const SpellChecker& checker, const QString& word);

/// The misspelt words of \a text.
QList<WordSpan> misspelt(const SpellChecker& checker, const QString& text);

/// The Italian dictionary of the system, loaded at the first call and kept for the program's
/// life; null when it is not installed (spell checking is then off). User-interface thread only.
const SpellChecker* dizionarioItaliano();

/// Marks the misspelt words of a document with a red wavy underline as the text is typed.
class SpellHighlighter : public QSyntaxHighlighter
{
public:
    /// \a checker is not owned and must outlive the highlighter.
    SpellHighlighter(const SpellChecker& checker, QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;

private:
    const SpellChecker& m_checker;
};

} // namespace spelling
