// The case window's files of records: the file branches of the append and delete commands, the
// drops of files on its pages, opening attachments and the documents folder, the document
// register and the print-size fitting of every photograph.

#include "case/CasePage.h"
#include "case/PageFileList.h"
#include "case/PhotoDocumentationPage.h"
#include "case/Pratica.h"
#include "case/RegisterPage.h"
#include "case/core/AttachmentFiles.h"
#include "case/core/CaseAttachments.h"
#include "case/core/CaseControlNames.h"
#include "case/core/RecordEditing.h"
#include "case/core/SubjectsDrop.h"
#include "frame/FileDialogs.h"
#include "frame/MethodsGenerali.h"
#include "frame/core/PhotoFitting.h"
#include "frame/core/RoutineImmagini.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Seams.h"
#include "frame/core/Settaggi.h"
#include "frame/core/WaitCursor.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QUrl>

using namespace Qt::StringLiterals;
namespace cc = casecontrols;
using caseattachments::DropPlace;
using recordediting::CaseList;

namespace {

// The folder the picture dialog opens in: the last chosen picture's, shared by every window.
QString g_pictureFolder;

// Before a picture has been chosen in this run the remembered folder is empty, and the dialog then
// opens in the documents folder instead.
QString folderOrDocuments(const QString& folder)
{
    return folder.isEmpty() ? Settaggi::cDocumentiPath : folder;
}

// Unlike the picture dialog, this one opens in the documents folder every time and remembers
// nothing. An empty result means that nothing was chosen, and the callers then run no command.
QString chooseAttachment(QWidget* parent)
{
    FileDialogRequest request;
    request.folder = Settaggi::cDocumentiPath;
    request.filter = caseattachments::kFiltroAllegati;
    request.parent = parent;
    return FileDialogSeam::instance().getOpenFileName(request);
}

// Used for the cover picture, the signature and the photographs alike, so a folder chosen on one
// of those pages is where the dialog opens on the others.
QString choosePicture(QWidget* parent)
{
    FileDialogRequest request;
    request.caption = kTitoloDialogoImmagine;
    request.folder = folderOrDocuments(g_pictureFolder);
    request.filter = kFiltroDialogoImmagine;
    request.parent = parent;
    // Only a real choice moves the remembered folder: choosing /foto/casa/1.jpg keeps /foto/casa,
    // while a cancelled dialog leaves the former folder in place.
    const QString chosen = FileDialogSeam::instance().getOpenFileName(request);
    if (!chosen.isEmpty())
        g_pictureFolder = QFileInfo(chosen).absolutePath();
    return chosen;
}

// The full path of the focused row of an attachment list (column 1), or of its first row.
QString focusedFile(const QAbstractItemView* list)
{
    const QAbstractItemModel* model = list ? list->model() : nullptr;
    // No list, no model and no rows all give an empty text, which the callers take as nothing to
    // open or delete.
    if (!model || model->rowCount() == 0)
        return {};
    // A list in which no row has become current yet has an invalid index, so row 0 stands in for
    // it. The model must keep the path in column 1 for this to work.
    const int row = list->currentIndex().isValid() ? list->currentIndex().row() : 0;
    return model->index(row, 1).data().toString();
}

// Web links and other URLs that name no local file are left out, so a drag holding nothing else
// yields an empty list and the filter does not claim it.
QStringList localFiles(const QMimeData* mime)
{
    QStringList files;
    if (mime && mime->hasUrls()) {
        for (const QUrl& url : mime->urls()) {
            if (url.isLocalFile())
                files << url.toLocalFile();
        }
    }
    return files;
}

// All three kinds matter: Qt delivers the drop only to a widget that accepted the drag before it.
// Their event classes all derive from QDropEvent, which is what makes the casts in the two filters
// valid.
bool isDragEvent(const QEvent* event)
{
    return event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove
        || event->type() == QEvent::Drop;
}

/// Files dropped on the lists and the photo of the pages: they go to the window, which tells
/// by the widget whether it is the page's record list or its detail.
class AttachmentDrop : public QObject
{
public:
    // A child of the window, not of the target: a widget's own helpers look among its children.
    AttachmentDrop(TPraticaForm* pratica, QWidget* target)
        : QObject(pratica)
        , m_pratica(pratica)
        , m_target(target)
    {
        // In an item view the mouse and drag events arrive at the viewport, not at the view
        // itself, so the filter sits there. m_target still holds the view, because the window
        // compares that pointer with its drop widgets.
        target->setAcceptDrops(true);
        auto* view = qobject_cast<QAbstractItemView*>(target);
        QWidget* surface = view ? view->viewport() : target;
        surface->setAcceptDrops(true);
        surface->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isDragEvent(event))
            return QObject::eventFilter(watched, event);
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = localFiles(drop->mimeData());
        // The window is asked at every event, not once at wiring time, since which widgets take
        // files depends on the page shown. An event turned down here goes on to the widget's own
        // handling.
        if (!m_pratica || files.isEmpty() || !m_pratica->acceptsFileDrop(m_target))
            return QObject::eventFilter(watched, event);
        // A dropped move is a copy: the user's file stays where it is.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // Entering and moving only announce that the drop would be taken; files are handed over on
        // the drop itself. Returning true in all three cases keeps the view's own drag handling
        // from seeing the event.
        if (event->type() == QEvent::Drop)
            m_pratica->DMTextTargetALLEGATIDETAILDrop(m_target, files);
        return true;
    }

private:
    // Both pointers turn null when their object is destroyed. The filter tests the window itself,
    // and a lost target reaches acceptsFileDrop() as null, which refuses it.
    QPointer<TPraticaForm> m_pratica;
    QPointer<QWidget> m_target;
};

