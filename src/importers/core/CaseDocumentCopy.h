#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace dataset {
class DataSet;
}

/// Copying sections of an unpacked document folder into an open case.
///
/// The source is a flat folder of client-dataset XML files, unpacked by the case container: a
/// case document of the program (".KR6") or a document of one of the two sibling programs
/// (".KR3", ".KR1"), which keep the same form and share many file and field names with the case.
/// Files are found ignoring case. Fields are matched by name ignoring case; source fields the
/// case lacks are skipped, auto-increment fields are never copied.
///
/// Each section has a copy mode. Overwrite empties the case's rows of the section first (deleting
/// them one by one, so the case counts as changed) and, for a section with attachment files,
/// deletes the case's files of its owner prefix; Append keeps them. Copied rows get fresh IDUNICO
/// values. With Overwrite the rows keep their ORDINE; with Append (and whenever the source has no
/// ORDINE) a row takes its new IDUNICO as ORDINE, so the copied rows follow the case's own in
/// their source order.
///
/// Attachment files of a copied row (owner prefix, the row's IDUNICO in three digits, the rest of
/// the name: "$ATT$004-contratto.pdf") are copied into the case folder under the row's new id
/// ("$ATT$017-contratto.pdf"); only the three id characters change. A file whose target name
/// exists (ignoring case) is never overwritten and is skipped; a copy that fails for any other
/// reason is listed in CopyOutcome::attachmentsNotCopied.
///
/// Every routine runs in one of two passes. Check reads the source and changes nothing: it lists
/// values longer than their case field and values that do not convert to the case field's type.
/// Apply copies; a failure stops it at that step with the dataset layer's message, and the sections
/// copied before stay in the case. Running Check first means that a document lacking a file, or
/// holding an unreadable one, is refused before anything changes.
namespace casecopy {

/// The item index of a section's combo box.
enum class CopyMode { Skip = 0, Overwrite = 1, Append = 2 };

/// The copy mode of each section, by the name of its combo without "cxComboBox" ("DATI",
/// "SOGGETTI", "IMMOBILI", "LEGALE", ...). A section not listed is skipped.
using Modes = QHash<QString, CopyMode>;

enum class Pass { Check, Apply };

/// The open case as the copy sees it.
struct Destination
{
    /// The case's datasets by the base name of their file ("DATI", "SOGGETTI", "ATTI", ...).
    QHash<QString, dataset::DataSet*> dataSets;
    /// The case's work folder (attachments, SUPERFICI.XML, REGOLARIZZAZIONI.XML).
    QString caseFolder;
    /// Runs the case's rules of the general data once after they were copied; may be empty.
    std::function<void()> fieldRules;
    /// false before properties are appended, true afterwards (also after a failure); may be empty.
    std::function<void(bool attached)> propertyHandlers;
    /// Called after each step of the copy, for a progress bar; may be empty.
    std::function<void()> advance;
};

/// A source value longer than the case field it would go into.
struct CutValue
{
    QString where; ///< "Committenti, riga 2", "Dati generali"
    QString field;
    QString value; ///< the whole value
    int size = 0; ///< the case field's size

    friend bool operator==(const CutValue&, const CutValue&) = default;
};

struct CopyOutcome
{
    /// The message of the step that failed; empty when the pass went through.
    QString error;
    /// Check pass: values that would be cut, and values that do not convert ("where, field: value").
    QList<CutValue> cut;
    QStringList unconvertible;
    /// Apply pass: attachment files that could not be copied, each "name: reason".
    QStringList attachmentsNotCopied;
    /// Apply pass: files of the case folder were added, removed or rewritten.
    bool filesChanged = false;
};

/// The question asked before cut values are stored: one line per value.
QString cutValuesQuestion(const QList<CutValue>& cut);

/// The message that closes a copy: "Operazione completata", followed by the attachment files
/// that could not be copied, if any.
QString completionMessage(const CopyOutcome& outcome);

/// The attachment file name \a name of an owner with id \a oldId given to the owner's copy with
/// id \a newId: characters 6 to 8 replaced ("$ATT$004-perizia 2004.pdf", 4, 17 gives
/// "$ATT$017-perizia 2004.pdf"). Empty when \a name does not begin with \a prefix (ignoring case)
/// followed by \a oldId in three digits.
QString renamedAttachment(const QString& name, const QString& prefix, qint64 oldId, qint64 newId);

/// Copies another case document's folder \a sourceFolder into \a destination with the modes of
/// the dialog's combos: the general-data fields of every section not skipped, the subjects, the
/// properties with their surface rows, and the list sections with their attachments and, for
/// the analyses, their regularisation costs. Constraints and easements are copied only when the
/// legal analysis ("LEGALE") is not skipped. With Append an analysis's cost total in the general
/// data becomes the sum of its cost rows.
CopyOutcome CopiaDatidaDocKR6(
    const QString& sourceFolder, const Modes& modes, Destination& destination, Pass pass);

} // namespace casecopy
