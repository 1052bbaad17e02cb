/*
 * Puts the current date and the opening of files and web pages behind replaceable process-wide
 * instances. Each accessor returns the installed object or, while its pointer is null, a built-in
 * one that asks the system. Opening a file runs through a series of checks in which the first
 * failure decides the result code; the desktop is asked only after all have passed.
 */
#include "frame/core/Seams.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace {

class SystemClock final : public ClockSeam
{
public:
    QDate today() const override { return QDate::currentDate(); }
};

SystemClock g_systemClock;
const ClockSeam* g_clock = nullptr;

DesktopShellOpen g_desktop;
ShellOpenSeam* g_shell = nullptr;

bool isProgramContent(const QFileInfo& file)
{
    static const QStringList kRefused = {
        QStringLiteral("application/x-desktop"),
        QStringLiteral("application/x-executable"),
        QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-pie-executable"),
        QStringLiteral("application/x-shellscript"),
        QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-msdownload"),
    };
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    for (const QString& refused : kRefused) {
        // inherits() is also true for types derived from a listed one, so these need no entry of
        // their own.
        if (type.inherits(refused))
            return true;
    }
    return false;
}

} // namespace

ClockSeam::~ClockSeam() = default;

const ClockSeam& ClockSeam::instance() { return g_clock ? *g_clock : g_systemClock; }

const ClockSeam* ClockSeam::setInstance(const ClockSeam* clock)
{
    const ClockSeam* previous = g_clock;
    g_clock = clock;
    return previous;
}

QDate Oggi() { return ClockSeam::instance().today(); }

ShellOpenSeam::~ShellOpenSeam() = default;

bool ShellOpenSeam::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

ShellOpenSeam& ShellOpenSeam::instance() { return g_shell ? *g_shell : g_desktop; }

ShellOpenSeam* ShellOpenSeam::setInstance(ShellOpenSeam* seam)
{
    ShellOpenSeam* previous = g_shell;
    g_shell = seam;
    return previous;
}

int DesktopShellOpen::open(const QString& path)
{
    const QFileInfo file(path);
    // The folder is checked before the file, so a missing folder gives 3 and not 2; an empty path
    // counts as a missing folder.
    if (path.isEmpty() || !QFileInfo(file.absolutePath()).isDir())
        return 3;
    if (!file.exists())
        return 2;
    if (!file.isReadable())
        return 5;
    if (isProgramContent(file))
        return 5;
    // fromLocalFile() takes the path literally, so a "#" or "%" in a file name is not read as URL
    // syntax.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath())) ? 42 : 31;
}
