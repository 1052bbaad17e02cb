// The main window's commands: new, open, save and close of case documents, the recent list, the
// window list and tiling, forwarding to the case window, the file-driven submenus, the companion
// program's answers and the service entries.

#include "frame/AboutForm.h"
#include "frame/Assistenza.h"
#include "frame/CaseWindow.h"
#include "frame/ConsensoTicket.h"
#include "frame/DBBrowser.h"
#include "frame/FileDialogs.h"
#include "frame/Impostazioni.h"
#include "frame/InfoSistemaForm.h"
#include "frame/InputBox.h"
#include "frame/Main.h"
#include "frame/RicercaAggiornamenti.h"
#include "frame/core/FolderSettings.h"
#include "frame/core/MainCommands.h"
#include "frame/core/MenuFile.h"
#include "frame/core/Mru.h"
#include "frame/core/OpzioniValuta.h"
#include "frame/core/PraticaVuota.h"
#include "frame/core/RoutFile.h"
#include "frame/core/RoutineFile.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Seams.h"
#include "frame/core/Settaggi.h"
#include "frame/core/SurfaceSchemes.h"
#include "frame/core/WaitCursor.h"
#include "platform/companion/CompanionLink.h"
#include "platform/dataset/DataSet.h"
#include "platform/settings/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusTipEvent>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <exception>

using maincommands::documentCaption;
using maincommands::isNewDocument;

namespace {

// Name of the dynamic property that carries a menu entry's full path from AggiungiMenu() to
// btnCallTrafficatorClick(). Both must use this constant, or the path is lost without an error.
const char* const kDescrizione = "descrizione";
// The pattern is listed in both cases so that the dialog also matches names where file names are
// case-sensitive.
const QString kFiltroDocumenti = QStringLiteral("Documenti Ardevo (*.KR6 *.kr6)");

/// Runs a function when the scope is left, also by an exception.
template <typename F> class AtExit
{
public:
    explicit AtExit(F f)
        : m_f(std::move(f))
    {
    }
    // Destructors are noexcept by default, so a function that throws here ends the program. Pass
    // only work that handles its own errors.
    ~AtExit() { m_f(); }
    // A copy would run the function a second time when it is destroyed.
    AtExit(const AtExit&) = delete;
    AtExit& operator=(const AtExit&) = delete;

private:
    F m_f;
};

// The text is read as UTF-8, so accented letters in an exception's message reach the message box
// unchanged.
QString messageOf(const std::exception& error) { return QString::fromUtf8(error.what()); }

/// A function of the services, or the notice that it is not available yet.
template <typename Function, typename... Args> void call(const Function& function, Args&&... args)
{
    // The entries of m_services may be left unset. The test turns an unset one into a notice, so
    // menu commands can be connected without knowing which services are present.
    if (function)
        function(std::forward<Args>(args)...);
    else
        MostraFunzioneNonDisponibile();
}

// qobject_cast gives null for a null pointer, so a null widget is simply not an editor.
bool isTextEditor(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget);
}

} // namespace

// Must be called before the first case is opened: without a factory, apriFinestraCaso() deletes
// the work folder and opens nothing.
void TMainForm::setCaseWindowFactory(CaseWindowFactory factory, CaseContext context)
{
    m_caseWindowFactory = std::move(factory);
    m_caseContext = std::move(context);
}

// Starts from the context given to setCaseWindowFactory() and overwrites the shared tables, the
// progress bar and the companion function with this window's own. It is rebuilt for each case
// window, so a table replaced here reaches the windows opened afterwards.
CaseContext TMainForm::caseContext() const
{
    CaseContext context = m_caseContext;
    context.COMUNI = ClientDataSetCOMUNI;
    context.COMUNIFORLOOKUP = ClientDataSetCOMUNIFORLOOKUP;
    context.UFFICI = ClientDataSetUFFICI;
    context.QUALITATERRENI = ClientDataSetQUALITATERRENI;
    context.SOGGETTICOPIA = ClientDataSetSOGGETTICOPIA;
    context.progressBar = m_progressBar;
    // The lambda holds this window's pointer, so it must not be called after the window is gone.
    // The caller must pass a valid error pointer: it is written, without a test, whenever the
    // result is false, and left alone when it is true.
    context.askCompanion = [this](bool technician, QString* error) {
        const auto request = technician ? companion::Request::Technician : companion::Request::Subjects;
        // The tests go from the general to the particular, bus, then program, then sending, so the
        // user reads the first cause that applies.
        if (!m_companion || !m_companion->isConnected()) {
            *error = QStringLiteral("Impossibile comunicare con ZELT Studio Tecnico: il bus di sessione "
                                    "non è disponibile.");
            return false;
        }
        if (!m_companion->companionRunning()) {
            *error = QStringLiteral("ZELT Studio Tecnico non è in esecuzione: avviare il programma e "
                                    "ripetere l'operazione.");
            return false;
        }
        if (!m_companion->sendRequest(request)) {
            *error = QStringLiteral("Impossibile inviare la richiesta a ZELT Studio Tecnico.");
            return false;
        }
        // True means only that the request was sent. The answer arrives later, through the link's
        // signal, in WndProcPrincipale().
        return true;
    };
    return context;
}

