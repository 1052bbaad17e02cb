/*
 * Drives real case windows by action number through Trafficator() and checks what follows in the
 * datasets, the grids, the work folder and the recorded messages. CaseWindowActions makes a
 * private work path and opens windows on empty cases; ListActions repeats one editing sequence on
 * several lists, and CaseWindowFiles adds files from outside the case and drops them on controls.
 * Page and focus decide what a number acts on, so tests choose the page and set the focus before
 * they send it. Message boxes, dialogs and the shell are replaced by recorders that must exist,
 * with their answers set, before the action runs. The static paths in Settaggi are shared by the
 * whole process and are put back after use.
 */
#include "case/AnalysisTree.h"
#include "case/CaseDialogs.h"
#include "case/NavigationBar.h"
#include "case/casewindow/CaseWindowFixture.h"
#include "case/core/AttachmentFiles.h"
#include "case/core/CaseActions.h"
#include "case/core/CaseAttachments.h"
#include "case/core/CaseControlNames.h"
#include "case/core/CaseTextFields.h"
#include "frame/InputBox.h"
#include "frame/core/PraticaVuota.h"
#include "frame/core/RoutineImmagini.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/Field.h"
#include "support/ScriptedCaseDialogs.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedSeams.h"
#include "support/TestPictures.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace cc = casecontrols;
using dataset::DataSet;

