#pragma once

#include <QString>

class QTextCursor;
class QTextDocument;

/// Routines that work on the rich text of a letter being composed. They take the editor's
/// QTextDocument (or a cursor into it), so they run headless.
namespace Routine {

/// Applies the case directives written in a composed letter, in this order:
/// "PrimaLetteraMaiuscola[text]" (first character in upper case), "TuttoMaiuscolo[text]" (a-z in
/// upper case) and "TuttoMinuscolo[text]" (A-Z in lower case). Each directive ends at the first
/// "]" after it, which may lie in a later paragraph; directive and "]" are removed and every
/// character of the text keeps its own format:
/// "Sig. TuttoMaiuscolo[rossi] mario" -> "Sig. ROSSI mario".
/// A directive with no "]" after it is left as it stands.
void ApplicaMaiuscoleMinuscole(QTextDocument& document);

/// The message to show when InserisciTestoRTF fails.
inline const QString ErroreInserimentoRTF = QStringLiteral("Errore nell'inserimento del testo RTF.");

/// Inserts the whole rich text of @p source at @p target, replacing its selection, with the
/// formats, tables and pictures of the source, as one undo step. False (and nothing inserted)
/// when @p target is not a cursor into a document; the caller then shows ErroreInserimentoRTF.
bool InserisciTestoRTF(const QTextDocument& source, QTextCursor& target);

}
