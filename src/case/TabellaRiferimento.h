#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QWidget;

namespace dataset {
class DataSet;
}

/// The easements archive; with \a caseServitu (the case's SERVITU list) its ticked entries are
/// copied into the case on OK.
void MostraTabellaServitu(QWidget* parent, dataset::DataSet* caseServitu = nullptr);
/// The other-documentation archive; with \a caseAltro (the case's ALTRO list) as above.
void MostraTabellaAltraDocumentazione(QWidget* parent, dataset::DataSet* caseAltro = nullptr);
/// The constraints archive; with \a caseVincoli (the case's VINCOLI list) it picks entries
/// instead of editing the archive.
void MostraTabellaVincoli(QWidget* parent, dataset::DataSet* caseVincoli = nullptr);
/// The zones of municipality \a nIDComune, positioned on zone \a nIDZona (-1 for none): the
/// chosen zone as IDUNICO "§" ZONA, or empty when cancelled.
QString MostraTabellaZoneUrbanistiche(
    QWidget* parent, qint64 nIDComune, const QString& cComune, qint64 nIDZona);
/// The municipality list \a comuni (the main window's); \a comuniForLookup, the lookup copy the
/// combo boxes use, is refreshed from it whenever the list is written.
void MostraTabellaComuni(QWidget* parent, dataset::DataSet* comuni, dataset::DataSet* comuniForLookup);

namespace Ui {
class TTabellaRiferimentoForm;
}

/// One dialog for the reference tables, set up per table by the functions above.
class TTabellaRiferimentoForm : public QDialog
{
    Q_OBJECT

public:
    enum class Kind { Servitu, AltraDocumentazione, Vincoli, ZoneUrbanistiche, Comuni };

    /// \a table is the dialog's dataset (owned by the caller); \a caseList the case's list to
    /// copy into, or null for editing the archive.
    TTabellaRiferimentoForm(Kind kind, dataset::DataSet* table, dataset::DataSet* caseList, QWidget* parent);
    ~TTabellaRiferimentoForm() override;

    Ui::TTabellaRiferimentoForm* ui() const { return m_ui.get(); }

    /// Zones: the municipality shown and filtered on.
    void setComune(qint64 idComune, const QString& comune, qint64 idZona);
    QString cResult;
    /// Municipalities: the lookup copy to refresh.
    dataset::DataSet* comuniForLookup = nullptr;

    void MenuItemAPPENDIClick();
    void MenuItemELIMINAClick();
    void cxButtonOKClick();
    void cxButtonANNULLAClick();
    void VisualizzaZoneClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void aggiornaDettaglio();
    void salvaComuni();
    bool picking() const { return m_caseList != nullptr; }

    Kind m_kind;
    dataset::DataSet* m_table;
    dataset::DataSet* m_caseList;
    qint64 m_idComune = 0;
    bool m_closing = false;
    std::unique_ptr<Ui::TTabellaRiferimentoForm> m_ui;
    class Model;
    Model* m_model = nullptr;
};
