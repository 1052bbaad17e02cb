#pragma once

#include "case/CasePages.h"
#include "case/core/CaseAttachments.h"
#include "case/core/PraticaDatasets.h"
#include "frame/CaseContext.h"
#include "frame/CaseWindow.h"
#include "frame/MethodsGenerali.h"
#include "frame/SurveyImportTarget.h"
#include "platform/dataset/DataSet.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

class ActionShortcutScope;
class CaseDialogCommands;
class QAbstractItemView;
class CasePage;
struct PageCommand;
class NavigationBar;
class QAction;
class QMenu;
class QModelIndex;
class QStackedWidget;
class QTimer;
class QTreeWidgetItem;

namespace Ui {
class TPraticaForm;
}

namespace dataset {
class Field;
}

/// The case window: one open case document, its eighteen datasets loaded from the work folder
/// `cArchivioPath`, its twenty pages behind the navigation bar and the analysis tree.
///
/// Everything it uses from outside (the main window's reference datasets and subject clipboard,
/// the importers it calls) comes in its CaseContext.
///
/// The main window creates it, assigns the work folder, the document and the caption and calls
/// InizializzaDocumento(), which loads every case file or, when one is missing or unreadable,
/// none of them (the main window then reports the error and closes the window, which deletes its
/// work folder; the document was never touched). Saving is the main window's command, which
/// calls SalvaTutto(), packs the folder and calls ApriTutto() again. Closing with its question
/// is CaseWindow's.
///
/// The work folder goes with the window only when nothing is left unsaved (saved, answered No,
/// never changed), and only when it is a numbered folder directly inside the work path; a window
/// destroyed with unsaved changes keeps its folder and tells the user where it is.
class TPraticaForm : public CaseWindow
{
    Q_OBJECT

public:
    using PageFactory = std::function<QList<CasePage*>(QWidget* parent)>;

    /// \a pages makes the window's pages (createCasePages() when empty); tests build a window
    /// around stand-in controls with it.
    explicit TPraticaForm(CaseContext context = {}, const PageFactory& pages = {}, QWidget* parent = nullptr);
    ~TPraticaForm() override;

    /// The datasets are frozen (CongelaTutto()).
    bool lCongelato = false;
    /// Positions of the frozen datasets, one slot per dataset of casenav::freezeOrder().
    QList<dataset::Bookmark> aTbPos;

    /// \name The case datasets (owned by the window, named as their objectName)
    ///@{
    dataset::DataSet* ClientDataSetDATI = nullptr;
    dataset::DataSet* ClientDataSetIMMOBILI = nullptr;
    dataset::DataSet* ClientDataSetSOGGETTI = nullptr;
    dataset::DataSet* ClientDataSetIPOCATASTALE = nullptr;
    dataset::DataSet* ClientDataSetURBANISTICA = nullptr;
    dataset::DataSet* ClientDataSetATTI = nullptr;
    dataset::DataSet* ClientDataSetCERTIFICAZIONI = nullptr;
    dataset::DataSet* ClientDataSetALTRO = nullptr;
    dataset::DataSet* ClientDataSetSERVITU = nullptr;
    dataset::DataSet* ClientDataSetVINCOLI = nullptr;
    dataset::DataSet* ClientDataSetDOCFOTO = nullptr;
    dataset::DataSet* ClientDataSetSOPRALLUOGHI = nullptr;
    dataset::DataSet* ClientDataSetOPZIONISTAMPA = nullptr;
    dataset::DataSet* ClientDataSetPROFESSIONISTA = nullptr;
    dataset::DataSet* ClientDataSetSTRUTTURALE = nullptr;
    dataset::DataSet* ClientDataSetSICUREZZA = nullptr;
    dataset::DataSet* ClientDataSetAMBIENTE = nullptr;
    dataset::DataSet* ClientDataSetMANUTENZIONE = nullptr;
    ///@}

