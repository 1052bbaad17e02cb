#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "frame/core/Settaggi.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedMessageBoxes.h"

inline void initArdevoResources() { Q_INIT_RESOURCE(Ardevo); }

/// A fresh machine: its own home, machine and user configuration folders, empty globals and
/// recorded message boxes.
class StartupFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        initArdevoResources();
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(path("home"));
        m_env.set("HOME", path("home").toLocal8Bit());
        m_env.set("XDG_CONFIG_DIRS", path("etc/xdg").toLocal8Bit());
        m_env.set("XDG_CONFIG_HOME", path("home/.config").toLocal8Bit());
        m_env.set("XDG_DOCUMENTS_DIR", path("home/Documenti").toLocal8Bit());
        m_savedFormat = Settaggi::FormatSettings;
        Settaggi::FormatSettings.DecimalSeparator = QChar(',');
        Settaggi::FormatSettings.ThousandSeparator = QChar('.');
        resetGlobals();
    }
    void TearDown() override
    {
        resetGlobals();
        Settaggi::FormatSettings = m_savedFormat;
    }

    static void resetGlobals()
    {
        using namespace Settaggi;
        cBinPath.clear();
        cTempPath.clear();
        cTestiPath.clear();
        cDataPath.clear();
        cSystemPath.clear();
        cCommonPath.clear();
        cDocumentiPath.clear();
        lAmministratore = lUsaSkin = lArrotondaEuro = false;
        cFileInUso.clear();
    }

    QString path(const QString& rel) const { return m_dir.filePath(rel); }
    QString machineFile() const { return path("etc/xdg/Velmora/Ardevo.conf"); }
    QString userFile() const { return path("home/.config/Velmora/Ardevo.conf"); }

    static void writeFile(const QString& file, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    static QByteArray readFile(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    /// The default machine file, with the program data folder in the temporary folder.
    void writeDefaultMachineFile(const QByteArray& omit = {})
    {
        QDir().mkpath(path("share/ardevo"));
        QByteArray text = "[Velmora]\nCommonPath=" + path("share/velmora").toUtf8() + "\n[Ardevo]\n";
        const QList<QPair<QByteArray, QByteArray>> values = {
            { "BinPath", path("share/ardevo").toUtf8() },
            { "TempPath", "~/.cache/Velmora/Ardevo/Temp" },
            { "TestiPath", "$HOME/.local/share/Velmora/Ardevo/Testi" },
            { "DataPath", "${XDG_DOCUMENTS_DIR}/Ardevo" },
            { "SystemPath", "~/.local/share/Velmora/Ardevo/System" },
        };
        for (const auto& [name, value] : values) {
            if (name != omit)
                text += name + "=" + value + "\n";
        }
        writeFile(machineFile(), text);
    }

    QTemporaryDir m_dir;
    ScopedEnvironment m_env;
    ScriptedMessageBoxes m_boxes;
    Settaggi::TFormatSettings m_savedFormat;
};
