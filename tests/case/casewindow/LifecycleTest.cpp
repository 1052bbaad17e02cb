/*
 * Takes case windows through their life cycle: creation, editing, saving, reopening, failing to
 * load, closing, freezing for a report, and ending with the program. Edits made in the window's
 * datasets go to XML files in a work folder, and a save packs that folder into one document. The
 * tests therefore check three places against each other: the datasets in memory, the files in the
 * folder and the document. Answers to message boxes are queued in m_boxes before the step that
 * asks, and the boxes shown are read afterwards. The parameterized tests take their cases from
 * tables, and the last one checks which folders the work folder deletion accepts.
 */
#include "CaseWindowFixture.h"
#include "case/core/CaseFiles.h"

#include <QFileInfo>
#include <QTest>

using dataset::DataSet;

namespace {

// Fills several datasets, saves, closes, and compares a second window opened from the document
// with what was typed. Nothing can be carried over in memory, because the first window and its
// folder are gone before the document is opened.
TEST_F(CaseWindowTest, EditsSurviveSaveAndReopen)
{
    TPraticaForm* pratica = newCase();
    ASSERT_TRUE(pratica);
    EXPECT_EQ(form().nMdiChilds(), 1);
    // Copied now because the check that the folder is gone runs after closeWindow, when pratica
    // must no longer be dereferenced.
    const QString firstFolder = pratica->cArchivioPath;

    // The accented letter and the CR LF pair make this value sensitive to a wrong encoding and to
    // line-end normalisation, which plain ASCII on one line would not reveal.
    setText(pratica->ClientDataSetDATI, "SCOPODUEDILIGENCE",
        QStringLiteral("Verifica \u00e8 completa\r\nseconda riga"));
    setText(pratica->ClientDataSetPROFESSIONISTA, "COGNOME-RAGSOC", QStringLiteral("Bianchi"));
    // Rossi is added before Amato on purpose: reading back Amato, Rossi can then come only from
    // the index, not from the order of insertion.
    appendRecord(pratica->ClientDataSetSOGGETTI,
        { { "TIPO", 1 }, { "COGNOME-RAGSOC", QStringLiteral("Rossi") },
            { "NATURA", QStringLiteral("PERSONA FISICA") } });
    appendRecord(
        pratica->ClientDataSetSOGGETTI, { { "TIPO", 1 }, { "COGNOME-RAGSOC", QStringLiteral("Amato") } });
    appendRecord(pratica->ClientDataSetIMMOBILI,
        { { "CATASTO", QStringLiteral("CF") }, { "FOGLIO", QStringLiteral("12") } });
    // TIPO 3 lies outside the range of the sub-page shown first, so this record is hidden after
    // reopening until the range is cancelled.
    appendRecord(pratica->ClientDataSetIPOCATASTALE,
        { { "TIPO", 3 }, { "DESCRIZIONE", QStringLiteral("Ispezione") } });
    appendRecord(pratica->ClientDataSetMANUTENZIONE, { { "TIPOLOGIA", QStringLiteral("Tetto") } });
    // A pending edit is posted by the save.
    pratica->ClientDataSetATTI->append();
    // There is no post after this assignment, so the dataset is still inserting when saveAs runs.
    // Finding "Altro" after the reopen shows that the save posted it.
    pratica->ClientDataSetATTI->fieldByName(QStringLiteral("TIPOLOGIA"))
        ->setAsString(QStringLiteral("Altro"));
    EXPECT_TRUE(pratica->lPraticaModificata);

    ASSERT_TRUE(saveAs(pratica, villa())) << m_boxes.texts().join('|').toStdString();
    EXPECT_FALSE(pratica->lPraticaModificata);
    // The plain form of the packet, with nothing left in a change log.
    EXPECT_TRUE(fileText(firstFolder, QStringLiteral("DATI.XML"))
                    .startsWith(QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>")));
    // RowState attributes belong to packets that carry a change log. Their absence, with
    // changeCount back at 0, shows that the edits were merged before writing.
    EXPECT_FALSE(fileText(firstFolder, QStringLiteral("ATTI.XML")).contains(QStringLiteral("RowState")));
    EXPECT_EQ(pratica->ClientDataSetSOGGETTI->changeCount(), 0);

    closeWindow(pratica);
    EXPECT_TRUE(m_boxes.shown().isEmpty()) << "a saved window closes without a question";
    EXPECT_TRUE(form().btnWindows().isEmpty());
    // Checked together with the empty button list, because the main form keeps a count of windows
    // besides their buttons and the two must agree.
    EXPECT_EQ(form().nMdiChilds(), 0);
    EXPECT_FALSE(QFileInfo::exists(firstFolder));

    TPraticaForm* again = openDocument(villa());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ClientDataSetDATI->fieldByName(QStringLiteral("SCOPODUEDILIGENCE"))->asString(),
        QStringLiteral("Verifica \u00e8 completa\r\nseconda riga"));
    EXPECT_EQ(again->ClientDataSetPROFESSIONISTA->fieldByName(QStringLiteral("COGNOME-RAGSOC"))->asString(),
        QStringLiteral("Bianchi"));
    // Subjects come back in their index order.
    EXPECT_EQ(column(again->ClientDataSetSOGGETTI, "COGNOME-RAGSOC"), (QStringList { "Amato", "Rossi" }));
    EXPECT_EQ(column(again->ClientDataSetIMMOBILI, "FOGLIO"), QStringList { "12" });
    // The cadastral list shows the kind of its sub-page; the record is there all the same.
    again->ClientDataSetIPOCATASTALE->cancelRange();
    EXPECT_EQ(column(again->ClientDataSetIPOCATASTALE, "DESCRIZIONE"), QStringList { "Ispezione" });
    EXPECT_EQ(column(again->ClientDataSetATTI, "TIPOLOGIA"), QStringList { "Altro" });
    EXPECT_EQ(column(again->ClientDataSetMANUTENZIONE, "TIPOLOGIA"), QStringList { "Tetto" });
    // Restoring rows is not enough: the index must also be active again, or later additions would
    // no longer be listed in key order.
    EXPECT_EQ(again->ClientDataSetSOGGETTI->indexName(), QStringLiteral("PrimaryIndex"));
    // Loading assigns fields too, so this guards against a freshly opened case asking to be saved
    // when nothing was typed.
    EXPECT_FALSE(again->lPraticaModificata);
}

// Calls ApriTutto while one field is posted and another is still being edited. A reload would
// discard the open edit, so field identity, dataset state and both values are compared.
TEST_F(CaseWindowTest, ApriTuttoAfterASaveReloadsNothingAndKeepsEdits)
{
    TPraticaForm* pratica = newCase();
    ASSERT_TRUE(pratica);
    DataSet* dati = pratica->ClientDataSetDATI;
    setText(dati, "CONCLUSIONI", QStringLiteral("posted"));
    dati->edit();
    dati->fieldByName(QStringLiteral("NOTE"))->setAsString(QStringLiteral("still typing"));
    // The address identifies the field object itself: a reload that rebuilt the fields would leave
    // the old text comparable but not the pointer.
    const dataset::Field* before = dati->fieldByName(QStringLiteral("NOTE"));

    pratica->ApriTutto();
    EXPECT_EQ(dati->fieldByName(QStringLiteral("NOTE")), before) << "the dataset was not reloaded";
    EXPECT_EQ(dati->state(), dataset::DataSetState::Edit);
    EXPECT_EQ(dati->fieldByName(QStringLiteral("NOTE"))->asString(), QStringLiteral("still typing"));
    EXPECT_EQ(dati->fieldByName(QStringLiteral("CONCLUSIONI"))->asString(), QStringLiteral("posted"));
}

// One damaged case: the named file is removed from an otherwise complete folder and, unless
// content is null, written again with that content. The name becomes the test's suffix, so it must
// be unique and use only letters, digits and underscores.
struct BrokenFile
{
    const char* name;
    const char* file;
    const char* content; // nullptr: the file is left out
};

class CaseWindowLoadFailure : public CaseWindowTest, public ::testing::WithParamInterface<BrokenFile>
{
};

// Builds a document with one bad file inside, then opens it. The open must return null, report
// once with the document and the file named, and leave behind no window, no work folder and no
// change to the document.
TEST_P(CaseWindowLoadFailure, OpensNothingAndNamesTheFile)
{
    const BrokenFile& c = GetParam();
    QTemporaryDir source;
    ASSERT_TRUE(CreaPraticaVuota(source.path(), dataset::DataPacket {}));
    const QString path = QDir(source.path()).filePath(QString::fromLatin1(c.file));
    // Asserting the removal also proves that the name in the table is one of the files of an empty
    // case. A misspelt name stops here instead of testing an undamaged document.
    ASSERT_TRUE(QFile::remove(path));
    if (c.content) {
        // The file object lives only in this block, so its destructor flushes and closes the file
        // before SalvaDocumento reads the folder.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
    }
    QDir().mkpath(dataPath());
    ASSERT_TRUE(SalvaDocumento(source.path(), villa()));
    QFile document(villa());
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    const QByteArray bytes = document.readAll();
    document.close();

    EXPECT_EQ(openDocument(villa()), nullptr);
    // Objects handed to deleteLater are destroyed by an event loop, and none is running here.
    // Delivering those events by hand lets the cleanup finish before windows and folders are
    // counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // An assertion rather than an expectation, since the next line reads element 0 and an empty
    // list would make that access invalid.
    ASSERT_EQ(m_boxes.shown().size(), 1);
    const QString message = m_boxes.shown()[0].text;
    EXPECT_TRUE(message.startsWith(QStringLiteral("Impossibile aprire il documento ") + villa()))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLatin1(c.file))) << message.toStdString();
    EXPECT_TRUE(form().btnWindows().isEmpty());
    EXPECT_EQ(form().nMdiChilds(), 0);
    EXPECT_TRUE(workFolders().isEmpty()) << workFolders().join(',').toStdString();
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    EXPECT_EQ(document.readAll(), bytes) << "the document is left as it was";
}

