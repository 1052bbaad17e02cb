/*
 * Gives the base-text tests a private disk area, so that they never write into the user's folders.
 * SetUp() creates the folders and points the global paths at them, and TearDown() restores the
 * paths, which matters because the globals outlive each test. A derived fixture must call this
 * SetUp() before it writes a file.
 */
#pragma once

#include "frame/core/Settaggi.h"
#include "support/ScriptedMessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Without this GoogleTest would print a QString as a list of characters.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

/// A base-text folder and a system folder with the installed placeholder catalogue, in a
/// temporary folder, with recorded message boxes. The folder globals are put back afterwards.
class BaseTextFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(testi());
        QDir().mkpath(m_dir.filePath(QStringLiteral("system")));
        // The old paths are saved before they are replaced; the other way round, TearDown() would
        // restore the temporary ones.
        m_savedTesti = Settaggi::cTestiPath;
        m_savedSystem = Settaggi::cSystemPath;
        Settaggi::cTestiPath = testi();
        Settaggi::cSystemPath = m_dir.filePath(QStringLiteral("system"));
        const QString catalogue = QStringLiteral(ARDEVO_BINARY_DIR "/share/ardevo/system/VARIABILI.CDS");
        ASSERT_TRUE(QFile::copy(catalogue, Settaggi::cSystemPath + QStringLiteral("/VARIABILI.CDS")));
    }
    void TearDown() override
    {
        Settaggi::cTestiPath = m_savedTesti;
        Settaggi::cSystemPath = m_savedSystem;
    }

    QString testi() const { return m_dir.filePath(QStringLiteral("Testi")); }
    QString testo(const QString& fileName) const { return testi() + QLatin1Char('/') + fileName; }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A missing file reads as empty.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    ScriptedMessageBoxes m_boxes;
    QString m_savedTesti;
    QString m_savedSystem;
};
