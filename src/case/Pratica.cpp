/*
 * Runs the window of one open case: it owns the case's datasets, makes the pages that show them
 * and keeps fields, list rows and attachments in step. InizializzaDocumento installs the handlers
 * and calls ApriTutto, which loads the files from cArchivioPath, wires the loaded datasets and
 * binds the pages. Unless the caller supplies them, pages are made when first needed, so field
 * handlers pass over missing pages and applyPageRules catches up later. Dataset signals lead to
 * ClientDataSetAfterPost and ClientDataSetAfterScroll; SalvaTutto writes the datasets back to the
 * work folder.
 */
#include "case/Pratica.h"

#include "case/AnalysisTree.h"
#include "case/CadastralDocumentsPage.h"
#include "case/CaseDialogCommands.h"
#include "case/CasePage.h"
#include "case/CasePages.h"
#include "case/ConclusionsPage.h"
#include "case/DeedsPage.h"
#include "case/NavigationBar.h"
#include "case/PageButtonEdit.h"
#include "case/PageFileList.h"
#include "case/PhotoDocumentationPage.h"
#include "case/PropertiesPage.h"
#include "case/RegisterPage.h"
#include "case/SubjectsPage.h"
#include "case/core/AnalysisRules.h"
#include "case/core/AttachmentFiles.h"
#include "case/core/CaseControlNames.h"
#include "case/core/CaseDisplayTexts.h"
#include "case/core/CaseFiles.h"
#include "case/core/CaseNavigation.h"
#include "case/core/DataSetTaxCodeCalculator.h"
#include "frame/MethodsGenerali.h"
#include "frame/UpdatesPause.h"
#include "frame/core/AggiornaDati.h"
#include "frame/core/CaseFolder.h"
#include "frame/core/RoutineDataset.h"
#include "frame/core/RoutineFile.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldBinder.h"
#include "ui_Pratica.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QShortcut>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
namespace cc = casecontrols;

namespace {

/// The tab sheet \a name of the page control \a pages, or nullptr.
QWidget* tabSheet(const QStackedWidget* pages, const QString& name)
{
    for (int i = 0; i < pages->count(); ++i) {
        if (pages->widget(i)->objectName() == name)
            return pages->widget(i);
    }
    return nullptr;
}

} // namespace

// --- Creation, showing, destruction ------------------------------------------------------------

TPraticaForm::TPraticaForm(CaseContext context, const PageFactory& pages, QWidget* parent)
    : CaseWindow(parent)
    , ui(std::make_unique<Ui::TPraticaForm>())
    , m_context(std::move(context))
    , m_pageFactory(pages)
{
    ui->setupUi(this);
    resize(620, 380);
    move(10, 10);

    ClientDataSetDATI = makeDataSet("DATI");
    ClientDataSetIMMOBILI = makeDataSet("IMMOBILI");
    ClientDataSetSOGGETTI = makeDataSet("SOGGETTI");
    ClientDataSetIPOCATASTALE = makeDataSet("IPOCATASTALE");
    ClientDataSetURBANISTICA = makeDataSet("URBANISTICA");
    ClientDataSetATTI = makeDataSet("ATTI");
    ClientDataSetCERTIFICAZIONI = makeDataSet("CERTIFICAZIONI");
    ClientDataSetALTRO = makeDataSet("ALTRO");
    ClientDataSetSERVITU = makeDataSet("SERVITU");
    ClientDataSetVINCOLI = makeDataSet("VINCOLI");
    ClientDataSetDOCFOTO = makeDataSet("DOCFOTO");
    ClientDataSetSOPRALLUOGHI = makeDataSet("SOPRALLUOGHI");
    ClientDataSetOPZIONISTAMPA = makeDataSet("OPZIONISTAMPA");
    ClientDataSetPROFESSIONISTA = makeDataSet("PROFESSIONISTA");
    ClientDataSetSTRUTTURALE = makeDataSet("STRUTTURALE");
    ClientDataSetSICUREZZA = makeDataSet("SICUREZZA");
    ClientDataSetAMBIENTE = makeDataSet("AMBIENTE");
    ClientDataSetMANUTENZIONE = makeDataSet("MANUTENZIONE");

    // The first showEvent starts this timer. Its handler runs the first analysis calculation from
    // the event loop, about a tenth of a second after the window has appeared.
    TimerNASCONDI = new QTimer(this);
    TimerNASCONDI->setObjectName(u"TimerNASCONDI"_s);
    TimerNASCONDI->setInterval(100);
    TimerNASCONDI->setSingleShot(true);
    connect(TimerNASCONDI, &QTimer::timeout, this, &TPraticaForm::TimerNASCONDITimer);

    connect(ui->dxNavBar1, &NavigationBar::linkClicked, this, &TPraticaForm::dxNavBar1LinkClick);
    connect(ui->dxNavBar1->analysisTree(), &AnalysisTree::focusedNodeChanged, this,
        &TPraticaForm::cxTreeListANALISIFocusedNodeChanged);
    connect(
        ui->cxPageControlMAIN, &QStackedWidget::currentChanged, this, &TPraticaForm::cxPageControlMAINChange);
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    // The help key answers while the focus is in this window or one of its children, so two open
    // case windows do not compete for the same shortcut.
    help->setContext(Qt::WidgetWithChildrenShortcut);
    connect(help, &QShortcut::activated, this, &TPraticaForm::showHelp);
    creaActionList1();
    // The page controls start on their first page, with the tabs of the two main ones hidden.
    ui->cxPageControlMAIN->setCurrentIndex(0);
}

void TPraticaForm::preparePages()
{
    if (m_pagesPrepared)
        return;
    // The flag goes up before any page is made, so a lookup through pageOfTabSheet while the
    // factory runs does not start the preparation a second time.
    m_pagesPrepared = true;
    if (m_pageFactory) {
        // Pages given by the caller are all made at once.
        const QList<CasePage*> made = m_pageFactory(this);
        for (CasePage* page : made)
            placePage(page);
        return;
    }
    m_makers = casePageMakers();
    // One empty slot per maker, in the same order; buildPage fills a slot the first time its page
    // is wanted.
    m_made = QList<CasePage*>(m_makers.size(), nullptr);
}