// The rows cover a file absent late or early in the set, text that is no XML, XML cut off inside
// the field list, and well-formed XML with two rows both holding ORDINE 1 and IDUNICO 1. The last
// one passes the parser and can fail only when the key is enforced.
const BrokenFile kBrokenFiles[] = {
    { "missing_last_file", "MANUTENZIONE.XML", nullptr },
    { "missing_first_list", "IMMOBILI.XML", nullptr },
    { "garbage", "SOGGETTI.XML", "not a packet" },
    { "truncated", "ATTI.XML",
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" },
    { "duplicate_primary_key", "URBANISTICA.XML",
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"ORDINE\" fieldtype=\"i4\"/><FIELD attrname=\"IDUNICO\" fieldtype=\"i4\" "
        "SUBTYPE=\"Autoinc\"/></FIELDS><PARAMS AUTOINCVALUE=\"2\"/></METADATA><ROWDATA>"
        "<ROW ORDINE=\"1\" IDUNICO=\"1\"/><ROW ORDINE=\"1\" IDUNICO=\"1\"/></ROWDATA></DATAPACKET>" },
};

INSTANTIATE_TEST_SUITE_P(Files, CaseWindowLoadFailure, ::testing::ValuesIn(kBrokenFiles),
    [](const auto& info) { return std::string(info.param.name); });

// Makes one file in the middle of the save order unwritable. Files before it are already replaced,
// those after it keep their content, so a failed save is whole per file but not across the folder.
TEST_F(CaseWindowTest, FailedWriteLeavesThePreviousFileWhole)
{
    TPraticaForm* pratica = newCase();
    ASSERT_TRUE(pratica);
    const QString folder = pratica->cArchivioPath;
    const QString soggettiBefore = fileText(folder, QStringLiteral("SOGGETTI.XML"));
    const QString immobiliBefore = fileText(folder, QStringLiteral("IMMOBILI.XML"));
    setText(pratica->ClientDataSetDATI, "CONCLUSIONI", QStringLiteral("nuove"));
    appendRecord(
        pratica->ClientDataSetSOGGETTI, { { "TIPO", 1 }, { "COGNOME-RAGSOC", QStringLiteral("Rossi") } });
    appendRecord(pratica->ClientDataSetIMMOBILI, { { "FOGLIO", QStringLiteral("3") } });
    // PROFESSIONISTA.XML, written after DATI and SOGGETTI, cannot be replaced.
    const QString blocked = QDir(folder).filePath(QStringLiteral("PROFESSIONISTA.XML"));
    ASSERT_TRUE(QFile::remove(blocked));
    // A directory with something in it now bears the file's name. It can be neither opened for
    // writing nor replaced by a rename, which makes the write fail without relying on permissions.
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/x")));

    try {
        // Must throw. FAIL leaves the test at once, so the checks after the handler run only when
        // an exception was caught.
        pratica->SalvaTutto();
        FAIL() << "the save went through";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("PROFESSIONISTA.XML"))) << e.what();
    }
    EXPECT_TRUE(fileText(folder, QStringLiteral("DATI.XML")).contains(QStringLiteral("nuove")));
    EXPECT_NE(fileText(folder, QStringLiteral("SOGGETTI.XML")), soggettiBefore);
    // Files after the failing one keep their previous content; no temporary file is left.
    EXPECT_EQ(fileText(folder, QStringLiteral("IMMOBILI.XML")), immobiliBefore);
    // QDir::Files leaves out the directory that blocks PROFESSIONISTA.XML, so the loop sees plain
    // files only, and a leftover temporary file would show by its ending.
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        EXPECT_TRUE(name.endsWith(QStringLiteral(".XML"))) << name.toStdString();
}

