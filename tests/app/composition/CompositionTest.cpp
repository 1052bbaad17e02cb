/*
 * Builds the program's real main window and checks that its commands reach the active case window
 * and the importers, printers and text composers behind it. A test opens a case with newCase(),
 * fills its datasets, then triggers a main-window action or menu item while a ScriptedDialogs
 * handler answers the dialog that comes up. The commands run to their end inside trigger(), so the
 * scripted answers, the clock and the template files have to be in place before it. Results are
 * read from outside the window: files under cArchivioPath, paths recorded by m_shell, and text
 * taken out of the PDFs with pdftotext.
 */
#include "CompositionFixture.h"
#include "frame/core/RoutineImmagini.h"
#include "importers/ImportaVisure.h"
#include "importers/surveyimport/SurveyPdfs.h"
#include "platform/textcontrol/RtfReader.h"
#include "report/ComponiTestiBase.h"
#include "report/StampaRelazione.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedSeams.h"

#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTextDocument>

namespace {

TEST_F(Composition, CasesOpenInTheFullCaseWindowWithTheMainWindowsTables)
{
    TPraticaForm* pratica = newCase();
    // newCase() gives null when the active case is not a TPraticaForm, so the test stops here
    // before the pointer is used.
    ASSERT_NE(pratica, nullptr);
    EXPECT_EQ(program().nMdiChilds(), 1);

    const CaseContext& context = pratica->context();
    // These compare pointers, not contents: the case has to work on the main window's own tables,
    // and a copy with equal rows would fail.
    EXPECT_EQ(context.COMUNI, program().ClientDataSetCOMUNI);
    EXPECT_EQ(context.COMUNIFORLOOKUP, program().ClientDataSetCOMUNIFORLOOKUP);
    EXPECT_EQ(context.UFFICI, program().ClientDataSetUFFICI);
    EXPECT_EQ(context.QUALITATERRENI, program().ClientDataSetQUALITATERRENI);
    EXPECT_EQ(pratica->subjectClipboard(), program().ClientDataSetSOGGETTICOPIA);
    EXPECT_EQ(pratica->datasets().COMUNIFORLOOKUP, program().ClientDataSetCOMUNIFORLOOKUP);
    // The hooks are only checked for being set. None is called here; the print, survey and
    // base-text tests further down run them through the commands.
    EXPECT_TRUE(context.importSurveyPdf);
    EXPECT_TRUE(context.importSurveyXml);
    EXPECT_TRUE(context.printReport);
    EXPECT_TRUE(context.composeBaseText);
    EXPECT_TRUE(composition::mainServices(&program()).MostraViewImg);

    // The window says when it is built, and the cover panel goes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return program().cxGroupBoxNASCONDI()->isHidden(); }));

    // A second window shares the clipboard.
    TPraticaForm* other = newCase();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->subjectClipboard(), pratica->subjectClipboard());
    EXPECT_EQ(program().nMdiChilds(), 2);
}

TEST_F(Composition, ThePictureIntakeHasItsDocumentAndDrawingDialogs)
{
    // The window is built on the first call of program(), so the call is needed although its
    // result is dropped.
    program();
    EXPECT_NE(DocumentPictureSeam::instance(), nullptr);
}

TEST_F(Composition, TheSurveyCommandOfTheMainWindowImportsIntoTheActiveCase)
{
    TPraticaForm* pratica = newCase();
    ASSERT_NE(pratica, nullptr);
    // The handler stands in for the user. The click ends the dialog and form.result() passes on
    // the result that the click left.
    ScriptedDialogs dialogs([](QDialog& form) {
        form.findChild<QPushButton*>(QStringLiteral("cxButtonOK"))->click();
        return form.result();
    });
    // The file answer is queued first, because the command asks for the file while trigger() is
    // still running.
    m_dialogs.answerOpen(surveyimport::surveyPdf("buildings_per_soggetto"));
    program().azione(QStringLiteral("btnImportaVisura"))->trigger();

    EXPECT_EQ(dialogs.count(), 1);
    // The sample survey yields four properties in a case that started without any, and its PDF is
    // kept in the case's folder as VISURA.PDF.
    EXPECT_EQ(pratica->ClientDataSetIMMOBILI->recordCount(), 4);
    EXPECT_TRUE(QFileInfo::exists(pratica->cArchivioPath + QStringLiteral("/VISURA.PDF")));
    EXPECT_TRUE(pratica->lPraticaModificata);
}