// --- Life of the window -------------------------------------------------------------------------

void TMainForm::FormCreateComandi()
{
    // The list is put in order once, before the File menu or an opened document uses it.
    btnMRUItem = mru::normalized(btnMRUItem);

    // Looks the action up by object name, so creaComandi() must have created the actions already.
    // A misspelt name gives a null sender, and the command stays unconnected with only a warning
    // from Qt at run time.
    auto on = [this](const char* name, auto slot) {
        connect(azione(QString::fromLatin1(name)), &QAction::triggered, this, slot);
    };
    on("btnNuovo", [this] { btnNuovoClick(); });
    // btnApriClick() decides what to open from its sender, so the action is handed over
    // explicitly.
    on("btnApri", [this] { btnApriClick(azione(QStringLiteral("btnApri"))); });
    on("btnChiudi", [this] { btnChiudiClick(); });
    // The active case is looked up at the click, not when the connection is made.
    on("btnSalva", [this] { btnSalvaClick(casoAttivo(), false); });
    on("btnSalvaConNome", [this] { btnSalvaClick(casoAttivo(), true); });
    on("btnEsci", [this] { btnEsciClick(); });
    // Connects each command that forwardedAction() maps to a positive number with one common
    // handler. Direct children suffice, since nuovaAzione() makes the window the parent; recent
    // entries belong to the File menu and are not met here.
    for (QAction* action : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (maincommands::forwardedAction(action->objectName()) > 0)
            connect(action, &QAction::triggered, this, [this, action] { btnCallTrafficatorClick(action); });
    }

    on("btnImpostazioni", [this] { btnImpostazioniClick(); });
    on("btnInfoSistema", [this] { MostraInfoSistema(this); });
    // With no case open the browser receives an empty path instead of a case's work folder.
    on("btnDatabaseBrowser", [this] {
        CaseWindow* pratica = casoAttivo();
        MostraDBBrowser(pratica ? pratica->cArchivioPath : QString(), this);
    });
    on("btnAbout", [this] { MostraAbout(this); });
    on("btnAssistenza", [this] { MostraAssistenza(this); });
    // The remote-assistance program itself is not part of the program yet.
    on("btnAssistenzaRemota", [this] {
        if (ChiediConsenso(true, this))
            MostraFunzioneNonDisponibile();
    });
    on("btnRicercaAggiornamentiInternet", [this] { btnRicercaAggiornamentiInternetClick(); });
    on("BtnFinestreOrizzontali", [this] { BtnFinestreOrizzontaliClick(); });
    on("brnFinestreVerticali", [this] { brnFinestreVerticaliClick(); });
    on("btnFinestreCascata", [this] { btnFinestreCascataClick(); });
    on("btnHelp", [this] { btnHelpClick(); });
    // The selection returns a path that is needed afterwards, so this service is tested by hand
    // instead of through call(). The editor opens only if the returned path names an existing
    // file.
    on("btnCreaNuovoTestoBase", [this] {
        if (!m_services.MostraSelezioneTestoBase) {
            MostraFunzioneNonDisponibile();
            return;
        }
        const QString testo = m_services.MostraSelezioneTestoBase();
        if (EsisteFile(testo))
            call(m_services.MostraModificaTestiBase, testo);
    });
    on("btnCreaNuovoSchemaSuperfici", [this] { btnCreaNuovoSchemaSuperficiClick(); });
    on("btnComuniZoneUrbanistiche", [this] { call(m_services.MostraTabellaComuni); });
    on("btnCRITERISUP", [this] { call(m_services.MostraTabellaCriteriSuperfici, QString()); });
    on("btnServitu", [this] { call(m_services.MostraTabellaServitu); });
    on("btnAltraDocumentazione", [this] { call(m_services.MostraTabellaAltraDocumentazione); });
    on("btnVincoli", [this] { call(m_services.MostraTabellaVincoli); });
    on("btnTabellaProfessionisti", [this] { call(m_services.MostraTabellaProfessionisti); });
    on("btnUltimeNovita", [this] { apriPaginaWeb(QStringLiteral("ReleaseNotesUrl")); });
    on("btnConsultaFAQ", [this] { apriPaginaWeb(QStringLiteral("FaqUrl")); });
    on("btnManuale", [this] { apriPaginaWeb(QStringLiteral("ManualUrl")); });

    // Queued: the document opens once the timer's handler has finished.
    connect(
        this, &TMainForm::documentoDaAprire, this, [this] { btnApriClick(m_timerOpen); },
        Qt::QueuedConnection);
    // Activating another case and moving the focus both change which commands apply, so both
    // signals lead to UpdateItems().
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &TMainForm::UpdateItems);
    connect(qApp, &QApplication::focusChanged, this, [this] {
        // activeWindow() is null while another program is in front. The last window of this
        // program is then kept, so WndProcPrincipale() can still tell where the user was when the
        // companion's answer comes in.
        if (QWidget* window = QApplication::activeWindow())
            m_ultimaFinestraAttiva = window;
        UpdateItems();
    });
    connect(m_companion, &companion::CompanionLink::answerReceived, this, &TMainForm::WndProcPrincipale);
    UpdateItems();
}

