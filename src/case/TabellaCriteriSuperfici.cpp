/*
 * Shows a table of criteria and either edits it or feeds chosen criteria into a surface dataset.
 * The constructor only builds the widgets, the model and the bindings; the table is read at the
 * first show, which also adapts the buttons, menu and columns to the use. A null surface dataset
 * means editing, and then the table is written back as the dialog closes. Otherwise OK copies from
 * the criteria to the surface dataset, which the dialog does not own. The loaded flag ties both
 * ends together: without a successful read nothing is copied or saved.
 */
#include "case/TabellaCriteriSuperfici.h"

#include "case/core/SurfaceCalculation.h"
#include "case/core/SurfaceCriteria.h"
#include "frame/MethodsGenerali.h"
#include "frame/core/RoutineMessaggi.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/FieldBinder.h"
#include "ui_TabellaCriteriSuperfici.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QSet>

using dataset::DataSet;

namespace {

// The order must match the addColumn() calls in CriteriaModel, since these numbers are used as
// model columns and header sections alike.
enum Column {
    ColumnSELECT,
    ColumnDESCRIZIONE,
    ColumnNOTE,
    ColumnVALORE,
    ColumnRANGETEXT,
    ColumnRANGEDA,
    ColumnRANGEA,
    ColumnIDUNICO,
};

} // namespace

