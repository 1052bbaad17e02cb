/*
 * Opens a case window on an empty case in a temporary folder and checks its two popups, one for
 * operations and one for pictures: which entries they show, where they open and what the entries
 * do. Tests put recording functions into `context` before open(), because the window is built from
 * it there. They then append records, show a page, give a widget the focus and run the popup's
 * handler, which sets the entries for that situation. Parameterised suites repeat the same steps
 * over tables of pages, while scripted dialogs and message boxes answer in place of a user.
 */
#include "case/CaseDialogCommands.h"
#include "case/ModificaQuote.h"
#include "case/PageButtonEdit.h"
#include "case/PagePictureBox.h"
#include "case/PhotoDocumentationPage.h"
#include "case/Pratica.h"
#include "case/PropertiesPage.h"
#include "case/ViewImg.h"
#include "case/core/CaseControlNames.h"
#include "frame/core/PraticaVuota.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/Field.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TestPictures.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace cc = casecontrols;
using dataset::DataSet;

namespace {

/// A case window on an empty case in a private work path, shown and active (the popups look at
/// the focus), with the entry points the tests give it in `context`.
class PopupMenus : public ::testing::Test
{
protected:
    // Lays out the folders the window expects: the work path is <root>/work and the case lives in
    // its subfolder "1", filled from an empty data packet.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // The path is a setting shared by the whole process, so the old value is kept for
        // TearDown() to put back.
        m_savedTempPath = Settaggi::cTempPath;
        Settaggi::cTempPath = m_root.filePath(u"work"_s);
        m_folder = QDir(Settaggi::cTempPath).filePath(u"1"_s);
        ASSERT_TRUE(QDir().mkpath(m_folder));
        ASSERT_TRUE(CreaPraticaVuota(m_folder, dataset::DataPacket {}));
    }

    void TearDown() override
    {
        // The QPointer is null when a test never opened a window or the window has already been
        // deleted, so nothing is deleted twice.
        if (m_window) {
            // The case is unmarked as modified before the window goes, so its destruction does not
            // start from a case with pending changes.
            m_window->lPraticaModificata = false;
            delete m_window.data();
        }
        // Restored after the window is deleted, so that its destructor still works with the
        // private path.
        Settaggi::cTempPath = m_savedTempPath;
    }

    // Fill `context` before calling this. The fixture keeps ownership of the window and deletes it
    // in TearDown(), so a test must not delete the pointer it gets.
    TPraticaForm* open()
    {
        m_window = new TPraticaForm(context);
        m_window->cArchivioPath = m_folder;
        m_window->cNomeFilePraticaKR = m_root.filePath(u"Villa.KR6"_s);
        m_window->InizializzaDocumento();
        m_window->pages();
        m_window->resize(1200, 900);
        m_window->show();
        QApplication::setActiveWindow(m_window);
        // Keyboard focus works only in an active window, and the popups depend on the focus.
        // EXPECT is used because the ASSERT macros cannot return from a function that yields a
        // value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window));
        return m_window;
    }

    // Makes a page current without going through the navigation. The assertions end this helper
    // alone, so after a failure the test goes on with the wrong page showing.
    void showPage(const QString& tabSheet)
    {
        CasePage* page = m_window->pageOfTabSheet(tabSheet);
        ASSERT_TRUE(page) << qPrintable(tabSheet);
        // The stack holds the tab sheet that contains the page, not the page itself, so the parent
        // is the widget to select.
        m_window->pageControl()->setCurrentWidget(page->parentWidget());
        QCoreApplication::processEvents();
        ASSERT_EQ(m_window->currentTabSheet(), tabSheet);
    }

    // Sets the values between append() and post(), so the record is stored complete and the
    // dataset is back in browse state afterwards. Without values it stores a record with its
    // defaults.
    static void append(DataSet* ds, std::initializer_list<std::pair<const char*, QVariant>> values = {})
    {
        ds->append();
        for (const auto& [field, value] : values)
            ds->fieldByName(QString::fromLatin1(field))->setValue(value);
        ds->post();
    }

    /// The names of the entries \a menu shows.
    static QStringList visibleEntries(QMenu* menu)
    {
        // The names come in menu order, so comparing the result with an expected list also checks
        // the order of the entries.
        QStringList names;
        for (const QAction* a : menu->actions()) {
            // This is the action's own visible flag, which can be read while the menu is closed;
            // tests can therefore run the handler without opening a popup.
            if (!a->isSeparator() && a->isVisible())
                names << a->objectName();
        }
        return names;
    }

    // Finds the entry by object name, not by caption, and gives null when the menu has no such
    // entry.
    static QAction* entry(QMenu* menu, const char* name)
    {
        return menu->findChild<QAction*>(QString::fromLatin1(name));
    }

    // A function left unset counts as a feature that is not available: without
    // MostraImportaSoggettiVisure, for example, the quota dialog disables its survey button.
    CaseContext context;
    // Catches the message boxes, so a test can check their text or prove that none was shown.
    ScriptedMessageBoxes boxes;

private:
    // Removes the folder and its contents when the fixture is destroyed, which comes after
    // TearDown() has deleted the window.
    QTemporaryDir m_root;
    QString m_savedTempPath;
    QString m_folder;
    // Guarded pointer: it turns null by itself if the window is deleted elsewhere.
    QPointer<TPraticaForm> m_window;
};