// The file-driven submenus are filled here, not while the menus are being built. Showing the
// window again is harmless to them, because AggiungiMenu() empties a menu before filling it.
void TMainForm::FormShowComandi()
{
    costruisciMenuFile();
    UpdateItems();
}

void TMainForm::FormDestroy()
{
    // Cut first: closing windows and moving focus would otherwise call UpdateItems() while the
    // main window is being taken apart.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(m_mdiArea, nullptr, this, nullptr);
    // Windows still open here were never closed (the program is ending otherwise): each may
    // still save its case.
    for (CaseWindow* pratica : btnWindows())
        pratica->FormDestroy();
    // Written after the loop, so a change that a late save makes to the recent list is still
    // stored.
    ScriviDocumentiRecenti(btnMRUItem);
}

// Closes the cases from the newest to the oldest, then counts what is left. One case that stays
// open keeps the whole program running, but the others are still asked to close.
void TMainForm::closeEvent(QCloseEvent* event)
{
    // A copy of the list, so windows that disappear during the loop do not disturb the iteration.
    const QList<CaseWindow*> windows = btnWindows();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        (*it)->chiudi();
    if (nMdiChilds() > 0) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// Takes status tips before QMainWindow, which would show them in its status bar, and sends them to
// the hint label. Returning true marks the event as handled.
bool TMainForm::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

// The cover is not in a layout, so it has to follow the size of the MDI area by hand. The event is
// then passed on, and the area still handles its own resize.
bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_mdiArea && event->type() == QEvent::Resize && m_copertura)
        m_copertura->setGeometry(m_mdiArea->rect());
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::ShowHint(const QString& hint)
{
    // A hint that isHintShown() refuses leaves the previous text in place.
    if (maincommands::isHintShown(hint))
        m_hintLabel->setText(hint);
}

// --- Case windows -------------------------------------------------------------------------------

int TMainForm::nMdiChilds() const { return int(btnWindows().size()); }

// Lists the case windows in creation order, whatever their stacking. Closed ones are skipped
// because a sub window may stay in the area for a moment after closing; counting it would make
// closeEvent() refuse to end the program.
QList<CaseWindow*> TMainForm::btnWindows() const
{
    QList<CaseWindow*> out;
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* pratica = qobject_cast<CaseWindow*>(sub->widget()); pratica && !pratica->isClosed())
            out << pratica;
    }
    return out;
}

CaseWindow* TMainForm::casoAttivo() const
{
    // currentSubWindow() keeps its value while the program is not the active one, where
    // activeSubWindow() would give null. The commands and the companion's answers therefore still
    // find their case.
    QMdiSubWindow* sub = m_mdiArea->currentSubWindow();
    auto* pratica = sub ? qobject_cast<CaseWindow*>(sub->widget()) : nullptr;
    return pratica && !pratica->isClosed() ? pratica : nullptr;
}

void TMainForm::nascondiCopertura()
{
    if (m_copertura)
        m_copertura->hide();
}