    /// The case datasets and the reference datasets, as the pages get them.
    PraticaDatasets datasets() const;
    /// What the window was given when it was created.
    const CaseContext& context() const { return m_context; }
    /// The case as the survey importer gets it: the property list, the main window's
    /// municipalities (the lookup copy when the main window gives no loaded one) and land
    /// qualities, the work folder; during the insertion the layout updates of
    /// `dxLayoutControlIMMOBILI` are suspended, and afterwards the after-scroll handler runs once
    /// for the last property; a kept survey marks the work folder changed.
    SurveyImportTarget surveyImportTarget();

    /// Wires the window and loads the case. Throws dataset::DataSetError with
    /// "Impossibile aprire il documento " + document + the failing file and its reason when a
    /// case file cannot be loaded; every dataset is then closed again.
    void InizializzaDocumento() override;
    /// Loads every case file that is not loaded yet (all of them or none), then refreshes the
    /// detail groups and the subjects' document text. Called again after every save, when it
    /// reloads nothing and keeps every edit. Throws like InizializzaDocumento().
    void ApriTutto() override;
    /// Posts every pending edit and writes the eighteen datasets into `cArchivioPath`, each file
    /// atomically. Throws dataset::DataSetError at the first failure; later files are not
    /// written.
    void SalvaTutto() override;
    /// Posts every pending edit; an edit that cannot be posted is reported and stays pending.
    void RegistraTuttiDataset() override;
    /// The companion program's answer: its exchange file's subjects are appended to the case's,
    /// or its technician replaces the case technician.
    void ImportaDatiDaZeltStudioTecnico(companion::Answer answer) override;
    /// Shows the subjects (or technician) page and asks the companion program for its data.
    void RichiestaZeltStudioTecnico(bool technician);
    /// Freezes the seventeen datasets other than DATI around printing (never nested);
    /// \a lParziale has no effect.
    void CongelaTutto(bool lParziale = false);
    /// Returns every frozen dataset to its position (the cadastral list to the range of the
    /// sub-page shown first) and enables its controls; a position no longer valid gives the
    /// first record.
    void ScongelaTutto(bool lParziale = false);

    /// \name Numbered actions and record editing (PraticaAzioni.cpp)
    ///@{
    /// `ActionList1`: the numbered actions, entry i being number i + 1 (caseactions::caseActions()).
    QList<QAction*> ActionList1;
    /// The subject clipboard `ClientDataSetSOGGETTICOPIA` of the main window (the context's),
    /// shared by the case windows. Without one the windows share a clipboard of their own.
    dataset::DataSet* subjectClipboard() const;
    void ActionTagliaExecute(QObject* Sender);
    void ActionDuplicaExecute(QObject* Sender);
    void ActionAppendiExecute(QObject* Sender);
    void ActionInserisciExecute(QObject* Sender);
    void ActionEliminaExecute(QObject* Sender);
    void ActionSpostaSuExecute(QObject* Sender);
    void ActionUNDOExecute(QObject* Sender);
    void ActionAppendiArchivioExecute(QObject* Sender);
    void ActionVISUALIZZAEDITORExecute(QObject* Sender);
    void ActionRinominaExecute(QObject* Sender);
    void ActionRicercaImmobileExecute(QObject* Sender);
    void ActionStampaDocDaRichiedereVenditoreExecute(QObject* Sender);
    void ActionStampaDocDaRichiedereAcquirenteExecute(QObject* Sender);
    void ActionInserisciArchivioProfessionistaExecute(QObject* Sender);
    /// Action 13: the survey PDF chosen in the survey dialog, through the context's importer;
    /// without one it is not available.
    void ActionImportaVisuraPDFExecute(QObject* Sender);
    /// The actions whose subject is not part of the program yet show caseactions::AzioneNonDisponibile().
    void ActionStampaBrogliaccioImmobiliExecute(QObject* Sender);
    void ActionEsportaBrogliaccioXLSExecute(QObject* Sender);
    void ActionImportaVisuraXMLExecute(QObject* Sender);
    void ActionImportazioneZELTExecute(QObject* Sender);
    void ActionImportazioneTecnicoZELTExecute(QObject* Sender);
    void ActionImportaTOLVExecute(QObject* Sender);
    void ActionStampaFascicoloExecute(QObject* Sender);
    void ActionComposizioneTestiBaseExecute(QObject* Sender);
    void ActionImportazioneDaAltraPraticaKR6Execute(QObject* Sender);
    void ActionImportaKR1Execute(QObject* Sender);
    void ActionImportaKR3Execute(QObject* Sender);
    void ActionComponiRelazioneExecute(QObject* Sender);
    ///@}

