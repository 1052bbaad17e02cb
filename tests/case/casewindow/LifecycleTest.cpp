#include "CaseWindowFixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTest>

#include "case/core/CaseFiles.h"
#include "frame/core/RoutFile.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

using dataset::DataSet;

namespace {

void setText(DataSet* ds, const char* field, const QString& value)
{
    ds->edit();
    ds->fieldByName(QString::fromLatin1(field))->setAsString(value);
    ds->post();
}

void appendRecord(DataSet* ds, std::initializer_list<std::pair<const char*, QVariant>> values)
{
    ds->append();
    for (const auto& [field, value] : values)
        ds->fieldByName(QString::fromLatin1(field))->setValue(value);
    ds->post();
}

QStringList column(DataSet* ds, const char* field)
{
    QStringList out;
    for (ds->first(); !ds->eof(); ds->next())
        out << ds->fieldByName(QString::fromLatin1(field))->asString();
    return out;
}

TEST_F(CaseWindowTest, EditsSurviveSaveAndReopen)
{
    TPraticaForm* form = open();
    ASSERT_TRUE(form);
    EXPECT_EQ(host.nMdiChilds, 1);
    EXPECT_EQ(host.windows, QList<TPraticaForm*> { form });

    setText(form->ClientDataSetDATI, "SCOPODUEDILIGENCE", QStringLiteral("Verifica \u00e8 completa\r\nseconda riga"));
    setText(form->ClientDataSetPROFESSIONISTA, "COGNOME-RAGSOC", QStringLiteral("Bianchi"));
    appendRecord(form->ClientDataSetSOGGETTI,
        { { "TIPO", 1 }, { "COGNOME-RAGSOC", QStringLiteral("Rossi") }, { "NATURA", QStringLiteral("PERSONA FISICA") } });
    appendRecord(form->ClientDataSetSOGGETTI, { { "TIPO", 1 }, { "COGNOME-RAGSOC", QStringLiteral("Amato") } });
    appendRecord(form->ClientDataSetIMMOBILI, { { "CATASTO", QStringLiteral("CF") }, { "FOGLIO", QStringLiteral("12") } });
    appendRecord(form->ClientDataSetIPOCATASTALE, { { "TIPO", 3 }, { "DESCRIZIONE", QStringLiteral("Ispezione") } });
    appendRecord(form->ClientDataSetMANUTENZIONE, { { "TIPOLOGIA", QStringLiteral("Tetto") } });
    // A pending edit is posted by the save.
    form->ClientDataSetATTI->append();
    form->ClientDataSetATTI->fieldByName(QStringLiteral("TIPOLOGIA"))->setAsString(QStringLiteral("Altro"));
    EXPECT_TRUE(form->lPraticaModificata);

    ASSERT_EQ(host.saveCase(*form), PraticaHost::SaveOutcome::Saved) << host.lastError.toStdString();
    EXPECT_FALSE(form->lPraticaModificata);
    // The plain form of the packet, with nothing left in a change log.
    EXPECT_TRUE(fileText(QStringLiteral("DATI.XML")).startsWith(QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>")));
    EXPECT_FALSE(fileText(QStringLiteral("ATTI.XML")).contains(QStringLiteral("RowState")));
    EXPECT_EQ(form->ClientDataSetSOGGETTI->changeCount(), 0);

    closeWindow(form);
    EXPECT_TRUE(window.isNull()) << "an unmodified window closes without a question";
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(workFolder));
    EXPECT_EQ(host.nMdiChilds, 0);

    QString reopened;
    ASSERT_TRUE(ApriDocumento(document, false, reopened));
    TPraticaForm* again = open(reopened);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ClientDataSetDATI->fieldByName(QStringLiteral("SCOPODUEDILIGENCE"))->asString(),
        QStringLiteral("Verifica \u00e8 completa\r\nseconda riga"));
    EXPECT_EQ(again->ClientDataSetPROFESSIONISTA->fieldByName(QStringLiteral("COGNOME-RAGSOC"))->asString(),
        QStringLiteral("Bianchi"));
    // Subjects come back in their index order.
    EXPECT_EQ(column(again->ClientDataSetSOGGETTI, "COGNOME-RAGSOC"), (QStringList { "Amato", "Rossi" }));
    EXPECT_EQ(column(again->ClientDataSetIMMOBILI, "FOGLIO"), QStringList { "12" });
    EXPECT_EQ(column(again->ClientDataSetIPOCATASTALE, "DESCRIZIONE"), QStringList { "Ispezione" });
    EXPECT_EQ(column(again->ClientDataSetATTI, "TIPOLOGIA"), QStringList { "Altro" });
    EXPECT_EQ(column(again->ClientDataSetMANUTENZIONE, "TIPOLOGIA"), QStringList { "Tetto" });
    EXPECT_EQ(again->ClientDataSetSOGGETTI->indexName(), QStringLiteral("PrimaryIndex"));
    EXPECT_FALSE(again->lPraticaModificata);
}

TEST_F(CaseWindowTest, ApriTuttoAfterASaveReloadsNothingAndKeepsEdits)
{
    TPraticaForm* form = open();
    ASSERT_TRUE(form);
    DataSet* dati = form->ClientDataSetDATI;
    setText(dati, "CONCLUSIONI", QStringLiteral("posted"));
    dati->edit();
    dati->fieldByName(QStringLiteral("NOTE"))->setAsString(QStringLiteral("still typing"));
    const dataset::Field* before = dati->fieldByName(QStringLiteral("NOTE"));

    ASSERT_TRUE(form->ApriTutto());
    EXPECT_EQ(dati->fieldByName(QStringLiteral("NOTE")), before) << "the dataset was not reloaded";
    EXPECT_EQ(dati->state(), dataset::DataSetState::Edit);
    EXPECT_EQ(dati->fieldByName(QStringLiteral("NOTE"))->asString(), QStringLiteral("still typing"));
    EXPECT_EQ(dati->fieldByName(QStringLiteral("CONCLUSIONI"))->asString(), QStringLiteral("posted"));
}

struct BrokenFile {
    const char* name;
    const char* file;
    const char* content; // nullptr: the file is removed
};

class CaseWindowLoadFailure : public CaseWindowTest, public ::testing::WithParamInterface<BrokenFile> { };

TEST_P(CaseWindowLoadFailure, LoadsNothingAndNamesTheFile)
{
    const BrokenFile& c = GetParam();
    const QString path = QDir(workFolder).filePath(QString::fromLatin1(c.file));
    ASSERT_TRUE(QFile::remove(path));
    if (c.content) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
    }
    QString error;
    EXPECT_EQ(open({}, &error), nullptr);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Impossibile aprire il documento ") + document)) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.file))) << error.toStdString();
    for (DataSet* ds : window->findChildren<DataSet*>())
        EXPECT_FALSE(ds->isActive()) << ds->objectName().toStdString();
    EXPECT_FALSE(window->isLoaded());
    QString saveError;
    EXPECT_FALSE(window->SalvaTutto(&saveError));

