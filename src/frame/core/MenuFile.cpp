/*
 * Lists a folder's files for one or two extensions, drops what is not a file, sorts the rest and
 * pairs captions with paths.
 */
#include "frame/core/MenuFile.h"

#include "frame/core/RoutineFile.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace menufile {

QString caption(const QString& fileName)
{
    QString text = fileName.left(qMax<qsizetype>(0, fileName.size() - 4));
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

QList<Entry> entries(const QString& folder, const QString& ext, const QString& ext2)
{
    QStringList paths;
    ElencaFile(folder, QStringLiteral("*.") + ext, paths, false);
    // Searching the same extension twice would list its files twice.
    if (!ext2.isEmpty() && ext2.compare(ext, Qt::CaseInsensitive) != 0)
        ElencaFile(folder, QStringLiteral("*.") + ext2, paths, false);

    QList<QPair<QString, QString>> files; // (file name, path)
    for (const QString& path : std::as_const(paths)) {
        const QFileInfo info(path);
        if (info.isFile())
            files.append({ info.fileName(), path });
    }
    // Sorting uses the full file name, before captions are cut and "&" is doubled. Names that
    // differ only in case are ordered by exact comparison, so the menu order does not depend on
    // the order of the listing.
    std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        const int c = a.first.compare(b.first, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.first < b.first;
    });

    QList<Entry> out;
    for (const auto& [name, path] : std::as_const(files))
        out.append({ caption(name), path });
    return out;
}

} // namespace menufile