    /// The commercial surface of the general data (PraticaSuperfici.cpp): the general data are
    /// posted, the surface dialog opens with the current `SUPERFICIE`, and on OK a different
    /// total becomes `SUPERFICIE` (posted).
    void cxDBButtonEditSUPERFICIEPropertiesButtonClick();

    /// The after-post handler: marks the case modified and refreshes the dataset's detail group.
    void ClientDataSetAfterPost(dataset::DataSet* dataSet);
    void ClientDataSetIMMOBILIAfterDelete(dataset::DataSet* dataSet);
    /// The cursor refresh of a list dataset; acts only while the dataset's page is shown.
    void ClientDataSetAfterScroll(dataset::DataSet* dataSet);

    /// \name Field rules (null \a field: recompute only)
    ///@{
    void FieldCHECKANALISIChange(dataset::Field* field);
    void FieldIMMOBILELOCATOChange(dataset::Field* field);
    void FieldQUOTEUNIVOCHEChange(dataset::Field* field);
    void FieldCATASTOChange(dataset::Field* field);
    void FieldCALVALORECATASTALEChange(dataset::Field* field);
    void FieldTIPOLOGIAChange(dataset::Field* field);
    ///@}

    /// \name Navigation
    ///@{
    void dxNavBar1LinkClick(const QString& linkName);
    void cxTreeListANALISIFocusedNodeChanged(QTreeWidgetItem* previous, QTreeWidgetItem* focused);
    /// The one-shot timer after loading: analysis states, conclusions, cost total, cover panel.
    void TimerNASCONDITimer();
    ///@}

    /// \name Files of the records (PraticaAllegati.cpp)
    ///@{
    /// The file branches of actions 5 and 7: attach a chosen file to the current record, give
    /// the photo row its photograph, set the cover picture or the signature, add a file to the
    /// register; and their removal.
    void ActionAppendiFile();
    void ActionEliminaFile();
    /// Files dropped on \a target, the page's record list or its detail (the attachment list,
    /// the photo, the register); acceptsFileDrop() says whether \a target takes them now.
    void DMTextTargetALLEGATIDETAILDrop(QWidget* target, const QStringList& files);
    bool acceptsFileDrop(const QWidget* target) const;
    /// Subjects dragged from the companion program onto the subjects list: \a text is the
    /// drag's two lines (the window id it started in, the folder of its subjects' table).
    void DMTextTargetSOGGETTIDrop(const QString& text);
    /// Opens the focused file of an attachment list or of the register with the desktop.
    void cxGridIPOALLEGATITableView1DblClick(QAbstractItemView* list);
    /// Opens the user's documents folder, from which files can be dragged onto the page.
    void cxButtonIPORISORSEClick();
    /// "Adattamento automatico delle fotografie al formato di stampa": after the question,
    /// AdattaFotoDocumentazione().
    void MenuItemADATTAMENTOFOTOClick();
    /// Fits every photograph not printed on a whole page to the print size, the progress on the
    /// main window's bar; "Operazione completata" when every one was fitted, else the list of
    /// those that were not.
    void AdattaFotoDocumentazione();
    ///@}