    // The main window then closes it: no question, the work folder goes, the document was never
    // written.
    closeWindow(window);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(host.nMdiChilds, 0);
    EXPECT_FALSE(QFileInfo::exists(workFolder));
    EXPECT_FALSE(QFileInfo::exists(document));
}

const BrokenFile kBrokenFiles[] = {
    { "missing_last_file", "MANUTENZIONE.XML", nullptr },
    { "missing_first_list", "IMMOBILI.XML", nullptr },
    { "garbage", "SOGGETTI.XML", "not a packet" },
    { "truncated", "ATTI.XML", "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" },
    { "duplicate_primary_key", "URBANISTICA.XML",
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"ORDINE\" fieldtype=\"i4\"/><FIELD attrname=\"IDUNICO\" fieldtype=\"i4\" "
        "SUBTYPE=\"Autoinc\"/></FIELDS><PARAMS AUTOINCVALUE=\"2\"/></METADATA><ROWDATA>"
        "<ROW ORDINE=\"1\" IDUNICO=\"1\"/><ROW ORDINE=\"1\" IDUNICO=\"1\"/></ROWDATA></DATAPACKET>" },
};

INSTANTIATE_TEST_SUITE_P(Files, CaseWindowLoadFailure, ::testing::ValuesIn(kBrokenFiles),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaseWindowTest, FailedWriteLeavesThePreviousFileWhole)
{
    TPraticaForm* form = open();
    ASSERT_TRUE(form);
    const QString before = fileText(QStringLiteral("SOGGETTI.XML"));
    const QString immobiliBefore = fileText(QStringLiteral("IMMOBILI.XML"));
    appendRecord(form->ClientDataSetIMMOBILI, { { "FOGLIO", QStringLiteral("3") } });
    setText(form->ClientDataSetDATI, "CONCLUSIONI", QStringLiteral("nuove"));
    appendRecord(form->ClientDataSetSOGGETTI, { { "TIPO", 1 }, { "COGNOME-RAGSOC", QStringLiteral("Rossi") } });
    // PROFESSIONISTA.XML, written after DATI and SOGGETTI, cannot be replaced.
    const QString blocked = QDir(workFolder).filePath(QStringLiteral("PROFESSIONISTA.XML"));
    ASSERT_TRUE(QFile::remove(blocked));
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/x")));

    QString error;
    EXPECT_FALSE(form->SalvaTutto(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("PROFESSIONISTA.XML"))) << error.toStdString();
    EXPECT_TRUE(fileText(QStringLiteral("DATI.XML")).contains(QStringLiteral("nuove")));
    // Files after the failing one keep their previous content; no temporary file is left.
    EXPECT_NE(fileText(QStringLiteral("SOGGETTI.XML")), before);
    EXPECT_EQ(fileText(QStringLiteral("IMMOBILI.XML")), immobiliBefore);
    for (const QString& name : QDir(workFolder).entryList(QDir::Files))
        EXPECT_TRUE(name.endsWith(QStringLiteral(".XML"))) << name.toStdString();
}

