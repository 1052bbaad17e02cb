// The case window's popup menus: the operations popup with its entries per page, the picture
// popup, and the print mark of the records whose attachments go into the report.

#include "case/CaseDialogCommands.h"
#include "case/CasePage.h"
#include "case/PageFileList.h"
#include "case/PagePictureBox.h"
#include "case/PhotoDocumentationPage.h"
#include "case/Pratica.h"
#include "case/PrintOptionsPage.h"
#include "case/PropertiesPage.h"
#include "case/RegisterPage.h"
#include "case/TechnicianPage.h"
#include "case/core/CaseControlNames.h"
#include "case/core/OperationsMenu.h"
#include "frame/RoutineGriglia.h"
#include "frame/core/RoutineMessaggi.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/Field.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMenu>

using namespace Qt::StringLiterals;
namespace cc = casecontrols;
using operationsmenu::Entry;

namespace {

// The name is the one key to the mark: printMarkOf() looks the field up by it and the double-click
// handler finds the column by it. A list whose dataset has no such field simply has no mark.
const QString kPrintMark = u"STAMPAALLEGATI"_s;

/// The print mark of the current record of the list \a view shows, or null (no list over a
/// dataset, no current record, a dataset without the mark).
dataset::Field* printMarkOf(const QAbstractItemView* view)
{
    // The cast takes only a view whose own model is a DataSetModel. A view behind another model,
    // such as a proxy, counts as a list without a mark.
    const auto* model = view ? qobject_cast<const dataset::DataSetModel*>(view->model()) : nullptr;
    dataset::DataSet* list = model ? model->dataSet() : nullptr;
    // Callers depend on this test. A field that comes back non-null belongs to an open dataset
    // with at least one record, so they read or flip it without checking again.
    if (!list || !list->isActive() || list->isEmpty())
        return nullptr;
    return list->findField(kPrintMark);
}

/// Flips \a mark; its record stays in edit until something posts it.
void togglePrintMark(dataset::Field* mark)
{
    dataset::DataSet* list = mark->dataSet();
    // The dataset goes into edit before the field is written. The new value is the inverse of what
    // the field holds at that moment, so two calls on the same record restore the mark.
    list->edit();
    mark->setAsBoolean(!mark->asBoolean());
}

bool hasFocusIn(const QWidget* widget)
{
    // The focus may sit on a child of the list, such as a cell editor, so being an ancestor of the
    // focus widget counts too. A null widget, from a page without a file list, gives false.
    const QWidget* focus = QApplication::focusWidget();
    return widget && focus && (focus == widget || widget->isAncestorOf(focus));
}

/// The pages whose background opens the operations popup.
bool pageOpensOperations(const QString& tabSheet)
{
    // This decides about the page background only; lists get the popup on every page through
    // attachPopups().
    for (const char* name :
        { cc::cxTabSheetDATI, cc::cxTabSheetIPOCATASTALE, cc::cxTabSheetURBANISTICA, cc::cxTabSheetATTI,
            cc::cxTabSheetCERTIFICAZIONI, cc::cxTabSheetSERVITU, cc::cxTabSheetVINCOLI,
            cc::cxTabSheetSOPRALLUOGHI, cc::cxTabSheetANALISISTRUTTURALE, cc::cxTabSheetANALISISICUREZZA,
            cc::cxTabSheetANALISIAMBIENTALE, cc::cxTabSheetANALISIMANUTENZIONE, cc::cxTabSheetCONCLUSIONI }) {
        if (tabSheet == QLatin1String(name))
            return true;
    }
    return false;
}

/// The pages whose list takes the double click on its print-mark column.
bool listTogglesPrintMark(const QString& tabSheet)
{
    // Not the same set as in pageOpensOperations(): ALTRO and DOCUMENTAZIONEFOTO are here but not
    // there, while DATI is there but not here. A new page has to be weighed for both lists.
    for (const char* name : { cc::cxTabSheetIPOCATASTALE, cc::cxTabSheetURBANISTICA, cc::cxTabSheetATTI,
             cc::cxTabSheetCERTIFICAZIONI, cc::cxTabSheetALTRO, cc::cxTabSheetDOCUMENTAZIONEFOTO,
             cc::cxTabSheetSOPRALLUOGHI }) {
        if (tabSheet == QLatin1String(name))
            return true;
    }
    return false;
}

/// Runs \a command; a dataset error must not travel through Qt's event loop.
template <typename F> void guarded(F&& command)
{
    try {
        // Only DataSetError ends here, shown as a message; an exception of another type passes
        // through.
        command();
    } catch (const dataset::DataSetError& e) {
        MostraErrore(e.message());
    }
}

} // namespace

