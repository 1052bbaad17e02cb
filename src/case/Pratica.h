#pragma once

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <memory>

#include "case/core/PraticaDatasets.h"
#include "platform/dataset/DataSet.h"

class CasePage;
class NavigationBar;
class PraticaHost;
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
/// Life of a window: the main window (its PraticaHost) creates it, assigns `cArchivioPath`,
/// `cNomeFilePraticaKR` and the caption, gives it the reference datasets and calls
/// InizializzaDocumento(). When that fails (a case file missing or unreadable) it reports the
/// error and closes the window, which then deletes its work folder and never touched the
/// document. Saving is the host's command, which calls SalvaTutto(), packs the folder, calls
/// ApriTutto() again and clears `lPraticaModificata` when a document was written.
///
/// Closing asks "Salvare le modifiche a <name>?" when the case is modified: Yes saves through
/// the host and keeps the window open, still modified, unless the save wrote the whole document;
/// No closes without saving; Cancel keeps the window. The work folder is deleted when the
/// window goes away unmodified (saved, answered No, or never changed); a window destroyed with
/// unsaved changes that cannot be saved keeps its folder and tells the user where it is.
///
/// The window deletes itself when its close is accepted (Qt::WA_DeleteOnClose). The host must
/// outlive the window or be taken away with setHost(nullptr) first.
class TPraticaForm : public QWidget
{
    Q_OBJECT

public:
    explicit TPraticaForm(PraticaHost* host = nullptr, QWidget* parent = nullptr);
    ~TPraticaForm() override;

    /// The case's work folder, a numbered folder of `cTempPath`.
    QString cArchivioPath;
    /// The case document (".KR6") the window was opened from and is saved to.
    QString cNomeFilePraticaKR;
    /// The case changed since it was opened or last saved.
    bool lPraticaModificata = false;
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
    /// The main window's municipalities (by COMUNE) and land qualities, for the lookups; set
    /// before InizializzaDocumento().
    void setReferenceDataSets(dataset::DataSet* comuniForLookup, dataset::DataSet* qualitaTerreni);

    PraticaHost* host() const { return m_host; }
    void setHost(PraticaHost* host) { m_host = host; }

    /// Wires the window and loads the case. Returns false with
    /// "Impossibile aprire il documento " + document + the failing file and reason in \a cErrore
    /// when a case file cannot be loaded; every dataset is then closed again.
    bool InizializzaDocumento(QString* cErrore = nullptr);
    /// Loads every case file that is not loaded yet (all of them or none), then refreshes the
    /// detail groups and the subjects' document text. Called again after every save, when it
    /// reloads nothing and keeps every edit.
    bool ApriTutto(QString* cErrore = nullptr);
    /// Posts every pending edit and writes the eighteen datasets into `cArchivioPath`, each file
    /// atomically. Returns false with the reason in \a cErrore at the first failure.
    bool SalvaTutto(QString* cErrore = nullptr);
    /// Freezes the seventeen datasets other than DATI around printing (never nested);
    /// \a lParziale has no effect.
    void CongelaTutto(bool lParziale = false);
    /// Returns every frozen dataset to its position (the cadastral list to the range of the
    /// sub-page shown first) and enables its controls; a position no longer valid gives the
    /// first record.
    void ScongelaTutto(bool lParziale = false);
    /// Runs the numbered case action \a nAction with \a cFileName (the actions are not built yet:
    /// does nothing).
    void Trafficator(int nAction, const QString& cFileName);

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

    /// Marks the case modified after a change to the work folder's files that touched no
    /// dataset (a scan, a rename, an attached or deleted file).
    void markWorkFolderChanged() { lPraticaModificata = true; }

    /// The document's name for the close question ("Villa" for ".../Villa.KR6").
    QString documentName() const;
    NavigationBar* navigationBar() const;
    QStackedWidget* pageControl() const;
    /// The objectName of the tab sheet shown.
    QString currentTabSheet() const;
    QList<CasePage*> pages() const { return m_pages; }
    bool isLoaded() const { return m_loaded; }
    /// Where files dropped on a page's main list and on the current record's attachment list
    /// go (the widgets the navigation chose last); null before any choice.
    QWidget* dropTargetAllegatiMaster() const { return m_dropMaster; }
    QWidget* dropTargetAllegatiDetail() const { return m_dropDetail; }
    /// The help topic of the page shown (0 when it has none).
    int currentHelpTopic() const;

public slots:
    /// The cadastral sub-page \a index (0 to 3) was chosen.
    void cxPageControlIPOCATASTALEChange(int index);
    void cxPageControlMAINChange(int index);

signals:
    /// F1 was pressed on a page with help topic \a topic.
    void helpRequested(int topic);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    dataset::DataSet* makeDataSet(const char* key);
    void wireDataSet(dataset::DataSet* dataSet);
    void setAnalysisHandlers(bool attached);
    void updateDetailGroup(const QString& key);
    void showPage(const QString& tabSheet);
    void selectCurrentRow(const QString& gridName);
    void setCadastralRange(int subPage);
    int cadastralSubPageShown() const;
    void AggiornaImmagineDocFoto();
    void AggiornaElencoAllegati(const QString& gridName, dataset::DataSet* dataSet, const QString& prefix);
    void AggiornaRegistroDocumenti();
    bool postPendingEdits(QString* error);
    void FormDestroy();
    void showHelp();

    std::unique_ptr<Ui::TPraticaForm> ui;
    PraticaHost* m_host = nullptr;
    QList<CasePage*> m_pages;
    QTimer* TimerNASCONDI = nullptr;
    dataset::DataSet* m_comuniForLookup = nullptr;
    dataset::DataSet* m_qualitaTerreni = nullptr;
    QSet<dataset::DataSet*> m_wired;
    QList<bool> m_frozen;
    QPointer<QWidget> m_dropMaster;
    QPointer<QWidget> m_dropDetail;
    bool m_loaded = false;
    bool m_shown = false;
    bool m_closed = false;
    bool m_destroyed = false;
};