/// The companion program's subjects dragged onto the subjects list.
class SubjectsDrop : public QObject
{
public:
    // The list must not be null, as its viewport is used at once; wireFileTargets() checks it
    // before creating this object.
    SubjectsDrop(TPraticaForm* pratica, QAbstractItemView* list)
        : QObject(pratica)
        , m_pratica(pratica)
    {
        list->setAcceptDrops(true);
        list->viewport()->setAcceptDrops(true);
        list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isDragEvent(event))
            return QObject::eventFilter(watched, event);
        auto* drop = static_cast<QDropEvent*>(event);
        const QMimeData* mime = drop->mimeData();
        // Only the companion program's own format is claimed. Plain files or text dragged here
        // fall through to the list's normal handling.
        if (!m_pratica || !mime || !mime->hasFormat(subjectsdrop::kMimeType))
            return QObject::eventFilter(watched, event);
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The payload is read as UTF-8 text and is parsed by the window, not here.
        if (event->type() == QEvent::Drop)
            m_pratica->DMTextTargetSOGGETTIDrop(QString::fromUtf8(mime->data(subjectsdrop::kMimeType)));
        return true;
    }

private:
    QPointer<TPraticaForm> m_pratica;
};

} // namespace

// Built anew at each call, so the commands work on the datasets and case folder as they are at
// that moment.
caseattachments::CaseFileCommands TPraticaForm::fileCommands() const
{
    return caseattachments::CaseFileCommands(datasets(), cArchivioPath);
}

