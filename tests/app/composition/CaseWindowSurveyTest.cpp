/*
 * Runs survey imports through a real case window and checks the property list, the survey files
 * kept in the case folder, the message boxes and the modified flag. The fixture builds an empty
 * case in a temporary folder, points the global settings at it and opens the window with the
 * program's entry points. Imports come in by direct call, by files dropped on the list or by
 * numbered actions, and a scripted answer presses a button in the survey dialog. The settings are
 * global, so they are saved before the change and put back at the end.
 */
#include "app/Composition.h"
#include "case/Pratica.h"
#include "case/core/CaseActions.h"
#include "frame/core/PraticaVuota.h"
#include "frame/core/Settaggi.h"
#include "importers/ImportaVisure.h"
#include "importers/surveyimport/SurveyImportFixture.h"
#include "importers/surveyimport/SurveyPdfs.h"
#include "importers/surveyxml/SurveyXml.h"
#include "platform/dataset/DataSetError.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedMessageBoxes.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using surveyimport::surveyPdf;

// A case window on an empty case with the program's entry points, the system folder holding the
// multiplier table, and the survey dialog answered by the test.
class CaseWindowSurvey : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // Saved before the first change, so that TearDown can restore the paths for the tests that
        // follow.
        m_savedTemp = Settaggi::cTempPath;
        m_savedSystem = Settaggi::cSystemPath;
        Settaggi::cTempPath = m_root.filePath(QStringLiteral("work"));
        Settaggi::cSystemPath = m_root.filePath(QStringLiteral("system"));
        ASSERT_TRUE(QDir().mkpath(Settaggi::cSystemPath));
        m_work = Settaggi::cTempPath + QStringLiteral("/1");
        ASSERT_TRUE(QDir().mkpath(m_work));
        ASSERT_TRUE(CreaPraticaVuota(m_work, dataset::DataPacket {}));
        // Written before any import, which looks for the table in the system folder.
        writeMultipliers();

        // m_button is read each time a dialog runs, so a test can change the answer between two
        // imports. m_dialogs counts the dialogs answered this way.
        m_run.setWork([this](QDialog& form) {
            ++m_dialogs;
            form.findChild<QPushButton*>(QLatin1String(m_button))->click();
            return form.result();
        });

        openWindow(composition::caseEntryPoints());
    }

    /// Opens the case in a new window given \a entryPoints and the reference tables.
    void openWindow(CaseContext entryPoints)
    {
        // One table serves as both COMUNI and its lookup. The window gets pointers only, so
        // m_reference has to outlive it.
        entryPoints.COMUNI = &m_reference.COMUNI;
        entryPoints.COMUNIFORLOOKUP = &m_reference.COMUNI;
        entryPoints.QUALITATERRENI = &m_reference.QUALITATERRENI;
        // A window replaced here leaves the case folder to the next one.
        if (m_window)
            m_window->cArchivioPath.clear();
        m_window = std::make_unique<TPraticaForm>(std::move(entryPoints));
        m_window->cArchivioPath = m_work;
        m_window->cNomeFilePraticaKR = m_root.filePath(QStringLiteral("Villa.KR6"));
        // An exception from the data sets becomes a test failure with its text. FAIL leaves only
        // this function, not the test that called it.
        try {
            m_window->InizializzaDocumento();
        } catch (const dataset::DataSetError& e) {
            FAIL() << e.what();
        }
        // Cleared after loading, so that a flag found set later comes from what the test did.
        m_window->lPraticaModificata = false;
    }

    /// Drops \a files on the property list; true when the list took them.
    bool drop(const QStringList& files)
    {
        m_window->pages(); // made before the list is looked up by name
        auto* grid = m_window->findChild<QAbstractItemView*>(QStringLiteral("cxGridIMMOBILI"));
        EXPECT_NE(grid, nullptr);
        if (!grid)
            return false;
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& file : files)
            urls << QUrl::fromLocalFile(file);
        mime.setUrls(urls);
        // The events go to the viewport, where a scroll area receives its drag and drop. The drop
        // is sent only if the enter event was accepted, as in a real drag.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid->viewport(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid->viewport(), &dropped);
        // True says that the list accepted the drag, not that a file was imported.
        return true;
    }

    // Creates a file whose content is no survey, whatever its extension says, and returns its
    // path. The file is closed when the QFile goes out of scope.
    QString writeFile(const char* name)
    {
        const QString path = m_root.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("nothing");
        return path;
    }
    void TearDown() override
    {
        // The window goes first, so that it closes while the settings still point at the test's
        // folders.
        m_window.reset();
        Settaggi::cTempPath = m_savedTemp;
        Settaggi::cSystemPath = m_savedSystem;
    }

    // Saves a multiplier table with one row, for category A/2. The expected cadastral value in the
    // first import test depends on these figures.
    void writeMultipliers()
    {
        dataset::DataSet multi;
        multi.setFieldDefs({ dataset::wideString(QStringLiteral("CATEGORIA"), 10),
            dataset::makeField(QStringLiteral("MULTIPC"), dataset::FieldType::Float),
            dataset::makeField(QStringLiteral("MULTIALTRO"), dataset::FieldType::Float),
            dataset::makeField(QStringLiteral("RIVALUTA"), dataset::FieldType::Float) });
        multi.createDataSet();
        multi.append();
        multi.fieldByName(QStringLiteral("CATEGORIA"))->setAsString(QStringLiteral("A/2"));
        multi.fieldByName(QStringLiteral("MULTIPC"))->setAsDouble(110);
        multi.fieldByName(QStringLiteral("MULTIALTRO"))->setAsDouble(120);
        multi.fieldByName(QStringLiteral("RIVALUTA"))->setAsDouble(1.05);
        multi.post();
        multi.saveToFile(Settaggi::cSystemPath + QStringLiteral("/MULTI.CDS"));
    }

    // The surveys kept in the case folder, sorted by name. "VISURA (1).PDF" comes before
    // "VISURA.PDF" because a blank sorts before a full stop.
    QStringList caseFiles() const
    {
        return QDir(m_work).entryList({ QStringLiteral("VISURA*") }, QDir::Files, QDir::Name);
    }
    dataset::DataSet& immobili() { return *m_window->ClientDataSetIMMOBILI; }

    QTemporaryDir m_root;
    QString m_savedTemp;
    QString m_savedSystem;
    QString m_work;
    ScriptedDialogs m_run;
    // Object name of the button that the scripted answer clicks in the survey dialog.
    const char* m_button = "cxButtonOK";
    int m_dialogs = 0;
    ScriptedMessageBoxes m_boxes;
    surveyimport::CaseProperties m_reference;
    // Declared after m_reference, and so destroyed before it if TearDown has not already done so:
    // the window holds pointers to those tables.
    std::unique_ptr<TPraticaForm> m_window;
};

