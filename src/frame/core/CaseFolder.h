#pragma once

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

} // namespace casefolder
