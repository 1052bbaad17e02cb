#pragma once

#include "frame/core/Settaggi.h"
#include "platform/settings/SettingsStore.h"
#include "support/HttpsTestServer.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedModalDialogs.h"
#include "support/ScriptedSeams.h"

#include <QDir>
#include <QTest>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

/// One HTTPS test server for the suite; each test gets machine settings that point the program
/// at it (its CA trusted through the settings only, a two-second time-out), a program data folder
/// holding the test's own update key, and recorded message boxes, dialogs and shell.
class WebServicesFixture : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        s_server = std::make_unique<HttpsTestServer>();
        if (!s_server->start())
            s_error = s_server->error();
        else
            s_publicKey = s_server->makeSigningKey();
    }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_error.isEmpty()) << s_error.toStdString();
        ASSERT_TRUE(m_dir.isValid());
        m_saved = { Settaggi::cBinPath, Settaggi::cTempPath };
        Settaggi::cBinPath = m_dir.filePath("bin");
        Settaggi::cTempPath = m_dir.filePath("temp");
        QDir().mkpath(Settaggi::cBinPath);
        QDir().mkpath(Settaggi::cTempPath);
        QFile::copy(s_publicKey, Settaggi::cBinPath + "/update-signing.pem");
        writeMachineSettings(s_server->host());
        s_server->setRoutes({});
        QDir(updatesFolder()).removeRecursively();
        m_requestsBefore = s_server->requests().size();
    }
    void TearDown() override
    {
        Settaggi::cBinPath = m_saved[0];
        Settaggi::cTempPath = m_saved[1];
    }

    static void writeMachineSettings(const QString& host, QString caBundle = {})
    {
        if (caBundle.isEmpty())
            caBundle = s_server->caFile();
        const QString file = settings::SettingsStore::machineFilePath();
        QDir().mkpath(QFileInfo(file).absolutePath());
        HttpsTestServer::writeFile(file,
            ("[Web]\nHost=" + host + "\nCaBundle=" + caBundle
                + "\nTimeoutSeconds=2\nReleaseNotesUrl=https://localhost/novita\nConditionsUrl=https://"
                  "localhost/"
                  "condizioni\nSupportEmail=assistenza@example.test\nProductTitle=Ardevo\n")
                .toUtf8());
    }

    /// The requests served during this test.
    QList<QJsonObject> requests() const { return s_server->requests().mid(m_requestsBefore); }
    static QString updatesFolder();

    static HttpsTestServer& server() { return *s_server; }
    static QString publicKey() { return s_publicKey; }
    QString path(const QString& rel) const { return m_dir.filePath(rel); }

    ScriptedMessageBoxes m_boxes;
    ScriptedModalDialogs m_dialogs;
    RecordingShellOpen m_shell;

private:
    QTemporaryDir m_dir;
    QStringList m_saved;
    qsizetype m_requestsBefore = 0;
    static inline std::unique_ptr<HttpsTestServer> s_server;
    static inline QString s_error;
    static inline QString s_publicKey;
};
