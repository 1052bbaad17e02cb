// New, open, save, save-as and close of case documents through the main window's commands.

#include "MainWindowFixture.h"
#include "frame/core/FolderSettings.h"
#include "frame/core/RoutFile.h"
#include "platform/settings/SettingsStore.h"
#include "support/PrivateSessionBus.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>

namespace {

// The main window joins the session bus; it must be ours, never the user's.
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new PrivateSessionBus);

using DocumentCommands = MainWindowFixture;

} // namespace

// Follows one document from creation through a change, a save, a close and a reopening. Each step
// builds on the state left by the one before, so they cannot be reordered.
TEST_F(DocumentCommands, NewThenSaveAsThenReopenFromTheRecentList)
{
    MinimalCaseWindow* pratica = newCase();
    ASSERT_NE(pratica, nullptr);
    EXPECT_EQ(pratica->windowTitle(), "Nuovo documento");
    EXPECT_EQ(pratica->cNomeFilePraticaKR, dataPath() + "/Nuovo documento.KR6");
    EXPECT_EQ(form().nMdiChilds(), 1);
    EXPECT_TRUE(form().btnMRUItem.isEmpty()); // a new document never enters the list
    EXPECT_TRUE(form().cxGroupBoxNASCONDI()->isVisible());
    QTest::qWait(200); // the window's timer hides the cover panel
    EXPECT_FALSE(form().cxGroupBoxNASCONDI()->isVisible());

    setDato(pratica, "COMUNE", "Bologna");
    EXPECT_TRUE(pratica->lPraticaModificata);

    // "&Salva" on a new document asks for a name.
    const QString villa = dataPath() + "/Villa";
    // The answer has to be ready before the command is triggered, because the dialog is asked for
    // while trigger is still running. The name has no extension on purpose: the document must end
    // up as Villa.KR6.
    m_dialogs.answerSave(villa);
    action("btnSalva")->trigger();
    ASSERT_EQ(m_dialogs.saves().size(), 1);
    // The provisional name is not offered to the user; the dialog gets just the folder and the
    // suffix.
    EXPECT_EQ(m_dialogs.saves()[0].fileName, QString());
    EXPECT_EQ(m_dialogs.saves()[0].folder, dataPath());
    EXPECT_EQ(m_dialogs.saves()[0].defaultSuffix, "KR6");
    EXPECT_TRUE(m_boxes.shown().isEmpty()) << m_boxes.texts().join('|').toStdString();
    EXPECT_FALSE(pratica->lPraticaModificata);
    EXPECT_EQ(pratica->cNomeFilePraticaKR, villa + ".KR6");
    EXPECT_EQ(pratica->windowTitle(), "Villa");
    EXPECT_EQ(form().btnMRUItem, QStringList { villa + ".KR6" });
    EXPECT_EQ(datoNelDocumento(villa + ".KR6", "COMUNE"), "Bologna");

    // Read now, because the window is destroyed by the close below.
    const QString folder = pratica->cArchivioPath;
    action("btnChiudi")->trigger();
    // The close ends through the event loop. Pending events run first and deferred deletions after
    // them, so the window is really gone before its folder is checked.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form().btnWindows().isEmpty());
    EXPECT_EQ(form().nMdiChilds(), 0);
    // The work folder belongs to the window and goes with it when nothing is left unsaved.
    EXPECT_FALSE(QFileInfo::exists(folder));

    const QList<QAction*> recent = recentItems();
    ASSERT_EQ(recent.size(), 1);
    EXPECT_EQ(recent[0]->text(), villa + ".KR6");
    recent[0]->trigger();
    // The cast gives null both when no case is active and when the active one is of another type,
    // so the next assertion covers the two failures.
    auto* riaperta = qobject_cast<MinimalCaseWindow*>(form().casoAttivo());
    ASSERT_NE(riaperta, nullptr);
    EXPECT_EQ(riaperta->windowTitle(), "Villa");
    // Filling the datasets from the document must not count as a change by the user.
    EXPECT_FALSE(riaperta->lPraticaModificata);
    dataset::DataSet* dati = riaperta->dataSet("DATI.XML");
    dati->first();
    EXPECT_EQ(dati->fieldByName("COMUNE")->asString(), "Bologna");
}

