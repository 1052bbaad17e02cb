/*
 * Supplies the sample case shared by the letter tests. The constructor of TestiBaseFixture builds
 * the case tables in memory and points m_dati at them, so a test changes a field with set() and
 * sees the effect at the next fill(). LetterFixture adds three temporary folders and redirects the
 * global paths of Settaggi to two of them while a test runs. Its two file helpers write a base
 * text and read a letter back.
 */
#pragma once

#include "frame/core/CaseSnapshot.h"
#include "frame/core/Settaggi.h"
#include "platform/textcontrol/RtfReader.h"
#include "platform/textcontrol/RtfWriter.h"
#include "platform/textcontrol/TextControl.h"
#include "report/core/LettereTestiBase.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

/// A case with two clients (a woman who applies and a man who commissions), a company on the
/// other side, a female architect as technician, a property of both registers and one permit.
class TestiBaseFixture : public ::testing::Test
{
public:
    TestiBaseFixture()
    {
        // Tests address these rows by position and by id: row 0 is 11, row 1 is 12, row 2 is the
        // company 21. Only 11 is applicant and only 12 commissions, which is how the pre-check
        // rules are told apart.
        setSubjects(SnapshotRows({ "IDUNICO", "TIPO", "NATURA", "COGNOME-RAGSOC", "NOME", "SESSO", "LDIRES",
                                     "PDIRES", "LSEDELEG", "RICHIEDENTE", "COMMITTENTE", "STATOCIVILE" })
                        .add({ 11, 1, "PERSONA FISICA", "BIANCHI", "Anna", "FEMMINILE", "LECCO", "LC", "",
                            true, false, "coniugata" })
                        .add({ 12, 1, "PERSONA FISICA", "ROSSI", "Mario", "MASCHILE", "COMO", "CO", "", false,
                            true, "celibe" })
                        .add({ 21, 2, "PERSONA GIURIDICA", "EDILNORD SRL", "", "", "", "", "MONZA", false,
                            false, "" })
                        .rows());
        // FAX and SITOWEB are empty, so their placeholders have no value to take.
        setTechnician(
            SnapshotRows({ "TITOLOPROFESSIONALE", "NOME", "COGNOME-RAGSOC", "SESSO", "ALBO", "NUMEROALBO",
                             "LSEDELEG", "PSEDELEG", "ISEDELEG", "NCIVICOSEDELEG", "CAPSEDELEG", "TELEFONO",
                             "FAX", "EMAIL", "PIVA", "CODFIS", "SITOWEB" })
                .add({ "Architetto", "Laura", "Neri", "FEMMINILE", "Ordine degli Architetti di Lecco", "123",
                    "LECCO", "LC", "Via Roma", "5", "23900", "0341 1234", "", "neri@example.it",
                    "01234567890", "NRILRA70A41E507X", "" })
                .rows());
        // IMMOBILISTATO is the one descriptive field with a value; the empty ones exercise the
        // removal of their placeholders.
        m_snapshot.setTable(QStringLiteral("DATI"),
            SnapshotRows({ "COMUNE", "INDIRIZZO", "NCIVICO", "IMMOBILIPARTICOMUNI", "IMMOBILISTATO",
                             "NOTEURBANISTICA" })
                .add({ "SAN GIOVANNI BIANCO", "VIA DEI MILLE", "12", "", "Buono", "" })
                .rows());
        // The order, one land parcel and then two building units, shapes the expected cadastral
        // list. A RENDITA of 0.0 does not appear in the text.
        m_snapshot.setTable(QStringLiteral("IMMOBILI"),
            SnapshotRows({ "CATASTO", "FOGLIO", "MAPPALE", "SUB", "CATEGORIA", "CLASSE", "CONSISTENZA",
                             "RENDITA", "GRAFFATITESTO", "SEZIONE" })
                .add({ "CT", "9", "400", "", "", "", "12 are", 0.0, "", "B" })
                .add({ "CF", "3", "120", "4", "A/2", "2", "5 vani", 1234.5, "", "" })
                .add({ "CF", "3", "120", "5", "C/6", "", "", 0.0, "graffato al mappale 121", "" })
                .rows());
        // The second permit has neither authorisation number nor date, so it is described by its
        // protocol number 77 and that date.
        m_snapshot.setTable(QStringLiteral("URBANISTICA"),
            SnapshotRows({ "TIPOPRATICAEDILIZIA", "NUMERODOCAUTORIZZATIVO", "DATADOCAUTORIZZATIVO",
                             "NUMEROPRATICAEDILIZIA", "DATAPRATICAEDILIZIA", "NOTE" })
                .add({ "Permesso di costruire", "45", QDate(2010, 3, 1), "1200", QDate(2009, 11, 15), "" })
                .add({ "SCIA", "", QVariant(), "77", QDate(2015, 6, 2), "recinzione" })
                .rows());
        // A pointer to the member, not a copy: tables replaced later in a test are seen by the
        // next composition.
        m_dati.snapshot = &m_snapshot;
        m_dati.dataStampa = QDate(2021, 3, 5);
        // The current subject differs from the selected one, so a result shows which of the two
        // was used.
        m_dati.soggettoCorrente = 12;
        m_dati.selezionati = { 11 };
    }