CasePage* TPraticaForm::buildPage(qsizetype slot)
{
    if (CasePage* made = m_made.value(slot))
        return made;
    // Each page is made inside its tab sheet: polished once, where it lives, with the skin's
    // style sheet (a page moved there after polishing would be styled again, widget by widget).
    QWidget* sheet = tabSheet(ui->cxPageControlMAIN, m_makers[slot].tabSheet);
    CasePage* page = m_makers[slot].make(sheet && sheet->layout() ? sheet : this);
    // The slot is filled before placePage runs, so whatever the placing sets off that asks for
    // this sheet gets this page and not a second one.
    m_made[slot] = page;
    placePage(page);
    return page;
}

// Brings a page up to the stage the window has reached. Before InizializzaDocumento the page is
// just placed; after it the page is also wired, and after the load it is bound to the datasets and
// given the field rules as well. For pages placed earlier, InizializzaDocumento and ApriTutto do
// the remaining steps themselves, so a new step has to be added in both places.
void TPraticaForm::placePage(CasePage* page)
{
    QWidget* sheet = tabSheet(ui->cxPageControlMAIN, page->tabSheetName());
    if (sheet && sheet->layout()) {
        sheet->layout()->addWidget(page);
        // A child put into a parent that is already on screen is not visible straight away, so it
        // is shown here; under a hidden sheet it appears together with the sheet.
        if (sheet->isVisible())
            page->show();
    } else {
        page->hide();
    }
    m_pages.append(page);
    wirePageButtons(page);
    if (auto* subjects = qobject_cast<SubjectsPage*>(page))
        subjects->showNature(false);
    if (auto* cadastral = qobject_cast<CadastralDocumentsPage*>(page))
        cadastral->setSubPageIndex(0);
    if (!m_initialised)
        return;
    wirePage(page);
    // The shared editor handlers reach the new page's editors too.
    MethodsGenerali::installHandlers(this, MethodsGenerali::Handler::All, m_tables);
    if (!m_loaded)
        return;
    page->bind(datasets());
    applyPageRules(page);
}

void TPraticaForm::applyPageRules(CasePage* page)
{
    // What the field rules and the cursor refresh did while the page did not exist yet.
    {
        UpdatesPause pause(page);
        page->updateDetailVisibility();
    }
    // A list field means something only with a current row, so with an empty list the page keeps
    // its initial state. For DATI it is enough that the dataset is open.
    const auto current = [](dataset::DataSet* ds) { return ds->isActive() && !ds->isEmpty(); };
    if (qobject_cast<PropertiesPage*>(page)) {
        if (ClientDataSetDATI->isActive()) {
            FieldIMMOBILELOCATOChange(ClientDataSetDATI->findField(u"IMMOBILELOCATO"_s));
            FieldQUOTEUNIVOCHEChange(ClientDataSetDATI->findField(u"QUOTEUNIVOCHE"_s));
        }
        if (current(ClientDataSetIMMOBILI)) {
            FieldCATASTOChange(ClientDataSetIMMOBILI->findField(u"CATASTO"_s));
            FieldCALVALORECATASTALEChange(ClientDataSetIMMOBILI->findField(u"CALVALORECATASTALE"_s));
        }
    } else if (qobject_cast<DeedsPage*>(page)) {
        if (current(ClientDataSetATTI))
            FieldTIPOLOGIAChange(ClientDataSetATTI->findField(u"TIPOLOGIA"_s));
    } else if (qobject_cast<ConclusionsPage*>(page)) {
        FieldCHECKANALISIChange(nullptr);
    } else if (auto* subjects = qobject_cast<SubjectsPage*>(page)) {
        if (current(ClientDataSetSOGGETTI))
            subjects->showNature(
                casetexts::plainText(*ClientDataSetSOGGETTI, u"NATURA"_s) == u"PERSONA GIURIDICA"_s);
    }
    refreshFilesOf(page->tabSheetName());
}

void TPraticaForm::buildAllPages()
{
    preparePages();
    // With a page factory m_made stays empty and the loop has nothing to do, because preparePages
    // has placed the factory's pages already.
    for (qsizetype slot = 0; slot < m_made.size(); ++slot)
        buildPage(slot);
}

// Searches the pages already made and then the makers. Although const, a lookup can therefore
// create a page, with its wiring, binding and rules, which is why the object is cast to non-const.
// The result is null for a sheet that neither a page nor a maker knows.
CasePage* TPraticaForm::pageOfTabSheet(const QString& tabSheet) const
{
    auto* self = const_cast<TPraticaForm*>(this);
    self->preparePages();
    for (CasePage* p : m_pages) {
        if (p->tabSheetName() == tabSheet)
            return p;
    }
    for (qsizetype slot = 0; slot < m_makers.size(); ++slot) {
        if (m_makers[slot].tabSheet == tabSheet)
            return self->buildPage(slot);
    }
    return nullptr;
}

void TPraticaForm::setVisible(bool visible)
{
    // The page shown is made when the window first shows, inside the window where it lives: a
    // case window moved into its MDI frame before that is cheap to move. The others are made
    // when they are first shown or used.
    if (visible) {
        if (QWidget* sheet = ui->cxPageControlMAIN->currentWidget())
            pageOfTabSheet(sheet->objectName());
    }
    CaseWindow::setVisible(visible);
}

TPraticaForm::~TPraticaForm()
{
    // An empty path means there is no work folder to deal with. Otherwise the folder is deleted
    // when the case has no unsaved changes; with changes pending it stays, and the message tells
    // the user where its files are.
    if (cArchivioPath.isEmpty())
        return;
    if (lPraticaModificata) {
        MostraMessaggio(u"Le modifiche a "_s + documentName()
            + u" non sono state salvate: i file della pratica restano nella cartella "_s
            + QDir::toNativeSeparators(cArchivioPath));
    } else {
        casefiles::deleteWorkFolder(cArchivioPath);
    }
    // The folder is dealt with here, never again by the base class.
    cArchivioPath.clear();
}

// The dataset is a QObject child of the window, which deletes it. The object name is the key
// behind a fixed prefix: "ATTI" gives "ClientDataSetATTI".
dataset::DataSet* TPraticaForm::makeDataSet(const char* key)
{
    auto* ds = new dataset::DataSet(this);
    ds->setObjectName(u"ClientDataSet"_s + QLatin1String(key));
    return ds;
}

void TPraticaForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Showing the window again must neither restart the timer nor replace aTbPos, which may hold
    // the positions of a frozen case.
    if (m_shown)
        return;
    m_shown = true;
    aTbPos = QList<dataset::Bookmark>(20);
    TimerNASCONDI->start();
}

