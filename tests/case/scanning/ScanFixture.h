#pragma once

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

/// A private SANE configuration for the life of the fixture: SANE_CONFIG_DIR points at a
/// folder whose dll.conf loads only the `test` backend (or nothing, for "no scanner"), with a
/// test.conf chosen by the test.
/// The test backend's own defaults (as its package's test.conf sets them).
inline constexpr const char* kTestBackendDefaults = R"(number_of_devices 2
mode Gray
depth 8
hand-scanner false
three-pass false
three-pass-order RGB
resolution_min 1.0
resolution_max 1200.0
resolution_quant 1.0
resolution 50.0
test-picture "Solid black"
invert-endianess false
read-limit false
read-limit-size 1
read-delay false
read-delay-duration 1000
read-status-code "Default"
fuzzy-parameters false
ppl-loss 0
non-blocking false
select-fd false
enable-test-options false
geometry_min 0.0
geometry_max 200.0
geometry_quant 1.0
tl_x 0.0
tl_y 0.0
br_x 80.0
br_y 100.0
)";

class SaneTestBackend : public ::testing::Test
{
protected:
    // SANE reads SANE_CONFIG_DIR once per process, so every test of the process shares one
    // folder and rewrites its files.
    static void SetUpTestSuite()
    {
        static QTemporaryDir config;
        s_config = config.path();
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(s_config));
    }

    void SetUp() override
    {
        ASSERT_FALSE(s_config.isEmpty());
        ASSERT_TRUE(m_work.isValid());
        useTestBackend(QStringLiteral("number_of_devices 1\nmode Color\ntest-picture \"Color pattern\"\n"));
    }

    /// dll.conf with `test`, and test.conf with the backend's defaults but for the lines of
    /// \a testConf ("key value" lines). The backend wants every key: a missing one is not
    /// defaulted.
    void useTestBackend(const QString& testConf)
    {
        write(QStringLiteral("dll.conf"), QStringLiteral("test\n"));
        QMap<QString, QString> values;
        const auto take = [&values](const QString& text) {
            for (const QString& line : text.split(QLatin1Char('\n'))) {
                const QString l = line.trimmed();
                if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
                    continue;
                values[l.section(QLatin1Char(' '), 0, 0)] = l.section(QLatin1Char(' '), 1);
            }
        };
        take(QString::fromLatin1(kTestBackendDefaults));
        take(testConf);
        QString conf;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            conf += it.key() + QLatin1Char(' ') + it.value() + QLatin1Char('\n');
        write(QStringLiteral("test.conf"), conf);
    }
    void useNoBackend() { write(QStringLiteral("dll.conf"), QString()); }

    QString workPath() const { return m_work.filePath(QStringLiteral("Temp")); }
    QString caseFolder() const
    {
        const QString path = m_work.filePath(QStringLiteral("1"));
        QDir().mkpath(path);
        return path;
    }

    /// The output of `pdfinfo` / `pdfimages -list` on \a pdf.
    static QString run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private:
    void write(const QString& name, const QString& text)
    {
        QFile f(QDir(s_config).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    static inline QString s_config;
    QTemporaryDir m_work;
};
