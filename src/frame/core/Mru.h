#pragma once

#include <QString>
#include <QStringList>

/// The recent-documents list of the main window (`btnMRUItem`): full paths, most recent first,
/// at most kMaxDocumentiRecenti entries. Paths are compared without regard to case, as the list
/// always did; reading and writing the stored list is LeggiDocumentiRecenti() and
/// ScriviDocumentiRecenti() of FolderSettings.h.
namespace mru {

inline constexpr int kMaxEntries = 5;

/// Puts \a path at the top: an entry equal to it ignoring case is moved there (taking the new
/// spelling), a new one is inserted there, and the list is cut to kMaxEntries.
///
/// Example: {"/a/B.KR6", "/a/C.KR6"} + "/a/c.kr6" → {"/a/c.kr6", "/a/B.KR6"}.
void add(QStringList& list, const QString& path);

/// Removes every entry equal to \a path ignoring case.
void remove(QStringList& list, const QString& path);

/// The stored list as the menu takes it: empty entries dropped, repeats (ignoring case) after
/// the first dropped, cut to kMaxEntries.
QStringList normalized(const QStringList& stored);

} // namespace mru