// --- Close paths -------------------------------------------------------------------------------

enum class SaveTrouble {
    None,
    WriteFails, // a case file cannot be written
    FileInUse, // an attachment is held by another program
    SaveAsCancelled, // the document is still "Nuovo documento" and the dialog is cancelled
};

// One way through the close question: the answer given, what goes wrong during the save, and
// whether the window is gone afterwards. When it stays, the folder and the edit must stay with it.
struct ClosePath
{
    const char* name;
    int answer; // mrYes, mrNo, mrCancel
    SaveTrouble trouble;
    bool closes;
};

class CaseWindowClose : public CaseWindowTest, public ::testing::WithParamInterface<ClosePath>
{
};

// Makes an unsaved edit, sets up the trouble, answers the question and closes. The expected state
// follows from closes alone: button, window count and work folder disappear together or remain
// together.
TEST_P(CaseWindowClose, AsksAndNeverLosesWork)
{
    const ClosePath& c = GetParam();
    TPraticaForm* pratica = newCase();
    ASSERT_TRUE(pratica);
    const QString folder = pratica->cArchivioPath;
    if (c.trouble != SaveTrouble::SaveAsCancelled) {
        ASSERT_TRUE(saveAs(pratica, villa()));
    }
    // Swaps the last three characters of the path for ~KR. The result is ignored because the file
    // need not exist.
    QFile::remove(villa().chopped(3) + QStringLiteral("~KR")); // no backup yet
    setText(pratica->ClientDataSetDATI, "CONCLUSIONI", QStringLiteral("da salvare"));
    // Measured after the edit but before the close, so it is the size of the document as last
    // saved.
    const qint64 sizeBefore = QFileInfo(villa()).size();
    if (c.trouble == SaveTrouble::WriteFails) {
        const QString blocked = QDir(folder).filePath(QStringLiteral("PROFESSIONISTA.XML"));
        ASSERT_TRUE(QFile::remove(blocked));
        ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/x")));
    } else if (c.trouble == SaveTrouble::FileInUse) {
        writeFile(QDir(folder).filePath(QStringLiteral("$ATT$001-rogito.pdf")), "%PDF-1.4");
        writeFile(QDir(folder).filePath(QStringLiteral(".~lock.$ATT$001-rogito.pdf#")), "lock");
    }
    m_boxes.answer(c.answer);

    closeWindow(pratica);

    // At least one, not exactly one, because a save that fails adds its own message after the
    // question.
    ASSERT_GE(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].text,
        c.trouble == SaveTrouble::SaveAsCancelled ? QStringLiteral("Salvare le modifiche a Nuovo documento?")
                                                  : QStringLiteral("Salvare le modifiche a Villa?"));
    EXPECT_EQ(m_boxes.shown()[0].defaultButton, MessageButton::Yes);
    EXPECT_EQ(form().btnWindows().isEmpty(), c.closes);
    EXPECT_EQ(form().nMdiChilds(), c.closes ? 0 : 1);
    EXPECT_EQ(QFileInfo::exists(folder), !c.closes);
    // pratica may be used only in this branch: once the window has closed, the pointer no longer
    // refers to a live form.
    if (!c.closes) {
        EXPECT_TRUE(pratica->lPraticaModificata);
        EXPECT_TRUE(pratica->isEnabled());
        EXPECT_EQ(pratica->ClientDataSetDATI->fieldByName(QStringLiteral("CONCLUSIONI"))->asString(),
            QStringLiteral("da salvare"));
    }
    if (c.trouble == SaveTrouble::WriteFails) {
        EXPECT_EQ(QFileInfo(villa()).size(), sizeBefore) << "a failed save writes no document";
        EXPECT_EQ(m_boxes.shown().size(), 2) << "the failure is reported";
    }
}

