#pragma once

#include <QDate>
#include <QString>

class QUrl;

/// The clock: what "today" is. Tests put a fixed date in place (tests/support/ScriptedSeams.h).
class ClockSeam
{
public:
    virtual ~ClockSeam();
    virtual QDate today() const = 0;

    /// The current instance; the system clock until another is installed.
    static const ClockSeam& instance();
    /// Installs \a clock (not owned; nullptr puts the system clock back); returns the previous.
    static const ClockSeam* setInstance(const ClockSeam* clock);
};

/// Today's date through the clock seam.
QDate Oggi();

/// Opening a file with the program the desktop associates with its type.
///
/// The result follows the numbering the error texts of ApriFileAssociato() are keyed by:
/// above 32 the file was handed to its program; 2 file not found, 3 folder not found,
/// 5 access refused, 27 the association could not start, 31 no program is associated.
class ShellOpenSeam
{
public:
    virtual ~ShellOpenSeam();
    virtual int open(const QString& path) = 0;
    /// Opens a web page in the browser; false when nothing could open it. By default the desktop
    /// (QDesktopServices).
    virtual bool openUrl(const QUrl& url);

    /// The current instance; the desktop (QDesktopServices) until another is installed.
    static ShellOpenSeam& instance();
    /// Installs \a seam (not owned; nullptr puts the desktop back); returns the previous one.
    static ShellOpenSeam* setInstance(ShellOpenSeam* seam);
};

/// The desktop implementation: checks the file first (2, 3, 5), refuses to hand over files
/// whose content is a program or a launcher (.desktop, executables, scripts: 5), then asks the
/// desktop to open it (42 when it did, 31 when no program took it).
class DesktopShellOpen final : public ShellOpenSeam
{
public:
    int open(const QString& path) override;
};