// --- Public accessors ---------------------------------------------------------------------------

PraticaDatasets TPraticaForm::datasets() const
{
    // The loading, saving and freezing code finds datasets by key through this struct, so a new
    // dataset must be entered here as well as created in the constructor. The last two tables come
    // from the context and are not made by this window.
    PraticaDatasets d;
    d.DATI = ClientDataSetDATI;
    d.IMMOBILI = ClientDataSetIMMOBILI;
    d.SOGGETTI = ClientDataSetSOGGETTI;
    d.IPOCATASTALE = ClientDataSetIPOCATASTALE;
    d.URBANISTICA = ClientDataSetURBANISTICA;
    d.ATTI = ClientDataSetATTI;
    d.CERTIFICAZIONI = ClientDataSetCERTIFICAZIONI;
    d.ALTRO = ClientDataSetALTRO;
    d.SERVITU = ClientDataSetSERVITU;
    d.VINCOLI = ClientDataSetVINCOLI;
    d.DOCFOTO = ClientDataSetDOCFOTO;
    d.SOPRALLUOGHI = ClientDataSetSOPRALLUOGHI;
    d.OPZIONISTAMPA = ClientDataSetOPZIONISTAMPA;
    d.PROFESSIONISTA = ClientDataSetPROFESSIONISTA;
    d.STRUTTURALE = ClientDataSetSTRUTTURALE;
    d.SICUREZZA = ClientDataSetSICUREZZA;
    d.AMBIENTE = ClientDataSetAMBIENTE;
    d.MANUTENZIONE = ClientDataSetMANUTENZIONE;
    d.COMUNIFORLOOKUP = m_context.COMUNIFORLOOKUP;
    d.QUALITATERRENI = m_context.QUALITATERRENI;
    return d;
}

SurveyImportTarget TPraticaForm::surveyImportTarget()
{
    SurveyImportTarget target;
    target.IMMOBILI = ClientDataSetIMMOBILI;
    // The lookup table takes the place of COMUNI when COMUNI is absent or not open.
    target.COMUNI
        = m_context.COMUNI && m_context.COMUNI->isActive() ? m_context.COMUNI : m_context.COMUNIFORLOOKUP;
    target.QUALITATERRENI = m_context.QUALITATERRENI;
    target.caseFolder = cArchivioPath;
    target.parent = this;
    // The callbacks can be kept longer than the window lives, so they hold a guarded pointer and
    // do nothing once the window is gone.
    QPointer<TPraticaForm> form(this);
    target.workFolderChanged = [form] {
        if (form)
            form->markWorkFolderChanged();
    };
    // The pause has to last from the call that detaches the handlers to the call that attaches
    // them again, so it lives in a shared holder rather than in the lambda's scope. Sharing also
    // keeps the lambda copyable, as std::function requires, and lets all its copies end the same
    // pause.
    auto paused = std::make_shared<std::optional<UpdatesPause>>();
    target.propertyHandlers = [form, paused](bool attached) {
        if (!form)
            return;
        if (!attached) {
            auto* properties = form->builtPage<PropertiesPage>();
            paused->emplace(properties ? properties->layoutControl() : nullptr);
            return;
        }
        // The pause ends first, then the property page is refreshed from the current IMMOBILI row,
        // because the row may have changed while the handlers were detached.
        paused->reset();
        form->ClientDataSetAfterScroll(form->ClientDataSetIMMOBILI);
    };
    return target;
}

QString TPraticaForm::documentName() const { return casefiles::documentName(cNomeFilePraticaKR); }

NavigationBar* TPraticaForm::navigationBar() const { return ui->dxNavBar1; }

QStackedWidget* TPraticaForm::pageControl() const { return ui->cxPageControlMAIN; }

QString TPraticaForm::currentTabSheet() const
{
    const QWidget* page = ui->cxPageControlMAIN->currentWidget();
    return page ? page->objectName() : QString();
}

int TPraticaForm::currentHelpTopic() const
{
    const casenav::PageInfo* info = casenav::pageInfo(currentTabSheet());
    return info ? info->helpTopic : 0;
}

// --- Initialisation and loading -----------------------------------------------------------------

namespace {

/// Files dropped on the property list go to the survey importer: every file whose extension is
/// ".PDF" (any case), in order, without the closing message; other files are ignored.
class SurveyDrop : public QObject
{
public:
    SurveyDrop(TPraticaForm* pratica, QAbstractItemView* grid)
        : QObject(grid)
        , m_pratica(pratica)
        , m_import(pratica->context().importSurveyPdf)
    {
        // An item view gets its drag and drop events on the viewport, so the filter sits there and
        // the viewport has to accept drops too.
        grid->setAcceptDrops(true);
        grid->viewport()->setAcceptDrops(true);
        grid->viewport()->installEventFilter(this);
    }

    static QStringList localFiles(const QMimeData* mime)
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // Any local file makes the drag acceptable; the extension is tested at the drop.
            // Without an importer or a local file the event goes on to the list.
            if (!m_import || localFiles(drag->mimeData()).isEmpty())
                return QObject::eventFilter(watched, event);
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = localFiles(drop->mimeData());
            if (!m_import || files.isEmpty())
                return QObject::eventFilter(watched, event);
            drop->acceptProposedAction();
            for (const QString& file : files) {
                // The window may go while a survey dialog is open.
                if (!m_pratica)
                    break;
                // suffix() is the part after the last dot, so "rilievo.old.pdf" passes as "PDF"
                // while "rilievo.pdf.txt" is skipped.
                if (QFileInfo(file).suffix().toUpper() == u"PDF"_s)
                    m_import(m_pratica->surveyImportTarget(), file, true);
            }
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    QPointer<TPraticaForm> m_pratica;
    std::function<bool(const SurveyImportTarget&, const QString&, bool)> m_import;
};

} // namespace

