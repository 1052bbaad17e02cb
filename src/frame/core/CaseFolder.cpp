/*
 * Ties numbered work folders to the processes that made them, and finds, probes and renames case
 * files by Linux rules. writeWorkFolderOwner() puts a small text record beside a folder, and
 * removeDeadWorkFolders() later reads such records back, compares them with /proc and skips,
 * reports or deletes each folder. The record on disk is all that links the two calls, so the keys
 * one writes must be the keys the other reads.
 */
#include "frame/core/CaseFolder.h"

#include "frame/core/RoutineFile.h"
#include "frame/core/Settaggi.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace casefolder {

namespace {

    /// Who made a work folder: a process is known by its pid, its start time and the boot it runs in.
    struct Owner
    {
        qint64 pid = 0;
        QByteArray started;
        // Start times count from boot, so the same pid and start time can come up again after a
        // restart; the boot id tells the two apart.
        QByteArray boot;
        QString document;
    };

    // An unreadable file and an empty one both give an empty array. Files under /proc report size
    // 0, so the read is limited by a fixed cap and not by the file size.
    QByteArray readSmallFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.read(64 * 1024) : QByteArray();
    }

    QByteArray bootId() { return readSmallFile(QStringLiteral("/proc/sys/kernel/random/boot_id")).trimmed(); }

    /// The start time of process \a pid (field 22 of /proc/pid/stat), empty when there is none.
    QByteArray startTime(qint64 pid)
    {
        const QByteArray stat = readSmallFile(QStringLiteral("/proc/%1/stat").arg(pid));
        // The process name stands in parentheses and may itself hold spaces or ')', so the split
        // starts after the last one. In "42 (a b) S 1 ..." the state S gets index 0, which puts
        // field 22 at index 19.
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0)
            return {};
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        // Field 3 (the state) is the first after the name.
        return fields.size() > 19 ? fields[19] : QByteArray();
    }

    QString ownerRecordPath(const QString& folder)
    {
        // Cleaning drops a trailing slash, which would leave fileName() empty: "/tmp/w/3/" gives
        // "/tmp/w/.~3.owner".
        const QFileInfo info(QDir::cleanPath(folder));
        return info.absoluteDir().filePath(QStringLiteral(".~") + info.fileName() + QStringLiteral(".owner"));
    }

    bool readOwner(const QString& recordPath, Owner& owner)
    {
        const QList<QByteArray> lines = readSmallFile(recordPath).split('\n');
        for (const QByteArray& line : lines) {
            const qsizetype eq = line.indexOf('=');
            if (eq < 0)
                continue;
            // Only the first '=' splits the line, so a document path that contains '=' stays
            // whole.
            const QByteArray key = line.left(eq);
            const QByteArray value = line.mid(eq + 1);
            if (key == "pid")
                owner.pid = value.toLongLong();
            else if (key == "started")
                owner.started = value;
            else if (key == "boot")
                owner.boot = value;
            else if (key == "document")
                owner.document = QString::fromUtf8(value);
        }
        // A pid that is no number converts to 0 and fails here. The fields read so far stay in
        // owner even then, and the caller still uses the document.
        return owner.pid > 0 && !owner.started.isEmpty();
    }

    bool isRunning(const Owner& owner)
    {
        // startTime() is empty for a process that is gone; readOwner() has refused an empty start
        // time, so two empty values cannot match here.
        return owner.boot == bootId() && startTime(owner.pid) == owner.started;
    }

    /// The folder holds work that its document lacks.
    bool holdsUnsavedChanges(const QString& folder, const QString& document)
    {
        const QFileInfo doc(document);
        const bool saved = !document.isEmpty() && doc.isFile();
        const QFileInfoList files = QDir(folder).entryInfoList(
            QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks | QDir::NoDotAndDotDot);
        for (const QFileInfo& file : files) {
            if (isOfficeLockFile(file.fileName()))
                continue;
            // Without a saved document any file counts as unsaved work. With one, a file of
            // exactly the same time counts as saved.
            if (!saved || file.lastModified() > doc.lastModified())
                return true;
        }
        return false;
    }

    bool isNumber(const QString& text)
    {
        if (text.isEmpty())
            return false;
        for (QChar c : text) {
            if (c < u'0' || c > u'9')
                return false;
        }
        return true;
    }

} // namespace

