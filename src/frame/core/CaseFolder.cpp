#include "frame/core/CaseFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace casefolder {

QString findFileIgnoringCase(const QString& folder, const QString& fileName)
{
    if (fileName.isEmpty())
        return {};
    const QString exact = QDir(folder).filePath(fileName);
    const QFileInfo info(exact);
    if (info.exists() || info.isSymLink())
        return exact;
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

    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true;
    bool inUse = false;
    struct flock lock = {};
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
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without RENAME_NOREPLACE: a hard link also refuses an existing target.
    if (::link(src.constData(), dst.constData()) != 0)
        return false;
    if (::unlink(src.constData()) != 0) {
        const int saved = errno;
        ::unlink(dst.constData());
        errno = saved;
        return false;
    }
    return true;
}

} // namespace casefolder