// --- The operations popup's entries per page ---------------------------------------------------------

enum class Focus { Nothing, List, Attachments };

// One row of the table: the situation to set up and the entries expected from it.
struct EntriesCase
{
    // Used as the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    const char* tabSheet;
    Focus focus;
    bool record; ///< the page's list holds a record
    // Written to QUOTEUNIVOCHE. On the properties page, true is expected to remove the entry for
    // assigning quotas to several properties.
    bool singleQuotas;
    // Object names in menu order; a right set in the wrong order fails.
    QStringList shown;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const EntriesCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class OperationsEntries : public PopupMenus, public ::testing::WithParamInterface<EntriesCase>
{
};

// What the pages without a more specific set show, such as the general data, the constraints and
// the conclusions.
const QStringList kGeneralEntries { u"MenuITEMVISUALIZZAEDITOR"_s, u"MenuItemAPPENDIARCHIVIO"_s,
    u"MenuItemAPPENDI"_s, u"MenuItemINSERISCI"_s, u"MenuItemDUPLICA"_s, u"MenuItemELIMINA"_s };

// Common to both rows of the properties page; the row with quotas per property adds
// MenuItemASSEGNAZIONEQUOTE at the end.
const QStringList kPropertyEntries { u"MenuItemAPPENDI"_s, u"MenuItemINSERISCI"_s, u"MenuItemDUPLICA"_s,
    u"MenuItemELIMINA"_s, u"MenuItemRICERCAIMMOBILE"_s, u"MenuItemIMPORTAVISURAPDF"_s,
    u"MenuItemIMPORTAVISURAXML"_s, u"MenuItemIMPORTATOLV"_s, u"MenuItemIMPORTAKR1"_s,
    u"MenuItemIMPORTAKR3"_s };

// The general entries without MenuItemAPPENDIARCHIVIO.
const QStringList kChapterEntries { u"MenuITEMVISUALIZZAEDITOR"_s, u"MenuItemAPPENDI"_s,
    u"MenuItemINSERISCI"_s, u"MenuItemDUPLICA"_s, u"MenuItemELIMINA"_s };

// Data first, then the page, then the focus, then the handler: it looks at all three, so each must
// be in place before it runs.
TEST_P(OperationsEntries, ShowWhatThePageAndTheFocusCallFor)
{
    const EntriesCase& c = GetParam();
    TPraticaForm* window = open();
    const QString tabSheet = QString::fromLatin1(c.tabSheet);
    CasePage* page = window->pageOfTabSheet(tabSheet);
    ASSERT_TRUE(page);
    if (c.record) {
        DataSet* list = page->listDataSet();
        ASSERT_TRUE(list);
        list->append();
        // The cadastral list shows the documents of its first sub-page.
        if (dataset::Field* tipo = list->findField(u"TIPO"_s))
            tipo->setAsInteger(1);
        list->post();
    }
    // The flag is written for every row, false included, so a row does not depend on the default
    // of an empty case.
    DataSet* dati = window->ClientDataSetDATI;
    dati->edit();
    dati->fieldByName(u"QUOTEUNIVOCHE"_s)->setAsBoolean(c.singleQuotas);
    dati->post();
    showPage(tabSheet);
    // Stays null for Focus::Nothing, and the focus is then left wherever showing the page put it.
    QWidget* target = c.focus == Focus::List ? static_cast<QWidget*>(page->listView())
        : c.focus == Focus::Attachments      ? page->detailDropTarget()
                                             : nullptr;
    if (c.focus != Focus::Nothing) {
        // A hidden widget cannot take the focus, so this fails with a clear cause before the
        // comparison of the entries would.
        ASSERT_TRUE(target && target->isVisible());
        target->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), target);
    }
    // The handler is called directly and the menu stays closed; the visible flags it sets are the
    // result compared.
    window->PopupMenuOPERAZIONIPopup();
    EXPECT_EQ(visibleEntries(window->operationsMenu()), c.shown);
}