// Enables or disables the commands that need a case. The tool bar shows the same QAction objects
// as the menus, so its buttons follow without further work.
void TMainForm::UpdateItems()
{
    CaseWindow* pratica = casoAttivo();
    const bool on = pratica != nullptr;
    for (QMenu* menu : { m_menuModifica, m_menuOperazioni, m_menuStampe }) {
        // Both the menu and its entries are switched: disabling the menu alone would leave the
        // entries enabled on the tool bar and through their shortcuts.
        menu->menuAction()->setEnabled(on);
        for (QAction* action : menu->actions())
            action->setEnabled(on);
    }
    for (const char* name : { "btnSalva", "btnSalvaConNome", "btnChiudi" })
        azione(QString::fromLatin1(name))->setEnabled(on);
    QWidget* focus = QApplication::focusWidget();
    // Must follow the loop over the menus, which has just enabled this action along with the rest
    // of its menu. Cutting also needs the focus in a text editor inside the active case, so a
    // focused field of another window does not count.
    azione(QStringLiteral("btnTaglia"))
        ->setEnabled(on && focus && pratica->isAncestorOf(focus) && isTextEditor(focus));
}

// Takes over the work folder that btnApriClick() unpacked: it is deleted if no window can be made,
// and otherwise belongs to the case window through cArchivioPath. Returns null on failure, after
// hiding the cover.
CaseWindow* TMainForm::apriFinestraCaso(const QString& cFileName, const QString& folder)
{
    // The cover hides the area while the case window is built and filled. It goes away at
    // documentReady, or by hand on the two failing paths.
    m_copertura->setGeometry(m_mdiArea->rect());
    m_copertura->show();
    m_copertura->raise();

    CaseWindow* pratica = m_caseWindowFactory ? m_caseWindowFactory(caseContext()) : nullptr;
    if (!pratica) {
        // A main window given no case windows opens no case.
        nascondiCopertura();
        EliminaCartella(folder);
        return nullptr;
    }
    // Path and name are set before InizializzaDocumento() runs, so the window already knows its
    // folder and document when it loads.
    pratica->cArchivioPath = folder;
    pratica->cNomeFilePraticaKR = cFileName;
    pratica->setWindowTitle(documentCaption(cFileName));
    // The window only asks to be saved; the work is done here, because the dialogs, the recent
    // list and the start folders belong to the main window.
    connect(pratica, &CaseWindow::saveRequested, this,
        [this, pratica](bool saveAs) { btnSalvaClick(pratica, saveAs); });
    connect(pratica, &CaseWindow::documentReady, this, &TMainForm::nascondiCopertura);
    QMdiSubWindow* sub = m_mdiArea->addSubWindow(pratica);
    // Closing the sub window deletes it together with the case window inside, so pointers to a
    // case must not be kept across a close. aggiornaMenuWindows() uses a QPointer for this reason.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    m_mdiArea->setActiveSubWindow(sub);
    try {
        pratica->InizializzaDocumento();
    } catch (const std::exception& error) {
        // A case file that cannot be read: the window goes, with its work folder.
        nascondiCopertura();
        // Cleared before closing: a document that failed to load has no changes of the user's to
        // keep.
        pratica->lPraticaModificata = false;
        pratica->chiudi();
        MostraErrore(messageOf(error));
        return nullptr;
    }
    // Reached only after a successful load, so an unreadable file does not enter the recent list.
    // A new document is left out as well, until salvaPratica() gives it a name.
    if (!isNewDocument(cFileName))
        mru::add(btnMRUItem, cFileName);
    return pratica;
}

void TMainForm::btnNuovoClick()
{
    // The proposed path depends on the number of open cases. It travels in a member because
    // btnApriClick() receives nothing but its sender.
    m_nomeNuovoDocumento = maincommands::newDocumentPath(Settaggi::cDataPath, nMdiChilds());
    btnApriClick(azione(QStringLiteral("btnNuovo")));
}