namespace {

/// Records the input box with the text it proposes.
class RecordingInputBox final : public InputBoxSeam
{
public:
    // Takes the place of the current input box for as long as the object lives. The destructor
    // puts the previous one back, so nested recorders have to end in reverse order.
    RecordingInputBox() { m_previous = InputBoxSeam::setInstance(this); }
    ~RecordingInputBox() override { InputBoxSeam::setInstance(m_previous); }
    std::optional<QString> getText(
        const QString& caption, const QString& prompt, const QString& initial, QWidget*) override
    {
        // One string per call, for example "Rinomina|Nome dell'allegato:|pianta", so that a single
        // comparison covers caption, prompt and proposed text.
        shown << (caption + QLatin1Char('|') + prompt + QLatin1Char('|') + initial);
        return answer;
    }
    QStringList shown;
    // Given back unchanged to each caller; it holds no value until a test sets one.
    std::optional<QString> answer;

private:
    InputBoxSeam* m_previous = nullptr;
};

// Reads the current record, so the result depends on where the last action left the cursor.
int idOf(const DataSet* ds) { return ds->fieldByName(QStringLiteral("IDUNICO"))->asInteger(); }

// Reads by view row instead of stepping through the records, so the list is in the order shown and
// does not depend on the current record.
QList<int> ids(const DataSet* ds)
{
    QList<int> out;
    const int index = ds->fieldByName(QStringLiteral("IDUNICO"))->index();
    for (int row = 0; row < ds->viewRowCount(); ++row)
        out << ds->valueAt(row, index).toInt();
    return out;
}

// Takes the row numbers of the grid as view rows of the dataset, so ds has to be the dataset the
// grid shows. The ids come in the order of the selection model, not sorted.
QList<int> selectedIds(QAbstractItemView* grid, const DataSet* ds)
{
    QList<int> out;
    const int index = ds->fieldByName(QStringLiteral("IDUNICO"))->index();
    for (const QModelIndex& i : grid->selectionModel()->selectedRows())
        out << ds->valueAt(i.row(), index).toInt();
    return out;
}

// Leaves an empty file, truncating one that exists. It returns void because ASSERT_TRUE needs
// that, and a failure ends only this helper, not the test that called it.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

/// A private work path with an empty case in its folder "1", opened in case windows with their
/// twenty pages and no main window.
class CaseWindowActions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // The old path is saved before it is replaced, and newCaseFolder() comes last because it
        // builds on the new one.
        m_savedTempPath = Settaggi::cTempPath;
        Settaggi::cTempPath = m_root.filePath(QStringLiteral("work"));
        workFolder = newCaseFolder(QStringLiteral("1"));
    }

    void TearDown() override
    {
        // The pointer turns null when a window has already been deleted during the test, which
        // avoids a second delete.
        for (const QPointer<TPraticaForm>& form : m_windows) {
            if (form) {
                form->lPraticaModificata = false;
                delete form.data();
            }
        }
        Settaggi::cTempPath = m_savedTempPath;
    }

    // Works under the current cTempPath, so it has to be called after SetUp() has redirected that.
    // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    QString newCaseFolder(const QString& name) const
    {
        const QString folder = QDir(Settaggi::cTempPath).filePath(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(CreaPraticaVuota(folder, dataset::DataPacket {}));
        return folder;
    }

    /// Opens the case in \a folder (the fixture's when empty) in a new case window.
    TPraticaForm* openCase(const QString& folder = {})
    {
        // Tests that need a clipboard or a progress bar put it into context before they call
        // openCase(), as the window receives the context here.
        auto* form = new TPraticaForm(context);
        m_windows << form;
        // Both paths are set before InizializzaDocumento() opens the case. Villa.KR6 is only a
        // name; the fixture does not create such a file.
        form->cArchivioPath = folder.isEmpty() ? workFolder : folder;
        form->cNomeFilePraticaKR = m_root.filePath(QStringLiteral("Villa.KR6"));
        form->InizializzaDocumento();
        // The controls below are looked up by name: every page is made first.
        form->pages();
        // These three members describe the window opened last. A test with two windows has to keep
        // the first one's pointers itself before it opens the second.
        subjects = gridOf(form, cc::cxGridSOGGETTI);
        properties = gridOf(form, cc::cxGridIMMOBILI);
        propertyDetail = form->findChild<QWidget*>(cc::dxLayoutControlIMMOBILIGroupDETTAGLIO);
        EXPECT_NE(subjects, nullptr);
        EXPECT_NE(properties, nullptr);
        EXPECT_NE(propertyDetail, nullptr);
        return form;
    }

    // Goes to a page through the number of its tree node. The flush comes after the selection so
    // that the page has changed by the time the caller sends its action.
    void choose(TPraticaForm* form, int picture)
    {
        AnalysisTree* tree = form->navigationBar()->analysisTree();
        tree->setCurrentItem(tree->nodeByPicture(picture));
        tree->flushFocusChange();
    }

    // Gives null when no child has this name or when it is not an item view.
    static QAbstractItemView* gridOf(TPraticaForm* form, const char* name)
    {
        return form->findChild<QAbstractItemView*>(QString::fromLatin1(name));
    }

    // Keyboard focus takes effect only in an active window, so tests that depend on the focused
    // control call this first.
    void showAndActivate(QWidget* w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    // A fixture member, so it still records while TearDown() deletes the windows.
    ScriptedMessageBoxes boxes;
    /// What openCase() gives the windows.
    CaseContext context;
    QString workFolder;
    QAbstractItemView* subjects = nullptr;
    QAbstractItemView* properties = nullptr;
    QWidget* propertyDetail = nullptr;

private:
    QTemporaryDir m_root;
    QString m_savedTempPath;
    QList<QPointer<TPraticaForm>> m_windows;
};

// --- The list and Trafficator ----------------------------------------------------------------------

TEST_F(CaseWindowActions, TheActionListHoldsEveryNumberedActionInItsPlace)
{
    TPraticaForm* form = openCase();
    ASSERT_EQ(form->ActionList1.size(), caseactions::kNumeroAzioni);
    for (const caseactions::CaseAction& a : caseactions::caseActions()) {
        // Numbers start at 1 and list positions at 0: action 54 stands at index 53.
        QAction* action = form->ActionList1.at(a.number - 1);
        EXPECT_EQ(action->objectName(), a.name);
        EXPECT_EQ(action->text(), a.caption);
        EXPECT_EQ(action->shortcut(), a.shortcut);
        // With this context a shortcut fires only while the focus is in the case window or one of
        // its children.
        EXPECT_EQ(action->shortcutContext(), Qt::WidgetWithChildrenShortcut) << a.number;
        // An action's shortcut works only once the action has been added to a widget, so being in
        // ActionList1 is not enough.
        EXPECT_TRUE(form->actions().contains(action));
    }
}

TEST_F(CaseWindowActions, TrafficatorGivesTheFileNameAsHintAndIgnoresNumbersOutsideTheList)
{
    TPraticaForm* form = openCase();
    form->Trafficator(27, QStringLiteral("/testi/Lettera.RTF"));
    EXPECT_EQ(form->ActionList1.at(26)->statusTip(), QStringLiteral("/testi/Lettera.RTF"));
    form->Trafficator(2, QString());
    EXPECT_EQ(form->ActionList1.at(1)->statusTip(), QString()) << "no file name: an empty hint";
    // Action 27 still lacks its entry point and has shown its notice; clearing leaves room only
    // for what the numbers below might show.
    boxes.clear();
    // 0 and 55 lie directly outside 1 to 54; the other two are far off. All four must return
    // without a message and without marking the case as changed.
    for (int n : { -1, 0, 55, 1000 })
        form->Trafficator(n, QStringLiteral("x"));
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(form->lPraticaModificata);
}

TEST_F(CaseWindowActions, ActionsWithoutTheirEntryPointSayTheyAreNotAvailableAndPlaceholdersDoNothing)
{
    TPraticaForm* form = openCase();
    for (const caseactions::CaseAction& a : caseactions::caseActions()) {
        // Leaves out the actions that really do something; they have tests of their own and would
        // change the case here.
        if (!a.needsEntryPoint && !caseactions::isPlaceholder(a))
            continue;
        boxes.clear();
        if (a.number == 36)
            choose(form, 11); // "Appendi da archivio" acts only on its pages
        form->Trafficator(a.number, {});
        // The expected text is the shared constant plus a full stop. A placeholder passes through
        // the same call and must stay silent.
        if (a.needsEntryPoint)
            EXPECT_EQ(boxes.texts(), QStringList({ caseactions::kTestoNonDisponibile + QLatin1Char('.') }))
                << a.number;
        else
            EXPECT_TRUE(boxes.shown().isEmpty()) << a.number;
    }
    EXPECT_FALSE(form->lPraticaModificata);
}

// --- Editing on the lists of the pages ---------------------------------------------------------------

struct ListCase
{
    // Becomes the suffix of the test name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    int picture; // node of the analysis tree
    int subPage; // cadastral sub-page, -1 for the others
    const char* grid;
    // Start of the file names that belong to a record; empty for a list whose records have no
    // files.
    const char* prefix;
    // The question expected when more than one row is selected.
    const char* several;
};

// GoogleTest finds this by the argument type, so it must stay in the namespace of ListCase;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ListActions : public CaseWindowActions, public ::testing::WithParamInterface<ListCase>
{
protected:
    // Takes the dataset from the grid's own model, so the test works on whatever the page really
    // shows instead of on a dataset picked by name.
    DataSet* list(TPraticaForm* form) const
    {
        return qobject_cast<dataset::DataSetModel*>(gridOf(form, GetParam().grid)->model())->dataSet();
    }
    // Three cases: no prefix gives no files, the photo prefix gives the one photo of the record,
    // and another prefix gives an attachment called a.pdf, for example "$ATT$001-a.pdf" for record
    // 1.
    QStringList filesOf(int id) const
    {
        const QString prefix = QString::fromLatin1(GetParam().prefix);
        if (prefix.isEmpty())
            return {};
        if (prefix == attachments::kPhotoPrefix)
            return { attachments::photoFileName(id) };
        return { attachments::attachmentFileName(
            QString::fromLatin1(GetParam().prefix), id, QStringLiteral("a.pdf")) };
    }
    // Leaves out the .XML files, so that what remains can be compared with the files made for the
    // records. The names come sorted.
    QStringList folderFiles() const
    {
        QStringList names = QDir(workFolder).entryList(QDir::Files, QDir::Name);
        names.removeIf([](const QString& n) { return n.endsWith(QLatin1String(".XML")); });
        return names;
    }
};

TEST_P(ListActions, AppendInsertMoveAndDeleteWorkOnTheListShown)
{
    const ListCase& p = GetParam();
    TPraticaForm* form = openCase();
    // The sub-page is set before the page is chosen, so that the page opens on the wanted list.
    if (p.subPage >= 0)
        form->findChild<QTabWidget*>(cc::cxPageControlIPOCATASTALE)->setCurrentIndex(p.subPage);
    choose(form, p.picture);
    QAbstractItemView* grid = gridOf(form, p.grid);
    DataSet* ds = list(form);

    for (int i = 0; i < 3; ++i)
        form->Trafficator(5, {});
    ASSERT_EQ(ds->recordCount(), 3);
    const QList<int> appended = ids(ds);
    EXPECT_EQ(selectedIds(grid, ds), QList<int>({ appended[2] })) << "the new row is the one selected";
    EXPECT_TRUE(form->lPraticaModificata);
    if (p.subPage >= 0) {
        // Sub-pages count from 0 and TIPO from 1: the inspections on sub-page 2 are stored with
        // TIPO 3.
        EXPECT_EQ(ds->fieldByName(QStringLiteral("TIPO"))->asInteger(), p.subPage + 1);
    }

    // Insert works at the current record: from the first row the new one lands ahead of the three
    // appended.
    ds->first();
    form->Trafficator(6, {});
    const int inserted = idOf(ds);
    EXPECT_EQ(ids(ds), QList<int>({ inserted, appended[0], appended[1], appended[2] }));

    // The moved row stays current. It goes from place 0 to place 1, and the opposite move below
    // brings the same row back without selecting it again.
    form->Trafficator(9, {}); // down
    EXPECT_EQ(ids(ds), QList<int>({ appended[0], inserted, appended[1], appended[2] }));
    EXPECT_EQ(ds->changeCount(), 0) << "the move merged the change log";
    form->Trafficator(8, {}); // up again
    EXPECT_EQ(ids(ds).first(), inserted);

    // Gives files to the rows that stay as well as to those that go, so that deleting too many
    // would show.
    for (int id : ids(ds)) {
        for (const QString& f : filesOf(id))
            touch(QDir(workFolder).filePath(f));
    }
    // Two rows selected while the focused row is a third one.
    ds->locate(QStringLiteral("IDUNICO"), appended[1]);
    grid->selectionModel()->clearSelection();
    // The Rows flag selects the full width, because selectedRows() reports a row only when its
    // columns are all selected.
    for (int row : { 0, 3 })
        grid->selectionModel()->select(
            grid->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    boxes.clear();
    boxes.answer(mrYes);
    form->Trafficator(7, {});
    EXPECT_EQ(boxes.texts(), QStringList({ QString::fromUtf8(p.several) }));
    // Rows 0 and 3 are the inserted one and appended[2]. The focused row, appended[1], survives,
    // which shows that the delete follows the selection and not the cursor.
    EXPECT_EQ(ids(ds), QList<int>({ appended[0], appended[1] }));
    QStringList expected = filesOf(appended[0]) + filesOf(appended[1]);
    // Sorted to match the order of folderFiles(); for a list without files both sides are empty.
    expected.sort();
    EXPECT_EQ(folderFiles(), expected) << "exactly the deleted rows' files are gone";
}

// One row for each list that shares the editing sequence. The inspections alone need a sub-page,
// and the last row has no prefix and so expects no files.
const ListCase kListCases[] = {
    { "atti", 6, -1, "cxGridATTI", "$ATT$", "Eliminare gli atti selezionati?" },
    { "urbanistica", 10, -1, "cxGridURBANISTICA", "$URB$", "Eliminare i record selezionati?" },
    { "ispezioni", 9, 2, "cxGridIPOCATASTALE", "$IPO$", "Eliminare le ispezioni ipotecarie selezionate?" },
    { "docfoto", 8, -1, "cxGridDOCFOTO", "$DOC$", "Eliminare le documentazioni fotografiche selezionate?" },
    { "sopralluoghi", 14, -1, "cxGridSOPRALLUOGHI", "$SOP$", "Eliminare gli accertamenti selezionati?" },
    { "manutenzione", 23, -1, "cxGridMANUTENZIONE", "$MAN$",
        "Eliminare le analisi dello stato di manutenzione selezionate?" },
    { "vincoli", 13, -1, "cxGridVINCOLI", "", "Eliminare i vincoli selezionati?" },
};

INSTANTIATE_TEST_SUITE_P(Pages, ListActions, ::testing::ValuesIn(kListCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaseWindowActions, UndoOnAnotherPageRestoresThePropertyAndItsDetailGroup)
{
    TPraticaForm* form = openCase();
    choose(form, 2); // the properties
    form->Trafficator(5, {});
    ASSERT_EQ(form->ClientDataSetIMMOBILI->recordCount(), 1);
    EXPECT_FALSE(propertyDetail->isHidden());
    boxes.answer(mrYes);
    form->Trafficator(7, {});
    // With one row selected the question is in the singular, unlike those in kListCases.
    EXPECT_EQ(boxes.texts(), QStringList({ QStringLiteral("Eliminare l'immobile selezionato?") }));
    EXPECT_TRUE(form->ClientDataSetIMMOBILI->isEmpty());
    EXPECT_TRUE(propertyDetail->isHidden());

    choose(form, 6); // the deeds
    form->Trafficator(5, {});
    // Sent from the deeds page after a deed was appended. The deleted property comes back and the
    // new deed stays, so undo here does not act on the list in view.
    form->Trafficator(10, {});
    EXPECT_EQ(form->ClientDataSetIMMOBILI->recordCount(), 1) << "undo reverts the properties' last change";
    EXPECT_EQ(form->ClientDataSetATTI->recordCount(), 1);
    EXPECT_FALSE(propertyDetail->isHidden()) << "the detail group follows the undo";
}

TEST_F(CaseWindowActions, PasteIntoAnotherCaseWindowGivesFreshIds)
{
    TPraticaForm* a = openCase();
    // Kept because the next openCase() points subjects at the grid of the second window.
    QAbstractItemView* subjectsA = subjects;
    TPraticaForm* b = openCase(newCaseFolder(QStringLiteral("2")));

    a->dxNavBar1LinkClick(cc::dxNavBar1ItemCOMMITTENTI);
    for (int i = 0; i < 3; ++i)
        a->Trafficator(5, {});
    DataSet* sa = a->ClientDataSetSOGGETTI;
    EXPECT_EQ(
        sa->fieldByName(QStringLiteral("COGNOME-RAGSOC"))->asString(), QStringLiteral("Nuovo soggetto"));
    subjectsA->selectionModel()->clearSelection();
    // Rows 0 and 2, leaving out the middle one, so that copying the whole span would give three
    // records instead of two.
    for (int row : { 0, 2 })
        subjectsA->selectionModel()->select(
            subjectsA->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    a->Trafficator(2, {});
    ASSERT_EQ(a->subjectClipboard()->recordCount(), 2);
    EXPECT_EQ(a->subjectClipboard(), b->subjectClipboard()) << "the case windows share one clipboard";

    b->dxNavBar1LinkClick(cc::dxNavBar1ItemCOMMITTENTI);
    b->Trafficator(5, {});
    b->Trafficator(3, {});
    b->Trafficator(3, {});
    QList<int> got = ids(b->ClientDataSetSOGGETTI);
    // Sorted because the test is about the ids, not about where the pasted rows land.
    std::sort(got.begin(), got.end());
    // One row of its own and two pastes of two make five. Rows that kept their ids from the first
    // window would show up here as duplicates.
    EXPECT_EQ(got, QList<int>({ 1, 2, 3, 4, 5 }));

    // Paste does nothing on another page, and cut never copies rows.
    choose(b, 6);
    b->Trafficator(3, {});
    // On the deeds page with no text editor at work, cut leaves both the five subjects and the two
    // copied records as they were.
    b->Trafficator(1, {});
    EXPECT_EQ(b->ClientDataSetSOGGETTI->recordCount(), 5);
    EXPECT_EQ(a->subjectClipboard()->recordCount(), 2);
}

TEST_F(CaseWindowActions, CutCopyAndPasteActOnTheFocusedTextEditor)
{
    DataSet clipboard; // the main window's, closed until a subject is copied
    // Put into the context before the window opens, so that subjectClipboard() gives this dataset.
    context.SOGGETTICOPIA = &clipboard;
    TPraticaForm* form = openCase();
    form->dxNavBar1LinkClick(cc::dxNavBar1ItemCOMMITTENTI);
    form->Trafficator(5, {});
    // Made before the window is shown: a child added to a visible parent stays hidden until it is
    // shown itself and could not take the focus.
    auto* box = new QLineEdit(form->findChild<QWidget*>(cc::cxTabSheetSOGGETTI));
    showAndActivate(form);
    box->setText(QStringLiteral("Mario Rossi"));
    box->setFocus();
    // Selects the five letters of "Mario". Copy leaves the text alone, cut then reduces it to "
    // Rossi", and paste at the end gives " RossiMario".
    box->setSelection(0, 5);
    form->Trafficator(2, {});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Mario"));
    EXPECT_EQ(form->subjectClipboard(), &clipboard);
    EXPECT_FALSE(clipboard.isActive()) << "no subject was copied";
    form->Trafficator(1, {});
    EXPECT_EQ(box->text(), QStringLiteral(" Rossi"));
    box->setCursorPosition(box->text().size());
    form->Trafficator(3, {});
    EXPECT_EQ(box->text(), QStringLiteral(" RossiMario"));
    // Still one subject: with a text box focused, paste went into the text and not into the list.
    EXPECT_EQ(form->ClientDataSetSOGGETTI->recordCount(), 1);
}

TEST_F(CaseWindowActions, TheKeysOfTheActionsWorkOnTheListsAndLeaveTheEditorsTheirs)
{
    TPraticaForm* form = openCase();
    showAndActivate(form);
    choose(form, 6);
    QAbstractItemView* grid = gridOf(form, "cxGridATTI");
    grid->setFocus();
    // With the focus on the grid the deeds go from 0 to 1 with Ctrl+Ins, to 2 with F7 and back to
    // 1 with Ctrl+Del.
    QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_F7);
    EXPECT_EQ(form->ClientDataSetATTI->recordCount(), 2) << "Ctrl+Ins appends, F7 duplicates";
    boxes.answer(mrYes);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(form->ClientDataSetATTI->recordCount(), 1);

    auto* memo = form->findChild<QPlainTextEdit*>(QStringLiteral("cxDBMemoNOTEATTIPROVENIENZA"));
    ASSERT_NE(memo, nullptr);
    memo->setFocus();
    memo->setPlainText(QStringLiteral("abc"));
    memo->selectAll();
    // The same key that appended a deed from the grid. Here the focused memo has to win, or typing
    // in the notes would add records.
    QTest::keyClick(memo, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("abc")) << "Ctrl+Ins copies in the memo";
    EXPECT_EQ(form->ClientDataSetATTI->recordCount(), 1) << "and appends nothing";
}

// --- Attachments, long texts, search, fixed lists, technician -------------------------------------

TEST_F(CaseWindowActions, RenameKeepsTheOwnerCodeAndTheExtensionAndRefillsTheList)
{
    TPraticaForm* form = openCase();
    choose(form, 6);
    form->Trafficator(5, {});
    const int deed = idOf(form->ClientDataSetATTI);
    const QString file = QDir(workFolder)
                             .filePath(attachments::attachmentFileName(
                                 QStringLiteral("$ATT$"), deed, QStringLiteral("pianta.pdf")));
    touch(file);
    // Starts with the same eight characters "$ATT$001" as the files of record 1, so matching has
    // to include the dash after the number; otherwise two attachments would be listed.
    touch(QDir(workFolder).filePath(QStringLiteral("$ATT$0010-altro.pdf"))); // record 10's, not this one's
    // The files were written behind the window's back, so the scroll handler is called by hand to
    // fill the attachment list from the folder.
    form->ClientDataSetAfterScroll(form->ClientDataSetATTI);
    auto* list = gridOf(form, "cxGridATTALLEGATI");
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("pianta.pdf"));
    form->lPraticaModificata = false;

    RecordingInputBox input;
    // Would place the file outside the case folder. The rename has to stop before it touches the
    // disk or marks the case as changed.
    input.answer = QStringLiteral("../fuori");
    form->Trafficator(22, {});
    EXPECT_EQ(input.shown, QStringList({ QStringLiteral("Rinomina|Nome dell'allegato:|pianta") }));
    EXPECT_TRUE(QFile::exists(file)) << "a name with a separator is refused";
    EXPECT_FALSE(form->lPraticaModificata);

    // The user edits only "pianta". The code in front and the extension are put back around the
    // answer, giving "$ATT$001-planimetria.pdf", and the list shows the name without the code.
    input.answer = QStringLiteral("planimetria");
    form->Trafficator(22, {});
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(QDir(workFolder).filePath(QStringLiteral("$ATT$001-planimetria.pdf"))));
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("planimetria.pdf"));
    EXPECT_TRUE(form->lPraticaModificata) << "the case changed with its folder";

    // The property page has no attachments: nothing is asked.
    input.shown.clear();
    choose(form, 2);
    form->Trafficator(22, {});
    EXPECT_TRUE(input.shown.isEmpty());
}