// Yes closes only if the save succeeds; any trouble keeps the window open. No closes as well and
// the work folder goes with it, which discards the edit, while Cancel leaves everything as it was.
const ClosePath kClosePaths[] = {
    { "yes_and_saved", mrYes, SaveTrouble::None, true },
    { "yes_but_a_file_cannot_be_written", mrYes, SaveTrouble::WriteFails, false },
    { "yes_but_a_file_is_in_use", mrYes, SaveTrouble::FileInUse, false },
    { "yes_but_save_as_cancelled", mrYes, SaveTrouble::SaveAsCancelled, false },
    { "no", mrNo, SaveTrouble::None, true },
    { "cancel", mrCancel, SaveTrouble::None, false },
};

INSTANTIATE_TEST_SUITE_P(Paths, CaseWindowClose, ::testing::ValuesIn(kClosePaths),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaseWindowTest, ClosingPostsThePendingEditFirst)
{
    TPraticaForm* pratica = newCase();
    ASSERT_TRUE(pratica);
    pratica->ClientDataSetDATI->edit();
    pratica->ClientDataSetDATI->fieldByName(QStringLiteral("NOTE"))->setAsString(QStringLiteral("in corso"));
    // Cancel keeps the window alive, so the dataset can still be inspected after the close
    // attempt. Its state is then Browse, showing that the edit was posted before the question and
    // not undone by the answer.
    m_boxes.answer(mrCancel);
    closeWindow(pratica);
    ASSERT_EQ(m_boxes.shown().size(), 1) << "the posted edit makes the case modified";
    EXPECT_EQ(pratica->ClientDataSetDATI->state(), dataset::DataSetState::Browse);
}