TEST_F(CaseWindowSurvey, ImportedPdfGoesIntoTheCaseAndIsKept)
{
    EXPECT_TRUE(
        importSurveyPdfIntoCase(m_window->surveyImportTarget(), surveyPdf("buildings_per_soggetto"), false));
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_EQ(m_boxes.texts(),
        QStringList { QStringLiteral("Operazione terminata. Sono stati importati n. 4 immobili.") });
    EXPECT_EQ(immobili().recordCount(), 4);
    immobili().first();
    EXPECT_EQ(immobili().fieldByName(QStringLiteral("PROVINCIA"))->asString(), QStringLiteral("PD"));
    // 155554.56 is 1234.56 x 120 x 1.05, with the MULTIALTRO and RIVALUTA figures of
    // writeMultipliers; MULTIPC, 110, would give another value.
    EXPECT_DOUBLE_EQ(immobili().fieldByName(QStringLiteral("VALORECATASTALE"))->asDouble(), 155554.56);
    EXPECT_EQ(caseFiles(), QStringList { QStringLiteral("VISURA.PDF") });
    EXPECT_TRUE(m_window->lPraticaModificata);

    // Annulla: nothing inserted, the survey is kept all the same, beside the first one.
    m_button = "cxButtonANNULLA";
    EXPECT_TRUE(
        importSurveyPdfIntoCase(m_window->surveyImportTarget(), surveyPdf("buildings_per_soggetto"), false));
    EXPECT_EQ(immobili().recordCount(), 4);
    EXPECT_EQ(caseFiles(), (QStringList { QStringLiteral("VISURA (1).PDF"), QStringLiteral("VISURA.PDF") }));
}

