// The case window's numbered actions (`ActionList1`), what Trafficator runs and the record-editing
// commands on the list of the page shown.

#include "case/ActionShortcutScope.h"
#include "case/CadastralDocumentsPage.h"
#include "case/CaseDialogs.h"
#include "case/CasePage.h"
#include "case/NavigationBar.h"
#include "case/PageFileList.h"
#include "case/PhotoDocumentationPage.h"
#include "case/Pratica.h"
#include "case/PropertiesPage.h"
#include "case/RegisterPage.h"
#include "case/core/AttachmentFiles.h"
#include "case/core/CaseActions.h"
#include "case/core/CaseControlNames.h"
#include "case/core/CaseTextFields.h"
#include "case/core/RecordEditing.h"
#include "case/core/TechniciansArchive.h"
#include "frame/BaseTextTarget.h"
#include "frame/CaseDocumentImportTarget.h"
#include "frame/FileDialogs.h"
#include "frame/InputBox.h"
#include "frame/MethodsGenerali.h"
#include "frame/ReportTarget.h"
#include "frame/RoutineGriglia.h"
#include "frame/SiblingImportTarget.h"
#include "frame/UpdatesPause.h"
#include "frame/core/CaseFolder.h"
#include "frame/core/RoutineDataset.h"
#include "frame/core/RoutineFile.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/Field.h"
#include "ui_Pratica.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextEdit>

using namespace Qt::StringLiterals;
namespace cc = casecontrols;
using recordediting::CaseList;
using recordediting::CaseListInfo;

namespace {

/// The open-file dialog over the documents folder; an existing file chosen, or empty. The window
/// is repainted before the import starts.
QString scegliDocumento(QWidget* parent, const QString& filter, const QString& defaultSuffix = {})
{
    FileDialogRequest request;
    request.folder = Settaggi::cDocumentiPath;
    request.filter = filter;
    request.defaultSuffix = defaultSuffix;
    request.parent = parent;
    const QString cFileName = FileDialogSeam::instance().getOpenFileName(request);
    if (cFileName.isEmpty() || !QFileInfo::exists(cFileName))
        return {};
    parent->repaint();
    return cFileName;
}

using Handler = void (TPraticaForm::*)(QObject*);

/// The handler of each numbered action; null for the placeholders.
Handler handlerOf(int number)
{
    switch (number) {
    case 1:
    case 2:
    case 3:
        return &TPraticaForm::ActionTagliaExecute;
    case 4:
        return &TPraticaForm::ActionDuplicaExecute;
    case 5:
        return &TPraticaForm::ActionAppendiExecute;
    case 6:
        return &TPraticaForm::ActionInserisciExecute;
    case 7:
        return &TPraticaForm::ActionEliminaExecute;
    case 8:
    case 9:
        return &TPraticaForm::ActionSpostaSuExecute;
    case 10:
        return &TPraticaForm::ActionUNDOExecute;
    case 11:
        return &TPraticaForm::ActionStampaBrogliaccioImmobiliExecute;
    case 12:
    case 17:
        return &TPraticaForm::ActionVISUALIZZAEDITORExecute;
    case 13:
        return &TPraticaForm::ActionImportaVisuraPDFExecute;
    case 14:
        return &TPraticaForm::ActionImportazioneZELTExecute;
    case 15:
        return &TPraticaForm::ActionImportazioneTecnicoZELTExecute;
    case 16:
        return &TPraticaForm::ActionImportaTOLVExecute;
    case 22:
        return &TPraticaForm::ActionRinominaExecute;
    case 24:
        return &TPraticaForm::ActionStampaFascicoloExecute;
    case 27:
        return &TPraticaForm::ActionComposizioneTestiBaseExecute;
    case 32:
        return &TPraticaForm::ActionImportazioneDaAltraPraticaKR6Execute;
    case 33:
        return &TPraticaForm::ActionImportaKR1Execute;
    case 34:
        return &TPraticaForm::ActionImportaKR3Execute;
    case 36:
        return &TPraticaForm::ActionAppendiArchivioExecute;
    case 38:
        return &TPraticaForm::ActionComponiRelazioneExecute;
    case 43:
        return &TPraticaForm::ActionEsportaBrogliaccioXLSExecute;
    case 46:
        return &TPraticaForm::ActionRicercaImmobileExecute;
    case 47:
        return &TPraticaForm::ActionImportaVisuraXMLExecute;
    case 52:
        return &TPraticaForm::ActionStampaDocDaRichiedereVenditoreExecute;
    case 53:
        return &TPraticaForm::ActionStampaDocDaRichiedereAcquirenteExecute;
    case 54:
        return &TPraticaForm::ActionInserisciArchivioProfessionistaExecute;
    default:
        return nullptr;
    }
}

/// The clipboard the case windows share when the main window gives them none; it lives until
/// the program ends.
dataset::DataSet* sharedSubjectClipboard()
{
    static QPointer<dataset::DataSet> clipboard;
    if (!clipboard) {
        clipboard = new dataset::DataSet(qApp);
        clipboard->setObjectName(u"ClientDataSetSOGGETTICOPIA"_s);
    }
    return clipboard;
}

/// Cut (1), copy (2) or paste (3) in the focused text editor, the inner editor of a combo or
/// spin box and a cell editor included. False when the focus is on no text editor.
bool editFocusedText(int which)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return false;
    QLineEdit* line = qobject_cast<QLineEdit*>(focus);
    if (!line) {
        if (auto* combo = qobject_cast<QComboBox*>(focus))
            line = combo->lineEdit();
        else if (qobject_cast<QAbstractSpinBox*>(focus))
            line = focus->findChild<QLineEdit*>();
    }
    // QLineEdit, QPlainTextEdit and QTextEdit share the three slots but no base class.
    const auto apply = [which](auto* editor) {
        if (which == 1)
            editor->cut();
        else if (which == 2)
            editor->copy();
        else
            editor->paste();
        return true;
    };
    if (line)
        return apply(line);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        return apply(plain);
    if (auto* rich = qobject_cast<QTextEdit*>(focus))
        return apply(rich);
    return false;
}

