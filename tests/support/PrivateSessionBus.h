#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>

/// A D-Bus session bus of the test process's own: a dbus-daemon started for it, whose address
/// becomes DBUS_SESSION_BUS_ADDRESS, so that nothing a test sends reaches the user's session.
///
/// Register it before the tests run, once per executable, since Qt keeps the session
/// connection it made first:
/// \code
/// const auto* const kBus = ::testing::AddGlobalTestEnvironment(new PrivateSessionBus);
/// ...
/// if (!PrivateSessionBus::available()) GTEST_SKIP() << PrivateSessionBus::why();
/// \endcode
/// Without dbus-daemon the address points nowhere, so that no test reaches a real bus either.
class PrivateSessionBus : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            unavailable(QStringLiteral("dbus-daemon is not installed (package dbus)"));
            return;
        }
        m_process.setProgram(daemon);
        m_process.setArguments({ QStringLiteral("--session"), QStringLiteral("--nofork"),
            QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1") });
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(5000)) {
            unavailable(QStringLiteral("dbus-daemon did not start: ") + m_process.errorString());
            return;
        }
        QByteArray line;
        while (!line.contains('\n') && m_process.waitForReadyRead(5000))
            line += m_process.readAllStandardOutput();
        const QByteArray address = line.trimmed();
        if (address.isEmpty()) {
            unavailable(QStringLiteral("dbus-daemon gave no address: ")
                + QString::fromLocal8Bit(m_process.readAllStandardError()));
            return;
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        s_address = QString::fromLatin1(address);
        s_why.clear();
    }

    void TearDown() override
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000))
                m_process.kill();
            m_process.waitForFinished(1000);
        }
    }

    static bool available() { return !s_address.isEmpty(); }
    static QString address() { return s_address; }
    static std::string why() { return s_why.toStdString(); }

private:
    void unavailable(const QString& why)
    {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ardevo-test-bus");
        s_address.clear();
        s_why = QStringLiteral("no private session bus: ") + why;
    }

    QProcess m_process;
    static inline QString s_address;
    static inline QString s_why = QStringLiteral("the private session bus was not set up");
};
