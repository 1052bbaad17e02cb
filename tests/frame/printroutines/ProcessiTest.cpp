/*
 * Checks finding and ending processes by name or path, using real child processes. Each one is a
 * copy of the sleep program under a chosen file name, started through QProcess, so a test can
 * watch the child itself to see whether it was ended. The fixture owns the children and kills
 * those still running at the end. Names carry the test's process id, except in the last test,
 * whose function looks for a fixed name.
 */
#include "frame/core/RoutineVarie.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

/// Starts a copy of sleep under an executable name of the test's choice. The folder is readable
/// by everybody so that another user can run it too.
class FakeProcesses : public ::testing::Test
{
protected:
    // A temporary folder is open to its owner alone by default; without these rights the process
    // run as another user could not reach its program.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QFile::setPermissions(m_dir.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                | QFile::ReadOther | QFile::ExeOther);
    }
    void TearDown() override
    {
        for (auto& p : m_processes) {
            if (p->state() != QProcess::NotRunning) {
                p->kill(); // our own child, by its id
                p->waitForFinished(5000);
            }
        }
    }

    QString executable(const QString& name)
    {
        const QString file = m_dir.filePath(name);
        // A second call for the same name gives back the existing path, so a test can ask again
        // for the path of a program that is already running.
        if (!QFile::exists(file))
            QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), file);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        return file;
    }

    // The returned pointer stays valid when later starts make the vector grow, since the vector
    // holds unique_ptrs; the fixture keeps ownership.
    QProcess* start(const QString& program, const QStringList& arguments)
    {
        m_processes.push_back(std::make_unique<QProcess>());
        QProcess* p = m_processes.back().get();
        p->start(program, arguments);
        EXPECT_TRUE(p->waitForStarted(5000)) << program.toStdString();
        return p;
    }

    QProcess* startNamed(const QString& name) { return start(executable(name), { QStringLiteral("60") }); }

    /// A name of our own per test process, since tests of this file may run side by side.
    static QString uniqueName(const char* prefix)
    {
        // Linux keeps only 15 characters of a process name in /proc. "AU", a process id of up to 7
        // digits and ".EXE" make 13, so the comparison with comm below sees the whole name; longer
        // prefixes could break it.
        return QStringLiteral("%1%2.EXE").arg(QLatin1String(prefix)).arg(QCoreApplication::applicationPid());
    }

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

TEST_F(FakeProcesses, FindsAndEndsAProcessByNameIgnoringCase)
{
    const QString name = uniqueName("AT");
    QProcess* p = startNamed(name);
    EXPECT_TRUE(VerificaProcessoAttivo(name.toLower()));
    EXPECT_TRUE(TerminaProcesso(name.toLower()));
    // Also collects the ended child, which would otherwise remain in the process table as a zombie
    // when the name is looked up again.
    ASSERT_TRUE(p->waitForFinished(5000));
    // QProcess reports death by a signal as CrashExit; a sleep that simply ran out would give
    // NormalExit.
    EXPECT_EQ(p->exitStatus(), QProcess::CrashExit);
    EXPECT_FALSE(VerificaProcessoAttivo(name));
}

TEST_F(FakeProcesses, EndsAProcessByItsFullPath)
{
    const QString name = uniqueName("AP");
    QProcess* p = startNamed(name);
    EXPECT_TRUE(TerminaProcesso(executable(name)));
    EXPECT_TRUE(p->waitForFinished(5000));
}

TEST_F(FakeProcesses, NothingToEnd)
{
    EXPECT_FALSE(VerificaProcessoAttivo(uniqueName("NONE")));
    EXPECT_FALSE(TerminaProcesso(uniqueName("NONE")));
}

TEST_F(FakeProcesses, LeavesProcessesOfOtherUsersAlone)
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (geteuid() != 0 || setpriv.isEmpty())
        GTEST_SKIP() << "needs root and setpriv to start a process as another user";
    const QString name = uniqueName("AU");
    // setpriv changes the user and then replaces itself with the program, keeping the process id,
    // so p goes on referring to the same process.
    QProcess* p = start(setpriv,
        { QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
            executable(name), QStringLiteral("60") });
    // Wait until setpriv has become the program.
    QFile comm(QStringLiteral("/proc/%1/comm").arg(p->processId()));
    // Up to 100 tries of 50 ms, about 5 seconds. The file is reopened each time to read the
    // current name; if the change never happens, the ASSERT after the loop stops the test.
    for (int i = 0; i < 100; ++i) {
        comm.open(QIODevice::ReadOnly);
        const bool exec = comm.readAll().trimmed() == name.toLatin1();
        comm.close();
        if (exec)
            break;
        QThread::msleep(50);
    }
    ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
    ASSERT_EQ(comm.readAll().trimmed(), name.toLatin1());
    // The other user's process is not even reported as active, although it runs under exactly this
    // name.
    EXPECT_FALSE(VerificaProcessoAttivo(name));
    EXPECT_FALSE(TerminaProcesso(name));
    // Waits 300 ms, so that a signal sent by mistake would have time to take effect before the
    // state is checked.
    EXPECT_FALSE(p->waitForFinished(300));
    EXPECT_EQ(p->state(), QProcess::Running);
}

// The only test that starts "DIDEDURA.EXE", so that no other test's process is ended by it.
TEST_F(FakeProcesses, ChiudiSetPointAsksThenEndsTheUtility)
{
    QProcess* p = startNamed(QStringLiteral("DIDEDURA.EXE"));
    QStringList asked;
    QStringList shown;
    auto tell = [&](const QString& text) { shown << text; };

    // The first callback answers the question; false stands for Cancel and must leave the process
    // running.
    EXPECT_FALSE(ChiudiSetPoint(
        [&](const QString& q) {
            asked << q;
            return false;
        },
        tell));
    EXPECT_EQ(asked,
        QStringList { QStringLiteral("Attenzione! L'applicazione SetPoint di Logitech non è compatibile "
                                     "con la funzione selezionata. Provare a terminarla?") });
    EXPECT_EQ(p->state(), QProcess::Running); // Cancel ends nothing

    EXPECT_TRUE(ChiudiSetPoint([](const QString&) { return true; }, tell));
    EXPECT_TRUE(p->waitForFinished(5000));
    // The message callback stays unused in both runs, after the refusal as well as after the
    // successful ending.
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(VerificaProcessoAttivo(QStringLiteral("DIDEDURA.EXE")));
}

} // namespace