/// True when the focus is on \a widget or inside it.
bool hasFocusIn(const QWidget* widget)
{
    const QWidget* focus = QApplication::focusWidget();
    return widget && focus && (focus == widget || widget->isAncestorOf(focus));
}

/// The name of the long-text box of \a page that has the focus (the focused widget or one of its
/// parents), or an empty text.
QString focusedTextBox(const CasePage* page)
{
    if (!page)
        return {};
    const QList<QWidget*> boxes = page->textBoxes();
    for (QWidget* box : boxes) {
        if (hasFocusIn(box))
            return box->objectName();
    }
    return {};
}

QString keyOf(const CaseListInfo& info) { return info.dataSetName.mid(int(qstrlen("ClientDataSet"))); }

/// The lists of the fixed document lists to request, in the system folder.
QString documentToRequest(const QString& fileName)
{
    const QString folder = casefolder::findFileIgnoringCase(Settaggi::cSystemPath, u"DOCUMENTAZIONE"_s);
    const QString dir = folder.isEmpty() ? QDir(Settaggi::cSystemPath).filePath(u"DOCUMENTAZIONE"_s) : folder;
    const QString found = casefolder::findFileIgnoringCase(dir, fileName);
    return found.isEmpty() ? QDir(dir).filePath(fileName) : found;
}

} // namespace

// --- The action list and Trafficator ------------------------------------------------------------

void TPraticaForm::creaActionList1()
{
    for (const caseactions::CaseAction& a : caseactions::caseActions()) {
        auto* action = new QAction(a.caption, this);
        action->setObjectName(a.name);
        action->setShortcut(a.shortcut);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setStatusTip(a.hint);
        addAction(action);
        ActionList1.append(action);
        const Handler handler = handlerOf(a.number);
        if (!handler)
            continue;
        connect(action, &QAction::triggered, this, [this, action, handler] {
            // A dataset error must not travel through Qt's event loop: it is shown, and the
            // command stops where the error came.
            try {
                (this->*handler)(action);
            } catch (const dataset::DataSetError& e) {
                MostraErrore(e.message());
            }
        });
    }
    m_shortcutScope = new ActionShortcutScope(this, ActionList1);
}