// One way for the program to end with a modified case open. folderKept is true whenever the edit
// did not reach the document, since the folder then holds the only copy.
struct EndPath
{
    const char* name;
    int answer; // mrOk, mrCancel
    bool saveFails;
    bool folderKept;
};

class CaseWindowProgramEnd : public CaseWindowTest, public ::testing::WithParamInterface<EndPath>
{
};

// Here the window cannot stay open as it can after a refused close, so unsaved work is preserved
// by leaving its folder on disk and telling the user where it is.
TEST_P(CaseWindowProgramEnd, KeepsTheFolderOfUnsavedWork)
{
    const EndPath& c = GetParam();
    TPraticaForm* pratica = newCase();
    ASSERT_TRUE(pratica);
    const QString folder = pratica->cArchivioPath;
    ASSERT_TRUE(saveAs(pratica, villa()));
    setText(pratica->ClientDataSetDATI, "CONCLUSIONI", QStringLiteral("da salvare"));
    if (c.saveFails) {
        const QString blocked = QDir(folder).filePath(QStringLiteral("PROFESSIONISTA.XML"));
        ASSERT_TRUE(QFile::remove(blocked));
        ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/x")));
    }
    m_boxes.answer(c.answer);

    // From here on pratica must not be used; the checks rely on the copied folder path, the
    // document and the recorded boxes.
    m_form.reset(); // the program ends with the window open

    ASSERT_GE(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].text, QStringLiteral("Salvare le modifiche a Villa?"));
    // The ordinary close defaults to Yes, this one to Cancel, the answer that keeps the folder.
    EXPECT_EQ(m_boxes.shown()[0].defaultButton, MessageButton::Cancel);
    EXPECT_EQ(QFileInfo::exists(folder), c.folderKept);
    if (c.folderKept) {
        // The first box is the bare question, so a last box containing the path has to be a
        // further one. The path is compared in native separators, the form shown to the user.
        EXPECT_TRUE(m_boxes.shown().last().text.contains(QDir::toNativeSeparators(folder)))
            << m_boxes.shown().last().text.toStdString();
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/DATI.XML")));
    } else {
        EXPECT_EQ(m_boxes.shown().size(), 1);
        EXPECT_EQ(datoNelDocumento(villa(), QStringLiteral("CONCLUSIONI")), QStringLiteral("da salvare"));
    }
}