// --- Close paths -------------------------------------------------------------------------------

struct ClosePath {
    const char* name;
    int answer; // mrYes, mrNo, mrCancel
    std::optional<PraticaHost::SaveOutcome> save; // what the save does (nullopt: really saves)
    bool closes;
};

class CaseWindowClose : public CaseWindowTest, public ::testing::WithParamInterface<ClosePath> { };

TEST_P(CaseWindowClose, AsksAndNeverLosesWork)
{
    const ClosePath& c = GetParam();
    TPraticaForm* form = open();
    ASSERT_TRUE(form);
    setText(form->ClientDataSetDATI, "CONCLUSIONI", QStringLiteral("da salvare"));
    host.scripted = c.save;
    boxes.answer(c.answer);

    closeWindow(form);

    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Salvare le modifiche a Villa?"));
    EXPECT_EQ(boxes.shown()[0].defaultButton, MessageButton::Yes);
    EXPECT_EQ(host.saves, c.answer == mrYes ? 1 : 0);
    EXPECT_EQ(window.isNull(), c.closes);
    EXPECT_EQ(host.nMdiChilds, c.closes ? 0 : 1);
    EXPECT_EQ(QFileInfo::exists(workFolder), !c.closes);
    if (!c.closes) {
        EXPECT_TRUE(window->lPraticaModificata);
        EXPECT_TRUE(window->isEnabled());
    }
    const bool documentWritten = c.answer == mrYes && !c.save;
    EXPECT_EQ(QFileInfo::exists(document), documentWritten);
}