// The same page can appear with a different focus. On the subjects page the list gives ten
// entries, from append to the imports, while the attachments give just append, delete and rename.
// The closing lambda turns each row's name into the test's name, as in
// Pages/OperationsEntries.ShowWhatThePageAndTheFocusCallFor/subjects_list.
INSTANTIATE_TEST_SUITE_P(Pages, OperationsEntries,
    ::testing::Values(
        EntriesCase { "subjects_list", cc::cxTabSheetSOGGETTI, Focus::List, true, false,
            { u"MenuItemAPPENDI"_s, u"MenuItemINSERISCI"_s, u"MenuItemDUPLICA"_s, u"MenuItemELIMINA"_s,
                u"MenuItemCOPIA"_s, u"MenuItemINCOLLA"_s, u"MenuItemIMPORTAZELT2"_s, u"MenuItemIMPORTATOLV"_s,
                u"MenuItemIMPORTAKR1"_s, u"MenuItemIMPORTAKR3"_s } },
        EntriesCase { "subjects_attachments", cc::cxTabSheetSOGGETTI, Focus::Attachments, true, false,
            { u"MenuItemAPPENDI"_s, u"MenuItemELIMINA"_s, u"MenuItemRINOMINA"_s } },
        EntriesCase { "properties_with_quotas_per_property", cc::cxTabSheetIMMOBILI, Focus::List, true, false,
            kPropertyEntries + QStringList { u"MenuItemASSEGNAZIONEQUOTE"_s } },
        EntriesCase { "properties_with_single_quotas", cc::cxTabSheetIMMOBILI, Focus::List, true, true,
            kPropertyEntries },
        EntriesCase { "cadastral_list_with_a_record", cc::cxTabSheetIPOCATASTALE, Focus::List, true, false,
            kChapterEntries + QStringList { u"MenuItemSTAMPAALLEGATI"_s } },
        EntriesCase { "urban_planning_empty_list", cc::cxTabSheetURBANISTICA, Focus::List, false, false,
            kChapterEntries },
        EntriesCase { "maintenance_attachments", cc::cxTabSheetANALISIMANUTENZIONE, Focus::Attachments, true,
            false,
            { u"MenuITEMVISUALIZZAEDITOR"_s, u"MenuItemAPPENDI"_s, u"MenuItemELIMINA"_s,
                u"MenuItemRINOMINA"_s } },
        EntriesCase { "other_documentation_list", cc::cxTabSheetALTRO, Focus::List, true, false,
            { u"MenuItemAPPENDIARCHIVIO"_s, u"MenuItemAPPENDI"_s, u"MenuItemINSERISCI"_s,
                u"MenuItemDUPLICA"_s, u"MenuItemELIMINA"_s, u"MenuItemSTAMPAALLEGATI"_s } },
        EntriesCase {
            "site_visits_page", cc::cxTabSheetSOPRALLUOGHI, Focus::Nothing, true, false, kChapterEntries },
        EntriesCase { "photos_list", cc::cxTabSheetDOCUMENTAZIONEFOTO, Focus::List, true, false,
            { u"MenuItemAPPENDI"_s, u"MenuItemINSERISCI"_s, u"MenuItemDUPLICA"_s, u"MenuItemELIMINA"_s,
                u"MenuItemSTAMPAALLEGATI"_s, u"MenuItemADATTAMENTOFOTO"_s } },
        EntriesCase { "document_register", cc::cxTabSheetALLEGATI, Focus::Nothing, false, false,
            { u"MenuItemAPPENDI"_s, u"MenuItemELIMINA"_s } },
        EntriesCase { "technician", cc::cxTabSheetTECNICO, Focus::Nothing, false, false,
            { u"MenuItemAPPENDIARCHIVIO"_s, u"MenuItemINSERISCIARCHIVIO"_s, u"MenuItemIMPORTAZELT1"_s } },
        EntriesCase { "general_data", cc::cxTabSheetDATI, Focus::Nothing, false, false, kGeneralEntries },
        EntriesCase { "easements_list", cc::cxTabSheetSERVITU, Focus::List, true, false, kGeneralEntries },
        EntriesCase { "constraints", cc::cxTabSheetVINCOLI, Focus::Nothing, false, false, kGeneralEntries },
        EntriesCase {
            "print_options", cc::cxTabSheetOPZIONISTAMPA, Focus::Nothing, false, false, kGeneralEntries },
        EntriesCase {
            "conclusions", cc::cxTabSheetCONCLUSIONI, Focus::Nothing, false, false, kGeneralEntries }),
    [](const ::testing::TestParamInfo<EntriesCase>& info) { return std::string(info.param.name); });

TEST_F(PopupMenus, TheEntriesCarryTheActionsCaptionsAndRunThem)
{
    TPraticaForm* window = open();
    QMenu* menu = window->operationsMenu();
    QAction* editor = entry(menu, "MenuITEMVISUALIZZAEDITOR");
    ASSERT_TRUE(editor);
    // Compared with the action's own text instead of a literal, so the test holds when the caption
    // changes and fails when the entry is tied to another action.
    EXPECT_EQ(editor->text(), window->ActionList1.at(16)->text());
    EXPECT_EQ(editor->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F2));
    EXPECT_EQ(entry(menu, "MenuItemAPPENDIARCHIVIO")->text(), u"Appendi da archivio ..."_s);
    EXPECT_EQ(entry(menu, "MenuItemINSERISCIARCHIVIO")->text(), u"Inserisci in archivio"_s);
    EXPECT_EQ(entry(menu, "MenuItemASSEGNAZIONEQUOTE")->text(), u"Assegnazione multipla quote ..."_s);

    // The append entry appends a property on the properties page.
    showPage(QLatin1String(cc::cxTabSheetIMMOBILI));
    // Triggered without opening the popup. The case starts without properties, so a count of 1
    // shows that the command ran once and on the page showing.
    entry(menu, "MenuItemAPPENDI")->trigger();
    EXPECT_EQ(window->ClientDataSetIMMOBILI->recordCount(), 1);
}