TEST_F(DocumentCommands, TwoNewDocumentsInARowAreNumberedAndNeverTakeAnExistingFile)
{
    // A document left under the new name by an earlier save-as.
    QDir().mkpath(dataPath());
    MinimalCaseWindow* first = newCase();
    setDato(first, "COMUNE", "Modena");
    m_dialogs.answerSave(dataPath() + "/Nuovo documento (1).KR6");
    // This save frees the first window from its provisional name and puts a real file under the
    // name that the next new document will get.
    ASSERT_TRUE(form().btnSalvaClick(first, true));

    MinimalCaseWindow* second = newCase();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // This is also the name of the file just saved, so the new case could take it for a document
    // to load. The empty COMUNE below shows that it did not.
    EXPECT_EQ(second->cNomeFilePraticaKR, dataPath() + "/Nuovo documento (1).KR6");
    EXPECT_EQ(form().nMdiChilds(), 2);
    dataset::DataSet* dati = second->dataSet("DATI.XML");
    dati->first();
    EXPECT_EQ(dati->fieldByName("COMUNE")->asString(), QString()) << "the new case took the old file's data";
    // The work folder of a new case holds exactly 20 files. Whoever changes the set of files a
    // case starts with must change this number too.
    EXPECT_EQ(QDir(second->cArchivioPath).entryList(QDir::Files).size(), 20);
}

TEST_F(DocumentCommands, OpeningAMissingDocumentDropsItFromTheRecentList)
{
    const QString missing = dataPath() + "/Sparito.KR6";
    // The list is filled directly, since the test needs a name with no file behind it. Altro.KR6
    // is not created either, yet it stays: only the name that was tried is dropped.
    form().btnMRUItem = { missing, dataPath() + "/Altro.KR6" };
    recentItems().first()->trigger();

    EXPECT_EQ(form().casoAttivo(), nullptr);
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].kind, MessageKind::Information);
    EXPECT_EQ(m_boxes.shown()[0].text, "Impossibile aprire il documento " + missing + ".");
    EXPECT_EQ(form().btnMRUItem, QStringList { dataPath() + "/Altro.KR6" });
    // A failed open must clean up after itself: no work folder may remain, and the wait cursor
    // must be gone, because Qt keeps an override cursor until it is restored.
    EXPECT_TRUE(workFolders().isEmpty()) << workFolders().join(',').toStdString();
    EXPECT_FALSE(QGuiApplication::overrideCursor());
}

TEST_F(DocumentCommands, OpeningADamagedDocumentShowsTheErrorAndOpensNothing)
{
    const QString damaged = dataPath() + "/Rotto.KR6";
    // The text begins with the signature of a zip entry, so a look at the first bytes alone would
    // accept it. The open has to fail on the structure of the archive.
    writeFile(damaged, "PK\x03\x04 this is not a zip archive at all");
    form().btnMRUItem = { damaged };
    m_dialogs.answerOpen(damaged);
    EXPECT_EQ(form().btnApriClick(action("btnApri")), nullptr);

    ASSERT_EQ(m_dialogs.opens().size(), 1);
    EXPECT_EQ(m_dialogs.opens()[0].filter, "Documenti Ardevo (*.KR6 *.kr6)");
    EXPECT_EQ(form().btnWindows().size(), 0);
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].kind, MessageKind::Error);
    // Only the start of the message is compared; what follows the name is left open.
    EXPECT_TRUE(m_boxes.shown()[0].text.startsWith("Impossibile aprire il documento " + damaged))
        << m_boxes.shown()[0].text.toStdString();
    // A damaged document stays in the recent list, while a missing one is dropped.
    EXPECT_EQ(form().btnMRUItem, QStringList { damaged });
    EXPECT_TRUE(workFolders().isEmpty());
    EXPECT_EQ(form().nMdiChilds(), 0);
}