const ClosePath kClosePaths[] = {
    { "yes_and_saved", mrYes, std::nullopt, true },
    { "yes_but_save_failed", mrYes, PraticaHost::SaveOutcome::Failed, false },
    { "yes_but_files_in_use", mrYes, PraticaHost::SaveOutcome::FilesInUse, false },
    { "yes_but_save_as_cancelled", mrYes, PraticaHost::SaveOutcome::NotWritten, false },
    { "no", mrNo, std::nullopt, true },
    { "cancel", mrCancel, std::nullopt, false },
};

INSTANTIATE_TEST_SUITE_P(Paths, CaseWindowClose, ::testing::ValuesIn(kClosePaths),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaseWindowTest, ClosingPostsThePendingEditFirst)
{
    TPraticaForm* form = open();
    ASSERT_TRUE(form);
    form->ClientDataSetDATI->edit();
    form->ClientDataSetDATI->fieldByName(QStringLiteral("NOTE"))->setAsString(QStringLiteral("in corso"));
    boxes.answer(mrCancel);
    closeWindow(form);
    ASSERT_EQ(boxes.shown().size(), 1) << "the posted edit makes the case modified";
    EXPECT_EQ(form->ClientDataSetDATI->state(), dataset::DataSetState::Browse);
}

struct DestroyPath {
    const char* name;
    int answer; // mrOk, mrCancel
    std::optional<PraticaHost::SaveOutcome> save;
    bool folderKept;
};

class CaseWindowDestroy : public CaseWindowTest, public ::testing::WithParamInterface<DestroyPath> { };

TEST_P(CaseWindowDestroy, KeepsTheFolderOfUnsavedWork)
{
    const DestroyPath& c = GetParam();
    TPraticaForm* form = open();
    ASSERT_TRUE(form);
    setText(form->ClientDataSetDATI, "CONCLUSIONI", QStringLiteral("da salvare"));
    host.scripted = c.save;
    boxes.answer(c.answer);

    delete form; // the program ends without closing the window

    ASSERT_GE(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Salvare le modifiche a Villa?"));
    EXPECT_EQ(boxes.shown()[0].defaultButton, MessageButton::Cancel);
    EXPECT_TRUE(host.windows.isEmpty());
    EXPECT_EQ(QFileInfo::exists(workFolder), c.folderKept);
    if (c.folderKept) {
        ASSERT_EQ(boxes.shown().size(), 2);
        EXPECT_TRUE(boxes.shown()[1].text.contains(QDir::toNativeSeparators(workFolder)))
            << boxes.shown()[1].text.toStdString();
    } else {
        EXPECT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(QFileInfo::exists(document));
    }
}

const DestroyPath kDestroyPaths[] = {
    { "ok_and_saved", mrOk, std::nullopt, false },
    { "ok_but_save_failed", mrOk, PraticaHost::SaveOutcome::Failed, true },
    { "ok_but_save_as_cancelled", mrOk, PraticaHost::SaveOutcome::NotWritten, true },
    { "cancel", mrCancel, std::nullopt, true },
};

INSTANTIATE_TEST_SUITE_P(Paths, CaseWindowDestroy, ::testing::ValuesIn(kDestroyPaths),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaseWindowTest, WorkFolderChangesMarkTheCaseModified)
{
    TPraticaForm* form = open();
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->lPraticaModificata);
    form->markWorkFolderChanged();
    EXPECT_TRUE(form->lPraticaModificata);
}