void TPraticaForm::InizializzaDocumento()
{
    preparePages();
    // The dialogs behind the pages' box buttons and the window's scanner session.
    if (!m_dialogCommands)
        m_dialogCommands = new CaseDialogCommands(*this);
    // The lookup tables are filled in before the shared handlers are installed, and placePage
    // passes the same set for pages made later.
    m_tables.comuni = m_context.COMUNI;
    m_tables.uffici = m_context.UFFICI;
    m_tables.taxCode = &DataSetTaxCodeCalculator::instance();
    MethodsGenerali::installHandlers(this, MethodsGenerali::Handler::All, m_tables);
    // From here on placePage wires new pages itself, so the loop below covers the pages placed
    // before. It runs over a copy of the list, which keeps it valid should the wiring of one page
    // make another.
    m_initialised = true;
    for (CasePage* page : QList<CasePage*>(m_pages))
        wirePage(page);
    // The page control follows each page's first showing: the page is made then.
    connect(ui->cxPageControlMAIN, &QStackedWidget::currentChanged, this, [this](int index) {
        if (QWidget* sheet = ui->cxPageControlMAIN->widget(index))
            pageOfTabSheet(sheet->objectName());
    });
    ui->dxNavBar1->selectLink(cc::dxNavBar1ItemDATIGENERALI);
    ApriTutto();
}

// Meant to run once for a page. The cadastral connection is unique by itself, but a repeated call
// would add another lambda connection to the nature box or another drop filter to the property
// list.
void TPraticaForm::wirePage(CasePage* page)
{
    if (auto* cadastral = qobject_cast<CadastralDocumentsPage*>(page)) {
        connect(cadastral->subPages(), &QTabWidget::currentChanged, this,
            &TPraticaForm::cxPageControlIPOCATASTALEChange, Qt::UniqueConnection);
    } else if (auto* subjects = qobject_cast<SubjectsPage*>(page)) {
        connect(subjects->natureBox(), &QComboBox::currentTextChanged, this,
            [this] { ClientDataSetAfterScroll(ClientDataSetSOGGETTI); });
    } else if (auto* properties = qobject_cast<PropertiesPage*>(page)) {
        new SurveyDrop(this, properties->grid());
    }
    wireFileTargets(page);
}

void TPraticaForm::ApriTutto()
{
    const QString refused = u"Impossibile aprire il documento "_s + cNomeFilePraticaKR;
    // Older case files get their widened fields before they are read.
    QString upgradeError;
    // A failed structure upgrade stops the first load. When the case is loaded already, the
    // failure is passed over and the files are read again as they are.
    if (!AggiornaStrutturaPratica(cArchivioPath, &upgradeError) && !m_loaded)
        throw dataset::DataSetError(dataset::DataSetError::Kind::File, refused + u":\r\n"_s + upgradeError);

    const PraticaDatasets sets = datasets();
    QList<casefiles::Slot> files;
    for (const casenav::CaseFile& f : casenav::loadOrder())
        files.append(
            { QString::fromLatin1(f.fileName), casenav::dataSetByKey(sets, QString::fromLatin1(f.key)) });

    QList<dataset::DataSet*> loaded;
    QString failingFile;
    QString reason;
    // The exception leaves m_loaded as it was, so after a failed first load SalvaTutto refuses to
    // write.
    if (!casefiles::loadCaseFiles(cArchivioPath, files, &loaded, &failingFile, &reason)) {
        throw dataset::DataSetError(
            dataset::DataSetError::Kind::File, refused + u":\r\n"_s + failingFile + u": "_s + reason);
    }

    for (dataset::DataSet* ds : std::as_const(loaded))
        wireDataSet(ds);
    // The change handlers have only just been attached and did not see the values being read, so
    // the two DATI rules are run by hand once.
    if (loaded.contains(ClientDataSetDATI)) {
        FieldIMMOBILELOCATOChange(ClientDataSetDATI->findField(u"IMMOBILELOCATO"_s));
        FieldQUOTEUNIVOCHEChange(ClientDataSetDATI->findField(u"QUOTEUNIVOCHE"_s));
        ClientDataSetDATI->first();
    }
    if (loaded.contains(ClientDataSetIMMOBILI))
        ClientDataSetIMMOBILI->first();

    // The subjects' document text is installed at every call.
    if (dataset::Field* doc = ClientDataSetSOGGETTI->findField(u"TIPODOCCCF"_s)) {
        doc->setOnGetText(
            [](const dataset::Field& f, bool) { return casetexts::subjectDocumentText(*f.dataSet()); });
    }

    // Pages are bound at the first load. A later call reads the files again into the same dataset
    // objects, so the bindings are still good and are not repeated.
    if (!m_loaded) {
        m_loaded = true;
        const PraticaDatasets bound = datasets();
        for (CasePage* page : std::as_const(m_pages))
            page->bind(bound);
        // Pages made before the load get what their rules show now.
        for (CasePage* page : QList<CasePage*>(m_pages))
            applyPageRules(page);
    }
    // The state of the detail groups depends on the rows just loaded, so it is brought up to date
    // for each list, whether or not a signal was emitted.
    for (const casenav::ListInfo& l : casenav::lists())
        updateDetailGroup(QString::fromLatin1(l.key));
}