// Call it once for each page: a second call would connect the double click again, and one double
// click would then open the file twice. The filters it creates belong to the window, not to the
// page.
void TPraticaForm::wireFileTargets(CasePage* page)
{
    QList<QWidget*> targets;
    const recordediting::CaseListInfo* info = recordediting::listOfTabSheet(page->tabSheetName());
    if (info && caseattachments::ownerPageOf(info->tabSheet)) {
        // The subjects list takes dragged subjects in place of files. Its attachment list, added
        // below, still takes files like the others.
        if (info->list != CaseList::Soggetti)
            targets << page->listView();
        else if (page->listView())
            new SubjectsDrop(this, page->listView());
        // Null when the list has no attachments or its drop target is not an item view. Null
        // entries may enter the targets, because the loop at the end skips them.
        auto* list = info->attachmentGrid.isEmpty()
            ? nullptr
            : qobject_cast<QAbstractItemView*>(page->detailDropTarget());
        targets << list;
        // This only withholds the double click; the attachment lists of the analyses remain
        // targets for dropped files.
        const bool analysis = info->list == CaseList::Strutturale || info->list == CaseList::Sicurezza
            || info->list == CaseList::Ambiente || info->list == CaseList::Manutenzione;
        if (list && !analysis) {
            // The attachment lists but the analyses' open their file on a double click.
            connect(list, &QAbstractItemView::doubleClicked, this,
                [this, list] { cxGridIPOALLEGATITableView1DblClick(list); });
        }
    }
    if (auto* photos = qobject_cast<PhotoDocumentationPage*>(page)) {
        // The photograph takes the focus, on which the append and delete commands act on it.
        photos->photo()->setFocusPolicy(Qt::StrongFocus);
        targets << photos->photo();
    }
    if (auto* documents = qobject_cast<RegisterPage*>(page)) {
        PageFileList* reg = documents->fileList();
        targets << reg;
        connect(reg, &QAbstractItemView::doubleClicked, this,
            [this, reg] { cxGridIPOALLEGATITableView1DblClick(reg); });
    }
    for (QWidget* target : std::as_const(targets)) {
        if (target)
            new AttachmentDrop(this, target);
    }
}

// The register's list comes straight from its page; any other is reached from the tab sheet to its
// record list, then to the page that shows that list's dataset. Null means that the page has no
// list of files.
QAbstractItemView* TPraticaForm::fileListOf(const QString& tabSheet) const
{
    if (tabSheet == caseattachments::kRegisterTabSheet) {
        const auto* documents = page<RegisterPage>();
        return documents ? documents->fileList() : nullptr;
    }
    const recordediting::CaseListInfo* info = recordediting::listOfTabSheet(tabSheet);
    if (!info || info->attachmentGrid.isEmpty())
        return nullptr;
    const CasePage* owner = pageOfList(recordediting::listDataSet(datasets(), info->list));
    return owner ? qobject_cast<QAbstractItemView*>(owner->detailDropTarget()) : nullptr;
}

bool TPraticaForm::acceptsFileDrop(const QWidget* target) const
{
    // Besides being one of the two current drop widgets, the target has to be visible, so a widget
    // on a hidden page refuses files even if it is still recorded here.
    return target && (target == m_dropMaster || target == m_dropDetail) && target->isVisible();
}

void TPraticaForm::DMTextTargetALLEGATIDETAILDrop(QWidget* target, const QStringList& files)
{
    const QString page = currentTabSheet();
    // Whatever is not the record list counts as the detail. That holds because acceptsFileDrop()
    // has let through only those two widgets.
    const DropPlace place = target == m_dropMaster ? DropPlace::RecordList : DropPlace::Detail;
    const recordediting::CaseListInfo* info = recordediting::listOfTabSheet(page);
    int tag = 0;
    const CasePage* owner = info ? pageOfList(recordediting::listDataSet(datasets(), info->list)) : nullptr;
    // Set only for a drop on the record list. For a drop on the detail it stays null, so the focus
    // does not move, the tag passed on is 0 and no row is selected afterwards.
    QAbstractItemView* grid = owner && place == DropPlace::RecordList ? owner->listView() : nullptr;
    if (grid) {
        grid->setFocus();
        tag = grid->property(cc::kTagProperty).toInt();
    }
    const caseattachments::Outcome outcome = fileCommands().drop(page, place, files, tag);
    if (outcome.folderChanged)
        markWorkFolderChanged();
    if (files.isEmpty())
        return;
    if (grid)
        MethodsGenerali::SelezionaRigaCorrente(grid);
    refreshFilesOf(page);
}

