/*
 * Follows a survey PDF into an open case window, up to the new property records and the copy kept
 * in the case folder. The first fixture builds a case in a temporary folder and replaces the modal
 * run of the survey dialog with a click on the button named in m_button. The second also installs
 * the import hooks, so that an import can start from action 13 or from a drop. The Settaggi paths,
 * the modal run and the hooks are shared by the whole program, so TearDown has to undo them.
 */
#include "SurveyImportFixture.h"
#include "SurveyPdfs.h"
#include "case/CaseImportHooks.h"
#include "case/Pratica.h"
#include "case/core/CaseActions.h"
#include "platform/dataset/DataSetError.h"
#include "frame/core/PraticaVuota.h"
#include "frame/core/Settaggi.h"
#include "importers/ImportaVisure.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedMessageBoxes.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using surveyimport::surveyPdf;

// A case window on an empty case, with the system folder holding the multiplier table, and the
// survey dialog answered by the test.
class CaseWindowSurvey : public ::testing::Test
{
protected:
    // The folders, the empty case and the multiplier table are ready before the window is created
    // and initialised on them. The old paths are saved before they are replaced, as TearDown has
    // to restore them.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_savedTemp = Settaggi::cTempPath;
        m_savedSystem = Settaggi::cSystemPath;
        Settaggi::cTempPath = m_root.filePath(QStringLiteral("work"));
        Settaggi::cSystemPath = m_root.filePath(QStringLiteral("system"));
        ASSERT_TRUE(QDir().mkpath(Settaggi::cSystemPath));
        m_work = Settaggi::cTempPath + QStringLiteral("/1");
        ASSERT_TRUE(QDir().mkpath(m_work));
        ASSERT_TRUE(CreaPraticaVuota(m_work, dataset::DataPacket {}));
        writeMultipliers();

        m_savedRun = TImportaVisureForm::runModal;
        // Stands in for the user: the form is the real one, but a single click replaces the event
        // loop. m_button is read when the dialog runs, so a test can change the answer between two
        // imports.
        TImportaVisureForm::runModal = [this](TImportaVisureForm& form) {
            ++m_dialogs;
            form.findChild<QPushButton*>(QLatin1String(m_button))->click();
            return form.result();
        };

        m_window = std::make_unique<TPraticaForm>();
        m_window->cArchivioPath = m_work;
        m_window->cNomeFilePraticaKR = m_root.filePath(QStringLiteral("Villa.KR6"));
        m_window->setReferenceDataSets(&m_reference.COMUNI, &m_reference.QUALITATERRENI);
        try {
            m_window->InizializzaDocumento();
        } catch (const dataset::DataSetError& e) {
            FAIL() << e.what();
        }
        // Cleared after initialising, so that a flag found set later comes from the import.
        m_window->lPraticaModificata = false;
    }
    void TearDown() override
    {
        // The window goes while the test's paths and modal run are still in place; left to the
        // member's destructor, it would outlive both.
        m_window.reset();
        TImportaVisureForm::runModal = m_savedRun;
        Settaggi::cTempPath = m_savedTemp;
        Settaggi::cSystemPath = m_savedSystem;
    }

    // Writes MULTI.CDS with a single category, A/2. Its two multipliers differ, 110 and 120, so a
    // computed value shows which one was used.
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

    // Sorted by name, which puts VISURA (1).PDF before VISURA.PDF, since a blank sorts before a
    // dot. The expected lists follow that order.
    QStringList caseFiles() const
    {
        return QDir(m_work).entryList({ QStringLiteral("VISURA*") }, QDir::Files, QDir::Name);
    }
    // Gives the window's own data set, so counts and fields are those the import has just changed.
    dataset::DataSet& immobili() { return *m_window->ClientDataSetIMMOBILI; }

    QTemporaryDir m_root;
    QString m_savedTemp;
    QString m_savedSystem;
    QString m_work;
    std::function<int(TImportaVisureForm&)> m_savedRun;
    // Object name of the button that the replaced modal run clicks.
    const char* m_button = "cxButtonOK";
    int m_dialogs = 0;
    ScriptedMessageBoxes m_boxes;
    surveyimport::CaseProperties m_reference;
    // Declared after m_reference, whose data sets the window is given by pointer, so that it can
    // never outlive them.
    std::unique_ptr<TPraticaForm> m_window;
};