void TPraticaForm::eseguiAzione(int nAction, const QString& cFileName)
{
    // CaseWindow::Trafficator() has checked the number already; the list is the last word.
    if (nAction < 1 || nAction > ActionList1.size())
        return;
    QAction* action = ActionList1.at(nAction - 1);
    // The hint is the one way the file name reaches an action.
    action->setStatusTip(cFileName);
    action->trigger();
}

dataset::DataSet* TPraticaForm::subjectClipboard() const
{
    return m_context.SOGGETTICOPIA ? m_context.SOGGETTICOPIA : sharedSubjectClipboard();
}

// --- Editing commands -----------------------------------------------------------------------------

namespace {

/// The list of the page shown, the grid of its rows and what the commands need of them.
struct ShownList
{
    const CaseListInfo* info = nullptr;
    dataset::DataSet* dataSet = nullptr;
    QAbstractItemView* grid = nullptr;
    int tag = 0;

    explicit operator bool() const { return info && dataSet && dataSet->isActive(); }
};

ShownList shownList(const TPraticaForm& form)
{
    ShownList s;
    s.info = recordediting::listOfTabSheet(form.currentTabSheet());
    if (!s.info)
        return s;
    s.dataSet = recordediting::listDataSet(form.datasets(), s.info->list);
    if (const CasePage* page = form.pageOfList(s.dataSet))
        s.grid = page->listView();
    if (s.grid)
        s.tag = s.grid->property(cc::kTagProperty).toInt();
    return s;
}

/// The attachment list of the list's current record, or null.
QAbstractItemView* attachmentListOf(const TPraticaForm& form, const ShownList& s)
{
    const CasePage* page = form.pageOfList(s.dataSet);
    return page ? qobject_cast<QAbstractItemView*>(page->detailDropTarget()) : nullptr;
}

/// The bookmarks of the rows selected in the list's grid (a grid over a model of the list).
QList<dataset::Bookmark> selectedRows(const ShownList& s)
{
    QList<dataset::Bookmark> rows;
    auto* model = s.grid ? qobject_cast<dataset::DataSetModel*>(s.grid->model()) : nullptr;
    if (!model || model->dataSet() != s.dataSet || !s.grid->selectionModel())
        return rows;
    for (const QModelIndex& index : s.grid->selectionModel()->selectedRows())
        rows << s.dataSet->bookmarkAt(index.row());
    return rows;
}

/// What the append and delete commands do on the page shown before their row branches.
enum class FileBranch {
    None, ///< the rows of the page's list
    Files, ///< files or pictures (attachments, photograph, cover picture, signature, register)
    Nothing, ///< nothing at all (the register page with the focus off its list)
};

FileBranch fileBranchOf(const TPraticaForm& form, const ShownList& s)
{
    const QString page = form.currentTabSheet();
    if (page == QLatin1String(cc::cxTabSheetOPZIONISTAMPA) || page == QLatin1String(cc::cxTabSheetTECNICO))
        return FileBranch::Files;
    if (page == QLatin1String(cc::cxTabSheetALLEGATI)) {
        const RegisterPage* documents = form.page<RegisterPage>();
        QAbstractItemView* reg = documents ? documents->fileList() : nullptr;
        return reg && Routine::VerificaGrigliaAttiva(reg) ? FileBranch::Files : FileBranch::Nothing;
    }
    if (!s.info)
        return FileBranch::None;
    if (!s.info->attachmentGrid.isEmpty()) {
        QAbstractItemView* list = attachmentListOf(form, s);
        if (list && Routine::VerificaGrigliaAttiva(list))
            return FileBranch::Files;
    }
    if (s.info->list == CaseList::DocFoto) {
        const PhotoDocumentationPage* photos = form.page<PhotoDocumentationPage>();
        if (photos && hasFocusIn(photos->photo()))
            return FileBranch::Files;
    }
    return FileBranch::None;
}

// Runs the file branch of the append (\a append) or delete command when the page and the focus
// call for it; true when the command was taken.
bool takenByFileList(TPraticaForm& form, const ShownList& s, bool append)
{
    switch (fileBranchOf(form, s)) {
    case FileBranch::Files:
        if (append)
            form.ActionAppendiFile();
        else
            form.ActionEliminaFile();
        return true;
    case FileBranch::Nothing:
        return true;
    case FileBranch::None:
        break;
    }
    return false;
}

// The widget whose repaints a record command stops while it changes the list (the properties'
// layout control), or null.
QWidget* layoutHeldFor(const TPraticaForm& form, const ShownList& s)
{
    const PropertiesPage* properties
        = s.info->list == CaseList::Immobili ? form.page<PropertiesPage>() : nullptr;
    return properties ? properties->layoutControl() : nullptr;
}

} // namespace