TEST_F(CaseWindowSurvey, DroppedFilesImportEverySurveyPdfSilently)
{
    // Neither file holds a survey, but they fail differently: the text file is passed over without
    // a word, while the one named as a PDF is opened and reported as having no data.
    const QString text = writeFile("note.txt");
    const QString empty = writeFile("vuota.PDF");
    ASSERT_TRUE(
        drop({ surveyPdf("buildings_per_soggetto"), text, empty, surveyPdf("buildings_per_immobile") }));
    EXPECT_EQ(m_dialogs, 2);
    // The only box is about the file without data. The closing message with the number of imported
    // properties, shown by the direct import, is absent here.
    EXPECT_EQ(
        m_boxes.texts(), QStringList { QStringLiteral("Nessun dato disponibile nel file selezionato.") });
    // Four properties from the first survey and one from the second. Only these two files are kept
    // in the case folder.
    EXPECT_EQ(immobili().recordCount(), 5);
    EXPECT_EQ(caseFiles(), (QStringList { QStringLiteral("VISURA (1).PDF"), QStringLiteral("VISURA.PDF") }));
    EXPECT_TRUE(m_window->lPraticaModificata);
}

TEST_F(CaseWindowSurvey, WithoutTheMultiplierTableNothingIsInserted)
{
    // Removed after the window was opened, so the test also shows that the table is looked for at
    // import time.
    ASSERT_TRUE(QFile::remove(Settaggi::cSystemPath + QStringLiteral("/MULTI.CDS")));
    // The result is true even though the import stops with an error, so the checks below look at
    // the box and the empty list.
    EXPECT_TRUE(
        MostraImportaVisure(surveyPdf("buildings_per_soggetto"), m_window->surveyImportTarget(), true));
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown().first().kind, MessageKind::Error);
    EXPECT_TRUE(m_boxes.texts().first().contains(QStringLiteral("MULTI.CDS")));
    EXPECT_EQ(immobili().recordCount(), 0);

    // With nothing ticked the tables are not needed.
    m_boxes.clear();
    // Replaces the answer set in SetUp, so m_dialogs no longer counts. One click on the select-all
    // control leaves nothing ticked here, and the insert then has no rows to value.
    m_run.setWork([](QDialog& dialog) {
        auto& form = dynamic_cast<TImportaVisureForm&>(dialog);
        form.SelezionaTuttiClick(nullptr);
        form.ButtonINSERISCIClick();
        return form.result();
    });
    EXPECT_TRUE(
        MostraImportaVisure(surveyPdf("buildings_per_soggetto"), m_window->surveyImportTarget(), true));
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

// Action 13, with the survey dialog answered by the test.
class CaseWindowSurveyAction : public CaseWindowSurvey
{
protected:
    // Answers the file dialogs with queued names and records each opening with its filter.
    ScriptedFileDialogs m_files;
};