TEST_F(Composition, ThePrintCommandPrintsTheReportOfTheActiveCaseAndKeepsItsPositions)
{
    TPraticaForm* pratica = newCase();
    ASSERT_NE(pratica, nullptr);
    dataset::DataSet& subjects = *pratica->ClientDataSetSOGGETTI;
    for (const char* surname : { "ROSSI", "BIANCHI" }) {
        subjects.append();
        subjects.fieldByName(QStringLiteral("NATURA"))->setValue(QStringLiteral("PERSONA FISICA"));
        subjects.fieldByName(QStringLiteral("COGNOME-RAGSOC"))->setValue(QLatin1String(surname));
        subjects.fieldByName(QStringLiteral("TIPO"))->setValue(1);
        subjects.post();
    }
    subjects.last();
    // The current subject row is remembered here and compared after the print, which must leave
    // the case on the same row.
    const int recNo = subjects.recNo();
    // The pending edit is posted before the report reads the rows.
    pratica->ClientDataSetDATI->edit();
    pratica->ClientDataSetDATI->fieldByName(QStringLiteral("SCOPODUEDILIGENCE"))
        ->setValue(QStringLiteral("Scopo scritto poco prima della stampa."));

    // The file name carries the print date, so the clock is fixed: 27 December 2026 gives the
    // prefix "2026.12.27. " expected below.
    FixedClock clock(QDate(2026, 12, 27));
    ScriptedDialogs dialogs([](QDialog& form) {
        EXPECT_NE(qobject_cast<TStampaRelazioneForm*>(&form), nullptr);
        form.findChild<QPushButton*>(QStringLiteral("cxButtonOK"))->click();
        return form.result();
    });
    program().azione(QStringLiteral("btnStampaFascicolo"))->trigger();

    EXPECT_EQ(dialogs.count(), 1);
    const QString pdf = pratica->cArchivioPath + QStringLiteral("/2026.12.27. Relazione tecnica.PDF");
    // The texts of the message boxes are added to the failure output, since a command that stopped
    // with a message opens no file and the box tells why.
    EXPECT_EQ(m_shell.opened(), QStringList { pdf }) << m_boxes.texts().join(QLatin1Char('|')).toStdString();
    QProcess text;
    // The final "-" sends the text to standard output instead of a file, and -layout keeps the
    // arrangement of the page. The tool has to be on the search path, or the wait below fails.
    text.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString body = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(body.contains(QLatin1String("2. COMMITTENTI"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QLatin1String("Scopo scritto poco prima della stampa.")));
    EXPECT_TRUE(body.contains(QLatin1String("Pagina 1 di ")));
    EXPECT_EQ(subjects.recNo(), recNo);
    EXPECT_FALSE(pratica->lCongelato);
}

TEST_F(Composition, ABaseTextOfTheMenuComposesItsLetterInTheActiveCase)
{
    // The template is written before newCase(), which builds the window and its menu. The menu
    // item is later looked up by the file name without ".rtf".
    writeFile(path("home/Testi/Lettera al cliente.rtf"),
        "{\\rtf1\\ansi Gentile $DANTICAUSA-NOMINATIVI$, $DATASTAMPA$\\par}");
    TPraticaForm* pratica = newCase();
    ASSERT_NE(pratica, nullptr);
    dataset::DataSet& subjects = *pratica->ClientDataSetSOGGETTI;
    subjects.append();
    subjects.fieldByName(QStringLiteral("NATURA"))->setValue(QStringLiteral("PERSONA FISICA"));
    subjects.fieldByName(QStringLiteral("COGNOME-RAGSOC"))->setValue(QStringLiteral("ROSSI"));
    subjects.fieldByName(QStringLiteral("NOME"))->setValue(QStringLiteral("Mario"));
    subjects.fieldByName(QStringLiteral("TIPO"))->setValue(1);
    subjects.post();
    const int recNo = subjects.recNo();

    FixedClock clock(QDate(2026, 12, 27));
    ScriptedDialogs dialogs([](QDialog& form) {
        EXPECT_NE(qobject_cast<TComponiTestiBaseForm*>(&form), nullptr);
        form.findChild<QPushButton*>(QStringLiteral("cxButtonSTAMPA"))->click();
        return form.result();
    });
    QAction* item = nullptr;
    for (QAction* a : program().menuComposizioneDocumentiIntegrativi()->actions())
        if (a->text() == QStringLiteral("Lettera al cliente"))
            item = a;
    // Without a matching item the pointer is still null, so the test has to end before trigger().
    ASSERT_NE(item, nullptr);
    item->trigger();

    EXPECT_EQ(dialogs.count(), 1);
    const QString letter = pratica->cArchivioPath + QStringLiteral("/2026.12.27. Lettera al cliente.RTF");
    EXPECT_EQ(m_shell.opened(), QStringList { letter })
        << m_boxes.texts().join(QLatin1Char('|')).toStdString();
    QFile file(letter);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QTextDocument document;
    // The letter is read back into a document and compared as plain text, so the RTF codes chosen
    // by the writer do not matter.
    ASSERT_TRUE(textcontrol::readRtf(file.readAll(), document));
    // The subject's COGNOME-RAGSOC and NOME, "ROSSI" and "Mario", replace the first placeholder as
    // "ROSSI Mario", and the fixed date replaces the second, written out in Italian.
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Gentile ROSSI Mario, 27 dicembre 2026"));
    EXPECT_EQ(subjects.recNo(), recNo);
    EXPECT_FALSE(pratica->lCongelato);
}

TEST_F(Composition, ThePdfFormOfTheMenuIsFilledForTheCheckedSubject)
{
    // The installed delegation form and its layout table, in the base-text folder.
    const QString installed = QStringLiteral(ARDEVO_BINARY_DIR "/share/ardevo/testi/");
    for (const QString& name : { QStringLiteral("Delega per l'accesso alle planimetrie.pdf"),
             QStringLiteral("DELEGA PER L'ACCESSO ALLE PLANIMETRIE.CDS") }) {
        QDir().mkpath(path("home/Testi"));
        const QString target = path("home/Testi/") + name;
        // QFile::copy() does not overwrite and returns false when the target exists, so a file
        // already in the folder is accepted first.
        ASSERT_TRUE(QFile::exists(target) || QFile::copy(installed + name, target)) << name.toStdString();
    }
    // The menu is built again now that both files are in the folder, so the item looked up below
    // does not depend on what the window listed when it was created.
    program().costruisciMenuFile();
    TPraticaForm* pratica = newCase();
    ASSERT_NE(pratica, nullptr);
    dataset::DataSet& subjects = *pratica->ClientDataSetSOGGETTI;
    subjects.append();
    subjects.fieldByName(QStringLiteral("NATURA"))->setValue(QStringLiteral("PERSONA FISICA"));
    subjects.fieldByName(QStringLiteral("COGNOME-RAGSOC"))->setValue(QStringLiteral("Rossi"));
    subjects.fieldByName(QStringLiteral("NOME"))->setValue(QStringLiteral("Mario"));
    subjects.fieldByName(QStringLiteral("TIPO"))->setValue(1);
    subjects.post();

    ScriptedDialogs dialogs([](QDialog& form) {
        auto* list = form.findChild<QListWidget*>(QStringLiteral("cxCheckListBoxSOGGETTI"));
        EXPECT_EQ(list->count(), 1);
        // The expectation above does not stop the handler, and an ASSERT cannot be used in a
        // function that returns a value. The guard keeps an empty list from giving a null item.
        if (list->count() > 0)
            list->item(0)->setCheckState(Qt::Checked);
        form.findChild<QPushButton*>(QStringLiteral("cxButtonSTAMPA"))->click();
        return form.result();
    });
    QAction* item = nullptr;
    for (QAction* a : program().menuComposizioneDocumentiIntegrativi()->actions())
        if (a->text() == QStringLiteral("Delega per l'accesso alle planimetrie"))
            item = a;
    ASSERT_NE(item, nullptr);
    item->trigger();

    EXPECT_EQ(dialogs.count(), 1);
    // An ASSERT, because constFirst() below must not be called on an empty list.
    ASSERT_EQ(m_shell.opened().size(), 1) << m_boxes.texts().join(QLatin1Char('|')).toStdString();
    const QString filled = m_shell.opened().constFirst();
    EXPECT_TRUE(filled.endsWith(QStringLiteral("/TEMPPDF/DELEGA PLANIMETRIE_0.PDF"))) << filled.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), { filled, QStringLiteral("-") });
    ASSERT_TRUE(text.waitForFinished(30000));
    // The subject was entered as "Rossi" and "Mario"; the filled form shows the name in capitals.
    EXPECT_TRUE(text.readAllStandardOutput().contains("ROSSI MARIO"));
    EXPECT_FALSE(pratica->lCongelato);
}

TEST_F(Composition, ClosingAModifiedCaseSavesThroughTheMainWindow)
{
    TPraticaForm* pratica = newCase();
    ASSERT_NE(pratica, nullptr);
    // Marks the case as changed, so that closing it has something to ask about.
    pratica->markWorkFolderChanged();
    const QString document = dataPath() + QStringLiteral("/Villa.KR6");
    // Both answers are queued before chiudi(): yes to the question about saving, then the file
    // name for the case, which has not been saved before.
    m_boxes.answer(mrYes);
    m_dialogs.answerSave(document);
    EXPECT_TRUE(pratica->chiudi());
    EXPECT_TRUE(QFileInfo::exists(document));
    EXPECT_EQ(program().nMdiChilds(), 0);
}

} // namespace