void TPraticaForm::ActionTagliaExecute(QObject* Sender)
{
    const int which = int(ActionList1.indexOf(qobject_cast<QAction*>(Sender))) + 1;
    if (which < 1 || which > 3)
        return;
    if (editFocusedText(which))
        return;
    if (currentTabSheet() != QLatin1String(cc::cxTabSheetSOGGETTI) || which == 1)
        return;
    const ShownList s = shownList(*this);
    if (!s)
        return;
    recordediting::CaseRecordEditor editor(datasets(), cArchivioPath);
    if (which == 2) {
        Routine::RegistraModifiche(*s.dataSet);
        editor.copiaSoggetti(selectedRows(s), *subjectClipboard());
        return;
    }
    if (editor.incollaSoggetti(*subjectClipboard(), s.tag) > 0)
        MethodsGenerali::SelezionaRigaCorrente(s.grid);
}

void TPraticaForm::ActionDuplicaExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    const ShownList s = shownList(*this);
    if (!s)
        return;
    UpdatesPause update(layoutHeldFor(*this, s));
    recordediting::CaseRecordEditor editor(datasets(), cArchivioPath);
    if (editor.duplica(s.info->list))
        MethodsGenerali::SelezionaRigaCorrente(s.grid);
}

void TPraticaForm::ActionAppendiExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    const ShownList s = shownList(*this);
    if (takenByFileList(*this, s, true))
        return;
    if (!s)
        return;
    UpdatesPause update(layoutHeldFor(*this, s));
    recordediting::CaseRecordEditor editor(datasets(), cArchivioPath);
    if (editor.appendi(s.info->list, s.tag))
        MethodsGenerali::SelezionaRigaCorrente(s.grid);
}

void TPraticaForm::ActionInserisciExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    const ShownList s = shownList(*this);
    if (!s)
        return;
    // Only on the subjects, where insert is append, does the attachment list take the command.
    if (s.info->list == CaseList::Soggetti && fileBranchOf(*this, s) == FileBranch::Files) {
        ActionAppendiFile();
        return;
    }
    UpdatesPause update(layoutHeldFor(*this, s));
    recordediting::CaseRecordEditor editor(datasets(), cArchivioPath);
    if (editor.inserisci(s.info->list, s.tag))
        MethodsGenerali::SelezionaRigaCorrente(s.grid);
}

void TPraticaForm::ActionEliminaExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    const ShownList s = shownList(*this);
    if (takenByFileList(*this, s, false))
        return;
    if (!s)
        return;
    UpdatesPause update(layoutHeldFor(*this, s));
    // A pending edit is posted first: it may move its row, and the selection with it.
    Routine::RegistraModifiche(*s.dataSet);
    const int subPage = s.info->list == CaseList::IpoCatastale ? cadastralSubPageShown() : 0;
    recordediting::CaseRecordEditor editor(datasets(), cArchivioPath);
    const recordediting::DeleteOutcome outcome = editor.elimina(s.info->list, subPage, selectedRows(s));
    if (outcome.rowsDeleted == 0)
        return;
    MethodsGenerali::SelezionaRigaCorrente(s.grid);
    if (!s.info->attachmentGrid.isEmpty())
        AggiornaElencoAllegati(s.info->attachmentGrid, s.dataSet, s.info->prefix);
    if (s.info->list == CaseList::DocFoto)
        ClientDataSetAfterScroll(s.dataSet);
}

void TPraticaForm::ActionSpostaSuExecute(QObject* Sender)
{
    const bool up = Sender == ActionList1.value(caseactions::actionNumber(u"ActionSpostaSu"_s) - 1);
    const ShownList s = shownList(*this);
    if (!s || !s.info->movable)
        return;
    UpdatesPause update(layoutHeldFor(*this, s));
    recordediting::CaseRecordEditor editor(datasets(), cArchivioPath);
    editor.sposta(s.info->list, up);
    MethodsGenerali::SelezionaRigaCorrente(s.grid);
}