// Common way in for new, open, recent and start-up documents: find the name by the sender, unpack
// into a work folder, check it, open the window. Returns null when nothing was opened, also when
// the dialog was cancelled.
CaseWindow* TMainForm::btnApriClick(QObject* Sender)
{
    QString cFileName;
    bool nuovo = false;
    auto* action = qobject_cast<QAction*>(Sender);
    // The list is searched by pointer, so just the entries now in the File menu count. Each one
    // carries its path as data, because its text has doubled ampersands.
    if (action && m_mruActions.contains(action)) {
        cFileName = action->data().toString();
    } else if (Sender == m_timerOpen) {
        cFileName = cFileNameParametro;
        // Emptied once used, so a second queued signal finds no name and opens nothing.
        cFileNameParametro.clear();
    } else if (Sender && Sender == azione(QStringLiteral("btnNuovo"))) {
        cFileName = m_nomeNuovoDocumento;
        nuovo = true;
    } else if (Sender && Sender == azione(QStringLiteral("btnApri"))) {
        FileDialogRequest request;
        request.folder = m_cartellaInizialeApri;
        request.filter = kFiltroDocumenti;
        request.defaultSuffix = maincommands::kDocumentExtension;
        request.parent = this;
        cFileName = FileDialogSeam::instance().getOpenFileName(request);
    }
    if (cFileName.isEmpty())
        return nullptr;

    // Set after the file dialog, which thus still has the normal cursor.
    WaitCursor cursor;
    // Runs on every return below, so the commands are right after a failure too.
    AtExit refresh([this] { UpdateItems(); });

    TRoutFileForm container;
    QString errore;
    QString dettaglio;
    // A new case never takes the content of a file that happens to have its name.
    const QString folder = container.Apri(nuovo ? QString() : cFileName, false, &errore, &dettaglio);
    // From here until apriFinestraCaso() this method owns the folder, and each failing path after
    // this one deletes it.
    if (folder.isEmpty()) {
        if (nuovo)
            errore = QStringLiteral("Impossibile creare il documento ") + cFileName;
        MostraErrore(dettaglio.isEmpty() ? errore : errore + QStringLiteral(":\r\n") + dettaglio);
        return nullptr;
    }
    // Must come before the check on DATI.XML, which new cases go through as well.
    if (nuovo && !CreaPraticaVuota(folder, &errore)) {
        EliminaCartella(folder);
        MostraErrore(errore);
        return nullptr;
    }
    // A container without this file is not a case. Its name also leaves the recent list, so the
    // user is not offered it again.
    if (!QFileInfo(folder + QStringLiteral("/DATI.XML")).isFile()) {
        mru::remove(btnMRUItem, cFileName);
        EliminaCartella(folder);
        MostraMessaggio(QStringLiteral("Impossibile aprire il documento ") + cFileName);
        return nullptr;
    }
    return apriFinestraCaso(cFileName, folder);
}

// Reports true for a complete save alone; files in use, a failure and a cancelled dialog all give
// false.
bool TMainForm::btnSalvaClick(CaseWindow* pratica, bool salvaConNome)
{
    return salvaPratica(pratica, salvaConNome) == SaveOutcome::Saved;
}

// Writes the datasets to the work folder, packs the folder into the document, then opens the
// datasets again. The result keeps apart a full save, a save with files in use, an error, and
// nothing written.
TMainForm::SaveOutcome TMainForm::salvaPratica(CaseWindow* pratica, bool salvaConNome)
{
    if (!pratica)
        return SaveOutcome::NotWritten;
    // The list is shared by the whole program, so names left by an earlier operation would
    // otherwise be reported as part of this save.
    Settaggi::cFileInUso.clear();
    // A document that has no file of its own yet is asked for a name even on a plain save.
    const bool conNome = salvaConNome || isNewDocument(pratica->cNomeFilePraticaKR);
    QString documento = pratica->cNomeFilePraticaKR;
    if (conNome) {
        FileDialogRequest request;
        request.folder = m_cartellaSalva.isEmpty() ? m_cartellaInizialeApri : m_cartellaSalva;
        request.filter = kFiltroDocumenti;
        request.defaultSuffix = maincommands::kDocumentExtension;
        request.parent = this;
        documento = maincommands::withDocumentExtension(FileDialogSeam::instance().getSaveFileName(request));
    }

    QString errore;
    bool scritto = false;
    {
        WaitCursor cursor;
        // No input may change the case while its datasets are being written and reopened. The
        // guard below enables the window again at the end of the block, also if something
        // unexpected is thrown.
        pratica->setEnabled(false);
        AtExit enable([pratica] { pratica->setEnabled(true); });
        try {
            pratica->SalvaTutto();
        } catch (const std::exception& error) {
            errore = messageOf(error);
        }
        // A folder whose datasets were not all written is not packed: the document would hold
        // a mix of old and new files.
        if (errore.isEmpty() && !documento.isEmpty())
            scritto = SalvaDocumento(pratica->cArchivioPath, documento, &errore);
        // The case takes its new name only once the file is written. After a failed or cancelled
        // "save as" it keeps its old name and title.
        if (scritto && conNome) {
            pratica->cNomeFilePraticaKR = documento;
            pratica->setWindowTitle(documentCaption(documento));
            if (!isNewDocument(documento))
                mru::add(btnMRUItem, documento);
        }
        // Runs whatever happened above, so the case can be used again after an error or a
        // cancelled dialog.
        try {
            pratica->ApriTutto();
        } catch (const std::exception& error) {
            // The first error is kept, since it is the cause. A failure here after a good write
            // still makes the result Failed, although the document is on disk.
            if (errore.isEmpty())
                errore = messageOf(error);
        }
        // Three cases: a full save clears the modified mark, an error or a file in use sets it,
        // and a cancelled dialog leaves it as it was.
        const bool completo = scritto && errore.isEmpty() && Settaggi::cFileInUso.isEmpty();
        if (completo)
            pratica->lPraticaModificata = false;
        else if (!errore.isEmpty() || !Settaggi::cFileInUso.isEmpty())
            pratica->lPraticaModificata = true;
    }
    // The messages wait until the block has ended, so they appear with the normal cursor and the
    // case window enabled.
    if (!errore.isEmpty())
        MostraErrore(errore);
    if (!Settaggi::cFileInUso.isEmpty())
        MostraMessaggio(maincommands::filesInUseMessage(Settaggi::cFileInUso));
    // Tested before scritto: an error usually leaves scritto false too, and would otherwise be
    // reported as NotWritten.
    if (!errore.isEmpty())
        return SaveOutcome::Failed;
    if (!scritto)
        return SaveOutcome::NotWritten;
    return Settaggi::cFileInUso.isEmpty() ? SaveOutcome::Saved : SaveOutcome::FilesInUse;
}

