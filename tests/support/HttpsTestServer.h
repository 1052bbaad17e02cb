#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

/// A real HTTPS server on 127.0.0.1 for the life of the object (tests/support/https_test_server.py
/// run by /usr/bin/python3), with a certificate for "localhost" and 127.0.0.1 signed by a CA
/// made for the test with openssl. Nothing trusts that CA but what the test points at caFile().
///
/// \code
/// HttpsTestServer server;
/// ASSERT_TRUE(server.start()) << server.error();
/// server.setRoute("/velbin/update.aspx", { { "body", "ANNO=2020<br>..." } });
/// ... // the program's host is server.host()
/// EXPECT_EQ(server.requests().size(), 1);
/// \endcode
///
/// The signing helpers make an Ed25519 key pair and detached signatures as the maker would.
class HttpsTestServer
{
public:
    HttpsTestServer() = default;
    ~HttpsTestServer() { stop(); }
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    /// Makes the certificates and starts the server; false with error() when it cannot.
    bool start()
    {
        if (!m_dir.isValid())
            return failed(QStringLiteral("no temporary folder"));
        const QString sub = QStringLiteral("/subject.cnf");
        writeFile(path(sub),
            "[req]\ndistinguished_name=dn\n[dn]\n[ext]\nsubjectAltName=DNS:localhost,IP:127.0.0.1\n"
            "basicConstraints=CA:FALSE\n");
        if (!openssl({ "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                "-keyout", path("/ca.key"), "-out", path("/ca.pem"), "-days", "2", "-subj",
                "/CN=Ardevo test CA" })
            || !openssl({ "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                "-keyout", path("/server.key"), "-out", path("/server.csr"), "-subj", "/CN=localhost",
                "-config", path(sub) })
            || !openssl({ "x509", "-req", "-in", path("/server.csr"), "-CA", path("/ca.pem"), "-CAkey",
                path("/ca.key"), "-CAcreateserial", "-out", path("/server.pem"), "-days", "2", "-extfile",
                path(sub), "-extensions", "ext" }))
            return false;
        setRoutes({});
        writeFile(path("/log.jsonl"), {});
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments({ QStringLiteral(ARDEVO_SOURCE_DIR "/tests/support/https_test_server.py"),
            path("/routes.json"), path("/log.jsonl"), path("/server.pem"), path("/server.key") });
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return failed(QStringLiteral("python3 did not start"));
        QByteArray line;
        while (!line.contains('\n') && m_process.waitForReadyRead(10000))
            line += m_process.readAllStandardOutput();
        bool ok = false;
        m_port = line.trimmed().toInt(&ok);
        if (!ok)
            return failed(QStringLiteral("the server gave no port: ")
                + QString::fromLocal8Bit(m_process.readAllStandardError()));
        return true;
    }

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000))
                m_process.kill();
            m_process.waitForFinished(1000);
        }
    }

    /// "localhost:<port>", the value for the program's host setting.
    QString host() const { return QStringLiteral("localhost:%1").arg(m_port); }
    /// "https://localhost:<port>" + \a path.
    QString url(const QString& path) const { return QStringLiteral("https://") + host() + path; }
    int port() const { return m_port; }
    QString caFile() const { return path("/ca.pem"); }
    QString error() const { return m_error; }
    QString folder() const { return m_dir.path(); }

    /// Replaces every route (see https_test_server.py for the fields).
    void setRoutes(const QJsonObject& routes)
    {
        m_routes = routes;
        QSaveFile file(path("/routes.json"));
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(m_routes).toJson());
        file.commit();
    }
    void setRoute(const QString& prefix, const QJsonObject& route)
    {
        QJsonObject routes = m_routes;
        routes.insert(prefix, route);
        setRoutes(routes);
    }

    /// The requests served so far, oldest first: method, path (with query), headers, body (base64).
    QList<QJsonObject> requests() const
    {
        QFile log(path("/log.jsonl"));
        QList<QJsonObject> out;
        if (!log.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray& line : log.readAll().split('\n')) {
            if (!line.trimmed().isEmpty())
                out << QJsonDocument::fromJson(line).object();
        }
        return out;
    }
    static QByteArray bodyOf(const QJsonObject& request)
    {
        return QByteArray::fromBase64(request.value(QStringLiteral("body")).toString().toLatin1());
    }

    /// Makes an Ed25519 key pair in the server's folder: returns the public key's PEM file.
    QString makeSigningKey(const QString& name = QStringLiteral("signing"))
    {
        const QString key = path("/" + name + ".key");
        const QString pub = path("/" + name + ".pub.pem");
        if (!openssl({ "genpkey", "-algorithm", "ed25519", "-out", key })
            || !openssl({ "pkey", "-in", key, "-pubout", "-out", pub }))
            return {};
        return pub;
    }
    /// The raw detached signature of \a file with the key made by makeSigningKey(\a name).
    QByteArray sign(const QString& file, const QString& name = QStringLiteral("signing"))
    {
        const QString out = file + QStringLiteral(".sigtmp");
        if (!openssl({ "pkeyutl", "-sign", "-rawin", "-inkey", path("/" + name + ".key"), "-in", file, "-out",
                out }))
            return {};
        QFile sig(out);
        sig.open(QIODevice::ReadOnly);
        const QByteArray bytes = sig.readAll();
        sig.remove();
        return bytes;
    }

    QString path(const QString& leaf) const { return m_dir.path() + leaf; }
    static void writeFile(const QString& file, const QByteArray& bytes)
    {
        QFile out(file);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(bytes);
    }

private:
    bool failed(const QString& why)
    {
        m_error = why;
        return false;
    }
    bool openssl(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral("/usr/bin/openssl"), arguments);
        if (!process.waitForFinished(20000) || process.exitCode() != 0)
            return failed(QStringLiteral("openssl ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ")
                + QString::fromLocal8Bit(process.readAllStandardError()));
        return true;
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    QJsonObject m_routes;
    int m_port = 0;
    QString m_error;
};
