/*
 * Prepares the disk and memory state from which the report tests start, and offers helpers to
 * inspect a finished PDF. SetUp points the global system path at a temporary folder, writes the
 * letterhead and options there, creates an empty case, loads it as a snapshot and then replaces
 * some tables in memory. The case files on disk therefore do not contain the sample clients or
 * address. The PDF helpers run pdftotext and pdfinfo, which must be installed.
 */
#pragma once

#include "frame/core/CaseSnapshot.h"
#include "frame/core/PraticaVuota.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

/// A system folder with the studio letterhead and the options table, and a new case folder
/// whose snapshot the tests adjust.
class RelazioneFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_system.isValid() && m_case.isValid());
        // Settaggi::cSystemPath outlives the fixture, so the old value is kept for TearDown;
        // otherwise later tests would look in a deleted folder.
        m_previousSystemPath = Settaggi::cSystemPath;
        Settaggi::cSystemPath = m_system.path();
        writeLetterhead();
        writeOptions();
        ASSERT_TRUE(CreaPraticaVuota(m_case.path(), dataset::DataPacket {}));
        QString error;
        // Must follow CreaPraticaVuota, which creates the files read here. The setTable calls
        // after it change the snapshot only.
        ASSERT_TRUE(CaseSnapshot::fromFolder(m_case.path(), m_snapshot, &error)) << error.toStdString();
        // Two clients, so the chapter title takes the plural COMMITTENTI.
        m_snapshot.setTable(QStringLiteral("SOGGETTI"),
            SnapshotRows({ "NATURA", "COGNOME-RAGSOC", "NOME", "SESSO", "LDIRES", "PDIRES", "TIPO" })
                .add({ "PERSONA FISICA", "BIANCHI", "Anna", "FEMMINILE", "LECCO", "LC", 1 })
                .add({ "PERSONA FISICA", "ROSSI", "Mario", "MASCHILE", "COMO", "CO", 1 })
                .rows());
        m_snapshot.setTable(QStringLiteral("PROFESSIONISTA"),
            SnapshotRows({ "TITOLOPROFESSIONALE", "NOME", "COGNOME-RAGSOC", "SESSO", "LSEDELEG", "PSEDELEG" })
                .add({ "Geometra", "Luca", "Verdi", "MASCHILE", "BERGAMO", "BG" })
                .rows());
        // Starts from the record of the new case, so fields not named here keep their initial
        // values. with returns the changed row, hence the assignments. COMUNE is in capitals,
        // while the report is expected to print "Cantù".
        SnapshotRow dati = m_snapshot.record(QStringLiteral("DATI"));
        dati = dati.with(QStringLiteral("COMUNE"), QStringLiteral("CANTÙ"))
                   .with(QStringLiteral("PROVINCIA"), QStringLiteral("CO"))
                   .with(QStringLiteral("INDIRIZZO"), QStringLiteral("Via Milano"))
                   .with(QStringLiteral("NCIVICO"), QStringLiteral("8"))
                   .with(QStringLiteral("NOTE"), QStringLiteral("Note della copertina."));
        // A minimal case: every analysis left out, so only the fixed chapters print.
        for (const char* suffix : { "LEGALE", "IPOCATASTALE", "URBANISTICA", "STRUTTURALE", "IMPIANTI",
                 "SICUREZZA", "AMBIENTALE", "MANUTENZIONE" })
            dati = dati.with(QStringLiteral("CHECKANALISI") + QLatin1String(suffix), 2);
        // The loop has set eight fields, from CHECKANALISILEGALE to CHECKANALISIMANUTENZIONE, to
        // 2, which leaves the five chapters the index test expects.
        m_snapshot.setTable(QStringLiteral("DATI"), { dati });
    }

    void TearDown() override { Settaggi::cSystemPath = m_previousSystemPath; }

    // Replaces DATI with a single row that differs in one field, so successive calls add up. Call
    // it before creating the report.
    void setDati(const QString& field, const QVariant& value)
    {
        m_snapshot.setTable(
            QStringLiteral("DATI"), { m_snapshot.record(QStringLiteral("DATI")).with(field, value) });
    }

    void writeLetterhead()
    {
        dataset::DataSet table;
        QList<dataset::FieldDef> fields;
        for (const char* name : { "RAGIONESOCIALE", "ISEDELEG", "NCIVICOSEDELEG", "CAPSEDELEG", "LSEDELEG",
                 "PSEDELEG", "PIVA", "CODFIS", "NUMTEL", "FAX", "EMAIL", "PEC", "SITOWEB" })
            fields.append(dataset::wideString(QLatin1String(name), 80));
        // Left without a value, so the cover has no picture and draws the grey rule that the tests
        // look for.
        fields.append(dataset::picture(QStringLiteral("FIGURA")));
        table.setFieldDefs(fields);
        table.createDataSet();
        table.append();
        // Writes into the current record, so it works only between append and post. EMAIL is given
        // in mixed case, and the cover test expects it in lower case.
        const auto set = [&table](const char* name, const char* value) {
            table.fieldByName(QLatin1String(name))->setValue(QString::fromUtf8(value));
        };
        set("RAGIONESOCIALE", "Studio Tecnico Verdi");
        set("ISEDELEG", "Piazza Pontida");
        set("NCIVICOSEDELEG", "2/A");
        set("CAPSEDELEG", "24122");
        set("LSEDELEG", "Bergamo");
        set("PSEDELEG", "BG");
        set("NUMTEL", "035 123456");
        set("EMAIL", "Studio@Example.IT");
        // Completes the pending record before the table is saved.
        table.post();
        table.saveToFile(m_system.filePath(QStringLiteral("INTESTAZIONE.CDS")));
    }

    /// OPZIONI.CDS with the report's fields, one the report does not know, and a second record.
    void writeOptions()
    {
        dataset::DataSet table;
        table.setFieldDefs({ dataset::wideString(QStringLiteral("FASCICOLOFONTNAME"), 50),
            dataset::boolean(QStringLiteral("FASCICOLOALLEGATI")),
            dataset::boolean(QStringLiteral("FASCICOLODIVISORI")),
            dataset::boolean(QStringLiteral("STAMPAFIRMAFSPZ")),
            dataset::boolean(QStringLiteral("STAMPAFIRMAFSPZALLEGATI")),
            dataset::boolean(QStringLiteral("INDICAEE")),
            dataset::wideString(QStringLiteral("TIPOWP"), 10) });
        table.createDataSet();
        // The two records differ only in TIPOWP, "record0" and "record1", so a test can tell which
        // one was read or changed.
        for (int i = 0; i < 2; ++i) {
            table.append();
            table.fieldByName(QStringLiteral("FASCICOLOFONTNAME"))->setValue(QStringLiteral("Arial"));
            table.fieldByName(QStringLiteral("FASCICOLOALLEGATI"))->setValue(true);
            table.fieldByName(QStringLiteral("STAMPAFIRMAFSPZ"))->setValue(true);
            table.fieldByName(QStringLiteral("TIPOWP"))->setValue(QStringLiteral("record%1").arg(i));
            table.post();
        }
        table.saveToFile(optionsPath());
    }

    QString optionsPath() const { return m_system.filePath(QStringLiteral("OPZIONI.CDS")); }

    // Returns the program's standard output, or a marker such as "<pdfinfo failed>" if it does not
    // start, exceeds 60 seconds or exits with an error. The marker then appears in the message of
    // the failing expectation.
    static QString run(const QString& program, const QStringList& arguments)
    {
        QProcess p;
        p.start(program, arguments);
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return QStringLiteral("<%1 failed>").arg(program);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // page counts from 1 over the whole PDF, cover included. -layout keeps an index title and its
    // page number on one line, which indexRows needs; the final "-" sends the text to standard
    // output.
    static QString pageText(const QString& pdf, int page)
    {
        return run(QStringLiteral("pdftotext"),
            { QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), pdf, QStringLiteral("-") });
    }

    // Cuts the six characters of "Pages:" and converts the rest, so "Pages:   4" gives 4. Without
    // such a line, as after a failed run, the result is 0.
    static int pageCount(const QString& pdf)
    {
        const QString info = run(QStringLiteral("pdfinfo"), { pdf });
        for (const QString& line : info.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("Pages:")))
                return line.mid(6).trimmed().toInt();
        return 0;
    }

    // Both folders are deleted with the fixture, so a test leaves nothing for the next one.
    QTemporaryDir m_system;
    QTemporaryDir m_case;
    CaseSnapshot m_snapshot;
    QString m_previousSystemPath;
};