void TPraticaForm::ActionUNDOExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    recordediting::CaseRecordEditor editor(datasets(), cArchivioPath);
    if (!editor.annulla())
        return;
    // An undo posts nothing, so the detail groups and the property's layout follow by hand.
    for (const CaseListInfo& info : recordediting::caseLists())
        updateDetailGroup(keyOf(info));
    ClientDataSetAfterScroll(ClientDataSetIMMOBILI);
}

void TPraticaForm::ActionAppendiArchivioExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    const QString page = currentTabSheet();
    if (page == QLatin1String(cc::cxTabSheetTECNICO)) {
        if (!m_context.MostraTabellaProfessionisti) {
            caseactions::AzioneNonDisponibile();
            return;
        }
        m_context.MostraTabellaProfessionisti(this, ClientDataSetPROFESSIONISTA);
        return;
    }
    using Picker = std::function<void(QWidget*, dataset::DataSet*)>;
    const Picker* picker = nullptr;
    if (page == QLatin1String(cc::cxTabSheetALTRO))
        picker = &m_context.MostraTabellaAltraDocumentazione;
    else if (page == QLatin1String(cc::cxTabSheetSERVITU))
        picker = &m_context.MostraTabellaServitu;
    else if (page == QLatin1String(cc::cxTabSheetVINCOLI))
        picker = &m_context.MostraTabellaVincoli;
    else
        return;
    if (!*picker) {
        caseactions::AzioneNonDisponibile();
        return;
    }
    const ShownList s = shownList(*this);
    if (!s)
        return;
    (*picker)(this, s.dataSet);
    MethodsGenerali::SelezionaRigaCorrente(s.grid);
}

// --- The other actions of the window ----------------------------------------------------------------

void TPraticaForm::ActionVISUALIZZAEDITORExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    const auto text = casetextfields::textFieldFor(
        currentTabSheet(), focusedTextBox(shownPage()), cadastralSubPageShown());
    if (text)
        modificaTestoCampo(text->dataSet, text->field, text->title);
}

void TPraticaForm::modificaTestoCampo(const QString& dataSet, const QString& field, const QString& title)
{
    dataset::DataSet* ds = datasets().byName(dataSet);
    if (!ds || !ds->isActive())
        return;
    // What is being typed in the box belongs to the text the editor opens on.
    Routine::RegistraModifiche(*ds);
    casetextfields::ModificaTestoCampo(*ds, field, title, [this](const QString& caption, const QString& old) {
        QString result;
        MostraVelEditor(caption, old, true, result, this);
        return result;
    });
}

void TPraticaForm::ActionRinominaExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    const ShownList s = shownList(*this);
    if (!s || s.info->attachmentGrid.isEmpty())
        return;
    QAbstractItemView* list = attachmentListOf(*this, s);
    QAbstractItemModel* model = list ? list->model() : nullptr;
    if (!model || model->rowCount() == 0 || model->columnCount() < 2)
        return;
    const int row = list->currentIndex().isValid() ? list->currentIndex().row() : 0;
    const QString shown = model->index(row, 0).data().toString();
    const QString path = model->index(row, 1).data().toString();
    const std::optional<QString> typed
        = InputBox(u"Rinomina"_s, u"Nome dell'allegato:"_s, attachments::proposedName(shown), this);
    if (!typed)
        return;
    // A refused name or a failed move leaves the file and the list as they were, silently.
    if (attachments::renameAttachment(path, shown, *typed) != attachments::RenameResult::Renamed)
        return;
    markWorkFolderChanged();
    AggiornaElencoAllegati(s.info->attachmentGrid, s.dataSet, s.info->prefix);
}

void TPraticaForm::ActionRicercaImmobileExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (currentTabSheet() != QLatin1String(cc::cxTabSheetIMMOBILI) || !ClientDataSetIMMOBILI->isActive()
        || ClientDataSetIMMOBILI->recordCount() < 1)
        return;
    if (MostraRicercaImmobile(*ClientDataSetIMMOBILI, this))
        MethodsGenerali::SelezionaRigaCorrente(
            page<PropertiesPage>() ? page<PropertiesPage>()->grid() : nullptr);
}