    void setSubjects(const SnapshotTable& rows) { m_snapshot.setTable(QStringLiteral("SOGGETTI"), rows); }
    void setTechnician(const SnapshotTable& rows)
    {
        m_snapshot.setTable(QStringLiteral("PROFESSIONISTA"), rows);
    }
    // Replaces one field of one row, the first unless told otherwise. The table is read out,
    // changed and stored again as a whole; the row must already exist.
    void set(const QString& table, const QString& field, const QVariant& value, int row = 0)
    {
        SnapshotTable rows = m_snapshot.table(table);
        rows[row] = rows[row].with(field, value);
        m_snapshot.setTable(table, rows);
    }

    /// The plain text of \a text after one filling pass.
    QString fill(const QString& text)
    {
        // Each call starts from a new document, so fillings do not influence one another.
        QTextDocument document;
        document.setPlainText(text);
        lettere::RiempiSegnaposto(document, m_dati);
        return document.toPlainText();
    }

    CaseSnapshot m_snapshot;
    lettere::DatiComposizione m_dati;
};

/// The fixture with a base-text folder, a system folder and a case folder of its own.
class LetterFixture : public TestiBaseFixture
{
public:
    void SetUp() override
    {
        // If a temporary folder could not be created, the fatal assertion ends SetUp and the test
        // body does not run.
        ASSERT_TRUE(m_testi.isValid() && m_system.isValid() && m_case.isValid());
        // These paths are static and shared by the whole test program, so the old values are kept
        // before they are replaced.
        m_previousTesti = Settaggi::cTestiPath;
        m_previousSystem = Settaggi::cSystemPath;
        Settaggi::cTestiPath = m_testi.path();
        Settaggi::cSystemPath = m_system.path();
    }
    void TearDown() override
    {
        // The temporary folders disappear with the fixture, so later tests must not be left with
        // paths to them.
        Settaggi::cTestiPath = m_previousTesti;
        Settaggi::cSystemPath = m_previousSystem;
    }

    /// Writes the base text \a name of the base-text folder through our RTF writer, one
    /// paragraph per line of \a text; returns its path.
    QString writeBaseText(const QString& name, const QString& text, const textcontrol::PageLayout& page = {})
    {
        QTextDocument document;
        document.setPlainText(text);
        const QString path = m_testi.filePath(name);
        QFile file(path);
        // The file is closed, and so flushed, when the function returns; callers can read it at
        // once.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(textcontrol::writeRtf(document, page));
        return path;
    }

    /// The plain text of the RTF file \a path (one line per paragraph).
    static QString letterText(const QString& path, textcontrol::PageLayout* page = nullptr)
    {
        // Failures come back as marker texts instead of stopping the test, so the comparison in
        // the caller shows whether the file could not be opened or was not valid RTF.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("<no letter>");
        QTextDocument document;
        if (!textcontrol::readRtf(file.readAll(), document, page))
            return QStringLiteral("<no RTF>");
        return document.toPlainText();
    }

    QTemporaryDir m_testi;
    QTemporaryDir m_system;
    QTemporaryDir m_case;
    QString m_previousTesti;
    QString m_previousSystem;
};
