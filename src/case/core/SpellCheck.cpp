/*
 * Text is cut into words by words(), each is tested by isCorrect(), and misspelt() keeps the spans
 * that fail. The highlighter runs this chain on each block; spans are offsets into the text passed
 * in, so they serve directly as format positions.
 */
#include "case/core/SpellCheck.h"

#include "platform/spell/SpellChecker.h"

#include <QTextCharFormat>

namespace spelling {

namespace {

    bool isApostrophe(QChar c) { return c == QLatin1Char('\'') || c == QChar(0x2019); }

} // namespace

QList<WordSpan> words(const QString& text)
{
    QList<WordSpan> out;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        if (!text.at(i).isLetterOrNumber()) {
            ++i;
            continue;
        }
        const int start = i;
        bool digit = false;
        while (i < n) {
            const QChar c = text.at(i);
            if (c.isLetterOrNumber()) {
                digit = digit || c.isDigit();
                ++i;
            } else if (isApostrophe(c) && i > start) {
                ++i;
                // An apostrophe not followed by a letter still belongs to the word but ends it:
                // "L'8 marzo" gives "L'" and "marzo", the "8" being dropped as a run with a digit.
                if (i >= n || !text.at(i).isLetter())
                    break;
            } else {
                break;
            }
        }
        if (!digit)
            out.append(WordSpan { start, i - start });
    }
    return out;
}

bool isCorrect(const SpellChecker& checker, const QString& word)
{
    if (checker.isCorrect(word))
        return true;
    QString plain = word;
    plain.replace(QChar(0x2019), QLatin1Char('\''));
    const qsizetype apostrophe = plain.indexOf(QLatin1Char('\''));
    if (apostrophe < 0)
        return false;
    // The dictionary may hold the whole word with the straight apostrophe only.
    if (plain != word && checker.isCorrect(plain))
        return true;
    const QString head = plain.left(apostrophe + 1);
    const QString rest = plain.mid(apostrophe + 1);
    // With nothing after the apostrophe there is no second part to test, so "po'" must be accepted
    // whole.
    return !rest.isEmpty() && checker.isCorrect(head) && checker.isCorrect(rest);
}

QList<WordSpan> misspelt(const SpellChecker& checker, const QString& text)
{
    QList<WordSpan> out;
    for (const WordSpan& w : words(text)) {
        if (!isCorrect(checker, text.mid(w.start, w.length)))
            out.append(w);
    }
    return out;
}

const SpellChecker* dizionarioItaliano()
{
    // A null result is kept too: a missing dictionary is not looked for again until the program
    // restarts.
    static const std::unique_ptr<SpellChecker> checker = SpellChecker::italian();
    return checker.get();
}

SpellHighlighter::SpellHighlighter(const SpellChecker& checker, QTextDocument* document)
    : QSyntaxHighlighter(document)
    , m_checker(checker)
{
}

void SpellHighlighter::highlightBlock(const QString& text)
{
    QTextCharFormat wrong;
    wrong.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    wrong.setUnderlineColor(Qt::red);
    for (const WordSpan& w : misspelt(m_checker, text))
        setFormat(w.start, w.length, wrong);
}

} // namespace spelling
