#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class FormulaRecord;
class GridFooter;
class QAction;
class QMenu;
class QModelIndex;

namespace Ui {
class TSuperficiForm;
}

namespace dataset {
class DataSet;
class DataSetModel;
}

namespace surfaces {
class SurfaceRows;
}

/// What the surface dialog needs of its case window.
struct SurfaceCaseLinks
{
    /// The case's work folder, which holds SUPERFICI.XML.
    QString cArchivioPath;
    /// The case's general data: OK posts a pending edit, "Annulla" cancels it (may be null).
    dataset::DataSet* ClientDataSetDATI = nullptr;
    /// Marks the case as modified (every post and delete of a surface row).
    std::function<void()> segnaModificata;
};

/// The modal dialogs of the commercial surface (the surface dialog itself for the case window, the
/// criteria table for the main window) and those the surface dialog opens: the real ones, until a
/// test puts its own in place.
class SuperficiDialogsSeam
{
public:
    virtual ~SuperficiDialogsSeam();
    /// The index of the string chosen from \a items, or -1.
    virtual int SelezionaDaElenco(const QStringList& items, const QString& caption, QWidget* parent) = 0;
    /// The formula dialog on \a record for \a cCampo; returns the value for the field.
    virtual double MostraFormula(
        const QString& cCampo, FormulaRecord& record, double nOldRisultato, QWidget* parent)
        = 0;
    /// The weighting criteria in one of their uses (see MostraTabellaCriteriSuperfici()).
    virtual bool MostraTabellaCriteriSuperfici(
        dataset::DataSet* superfici, bool lMultiCheck, const QString& cNomeSchema, QWidget* parent)
        = 0;
    /// The surface dialog (see MostraSuperfici()).
    virtual bool MostraSuperfici(const SurfaceCaseLinks& fPraticaForm, double& nTotale, QWidget* parent) = 0;

    static SuperficiDialogsSeam& instance();
    /// Installs \a seam (not owned; nullptr puts the real dialogs back); returns the previous one.
    static SuperficiDialogsSeam* setInstance(SuperficiDialogsSeam* seam);
};

/**
 * @brief "Calcolo superficie commerciale": the surface rows of a case in a grid.
 *
 * The grid shows "Descrizione", "Superficie lorda" (a number or a formula), "Percentuale" and
 * "Superficie commerciale" (computed), with the sums of both areas in its footer; the hint line
 * under it shows the notes of the focused cell. Rows come from the weighting criteria, from a
 * scheme of the system folder or are added empty; they are deleted, moved and exported to
 * "CALCOLO SUPERFICI.XLS" in the work path, which then opens in its program. The rules of the
 * rows are surfaces::SurfaceRows'.
 *
 * OK saves SUPERFICI.XML in the case folder and makes nTotale() the sum of the commercial areas;
 * "Annulla" and Esc leave the file as it was (the case stays marked modified when rows changed).
 */
class TSuperficiForm : public QDialog
{
    Q_OBJECT

public:
    TSuperficiForm(const SurfaceCaseLinks& fPraticaForm, double nTotale, QWidget* parent = nullptr);
    ~TSuperficiForm() override;

    double nTotale() const { return m_nTotale; }
    bool lResult() const { return m_lResult; }
    /// The surface rows (loaded when the dialog is shown).
    dataset::DataSet& ClientDataSetSUPERFICI() const { return *m_superfici; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void buildCommands();
    void cxButtonOKClick();
    void MenuItemAPPENDIClick();
    void MenuItemINSERISCIClick();
    void MenuItemELIMINAClick();
    void MenuItemSPOSTASUClick(bool up);
    void MenuItemAPPENDIARCHIVIOClick();
    void MenuItemAPPENDIDASCHEMAClick();
    void MenuItemESPORTAXLSClick();
    void cxGridSUPERFICIDBTableView1ColumnDESCRIZIONEPropertiesButtonClick();
    void cxGridSUPERFICIDBTableView1ColumnSUPLORDAPropertiesButtonClick();
    void cxGridSUPERFICIDBTableView1DblClick(const QModelIndex& index);
    void cxGridSUPERFICIDBTableView1ColumnHeaderClick(int column);
    void cxGridSUPERFICIDBTableView1FocusedItemChanged();
    void ClientDataSetSUPERFICIAfterPost();
    void refreshFooter();
    void selectCurrentOnly();
    /// Runs \a command on the rows; a dataset error is shown and the pending edit dropped.
    void run(const std::function<void()>& command);

    std::unique_ptr<Ui::TSuperficiForm> m_ui;
    std::unique_ptr<dataset::DataSet> m_superfici;
    std::unique_ptr<surfaces::SurfaceRows> m_rows;
    dataset::DataSetModel* m_model = nullptr;
    GridFooter* m_footer = nullptr;
    QMenu* m_popupMenu = nullptr;
    SurfaceCaseLinks m_links;
    double m_nTotale = 0;
    bool m_lResult = false;
    bool m_shown = false;
};

/// Shows the surface dialog modally; on OK \a nTotale takes the new total and the result is true.
bool MostraSuperfici(const SurfaceCaseLinks& fPraticaForm, double& nTotale, QWidget* parent = nullptr);
