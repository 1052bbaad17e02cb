/*
 * Gives each test a throw-away folder tree and points the environment and the global settings at
 * it, so that code under test reads and writes there. SetUp builds the folders, saves the globals,
 * copies the tables and only then redirects the globals; TearDown writes the saved values back.
 * Derived fixtures that add their own files must run this SetUp first. The static helpers write,
 * read and inspect files, and report trouble as test failures.
 */
#pragma once

#include "frame/core/Settaggi.h"
#include "platform/dataset/DataPacket.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedMessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Lets GoogleTest print a QString as quoted text in failure messages. It has to stay in the global
// namespace, where QString lives, to be found by argument-dependent lookup.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

/// A user with a private system folder holding copies of the installed option tables and
/// municipalities, an empty machine settings file of the program's own, and recorded message
/// boxes. The globals are put back afterwards.
class ServiceDialogsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(path("home"));
        QDir().mkpath(path("system"));
        m_env.set("HOME", path("home").toLocal8Bit());
        m_env.set("XDG_CONFIG_DIRS", path("etc/xdg").toLocal8Bit());
        m_env.set("XDG_CONFIG_HOME", path("home/.config").toLocal8Bit());
        // Filled by position, so the order must match the members of Saved. It has to run before
        // the assignments below overwrite the globals.
        m_saved
            = { Settaggi::cSystemPath, Settaggi::cDataPath, Settaggi::lAmministratore, Settaggi::lUsaSkin };
        for (const char* table : { "OPZIONI.CDS", "INTESTAZIONE.CDS", "AUTOUPDATE.CDS", "COMUNI.CDS" })
            copyInstalled(QString::fromLatin1(table));
        Settaggi::cSystemPath = path("system");
        Settaggi::cDataPath = path("pratiche");
        QDir().mkpath(Settaggi::cDataPath);
        // Tests start without administrator rights; one that needs them must set the flag after
        // SetUp.
        Settaggi::lAmministratore = false;
        Settaggi::lUsaSkin = true;
    }
    void TearDown() override
    {
        Settaggi::cSystemPath = m_saved.systemPath;
        Settaggi::cDataPath = m_saved.dataPath;
        Settaggi::lAmministratore = m_saved.administrator;
        Settaggi::lUsaSkin = m_saved.skin;
    }

    QString path(const QString& rel) const { return m_dir.filePath(rel); }
    QString table(const QString& name) const { return path("system/" + name); }
    QString machineFile() const { return path("etc/xdg/Velmora/Ardevo.conf"); }

    // The system folder must already exist, since QFile::copy creates no folders and refuses to
    // overwrite. The copy also takes over the source's permissions, so write access is granted
    // explicitly for tests that save the table.
    void copyInstalled(const QString& name)
    {
        const QString source = QStringLiteral(ARDEVO_BINARY_DIR "/share/ardevo/system/") + name;
        ASSERT_TRUE(QFile::copy(source, table(name))) << source.toStdString();
        QFile::setPermissions(table(name), QFile::ReadOwner | QFile::WriteOwner);
    }

    static void writeFile(const QString& file, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // An unreadable file and an empty one both give an empty array.
    static QByteArray readFile(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool isBinaryPacket(const QByteArray& bytes) { return bytes.startsWith("\x96\x19\xE0\xBD"); }

    /// The first record's value of \a field in the packet file \a file.
    static QVariant firstValue(const QString& file, const QString& field)
    {
        dataset::DataPacket packet;
        QString error;
        if (!dataset::loadPacketFile(file, packet, &error)) {
            ADD_FAILURE() << error.toStdString();
            return {};
        }
        // The column index found in the field list also indexes the row's values. Without any
        // record the result is an invalid QVariant and no failure is reported.
        for (qsizetype i = 0; i < packet.fields.size(); ++i) {
            if (packet.fields.at(i).name == field)
                return packet.rows.value(0).value(i);
        }
        ADD_FAILURE() << "no field " << field.toStdString();
        return {};
    }

    QTemporaryDir m_dir;
    ScopedEnvironment m_env;
    ScriptedMessageBoxes m_boxes;

private:
    struct Saved
    {
        QString systemPath;
        QString dataPath;
        bool administrator = false;
        bool skin = false;
    } m_saved;
};