    /// Marks the case modified after a change to the work folder's files that touched no
    /// dataset (a scan, a rename, an attached or deleted file).
    void markWorkFolderChanged() { lPraticaModificata = true; }

    /// The document's name for the close question ("Villa" for ".../Villa.KR6").
    QString documentName() const;
    NavigationBar* navigationBar() const;
    QStackedWidget* pageControl() const;
    /// The objectName of the tab sheet shown.
    QString currentTabSheet() const;
    /// Every page of the window, each made now if it was not yet (a page is made when it is
    /// first shown or used).
    QList<CasePage*> pages() const
    {
        const_cast<TPraticaForm*>(this)->buildAllPages();
        return m_pages;
    }
    /// The window's page of class \a P, made now if it was not yet, or nullptr (a window built
    /// with other pages).
    template <class P> P* page() const
    {
        if (P* made = builtPage<P>())
            return made;
        auto* self = const_cast<TPraticaForm*>(this);
        for (qsizetype slot = 0; slot < m_makers.size(); ++slot) {
            if (!m_made[slot] && m_makers[slot].pageClass->inherits(&P::staticMetaObject))
                return qobject_cast<P*>(self->buildPage(slot));
        }
        return nullptr;
    }
    /// The window's page of class \a P if it is made already, else nullptr.
    template <class P> P* builtPage() const
    {
        const_cast<TPraticaForm*>(this)->preparePages();
        for (CasePage* p : m_pages) {
            if (auto* found = qobject_cast<P*>(p))
                return found;
        }
        return nullptr;
    }
    /// The page of the tab sheet \a tabSheet, made now if it was not yet, or nullptr.
    CasePage* pageOfTabSheet(const QString& tabSheet) const;
    /// The page in the tab sheet shown, or nullptr.
    CasePage* shownPage() const;
    /// The page whose list is \a dataSet, or nullptr.
    CasePage* pageOfList(const dataset::DataSet* dataSet) const;
    bool isLoaded() const { return m_loaded; }
    /// Where files dropped on a page's main list and on the current record's attachment list
    /// go (the widgets the navigation chose last); null before any choice.
    QWidget* dropTargetAllegatiMaster() const { return m_dropMaster; }
    QWidget* dropTargetAllegatiDetail() const { return m_dropDetail; }
    /// The help topic of the page shown (0 when it has none).
    int currentHelpTopic() const;
    /// \name Popup menus (PraticaMenu.cpp)
    ///@{
    /// The operations popup `PopupMenuOPERAZIONI` (made at its first use), opened by the lists,
    /// the attachment lists, the pages and the list groups' buttons; its entries run the
    /// numbered actions or the handlers below.
    QMenu* operationsMenu();
    /// Shows the entries of the operations popup that the page shown and the focus call for;
    /// runs every time the popup opens.
    void PopupMenuOPERAZIONIPopup();
    /// Flips the print mark `STAMPAALLEGATI` of the current record of the focused list (left in
    /// edit); nothing when the focus is on no such list.
    void MenuItemSTAMPAALLEGATIClick();
    /// "Assegnazione multipla quote ..." on the properties selected in their list.
    void MenuItemASSEGNAZIONEQUOTEClick();
    /// A double click on the print-mark column of \a grid flips the mark of its row; other
    /// columns ignore it.
    void cxGridIPOCATASTALEDBTableView1CellDblClick(QAbstractItemView* grid, const QModelIndex& index);
    /// The picture popup `PopupMenuIMMAGINE` of the signature, the cover picture and the photo.
    QMenu* pictureMenu();
    /// Gives the picture of the page shown the focus and shows "Visualizza immagine" where there
    /// is a picture to view (print options, technician).
    void PopupMenuIMMAGINEPopup();
    ///@}