// --- The operations popup ---------------------------------------------------------------------------

QMenu* TPraticaForm::operationsMenu()
{
    // The menu is built on first use and then reused, with the pointer as the sign that it exists.
    // What depends on the page or record is therefore set at each opening, not here.
    if (PopupMenuOPERAZIONI)
        return PopupMenuOPERAZIONI;
    PopupMenuOPERAZIONI = new QMenu(this);
    PopupMenuOPERAZIONI->setObjectName(u"PopupMenuOPERAZIONI"_s);
    for (const operationsmenu::EntryInfo& e : operationsmenu::entries()) {
        if (e.separatorBefore)
            PopupMenuOPERAZIONI->addSeparator();
        // Action numbers count from 1, so an entry with action 3 takes index 2 of ActionList1.
        // With 0, or a number that has no action, the pointer is null and the entry falls back to
        // its own text.
        QAction* action = e.action > 0 ? ActionList1.value(e.action - 1) : nullptr;
        QAction* item = PopupMenuOPERAZIONI->addAction(action ? action->text() : QString::fromUtf8(e.text));
        item->setObjectName(QLatin1String(e.name));
        // PopupMenuOPERAZIONIPopup() reads this number back to tell which entry an item is, so
        // every item needs it.
        item->setData(int(e.entry));
        // The menu only shows the keys; the window's actions own them.
        item->setShortcutContext(Qt::WidgetShortcut);
        // The item forwards its click to the window's action, so the command exists once. Text and
        // icon are copied when the menu is built; a later change to the action does not reach the
        // item.
        if (action) {
            item->setIcon(action->icon());
            connect(item, &QAction::triggered, action, &QAction::trigger);
        }
        // These handlers come on top of the forwarding above: an entry that had both an action
        // number and a case with a handler would run both.
        switch (e.entry) {
        case Entry::Editor:
            item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F2));
            break;
        case Entry::PrintMark:
            // Qt flips the tick itself on a click, before the handler runs. The handler ignores
            // the tick and flips the field, and the next opening sets the tick from the field
            // again.
            item->setCheckable(true);
            connect(item, &QAction::triggered, this,
                [this] { guarded([this] { MenuItemSTAMPAALLEGATIClick(); }); });
            break;
        case Entry::PhotoFit:
            connect(item, &QAction::triggered, this,
                [this] { guarded([this] { MenuItemADATTAMENTOFOTOClick(); }); });
            break;
        case Entry::MultipleQuotas:
            connect(item, &QAction::triggered, this,
                [this] { guarded([this] { MenuItemASSEGNAZIONEQUOTEClick(); }); });
            break;
        default:
            break;
        }
    }
    connect(PopupMenuOPERAZIONI, &QMenu::aboutToShow, this, &TPraticaForm::PopupMenuOPERAZIONIPopup);
    return PopupMenuOPERAZIONI;
}