/// The criteria grid's model: the fields, an unbound check box per row (kept by IDUNICO) and the
/// range text computed from RANGEDA and RANGEA. Nothing is editable but the check box.
class CriteriaModel : public dataset::DataSetModel
{
public:
    explicit CriteriaModel(DataSet* criteri, QObject* parent)
        : dataset::DataSetModel(criteri, parent)
    {
        // The check-box column borrows IDUNICO and the range text column borrows RANGEDA; data()
        // replaces what the two would show. Both fields therefore appear twice in this list.
        addColumn(QStringLiteral("IDUNICO"), QString());
        addColumn(QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione"));
        addColumn(QStringLiteral("NOTE"), QStringLiteral("Annotazioni"));
        addColumn(QStringLiteral("VALORE"), QStringLiteral("Valore predefinito"));
        addColumn(QStringLiteral("RANGEDA"), QStringLiteral("Range di valori"));
        addColumn(QStringLiteral("RANGEDA"), QStringLiteral("RANGEDA"));
        addColumn(QStringLiteral("RANGEA"), QStringLiteral("RANGEA"));
        addColumn(QStringLiteral("IDUNICO"), QStringLiteral("IDUNICO"));
    }

    // Set once by the form's constructor. While false the check box cannot be clicked and
    // setData() refuses changes, but setTicked() still works.
    bool ticking = false;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (section == ColumnSELECT && orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return QString();
        return dataset::DataSetModel::headerData(section, orientation, role);
    }

    // Gives 0 when the dataset has no IDUNICO field.
    qint64 idAt(int row) const
    {
        const dataset::Field* id = dataSet()->findField(QStringLiteral("IDUNICO"));
        return id ? dataSet()->valueAt(row, id->index()).toLongLong() : 0;
    }

    bool isTicked(int row) const { return m_ticked.contains(idAt(row)); }

    void setTicked(int row, bool ticked)
    {
        const qint64 id = idAt(row);
        if (ticked)
            m_ticked.insert(id);
        else
            m_ticked.remove(id);
        // Only the check state of this one cell is announced, since a tick lives outside the
        // dataset and changes no field.
        const QModelIndex cell = index(row, ColumnSELECT);
        emit dataChanged(cell, cell, { Qt::CheckStateRole });
    }

    /// The IDUNICO of every ticked row, in grid order.
    QList<qint64> tickedIds() const
    {
        // The set of ticks has no order, so the rows are walked instead: ticking row 5 and then
        // row 2 gives the id of row 2 first.
        QList<qint64> ids;
        for (int row = 0; row < rowCount(); ++row) {
            if (isTicked(row))
                ids << idAt(row);
        }
        return ids;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        // Every role but the check state comes back empty, or the borrowed IDUNICO would be
        // printed next to the box.
        if (index.column() == ColumnSELECT) {
            if (role == Qt::CheckStateRole)
                return isTicked(index.row()) ? Qt::Checked : Qt::Unchecked;
            return {};
        }
        // The bounds are read by row number, so the text does not depend on which criterion is
        // current. A missing field counts as 0.
        if (index.column() == ColumnRANGETEXT && (role == Qt::DisplayRole || role == Qt::EditRole)) {
            const DataSet* ds = dataSet();
            const auto number = [&](const char* name) {
                const dataset::Field* f = ds->findField(QString::fromLatin1(name));
                return f ? ds->valueAt(index.row(), f->index()).toDouble() : 0.0;
            };
            return surfaces::rangeText(number("RANGEDA"), number("RANGEA"));
        }
        // No alignment is returned, so the text does not take the one the base model gives to the
        // RANGEDA column.
        if (index.column() == ColumnRANGETEXT && role == Qt::TextAlignmentRole)
            return {};
        return dataset::DataSetModel::data(index, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = dataset::DataSetModel::flags(index) & ~Qt::ItemIsEditable;
        if (index.column() == ColumnSELECT && ticking)
            flags |= Qt::ItemIsUserCheckable;
        return flags;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (index.column() != ColumnSELECT || role != Qt::CheckStateRole || !ticking)
            return false;
        // Only Qt::Checked (2) sets the tick; unchecked (0) and partially checked (1) clear it.
        setTicked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }

private:
    // Holds IDUNICO values and not row numbers, so a tick stays with its criterion when rows
    // change places.
    QSet<qint64> m_ticked;
};

TTabellaCriteriSuperficiForm::TTabellaCriteriSuperficiForm(
    DataSet* ClientDataSetSUPERFICI, bool lMultiCheck, const QString& cNomeSchema, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TTabellaCriteriSuperficiForm>())
    , m_criteri(std::make_unique<DataSet>())
    , m_superfici(ClientDataSetSUPERFICI)
    , m_lMultiCheck(lMultiCheck)
    , m_cNomeSchema(cNomeSchema)
{
    m_ui->setupUi(this);
    m_criteri->setObjectName(QStringLiteral("ClientDataSetCRITERISUPERFICI"));

    SurfaceGrid* grid = m_ui->cxGridCRITERISUPERFICI;
    m_model = new CriteriaModel(m_criteri.get(), this);
    // Ticking needs a surface dataset to receive the rows, so lMultiCheck has no effect when the
    // table is being edited.
    m_model->ticking = m_superfici && m_lMultiCheck;
    grid->setModel(m_model);
    m_model->bindSelectionModel(grid->selectionModel());
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setSectionResizeMode(ColumnDESCRIZIONE, QHeaderView::Stretch);
    grid->setColumnWidth(ColumnSELECT, 28);
    grid->setColumnWidth(ColumnNOTE, 220);
    grid->setColumnWidth(ColumnVALORE, 140);
    grid->setColumnWidth(ColumnRANGETEXT, 170);
    // These columns stay in the model but are hidden, because the range is already shown as one
    // text.
    for (const int hidden : { ColumnRANGEDA, ColumnRANGEA, ColumnIDUNICO })
        grid->setColumnHidden(hidden, true);
    grid->setColumnHidden(ColumnSELECT, !m_model->ticking);
    grid->setEmptyText(
        QStringLiteral("Nessun record inserito. Utilizzare la funzione Appendi associata al popup menu."));

    m_binder = new dataset::FieldBinder(m_criteri.get(), this);
    m_binder->bind(m_ui->cxDBTextEditDESCRIZIONE, QStringLiteral("DESCRIZIONE"));
    m_binder->bind(m_ui->cxDBTextEditRANGEDA, QStringLiteral("RANGEDA"));
    m_binder->bind(m_ui->cxDBTextEditVALORE, QStringLiteral("VALORE"));
    m_binder->bind(m_ui->cxDBTextEditRANGEA, QStringLiteral("RANGEA"));
    m_binder->bind(m_ui->cxDBMemoNOTE, QStringLiteral("NOTE"), "plainText");
    connect(m_binder, &dataset::FieldBinder::errorOccurred, this, [](const QString& m) { MostraErrore(m); });

    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenuCRITERI"));
    QAction* appendi = m_popupMenu->addAction(QStringLiteral("Appendi"));
    appendi->setObjectName(QStringLiteral("Appendi1"));
    appendi->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    connect(appendi, &QAction::triggered, this, &TTabellaCriteriSuperficiForm::Appendi1Click);
    QAction* elimina = m_popupMenu->addAction(QStringLiteral("Elimina"));
    elimina->setObjectName(QStringLiteral("Elimina1"));
    elimina->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    connect(elimina, &QAction::triggered, this, &TTabellaCriteriSuperficiForm::Elimina1Click);
    // The menu is built in every use but opens only while the table is being edited.
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& pos) {
        if (editingTable())
            m_popupMenu->popup(grid->viewport()->mapToGlobal(pos));
    });