TEST_F(CaseWindowTest, FreezingTwiceAndUnfreezingOnceRestoresEverything)
{
    TPraticaForm* form = open();
    ASSERT_TRUE(form);
    DataSet* immobili = form->ClientDataSetIMMOBILI;
    for (int i = 0; i < 3; ++i)
        appendRecord(immobili, { { "FOGLIO", QString::number(i + 1) } });
    immobili->setRecNo(2);
    DataSet* ipo = form->ClientDataSetIPOCATASTALE;
    appendRecord(ipo, { { "TIPO", 1 }, { "DESCRIZIONE", QStringLiteral("planimetria") } });
    appendRecord(ipo, { { "TIPO", 2 }, { "DESCRIZIONE", QStringLiteral("visura") } });

    form->CongelaTutto(false);
    form->CongelaTutto(false);
    EXPECT_TRUE(form->lCongelato);
    EXPECT_TRUE(immobili->controlsDisabled());
    EXPECT_FALSE(form->ClientDataSetDATI->controlsDisabled());
    immobili->last(); // the report walks the rows
    ipo->cancelRange();

    form->ScongelaTutto(false);
    EXPECT_FALSE(form->lCongelato);
    for (DataSet* ds : form->findChildren<DataSet*>())
        EXPECT_FALSE(ds->controlsDisabled()) << ds->objectName().toStdString();
    EXPECT_EQ(immobili->recNo(), 2);
    // The cadastral list is back on the range of the sub-page shown (the first one).
    EXPECT_TRUE(ipo->hasRange());
    EXPECT_EQ(column(ipo, "DESCRIZIONE"), QStringList { "planimetria" });

    form->ScongelaTutto(false); // an unfreeze too many changes nothing
    EXPECT_FALSE(immobili->controlsDisabled());
}

TEST_F(CaseWindowTest, DeletedBookmarkGivesTheFirstRecord)
{
    TPraticaForm* form = open();
    ASSERT_TRUE(form);
    DataSet* soggetti = form->ClientDataSetSOGGETTI;
    appendRecord(soggetti, { { "TIPO", 1 }, { "COGNOME-RAGSOC", QStringLiteral("Bianchi") } });
    appendRecord(soggetti, { { "TIPO", 1 }, { "COGNOME-RAGSOC", QStringLiteral("Verdi") } });
    ASSERT_TRUE(soggetti->locate(QStringLiteral("COGNOME-RAGSOC"), QStringLiteral("Verdi")));
    form->CongelaTutto();
    soggetti->deleteRecord();
    form->ScongelaTutto();
    EXPECT_EQ(soggetti->fieldByName(QStringLiteral("COGNOME-RAGSOC"))->asString(), QStringLiteral("Bianchi"));
    EXPECT_FALSE(soggetti->controlsDisabled());
}

TEST_F(CaseWindowTest, TimerComputesTheStatesAndHidesTheCover)
{
    TPraticaForm* form = open();
    ASSERT_TRUE(form);
    EXPECT_EQ(host.coverHidden, 0);
    form->show();
    QTRY_COMPARE(host.coverHidden, 1);
    EXPECT_EQ(form->aTbPos.size(), 20);
    QTest::qWait(150);
    EXPECT_EQ(host.coverHidden, 1) << "the timer fires once";
}

// --- The work folder guard ----------------------------------------------------------------------

struct FolderCase {
    const char* name;
    const char* relative; // below the temporary root; "work" is the work path
    bool link;
    bool deletable;
};

class WorkFolderGuard : public ::testing::TestWithParam<FolderCase> { };

TEST_P(WorkFolderGuard, DeletesOnlyNumberedFoldersDirectlyInTheWorkPath)
{
    const FolderCase& c = GetParam();
    QTemporaryDir root;
    const QString work = root.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/1/2")));
    ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/abc")));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("7"))));
    QString target = root.filePath(QString::fromLatin1(c.relative));
    if (c.link) {
        ASSERT_TRUE(QFile::link(work + QStringLiteral("/1"), work + QStringLiteral("/9")));
        target = work + QStringLiteral("/9");
    }
    const QString saved = Settaggi::cTempPath;
    Settaggi::cTempPath = work;
    EXPECT_EQ(casefiles::isNumberedWorkFolder(target, work), c.deletable);
    EXPECT_EQ(casefiles::deleteWorkFolder(target), c.deletable);
    Settaggi::cTempPath = saved;
    EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("/1")) || c.deletable);
}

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