TEST_F(CaseWindowActions, TheLongTextEditorOpensOnTheTextOfThePageAndTheFocusedBox)
{
    TPraticaForm* form = openCase();
    showAndActivate(form);
    ScriptedCaseDialogs dialogs;

    choose(form, 10);
    form->Trafficator(5, {});
    auto* notes = form->findChild<QPlainTextEdit*>(QLatin1String(casetextfields::cxDBMemoNOTEURB));
    ASSERT_NE(notes, nullptr);
    // Action 12 works on the focused box, so the notes need the focus before it is sent.
    notes->setFocus();
    // The replaced editor returns this text as if typed; the check on NOTE below shows that it
    // reaches the field with its CR LF intact.
    dialogs.editorAnswer = QStringLiteral("Permesso\r\nin sanatoria");
    form->Trafficator(12, {});
    ASSERT_EQ(dialogs.editors.size(), 1);
    EXPECT_EQ(dialogs.editors[0].title, QStringLiteral("Annotazioni"));
    EXPECT_TRUE(dialogs.editors[0].editable);
    EXPECT_EQ(form->ClientDataSetURBANISTICA->fieldByName(QStringLiteral("NOTE"))->asString(),
        QStringLiteral("Permesso\r\nin sanatoria"));

    // The general considerations have one field per sub-page, and its number counts from 1: index
    // 2 writes NOTEIPOCATASTALI3.
    form->findChild<QTabWidget*>(cc::cxPageControlIPOCATASTALE)->setCurrentIndex(2);
    choose(form, 9);
    gridOf(form, "cxGridIPOCATASTALE")->setFocus();
    dialogs.editorAnswer = QStringLiteral("Ipoteca estinta");
    form->Trafficator(17, {});
    EXPECT_EQ(dialogs.editors.last().title, QStringLiteral("Considerazioni generali"));
    EXPECT_EQ(form->ClientDataSetDATI->fieldByName(QStringLiteral("NOTEIPOCATASTALI3"))->asString(),
        QStringLiteral("Ipoteca estinta"));

    // The recorder keeps its earlier entries, so an editor that did not open shows as an unchanged
    // count.
    const int shown = int(dialogs.editors.size());
    choose(form, 8); // the photos have no long text
    form->Trafficator(12, {});
    EXPECT_EQ(dialogs.editors.size(), shown);
}

