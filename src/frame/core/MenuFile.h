#pragma once

#include <QList>
#include <QString>

/// The entries of a file-driven submenu (base texts, surface schemes, supplementary documents):
/// one per file of a folder with one of one or two extensions.
namespace menufile {

struct Entry
{
    QString caption; ///< the file name without its last four characters, "&" doubled for a menu
    QString path; ///< the full path (the item's description)

    friend bool operator==(const Entry&, const Entry&) = default;
};

/// The files directly in \a folder whose extension is \a ext or, when \a ext2 is not empty,
/// \a ext2 (extensions without the dot, matched ignoring case), sorted by file name ignoring
/// case. Folders, links to folders and other non-files are left out.
///
/// Example: "Lettera A&B.RTF", "atto.pdf", "Nota.rtf" with ("RTF", "PDF") → captions
/// "atto", "Lettera A&&B", "Nota".
QList<Entry> entries(const QString& folder, const QString& ext, const QString& ext2 = {});

/// \a fileName without its last four characters (the dot and a three-letter extension), with
/// every "&" doubled so that a menu shows it as it is.
QString caption(const QString& fileName);

} // namespace menufile
