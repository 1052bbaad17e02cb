#pragma once

#include "frame/core/CaseSnapshot.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedSeams.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

/// One property of a fixture case.
struct Immobile
{
    QString comune;
    QString ubicazione;
    double rendita = 0;
    int divendo = 1;
    int divore = 1;
    double valore = 0;
};

/// A system folder with the studio letterhead and a private work path, both set as the
/// program's; the shell and the message boxes recorded.
class BrogliaccioFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_system.isValid() && m_work.isValid());
        m_savedSystem = Settaggi::cSystemPath;
        m_savedTemp = Settaggi::cTempPath;
        Settaggi::cSystemPath = m_system.path();
        Settaggi::cTempPath = m_work.path();
        dataset::DataSet table;
        table.setFieldDefs({ dataset::wideString(QStringLiteral("RAGIONESOCIALE"), 80) });
        table.createDataSet();
        table.append();
        table.fieldByName(QStringLiteral("RAGIONESOCIALE"))->setValue(QStringLiteral("Studio Tecnico Verdi"));
        table.post();
        table.saveToFile(m_system.filePath(QStringLiteral("INTESTAZIONE.CDS")));
    }

    void TearDown() override
    {
        Settaggi::cSystemPath = m_savedSystem;
        Settaggi::cTempPath = m_savedTemp;
    }

    /// A case whose IMMOBILI holds \a immobili in that order; property i (from 0) lies on sheet
    /// 10 + i, parcel 100 + i, sub i + 1.
    static CaseSnapshot pratica(const QList<Immobile>& immobili)
    {
        SnapshotRows rows({ "COMUNE", "SEZIONE", "FOGLIO", "MAPPALE", "SUB", "UBICAZIONE", "ZONA",
            "CATEGORIA", "CLASSE", "CONSISTENZA", "RENDITA", "DIVENDO", "DIVORE", "VALORECATASTALE" });
        for (int i = 0; i < immobili.size(); ++i) {
            const Immobile& p = immobili[i];
            rows.add({ p.comune, QStringLiteral("B"), QString::number(10 + i), QString::number(100 + i),
                QString::number(i + 1), p.ubicazione, QStringLiteral("1"), QStringLiteral("A/2"),
                QStringLiteral("3"), QStringLiteral("5 vani"), p.rendita, p.divendo, p.divore, p.valore });
        }
        CaseSnapshot snapshot;
        snapshot.setTable(QStringLiteral("IMMOBILI"), rows.rows());
        return snapshot;
    }

    /// \a count properties in COMO, "Via Roma <n>", rendita n.
    static QList<Immobile> molti(int count)
    {
        QList<Immobile> out;
        for (int i = 1; i <= count; ++i)
            out.append({ QStringLiteral("COMO"), QStringLiteral("Via Roma %1").arg(i), double(i) });
        return out;
    }

    QString workFile(const QString& name) const { return QDir(m_work.path()).filePath(name); }

    /// The text of page \a page of \a pdf (pdftotext -layout), lines with runs of blanks made one.
    static QStringList pageLines(const QString& pdf, int page)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"),
            { QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), pdf, QStringLiteral("-") });
        EXPECT_TRUE(p.waitForFinished(60000));
        QStringList lines;
        for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (!line.simplified().isEmpty())
                lines << line.simplified();
        return lines;
    }

    RecordingShellOpen m_shell;
    ScriptedMessageBoxes m_boxes;
    QTemporaryDir m_system;
    QTemporaryDir m_work;

private:
    QString m_savedSystem;
    QString m_savedTemp;
};
