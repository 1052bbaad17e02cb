#pragma once

#include "frame/SurveyImportTarget.h"
#include "importers/core/SurveyImport.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class SurveyRowModel;

namespace Ui {
class TImportaVisureForm;
}

/**
 * The survey dialog: lists the rows read from a cadastral survey with a tick each and, on "OK",
 * appends the ticked ones to the case's properties (SurveyImport), then closes. "Annulla" closes
 * and inserts nothing. The context menu of the list ticks or unticks every row.
 *
 * The survey is read before the dialog is shown (LeggiVisuraPDF, LeggiVisuraXML); each reading
 * tells the user when it found nothing.
 */
class TImportaVisureForm : public QDialog
{
    Q_OBJECT

public:
    explicit TImportaVisureForm(QWidget* parent = nullptr);
    ~TImportaVisureForm() override;

    /// The survey file.
    QString cFileName;
    /// No closing message after a PDF reading (a dropped file).
    bool lSilent = false;
    /// The case the ticked rows go into.
    void setTarget(const SurveyImportTarget& target) { m_target = target; }

    /// Empties the list of rows (each reading starts with it).
    void CreaTabellaVisura();
    /// Reads the PDF survey `cFileName` into the list. True when it found rows; then, unless
    /// `lSilent`, "Operazione terminata. Sono stati importati n. <units> immobili." is shown.
    /// Otherwise "Nessun dato disponibile nel file selezionato." is shown and the result is false.
    /// Land of sectioned municipalities takes its section code from `cSystemPath`/SEZCT.CDS; when
    /// that table cannot be read its error is shown and the rows keep no section code.
    bool LeggiVisuraPDF();
    /// Reads the XML survey \a cFileName into the list (SurveyXmlReader), the municipalities looked
    /// up by cadastral code in the target's `COMUNI`. True when it found rows (no closing message);
    /// otherwise, also for a file refused whole, "Nessun dato disponibile nel file selezionato." is
    /// shown and the result is false.
    bool LeggiVisuraXML(const QString& cFileName);

    /// "OK": appends the ticked rows to the case's properties with the options of the dialog and
    /// closes. Values that do not fit their property fields are listed first and the user chooses
    /// whether to insert them cut (OK) or go back to the list (Annulla). Cadastral tables that
    /// cannot be read are reported and nothing is inserted. A failure of the insertion is shown;
    /// what was inserted before it stays.
    void ButtonINSERISCIClick();
    /// "Seleziona tutti" (\a sender is the action `SelezionaTutti`) ticks every row, any other
    /// sender unticks every row.
    void SelezionaTuttiClick(QObject* sender);

    SurveyRowModel* rows() const { return m_rows; }
    /// What the last "OK" inserted.
    const SurveyImportResult& importResult() const { return m_result; }
    /// The context menu of the list (`PopupMenuVISURE`).
    QMenu* PopupMenuVISURE() const { return m_popup; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TImportaVisureForm> ui;
    SurveyRowModel* m_rows = nullptr;
    QMenu* m_popup = nullptr;
    SurveyImportTarget m_target;
    SurveyImportResult m_result;
    bool m_shown = false;
};

/**
 * Reads the survey \a cFileName (".XML", in any case: the XML reader; any other file: the PDF
 * reader) and, when rows were found and \a fPraticaForm has a property list, shows the survey
 * dialog. Returns true when the reader found rows, whatever the user then does in the dialog; the
 * caller then keeps a PDF survey with the case (copySurveyIntoCase()). A default target only
 * reads the survey.
 */
bool MostraImportaVisure(const QString& cFileName, const SurveyImportTarget& fPraticaForm, bool lSilent);

/// Imports a survey PDF into \a target and, when rows were found (whatever the user then chose),
/// keeps the PDF in the target's work folder as VISURA.PDF or the first free VISURA (n).PDF,
/// never replacing a file; the target's workFolderChanged() is then called. A copy that fails is
/// reported. Action 13 after its file dialog (\a lSilent false), and each PDF dropped on the
/// property list (\a lSilent true). Returns the importer's result.
bool importSurveyPdfIntoCase(const SurveyImportTarget& target, const QString& cFileName, bool lSilent);