void TPraticaForm::PopupMenuOPERAZIONIPopup()
{
    QMenu* menu = operationsMenu();
    operationsmenu::MenuState state;
    state.tabSheet = currentTabSheet();
    // The focus is read while the menu is about to show, so whoever opens it must place the focus
    // before calling popup(), as the Operations button does.
    state.focusInAttachments = hasFocusIn(fileListOf(state.tabSheet));
    // A closed or empty dataset, or one without the field, counts as quotas that are not single.
    const dataset::Field* single
        = ClientDataSetDATI && ClientDataSetDATI->isActive() && !ClientDataSetDATI->isEmpty()
        ? ClientDataSetDATI->findField(u"QUOTEUNIVOCHE"_s)
        : nullptr;
    state.singleQuotas = single && single->asBoolean();
    // The mark comes from the active grid view, the same source the click handler uses, so the
    // tick and the command look at the same list.
    const dataset::Field* mark = printMarkOf(Routine::VistaGrigliaAttiva());
    state.printMarkAvailable = mark != nullptr;
    const QList<Entry> shown = operationsmenu::shownEntries(state);
    const QList<QAction*> items = menu->actions();
    for (QAction* item : items) {
        // Separators carry no entry number; without this test their empty data would read as 0 and
        // be taken for the entry with that value.
        if (item->isSeparator())
            continue;
        const auto entry = Entry(item->data().toInt());
        item->setVisible(shown.contains(entry));
        // setChecked() does not emit triggered, so showing the state here cannot flip the mark.
        if (entry == Entry::PrintMark)
            item->setChecked(mark && mark->asBoolean());
    }
}

void TPraticaForm::MenuItemSTAMPAALLEGATIClick()
{
    // The field is looked up again instead of being kept from the opening; if there is no mark by
    // now, nothing happens.
    if (dataset::Field* mark = printMarkOf(Routine::VistaGrigliaAttiva()))
        togglePrintMark(mark);
}

void TPraticaForm::cxGridIPOCATASTALEDBTableView1CellDblClick(
    QAbstractItemView* grid, const QModelIndex& index)
{
    const auto* model = grid ? qobject_cast<const dataset::DataSetModel*>(grid->model()) : nullptr;
    // The model is asked for the column at each click, so the order of columns may change. If the
    // mark stands in column 4, a double click in column 3 returns here and leaves the record
    // alone.
    if (!model || !index.isValid() || index.column() != model->columnOf(kPrintMark))
        return;
    // The double click has made its row current already.
    if (dataset::Field* mark = printMarkOf(grid))
        togglePrintMark(mark);
}

void TPraticaForm::MenuItemASSEGNAZIONEQUOTEClick()
{
    if (!m_dialogCommands)
        return;
    const PropertiesPage* properties = page<PropertiesPage>();
    QAbstractItemView* grid = properties ? properties->grid() : nullptr;
    QList<dataset::Bookmark> selected;
    const auto* model = grid ? qobject_cast<const dataset::DataSetModel*>(grid->model()) : nullptr;
    // Row numbers are turned into bookmarks of ClientDataSetIMMOBILI, which is right only while
    // the grid shows that very dataset. Otherwise, or with no row selected, the command still
    // runs, with an empty list. Rows 0 and 2 selected give two bookmarks.
    if (model && model->dataSet() == ClientDataSetIMMOBILI && grid->selectionModel()) {
        for (const QModelIndex& index : grid->selectionModel()->selectedRows())
            selected << ClientDataSetIMMOBILI->bookmarkAt(index.row());
    }
    m_dialogCommands->MenuItemASSEGNAZIONEQUOTEClick(selected);
}

// --- The picture popup ------------------------------------------------------------------------------

QMenu* TPraticaForm::pictureMenu()
{
    if (PopupMenuIMMAGINE)
        return PopupMenuIMMAGINE;
    PopupMenuIMMAGINE = new QMenu(this);
    PopupMenuIMMAGINE->setObjectName(u"PopupMenuIMMAGINE"_s);
    QAction* add = PopupMenuIMMAGINE->addAction(u"Inserisci immagine"_s);
    add->setObjectName(u"InserisciImmagine1"_s);
    connect(add, &QAction::triggered, this, [this] { guarded([this] { ActionAppendiExecute(nullptr); }); });
    QAction* remove = PopupMenuIMMAGINE->addAction(u"Elimina immagine"_s);
    remove->setObjectName(u"EliminaImmagine1"_s);
    connect(
        remove, &QAction::triggered, this, [this] { guarded([this] { ActionEliminaExecute(nullptr); }); });
    PopupMenuIMMAGINE->addSeparator();
    QAction* view = PopupMenuIMMAGINE->addAction(u"Visualizza immagine"_s);
    view->setObjectName(u"VisualizzaImmagine1"_s);
    connect(view, &QAction::triggered, this, [this] {
        // The page is asked for at the click, not when the menu is built, because one menu serves
        // several pages.
        if (m_dialogCommands)
            guarded([this] { m_dialogCommands->VisualizzaImmagine1Click(currentTabSheet()); });
    });
    connect(PopupMenuIMMAGINE, &QMenu::aboutToShow, this, &TPraticaForm::PopupMenuIMMAGINEPopup);
    return PopupMenuIMMAGINE;
}

