/*
 * Runs external programs synchronously: the calling thread blocks until the child ends or its time
 * limit passes, and the outcome comes back in a ProgramRun.
 */
#include "platform/shell/ExternalProgram.h"

#include <QProcess>
#include <QStandardPaths>

namespace shell {

QString findProgram(const QString& name) { return QStandardPaths::findExecutable(name); }

ProgramRun runProgram(
    const QString& program, const QStringList& arguments, int timeoutMs, const QString& workingDirectory)
{
    ProgramRun run;
    if (program.isEmpty()) {
        run.errorText = QStringLiteral("no program given");
        return run;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setInputChannelMode(QProcess::ManagedInputChannel);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments, QIODevice::ReadOnly);
    // The wait for the start is capped at 30 seconds; with a timeoutMs of 5000 it is 5 seconds.
    if (!process.waitForStarted(qMin(timeoutMs, 30000))) {
        run.errorText = process.errorString();
        return run;
    }
    run.started = true;
    // A child that reads standard input gets end of file here instead of waiting until the time
    // limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        run.timedOut = true;
        process.kill();
        process.waitForFinished(5000);
        run.output = process.readAll();
        return run;
    }
    run.output = process.readAll();
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitCode();
    return run;
}

}