// The popup is also rendered over its page into
// <build>/screenshots/casewindow/PopupMenuOPERAZIONI.png, for a person to look at.
TEST_F(PopupMenus, TheListGroupButtonOpensTheOperationsPopupBelowItsLeftCorner)
{
    TPraticaForm* window = open();
    append(window->ClientDataSetIMMOBILI, { { "FOGLIO", u"12"_s }, { "MAPPALE", u"345"_s } });
    showPage(QLatin1String(cc::cxTabSheetIMMOBILI));
    // The button belongs to the group box around the list and is found by the object name the page
    // gives it.
    auto* button = window->findChild<QAbstractButton*>(u"dxLayoutControlIMMOBILIGroupGRIDButton0"_s);
    ASSERT_TRUE(button);
    button->click();
    QMenu* menu = window->operationsMenu();
    ASSERT_TRUE(menu->isVisible());
    const QPoint corner = button->mapToGlobal(button->rect().bottomLeft());
    // The height must match exactly, while the horizontal position may differ when the popup has
    // to be moved to fit the screen.
    EXPECT_EQ(menu->pos().y(), corner.y());
    // A popup that would leave the screen is moved back inside it.
    const QRect screen = menu->screen()->availableGeometry();
    EXPECT_TRUE(menu->pos().x() == corner.x() || menu->geometry().right() == screen.right())
        << menu->pos().x() << " " << corner.x();
    // An entry of the properties page is showing, so the handler ran for this page before the menu
    // opened.
    EXPECT_TRUE(entry(menu, "MenuItemRICERCAIMMOBILE")->isVisible());

    QCoreApplication::processEvents();
    // The popup is a window of its own and is missing from this picture, so it is drawn on top
    // below, shifted by its distance from the window's top left corner.
    QPixmap shot = window->grab();
    {
        // The painter has a block of its own so that it is finished with the pixmap before the
        // pixmap is saved.
        QPainter painter(&shot);
        painter.drawPixmap(menu->pos() - window->mapToGlobal(QPoint(0, 0)), menu->grab());
    }
    // Closed after it has been grabbed, so that it does not remain the active popup.
    menu->close();
    const QString folder = QStringLiteral(ARDEVO_BINARY_DIR "/screenshots/casewindow");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(shot.save(folder + u"/PopupMenuOPERAZIONI.png"_s));
}

// --- Where the popups open --------------------------------------------------------------------------

enum class Place { List, Attachments, Page, Picture };

// One row: the page, the spot on it that is right-clicked and the popup expected there.
struct RightClickCase
{
    const char* name;
    const char* tabSheet;
    Place place;
    // Object name of the popup expected to open.
    const char* menu;
};

void PrintTo(const RightClickCase& c, std::ostream* os) { *os << c.name; }

class RightClick : public PopupMenus, public ::testing::WithParamInterface<RightClickCase>
{
};

// Sends the context menu event to the widget at the chosen place and identifies the popup that
// opens by its object name.
TEST_P(RightClick, OpensThePopupOfThePlace)
{
    const RightClickCase& c = GetParam();
    TPraticaForm* window = open();
    CasePage* page = window->pageOfTabSheet(QString::fromLatin1(c.tabSheet));
    ASSERT_TRUE(page);
    // A page without a list dataset gives null here and is tested without a record.
    if (DataSet* list = page->listDataSet())
        append(list);
    showPage(QString::fromLatin1(c.tabSheet));
    QWidget* target = nullptr;
    switch (c.place) {
    case Place::List:
        target = page->listView();
        break;
    case Place::Attachments:
        target = page->detailDropTarget();
        break;
    case Place::Page:
        target = page;
        break;
    case Place::Picture:
        // Where the page has no PagePictureBox, the drop target of its detail is tried as the
        // place of the picture.
        target = page->findChild<PagePictureBox*>();
        if (!target)
            target = page->detailDropTarget();
        break;
    }
    ASSERT_TRUE(target && target->isVisible());
    // A scroll area receives mouse and context menu events through its viewport, so that is where
    // a real right click would arrive.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(target))
        target = area->viewport();
    // Both positions describe the same point, five pixels inside the target: one in the widget's
    // coordinates, the other on the screen.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
    // sendEvent() returns after the event has been handled, so the popup can be looked up at once,
    // without waiting.
    QApplication::sendEvent(target, &event);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->objectName(), QString::fromLatin1(c.menu));
    popup->close();
}

// On the deeds page the list, the attachments and the bare page lead to the same operations popup;
// the three picture places lead to the picture popup.
INSTANTIATE_TEST_SUITE_P(Places, RightClick,
    ::testing::Values(RightClickCase { "deeds_list", cc::cxTabSheetATTI, Place::List, "PopupMenuOPERAZIONI" },
        RightClickCase { "deeds_attachments", cc::cxTabSheetATTI, Place::Attachments, "PopupMenuOPERAZIONI" },
        RightClickCase { "deeds_page", cc::cxTabSheetATTI, Place::Page, "PopupMenuOPERAZIONI" },
        RightClickCase { "general_data_page", cc::cxTabSheetDATI, Place::Page, "PopupMenuOPERAZIONI" },
        RightClickCase { "subjects_list", cc::cxTabSheetSOGGETTI, Place::List, "PopupMenuOPERAZIONI" },
        RightClickCase { "photo", cc::cxTabSheetDOCUMENTAZIONEFOTO, Place::Picture, "PopupMenuIMMAGINE" },
        RightClickCase { "cover_picture", cc::cxTabSheetOPZIONISTAMPA, Place::Picture, "PopupMenuIMMAGINE" },
        RightClickCase { "signature", cc::cxTabSheetTECNICO, Place::Picture, "PopupMenuIMMAGINE" }),
    [](const ::testing::TestParamInfo<RightClickCase>& info) { return std::string(info.param.name); });

// --- The print mark ------------------------------------------------------------------------------------

