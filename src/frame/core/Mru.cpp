/*
 * Keeps a list of paths unique regardless of case, newest first and limited in length.
 */
#include "frame/core/Mru.h"

namespace mru {

void add(QStringList& list, const QString& path)
{
    if (path.isEmpty())
        return;
    // Removing first lets the new spelling replace the old one and keeps the path from appearing
    // twice.
    remove(list, path);
    list.prepend(path);
    while (list.size() > kMaxEntries)
        list.removeLast();
}

void remove(QStringList& list, const QString& path)
{
    list.removeIf([&](const QString& entry) { return entry.compare(path, Qt::CaseInsensitive) == 0; });
}

QStringList normalized(const QStringList& stored)
{
    QStringList out;
    for (const QString& entry : stored) {
        if (entry.isEmpty() || out.contains(entry, Qt::CaseInsensitive))
            continue;
        out << entry;
        // Counts kept entries, so blanks and repeats take no place.
        if (out.size() == kMaxEntries)
            break;
    }
    return out;
}

} // namespace mru