void TPraticaForm::wireDataSet(dataset::DataSet* ds)
{
    // ApriTutto passes the loaded datasets here at each call; remembering them keeps a reload from
    // doubling the connections and running handlers twice for one post.
    if (m_wired.contains(ds))
        return;
    m_wired.insert(ds);
    const QString key = casenav::keyOf(datasets(), ds);
    const casenav::ListInfo* list = casenav::listInfo(key);

    connect(ds, &dataset::DataSet::afterPost, this, [this, ds] { ClientDataSetAfterPost(ds); });
    // A deletion changes the case just as a post does, so it leads to the same handler, for
    // IMMOBILI by way of its own slot. OPZIONISTAMPA and PROFESSIONISTA report their posts alone.
    const bool afterPostOnly = key == u"OPZIONISTAMPA"_s || key == u"PROFESSIONISTA"_s;
    if (key == u"IMMOBILI"_s)
        connect(
            ds, &dataset::DataSet::afterDelete, this, [this, ds] { ClientDataSetIMMOBILIAfterDelete(ds); });
    else if (!afterPostOnly)
        connect(ds, &dataset::DataSet::afterDelete, this, [this, ds] { ClientDataSetAfterPost(ds); });
    // Row changes matter only for lists whose navigation entry asks for them;
    // ClientDataSetAfterScroll tests the same flag again because it is also called directly.
    if (list && list->afterScroll)
        connect(ds, &dataset::DataSet::afterScroll, this, [this, ds] { ClientDataSetAfterScroll(ds); });

    // A field the dataset does not have is passed over, so its rule simply never fires.
    auto onChange = [ds](const QString& field, auto handler) {
        if (dataset::Field* f = ds->findField(field))
            f->setOnChange(handler);
    };
    if (key == u"DATI"_s) {
        onChange(u"IMMOBILELOCATO"_s, [this](dataset::Field& f) { FieldIMMOBILELOCATOChange(&f); });
        onChange(u"QUOTEUNIVOCHE"_s, [this](dataset::Field& f) { FieldQUOTEUNIVOCHEChange(&f); });
        setAnalysisHandlers(true);
    } else if (key == u"IMMOBILI"_s) {
        onChange(u"CATASTO"_s, [this](dataset::Field& f) { FieldCATASTOChange(&f); });
        onChange(u"CALVALORECATASTALE"_s, [this](dataset::Field& f) { FieldCALVALORECATASTALEChange(&f); });
    } else if (key == u"ATTI"_s) {
        onChange(u"TIPOLOGIA"_s, [this](dataset::Field& f) { FieldTIPOLOGIAChange(&f); });
    } else if (key == u"PROFESSIONISTA"_s) {
        if (dataset::Field* doc = ds->findField(u"TIPODOC"_s))
            doc->setOnGetText(&MethodsGenerali::FieldGetTextDocumento);
    }

    // Amounts show grouped and without zeros; long texts show on one line in the grids. An
    // editor gets a long text whole: were its line breaks dropped there too, saving what it shows
    // would lose them.
    const bool amounts = key == u"DATI"_s || key == u"IMMOBILI"_s || key == u"SOGGETTI"_s;
    const bool longTexts = key == u"DATI"_s || key == u"IMMOBILI"_s;
    for (int i = 0; i < ds->fieldCount(); ++i) {
        dataset::Field* f = ds->field(i);
        if (amounts && f->type() == dataset::FieldType::Bcd) {
            f->setOnGetText(&MethodsGenerali::FieldGetTextNumero);
        } else if (longTexts && f->type() == dataset::FieldType::WideMemo) {
            f->setOnGetText([](const dataset::Field& field, bool displayText) {
                // With displayText false the text goes to an editor and is returned unchanged.
                return displayText ? MethodsGenerali::FieldGetTextSenzaACapo(field, true) : field.asString();
            });
        }
    }
}

// Switches the change handlers of the completion and judgement fields of the analyses on or off
// together. wireDataSet attaches them first; FieldCHECKANALISIChange takes them off around its own
// writes. Fields missing from DATI are left out.
void TPraticaForm::setAnalysisHandlers(bool attached)
{
    for (const analysis::Analysis& a : analysis::analyses()) {
        for (const QString& name : { a.completionField(), a.judgementField() }) {
            dataset::Field* f = ClientDataSetDATI->findField(name);
            if (!f)
                continue;
            if (attached)
                f->setOnChange([this](dataset::Field& changed) { FieldCHECKANALISIChange(&changed); });
            else
                f->setOnChange(nullptr);
        }
    }
}

// --- Saving, freezing ---------------------------------------------------------------------------

void TPraticaForm::RegistraTuttiDataset()
{
    // A failed post is shown to the user and goes no further. SalvaTutto calls the same routine
    // without a catch, so there the error stops the saving.
    try {
        Routine::RegistraTuttiDataset(this);
    } catch (const dataset::DataSetError& e) {
        MostraErrore(e.message());
    }
}

void TPraticaForm::SalvaTutto()
{
    using dataset::DataSetError;
    // Before a completed load the datasets do not hold the case, and writing them would replace
    // its files with the wrong content.
    if (!m_loaded)
        throw DataSetError(
            DataSetError::Kind::Inactive, u"La pratica "_s + documentName() + u" non è stata caricata"_s);
    // Rows still being edited are posted first, otherwise their changes would be missing from the
    // files. The method does not reset lPraticaModificata, neither on success nor on failure.
    Routine::RegistraTuttiDataset(this);
    const PraticaDatasets sets = datasets();
    QList<casefiles::Slot> files;
    for (const casenav::CaseFile& f : casenav::saveOrder())
        files.append(
            { QString::fromLatin1(f.fileName), casenav::dataSetByKey(sets, QString::fromLatin1(f.key)) });
    QString error;
    if (!casefiles::saveCaseFiles(cArchivioPath, files, &error))
        throw DataSetError(DataSetError::Kind::File, error);
}

void TPraticaForm::CongelaTutto(bool lParziale)
{
    Q_UNUSED(lParziale);
    // Freezing does not nest: a second call is ignored, and the first ScongelaTutto ends the
    // freeze.
    if (lCongelato)
        return;
    lCongelato = true;
    const auto& order = casenav::freezeOrder();
    // aTbPos is empty until the window is first shown. Starting from an empty list, 18 datasets to
    // freeze give 20 entries and 25 datasets give 25.
    if (aTbPos.size() < order.size())
        aTbPos.resize(qMax<qsizetype>(20, order.size()));
    // Remembers which datasets had their controls disabled here, so that ScongelaTutto enables
    // exactly those.
    m_frozen = QList<bool>(order.size(), false);
    const PraticaDatasets sets = datasets();
    for (int i = 0; i < order.size(); ++i) {
        dataset::DataSet* ds = casenav::dataSetByKey(sets, QString::fromLatin1(order[i]));
        if (!ds)
            continue;
        ds->disableControls();
        m_frozen[i] = true;
        // An inactive dataset has no position; its null bookmark tells ScongelaTutto not to move
        // it.
        aTbPos[i] = ds->isActive() ? ds->bookmark() : dataset::Bookmark();
    }
}

void TPraticaForm::ScongelaTutto(bool lParziale)
{
    Q_UNUSED(lParziale);
    lCongelato = false;
    const auto& order = casenav::freezeOrder();
    const PraticaDatasets sets = datasets();
    for (int i = 0; i < order.size(); ++i) {
        dataset::DataSet* ds = casenav::dataSetByKey(sets, QString::fromLatin1(order[i]));
        if (!ds)
            continue;
        if (ds->isActive()) {
            // The range is set before the bookmark is tried, so the stored position is the last
            // thing applied and is checked against the rows of the current sub-page.
            if (ds == ClientDataSetIPOCATASTALE)
                setCadastralRange();
            const dataset::Bookmark mark = i < aTbPos.size() ? aTbPos[i] : dataset::Bookmark();
            try {
                // A null mark leaves the cursor alone, while a mark that is no longer valid sends
                // it to the first row.
                if (!mark.isNull()) {
                    if (ds->bookmarkValid(mark))
                        ds->gotoBookmark(mark);
                    else
                        ds->first();
                }
            } catch (const dataset::DataSetError&) {
                // A position that cannot be restored leaves the dataset where it is.
            }
        }
        if (i < aTbPos.size())
            aTbPos[i] = dataset::Bookmark();
        // Each disableControls gets one enableControls, and a thaw without a freeze before it
        // enables nothing. The controls come back after the position is restored, so they do not
        // follow the moves in between.
        if (i < m_frozen.size() && m_frozen[i]) {
            m_frozen[i] = false;
            ds->enableControls();
        }
    }
}

