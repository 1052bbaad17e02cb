#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QMenu;
class QModelIndex;

namespace Ui {
class TTabellaCriteriSuperficiForm;
}

namespace dataset {
class DataSet;
class FieldBinder;
}

class CriteriaModel;

/**
 * @brief The table of the weighting criteria, in one of four uses.
 *
 * - Editing the criteria table (no surface dataset, no scheme) or one scheme (\a cNomeSchema,
 *   the scheme file's path): rows are appended and deleted from the context menu and edited in
 *   the "Dettaglio" group; closing saves the table in binary form to the file it came from.
 * - Picking one criterion for the current surface row (a surface dataset, \a lMultiCheck
 *   false): "OK" or a double click copies it into the row (surfaces::copiaCriterio()).
 * - Ticking several criteria (a surface dataset, \a lMultiCheck true): "OK" appends one surface
 *   row per ticked criterion, in grid order (surfaces::appendiCriteri()).
 * The picking uses never write the table; "Annulla" and Esc change nothing. A table that cannot
 * be read is reported and the dialog closes without writing anything.
 */
class TTabellaCriteriSuperficiForm : public QDialog
{
    Q_OBJECT

public:
    TTabellaCriteriSuperficiForm(dataset::DataSet* ClientDataSetSUPERFICI, bool lMultiCheck,
        const QString& cNomeSchema, QWidget* parent = nullptr);
    ~TTabellaCriteriSuperficiForm() override;

    dataset::DataSet& ClientDataSetCRITERISUPERFICI() const { return *m_criteri; }
    /// Ticks or clears the criterion of grid row \a row (the check-box column).
    void setTicked(int row, bool ticked);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void FormClose();
    void cxButtonOKClick();
    void Appendi1Click();
    void Elimina1Click();
    void cxGridCRITERISUPERFICIDBTableView1CellDblClick(const QModelIndex& index);
    bool editingTable() const { return m_superfici == nullptr; }

    std::unique_ptr<Ui::TTabellaCriteriSuperficiForm> m_ui;
    std::unique_ptr<dataset::DataSet> m_criteri;
    CriteriaModel* m_model = nullptr;
    dataset::FieldBinder* m_binder = nullptr;
    QMenu* m_popupMenu = nullptr;
    dataset::DataSet* m_superfici = nullptr;
    bool m_lMultiCheck = false;
    QString m_cNomeSchema;
    bool m_loaded = false;
    bool m_shown = false;
};

/// Shows the criteria table modally in the use that the parameters choose (see
/// TTabellaCriteriSuperficiForm). Returns true when it was closed with "OK".
bool MostraTabellaCriteriSuperfici(dataset::DataSet* ClientDataSetSUPERFICI, bool lMultiCheck,
    const QString& cNomeSchema, QWidget* parent = nullptr);
