#pragma once

#include "platform/dataset/DataSet.h"

#include <QList>
#include <QObject>

class ScanCommand;
class TPraticaForm;
struct QuoteSources;

/// The small commands of the case window's controls that open a dialog of the case and write its
/// outcome back: the buttons inside the edit boxes (usufructuary age, joined parcels, ownership
/// quotas of a property and of the whole case, regularisation costs, identity documents), the
/// multiple quota assignment of the selected properties, the planning zone of a property, the
/// picture viewer and the scanner buttons of the pages that list attachments.
class CaseDialogCommands : public QObject
{
    Q_OBJECT

public:
    /// \a form: the case window, which owns the commands.
    explicit CaseDialogCommands(TPraticaForm& form);
    ~CaseDialogCommands() override;

    /// \name The commands, run by the pages' buttons
    ///@{
    /// The planning zones of the case's municipality (COMUNE and PROVINCIA of the general data in
    /// the main window's municipalities): the chosen zone goes into the property's IDZONA and
    /// ZONATESTO, a cancelled dialog clears them (posted). Without the municipality it says so.
    void cxDBButtonEditZONAURBANISTICAPropertiesButtonClick();
    /// The age dialog; a result above 0 goes into the property's ETA (left in edit).
    void cxDBButtonEditETAPropertiesButtonClick();
    /// The joined parcels of the property: GRAFFATI and its sentence GRAFFATITESTO, posted.
    void cxDBButtonEditGRAFFATIPropertiesButtonClick();
    /// The quota dialog on the property's quotas, or with \a caseLevel on the general data's,
    /// which then go to every property too.
    void cxDBButtonEditQUOTETESTOPropertiesButtonClick(bool caseLevel);
    /// "Assegnazione multipla quote ...": the quota dialog for the properties \a selected (the
    /// current one when none is valid), proposing their list when they all have the same one.
    void MenuItemASSEGNAZIONEQUOTEClick(const QList<dataset::Bookmark>& selected);
    /// The costs of analysis \a idAnalisi; a changed total goes into its field of the general data.
    void cxDBButtonEditCOSTIREGOLARIZZAZIONEPropertiesButtonClick(int idAnalisi);
    /// The identity document of the current subject.
    void cxDBButtonEditTIPODOCCCFPropertiesButtonClick();
    /// The identity document of the technician.
    void cxDBButtonEditTIPODOCPropertiesButtonClick();
    /// "Visualizza immagine" on the page \a tabSheet: the cover picture of the print options, or
    /// the technician's signature, in the picture viewer; an empty picture shows nothing.
    void VisualizzaImmagine1Click(const QString& tabSheet);
    /// A scanner button: scan into the current record of the page shown (see ScanCommand).
    void cxButtonIPOSCANNERClick();
    ///@}

    ScanCommand* scanCommand() const { return m_scan; }

private:
    QuoteSources quoteSources() const;
    void documento(dataset::DataSet* data, bool technician);

    TPraticaForm& m_form;
    ScanCommand* m_scan = nullptr;
};