TEST_F(CaseWindowSurvey, ImportedPdfGoesIntoTheCaseAndIsKept)
{
    EXPECT_TRUE(importSurveyPdfIntoCase(*m_window, surveyPdf("buildings_per_soggetto"), false));
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_EQ(m_boxes.texts(),
        QStringList { QStringLiteral("Operazione terminata. Sono stati importati n. 4 immobili.") });
    EXPECT_EQ(immobili().recordCount(), 4);
    immobili().first();
    EXPECT_EQ(immobili().fieldByName(QStringLiteral("PROVINCIA"))->asString(), QStringLiteral("PD"));
    // 155554.56 is 1234.56 * 1.05 * 120, which fits RIVALUTA and MULTIALTRO of the A/2 row; with
    // MULTIPC the same amount would give 142591.68.
    EXPECT_DOUBLE_EQ(immobili().fieldByName(QStringLiteral("VALORECATASTALE"))->asDouble(), 155554.56);
    EXPECT_EQ(caseFiles(), QStringList { QStringLiteral("VISURA.PDF") });
    EXPECT_TRUE(m_window->lPraticaModificata);

    // Annulla: nothing inserted, the survey is kept all the same, beside the first one.
    m_button = "cxButtonANNULLA";
    // The result is true here as well, so it does not tell whether records were inserted.
    EXPECT_TRUE(importSurveyPdfIntoCase(*m_window, surveyPdf("buildings_per_soggetto"), false));
    EXPECT_EQ(immobili().recordCount(), 4);
    EXPECT_EQ(caseFiles(), (QStringList { QStringLiteral("VISURA (1).PDF"), QStringLiteral("VISURA.PDF") }));
}

TEST_F(CaseWindowSurvey, DroppedFilesImportEverySurveyPdfSilently)
{
    // Both files get the same useless bytes and differ in their extension. One message comes out
    // for the two, and neither reaches the dialog or is kept in the case.
    const QString text = m_root.filePath(QStringLiteral("note.txt"));
    const QString empty = m_root.filePath(QStringLiteral("vuota.PDF"));
    for (const QString& path : { text, empty }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("nothing");
    }
    importDroppedSurveys(
        *m_window, { surveyPdf("buildings_per_soggetto"), text, empty, surveyPdf("buildings_per_immobile") });
    EXPECT_EQ(m_dialogs, 2);
    EXPECT_EQ(
        m_boxes.texts(), QStringList { QStringLiteral("Nessun dato disponibile nel file selezionato.") });
    // 4 records from the first survey and 1 from the last: the unusable files between them do not
    // stop the rest.
    EXPECT_EQ(immobili().recordCount(), 5);
    EXPECT_EQ(caseFiles(), (QStringList { QStringLiteral("VISURA (1).PDF"), QStringLiteral("VISURA.PDF") }));
}

TEST_F(CaseWindowSurvey, WithoutTheMultiplierTableNothingIsInserted)
{
    // Removed after the window was initialised and still missed, so the table is read during the
    // import.
    ASSERT_TRUE(QFile::remove(Settaggi::cSystemPath + QStringLiteral("/MULTI.CDS")));
    // True although nothing is inserted. The last argument leaves out the closing message, so the
    // error is the one box expected.
    EXPECT_TRUE(MostraImportaVisure(surveyPdf("buildings_per_soggetto"), m_window.get(), true));
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown().first().kind, MessageKind::Error);
    EXPECT_TRUE(m_boxes.texts().first().contains(QStringLiteral("MULTI.CDS")));
    EXPECT_EQ(immobili().recordCount(), 0);

    // With nothing ticked the tables are not needed.
    m_boxes.clear();
    // Replaces the fixture's click for the second run; TearDown puts the saved function back. The
    // null sender has to clear the ticks, because ticked rows would bring up the missing table
    // again.
    TImportaVisureForm::runModal = [](TImportaVisureForm& form) {
        form.SelezionaTuttiClick(nullptr);
        form.ButtonINSERISCIClick();
        return form.result();
    };
    EXPECT_TRUE(MostraImportaVisure(surveyPdf("buildings_per_soggetto"), m_window.get(), true));
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