    /// The commands of the boxes' buttons and of the scanner buttons (null before
    /// InizializzaDocumento()).
    CaseDialogCommands* dialogCommands() const { return m_dialogCommands; }
    void setVisible(bool visible) override;

public slots:
    /// The cadastral sub-page \a index (0 to 3) was chosen.
    void cxPageControlIPOCATASTALEChange(int index);
    void cxPageControlMAINChange(int index);

signals:
    /// F1 was pressed on a page with help topic \a topic.
    void helpRequested(int topic);

protected:
    void showEvent(QShowEvent* event) override;
    /// Runs action \a nAction of ActionList1 after giving it \a cFileName as its hint (its status
    /// tip) (PraticaAzioni.cpp).
    void eseguiAzione(int nAction, const QString& cFileName) override;

private:
    dataset::DataSet* makeDataSet(const char* key);
    void wireDataSet(dataset::DataSet* dataSet);
    void setAnalysisHandlers(bool attached);
    void updateDetailGroup(const QString& key);
    void showPage(const QString& tabSheet);
    void selectCurrentRow(const dataset::DataSet* dataSet);
    void setCadastralRange();
    int cadastralSubPageShown() const;
    void AggiornaImmagineDocFoto();
    void AggiornaElencoAllegati(const QString& gridName, dataset::DataSet* dataSet, const QString& prefix);
    void AggiornaRegistroDocumenti();
    /// The report dialog on a copy of the case, in format \a nFormatoStampa (1 print, 2 compose).
    void MostraStampaRelazione(int nFormatoStampa);
    caseattachments::CaseFileCommands fileCommands() const;
    void wireFileTargets(CasePage* page);
    /// Connects \a page to the window's handlers (at initialisation, or when it is made later).
    void wirePage(CasePage* page);
    void preparePages();
    CasePage* buildPage(qsizetype slot);
    void placePage(CasePage* page);
    void buildAllPages();
    /// Gives a page made after the load what the field rules and the cursor refresh show.
    void applyPageRules(CasePage* page);
    /// Gives the buttons inside \a page their commands (PraticaPulsanti.cpp).
    void wirePageButtons(CasePage* page);
    /// Runs the command of a page's button.
    void runPageCommand(const PageCommand& command);
    /// Opens the operations popup from the lists, the attachment lists and the sheet of \a page,
    /// the picture popup from its pictures, and gives its list's print-mark column the double
    /// click (PraticaMenu.cpp).
    void attachPopups(CasePage* page);
    /// The long-text editor on \a field of the current record of \a dataSet (a case file's key),
    /// storing a changed text.
    void modificaTestoCampo(const QString& dataSet, const QString& field, const QString& title);
    /// The attachment list of the page \a tabSheet (the register's list on its page), or null.
    QAbstractItemView* fileListOf(const QString& tabSheet) const;
    void refreshFilesOf(const QString& tabSheet);
    void showHelp();
    void creaActionList1();

    std::unique_ptr<Ui::TPraticaForm> ui;
    QList<CasePage*> m_pages;
    QTimer* TimerNASCONDI = nullptr;
    CaseContext m_context;
    PageFactory m_pageFactory;
    bool m_pagesPrepared = false;
    bool m_initialised = false;
    QList<CasePageMaker> m_makers;
    QList<CasePage*> m_made; ///< one slot per maker, null until the page is made
    MethodsGenerali::ReferenceTables m_tables;
    QSet<dataset::DataSet*> m_wired;
    QList<bool> m_frozen;
    QPointer<QWidget> m_dropMaster;
    QPointer<QWidget> m_dropDetail;
    bool m_loaded = false;
    bool m_shown = false;
    ActionShortcutScope* m_shortcutScope = nullptr;
    CaseDialogCommands* m_dialogCommands = nullptr;
    QMenu* PopupMenuMEMO = nullptr;
    QMenu* PopupMenuOPERAZIONI = nullptr;
    QMenu* PopupMenuIMMAGINE = nullptr;
};