TEST_F(DocumentCommands, AnArchiveWithoutGeneralDataIsRefused)
{
    // A valid archive of another kind: no DATI.XML inside.
    const QString other = dataPath() + "/Foto.KR6";
    QDir().mkpath(dataPath());
    writeFile(path("src/FOTO.JPG"), "jpeg");
    zipfile::AtomicArchiveWriter writer(other);
    ASSERT_TRUE(writer.write({ { "FOTO.JPG", path("src/FOTO.JPG"), {}, {} } }));
    ASSERT_TRUE(writer.commit(zipfile::AtomicArchiveWriter::Replace::No));
    m_dialogs.answerOpen(other);
    EXPECT_EQ(form().btnApriClick(action("btnApri")), nullptr);
    // The archive itself can be read, so the message is compared whole: it ends after the name,
    // like the one for a missing document.
    EXPECT_EQ(m_boxes.texts(), QStringList { "Impossibile aprire il documento " + other + "." });
    EXPECT_TRUE(workFolders().isEmpty());
}

TEST_F(DocumentCommands, OpenDialogCancelledDoesNothing)
{
    // No answer was prepared for the dialog, which counts as Cancel.
    EXPECT_EQ(form().btnApriClick(action("btnApri")), nullptr);
    EXPECT_EQ(m_dialogs.opens().size(), 1);
    EXPECT_TRUE(m_boxes.shown().isEmpty());
    EXPECT_TRUE(workFolders().isEmpty());
}

TEST_F(DocumentCommands, CommandLineDocumentOpensAfterStartUp)
{
    MinimalCaseWindow* pratica = newCase();
    setDato(pratica, "COMUNE", "Parma");
    const QString doc = dataPath() + "/Parma.KR6";
    m_dialogs.answerSave(doc);
    ASSERT_TRUE(form().btnSalvaClick(pratica, false));
    // The save has cleared the modified flag, so this close asks nothing and needs no prepared
    // answer.
    pratica->chiudi();
    // The first main window must be gone before form builds another one, this time with the
    // document as its argument.
    m_form.reset();

    form({ doc });
    // The document opens after start-up and not during it, so the test looks again every 20 ms, up
    // to 100 times, about 2 seconds in all.
    for (int i = 0; i < 100 && !form().casoAttivo(); ++i)
        QTest::qWait(20);
    ASSERT_NE(form().casoAttivo(), nullptr);
    EXPECT_EQ(form().casoAttivo()->cNomeFilePraticaKR, doc);
    // The name from the command line is cleared once it has been used.
    EXPECT_TRUE(form().cFileNameParametro.isEmpty());
}

// --- Save ---------------------------------------------------------------------------------------

TEST_F(DocumentCommands, SaveAsCancelledWritesNothingAndKeepsTheCaseModified)
{
    MinimalCaseWindow* pratica = newCase();
    setDato(pratica, "COMUNE", "Lucca");
    // salvaPratica is called directly because its outcome tells a cancelled save from a failed one
    // and from files in use.
    EXPECT_EQ(
        form().salvaPratica(pratica, false), TMainForm::SaveOutcome::NotWritten); // the dialog is cancelled
    EXPECT_EQ(m_dialogs.saves().size(), 1);
    EXPECT_TRUE(pratica->lPraticaModificata);
    EXPECT_EQ(pratica->cNomeFilePraticaKR, dataPath() + "/Nuovo documento.KR6");
    EXPECT_FALSE(QFileInfo::exists(pratica->cNomeFilePraticaKR));
    EXPECT_TRUE(form().btnMRUItem.isEmpty());
    EXPECT_TRUE(m_boxes.shown().isEmpty());
    // The window must be left enabled on this way out too, or the user could not go on working on
    // the case.
    EXPECT_TRUE(pratica->isEnabled());
}