void TPraticaForm::ActionStampaDocDaRichiedereVenditoreExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    ApriFileAssociato(documentToRequest(u"Documentazione da richiedere venditore.pdf"_s));
}

void TPraticaForm::ActionStampaDocDaRichiedereAcquirenteExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    ApriFileAssociato(documentToRequest(u"Documentazione da richiedere acquirente.pdf"_s));
}

void TPraticaForm::ActionInserisciArchivioProfessionistaExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    const techniciansarchive::Result result = techniciansarchive::InserisciArchivioProfessionista(
        *ClientDataSetPROFESSIONISTA, techniciansarchive::archivePath());
    if (result.outcome == techniciansarchive::Outcome::Failed)
        MostraErrore(result.error);
}

// --- Actions whose subject comes later --------------------------------------------------------------

namespace {

/// The property list of the case's properties in \a nFormatoStampa, a pending property edit
/// posted first so that the list shows what the window shows.
void stampaBrogliaccio(TPraticaForm& pratica, int nFormatoStampa)
{
    const CaseContext& context = pratica.context();
    if (!context.EseguiStampaBrogliaccioImmobili) {
        caseactions::AzioneNonDisponibile();
        return;
    }
    try {
        pratica.ClientDataSetIMMOBILI->checkBrowseMode();
    } catch (const dataset::DataSetError& e) {
        MostraErrore(e.message());
        return;
    }
    ReportTarget target;
    target.parent = &pratica;
    target.cArchivioPath = pratica.cArchivioPath;
    target.nFormatoStampa = nFormatoStampa;
    target.snapshot = CaseSnapshot::fromDataSets({ { u"IMMOBILI"_s, pratica.ClientDataSetIMMOBILI } });
    context.EseguiStampaBrogliaccioImmobili(target);
}

} // namespace