TEST_F(CaseWindowActions, ThePropertySearchRunsOnlyOnThePropertiesWithProperties)
{
    TPraticaForm* form = openCase();
    ScriptedCaseDialogs dialogs;
    choose(form, 2);
    form->Trafficator(46, {});
    EXPECT_EQ(dialogs.searches, 0) << "no property yet";
    form->Trafficator(5, {});
    form->Trafficator(5, {});
    // The second property is current after the two appends, so finding number 1 has to move both
    // the dataset and the selection in the grid.
    dialogs.foundId = 1;
    form->Trafficator(46, {});
    EXPECT_EQ(dialogs.searches, 1);
    EXPECT_EQ(idOf(form->ClientDataSetIMMOBILI), 1);
    EXPECT_EQ(selectedIds(properties, form->ClientDataSetIMMOBILI), QList<int>({ 1 }));
    choose(form, 6);
    form->Trafficator(46, {});
    EXPECT_EQ(dialogs.searches, 1);
}

TEST_F(CaseWindowActions, TheDocumentListsToRequestOpenWithTheirProgram)
{
    QTemporaryDir system;
    const QString saved = Settaggi::cSystemPath;
    Settaggi::cSystemPath = system.path();
    ASSERT_TRUE(QDir().mkpath(system.filePath(QStringLiteral("documentazione"))));
    // Written in capitals on purpose: the path opened has to carry the spelling found on disk. The
    // buyer's document is not created, and its path then falls back to the default spelling.
    touch(system.filePath(QStringLiteral("documentazione/DOCUMENTAZIONE DA RICHIEDERE VENDITORE.PDF")));
    // Records the paths to be opened, so that no program starts during the test.
    RecordingShellOpen shell;
    TPraticaForm* form = openCase();
    form->Trafficator(52, {});
    form->Trafficator(53, {});
    // Put back before the ASSERT below, which would leave the test early and keep the changed path
    // for the tests that follow.
    Settaggi::cSystemPath = saved;
    ASSERT_EQ(shell.opened().size(), 2);
    EXPECT_EQ(shell.opened()[0],
        system.filePath(QStringLiteral("documentazione/DOCUMENTAZIONE DA RICHIEDERE VENDITORE.PDF")));
    EXPECT_EQ(shell.opened()[1],
        system.filePath(QStringLiteral("documentazione/Documentazione da richiedere acquirente.pdf")));
}