const EndPath kEndPaths[] = {
    { "ok_and_saved", mrOk, false, false },
    { "ok_but_save_failed", mrOk, true, true },
    { "cancel", mrCancel, false, true },
};

INSTANTIATE_TEST_SUITE_P(Paths, CaseWindowProgramEnd, ::testing::ValuesIn(kEndPaths),
    [](const auto& info) { return std::string(info.param.name); });

// Freezing is a flag and not a counter: after two freezes a single unfreeze must enable the
// controls and bring back both the current record and the cadastral range.
TEST_F(CaseWindowTest, FreezingTwiceAndUnfreezingOnceRestoresEverything)
{
    TPraticaForm* pratica = newCase();
    ASSERT_TRUE(pratica);
    DataSet* immobili = pratica->ClientDataSetIMMOBILI;
    for (int i = 0; i < 3; ++i)
        appendRecord(immobili, { { "FOGLIO", QString::number(i + 1) } });
    // The middle of three records, so that neither a reset to the first nor the later move to the
    // last could pass for a restored position.
    immobili->setRecNo(2);
    DataSet* ipo = pratica->ClientDataSetIPOCATASTALE;
    appendRecord(ipo, { { "TIPO", 1 }, { "DESCRIZIONE", QStringLiteral("planimetria") } });
    // This record has TIPO 2 and falls outside the first sub-page's range. If the range were not
    // restored, the list would show both descriptions.
    appendRecord(ipo, { { "TIPO", 2 }, { "DESCRIZIONE", QStringLiteral("visura") } });

    pratica->CongelaTutto(false);
    pratica->CongelaTutto(false);
    EXPECT_TRUE(pratica->lCongelato);
    EXPECT_TRUE(immobili->controlsDisabled());
    EXPECT_FALSE(pratica->ClientDataSetDATI->controlsDisabled());
    immobili->last(); // the report walks the rows
    ipo->cancelRange();

    pratica->ScongelaTutto(false);
    EXPECT_FALSE(pratica->lCongelato);
    // Looks at each dataset found under the window, not just the two handled above, so one left
    // disabled by the second freeze would be noticed.
    for (DataSet* ds : pratica->findChildren<DataSet*>())
        EXPECT_FALSE(ds->controlsDisabled()) << ds->objectName().toStdString();
    EXPECT_EQ(immobili->recNo(), 2);
    // The cadastral list is back on the range of the sub-page shown (the first one).
    EXPECT_TRUE(ipo->hasRange());
    EXPECT_EQ(column(ipo, "DESCRIZIONE"), QStringList { "planimetria" });

    pratica->ScongelaTutto(false); // an unfreeze too many changes nothing
    EXPECT_FALSE(immobili->controlsDisabled());
}

// The freeze remembers Verdi, which is then deleted. The unfreeze finds no such record and must
// settle on Bianchi, and the failed lookup must not keep it from enabling the controls again.
TEST_F(CaseWindowTest, DeletedBookmarkGivesTheFirstRecord)
{
    TPraticaForm* pratica = newCase();
    ASSERT_TRUE(pratica);
    DataSet* soggetti = pratica->ClientDataSetSOGGETTI;
    appendRecord(soggetti, { { "TIPO", 1 }, { "COGNOME-RAGSOC", QStringLiteral("Bianchi") } });
    appendRecord(soggetti, { { "TIPO", 1 }, { "COGNOME-RAGSOC", QStringLiteral("Verdi") } });
    ASSERT_TRUE(soggetti->locate(QStringLiteral("COGNOME-RAGSOC"), QStringLiteral("Verdi")));
    pratica->CongelaTutto();
    soggetti->deleteRecord();
    pratica->ScongelaTutto();
    EXPECT_EQ(soggetti->fieldByName(QStringLiteral("COGNOME-RAGSOC"))->asString(), QStringLiteral("Bianchi"));
    EXPECT_FALSE(soggetti->controlsDisabled());
}