void TPraticaForm::ActionStampaBrogliaccioImmobiliExecute(QObject*) { stampaBrogliaccio(*this, 1); }
void TPraticaForm::ActionEsportaBrogliaccioXLSExecute(QObject*) { stampaBrogliaccio(*this, 2); }
void TPraticaForm::ActionImportaVisuraPDFExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (!m_context.importSurveyPdf) {
        caseactions::AzioneNonDisponibile();
        return;
    }
    // The main window's survey dialog; the action's hint is no file name for this action.
    const QString cFileName = scegliDocumento(this, u"Documento PDF (*.PDF *.pdf)"_s, u"PDF"_s);
    if (cFileName.isEmpty())
        return;
    m_context.importSurveyPdf(surveyImportTarget(), cFileName, false);
}
void TPraticaForm::ActionImportaVisuraXMLExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (!m_context.importSurveyXml) {
        caseactions::AzioneNonDisponibile();
        return;
    }
    const QString cFileName = scegliDocumento(this, u"Documento XML (*.XML *.xml)"_s, u"XML"_s);
    if (cFileName.isEmpty())
        return;
    // An XML survey is not kept with the case.
    m_context.importSurveyXml(surveyImportTarget(), cFileName);
}
void TPraticaForm::ActionImportazioneZELTExecute(QObject*) { RichiestaZeltStudioTecnico(false); }
void TPraticaForm::ActionImportazioneTecnicoZELTExecute(QObject*) { RichiestaZeltStudioTecnico(true); }
void TPraticaForm::ActionImportaTOLVExecute(QObject* Sender)
{
    Q_UNUSED(Sender);
    if (!m_context.importSiblingFile) {
        caseactions::AzioneNonDisponibile();
        return;
    }
    // Lower-case extensions are listed too, so that the importer can say why it refuses them.
    const QString cFileName = scegliDocumento(this, u"Documenti Tolv (*.TOLV *.TOLVX *.tolv *.tolvx)"_s);
    if (cFileName.isEmpty())
        return;
    const SurveyImportTarget survey = surveyImportTarget();
    SiblingImportTarget target;
    target.SOGGETTI = ClientDataSetSOGGETTI;
    target.IMMOBILI = ClientDataSetIMMOBILI;
    target.parent = this;
    QPointer<TPraticaForm> form(this);
    target.propertyHandlers = [form, handlers = survey.propertyHandlers](bool attached) {
        if (handlers)
            handlers(attached);
        if (attached && form)
            form->ClientDataSetAfterScroll(form->ClientDataSetSOGGETTI);
    };
    m_context.importSiblingFile(target, cFileName);
}
void TPraticaForm::ActionStampaFascicoloExecute(QObject*) { MostraStampaRelazione(1); }
void TPraticaForm::MostraStampaRelazione(int nFormatoStampa)
{
    if (!m_context.printReport) {
        caseactions::AzioneNonDisponibile();
        return;
    }
    ui->dxNavBar1->selectLink(QLatin1String(cc::dxNavBar1ItemDATIGENERALI));
    dxNavBar1LinkClick(QLatin1String(cc::dxNavBar1ItemDATIGENERALI));
    RegistraTuttiDataset();
    CongelaTutto();
    // The datasets come back to their positions also when the report fails.
    struct Unfreeze
    {
        TPraticaForm* form;
        ~Unfreeze() { form->ScongelaTutto(); }
    } unfreeze { this };

    ReportTarget target;
    target.parent = this;
    target.cArchivioPath = cArchivioPath;
    target.nFormatoStampa = nFormatoStampa;
    target.snapshot = CaseSnapshot::fromDataSets({ { u"DATI"_s, ClientDataSetDATI },
        { u"IMMOBILI"_s, ClientDataSetIMMOBILI }, { u"SOGGETTI"_s, ClientDataSetSOGGETTI },
        { u"IPOCATASTALE"_s, ClientDataSetIPOCATASTALE }, { u"URBANISTICA"_s, ClientDataSetURBANISTICA },
        { u"ATTI"_s, ClientDataSetATTI }, { u"CERTIFICAZIONI"_s, ClientDataSetCERTIFICAZIONI },
        { u"ALTRO"_s, ClientDataSetALTRO }, { u"SERVITU"_s, ClientDataSetSERVITU },
        { u"VINCOLI"_s, ClientDataSetVINCOLI }, { u"DOCFOTO"_s, ClientDataSetDOCFOTO },
        { u"SOPRALLUOGHI"_s, ClientDataSetSOPRALLUOGHI }, { u"OPZIONISTAMPA"_s, ClientDataSetOPZIONISTAMPA },
        { u"PROFESSIONISTA"_s, ClientDataSetPROFESSIONISTA }, { u"STRUTTURALE"_s, ClientDataSetSTRUTTURALE },
        { u"SICUREZZA"_s, ClientDataSetSICUREZZA }, { u"AMBIENTE"_s, ClientDataSetAMBIENTE },
        { u"MANUTENZIONE"_s, ClientDataSetMANUTENZIONE } });
    m_context.printReport(target);
    AggiornaRegistroDocumenti();
}
void TPraticaForm::ActionComposizioneTestiBaseExecute(QObject* Sender)
{
    const auto* action = qobject_cast<const QAction*>(Sender);
    if (!m_context.composeBaseText || !action) {
        caseactions::AzioneNonDisponibile();
        return;
    }
    RegistraTuttiDataset();
    CongelaTutto();
    const auto unfreeze = qScopeGuard([this] { ScongelaTutto(); });

    BaseTextTarget target;
    target.parent = this;
    target.cArchivioPath = cArchivioPath;
    target.cFileName = action->statusTip();
    target.snapshot = CaseSnapshot::fromDataSets(
        { { u"DATI"_s, ClientDataSetDATI }, { u"IMMOBILI"_s, ClientDataSetIMMOBILI },
            { u"SOGGETTI"_s, ClientDataSetSOGGETTI }, { u"URBANISTICA"_s, ClientDataSetURBANISTICA },
            { u"PROFESSIONISTA"_s, ClientDataSetPROFESSIONISTA } });
    if (const dataset::Field* id = ClientDataSetSOGGETTI->findField(u"IDUNICO"_s);
        id && !ClientDataSetSOGGETTI->isEmpty() && !id->isNull())
        target.idSoggettoCorrente = id->value().toLongLong();
    m_context.composeBaseText(target);
    AggiornaRegistroDocumenti();
}
namespace {

// The case as the copy from another document and the sibling imports get it; afterwards the
// pages show the rows that came in.
CaseDocumentImportTarget caseDocumentImportTarget(TPraticaForm* form, QProgressBar* progressBar)
{
    CaseDocumentImportTarget target;
    const PraticaDatasets ds = form->datasets();
    const std::pair<const char*, dataset::DataSet*> lists[] = { { "DATI", ds.DATI },
        { "IMMOBILI", ds.IMMOBILI }, { "SOGGETTI", ds.SOGGETTI }, { "IPOCATASTALE", ds.IPOCATASTALE },
        { "URBANISTICA", ds.URBANISTICA }, { "ATTI", ds.ATTI }, { "CERTIFICAZIONI", ds.CERTIFICAZIONI },
        { "ALTRO", ds.ALTRO }, { "SERVITU", ds.SERVITU }, { "VINCOLI", ds.VINCOLI },
        { "DOCFOTO", ds.DOCFOTO }, { "SOPRALLUOGHI", ds.SOPRALLUOGHI }, { "STRUTTURALE", ds.STRUTTURALE },
        { "SICUREZZA", ds.SICUREZZA }, { "AMBIENTE", ds.AMBIENTE }, { "MANUTENZIONE", ds.MANUTENZIONE } };
    for (const auto& [key, dataSet] : lists) {
        if (dataSet)
            target.dataSets.insert(QString::fromLatin1(key), dataSet);
    }
    target.caseFolder = form->cArchivioPath;
    target.caseDocument = form->cNomeFilePraticaKR;
    QPointer<TPraticaForm> window(form);
    target.fieldRules = [window] {
        if (!window)
            return;
        dataset::DataSet* dati = window->ClientDataSetDATI;
        window->FieldIMMOBILELOCATOChange(dati->findField(u"IMMOBILELOCATO"_s));
        window->FieldQUOTEUNIVOCHEChange(dati->findField(u"QUOTEUNIVOCHE"_s));
        window->FieldCHECKANALISIChange(nullptr);
    };
    target.propertyHandlers = form->surveyImportTarget().propertyHandlers;
    target.workFolderChanged = [window] {
        if (window)
            window->markWorkFolderChanged();
    };
    target.progressBar = progressBar;
    target.parent = form;
    return target;
}

void showImportedRows(TPraticaForm* form, const CaseDocumentImportTarget& target)
{
    if (auto* cadastral = form->builtPage<CadastralDocumentsPage>())
        form->cxPageControlIPOCATASTALEChange(cadastral->subPageIndex());
    for (dataset::DataSet* dataSet : target.dataSets) {
        if (dataSet != form->ClientDataSetDATI)
            form->ClientDataSetAfterScroll(dataSet);
    }
}

} // namespace