TEST_F(CaseWindowSurveyAction, ChosenInTheSurveyDialogIsImportedAndKept)
{
    // Queued before the action, because the file dialog is opened and answered within Trafficator.
    m_files.answerOpen(surveyPdf("buildings_per_soggetto"));
    m_window->Trafficator(13);
    ASSERT_EQ(m_files.opens().size(), 1);
    EXPECT_EQ(m_files.opens()[0].filter, QStringLiteral("Documento PDF (*.PDF *.pdf)"));
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_EQ(m_boxes.texts(),
        QStringList { QStringLiteral("Operazione terminata. Sono stati importati n. 4 immobili.") });
    EXPECT_EQ(immobili().recordCount(), 4);
    EXPECT_EQ(caseFiles(), QStringList { QStringLiteral("VISURA.PDF") });

    // A file name given with the action is no survey: the dialog is asked all the same.
    m_files.answerOpen(surveyPdf("buildings_per_soggetto"));
    m_window->Trafficator(13, surveyPdf("buildings_per_immobile"));
    EXPECT_EQ(m_files.opens().size(), 2);
    // Eight is four plus four, so the file chosen in the dialog was read again. Had the name
    // passed with the action been used, the count would be five.
    EXPECT_EQ(immobili().recordCount(), 8);
    EXPECT_EQ(caseFiles(), (QStringList { QStringLiteral("VISURA (1).PDF"), QStringLiteral("VISURA.PDF") }));
}

TEST_F(CaseWindowSurveyAction, AnXmlSurveyChosenForActionFortySevenIsImportedNotKept)
{
    const QString file = m_root.filePath(QStringLiteral("visura.XML"));
    QFile xml(file);
    ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
    xml.write(surveyxml::survey(
        surveyxml::group("F", "Z100", surveyxml::flat(surveyxml::identifier("15", "21", "2")))));
    // Closed before the import, so that the whole text is on disk when the file is read.
    xml.close();
    m_files.answerOpen(file);
    m_window->Trafficator(47);
    ASSERT_EQ(m_files.opens().size(), 1);
    EXPECT_EQ(m_files.opens()[0].filter, QStringLiteral("Documento XML (*.XML *.xml)"));
    EXPECT_EQ(m_dialogs, 1);
    // Unlike the PDF import of action 13, this one ends without a closing message, and the last
    // check shows that no copy stays in the case folder.
    EXPECT_TRUE(m_boxes.shown().isEmpty());
    EXPECT_EQ(immobili().recordCount(), 1);
    EXPECT_TRUE(caseFiles().isEmpty());
}

TEST_F(CaseWindowSurveyAction, CancelledDialogOrMissingFileImportsNothing)
{
    // The two runs take the answers in turn: the first gets no file name, the second the name of a
    // file that was never created. Both must end before the survey dialog, without a box and
    // without marking the case as modified.
    m_files.answerOpen(QString());
    m_files.answerOpen(m_root.filePath(QStringLiteral("manca.PDF")));
    m_window->Trafficator(13);
    m_window->Trafficator(13);
    EXPECT_EQ(m_files.opens().size(), 2);
    EXPECT_EQ(m_dialogs, 0);
    EXPECT_TRUE(m_boxes.shown().isEmpty());
    EXPECT_EQ(immobili().recordCount(), 0);
    EXPECT_TRUE(caseFiles().isEmpty());
    EXPECT_FALSE(m_window->lPraticaModificata);
}

TEST_F(CaseWindowSurveyAction, WithoutTheImporterTheActionIsNotAvailable)
{
    // Opens a second window on the same case with no entry points; openWindow still supplies the
    // reference tables, so only the importer is lacking.
    openWindow({});
    ASSERT_FALSE(drop({ surveyPdf("buildings_per_soggetto") }))
        << "without the importer the list takes no files";
    // This answer is there to stay unused: the empty list of openings below proves that the action
    // stopped before asking for a file.
    m_files.answerOpen(surveyPdf("buildings_per_soggetto"));
    m_window->Trafficator(13);
    EXPECT_TRUE(m_files.opens().isEmpty());
    EXPECT_EQ(m_boxes.texts(), QStringList { caseactions::kTestoNonDisponibile + QLatin1Char('.') });
    EXPECT_EQ(immobili().recordCount(), 0);
}

} // namespace