void TPraticaForm::PopupMenuIMMAGINEPopup()
{
    const QString shown = currentTabSheet();
    QWidget* picture = nullptr;
    if (shown == QLatin1String(cc::cxTabSheetDOCUMENTAZIONEFOTO)) {
        const auto* photos = page<PhotoDocumentationPage>();
        picture = photos ? photos->photo() : nullptr;
    } else if (shown == QLatin1String(cc::cxTabSheetOPZIONISTAMPA)) {
        const auto* options = page<PrintOptionsPage>();
        picture = options ? options->findChild<PagePictureBox*>() : nullptr;
    }
    // The insert and delete commands act on the picture that has the focus.
    if (picture)
        picture->setFocus(Qt::PopupFocusReason);
    // Set on every page, so that no page inherits what the one before showed.
    const bool viewable = shown == QLatin1String(cc::cxTabSheetOPZIONISTAMPA)
        || shown == QLatin1String(cc::cxTabSheetTECNICO);
    // The entry is found by its object name, which must match the one given in pictureMenu(); on a
    // mismatch it would stay visible on every page without any error.
    if (QAction* view = pictureMenu()->findChild<QAction*>(u"VisualizzaImmagine1"_s))
        view->setVisible(viewable);
}

// --- Where the popups open ----------------------------------------------------------------------------

void TPraticaForm::attachPopups(CasePage* page)
{
    // Null widgets are accepted, so the calls below pass on their lookups unchecked. Each call
    // adds a connection, so a page should go through here once. The menu is passed as a member
    // function and built only at the first request.
    const auto attach = [this](QWidget* widget, QMenu* (TPraticaForm::*menu)()) {
        if (!widget)
            return;
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget, &QWidget::customContextMenuRequested, this, [this, widget, menu](const QPoint& at) {
            // A list reports the position in its viewport.
            const auto* area = qobject_cast<const QAbstractScrollArea*>(widget);
            const QWidget* origin = area ? area->viewport() : widget;
            (this->*menu)()->popup(origin->mapToGlobal(at));
        });
    };
    const QString tabSheet = page->tabSheetName();
    QAbstractItemView* list = page->listView();
    attach(list, &TPraticaForm::operationsMenu);
    // The page's attachment list; the document register's list on its page.
    auto* files = qobject_cast<QAbstractItemView*>(page->detailDropTarget());
    if (auto* documents = qobject_cast<RegisterPage*>(page))
        files = documents->fileList();
    attach(files, &TPraticaForm::operationsMenu);
    // A child that does not handle the context-menu event passes it to its parent, so the page
    // also answers for clicks on such children.
    if (pageOpensOperations(tabSheet))
        attach(page, &TPraticaForm::operationsMenu);
    if (list && listTogglesPrintMark(tabSheet)) {
        connect(list, &QAbstractItemView::doubleClicked, this, [this, list](const QModelIndex& index) {
            guarded([&] { cxGridIPOCATASTALEDBTableView1CellDblClick(list, index); });
        });
    }
    if (auto* photos = qobject_cast<PhotoDocumentationPage*>(page))
        attach(photos->photo(), &TPraticaForm::pictureMenu);
    else if (qobject_cast<PrintOptionsPage*>(page) || qobject_cast<TechnicianPage*>(page))
        attach(page->findChild<PagePictureBox*>(), &TPraticaForm::pictureMenu);
}
