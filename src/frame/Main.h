#pragma once

#include "frame/CaseContext.h"
#include "frame/MainServices.h"

#include <QColor>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <memory>

class CaseWindow;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
namespace dataset {
class DataSet;
}
class QProgressBar;
class QSplashScreen;
class QTimer;

namespace companion {
class CompanionLink;
enum class Answer;
}

/// The one main window of the program: the MDI frame of the case windows, with its status bar
/// (hint, version, progress bar `cxProgressBar1`, keyboard state), the recent documents and the
/// reference datasets that the case windows and dialogs share.
///
/// Creating it runs the start-up steps that read the settings (FormCreate); its first show runs
/// the steps that load the tables (FormShow). When a step finds the program cannot run (the
/// program key is missing, a required table cannot be read), the window hides itself and ends
/// the application once its event loop runs (applicazioneTerminata()).
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    /// \a argomenti: the command-line arguments after the program name, relative paths already
    /// made absolute against the start directory.
    explicit TMainForm(const QStringList& argomenti = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    QMdiArea* mdiArea() const { return m_mdiArea; }
    QProgressBar* cxProgressBar1() const { return m_progressBar; }
    QSplashScreen* splash() const { return m_splash.get(); }
    QTimer* TimerOpen() const { return m_timerOpen; }
    /// The status bar panel with the program's version.
    QLabel* pannelloVersione() const { return m_versionLabel; }

    /// True once a start-up step has decided that the program ends.
    bool applicazioneTerminata() const { return m_terminata; }
    /// The initial folder of the open dialog `OpenDialogMAIN` (`cDataPath` when it exists).
    QString cartellaInizialeApri() const { return m_cartellaInizialeApri; }
    /// The help file, `cBinPath` + "/HELP.CHM".
    QString fileAiuto() const { return m_fileAiuto; }

    /// Number of open case windows (those of the MDI area whose close has not gone through).
    int nMdiChilds() const;
    /// The recent documents, most recent first (at most five are kept by the open command);
    /// written back to the user's settings when the window is destroyed.
    QStringList btnMRUItem;
    /// The command-line document, set when `TimerOpen` fires and cleared by the open command.
    QString cFileNameParametro;

    /// The reference tables shared by the case windows and dialogs, loaded when the window is
    /// first shown and never saved: the municipalities (twice, the second copy for lookup combo
    /// boxes), indexed on COMUNE; the cadastral offices on CITTA; the land qualities on
    /// "DESCRIZIONE;IDUNICO". Owned by the window.
    dataset::DataSet* ClientDataSetCOMUNI = nullptr;
    dataset::DataSet* ClientDataSetCOMUNIFORLOOKUP = nullptr;
    dataset::DataSet* ClientDataSetUFFICI = nullptr;
    dataset::DataSet* ClientDataSetQUALITATERRENI = nullptr;
    /// The subject clipboard: the subjects' fields, empty at start, never saved. Every case window
    /// the window creates copies and pastes subjects through it. Owned by the window.
    dataset::DataSet* ClientDataSetSOGGETTICOPIA = nullptr;

    /// Tree-list styles coloured by the skin (invalid: the widget's default).
    QColor cxStyleTREELIST;
    QColor cxStyleTREELISTODD;
    QColor cxStyleTREELISTEVEN;

    // --- Commands (MainMenu.cpp, MainComandi.cpp) ------------------------------------------------

    /// Makes the case windows the open command creates (the full case window, tests' recording
    /// windows), each given caseContext(): \a context with the window's reference datasets and
    /// subject clipboard filled in. Without a factory no case opens.
    void setCaseWindowFactory(CaseWindowFactory factory, CaseContext context = {});
    /// The context a case window gets.
    CaseContext caseContext() const;
    /// The dialogs of other subsystems that the commands open.
    void setServices(MainServices services) { m_services = std::move(services); }

    /// The menu or tool-bar item named \a name ("btnSalva", "btnTaglia", ...), or nullptr.
    QAction* azione(const QString& name) const;
    /// The file-driven submenus and the open-window list.
    QMenu* menuModificaTestiBase() const { return m_menuModificaTestiBase; }
    QMenu* menuModificaSchemiSuperfici() const { return m_menuModificaSchemiSuperfici; }
    QMenu* menuComposizioneDocumentiIntegrativi() const { return m_menuComposizione; }
    QMenu* menuWindows() const { return m_menuWindows; }
    /// The recent-documents items as the "&File" menu shows them.
    QList<QAction*> vociDocumentiRecenti() const;

    /// The case window of the active MDI child, or nullptr.
    CaseWindow* casoAttivo() const;
    /// The open case windows in the order they were opened (`btnWindows`).
    QList<CaseWindow*> btnWindows() const;
    /// The cover panel that hides the MDI area while a case window is built.
    QWidget* cxGroupBoxNASCONDI() const { return m_copertura; }
    /// Hides the cover panel (the case window does it once it is built).
    void nascondiCopertura();
    /// The channel to the companion program (requests are sent by the case window and the
    /// technicians table).
    companion::CompanionLink* companionLink() const { return m_companion; }
    /// The status bar's hint panel.
    QLabel* pannelloSuggerimenti() const { return m_hintLabel; }

    /// New document: proposes "Nuovo documento.KR6" in `cDataPath` (" (n)" with n open windows)
    /// and opens it, always empty.
    void btnNuovoClick();
    /// Opens a document; \a Sender says where its name comes from: a recent-documents item, the
    /// timer of the command-line document, the "&Apri documento ..." item (the open dialog) or
    /// the new-document item. Returns the new case window, or nullptr.
    CaseWindow* btnApriClick(QObject* Sender);
    /// Saves \a pratica into its document, or through the save-as dialog with \a salvaConNome or
    /// for a "Nuovo documento". True when a document was written with every file; otherwise the
    /// case stays modified (a cancelled save-as leaves the flag as it was).
    bool btnSalvaClick(CaseWindow* pratica, bool salvaConNome);
    /// How a save ended.
    enum class SaveOutcome {
        Saved, ///< the document was written with every file
        NotWritten, ///< no document was written: no window, or the save-as dialog was cancelled
        FilesInUse, ///< written, but files in use were left out (`cFileInUso` lists them)
        Failed, ///< writing the datasets or the document failed (the error was shown)
    };
    /// btnSalvaClick() with the way the save ended.
    SaveOutcome salvaPratica(CaseWindow* pratica, bool salvaConNome);
    /// Closes the active case window, if any.
    void btnChiudiClick();
    /// Closes the active case window, or the main window when none is open.
    void btnEsciClick();
    /// Forwards the item \a Sender to the active case window as its action number, and a
    /// base-text item as action 27 with its file.
    void btnCallTrafficatorClick(QObject* Sender);
    /// Rebuilds \a Sender from the files of \a cPath with the extension \a cExt (and \a cExt2).
    void AggiungiMenu(QMenu* Sender, const QString& cPath, const QString& cExt, const QString& cExt2 = {});
    /// Rebuilds the three file-driven submenus from their folders.
    void costruisciMenuFile();
    /// Enables the case commands exactly while a case window is active.
    void UpdateItems();
    /// Asks a name and creates a surface scheme from the template.
    void btnCreaNuovoSchemaSuperficiClick();
    void BtnFinestreOrizzontaliClick();
    void brnFinestreVerticaliClick();
    void btnFinestreCascataClick();
    void btnHelpClick();
    void btnRicercaAggiornamentiInternetClick();
    /// The settings dialog; afterwards the currency options are read again and a changed folder
    /// of case documents becomes the open and save dialogs' starting folder.
    void btnImpostazioniClick();
    /// The companion program's answer (the main window's side of the exchange).
    void WndProcPrincipale(companion::Answer answer);

signals:
    /// `TimerOpen` found the command-line document: the open command takes it from
    /// cFileNameParametro.
    void documentoDaAprire(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void creaComandi();
    void creaMenu();
    void creaBarraStrumenti();
    void FormCreateComandi();
    void FormShowComandi();
    void FormDestroy();
    void ShowHint(const QString& hint);
    void aggiornaDocumentiRecenti();
    void aggiornaMenuWindows();
    void affianca(Qt::Orientation orientation);
    void apriPaginaWeb(const QString& settingName);
    void nonDisponibile();
    QAction* nuovaAzione(const QString& name, const QString& text, const QKeySequence& shortcut = {});
    CaseWindow* apriFinestraCaso(const QString& cFileName, const QString& folder);

    CaseWindowFactory m_caseWindowFactory;
    CaseContext m_caseContext;
    MainServices m_services;

    QMenu* m_menuFile = nullptr;
    QMenu* m_menuModifica = nullptr;
    QMenu* m_menuOperazioni = nullptr;
    QMenu* m_menuStampe = nullptr;
    QMenu* m_menuModificaTestiBase = nullptr;
    QMenu* m_menuModificaSchemiSuperfici = nullptr;
    QMenu* m_menuComposizione = nullptr;
    QMenu* m_menuWindows = nullptr;
    QAction* m_mruSeparator = nullptr;
    QList<QAction*> m_mruActions;
    QWidget* m_copertura = nullptr;
    companion::CompanionLink* m_companion = nullptr;
    QPointer<QWidget> m_ultimaFinestraAttiva;
    QString m_nomeNuovoDocumento;
    QString m_cartellaSalva;

    void FormCreate();
    void FormShow();
    void TimerOpenTimer();
    void terminaApplicazione();
    bool CaricaTabelleRiferimento(QString* errore);

    QStringList m_argomenti;
    QMdiArea* m_mdiArea = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_hintLabel = nullptr;
    QLabel* m_versionLabel = nullptr;
    QLabel* m_keysLabel = nullptr;
    QTimer* m_timerOpen = nullptr;
    std::unique_ptr<QSplashScreen> m_splash;
    QString m_cartellaInizialeApri;
    QString m_fileAiuto;
    bool m_programKeyFound = false;
    bool m_shown = false;
    bool m_terminata = false;
};

/// The main window while it exists (null before and after). Other subsystems are given what they
/// need of it (CaseContext) and never read this.
extern TMainForm* MainForm;
