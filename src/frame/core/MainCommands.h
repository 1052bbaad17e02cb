#pragma once

#include <QString>

/// The rules of the main window's commands that need no widget: the action numbers forwarded to
/// the case window, the names and captions of documents, and which hints the status bar shows.
namespace maincommands {

/// The number of the case window's action that the main-window item named \a itemName forwards
/// (btnTaglia 1, btnCopia 2, ..., btnImportaVisuraXML 47); 0 for any other item.
int forwardedAction(const QString& itemName);

/// The action that composes a letter or form from a base text, sent with the text's path.
inline constexpr int kComposeBaseText = 27;

/// True when the item description \a description names a base text that can be composed: its
/// extension, in upper case, is ".RTF" or ".PDF".
bool isComposableBaseText(const QString& description);

/// The base name of every new document.
inline const QString kNewDocumentName = QStringLiteral("Nuovo documento");
/// The extension of case documents, without the dot.
inline const QString kDocumentExtension = QStringLiteral("KR6");

/// The file a new document is proposed under: \a dataPath + "/Nuovo documento.KR6", or with
/// " (n)" before the extension when \a openCaseWindows (n) is above 0.
QString newDocumentPath(const QString& dataPath, int openCaseWindows);

/// True for a document that was never saved under a name of its own: its file name contains
/// "Nuovo documento". Such a document never enters the recent list and is always saved through
/// the save-as dialog.
bool isNewDocument(const QString& path);

/// A case window's caption: the document's file name without folder and without its last
/// four characters ("/data/Villa.KR6" → "Villa").
QString documentCaption(const QString& path);

/// The file name of \a path with ".KR6" appended when it has no extension at all (what a save
/// dialog's default extension does).
QString withDocumentExtension(const QString& path);

/// False for a hint that is a hint command ("CALCOLACF", "TROVAPROVINCIA",
/// "CALCOLAVALOREIMMOBILE", "TROVACAP", "TROVACODICEUFFICIO" at its start): the status bar then
/// keeps its text.
bool isHintShown(const QString& hint);

/// The text of the box that lists the files a save left out (\a filesInUse is `cFileInUso`).
QString filesInUseMessage(const QString& filesInUse);

/// The question asked before a modified case is closed: "Salvare le modifiche a " + caption +
/// "?".
QString saveChangesQuestion(const QString& documentPath);

} // namespace maincommands
