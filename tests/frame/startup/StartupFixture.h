/*
 * Gives each start-up test a temporary directory tree and points HOME and the XDG variables into
 * it, so that settings and folders resolve there and not in the real account. SetUp also resets
 * the process-wide Settaggi globals, and TearDown clears them again for the next test. The machine
 * file is not written automatically: a test calls writeDefaultMachineFile before building the
 * form, or leaves it out to start without the key. The remaining helpers read and write plain
 * files or the first record of a packet table.
 */
#pragma once

#include "frame/core/Settaggi.h"
#include "platform/dataset/DataPacket.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedMessageBoxes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Qt needs this call when resources are linked in from a static library, and the macro must not be
// used inside a namespace, hence the global function.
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
        // Saved before the separators are changed, so TearDown restores the earlier values.
        m_savedFormat = Settaggi::FormatSettings;
        // The two separators must differ, otherwise start-up shows its notice and tests expecting
        // no message fail.
        Settaggi::FormatSettings.DecimalSeparator = QChar(',');
        Settaggi::FormatSettings.ThousandSeparator = QChar('.');
        resetGlobals();
    }
    void TearDown() override
    {
        resetGlobals();
        Settaggi::FormatSettings = m_savedFormat;
    }

    // The globals outlive each test, so they are cleared at both ends. FormatSettings is not
    // included because it is saved and restored instead.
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

    // Creates missing parent folders and replaces existing content. ASSERT_TRUE needs a void
    // function, and a failure leaves only this helper, not the calling test.
    static void writeFile(const QString& file, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // An unreadable or missing file gives an empty array, the same as an empty file; use
    // QFileInfo::exists to tell them apart.
    static QByteArray readFile(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    /// The default machine file, with the program data folder in the temporary folder; its
    /// installed defaults are the tables built in the build tree, less \a omitTables.
    void writeDefaultMachineFile(const QByteArray& omit = {}, const QStringList& omitTables = {})
    {
        QDir().mkpath(path("share/ardevo"));
        const QString staged = QStringLiteral(ARDEVO_BINARY_DIR "/share/ardevo/system");
        // A copy, never a link: tests write into the defaults.
        QDirIterator it(staged, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // Names in omitTables must have this relative form, for example SCHEMISUPERFICI/EMPTY
            // for a table in a subfolder.
            const QString relative = QDir(staged).relativeFilePath(file);
            if (omitTables.contains(relative))
                continue;
            const QString copy = path("share/ardevo/system/") + relative;
            QDir().mkpath(QFileInfo(copy).absolutePath());
            QFile::copy(file, copy);
        }
        QByteArray text = "[Velmora]\nCommonPath=" + path("share/velmora").toUtf8() + "\n[Ardevo]\n";
        // The values deliberately use three notations, ~, $HOME and ${XDG_DOCUMENTS_DIR}, so
        // reading them exercises each kind of expansion against the variables from SetUp.
        const QList<QPair<QByteArray, QByteArray>> values = {
            { "BinPath", path("share/ardevo").toUtf8() },
            { "TempPath", "~/.cache/Velmora/Ardevo/Temp" },
            { "TestiPath", "$HOME/.local/share/Velmora/Ardevo/Testi" },
            { "DataPath", "${XDG_DOCUMENTS_DIR}/Ardevo" },
            { "SystemPath", "~/.local/share/Velmora/Ardevo/System" },
        };
        for (const auto& [name, value] : values) {
            // With the default empty argument no name matches and all five values are written.
            if (name != omit)
                text += name + "=" + value + "\n";
        }
        writeFile(machineFile(), text);
    }

    // Must agree with the SystemPath value in writeDefaultMachineFile, where ~ stands for
    // path("home").
    QString userSystemPath() const { return path("home/.local/share/Velmora/Ardevo/System"); }

    /// Sets \a field of the first record of the table \a file.
    static void setFirstRecord(const QString& file, const QString& field, const QVariant& value)
    {
        dataset::DataPacket packet;
        QString error;
        ASSERT_TRUE(dataset::loadPacketFile(file, packet, &error)) << error.toStdString();
        qsizetype index = -1;
        for (qsizetype i = 0; i < packet.fields.size(); ++i)
            if (packet.fields.at(i).name == field)
                index = i;
        // Stops before the row is indexed with -1 when the field is unknown. The table must also
        // hold at least one record.
        ASSERT_GE(index, 0) << field.toStdString();
        packet.rows[0][index] = value;
        ASSERT_TRUE(dataset::savePacketFile(file, packet, dataset::PacketFormat::Binary, &error));
    }
    // Returns an invalid QVariant for an unreadable file, an unknown field or a table without
    // rows, as well as for an empty value.
    static QVariant firstRecord(const QString& file, const QString& field)
    {
        dataset::DataPacket packet;
        if (!dataset::loadPacketFile(file, packet))
            return {};
        for (qsizetype i = 0; i < packet.fields.size(); ++i)
            if (packet.fields.at(i).name == field)
                return packet.rows.value(0).value(i);
        return {};
    }

    // Members are destroyed in reverse order, so m_env goes away before the folder its variables
    // name is deleted.
    QTemporaryDir m_dir;
    ScopedEnvironment m_env;
    ScriptedMessageBoxes m_boxes;
    Settaggi::TFormatSettings m_savedFormat;
};