TEST_F(PopupMenus, ThePrintMarkIsCheckedFromTheRecordAndToggledInEdit)
{
    TPraticaForm* window = open();
    DataSet* deeds = window->ClientDataSetATTI;
    // The mark is stored as false explicitly, so the unchecked state below comes from a known
    // value.
    append(deeds, { { "DESCRIZIONE", u"Compravendita"_s }, { "STAMPAALLEGATI", false } });
    showPage(QLatin1String(cc::cxTabSheetATTI));
    QAbstractItemView* grid = window->pageOfTabSheet(QLatin1String(cc::cxTabSheetATTI))->listView();
    // The operations popup chooses its entries by the focus, and the print mark belongs to the
    // list, not to the attachments.
    grid->setFocus();
    QMenu* menu = window->operationsMenu();
    QAction* mark = entry(menu, "MenuItemSTAMPAALLEGATI");
    // Running the handler loads the check state from the current record as well as choosing the
    // visible entries.
    window->PopupMenuOPERAZIONIPopup();
    ASSERT_TRUE(mark->isVisible());
    EXPECT_TRUE(mark->isCheckable());
    EXPECT_FALSE(mark->isChecked());

    mark->trigger();
    EXPECT_TRUE(deeds->fieldByName(u"STAMPAALLEGATI"_s)->asBoolean());
    EXPECT_EQ(deeds->state(), dataset::DataSetState::Edit) << "the record is posted later";
    // A checkable action flips its own check when triggered, so the handler runs again to make the
    // check come from the record, even though that record is still in edit.
    window->PopupMenuOPERAZIONIPopup();
    EXPECT_TRUE(mark->isChecked());

    // A double click on the print column flips it back; one on another column does nothing.
    const auto* model = qobject_cast<const dataset::DataSetModel*>(grid->model());
    ASSERT_TRUE(model);
    // columnOf() is checked against 0 because a column that is not found would make the two double
    // clicks below meaningless.
    const int printColumn = model->columnOf(u"STAMPAALLEGATI"_s);
    ASSERT_GE(printColumn, 0);
    // Picks a column that is certainly not the print column: 1 when the print column is 0,
    // otherwise 0. The signal is emitted directly, so no mouse position has to be worked out.
    emit grid->doubleClicked(grid->model()->index(0, printColumn == 0 ? 1 : 0));
    EXPECT_TRUE(deeds->fieldByName(u"STAMPAALLEGATI"_s)->asBoolean());
    // The first double click left the mark true, so one flip brings it back to false.
    emit grid->doubleClicked(grid->model()->index(0, printColumn));
    EXPECT_FALSE(deeds->fieldByName(u"STAMPAALLEGATI"_s)->asBoolean());
}