QString findFileIgnoringCase(const QString& folder, const QString& fileName)
{
    if (fileName.isEmpty())
        return {};
    const QString exact = QDir(folder).filePath(fileName);
    const QFileInfo info(exact);
    // exists() follows links and is false for a dangling one, so isSymLink() is asked too.
    if (info.exists() || info.isSymLink())
        return exact;
    // Sorting by name makes the choice repeatable when several spellings differ only by case.
    const QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(name);
    }
    return {};
}

bool isOfficeLockFile(const QString& fileName)
{
    return fileName.startsWith(QLatin1String(".~lock.")) && fileName.endsWith(QLatin1Char('#'));
}

bool isFileInUse(const QString& path)
{
    const QFileInfo info(path);
    const QString lockFile
        = info.dir().filePath(QStringLiteral(".~lock.") + info.fileName() + QLatin1Char('#'));
    if (QFileInfo::exists(lockFile))
        return true;

    // O_NONBLOCK keeps the open from waiting on a FIFO, and O_NOFOLLOW makes it fail on a symbolic
    // link. Any failure to open, also for a file that does not exist, is reported as in use.
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true;
    bool inUse = false;
    struct flock lock = {};
    // Asks whether a read lock could be placed, so only write locks conflict. The zeroed start and
    // length cover the whole file.
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK)
        inUse = true;
    // An exclusive flock of any other open file makes a shared one fail; ours goes with the close.
    if (!inUse && ::flock(fd, LOCK_SH | LOCK_NB) != 0)
        inUse = true;
    ::close(fd);
    return inUse;
}

bool renameNoReplace(const QString& from, const QString& to)
{
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Other errors, such as EEXIST, go back to the caller in errno without trying the fallback.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without RENAME_NOREPLACE: a hard link also refuses an existing target.
    if (::link(src.constData(), dst.constData()) != 0)
        return false;
    // The file has both names at this point. If the old one cannot be removed, the new one is
    // taken back, and errno keeps the first error.
    if (::unlink(src.constData()) != 0) {
        const int saved = errno;
        ::unlink(dst.constData());
        errno = saved;
        return false;
    }
    return true;
}

void writeWorkFolderOwner(const QString& folder, const QString& document, OwnerUpdate update)
{
    const QString record = ownerRecordPath(folder);
    if (update == OwnerUpdate::IfRecorded && !QFileInfo::exists(record))
        return;
    const qint64 pid = ::getpid();
    QByteArray text = "pid=" + QByteArray::number(pid) + "\nstarted=" + startTime(pid) + "\nboot=" + bootId()
        + "\ndocument=" + document.toUtf8() + "\n";
    // Written in place: a record cut short by a crash reads as a dead owner whose folder is kept
    // when it holds files, and no temporary file is ever left beside it.
    QFile file(record);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}

void removeWorkFolder(const QString& folder)
{
    // The record goes last, so a process that dies halfway leaves a folder that
    // removeDeadWorkFolders() can still find.
    EliminaCartella(folder);
    QFile::remove(ownerRecordPath(folder));
}

QList<KeptWorkFolder> removeDeadWorkFolders(const QString& workPath)
{
    QList<KeptWorkFolder> kept;
    // QDir takes an empty path as the current directory, which must not be swept.
    if (workPath.isEmpty())
        return kept;
    const QDir root(workPath);
    const QStringList records
        = root.entryList({ QStringLiteral(".~*.owner") }, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : records) {
        // Cuts ".~" (2 characters) and ".owner" (6): ".~12.owner" has 10 characters and leaves
        // "12".
        const QString number = name.mid(2, name.size() - 2 - 6);
        if (!isNumber(number))
            continue;
        Owner owner;
        const QString record = root.filePath(name);
        // A record that cannot be read as an owner is handled like that of a dead process.
        if (readOwner(record, owner) && isRunning(owner))
            continue;
        const QString folder = root.filePath(number);
        const QFileInfo info(folder);
        if (info.isDir() && !info.isSymLink() && holdsUnsavedChanges(folder, owner.document)) {
            // The record stays, so a later sweep reports the folder again.
            kept.append({ folder, owner.document });
            continue;
        }
        // A folder that could not be deleted keeps its record for another try. A symbolic link is
        // not followed; only its record is removed.
        if (info.isDir() && !info.isSymLink() && !EliminaCartella(folder))
            continue;
        QFile::remove(record);
    }
    return kept;
}

} // namespace casefolder