TEST_F(DocumentCommands, SaveOfANamedDocumentWritesItWithABackup)
{
    MinimalCaseWindow* pratica = newCase();
    const QString doc = dataPath() + "/Rossi.KR6";
    m_dialogs.answerSave(doc);
    // This first save gives the document its name and puts a file on disk for the next save to
    // replace.
    ASSERT_TRUE(form().btnSalvaClick(pratica, false));
    setDato(pratica, "COMUNE", "Pisa");

    action("btnSalva")->trigger();
    EXPECT_EQ(m_dialogs.saves().size(), 1) << "a named document is saved without the dialog";
    EXPECT_FALSE(pratica->lPraticaModificata);
    EXPECT_EQ(datoNelDocumento(doc, "COMUNE"), "Pisa");
    // The backup has the document's name with ~KR in place of KR6.
    EXPECT_TRUE(QFileInfo::exists(dataPath() + "/Rossi.~KR"));
}

TEST_F(DocumentCommands, SaveThatFailsShowsTheErrorAndKeepsTheCaseModified)
{
    MinimalCaseWindow* pratica = newCase();
    setDato(pratica, "COMUNE", "Siena");
    // A folder that does not exist cannot take the document.
    m_dialogs.answerSave(dataPath() + "/Manca/Bloccato.KR6");
    // After a failure the case must be as it was before: still modified, enabled, and with its
    // provisional name and title, so that the user can try another folder.
    EXPECT_EQ(form().salvaPratica(pratica, false), TMainForm::SaveOutcome::Failed);
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].kind, MessageKind::Error);
    EXPECT_TRUE(pratica->lPraticaModificata);
    EXPECT_EQ(pratica->cNomeFilePraticaKR, dataPath() + "/Nuovo documento.KR6")
        << "the name of a document never written";
    EXPECT_TRUE(pratica->isEnabled());
    EXPECT_EQ(pratica->windowTitle(), "Nuovo documento");
}

TEST_F(DocumentCommands, FilesInUseAreListedAndKeepTheCaseModified)
{
    MinimalCaseWindow* pratica = newCase();
    const QString doc = dataPath() + "/Uso.KR6";
    m_dialogs.answerSave(doc);
    // With a name already given, the save under test shows no dialog and goes straight to the
    // files.
    ASSERT_TRUE(form().btnSalvaClick(pratica, false));
    // An attachment open in an office program, which keeps its lock file beside it.
    writeFile(pratica->cArchivioPath + "/$ALT$001-relazione.odt", "odt");
    // The lock is tied to its file by name: the attachment's full name stands between .~lock. and
    // the closing #.
    writeFile(pratica->cArchivioPath + "/.~lock.$ALT$001-relazione.odt#", "lock");

    EXPECT_EQ(form().salvaPratica(pratica, false), TMainForm::SaveOutcome::FilesInUse);
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].kind, MessageKind::Information);
    EXPECT_EQ(m_boxes.shown()[0].text,
        "Attenzione, i seguenti files risultano in uso e non sono stati salvati nel documento:\r\n\r\n"
        "- $ALT$001-relazione.odt\r\n\r\n"
        "Effettuare nuovamente il salvataggio dopo aver chiuso le relative applicazioni.");
    // If the flag were cleared here, closing would ask nothing and delete the work folder, and
    // with it the attachment that was left out of the document.
    EXPECT_TRUE(pratica->lPraticaModificata);

    // Closing now asks, and Yes with the file still in use keeps the window and its folder.
    m_boxes.clear();
    m_boxes.answer(mrYes);
    // Yes starts another save, which meets the same lock. The close must stop there, since the
    // folder still holds content that the document lacks.
    EXPECT_FALSE(pratica->chiudi());
    EXPECT_EQ(form().btnWindows().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(pratica->cArchivioPath + "/$ALT$001-relazione.odt"));
}