// The popup hides the print mark on the properties page, so the handler is called directly to
// check that it also copes by itself.
TEST_F(PopupMenus, ThePrintMarkLeavesAListWithoutTheMarkAlone)
{
    TPraticaForm* window = open();
    append(window->ClientDataSetIMMOBILI, { { "FOGLIO", u"12"_s } });
    showPage(QLatin1String(cc::cxTabSheetIMMOBILI));
    window->page<PropertiesPage>()->grid()->setFocus();
    window->MenuItemSTAMPAALLEGATIClick();
    // Still in browse state: the handler did not even open the record for editing, and it showed
    // no message either.
    EXPECT_EQ(window->ClientDataSetIMMOBILI->state(), dataset::DataSetState::Browse);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// --- The picture popup ---------------------------------------------------------------------------------

struct PictureCase
{
    const char* name;
    const char* tabSheet;
    // Whether the entry that opens the viewer is expected next to insert and delete.
    bool viewShown;
    const char* focused; ///< the picture that takes the focus, empty for none
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class PictureEntries : public PopupMenus, public ::testing::WithParamInterface<PictureCase>
{
};

// Runs the picture popup's handler on the photo page and then on the row's page, and compares the
// entries after the second run.
TEST_P(PictureEntries, ShowTheViewerEntryOnlyWhereThereIsAPictureToView)
{
    const PictureCase& c = GetParam();
    TPraticaForm* window = open();
    QMenu* menu = window->pictureMenu();
    QAction* view = entry(menu, "VisualizzaImmagine1");
    ASSERT_TRUE(view);
    // The photo page, which hides the entry, comes first: no page inherits that.
    showPage(QLatin1String(cc::cxTabSheetDOCUMENTAZIONEFOTO));
    window->PopupMenuIMMAGINEPopup();
    EXPECT_FALSE(view->isVisible());

    // For the photo row this is the same page again, so that row checks that a repeated run gives
    // the same entries.
    showPage(QString::fromLatin1(c.tabSheet));
    window->PopupMenuIMMAGINEPopup();
    EXPECT_EQ(visibleEntries(menu),
        c.viewShown
            ? QStringList({ u"InserisciImmagine1"_s, u"EliminaImmagine1"_s, u"VisualizzaImmagine1"_s })
            : QStringList({ u"InserisciImmagine1"_s, u"EliminaImmagine1"_s }));
    // An empty name skips the check of the focus, as in the technician's row.
    if (*c.focused) {
        ASSERT_TRUE(QApplication::focusWidget());
        // The test itself gives no widget the focus, so the picture has it as a result of showing
        // the page and running the handler.
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.focused));
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, PictureEntries,
    ::testing::Values(PictureCase { "photo", cc::cxTabSheetDOCUMENTAZIONEFOTO, false, "cxImageDOCFOTO" },
        PictureCase { "print_options", cc::cxTabSheetOPZIONISTAMPA, true, "cxDBImageIMMAGINEFSPZ" },
        PictureCase { "technician", cc::cxTabSheetTECNICO, true, "" }),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

TEST_F(PopupMenus, TheSignatureIsViewedOnlyWhenThereIsOne)
{
    TPraticaForm* window = open();
    showPage(QLatin1String(cc::cxTabSheetTECNICO));
    // Rejects whatever dialog opens, so the viewer cannot block the test and count() tells whether
    // it was opened.
    ScriptedDialogs dialogs([](QDialog&) { return int(QDialog::Rejected); });
    QAction* view = entry(window->pictureMenu(), "VisualizzaImmagine1");
    view->trigger();
    EXPECT_EQ(dialogs.count(), 0);
    EXPECT_TRUE(boxes.shown().isEmpty()) << "an empty signature shows nothing";

    DataSet* technician = window->ClientDataSetPROFESSIONISTA;
    // The technician's dataset may be empty or already hold its record; the signature goes into
    // the existing record when there is one.
    if (technician->isEmpty())
        technician->append();
    else
        technician->edit();
    // A real JPEG of 120 by 40 pixels, so the viewer has a picture it can decode.
    technician->fieldByName(u"FIRMA"_s)
        ->setAsBytes(testpictures::encode(testpictures::makeImage(120, 40), "jpeg"));
    technician->post();
    view->trigger();
    // The count covers both triggers: it was 0 with the empty signature, so this one dialog comes
    // from the second.
    EXPECT_EQ(dialogs.count(), 1);
}

// --- Planning zone, reference tables, technicians --------------------------------------------------

class PlanningZone : public PopupMenus
{
protected:
    // Adds to the base fixture a table of two municipalities and a zone picker that records its
    // arguments. This must happen before open(), which builds the window from `context`.
    void SetUp() override
    {
        PopupMenus::SetUp();
        // AUTOINC numbers the records in the order they are appended: LODI gets 1 and ROMA gets 2,
        // the id expected in the recorded calls.
        comuni.setFieldDefs({ dataset::makeField(u"AUTOINC"_s, dataset::FieldType::AutoInc),
            dataset::makeField(u"COMUNE"_s, dataset::FieldType::String, 60),
            dataset::makeField(u"PROVINCIA"_s, dataset::FieldType::String, 2) });
        comuni.createDataSet();
        append(&comuni, { { "COMUNE", u"LODI"_s }, { "PROVINCIA", u"LO"_s } });
        append(&comuni, { { "COMUNE", u"ROMA"_s }, { "PROVINCIA", u"RM"_s } });
        // The context holds a bare pointer to this member. TearDown() deletes the window before
        // the members are destroyed, so the pointer outlives its use.
        context.COMUNI = &comuni;
        // Logs each call as "municipality id|municipality|zone id" and returns `answer` as the
        // user's choice.
        context.MostraTabellaZoneUrbanistiche
            = [this](QWidget*, qint64 idComune, const QString& comune, qint64 idZona) {
                  calls << u"%1|%2|%3"_s.arg(idComune).arg(comune).arg(idZona);
                  return answer;
              };
    }

    // Triggers the first button inside the zone field, which needs no particular page to be
    // showing.
    void press(TPraticaForm* window)
    {
        auto* box = window->findChild<PageButtonEdit*>(u"cxDBButtonEditZONAURBANISTICA"_s);
        ASSERT_TRUE(box);
        box->button(0)->trigger();
    }

    DataSet comuni;
    QStringList calls;
    // What the picker returns: the zone's id, a § and the zone's text. An empty string means the
    // user cancelled.
    QString answer;
};

TEST_F(PlanningZone, WithoutTheCasesMunicipalityNothingOpens)
{
    TPraticaForm* window = open();
    // The property exists, so the missing municipality in the case's general data is what stops
    // the command.
    append(window->ClientDataSetIMMOBILI, { { "FOGLIO", u"1"_s } });
    press(window);
    // The message replaces the picker: the check comes before the table is opened, not after a
    // choice.
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(boxes.texts(),
        QStringList { u"Per proseguire è necessario inserire il comune in cui è sito l'immobile."_s });
}

TEST_F(PlanningZone, TheChosenZoneIsStoredAndACancelClearsIt)
{
    TPraticaForm* window = open();
    DataSet* dati = window->ClientDataSetDATI;
    dati->edit();
    // The municipality is read from the case's general data, not from the property, and name and
    // province together match the record of ROMA.
    dati->fieldByName(u"COMUNE"_s)->setAsString(u"ROMA"_s);
    dati->fieldByName(u"PROVINCIA"_s)->setAsString(u"RM"_s);
    dati->post();
    DataSet* immobili = window->ClientDataSetIMMOBILI;
    append(immobili, { { "FOGLIO", u"1"_s } });

    // Only the first § separates the id from the text: the id is 7, and the text "Zona B1 §
    // residenziale" keeps its own § sign.
    answer = u"7§Zona B1 § residenziale"_s;
    press(window);
    EXPECT_EQ(immobili->fieldByName(u"IDZONA"_s)->asInteger(), 7);
    EXPECT_EQ(immobili->fieldByName(u"ZONATESTO"_s)->asString(), u"Zona B1 § residenziale"_s);
    // The choice is posted at once; the record is not left open for editing.
    EXPECT_EQ(immobili->state(), dataset::DataSetState::Browse);

    // Simulates a cancel on a property that already has a zone.
    answer.clear();
    press(window);
    // The first call passes -1 because the property has no zone yet; the second passes 7, the id
    // the first one stored. Both pass 2, the number of ROMA's record.
    EXPECT_EQ(calls, QStringList({ u"2|ROMA (RM)|-1"_s, u"2|ROMA (RM)|7"_s }));
    // A cancel does not keep the earlier zone: the id reads as 0 and the text is empty.
    EXPECT_EQ(immobili->fieldByName(u"IDZONA"_s)->asInteger(), 0);
    EXPECT_EQ(immobili->fieldByName(u"ZONATESTO"_s)->asString(), QString());
}

// One row: a page, the archive table its entry must open and the dataset that table has to fill.
struct ArchiveCase
{
    const char* name;
    const char* tabSheet;
    const char* picker;
    const char* dataSet; ///< the case dataset the picker fills
};

void PrintTo(const ArchiveCase& c, std::ostream* os) { *os << c.name; }

class AppendFromArchive : public PopupMenus, public ::testing::WithParamInterface<ArchiveCase>
{
protected:
    void SetUp() override
    {
        PopupMenus::SetUp();
        // Builds one recorder per table. The inner function captures by value, because it is
        // called long after this outer one has returned. A call logs, for example,
        // "servitu|ClientDataSetSERVITU".
        const auto record = [this](const char* picker) {
            return [this, picker](QWidget* parent, DataSet* into) {
                // A null dataset is logged as an empty name, so it fails the comparison in the
                // test instead of crashing here.
                picked << QString::fromLatin1(picker) + u'|' + (into ? into->objectName() : QString());
                EXPECT_TRUE(parent);
            };
        };
        context.MostraTabellaAltraDocumentazione = record("altra");
        context.MostraTabellaServitu = record("servitu");
        context.MostraTabellaVincoli = record("vincoli");
        context.MostraTabellaProfessionisti = record("professionisti");
    }
    QStringList picked;
};

// Goes the whole way from the popup entry to the picker, and checks the table opened and the
// dataset handed to it.
TEST_P(AppendFromArchive, ThePopupEntryOpensThePagesTable)
{
    const ArchiveCase& c = GetParam();
    TPraticaForm* window = open();
    showPage(QString::fromLatin1(c.tabSheet));
    // The handler has to run first, since it decides whether the archive entry is visible on this
    // page.
    window->PopupMenuOPERAZIONIPopup();
    QAction* fromArchive = entry(window->operationsMenu(), "MenuItemAPPENDIARCHIVIO");
    ASSERT_TRUE(fromArchive->isVisible());
    fromArchive->trigger();
    // Comparing the whole list also proves that one table was opened, once.
    EXPECT_EQ(picked, QStringList { QString::fromLatin1(c.picker) + u'|' + QString::fromLatin1(c.dataSet) });
    EXPECT_TRUE(boxes.shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Pages, AppendFromArchive,
    ::testing::Values(
        ArchiveCase { "other_documentation", cc::cxTabSheetALTRO, "altra", "ClientDataSetALTRO" },
        ArchiveCase { "easements", cc::cxTabSheetSERVITU, "servitu", "ClientDataSetSERVITU" },
        ArchiveCase { "constraints", cc::cxTabSheetVINCOLI, "vincoli", "ClientDataSetVINCOLI" },
        ArchiveCase { "technician", cc::cxTabSheetTECNICO, "professionisti", "ClientDataSetPROFESSIONISTA" }),
    [](const ::testing::TestParamInfo<ArchiveCase>& info) { return std::string(info.param.name); });

// The general data page shows the archive entry but has no table behind it, so the command must
// pass without opening the easements table or showing a message.
TEST_F(PopupMenus, AppendFromArchiveOnOtherPagesDoesNothing)
{
    int opened = 0;
    context.MostraTabellaServitu = [&opened](QWidget*, DataSet*) { ++opened; };
    TPraticaForm* window = open();
    showPage(QLatin1String(cc::cxTabSheetDATI));
    // Sends the command by number instead of through the menu, so the result does not depend on
    // which entries are visible.
    window->Trafficator(36, {});
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// --- Quotas --------------------------------------------------------------------------------------------

TEST_F(PopupMenus, MultipleQuotasActOnThePropertiesSelectedInTheList)
{
    TPraticaForm* window = open();
    DataSet* immobili = window->ClientDataSetIMMOBILI;
    // One quota row as text with tabs between the fields: row number 1, the name ALFA, an empty
    // field, the share 1 and 1, and the kind of right.
    const QString same = u"1\tALFA\t\t1\t1\tPIENA PROPRIETA'"_s;
    append(immobili, { { "FOGLIO", u"1"_s }, { "QUOTE", same } });
    // The property in the middle has other quotas and stays unselected, so a command that took in
    // the whole list would be noticed.
    append(immobili, { { "FOGLIO", u"2"_s }, { "QUOTE", u"1\tBETA\t\t1\t1\tPIENA PROPRIETA'"_s } });
    append(immobili, { { "FOGLIO", u"3"_s }, { "QUOTE", same } });
    showPage(QLatin1String(cc::cxTabSheetIMMOBILI));
    QAbstractItemView* grid = window->page<PropertiesPage>()->grid();
    // Showing the page may leave a row selected, and the selections below add to what is there, so
    // it is cleared first.
    grid->selectionModel()->clearSelection();
    grid->selectionModel()->select(
        grid->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->selectionModel()->select(
        grid->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    QString proposed;
    // Runs while the quota dialog is open. The cast to a reference throws if some other dialog
    // appears, so a wrong dialog cannot pass unnoticed.
    ScriptedDialogs dialogs([&proposed](QDialog& d) {
        auto& form = dynamic_cast<TModificaQuoteForm&>(d);
        proposed = form.cQuote;
        // Renames the owner in the first row, then confirms with the dialog's own button so that
        // its normal checks and storing take place.
        form.grid()->item(0, 0)->setText(u"GAMMA"_s);
        form.buttonOK()->click();
        return d.result();
    });
    entry(window->operationsMenu(), "MenuItemASSEGNAZIONEQUOTE")->trigger();
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(proposed, same) << "the selected properties have the same quotas";
    QStringList texts;
    // Walks the properties in the order they were appended, so the three texts stand for sheets 1,
    // 2 and 3.
    for (immobili->first(); !immobili->eof(); immobili->next())
        texts << immobili->fieldByName(u"QUOTETESTO"_s)->asString();
    // Sheets 1 and 3 get the new owner. Sheet 2 was not selected, and its text is still empty
    // because it was appended with QUOTE but no QUOTETESTO.
    EXPECT_EQ(texts,
        QStringList({ u"GAMMA (1/1 piena proprietà)"_s, QString(), u"GAMMA (1/1 piena proprietà)"_s }));
}

TEST_F(PopupMenus, TheQuotaDialogTakesTheOwnersOfASurvey)
{
    QStringList imported;
    // Takes the place of the survey import: it records the file asked for, appends two persons to
    // the dataset it is given and returns their number.
    context.MostraImportaSoggettiVisure = [&imported](const QString& file, DataSet* persons, QWidget*) {
        imported << file;
        append(persons,
            { { "COGNOME-RAGSOC", u"ROSSI"_s }, { "NOME", u"MARIO"_s },
                { "CODFIS", u"RSSMRA50A01H501U"_s } });
        // The trailing space and the missing first name check that the full name is trimmed:
        // "VERDI " has to become "VERDI".
        append(persons, { { "COGNOME-RAGSOC", u"VERDI "_s }, { "NOME", QString() } });
        return 2;
    };
    TPraticaForm* window = open();
    append(window->ClientDataSetIMMOBILI, { { "FOGLIO", u"1"_s } });
    QTemporaryDir folder;
    const QString survey = QDir(folder.path()).filePath(u"visura.pdf"_s);
    // An empty file is enough, since the import set above records the path and does not read the
    // contents.
    QFile(survey).open(QIODevice::WriteOnly);
    ScriptedFileDialogs files;
    files.answerOpen(survey);
    QList<quote::QuotaRow> rows;
    ScriptedDialogs dialogs([&rows](QDialog& d) {
        auto& form = dynamic_cast<TModificaQuoteForm&>(d);
        auto* fromSurvey = form.findChild<QPushButton*>(u"cxButtonAPPENDIVISURA"_s);
        EXPECT_TRUE(fromSurvey->isEnabled());
        fromSurvey->click();
        // The rows are copied while the dialog is still open, because they are compared after it
        // has closed.
        rows = form.rows();
        // The dialog is rejected, so the test looks at what the import put into the grid, not at
        // what a confirmed dialog stores.
        return int(QDialog::Rejected);
    });
    window->dialogCommands()->cxDBButtonEditQUOTETESTOPropertiesButtonClick(false);
    ASSERT_EQ(files.opens().size(), 1);
    EXPECT_EQ(files.opens()[0].caption, u"Apri visura PDF per importazione dati soggetti"_s);
    EXPECT_EQ(imported, QStringList { survey });
    ASSERT_EQ(rows.size(), 2);
    // Surname and first name are joined with a space. An imported owner starts with the share 0/1
    // and full ownership, leaving the share for the user to enter.
    EXPECT_EQ(rows[0],
        (quote::QuotaRow { 1, u"ROSSI MARIO"_s, u"RSSMRA50A01H501U"_s, 0, 1, quote::kPienaProprieta }));
    EXPECT_EQ(rows[1], (quote::QuotaRow { 2, u"VERDI"_s, QString(), 0, 1, quote::kPienaProprieta }));
    // The import writes to a dataset of its own, so reading a survey for the quotas must not add
    // subjects to the case.
    EXPECT_TRUE(window->ClientDataSetSOGGETTI->isEmpty()) << "the persons are no subjects of the case";
}

// `context` is left without the survey import here, and the dialog has to show that by disabling
// its button.
TEST_F(PopupMenus, WithoutTheSurveyImportTheQuotaDialogOffersNoSurvey)
{
    TPraticaForm* window = open();
    append(window->ClientDataSetIMMOBILI, { { "FOGLIO", u"1"_s } });
    // Starts as true, so the test also fails if the dialog does not open and the script does not
    // run.
    bool enabled = true;
    ScriptedDialogs dialogs([&enabled](QDialog& d) {
        enabled = d.findChild<QPushButton*>(u"cxButtonAPPENDIVISURA"_s)->isEnabled();
        return int(QDialog::Rejected);
    });
    window->dialogCommands()->cxDBButtonEditQUOTETESTOPropertiesButtonClick(false);
    EXPECT_FALSE(enabled);
}

} // namespace