// --- Dataset handlers ---------------------------------------------------------------------------

void TPraticaForm::ClientDataSetAfterPost(dataset::DataSet* dataSet)
{
    // Deletions arrive here as well as posts, so either one marks the case as modified. The detail
    // group is then checked again, because the list may have gained its first row or lost its
    // last.
    lPraticaModificata = true;
    const QString key = casenav::keyOf(datasets(), dataSet);
    if (casenav::listInfo(key))
        updateDetailGroup(key);
}

void TPraticaForm::ClientDataSetIMMOBILIAfterDelete(dataset::DataSet* dataSet)
{
    ClientDataSetAfterPost(dataSet);
}

void TPraticaForm::updateDetailGroup(const QString& key)
{
    const casenav::ListInfo* info = casenav::listInfo(key);
    dataset::DataSet* ds = casenav::dataSetByKey(datasets(), key);
    if (!info || !ds)
        return;
    // Goes over the pages already made and makes none; a page made later gets the same update from
    // applyPageRules. The pause covers one page at a time and ends with the block.
    for (CasePage* page : std::as_const(m_pages)) {
        if (page->listDataSet() == ds) {
            UpdatesPause pause(page);
            page->updateDetailVisibility();
        }
    }
}

void TPraticaForm::ClientDataSetAfterScroll(dataset::DataSet* dataSet)
{
    const QString key = casenav::keyOf(datasets(), dataSet);
    const casenav::ListInfo* info = casenav::listInfo(key);
    if (!info || !info->afterScroll || !dataSet->isActive())
        return;
    // Only the sheet in front is refreshed. A list that scrolls behind another sheet is left
    // alone, and cxTreeListANALISIFocusedNodeChanged calls this method again after showing its
    // sheet.
    if (currentTabSheet() != QLatin1String(info->tabSheet))
        return;
    // IMMOBILI and DOCFOTO are finished inside their branches. SOGGETTI goes on to the attachment
    // list below, and ATTI passes through there before its deed type is shown.
    if (key == u"SOGGETTI"_s) {
        if (auto* subjects = builtPage<SubjectsPage>())
            subjects->showNature(casetexts::plainText(*dataSet, u"NATURA"_s) == u"PERSONA GIURIDICA"_s);
    } else if (key == u"IMMOBILI"_s) {
        FieldCATASTOChange(dataSet->findField(u"CATASTO"_s));
        FieldCALVALORECATASTALEChange(dataSet->findField(u"CALVALORECATASTALE"_s));
        return;
    } else if (key == u"DOCFOTO"_s) {
        AggiornaImmagineDocFoto();
        return;
    }
    if (info->attachmentGrid)
        AggiornaElencoAllegati(
            QLatin1String(info->attachmentGrid), dataSet, QLatin1String(info->attachmentPrefix));
    if (key == u"ATTI"_s)
        FieldTIPOLOGIAChange(dataSet->findField(u"TIPOLOGIA"_s));
}

void TPraticaForm::AggiornaImmagineDocFoto()
{
    auto* photos = builtPage<PhotoDocumentationPage>();
    if (!photos)
        return;
    // The path stays empty for a closed or empty dataset and for a row without IDUNICO; showPhoto
    // then clears the box, so the photo of an earlier row does not remain.
    QString path;
    dataset::DataSet* ds = ClientDataSetDOCFOTO;
    if (ds->isActive() && !ds->isEmpty()) {
        const dataset::Field* id = ds->findField(u"IDUNICO"_s);
        if (id && !id->isNull())
            path = casefolder::findFileIgnoringCase(cArchivioPath, casenav::photoFileName(id->asLargeInt()));
    }
    photos->showPhoto(path);
}

void TPraticaForm::AggiornaElencoAllegati(
    const QString& gridName, dataset::DataSet* dataSet, const QString& prefix)
{
    // The attachment list named \a gridName is the one of the page of \a dataSet.
    Q_UNUSED(gridName);
    // The page is found through its dataset and is made if need be. A page whose drop target is
    // not an item view over a standard model has no list to fill.
    CasePage* owner = pageOfList(dataSet);
    auto* view = owner ? qobject_cast<QAbstractItemView*>(owner->detailDropTarget()) : nullptr;
    auto* model = view ? qobject_cast<QStandardItemModel*>(view->model()) : nullptr;
    if (!model)
        return;
    // The old entries go before the row is looked at, so an empty dataset or a row without IDUNICO
    // ends with an empty list and not with the files of the previous row.
    model->removeRows(0, model->rowCount());
    if (!dataSet || !dataSet->isActive() || dataSet->isEmpty())
        return;
    const dataset::Field* id = dataSet->findField(u"IDUNICO"_s);
    if (!id || id->isNull())
        return;
    // Column 0 the name shown, column 1 the full path.
    for (const QString& path : attachments::filesOf(cArchivioPath, prefix, id->asLargeInt())) {
        const QString name = QFileInfo(path).fileName();
        model->appendRow(
            { new QStandardItem(attachments::shownName(name, prefix)), new QStandardItem(path) });
    }
}

void TPraticaForm::AggiornaRegistroDocumenti()
{
    QAbstractItemView* view = fileListOf(caseattachments::kRegisterTabSheet);
    auto* model = view ? qobject_cast<QStandardItemModel*>(view->model()) : nullptr;
    if (!model)
        return;
    // The register covers the whole case folder, so no row identifier is involved. The columns are
    // the same as in AggiornaElencoAllegati: name first, full path second.
    model->removeRows(0, model->rowCount());
    for (const QString& path : caseattachments::registerFiles(cArchivioPath))
        model->appendRow({ new QStandardItem(QFileInfo(path).fileName()), new QStandardItem(path) });
}

