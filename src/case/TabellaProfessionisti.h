#pragma once

#include <QDialog>
#include <functional>
#include <memory>

namespace dataset {
class DataSet;
class FieldBinder;
}
namespace Ui {
class TTabellaProfessionistiForm;
}

/// Shows the technicians table: editing it (\a professionista null) or picking one technician
/// into \a professionista (the case's PROFESSIONISTA). \a askCompanion sends the companion
/// program the request for technicians (false with an Italian message when it cannot).
using CompanionRequest = std::function<bool(bool technician, QString* error)>;
void MostraTabellaProfessionisti(
    QWidget* parent, dataset::DataSet* professionista, const CompanionRequest& askCompanion = {});

/// While a technicians table dialog is shown, takes the companion's exchange file into it;
/// otherwise nothing happens.
void ImportaProfessionistiDaZeltStudioTecnico();

/// The technicians table PROFESSIONISTI.CDS of the system folder.
class TTabellaProfessionistiForm : public QDialog
{
    Q_OBJECT

public:
    TTabellaProfessionistiForm(dataset::DataSet* professionista, QWidget* parent);
    ~TTabellaProfessionistiForm() override;

    Ui::TTabellaProfessionistiForm* ui() const { return m_ui.get(); }
    dataset::DataSet& table() const { return *m_table; }
    /// The dialog shown now, or null.
    static TTabellaProfessionistiForm* current();

    void FormShow();
    void cxButtonOKClick();
    void cxButtonCHIUDIClick();
    void MenuItemAPPENDIClick();
    void MenuItemELIMINAClick();
    void ImportadaZELTStudioTecnico1Click();
    /// "Inserisci immagine": the chosen picture becomes the signature FIRMA.
    void cxButtonADDClick();
    /// "Elimina immagine": asks first; nothing when there is no signature.
    void cxButtonDELClick();
    void importaDaZelt();
    CompanionRequest askCompanion;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void aggiornaDettaglio();
    /// Shows the current technician's signature in cxDBImageFIRMA.
    void mostraFirma();
    void salva();

    dataset::DataSet* fPraticaForm;
    std::unique_ptr<dataset::DataSet> m_table;
    std::unique_ptr<Ui::TTabellaProfessionistiForm> m_ui;
    bool m_closing = false;
};
