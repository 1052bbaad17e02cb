#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

/// Starting the external programs the program relies on (LibreOffice headless and the like).
///
/// A program is found by name on PATH and started with an argument list, never through a shell,
/// so no file name or other text handed to it is ever interpreted as a command. Every run has a
/// time limit; a program still running when it expires is killed.
namespace shell {

/// The full path of the executable \a name found on PATH, or an empty string.
QString findProgram(const QString& name);

/// What became of one run.
struct ProgramRun
{
    bool started = false; ///< false: not found or could not be started
    bool timedOut = false; ///< killed at the time limit
    bool crashed = false; ///< ended by a signal
    int exitCode = -1; ///< meaningful only when it ran to its end
    QByteArray output; ///< standard output and standard error, merged
    QString errorText; ///< why it failed to start, in English, for logs

    /// True when the program started, ended by itself within the time limit, and returned 0.
    bool succeeded() const { return started && !timedOut && !crashed && exitCode == 0; }
};

/// Runs \a program (a full path, see findProgram) with \a arguments in \a workingDirectory (empty:
/// the current one) and waits for it at most \a timeoutMs milliseconds.
ProgramRun runProgram(const QString& program, const QStringList& arguments, int timeoutMs,
    const QString& workingDirectory = QString());

}