// --- Field rules --------------------------------------------------------------------------------

void TPraticaForm::FieldCHECKANALISIChange(dataset::Field* field)
{
    dataset::DataSet* dati = ClientDataSetDATI;
    if (!dati->isActive())
        return;

    // The writes below must not come back here: the sixteen handlers are off for the duration.
    struct Reattach
    {
        TPraticaForm* form;
        // The destructor runs on every way out of the method, also when the edit or post below
        // throws, so the handlers do not stay detached.
        ~Reattach() { form->setAnalysisHandlers(true); }
    } reattach { this };
    setAnalysisHandlers(false);

    // A null field asks for a recalculation alone: the tree, the conclusions and the total are
    // refreshed and nothing is written to DATI.
    if (field) {
        const QString name = field->name().toUpper();
        const bool judgement = name.startsWith(u"ATTESTAZIONE"_s);
        const bool completion = name.startsWith(u"CHECKANALISI"_s);
        if (judgement || completion) {
            // Both prefixes are 12 letters long, so what follows names the analysis.
            // "CHECKANALISIX" leaves "X", and its counterpart is "ATTESTAZIONEX".
            const QString suffix = name.mid(12);
            dataset::Field* other
                = dati->findField((judgement ? u"CHECKANALISI"_s : u"ATTESTAZIONE"_s) + suffix);
            if (other) {
                // The values are ordered completion first, judgement second. When the judgement
                // has changed, the counterpart is the completion field, so the two change places.
                const analysis::AnalysisValues values = judgement
                    ? analysis::AnalysisValues { other->asInteger(), field->asInteger() }
                    : analysis::AnalysisValues { field->asInteger(), other->asInteger() };
                const analysis::RuleOutcome outcome = analysis::applyRule(values,
                    judgement ? analysis::ChangedField::Judgement : analysis::ChangedField::Completion);
                // When the rule asks for a write, the counterpart of the changed field gets the
                // new value. Without such a request the row is neither edited nor posted, so a
                // mere recalculation does not mark the case as modified.
                if (outcome.writeCompletion || outcome.writeJudgement) {
                    dati->edit();
                    other->setAsInteger(
                        outcome.writeCompletion ? outcome.values.completion : outcome.values.judgement);
                    dati->post();
                }
            }
        }
    }

    AnalysisTree* tree = ui->dxNavBar1->analysisTree();
    ConclusionsPage* conclusions = builtPage<ConclusionsPage>();
    qint64 totalCents = 0;
    for (const analysis::Analysis& a : analysis::analyses()) {
        const dataset::Field* completion = dati->findField(a.completionField());
        const dataset::Field* judgement = dati->findField(a.judgementField());
        if (!completion || !judgement)
            continue;
        const analysis::AnalysisView view
            = analysis::viewOf({ completion->asInteger(), judgement->asInteger() });
        tree->setStatus(a.treePicture, view.status);
        // The conclusions page may not exist yet. The tree is updated all the same, and
        // applyPageRules runs this method again when the page is made.
        if (conclusions)
            conclusions->showAnalysis(a, view.conclusionsVisible, view.costVisible);
        // A cost counts only while it is shown, so a figure left in a hidden field stays out of
        // the total. Adding whole cents avoids rounding drift: 0.10 and 0.20 are added as 10 and
        // 20 and make exactly 30.
        if (view.costVisible) {
            if (const dataset::Field* cost = dati->findField(a.costField()))
                totalCents += analysis::toCents(cost->value());
        }
    }
    if (conclusions)
        conclusions->setTotalCosts(analysis::formatCents(totalCents));
}

void TPraticaForm::FieldIMMOBILELOCATOChange(dataset::Field* field)
{
    // A missing field counts as false, so the page goes back to the state without a lease.
    if (auto* properties = builtPage<PropertiesPage>())
        properties->setLeased(field && field->asBoolean());
}

void TPraticaForm::FieldQUOTEUNIVOCHEChange(dataset::Field* field)
{
    if (auto* properties = builtPage<PropertiesPage>())
        properties->setCaseLevelQuotas(field && field->asBoolean());
}

void TPraticaForm::FieldCATASTOChange(dataset::Field* field)
{
    // Unlike the yes/no rules, a missing field here changes nothing, since there is no text from
    // which to choose a register.
    if (auto* properties = builtPage<PropertiesPage>(); properties && field)
        properties->showRegister(field->asString());
}

void TPraticaForm::FieldCALVALORECATASTALEChange(dataset::Field* field)
{
    if (auto* properties = builtPage<PropertiesPage>())
        properties->setCadastralValueCalculated(field && field->asBoolean());
}

void TPraticaForm::FieldTIPOLOGIAChange(dataset::Field* field)
{
    if (auto* deeds = builtPage<DeedsPage>(); deeds && field)
        deeds->showDeedType(field->asString());
}

// --- Navigation ---------------------------------------------------------------------------------

void TPraticaForm::showPage(const QString& tabSheet)
{
    // The page is made before its sheet comes to the front, so the sheet does not first appear
    // empty.
    pageOfTabSheet(tabSheet);
    // The leading :: reaches the helper function of this file, whose name the parameter hides.
    if (QWidget* sheet = ::tabSheet(ui->cxPageControlMAIN, tabSheet))
        ui->cxPageControlMAIN->setCurrentWidget(sheet);
    const casenav::PageInfo* info = casenav::pageInfo(tabSheet);
    if (info && info->listDataSet)
        updateDetailGroup(QString::fromLatin1(info->listDataSet));
}

CasePage* TPraticaForm::shownPage() const { return pageOfTabSheet(currentTabSheet()); }

CasePage* TPraticaForm::pageOfList(const dataset::DataSet* dataSet) const
{
    if (!dataSet)
        return nullptr;
    for (CasePage* p : m_pages) {
        if (p->listDataSet() == dataSet)
            return p;
    }
    // A page not made yet: the page of the dataset's list.
    const casenav::ListInfo* info = casenav::listInfo(casenav::keyOf(datasets(), dataSet));
    CasePage* made = info ? pageOfTabSheet(QString::fromLatin1(info->tabSheet)) : nullptr;
    // The page counts only if it really lists this dataset; otherwise the caller gets null, as for
    // a dataset without a list.
    return made && made->listDataSet() == dataSet ? made : nullptr;
}