void TMainForm::btnChiudiClick()
{
    if (CaseWindow* pratica = casoAttivo())
        pratica->chiudi();
}

// With a case open, the exit command closes just that case; the program ends when it is used with
// no active case.
void TMainForm::btnEsciClick()
{
    if (CaseWindow* pratica = casoAttivo())
        pratica->chiudi();
    else
        close();
}

// Serves two kinds of action: fixed commands, known by object name, and the entries of the
// composition submenu, which have no name and carry a path in the property.
void TMainForm::btnCallTrafficatorClick(QObject* Sender)
{
    if (nMdiChilds() <= 0 || !Sender)
        return;
    CaseWindow* pratica = casoAttivo();
    if (!pratica)
        return;
    if (const int numero = maincommands::forwardedAction(Sender->objectName()); numero > 0)
        pratica->Trafficator(numero, {});
    // A fixed command has no such property and gives an empty string here.
    const QString descrizione = Sender->property(kDescrizione).toString();
    if (maincommands::isComposableBaseText(descrizione))
        pratica->Trafficator(maincommands::kComposeBaseText, descrizione);
}

void TMainForm::WndProcPrincipale(companion::Answer answer)
{
    // The answer goes to the case window only while it is the active form of the program.
    CaseWindow* pratica = casoAttivo();
    const bool mainActive = !m_ultimaFinestraAttiva || m_ultimaFinestraAttiva == this;
    // An answer that cannot go to a case is offered to the professionals' import, which is not
    // given the answer itself. If that service is not set, the answer is dropped.
    if (pratica && mainActive)
        pratica->ImportaDatiDaZeltStudioTecnico(answer);
    else if (m_services.ImportaProfessionistiDaZeltStudioTecnico)
        m_services.ImportaProfessionistiDaZeltStudioTecnico();
}

// --- Recent documents and window list -----------------------------------------------------------

QList<QAction*> TMainForm::vociDocumentiRecenti() const { return m_mruActions; }

// Called each time the File menu is about to open, so changes to btnMRUItem need no update of
// their own. Deleting the old actions also takes them out of the menu.
void TMainForm::aggiornaDocumentiRecenti()
{
    qDeleteAll(m_mruActions);
    m_mruActions.clear();
    for (const QString& path : std::as_const(btnMRUItem)) {
        // A copy for display: "A&B" becomes "A&&B", which the menu shows as "A&B" instead of
        // underlining the B. The data keeps the real path.
        QString text = path;
        auto* action = new QAction(text.replace(QLatin1Char('&'), QStringLiteral("&&")), m_menuFile);
        action->setObjectName(QStringLiteral("btnMRUItem"));
        action->setData(path);
        action->setStatusTip(path);
        connect(action, &QAction::triggered, this, [this, action] { btnApriClick(action); });
        m_menuFile->addAction(action);
        m_mruActions << action;
    }
}

