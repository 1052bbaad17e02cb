#pragma once

#include <QString>
#include <QStringList>

/// \file
/// The files that belong to the records of a case.
///
/// A case folder is flat. A record's attachment is stored beside the case files under its owner
/// code and its own name: the owner prefix ("$ATT$"), the record's IDUNICO written in decimal and
/// left-padded with "0" to three digits (a longer number stays whole), "-" and the file's own
/// name: deed 7 with "rogito.pdf" owns "$ATT$007-rogito.pdf". A photograph of the photo
/// documentation has no own name: "$DOC$007.JPG".
///
/// Which record a file belongs to is read back from its name: the prefix (ignoring case), a run
/// of at least three digits whose value is the IDUNICO, then a character that is not a digit.
/// For the names the program writes for IDUNICO up to 999 this is the same as comparing the
/// first eight characters; unlike that comparison it never gives record 100 the files of records
/// 1000 to 1009, so deleting record 100 cannot take their files with it.
namespace attachments {

/// The owner code: \a prefix + \a id padded to three digits ("$ATT$", 7 → "$ATT$007").
QString ownerCode(const QString& prefix, qint64 id);

/// The name of an attachment: ownerCode() + "-" + \a ownName ("$ATT$007-rogito.pdf").
QString attachmentFileName(const QString& prefix, qint64 id, const QString& ownName);

/// The prefix of the photographs of the photo documentation.
inline const QString kPhotoPrefix = QStringLiteral("$DOC$");

/// The photograph's name of photo row \a id: "$DOC$" + three digits + ".JPG".
QString photoFileName(qint64 id);

/// True when \a fileName (a name, not a path) belongs to the record \a id of \a prefix (see the
/// file comment).
bool belongsTo(const QString& fileName, const QString& prefix, qint64 id);

/// The name an attachment is shown with: the text after the "-" that follows the owner code
/// ("$ATT$007-rogito.pdf" → "rogito.pdf"); the whole name when it has no owner code of
/// \a prefix.
QString shownName(const QString& fileName, const QString& prefix);

/// The full paths of the regular files of \a folder that belong to record \a id of \a prefix, in
/// name order.
QStringList filesOf(const QString& folder, const QString& prefix, qint64 id);

/// The full path of the photograph of photo row \a id in \a folder, found ignoring case; empty
/// when the row has none.
QString photoOf(const QString& folder, qint64 id);

/// How a rename of an attachment ended.
enum class RenameResult {
    Renamed,
    Unchanged, ///< the typed name is the name the file already has
    InvalidName, ///< empty, ".", "..", with "/", "\" or a control character, or too long
    TargetExists, ///< another file of the folder has the new name (compared ignoring case)
    Failed, ///< the file system refused (file gone, no permission)
};

/// The name proposed for a rename: the shown name without its extension ("rogito.pdf" →
/// "rogito").
QString proposedName(const QString& shownName);

/// The full path the attachment \a path would get when its shown name becomes \a typedName: the
/// folder, the part of the file name before the shown name (the owner code and "-") and the
/// file's extension stay, only the shown name without extension is replaced. Only the file name
/// is looked at, so a shown name that also occurs in the folder's path changes nothing there.
///
/// Example: "/w/3/$SOG$007-pianta.pdf", shown "pianta.pdf", typed "planimetria" →
/// "/w/3/$SOG$007-planimetria.pdf". When the file name does not end with \a shownName the path
/// comes back unchanged.
QString renamedPath(const QString& path, const QString& shownName, const QString& typedName);

/// Renames the attachment \a path (shown as \a shownName) to the shown name \a typedName (see
/// renamedPath()). The rename never replaces a file: a name taken by another file of the folder,
/// in any case, is refused, and the file system is asked to refuse an existing target too, so a
/// file made meanwhile is not replaced either. A name that is empty, "." or "..", holds "/", "\"
/// or a control character, or makes a file name longer than the file system allows (255 bytes)
/// is refused. On any refusal nothing changes. \a newPath receives the new path when renamed.
RenameResult renameAttachment(
    const QString& path, const QString& shownName, const QString& typedName, QString* newPath = nullptr);

/// Deletes the files \a paths; a file that cannot be deleted stays, silently. Returns the paths
/// deleted.
QStringList deleteFiles(const QStringList& paths);

} // namespace attachments