TEST_F(DocumentCommands, SaveAsRenamesTheWindowAndItsListEntry)
{
    MinimalCaseWindow* a = newCase();
    m_dialogs.answerSave(dataPath() + "/Uno.KR6");
    ASSERT_TRUE(form().btnSalvaClick(a, false));
    m_dialogs.answerOpen(dataPath() + "/Uno.KR6");
    // Opening a document that is already open gives a second window on it and does not return the
    // first one.
    auto* b = qobject_cast<MinimalCaseWindow*>(form().btnApriClick(action("btnApri")));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), "Uno");

    // The same document twice: only the window saved under the new name is renamed.
    m_dialogs.answerSave(dataPath() + "/Due.KR6");
    // True asks for the dialog although b already has a name, which makes this a save as.
    ASSERT_TRUE(form().btnSalvaClick(b, true));
    EXPECT_EQ(a->windowTitle(), "Uno");
    EXPECT_EQ(b->windowTitle(), "Due");
    // The list of windows is filled when the menu is about to show. Emitting the signal by hand
    // fills it without showing the menu.
    emit form().menuWindows()->aboutToShow();
    QStringList entries;
    for (QAction* entry : form().menuWindows()->actions())
        entries << entry->text();
    EXPECT_EQ(entries, (QStringList { "Uno", "Due" }));
    // Uno was both saved and opened but is listed once, and the latest save stands on top.
    EXPECT_EQ(form().btnMRUItem, (QStringList { dataPath() + "/Due.KR6", dataPath() + "/Uno.KR6" }));
}

// --- Close --------------------------------------------------------------------------------------

struct CloseCase
{
    const char* name;
    // The dialog result given to the question: mrYes, mrNo or mrCancel.
    int answer;
    bool closes;
    // Whether the file on disk holds the new value afterwards. It is kept apart from closes
    // because No closes the window without saving.
    bool documentUpdated;
};

// MainWindowFixture is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class CloseModifiedWindow : public MainWindowFixture, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(CloseModifiedWindow, AsksAndFollowsTheAnswer)
{
    const CloseCase& c = GetParam();
    MinimalCaseWindow* pratica = newCase();
    const QString doc = dataPath() + "/Villa.KR6";
    m_dialogs.answerSave(doc);
    // The file is written while COMUNE is still empty, so Ferrara can be in it later only if the
    // answer led to a save.
    ASSERT_TRUE(form().btnSalvaClick(pratica, false));
    setDato(pratica, "COMUNE", "Ferrara");
    const QString folder = pratica->cArchivioPath;

    m_boxes.answer(c.answer);
    const bool closed = pratica->chiudi();
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].text, "Salvare le modifiche a Villa?");
    EXPECT_EQ(m_boxes.shown()[0].buttons,
        (QList<MessageButton> { MessageButton::Yes, MessageButton::No, MessageButton::Cancel }));
    EXPECT_EQ(m_boxes.shown()[0].defaultButton, MessageButton::Yes);
    EXPECT_EQ(closed, c.closes);
    EXPECT_EQ(datoNelDocumento(doc, "COMUNE"), c.documentUpdated ? "Ferrara" : "");
    // The window is deleted later and not inside chiudi, and its work folder goes with it, so the
    // deletion has to run before the folder is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form().btnWindows().size(), c.closes ? 0 : 1);
    EXPECT_EQ(form().nMdiChilds(), c.closes ? 0 : 1);
    EXPECT_EQ(QFileInfo::exists(folder), !c.closes);
    // After a close pratica points to a destroyed window, so it may be read only when the window
    // stayed.
    if (!c.closes) {
        EXPECT_TRUE(pratica->lPraticaModificata);
    }
}

// The rows keep the two effects apart: Yes gives a closed window and Ferrara in the file, No a
// closed window and an empty COMUNE, Cancel neither a close nor a save.
const CloseCase kCloseCases[] = {
    { "yes_saves_and_closes", mrYes, true, true },
    { "no_closes_without_saving", mrNo, true, false },
    { "cancel_keeps_the_window", mrCancel, false, false },
};