void TPraticaForm::ActionImportazioneDaAltraPraticaKR6Execute(QObject*)
{
    if (!m_context.MostraCopyDatidaDocKR6) {
        caseactions::AzioneNonDisponibile();
        return;
    }
    const CaseDocumentImportTarget target = caseDocumentImportTarget(this, m_context.progressBar);
    m_context.MostraCopyDatidaDocKR6(target);
    showImportedRows(this, target);
}
void TPraticaForm::ActionImportaKR1Execute(QObject*)
{
    if (!m_context.MostraImportaKR1) {
        caseactions::AzioneNonDisponibile();
        return;
    }
    const CaseDocumentImportTarget target = caseDocumentImportTarget(this, m_context.progressBar);
    m_context.MostraImportaKR1(target);
    showImportedRows(this, target);
}
void TPraticaForm::ActionImportaKR3Execute(QObject*)
{
    if (!m_context.MostraImportaKR3) {
        caseactions::AzioneNonDisponibile();
        return;
    }
    // Lower-case extensions are listed too: documents copied from Windows often have them.
    const QString cFileName = scegliDocumento(this, u"Documenti Pradelto (*.KR3 *.kr3)"_s, u"KR3"_s);
    if (cFileName.isEmpty())
        return;
    const CaseDocumentImportTarget target = caseDocumentImportTarget(this, m_context.progressBar);
    m_context.MostraImportaKR3(target, cFileName);
    showImportedRows(this, target);
}
void TPraticaForm::ActionComponiRelazioneExecute(QObject*) { MostraStampaRelazione(2); }