void TPraticaForm::selectCurrentRow(const dataset::DataSet* dataSet)
{
    CasePage* owner = pageOfList(dataSet);
    QAbstractItemView* view = owner ? owner->listView() : nullptr;
    if (!view || !view->selectionModel())
        return;
    view->clearSelection();
    // Clearing the selection leaves the current index where it is, so the whole row can be
    // selected from it. An empty list has no valid index and ends with nothing selected.
    const QModelIndex current = view->currentIndex();
    if (current.isValid())
        view->selectionModel()->select(
            current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int TPraticaForm::cadastralSubPageShown() const
{
    const auto* cadastral = builtPage<CadastralDocumentsPage>();
    // The index is kept within 0 to 3: -1 gives 0 and 5 gives 3. A page that has not been made
    // counts as showing its first sub-page.
    return cadastral ? qBound(0, cadastral->subPageIndex(), 3) : 0;
}

void TPraticaForm::setCadastralRange()
{
    if (auto* cadastral = page<CadastralDocumentsPage>())
        cadastral->applySubPageRange();
}

void TPraticaForm::dxNavBar1LinkClick(const QString& linkName)
{
    if (linkName == QLatin1String(cc::dxNavBar1ItemDATIGENERALI)) {
        showPage(cc::cxTabSheetDATI);
    } else if (linkName == QLatin1String(cc::dxNavBar1ItemTECNICO)) {
        showPage(cc::cxTabSheetTECNICO);
    } else if (linkName == QLatin1String(cc::dxNavBar1ItemCOMMITTENTI)) {
        auto* subjects = page<SubjectsPage>();
        // The pause lasts to the end of this branch, so it covers both the change of sheet and the
        // selection of the row.
        UpdatesPause pause(subjects ? subjects->layoutControl() : nullptr);
        showPage(cc::cxTabSheetSOGGETTI);
        selectCurrentRow(ClientDataSetSOGGETTI);
        if (subjects)
            m_dropDetail = subjects->detailDropTarget();
    } else if (linkName == QLatin1String(cc::dxNavBar1ItemDOCUMENTAZIONE)) {
        if (auto* documents = page<RegisterPage>())
            m_dropMaster = documents->fileList();
        // The register is read from the folder again at each click, before its sheet is shown, so
        // files added since the last visit appear.
        AggiornaRegistroDocumenti();
        showPage(cc::cxTabSheetALLEGATI);
    } else if (linkName == QLatin1String(cc::dxNavBar1ItemOPZIONISTAMPA)) {
        showPage(cc::cxTabSheetOPZIONISTAMPA);
    }
    // The bar and the tree never both show a choice; clearing the tree opens no page.
    AnalysisTree* tree = ui->dxNavBar1->analysisTree();
    // A focus change still pending counts as a choice too, even when the tree has no current item.
    if (tree->currentItem() || tree->hasPendingFocusChange())
        tree->clearFocusSilently();
}

void TPraticaForm::cxTreeListANALISIFocusedNodeChanged(QTreeWidgetItem* previous, QTreeWidgetItem* focused)
{
    Q_UNUSED(previous);
    if (!focused)
        return;
    if (const casenav::NodeAction* action = casenav::nodeAction(AnalysisTree::pictureOf(focused))) {
        dataset::DataSet* ds = action->dataSet
            ? casenav::dataSetByKey(datasets(), QString::fromLatin1(action->dataSet))
            : nullptr;
        // An action without a dataset gives no owner, and the drop targets then keep their
        // previous values.
        CasePage* owner = pageOfList(ds);
        if (action->mainDropTarget && owner)
            m_dropMaster = owner->listView();
        if (action->detailDropTarget && owner)
            m_dropDetail = owner->detailDropTarget();
        if (action->cadastralRange)
            setCadastralRange();
        if (action->recomputeAnalyses)
            FieldCHECKANALISIChange(nullptr);
        // The sheet must be in front before ClientDataSetAfterScroll is called, because that
        // method returns at once for a list whose sheet is not showing.
        showPage(action->tabSheet);
        if (ds && action->runAfterPost)
            ClientDataSetAfterPost(ds);
        if (ds) {
            ClientDataSetAfterScroll(ds);
            selectCurrentRow(ds);
        }
    }
    // The counterpart of the clearing in dxNavBar1LinkClick: once a tree node is chosen, no link
    // of the bar stays marked.
    ui->dxNavBar1->clearLinkSelection();
}

void TPraticaForm::cxPageControlIPOCATASTALEChange(int index)
{
    // The page has moved its list, notes and items to the sub-page already.
    if (!ClientDataSetDATI->isActive() || index < 0 || index > 3)
        return;
    // The range comes first, so that the detail group is updated for the rows of the new sub-page
    // and not for those of the one just left.
    setCadastralRange();
    updateDetailGroup(u"IPOCATASTALE"_s);
}

void TPraticaForm::cxPageControlMAINChange(int index)
{
    // The stack reports index -1 when it has no sheet left; widget() then returns null and the
    // focus stays where it is.
    if (QWidget* page = ui->cxPageControlMAIN->widget(index))
        page->setFocus(Qt::OtherFocusReason);
}

void TPraticaForm::TimerNASCONDITimer()
{
    TimerNASCONDI->stop();
    // The analyses are calculated before documentReady goes out, so receivers find the tree up to
    // date. If DATI is not open the calculation returns at once and the signal is emitted all the
    // same.
    FieldCHECKANALISIChange(nullptr);
    emit documentReady();
}

void TPraticaForm::showHelp()
{
    const int topic = currentHelpTopic();
    // The signal is emitted for topic 0 as well, which stands for a sheet without help; only the
    // opening of a file needs a positive topic and a known program folder.
    emit helpRequested(topic);
    if (topic <= 0 || Settaggi::cBinPath.isEmpty())
        return;
    // Topic 120 is looked for as "120.html" in the help folder below cBinPath. If that is not
    // found, the general help.chm in cBinPath itself is opened, and without either nothing
    // happens.
    QString path = casefolder::findFileIgnoringCase(
        QDir(Settaggi::cBinPath).filePath(u"help"_s), QString::number(topic) + u".html"_s);
    if (path.isEmpty())
        path = casefolder::findFileIgnoringCase(Settaggi::cBinPath, u"help.chm"_s);
    if (!path.isEmpty())
        ApriFileAssociato(path);
}