// Action 13 and the drop on the property list, with the importer installed as the program does.
class CaseWindowSurveyAction : public CaseWindowSurvey
{
protected:
    // The window already exists when the hooks are installed, so it has to look them up at the
    // moment an import starts. The test without the importer depends on this too, as it clears
    // them just before the action.
    void SetUp() override
    {
        CaseWindowSurvey::SetUp();
        CaseImportHooks hooks;
        hooks.importSurveyPdf = &importSurveyPdfIntoCase;
        hooks.importDroppedSurveys = &importDroppedSurveys;
        setCaseImportHooks(std::move(hooks));
    }
    // An empty set of hooks takes the importer out again, so that later tests in the same program
    // do not find it installed.
    void TearDown() override
    {
        setCaseImportHooks({});
        CaseWindowSurvey::TearDown();
    }

    ScriptedFileDialogs m_files;
};

TEST_F(CaseWindowSurveyAction, ChosenInTheSurveyDialogIsImportedAndKept)
{
    m_files.answerOpen(surveyPdf("buildings_per_soggetto"));
    m_window->Trafficator(13);
    ASSERT_EQ(m_files.opens().size(), 1);
    EXPECT_EQ(m_files.opens()[0].filter, QStringLiteral("Documento PDF (*.PDF *.pdf)"));
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_EQ(m_boxes.texts(),
        QStringList { QStringLiteral("Operazione terminata. Sono stati importati n. 4 immobili.") });
    EXPECT_EQ(immobili().recordCount(), 4);
    EXPECT_EQ(caseFiles(), QStringList { QStringLiteral("VISURA.PDF") });

    // A file name given with the action asks for nothing.
    m_window->Trafficator(13, surveyPdf("buildings_per_soggetto"));
    EXPECT_EQ(m_files.opens().size(), 1);
    // The same survey adds its records a second time, 4 + 4 = 8; nothing is matched against the
    // records already there.
    EXPECT_EQ(immobili().recordCount(), 8);
    EXPECT_EQ(caseFiles(), (QStringList { QStringLiteral("VISURA (1).PDF"), QStringLiteral("VISURA.PDF") }));
}

TEST_F(CaseWindowSurveyAction, CancelledDialogOrMissingFileImportsNothing)
{
    // The two answers are taken in turn: an empty name stands for a cancelled dialog, then comes a
    // name with no file behind it. Both must end without a message and leave the case unmodified.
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
    setCaseImportHooks({});
    // An answer is ready, but the action must stop before it asks for a file.
    m_files.answerOpen(surveyPdf("buildings_per_soggetto"));
    m_window->Trafficator(13);
    EXPECT_TRUE(m_files.opens().isEmpty());
    EXPECT_EQ(m_boxes.texts(), QStringList { caseactions::kTestoNonDisponibile + QLatin1Char('.') });
    EXPECT_EQ(immobili().recordCount(), 0);
}

TEST_F(CaseWindowSurveyAction, SurveysDroppedOnThePropertyListAreImportedSilently)
{
    auto* grid = m_window->findChild<QAbstractItemView*>(QStringLiteral("cxGridIMMOBILI"));
    ASSERT_NE(grid, nullptr);
    const QString text = m_root.filePath(QStringLiteral("note.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("nothing");
    // Closed by hand because the object lives to the end of the test, and the bytes could
    // otherwise still be buffered during the drop.
    file.close();
    // Both events keep a pointer to this object, so it has to outlive them.
    QMimeData mime;
    mime.setUrls({ QUrl::fromLocalFile(text), QUrl::fromLocalFile(surveyPdf("buildings_per_soggetto")) });

    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Item views take drag and drop events on their viewport, so the events go there and not to
    // the grid itself.
    QCoreApplication::sendEvent(grid->viewport(), &enter);
    // Accepted although the first of the two files is a text file.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &drop);
    EXPECT_EQ(m_dialogs, 1);
    // Neither a closing message after the drop nor a complaint about the text file.
    EXPECT_TRUE(m_boxes.shown().isEmpty());
    EXPECT_EQ(immobili().recordCount(), 4);
    EXPECT_EQ(caseFiles(), QStringList { QStringLiteral("VISURA.PDF") });
}

} // namespace