// Rebuilt at each opening of the submenu. clear() deletes the earlier entries, which belong to the
// menu.
void TMainForm::aggiornaMenuWindows()
{
    m_menuWindows->clear();
    CaseWindow* attivo = casoAttivo();
    for (CaseWindow* pratica : btnWindows()) {
        QString text = pratica->windowTitle();
        QAction* action = m_menuWindows->addAction(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setCheckable(true);
        action->setChecked(pratica == attivo);
        // The case may be closed and deleted while the entry still exists; the QPointer then
        // becomes null and the click does nothing.
        const QPointer<CaseWindow> target(pratica);
        connect(action, &QAction::triggered, this, [this, target] {
            if (!target || !target->mdiSubWindow())
                return;
            // Activating a minimized window would leave it minimized, so it is restored first.
            if (target->mdiSubWindow()->isMinimized())
                target->mdiSubWindow()->showNormal();
            m_mdiArea->setActiveSubWindow(target->mdiSubWindow());
        });
    }
}

// Shares the area among the case windows in creation order. Minimized ones are left alone and take
// no share.
void TMainForm::affianca(Qt::Orientation orientation)
{
    QList<QMdiSubWindow*> subs;
    for (CaseWindow* pratica : btnWindows()) {
        if (QMdiSubWindow* sub = pratica->mdiSubWindow(); sub && !sub->isMinimized())
            subs << sub;
    }
    if (subs.isEmpty())
        return;
    const QRect area = m_mdiArea->viewport()->rect();
    const int n = int(subs.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = subs.at(i);
        // Cases open maximized, so each one leaves that state before it is given a size.
        sub->showNormal();
        if (orientation == Qt::Horizontal) {
            // One above the other, each as wide as the area.
            const int top = area.top() + area.height() * i / n;
            // Each edge is computed from the whole height, not by adding up rounded shares, so no
            // gap is left. With height 100 and three windows the edges are 0, 33, 66 and 100, and
            // the heights 33, 33 and 34.
            const int bottom = area.top() + area.height() * (i + 1) / n;
            sub->setGeometry(area.left(), top, area.width(), bottom - top);
        } else {
            const int left = area.left() + area.width() * i / n;
            const int right = area.left() + area.width() * (i + 1) / n;
            sub->setGeometry(left, area.top(), right - left, area.height());
        }
    }
}

void TMainForm::BtnFinestreOrizzontaliClick() { affianca(Qt::Horizontal); }

void TMainForm::brnFinestreVerticaliClick() { affianca(Qt::Vertical); }

void TMainForm::btnFinestreCascataClick() { m_mdiArea->cascadeSubWindows(); }

// --- File-driven submenus and schemes -----------------------------------------------------------

void TMainForm::AggiungiMenu(QMenu* Sender, const QString& cPath, const QString& cExt, const QString& cExt2)
{
    if (!Sender)
        return;
    // Deletes the old entries, which belong to the menu. The "new" commands added at the end
    // belong to the main window and survive.
    Sender->clear();
    const QList<menufile::Entry> entries
        = cPath.isEmpty() ? QList<menufile::Entry>() : menufile::entries(cPath, cExt, cExt2);
    for (const menufile::Entry& entry : entries) {
        auto* action = new QAction(entry.caption, Sender);
        action->setProperty(kDescrizione, entry.path);
        action->setStatusTip(entry.path);
        const QString path = entry.path;
        // The menu decides what a click does: edit the base text, edit the scheme, or pass the
        // path to the active case.
        if (Sender == m_menuModificaTestiBase)
            connect(action, &QAction::triggered, this,
                [this, path] { call(m_services.MostraModificaTestiBase, path); });
        else if (Sender == m_menuModificaSchemiSuperfici)
            connect(action, &QAction::triggered, this,
                [this, path] { call(m_services.MostraTabellaCriteriSuperfici, path); });
        else
            connect(action, &QAction::triggered, this, [this, action] { btnCallTrafficatorClick(action); });
        Sender->addAction(action);
    }
    if (Sender == m_menuModificaTestiBase) {
        Sender->addSeparator();
        Sender->addAction(azione(QStringLiteral("btnCreaNuovoTestoBase")));
    } else if (Sender == m_menuModificaSchemiSuperfici) {
        Sender->addSeparator();
        Sender->addAction(azione(QStringLiteral("btnCreaNuovoSchemaSuperfici")));
    }
}

// Reads the folders again at each call. The composition menu also lists PDF files, whereas the
// editing menu over the same folder takes RTF alone.
void TMainForm::costruisciMenuFile()
{
    AggiungiMenu(m_menuModificaTestiBase, Settaggi::cTestiPath, QStringLiteral("RTF"));
    AggiungiMenu(m_menuModificaSchemiSuperfici, surfaceschemes::folder(), QStringLiteral("CDS"));
    AggiungiMenu(m_menuComposizione, Settaggi::cTestiPath, QStringLiteral("RTF"), QStringLiteral("PDF"));
}

void TMainForm::btnCreaNuovoSchemaSuperficiClick()
{
    const std::optional<QString> nome
        = InputBox(QStringLiteral("Crea schema superfici"), QStringLiteral("Nome dello schema:"), {}, this);
    // No value and an empty name both end the command without a message.
    if (!nome || nome->isEmpty())
        return;
    if (!surfaceschemes::isAcceptableName(*nome)) {
        MostraMessaggio(surfaceschemes::refusedNameMessage());
        return;
    }
    const QString schema = surfaceschemes::schemePath(*nome);
    // Cancel is the default button, so a hasty Enter does not overwrite an existing scheme.
    if (EsisteFile(schema)
        && !ChiediOkAnnulla(QStringLiteral("Schema già esistente. Sovrascriverlo?"), MessageButton::Cancel))
        return;
    QString errore;
    if (!surfaceschemes::copyTemplate(schema, &errore))
        MostraErrore(errore);
    if (EsisteFile(schema)) {
        call(m_services.MostraTabellaCriteriSuperfici, schema);
        // Lists the new scheme at once; otherwise the submenu would show it only after the next
        // reading of the folders.
        AggiungiMenu(m_menuModificaSchemiSuperfici, surfaceschemes::folder(), QStringLiteral("CDS"));
    }
}

// --- Settings --------------------------------------------------------------------------------------

void TMainForm::btnImpostazioniClick()
{
    ImpostazioniContext context;
    context.comuniForLookup = ClientDataSetCOMUNIFORLOOKUP;
    context.tabelle.comuni = ClientDataSetCOMUNI;
    context.tabelle.uffici = ClientDataSetUFFICI;
    context.visualizzaImmagine = m_services.MostraViewImg;
    if (MostraImpostazioni(context, this)) {
        // A new folder of case documents is where the open and save dialogs start from now on.
        m_cartellaInizialeApri = Settaggi::cDataPath;
        // Both start folders are reset, so a folder remembered from before no longer applies to
        // "save as".
        m_cartellaSalva = Settaggi::cDataPath;
    }
    // Outside the test above, so the currency options are read again even when the dialog was
    // cancelled.
    QString errore;
    if (!CaricaOpzioniValuta(&errore))
        MostraErrore(errore);
}

// --- Help, web pages, updates -------------------------------------------------------------------

void TMainForm::btnHelpClick()
{
    if (!QFileInfo::exists(m_fileAiuto)) {
        MostraErrore(QStringLiteral("Impossibile avviare il file\r\nFile non trovato: ") + m_fileAiuto);
        return;
    }
    ApriFileAssociato(m_fileAiuto);
}

// Opens a page whose address is stored under "Web" in the machine settings. It is read at the
// click, so a changed setting takes effect without a restart.
void TMainForm::apriPaginaWeb(const QString& settingName)
{
    const settings::SettingsStore machine(settings::Scope::Machine, settings::Access::ReadOnly);
    const QString address = machine.readString(QStringLiteral("Web"), settingName);
    const QUrl url = QUrl::fromUserInput(address);
    // fromUserInput() completes a bare host name with http, and turns a local path into a file
    // address. The test on the scheme refuses the latter, so a setting cannot open a local file.
    if (address.isEmpty() || !url.isValid()
        || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        MostraMessaggio(QStringLiteral("Indirizzo della pagina non impostato"));
        return;
    }
    if (!ShellOpenSeam::instance().openUrl(url))
        MostraErrore(QStringLiteral("Impossibile aprire la pagina ") + address);
}

void TMainForm::btnRicercaAggiornamentiInternetClick()
{
    // An empty result means there is nothing to install, and the date below is left untouched.
    const QString risultato = RicercaAggiornamenti(false, this);
    if (risultato.isEmpty())
        return;
    const QString tabella = Settaggi::cSystemPath + QStringLiteral("/AUTOUPDATE.CDS");
    try {
        dataset::DataSet autoUpdate;
        autoUpdate.loadFromFile(tabella);
        autoUpdate.first();
        autoUpdate.edit();
        // The date is stored before the installer starts, as the program may end right after. An
        // error here is shown but does not stop the update.
        autoUpdate.fieldByName(QStringLiteral("LASTUPDATE"))->setAsDate(Oggi());
        autoUpdate.post();
        autoUpdate.saveToFile(tabella, dataset::PacketFormat::XmlUtf8);
    } catch (const dataset::DataSetError& error) {
        MostraErrore(error.message());
    }
    // The program ends only when the desktop took the verified package.
    if (AvviaSetupScaricato(risultato))
        close();
}