void TPraticaForm::DMTextTargetSOGGETTIDrop(const QString& text)
{
    WaitCursor wait;
    // Text that cannot be parsed gives no value and ends the command silently. The drag carries
    // the id of the window it came from, which is compared with this one's.
    const std::optional<subjectsdrop::DragText> drag = subjectsdrop::parseDragText(text);
    // A drag that started in this program.
    if (!drag || drag->window == quint64(window()->winId()))
        return;
    dataset::DataSet* soggetti = ClientDataSetSOGGETTI;
    if (!soggetti || !soggetti->isActive())
        return;
    const CasePage* owner = pageOfList(soggetti);
    const QAbstractItemView* grid = owner ? owner->listView() : nullptr;
    const int tag = grid ? grid->property(cc::kTagProperty).toInt() : 0;
    // The number handed over is one above the grid's tag: a tag of 2 passes 3, and a missing grid,
    // counted as 0, passes 1.
    const subjectsdrop::Result result = subjectsdrop::importSubjects(drag->folder, *soggetti, tag + 1);
    if (!result.error.isEmpty())
        MostraErrore(result.error);
}

// Reads again what the page shows of its files: the register, the photograph or the attachment
// list of the current record. A page with none of these is left alone.
void TPraticaForm::refreshFilesOf(const QString& page)
{
    if (page == caseattachments::kRegisterTabSheet) {
        AggiornaRegistroDocumenti();
        return;
    }
    const recordediting::CaseListInfo* info = recordediting::listOfTabSheet(page);
    if (!info)
        return;
    if (info->list == CaseList::DocFoto)
        AggiornaImmagineDocFoto();
    else if (!info->attachmentGrid.isEmpty())
        AggiornaElencoAllegati(
            info->attachmentGrid, recordediting::listDataSet(datasets(), info->list), info->prefix);
}

// The page shown decides both the dialog and the command. The cover picture and the signature
// return early, without marking the work folder or refreshing a list; the other pages share the
// steps at the end.
void TPraticaForm::ActionAppendiFile()
{
    const QString page = currentTabSheet();
    caseattachments::CaseFileCommands commands = fileCommands();
    caseattachments::Outcome outcome;
    if (page == QLatin1String(cc::cxTabSheetOPZIONISTAMPA)) {
        const QString chosen = choosePicture(this);
        if (!chosen.isEmpty())
            commands.importaFrontespizio(chosen);
        return;
    }
    if (page == QLatin1String(cc::cxTabSheetTECNICO)) {
        const QString chosen = choosePicture(this);
        if (!chosen.isEmpty())
            commands.importaFirma(chosen);
        return;
    }
    if (page == caseattachments::kRegisterTabSheet) {
        const QString chosen = chooseAttachment(this);
        if (!chosen.isEmpty())
            outcome = commands.appendiRegistro(chosen);
    } else if (page == QLatin1String(cc::cxTabSheetDOCUMENTAZIONEFOTO)) {
        const QString chosen = choosePicture(this);
        if (!chosen.isEmpty())
            outcome = commands.appendiFoto(chosen);
    } else if (const caseattachments::OwnerPage* owner = caseattachments::ownerPageOf(page)) {
        const QString chosen = chooseAttachment(this);
        if (!chosen.isEmpty())
            outcome = commands.appendiAllegato(*owner, chosen);
    }
    // Reached also after a cancelled dialog, when no command has run; the page's files are read
    // again in that case too.
    if (outcome.folderChanged)
        markWorkFolderChanged();
    refreshFilesOf(page);
}

void TPraticaForm::ActionEliminaFile()
{
    const QString page = currentTabSheet();
    caseattachments::CaseFileCommands commands = fileCommands();
    if (page == QLatin1String(cc::cxTabSheetOPZIONISTAMPA)) {
        commands.eliminaFrontespizio();
        return;
    }
    if (page == QLatin1String(cc::cxTabSheetTECNICO)) {
        commands.eliminaFirma();
        return;
    }
    caseattachments::Outcome outcome;
    if (page == QLatin1String(cc::cxTabSheetDOCUMENTAZIONEFOTO)) {
        // The photograph needs no path from a list, unlike the other files, which are named by the
        // row that focusedFile() finds.
        outcome = commands.eliminaFoto();
    } else {
        const QString file = focusedFile(fileListOf(page));
        if (!file.isEmpty())
            outcome = commands.eliminaFile(file);
    }
    // A file that could not be deleted stays, and so does the list.
    if (!outcome.folderChanged)
        return;
    // The folder is marked before the list is read again, and both happen only after a deletion
    // that changed it.
    markWorkFolderChanged();
    refreshFilesOf(page);
}