TEST_F(CaseWindowActions, StoringACaseWithoutTechnicianDoesNothingAndAnArchiveErrorIsShown)
{
    QTemporaryDir system;
    const QString saved = Settaggi::cSystemPath;
    Settaggi::cSystemPath = system.path();
    TPraticaForm* form = openCase();
    form->Trafficator(54, {});
    EXPECT_TRUE(boxes.shown().isEmpty());
    // Without a technician's name the action ends before the archive: no file is made and no
    // message appears.
    EXPECT_FALSE(QFile::exists(system.filePath(QStringLiteral("PROFESSIONISTI.CDS"))));

    // A name is enough for the action to go on to the archive, which is not in the temporary
    // folder and so leads to the one error message.
    form->ClientDataSetPROFESSIONISTA->edit();
    form->ClientDataSetPROFESSIONISTA->fieldByName(QStringLiteral("COGNOME-RAGSOC"))
        ->setValue(QStringLiteral("Bianchi"));
    form->ClientDataSetPROFESSIONISTA->post();
    form->Trafficator(54, {}); // the archive is missing
    Settaggi::cSystemPath = saved;
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Error);
}

// --- Files of the records ------------------------------------------------------------------------

/// Case windows shown, with files to choose and drop made outside the case folder.
class CaseWindowFiles : public CaseWindowActions
{
protected:
    // Drops and focus need a visible, active window, which openCase() alone does not give.
    TPraticaForm* openShown()
    {
        TPraticaForm* form = openCase();
        showAndActivate(form);
        return form;
    }
    // Written to a folder of its own, so a file found later in the case folder was put there by
    // the window.
    QString file(const QString& name, const QByteArray& bytes) const
    {
        const QString path = m_files.filePath(name);
        EXPECT_TRUE(testpictures::writeFile(path, bytes));
        return path;
    }
    QString picture(const QString& name, const char* format = "jpeg") const
    {
        return file(name, testpictures::encode(testpictures::makeImage(64, 48), format, 3780));
    }
    /// Drops \a files on \a target as the desktop does.
    static void drop(QWidget* target, const QStringList& files)
    {
        // An item view takes its drop events on the viewport; sent to the view itself they would
        // miss it.
        auto* view = qobject_cast<QAbstractItemView*>(target);
        QWidget* surface = view ? view->viewport() : target;
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(f);
        mime.setUrls(urls);
        const QPointF at(surface->width() / 2.0, surface->height() / 2.0);
        QDragEnterEvent enter(
            at.toPoint(), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // The enter event goes first, as in a real drag, and has to be accepted, since Qt sends a
        // drop only to a widget that took the drag.
        QApplication::sendEvent(surface, &enter);
        EXPECT_TRUE(enter.isAccepted()) << target->objectName().toStdString();
        QDropEvent event(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &event);
        // Both copy and move are offered, but the drop must end as a copy: after a move the source
        // might remove the user's file.
        EXPECT_EQ(event.dropAction(), Qt::CopyAction);
    }
    static QStringList shownNames(QAbstractItemView* list)
    {
        QStringList names;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            names << list->model()->index(row, 0).data().toString();
        return names;
    }

    ScriptedFileDialogs dialogs;

private:
    QTemporaryDir m_files;
};

TEST_F(CaseWindowFiles, AppendAndDeleteInTheAttachmentListAttachAndRemoveAFile)
{
    TPraticaForm* form = openShown();
    choose(form, 6); // the deeds
    form->Trafficator(5, {});
    auto* list = gridOf(form, "cxGridATTALLEGATI");
    // The focus turns the same number 5 from "add a deed" into "attach a file"; the record count
    // further down confirms that no row was added.
    list->setFocus();
    form->lPraticaModificata = false;

    dialogs.answerOpen(picture(QStringLiteral("pianta.jpg")));
    form->Trafficator(5, {});
    ASSERT_EQ(dialogs.opens().size(), 1);
    EXPECT_EQ(dialogs.opens()[0].filter, caseattachments::kFiltroAllegati);
    EXPECT_EQ(dialogs.opens()[0].folder, Settaggi::cDocumentiPath);
    // The chosen picture is stored as a PDF: pianta.jpg is listed as pianta.PDF and lies in the
    // folder as "$ATT$001-pianta.PDF".
    EXPECT_EQ(shownNames(list), QStringList { QStringLiteral("pianta.PDF") });
    EXPECT_TRUE(QFile::exists(QDir(workFolder).filePath(QStringLiteral("$ATT$001-pianta.PDF"))));
    EXPECT_TRUE(form->ClientDataSetATTI->fieldByName(QStringLiteral("STAMPAALLEGATI"))->asBoolean());
    EXPECT_EQ(form->ClientDataSetATTI->recordCount(), 1) << "the file, not a row";

    form->lPraticaModificata = false;
    // Set again before the delete, because the focus decides whether 7 removes the file or the
    // deed.
    list->setFocus();
    form->Trafficator(7, {});
    EXPECT_TRUE(shownNames(list).isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(workFolder).filePath(QStringLiteral("$ATT$001-pianta.PDF"))));
    EXPECT_EQ(form->ClientDataSetATTI->recordCount(), 1);
    EXPECT_TRUE(form->lPraticaModificata) << "a deleted file changes the case";
    // An attachment is deleted without a question, unlike a record or a photo.
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(CaseWindowFiles, FilesDroppedOnTheDeedListBecomeDeedsWithTheirFiles)
{
    TPraticaForm* form = openShown();
    choose(form, 6);
    drop(gridOf(form, "cxGridATTI"),
        { file(QStringLiteral("rogito.pdf"), "%PDF-1.4"), picture(QStringLiteral("visura.png"), "png") });
    DataSet* atti = form->ClientDataSetATTI;
    ASSERT_EQ(atti->recordCount(), 2);
    // The current record is the last file dropped, named after it without the extension.
    EXPECT_EQ(atti->fieldByName(QStringLiteral("TIPOLOGIA"))->asString(), QStringLiteral("visura"));
    // The picture is converted and gets the extension .PDF, while rogito.pdf, already a PDF, keeps
    // its own spelling.
    EXPECT_EQ(shownNames(gridOf(form, "cxGridATTALLEGATI")), QStringList { QStringLiteral("visura.PDF") });
    EXPECT_TRUE(QFile::exists(QDir(workFolder).filePath(QStringLiteral("$ATT$001-rogito.pdf"))));
}

TEST_F(CaseWindowFiles, PhotosDroppedOnThePhotoListAndThePhotoDeletedAfterTheQuestion)
{
    TPraticaForm* form = openShown();
    choose(form, 8); // the photo documentation
    // Answers the one question a photo drop asks; it has to be queued before the drop.
    boxes.answer(mrNo); // no fitting
    drop(gridOf(form, "cxGridDOCFOTO"), { picture(QStringLiteral("facciata.png"), "png") });
    EXPECT_EQ(boxes.texts(), QStringList { caseattachments::kDomandaAdattaFotoTrascinate });
    ASSERT_EQ(form->ClientDataSetDOCFOTO->recordCount(), 1);
    // The photo takes its name from the record and not from the file: facciata.png becomes
    // "$DOC$001.JPG".
    const QString photo = QDir(workFolder).filePath(QStringLiteral("$DOC$001.JPG"));
    EXPECT_TRUE(QFile::exists(photo));
    auto* box = form->findChild<QLabel*>(cc::cxImageDOCFOTO);
    EXPECT_EQ(box->property("photoFile").toString(), photo);

    boxes.clear();
    boxes.answer(mrYes);
    // With the photo box focused, 7 deletes the picture alone; the record remains, as the last
    // check shows.
    box->setFocus();
    form->Trafficator(7, {});
    EXPECT_EQ(boxes.texts(), QStringList { caseattachments::kDomandaEliminaFoto });
    EXPECT_FALSE(QFile::exists(photo));
    EXPECT_EQ(box->property("photoFile").toString(), QString());
    EXPECT_EQ(form->ClientDataSetDOCFOTO->recordCount(), 1);
}

TEST_F(CaseWindowFiles, TheRegisterTakesAnyDroppedFileUnderItsOwnName)
{
    TPraticaForm* form = openShown();
    form->dxNavBar1LinkClick(QString::fromLatin1(cc::dxNavBar1ItemDOCUMENTAZIONE));
    auto* reg = gridOf(form, "cxGridREGISTRODOCUMENTI");
    drop(reg, { file(QStringLiteral("relazione.odt"), "odt") });
    // Register files carry no record code, so the name in the folder is the one they were dropped
    // with.
    EXPECT_EQ(shownNames(reg), QStringList { QStringLiteral("relazione.odt") });
    EXPECT_TRUE(form->lPraticaModificata);

    RecordingShellOpen shell;
    reg->setCurrentIndex(reg->model()->index(0, 0));
    // The signal is emitted directly in place of two mouse clicks. What opens is the copy in the
    // case folder, not the file that was dropped.
    emit reg->doubleClicked(reg->model()->index(0, 0));
    EXPECT_EQ(shell.opened(), QStringList { QDir(workFolder).filePath(QStringLiteral("relazione.odt")) });
}

TEST_F(CaseWindowFiles, TheCoverPictureButtonsSetAndClearThePicture)
{
    TPraticaForm* form = openShown();
    form->dxNavBar1LinkClick(QString::fromLatin1(cc::dxNavBar1ItemOPZIONISTAMPA));
    // Queued before the click, because the file dialog is asked for while click() is still
    // running.
    dialogs.answerOpen(picture(QStringLiteral("copertina.bmp"), "bmp"));
    form->findChild<QPushButton*>(QStringLiteral("cxButtonADD"))->click();
    ASSERT_EQ(dialogs.opens().size(), 1);
    EXPECT_EQ(dialogs.opens()[0].caption, kTitoloDialogoImmagine);
    dataset::Field* cover = form->ClientDataSetOPZIONISTAMPA->fieldByName(QStringLiteral("IMMAGINEFSPZ"));
    // The cover picture is kept in a field of the print options, so both buttons are checked
    // through that field being null or not.
    EXPECT_FALSE(cover->isNull());

    boxes.answer(mrYes);
    form->findChild<QPushButton*>(QStringLiteral("cxButtonDEL"))->click();
    EXPECT_EQ(boxes.texts(), QStringList { caseattachments::kDomandaEliminaFrontespizio });
    EXPECT_TRUE(cover->isNull());
}

TEST_F(CaseWindowFiles, FittingEveryPhotographMovesTheBarAndSaysWhenDone)
{
    QProgressBar bar;
    // Set before the window is opened, since openCase() hands the context over.
    context.progressBar = &bar;
    TPraticaForm* form = openShown();
    choose(form, 8);
    for (int i = 0; i < 3; ++i)
        form->Trafficator(5, {}); // three photo rows
    // Only two of the three rows get a photo, named with the id padded to three digits: 1 gives
    // "$DOC$001.JPG".
    for (int id : { 1, 2 })
        testpictures::writeFile(
            QDir(workFolder).filePath(QStringLiteral("$DOC$%1.JPG").arg(id, 3, 10, QLatin1Char('0'))),
            testpictures::jpegWithDensity(testpictures::makeImage(1200, 900), 1, 72));
    form->lPraticaModificata = false;

    boxes.answer(mrYes);
    form->MenuItemADATTAMENTOFOTOClick();
    EXPECT_EQ(boxes.texts(),
        (QStringList {
            QStringLiteral(
                "La funzione adatterà la dimensione di tutte le fotografie presenti nella pratica. "
                "Proseguire?"),
            QStringLiteral("Operazione completata.") }));
    // The width of 1200 is reduced to 850 and the height follows in proportion: 900 * 850 / 1200 =
    // 637.5, rounded to 638.
    EXPECT_EQ(QImage(QDir(workFolder).filePath(QStringLiteral("$DOC$002.JPG"))).size(), QSize(850, 638));
    // The bar counts the two photos that exist, not the three rows.
    EXPECT_EQ(bar.maximum(), 2);
    EXPECT_EQ(bar.value(), 2);
    EXPECT_FALSE(bar.isVisible());
    // After the run the window must accept input again and the bar must be gone.
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(form->lPraticaModificata);
}

} // namespace