    connect(grid, &QAbstractItemView::doubleClicked, this,
        &TTabellaCriteriSuperficiForm::cxGridCRITERISUPERFICIDBTableView1CellDblClick);
    connect(m_ui->cxButtonOK, &QPushButton::clicked, this, &TTabellaCriteriSuperficiForm::cxButtonOKClick);
    connect(m_ui->cxButtonCHIUDI, &QPushButton::clicked, this, &QDialog::reject);
    // OK stays hidden until FormShow() finds that the dialog is used for picking.
    m_ui->cxButtonOK->setVisible(false);
}

TTabellaCriteriSuperficiForm::~TTabellaCriteriSuperficiForm() = default;

void TTabellaCriteriSuperficiForm::setTicked(int row, bool ticked) { m_model->setTicked(row, ticked); }

void TTabellaCriteriSuperficiForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can receive more than one show event; reading the table again would drop the
    // changes made so far.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TTabellaCriteriSuperficiForm::FormShow()
{
    MethodsGenerali::installHandlers(this, MethodsGenerali::Handler::Keys | MethodsGenerali::Handler::Wheel);
    const QString table = m_cNomeSchema.isEmpty() ? surfaces::criteriaTablePath() : m_cNomeSchema;
    try {
        surfaces::loadCriteriaTable(*m_criteri, table);
        // Set only after a complete read. FormClose() relies on it, as otherwise a failed read
        // would be followed by writing the unread table over the file.
        m_loaded = true;
    } catch (const dataset::DataSetError& e) {
        MostraErrore(e.message());
        // exec() shows the dialog before it starts its event loop, so a direct reject() here would
        // come too early to end that loop. The queued call runs once the loop is turning.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    m_binder->refresh();

    SurfaceGrid* grid = m_ui->cxGridCRITERISUPERFICI;
    if (!editingTable()) {
        m_ui->cxButtonCHIUDI->setText(QStringLiteral("Annulla"));
        m_ui->cxButtonOK->setVisible(true);
        m_ui->cxButtonOK->setDefault(true);
        m_ui->dxLayoutControlCRITERIGroupDETTAGLIO->setVisible(false);
        for (QAction* action : m_popupMenu->actions())
            action->setEnabled(false);
        grid->setContextMenuPolicy(Qt::NoContextMenu);
    } else {
        // Adding the actions to the dialog itself makes Ctrl+Ins and Ctrl+Del work without the
        // menu being open.
        addActions(m_popupMenu->actions());
    }
    if (!m_cNomeSchema.isEmpty()) {
        // Only the file name is used: a path that ends in "villa.xml" gives "Schema calcolo
        // superfici [VILLA.XML]".
        setWindowTitle(QStringLiteral("Schema calcolo superfici [")
            + QFileInfo(m_cNomeSchema).fileName().toUpper() + QLatin1Char(']'));
        // With the notes hidden for a scheme, the last visible column takes the spare width and
        // the description can be resized by hand.
        grid->horizontalHeader()->setSectionResizeMode(ColumnDESCRIZIONE, QHeaderView::Interactive);
        grid->horizontalHeader()->setStretchLastSection(true);
        grid->setColumnHidden(ColumnNOTE, true);
    }
    m_criteri->first();
    grid->setFocus();
}

void TTabellaCriteriSuperficiForm::cxButtonOKClick()
{
    if (!m_superfici || !m_loaded) {
        accept();
        return;
    }
    try {
        // Several criteria are taken by their ticks, a single one from the current record of
        // m_criteri. An empty table copies nothing in the single use, yet the dialog still closes
        // as accepted.
        if (m_lMultiCheck)
            surfaces::appendiCriteri(*m_criteri, *m_superfici, m_model->tickedIds());
        else if (!m_criteri->isEmpty())
            surfaces::copiaCriterio(*m_criteri, *m_superfici, false);
    } catch (const dataset::DataSetError& e) {
        // On an error the dialog stays open, so the user can choose again or cancel.
        MostraErrore(e.message());
        return;
    }
    accept();
}

void TTabellaCriteriSuperficiForm::Appendi1Click()
{
    if (!editingTable() || !m_loaded)
        return;
    try {
        // The empty row is posted at once, so it exists in the table before its details are typed.
        // If either step fails, cancel() drops the pending row.
        m_criteri->append();
        m_criteri->post();
    } catch (const dataset::DataSetError& e) {
        m_criteri->cancel();
        MostraErrore(e.message());
        return;
    }
    m_ui->cxDBTextEditDESCRIZIONE->setFocus();
}

void TTabellaCriteriSuperficiForm::Elimina1Click()
{
    // The shortcuts can arrive before or without a successful read, so the loaded flag is checked
    // here as well as the use.
    if (!editingTable() || !m_loaded)
        return;
    const QString question = QStringLiteral("Eliminare il criterio selezionato?");
    MethodsGenerali::EliminaRigheSelezionate(*m_criteri, m_ui->cxGridCRITERISUPERFICI, question, question);
}

void TTabellaCriteriSuperficiForm::cxGridCRITERISUPERFICIDBTableView1CellDblClick(const QModelIndex& index)
{
    if (!m_superfici || !index.isValid())
        return;
    // With several criteria a double click only flips the tick and leaves the dialog open; with a
    // single one it acts as OK, since the first click has already made the row current.
    if (m_lMultiCheck)
        m_model->setTicked(index.row(), !m_model->isTicked(index.row()));
    else
        cxButtonOKClick();
}

// Saves in the editing uses however the dialog ends, so there is no way to leave while discarding
// the changes.
void TTabellaCriteriSuperficiForm::FormClose()
{
    if (!editingTable() || !m_loaded)
        return;
    // The file is written from m_criteri, so input still held by the bound widgets has to reach it
    // before the save.
    m_binder->flush();
    const QString table = m_cNomeSchema.isEmpty() ? surfaces::criteriaTablePath() : m_cNomeSchema;
    try {
        surfaces::saveCriteriaTable(*m_criteri, table);
    } catch (const dataset::DataSetError& e) {
        // The dialog closes all the same: a folder that cannot be written would otherwise keep
        // it open for ever.
        MostraErrore(e.message());
    }
}

// accept(), reject(), Esc and the window's close button all end up here, which makes it the one
// place for the save. The save comes first because the base call hides the dialog and ends exec().
void TTabellaCriteriSuperficiForm::done(int result)
{
    FormClose();
    QDialog::done(result);
}

// In the editing uses OK is never shown, so closing returns false even though the table was saved.
bool MostraTabellaCriteriSuperfici(
    DataSet* ClientDataSetSUPERFICI, bool lMultiCheck, const QString& cNomeSchema, QWidget* parent)
{
    TTabellaCriteriSuperficiForm form(ClientDataSetSUPERFICI, lMultiCheck, cNomeSchema, parent);
    return form.exec() == QDialog::Accepted;
}
