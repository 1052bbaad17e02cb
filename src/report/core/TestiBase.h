#pragma once

#include "platform/textcontrol/TextControl.h"

#include <QList>
#include <QString>

class QTextDocument;

/// The base texts: the rich-text letters of the base-text folder (`cTestiPath`), one RTF file
/// each, named by the text with the extension ".RTF" (any case, as files made elsewhere have).
namespace testibase {

struct BaseText
{
    QString name; ///< the file name without its extension
    QString path; ///< the file's real path

    friend bool operator==(const BaseText&, const BaseText&) = default;
};

/// The base texts directly in \a folder (files ending in ".rtf", ignoring case), sorted by
/// name ignoring case.
QList<BaseText> ElencaTestiBase(const QString& folder);

/// True for the built-in base texts, which cannot be deleted: "Attestazione di conformità
/// catastale", "Delega per l'accesso agli atti urbanistici", "Richiesta certificato di
/// destinazione urbanistica", "Informativa relativa al trattamento dei dati personali",
/// "Attestazione di conformità urbanistica". Compared exactly, after Unicode composition (NFC)
/// of both, so an accent typed as a combining mark still matches.
bool TestoBaseProtetto(const QString& name);

/// How a proposed name for a new base text fares.
enum class NameCheck {
    Empty, ///< blank: nothing is to happen
    Invalid, ///< refused: invalidNameMessage()
    Exists, ///< a base text of that name exists, in any case of its letters
    Ok,
};

/// Checks \a name (blanks around it ignored) for a new base text in \a folder. Refused: "/",
/// "\", "..", a leading ".", a control character, a file name too long for the file system,
/// and anything whose path would resolve outside \a folder.
NameCheck checkNewName(const QString& folder, const QString& name);

/// The information text of a refused name.
QString invalidNameMessage();
/// "Testo base già esistente. Impossibile proseguire"
QString existingNameMessage();

/// \a folder + "/" + \a name (trimmed) + ".RTF".
QString newTextPath(const QString& folder, const QString& name);

/// Copies the base text \a model to \a target, which must not exist (it is never overwritten).
/// False with an Italian message in \a error.
bool copyBaseText(const QString& model, const QString& target, QString* error = nullptr);

/// Loads the RTF file \a path into \a document (replacing its content, with an empty undo
/// history and not modified) and its page size and margins into \a page. False with an Italian
/// message in \a error when the file cannot be read or is no RTF; the document is then left as
/// it was.
bool loadBaseText(
    const QString& path, QTextDocument& document, textcontrol::PageLayout& page, QString* error = nullptr);

/// Writes \a document as RTF with \a page to \a path: beside it first, then renamed over it, so
/// a failed save leaves the previous file as it was. False with an Italian message in \a error.
bool saveBaseText(const QString& path, const QTextDocument& document, const textcontrol::PageLayout& page,
    QString* error = nullptr);

} // namespace testibase