void TPraticaForm::cxGridIPOALLEGATITableView1DblClick(QAbstractItemView* list)
{
    const QString file = focusedFile(list);
    // A file the desktop cannot open says nothing.
    if (!file.isEmpty())
        ShellOpenSeam::instance().open(file);
}

void TPraticaForm::cxButtonIPORISORSEClick()
{
    if (!Settaggi::cDocumentiPath.isEmpty())
        ShellOpenSeam::instance().open(Settaggi::cDocumentiPath);
}

void TPraticaForm::MenuItemADATTAMENTOFOTOClick()
{
    if (!ChiediSiNo(
            u"La funzione adatterà la dimensione di tutte le fotografie presenti nella pratica. Proseguire?"_s,
            MessageButton::No))
        return;
    AdattaFotoDocumentazione();
}

// Works in three stages: collect the paths of the photographs, fit them with the window disabled,
// then report. Paths are collected first so that the dataset is back on its row before events are
// processed during the fitting.
void TPraticaForm::AdattaFotoDocumentazione()
{
    dataset::DataSet* photos = ClientDataSetDOCFOTO;
    if (!photos->isActive())
        return;
    // The photographs to fit: every row not printed on a whole page that has its file.
    QStringList paths;
    const dataset::Bookmark current = photos->bookmark();
    {
        // Views bound to the dataset do not follow the walk through the rows. The return to the
        // starting row lies inside this scope, so they wake up on the row the user left.
        dataset::ControlsDisabler disabled(*photos);
        for (photos->first(); !photos->eof(); photos->next()) {
            // A dataset without this field counts as having no whole-page photographs, so every
            // row with a file is fitted.
            const dataset::Field* wholePage = photos->findField(u"PAGINAINTERA"_s);
            if (wholePage && wholePage->asBoolean())
                continue;
            const QString photo
                = attachments::photoOf(cArchivioPath, photos->fieldByName(u"IDUNICO"_s)->asLargeInt());
            if (!photo.isEmpty())
                paths << photo;
        }
        // The bookmark is checked first because it may point to no row, as when the list is empty.
        if (photos->bookmarkValid(current))
            photos->gotoBookmark(current);
    }

    // The bar is optional and belongs to the context, hence the test before each use. With four
    // photographs its range runs from 0 to 4.
    QProgressBar* bar = m_context.progressBar;
    if (bar) {
        bar->setRange(0, int(paths.size()));
        bar->setValue(0);
        bar->show();
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Disabled because the callback below processes events while the fitting is still running.
    // User input is excluded there, but repaints and timers do run, so code they trigger can
    // execute halfway through the batch.
    setEnabled(false);
    const QList<photofitting::Failure> failures = photofitting::adattaImmagini(paths, [bar](int done, int) {
        if (bar)
            bar->setValue(done);
        // The window stays drawn and the bar moves while the photographs are fitted.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // Each override cursor set needs its own restore, since Qt keeps them on a stack; leaving one
    // out would keep the wait cursor over the whole application.
    setEnabled(true);
    QGuiApplication::restoreOverrideCursor();
    if (bar)
        bar->hide();
    // Marked as soon as any photograph was handed to the fitting, even if some failed, because the
    // others may have been rewritten.
    if (!paths.isEmpty())
        markWorkFolderChanged();
    // The dataset has not changed, so nothing else would make the page load the fitted picture
    // from disk.
    AggiornaImmagineDocFoto();
    // No failures includes the case of no photographs to fit, which also ends with the completion
    // message.
    if (failures.isEmpty()) {
        MostraMessaggio(u"Operazione completata"_s);
        return;
    }
    QString text = u"Non è stato possibile adattare le fotografie seguenti:"_s;
    // One line for each failure, with the file name without its folder and then the reason:
    // /pratica/foto/7.jpg appears as 7.jpg followed by a colon and the text.
    for (const photofitting::Failure& f : failures)
        text += u"\r\n"_s + QFileInfo(f.path).fileName() + u": "_s + f.reason;
    MostraErrore(text);
}