TEST_F(CaseWindowTest, TimerComputesTheStatesAndHidesTheCover)
{
    TPraticaForm* pratica = newCase();
    ASSERT_TRUE(pratica);
    // The cover is removed by a timer, which fires only while events are processed. QTRY_VERIFY
    // processes them and repeats the check until it holds or times out.
    QTRY_VERIFY(!form().cxGroupBoxNASCONDI()->isVisible());
    EXPECT_EQ(pratica->aTbPos.size(), 20);
    EXPECT_FALSE(pratica->lPraticaModificata) << "computing the states changes nothing";
}

// Goes through the numbered commands on the subjects list: 5 adds a record, 7 deletes it after a
// confirmation and 10 is undo. The new record gets TIPO 1 from the page that was opened, not from
// the command.
TEST_F(CaseWindowTest, RecordCommandsWorkOnTheListShown)
{
    TPraticaForm* pratica = newCase();
    ASSERT_TRUE(pratica);
    pratica->dxNavBar1LinkClick(QStringLiteral("dxNavBar1ItemCOMMITTENTI"));
    pratica->Trafficator(5, {});
    DataSet* soggetti = pratica->ClientDataSetSOGGETTI;
    ASSERT_EQ(soggetti->recordCount(), 1);
    EXPECT_EQ(soggetti->fieldByName(QStringLiteral("TIPO"))->asInteger(), 1);

    m_boxes.answer(mrYes);
    pratica->Trafficator(7, {});
    EXPECT_EQ(soggetti->recordCount(), 0);
    // Undo belongs to the properties, whatever page is shown.
    pratica->Trafficator(10, {});
    EXPECT_EQ(soggetti->recordCount(), 0);
}

// --- The work folder guard ----------------------------------------------------------------------

struct FolderCase
{
    const char* name;
    const char* relative; // below the temporary root; "work" is the work path
    bool link;
    bool deletable;
};

class WorkFolderGuard : public ::testing::TestWithParam<FolderCase>
{
};

// Tries targets in and around a temporary work path. The predicate and the deletion must agree on
// each one, so that nothing the predicate rejects can be removed.
TEST_P(WorkFolderGuard, DeletesOnlyNumberedFoldersDirectlyInTheWorkPath)
{
    const FolderCase& c = GetParam();
    QTemporaryDir root;
    const QString work = root.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/1/2")));
    ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/abc")));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("7"))));
    QString target = root.filePath(QString::fromLatin1(c.relative));
    // The link has a number for its name and points to a numbered folder, so it can be refused
    // only for being a link. It replaces the target built from the empty relative path.
    if (c.link) {
        ASSERT_TRUE(QFile::link(work + QStringLiteral("/1"), work + QStringLiteral("/9")));
        target = work + QStringLiteral("/9");
    }
    // deleteWorkFolder is given only the target and takes the work path from this static setting.
    // It is put back right after the calls, and the checks between are expectations, so a failure
    // does not skip the restore.
    const QString saved = Settaggi::cTempPath;
    Settaggi::cTempPath = work;
    EXPECT_EQ(casefiles::isNumberedWorkFolder(target, work), c.deletable);
    EXPECT_EQ(casefiles::deleteWorkFolder(target), c.deletable);
    Settaggi::cTempPath = saved;
    EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("/1")) || c.deletable);
    // Folder 7 lies beside the work path and must survive in each case, also when the target
    // reaches it through dot-dot steps.
    EXPECT_TRUE(QFileInfo::exists(root.filePath(QStringLiteral("7"))));
}

// The dot-dot row resolves as work/1/.. to work, one more .. to the root, then 7: a numbered
// folder, but not a child of the work path. work/1/2 fails because it is one level too deep.
const FolderCase kFolders[] = {
    { "numbered_child", "work/1", false, true },
    { "numbered_child_trailing_slash", "work/1/", false, true },
    { "nested_numbered", "work/1/2", false, false },
    { "named_child", "work/abc", false, false },
    { "the_work_path", "work", false, false },
    { "numbered_outside", "7", false, false },
    { "dot_dot_escape", "work/1/../../7", false, false },
    { "link_to_numbered", "", true, false },
};

INSTANTIATE_TEST_SUITE_P(Folders, WorkFolderGuard, ::testing::ValuesIn(kFolders),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
