#pragma once

#include <QList>
#include <QString>

/// Linux rules for the files of a case folder.
///
/// Documents made on Windows mix upper and lower case in their file names; the program writes
/// the upper-case names of the case files and finds every file ignoring case.
///
/// Linux has no "open with exclusive sharing", so a file counts as in use by another program when
/// it cannot be opened for reading, when another open file holds a lock on it that conflicts with
/// reading (a write lock of fcntl, or an exclusive flock), or when LibreOffice's lock file
/// ".~lock.<name>#" stands beside it.
namespace casefolder {

/// The path of the entry of \a folder named \a fileName ignoring case: the exact name when it
/// exists, else the first other spelling; empty when there is none.
QString findFileIgnoringCase(const QString& folder, const QString& fileName);

/// True for a LibreOffice lock file name (".~lock.<name>#"), which is never archived.
bool isOfficeLockFile(const QString& fileName);

/// True when the file at \a path is in use by another program (see above).
bool isFileInUse(const QString& path);

/// Renames \a from to \a to, never replacing a file: fails (errno EEXIST) when \a to exists,
/// also when it appears meanwhile. Linux rename() would replace it silently.
bool renameNoReplace(const QString& from, const QString& to);

/// Numbered work folders and their owners.
///
/// Each numbered work folder `cTempPath`/n made by the container has an owner record beside it,
/// `cTempPath`/.~n.owner: the process that made it (pid, start time, boot) and the document whose
/// case it holds (empty for a case never saved). A folder whose owner is no longer running was left
/// by a session that died; it holds unsaved changes when its document does not exist and it holds
/// files, or when one of its files is newer than the document.

enum class OwnerUpdate { Always, IfRecorded };

/// Records this process as the owner of the work folder \a folder, which holds the case of
/// \a document. With OwnerUpdate::IfRecorded only a folder that has a record already gets one
/// (a save under another name).
void writeWorkFolderOwner(
    const QString& folder, const QString& document, OwnerUpdate update = OwnerUpdate::Always);

/// Removes the work folder \a folder with everything in it, and its owner record.
void removeWorkFolder(const QString& folder);

/// A work folder of a session that died, kept because it holds unsaved changes.
struct KeptWorkFolder
{
    QString folder;
    QString document; ///< empty for a case never saved
};

/// Removes every numbered work folder directly in \a workPath whose owner has died and that holds
/// no unsaved changes, and the records of folders that are gone. Returns the folders of dead
/// owners that were kept for their unsaved changes. Folders without a record, and those of
/// running processes, are left alone.
QList<KeptWorkFolder> removeDeadWorkFolders(const QString& workPath);

} // namespace casefolder