INSTANTIATE_TEST_SUITE_P(Answers, CloseModifiedWindow, ::testing::ValuesIn(kCloseCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentCommands, ClosingAnUnmodifiedWindowAsksNothing)
{
    MinimalCaseWindow* pratica = newCase();
    const QString folder = pratica->cArchivioPath;
    // A new case without changes closes without a question even though it was never saved under a
    // name.
    EXPECT_TRUE(pratica->chiudi());
    EXPECT_TRUE(m_boxes.shown().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(DocumentCommands, YesOnANewDocumentWhoseSaveAsIsCancelledKeepsItOpen)
{
    MinimalCaseWindow* pratica = newCase();
    setDato(pratica, "COMUNE", "Rimini");
    m_boxes.answer(mrYes);
    // The document has no name of its own, so Yes leads to the save dialog, which is cancelled for
    // lack of an answer. The close has to be given up as well, or the changes would be lost.
    EXPECT_FALSE(pratica->chiudi());
    EXPECT_EQ(m_dialogs.saves().size(), 1);
    EXPECT_TRUE(pratica->lPraticaModificata);
    EXPECT_TRUE(QFileInfo::exists(pratica->cArchivioPath));
}

TEST_F(DocumentCommands, ClosingTheMainWindowSavesTheBackgroundWindowItself)
{
    MinimalCaseWindow* attivo = newCase();
    m_dialogs.answerSave(dataPath() + "/Attivo.KR6");
    ASSERT_TRUE(form().btnSalvaClick(attivo, false));
    MinimalCaseWindow* sfondo = newCase();
    m_dialogs.answerSave(dataPath() + "/Sfondo.KR6");
    ASSERT_TRUE(form().btnSalvaClick(sfondo, false));
    setDato(sfondo, "COMUNE", "Como");
    setDato(attivo, "COMUNE", "Lecco");
    // Opening the second case made it the active one, so the first is activated again. A save that
    // worked on the active window and not on the closing one would then write the wrong document.
    form().mdiArea()->setActiveSubWindow(attivo->mdiSubWindow());
    ASSERT_EQ(form().casoAttivo(), attivo);

    // One answer for each of the two modified windows.
    m_boxes.answer(mrYes);
    m_boxes.answer(mrYes);
    EXPECT_TRUE(form().close());
    // Last opened first: the window in the background is asked and saved while the other is
    // still the active one.
    EXPECT_EQ(m_boxes.texts(),
        (QStringList { "Salvare le modifiche a Sfondo?", "Salvare le modifiche a Attivo?" }));
    // Different values were set in the two cases, so a mix-up between them would show in the
    // files.
    EXPECT_EQ(datoNelDocumento(dataPath() + "/Sfondo.KR6", "COMUNE"), "Como");
    EXPECT_EQ(datoNelDocumento(dataPath() + "/Attivo.KR6", "COMUNE"), "Lecco");
    EXPECT_EQ(form().nMdiChilds(), 0);
}

TEST_F(DocumentCommands, TheMainWindowStaysOpenWhileACaseWindowDoes)
{
    MinimalCaseWindow* a = newCase();
    MinimalCaseWindow* b = newCase();
    setDato(a, "COMUNE", "Udine");
    m_boxes.answer(mrCancel);
    // b was opened last and has no changes, so it closes first and without a question. Then a
    // asks, and Cancel stops the main window. The windows already closed by then do not come back.
    EXPECT_FALSE(form().close());
    EXPECT_EQ(form().btnWindows(), (QList<CaseWindow*> { a }));
    EXPECT_EQ(form().nMdiChilds(), 1);
    Q_UNUSED(b);
}

TEST_F(DocumentCommands, EsciClosesOnlyTheActiveCaseWindow)
{
    MinimalCaseWindow* a = newCase();
    MinimalCaseWindow* b = newCase();
    // The case opened last is the active one, so b goes and a stays.
    action("btnEsci")->trigger();
    EXPECT_EQ(form().btnWindows(), (QList<CaseWindow*> { a }));
    EXPECT_TRUE(form().isVisible());
    Q_UNUSED(b);
}

TEST_F(DocumentCommands, TheRecentListIsWrittenBackWhenTheWindowGoes)
{
    form().btnMRUItem = { "/d/A.KR6", "/d/B.KR6" };
    // The list is written when the main window is destroyed, so the setting can be read only after
    // this.
    m_form.reset();
    settings::SettingsStore user(settings::Scope::User, settings::Access::ReadOnly);
    // The names are kept in one text, separated by CR LF, with no separator after the last.
    EXPECT_EQ(user.readString("Ardevo/MRU", "MAIN"), "/d/A.KR6\r\n/d/B.KR6");
}

TEST_F(DocumentCommands, TheFillingOfTheMinimalWindowReachesTheDatasets)
{
    MinimalCaseWindow* pratica = newCase();
    pratica->mostraFile("SOGGETTI.XML");
    EXPECT_EQ(pratica->tabella()->rowCount(), 0);
    // The command goes through the main window, which passes it to the active case; the case then
    // adds a record to the table it is showing.
    form().btnCallTrafficatorClick(action("btnAppendi"));
    ASSERT_EQ(pratica->tabella()->rowCount(), 1);
    EXPECT_TRUE(pratica->lPraticaModificata);
    dataset::DataSet* soggetti = pratica->dataSet("SOGGETTI.XML");
    // The column is looked up by field name, so the test does not depend on the order of the
    // fields.
    const int cognome = soggetti->fieldByName("COGNOME-RAGSOC")->index();
    pratica->tabella()->item(0, cognome)->setText("Bianchi");
    soggetti->first();
    EXPECT_EQ(soggetti->fieldByName("COGNOME-RAGSOC")->asString(), "Bianchi");

    pratica->mostraFile("DATI.XML");
    const int note = pratica->dataSet("DATI.XML")->fieldByName("NOTE")->index();
    // DATI.XML is shown turned round: the field gives the row and its value stands in column 0,
    // while SOGGETTI.XML has a row for each record and a column for each field.
    pratica->tabella()->item(note, 0)->setText("riga uno\nriga due");
    // A line break entered as a bare LF reaches the dataset as CR LF.
    EXPECT_EQ(pratica->dataSet("DATI.XML")->fieldByName("NOTE")->asString(), "riga uno\r\nriga due");
}

TEST_F(DocumentCommands, AWindowDestroyedWithUnsavedChangesKeepsItsWorkFolder)
{
    MinimalCaseWindow* pratica = newCase();
    setDato(pratica, "NOTE", "da non perdere");
    ASSERT_TRUE(pratica->lPraticaModificata);
    const QString folder = pratica->cArchivioPath;
    // Takes off the four characters of .KR6, as the message names the document without its
    // extension.
    const QString name = QFileInfo(pratica->cNomeFilePraticaKR).fileName().chopped(4);
    // Deleting the object goes past chiudi, so nobody is asked about the changes. The work folder
    // is then the only place that holds them and must survive, and the user must be told where it
    // is.
    delete pratica;
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath("DATI.XML")));
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].text,
        "Le modifiche a " + name + " non sono state salvate: i file della pratica restano nella cartella "
            + QDir::toNativeSeparators(folder) + ".");
}

TEST_F(DocumentCommands, NoOnCloseLetsTheWorkFolderGo)
{
    MinimalCaseWindow* pratica = newCase();
    setDato(pratica, "NOTE", "da buttare");
    const QString folder = pratica->cArchivioPath;
    m_boxes.answer(mrNo);
    // No is a decision to lose the changes, so the folder is deleted although the case was never
    // saved. A window destroyed without that answer keeps it.
    EXPECT_TRUE(pratica->chiudi());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The question is the only box: the warning about a folder left behind must not follow a No.
    EXPECT_EQ(m_boxes.shown().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(folder));
}
