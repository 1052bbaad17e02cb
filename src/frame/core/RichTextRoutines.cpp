/*
 * Rewrites case directives inside a rich-text document and inserts one document into another.
 * ApplicaMaiuscoleMinuscole makes one pass over the document per directive, and applyDirective
 * finds, converts and removes each occurrence through text cursors, so character formats survive.
 */
#include "RichTextRoutines.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace Routine {

namespace {

    enum class CaseChange { FirstUpper, AllUpper, AllLower };

    // FirstUpper uses Unicode upper-casing, so an accented first letter changes too, while the
    // other two touch ASCII letters only. One character always yields one character, which
    // applyDirective relies on for its positions.
    QChar changedCase(QChar c, CaseChange change, bool first)
    {
        switch (change) {
        case CaseChange::FirstUpper:
            return first ? c.toUpper() : c;
        case CaseChange::AllUpper:
            return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
        case CaseChange::AllLower:
            return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
        }
        return c;
    }

    void applyDirective(QTextDocument& document, const QString& directive, CaseChange change)
    {
        int searchFrom = 0;
        // After a rewrite searchFrom stays where it is: the directive's name is gone from the
        // text, so the next search finds a later one. An unclosed directive remains, so the search
        // must step past it or it would loop forever.
        for (;;) {
            const QTextCursor found
                = document.find(directive, searchFrom, QTextDocument::FindCaseSensitively);
            if (found.isNull())
                return;
            const int start = found.selectionStart();
            const int contentStart = found.selectionEnd();
            const QTextCursor closing
                = document.find(QStringLiteral("]"), contentStart, QTextDocument::FindCaseSensitively);
            if (closing.isNull()) {
                // Nothing closes this directive: leave it and look further on.
                searchFrom = contentStart;
                continue;
            }
            const int closingPos = closing.selectionStart();

            QTextCursor cursor(&document);
            cursor.beginEditBlock();
            for (int pos = contentStart; pos < closingPos; ++pos) {
                const QChar c = document.characterAt(pos);
                const QChar changed = changedCase(c, change, pos == contentStart);
                if (changed == c)
                    continue;
                cursor.setPosition(pos);
                cursor.setPosition(pos + 1, QTextCursor::KeepAnchor);
                // charFormat() describes the character before the cursor position, here pos + 1,
                // and so the one being replaced.
                const QTextCharFormat format = cursor.charFormat();
                cursor.insertText(QString(changed), format);
            }
            // The closing bracket goes first: removing the directive's name before it would shift
            // closingPos.
            cursor.setPosition(closingPos);
            cursor.setPosition(closingPos + 1, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            cursor.setPosition(start);
            cursor.setPosition(contentStart, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            cursor.endEditBlock();
        }
    }

}

void ApplicaMaiuscoleMinuscole(QTextDocument& document)
{
    applyDirective(document, QStringLiteral("PrimaLetteraMaiuscola["), CaseChange::FirstUpper);
    applyDirective(document, QStringLiteral("TuttoMaiuscolo["), CaseChange::AllUpper);
    applyDirective(document, QStringLiteral("TuttoMinuscolo["), CaseChange::AllLower);
}

bool InserisciTestoRTF(const QTextDocument& source, QTextCursor& target)
{
    if (target.isNull() || !target.document())
        return false;
    target.beginEditBlock();
    // The fragment is a copy of the source's content, so the source document stays unchanged.
    target.insertFragment(QTextDocumentFragment(&source));
    target.endEditBlock();
    return true;
}

}
