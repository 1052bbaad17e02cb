/*
 * Runs one dialog over five reference archives: easements, other documentation, constraints, urban
 * zones and municipalities, with the Kind deciding columns, bound editors, menu and buttons. The
 * functions at the end obtain the table, build the form on it and run it modally; municipalities
 * use the caller's dataset, the others a local one loaded for the occasion. The grid model and the
 * bound detail editors share that dataset. A non-null case list turns the dialog into a picker,
 * whose ticked rows are copied into the list on OK. For zones, setComune has to run before the
 * dialog is shown, because it sets the filter and the municipality id given to new rows.
 */
#include "case/TabellaRiferimento.h"

#include "case/core/ReferenceTables.h"
#include "frame/ModalDialog.h"
#include "frame/core/RoutineMessaggi.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/FieldBinder.h"
#include "ui_TabellaRiferimento.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QSet>

using dataset::DataSet;
using referencetables::Table;

namespace {

Table tableOf(TTabellaRiferimentoForm::Kind kind)
{
    switch (kind) {
    case TTabellaRiferimentoForm::Kind::Servitu:
        return Table::Servitu;
    case TTabellaRiferimentoForm::Kind::AltraDocumentazione:
        return Table::AltraDocumentazione;
    case TTabellaRiferimentoForm::Kind::Vincoli:
        return Table::Vincoli;
    case TTabellaRiferimentoForm::Kind::ZoneUrbanistiche:
        return Table::ZoneUrbanistiche;
    case TTabellaRiferimentoForm::Kind::Comuni:
        return Table::Comuni;
    }
    // Each enumerator returns inside the switch, so this is reached only by a value outside the
    // enum. With no default label, compilers can warn when a new Kind is left out above.
    return Table::Servitu;
}

// Reads by row number rather than from the current record, so painting the grid need not move the
// dataset. A field the table lacks gives an empty string.
QString fieldText(const DataSet* ds, int row, const char* name)
{
    const dataset::Field* f = ds->findField(QLatin1String(name));
    return f ? ds->valueAt(row, f->index()).toString() : QString();
}

} // namespace

/// The grid's model: the fields, with a check box in the first column for the picking dialogs
/// (SELEZIONATO for the ready-made texts, an unbound tick kept by IDUNICO for the constraints).
class TTabellaRiferimentoForm::Model : public dataset::DataSetModel
{
public:
    Model(DataSet* ds, Kind kind, bool checkColumn, QObject* parent)
        : dataset::DataSetModel(ds, parent)
        , m_kind(kind)
        , m_checkColumn(checkColumn)
    {
        // The tick column has to be added first, since data(), setData() and flags() recognise it
        // as column 0. For constraints IDUNICO merely gives the column a field to stand on; data()
        // keeps the id itself from showing.
        if (checkColumn)
            addColumn(
                kind == Kind::Vincoli ? QStringLiteral("IDUNICO") : QStringLiteral("SELEZIONATO"), QString());
        switch (kind) {
        case Kind::Servitu:
        case Kind::AltraDocumentazione:
        case Kind::Vincoli:
            addColumn(QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione"));
            break;
        case Kind::ZoneUrbanistiche:
            addColumn(QStringLiteral("ZONA"), QStringLiteral("Zona urbanistica"));
            break;
        case Kind::Comuni:
            addColumn(QStringLiteral("CODICE"), QStringLiteral("Codice"));
            addColumn(QStringLiteral("COMUNE"), QStringLiteral("Comune"));
            addColumn(QStringLiteral("PROVINCIA"), QStringLiteral("Provincia"));
            addColumn(QStringLiteral("CAP"), QStringLiteral("C.A.P."));
            break;
        }
    }

    // Holds IDUNICO values, not row numbers, so a tick stays with its constraint if rows shift. It
    // lives as long as the model and is not stored in the archive.
    QSet<qint64> ticked;

    // Text that is missing or not numeric becomes 0.
    qint64 idAt(int row) const { return fieldText(dataSet(), row, "IDUNICO").toLongLong(); }

    // Ticks have two homes: the set above for constraints, the SELEZIONATO field of the record for
    // the other tables. Without that field a row counts as unticked.
    bool isTicked(int row) const
    {
        if (m_kind == Kind::Vincoli)
            return ticked.contains(idAt(row));
        const dataset::Field* f = dataSet()->findField(QStringLiteral("SELEZIONATO"));
        return f && dataSet()->valueAt(row, f->index()).toBool();
    }

    void flip(int row)
    {
        if (m_kind == Kind::Vincoli) {
            const qint64 id = idAt(row);
            // remove() returns false when the id was absent, which makes this a toggle: with {4,
            // 7}, flipping 7 leaves {4}, and flipping it again puts 7 back.
            if (!ticked.remove(id))
                ticked.insert(id);
            // The set is outside the dataset, so changing it alone would not tell the view to
            // repaint the box.
            emit dataChanged(index(row, 0), index(row, 0));
            return;
        }
        DataSet* ds = dataSet();
        // edit() works on the current record, so the dataset must first stand on the clicked row.
        // The tick is then part of the table and goes to the archive when OK saves it.
        ds->moveToRow(row);
        ds->edit();
        ds->fieldByName(QStringLiteral("SELEZIONATO"))->setAsBoolean(!isTicked(row));
        ds->post();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Roles other than the check state get an empty value here, which keeps the id or the
        // boolean text from appearing beside the box.
        if (m_checkColumn && index.column() == 0) {
            if (role == Qt::CheckStateRole)
                return isTicked(index.row()) ? Qt::Checked : Qt::Unchecked;
            return {};
        }
        // Description and notes are merged for display alone; other roles still see the plain
        // field. No column test is needed, because this kind has a single text column.
        if (m_kind == Kind::AltraDocumentazione && role == Qt::DisplayRole)
            return referencetables::altraDocumentazioneText(
                fieldText(dataSet(), index.row(), "DESCRIZIONE"), fieldText(dataSet(), index.row(), "NOTE"));
        // Municipalities flagged SOPPRESSO are greyed but stay in the list. Rows without the flag
        // fall through to the base colour.
        if (m_kind == Kind::Comuni && role == Qt::ForegroundRole) {
            const dataset::Field* f = dataSet()->findField(QStringLiteral("SOPPRESSO"));
            if (f && dataSet()->valueAt(index.row(), f->index()).toBool())
                return QColor(Qt::gray);
        }
        return dataset::DataSetModel::data(index, role);
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (m_checkColumn && index.column() == 0 && role == Qt::CheckStateRole) {
            // The view passes the wanted state while flip() only toggles, so the two are compared
            // first. Checked (2) on a ticked row changes nothing; Unchecked (0) on the same row
            // flips it.
            if ((value.toInt() == Qt::Checked) != isTicked(index.row()))
                flip(index.row());
            return true;
        }
        return dataset::DataSetModel::setData(index, value, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Qt treats ticking separately from editing, so column 0 still answers clicks through
        // ItemIsUserCheckable after the editable flag has been removed.
        Qt::ItemFlags f = dataset::DataSetModel::flags(index) & ~Qt::ItemIsEditable;
        if (m_checkColumn && index.column() == 0)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

private:
    Kind m_kind;
    bool m_checkColumn;
};

// The table must already be loaded and must outlive the dialog, which keeps a plain pointer to it.
// A null caseList means editing the archive; picking() tests just that.
TTabellaRiferimentoForm::TTabellaRiferimentoForm(
    Kind kind, DataSet* table, DataSet* caseList, QWidget* parent)
    : QDialog(parent)
    , m_kind(kind)
    , m_table(table)
    , m_caseList(caseList)
    , m_ui(std::make_unique<Ui::TTabellaRiferimentoForm>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("TTabellaRiferimentoForm"));
    const bool checkColumn = picking() && kind != Kind::ZoneUrbanistiche && kind != Kind::Comuni;
    m_model = new Model(table, kind, checkColumn, this);
    m_ui->cxGrid->setModel(m_model);
    // Must follow setModel(), which gives the view a new selection model; binding earlier would
    // attach to the one being replaced.
    m_model->bindSelectionModel(m_ui->cxGrid->selectionModel());
    m_ui->cxGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui->cxGrid->horizontalHeader()->setStretchLastSection(true);
    m_ui->cxGrid->verticalHeader()->hide();

    auto* binder = new dataset::FieldBinder(table, this);
    const bool texts = kind == Kind::Servitu || kind == Kind::AltraDocumentazione || kind == Kind::Vincoli;
    // Easements have one text, shown in the memo, so they need no separate description box.
    // Constraints being picked hide the box too but keep the memo with their notes.
    m_ui->groupDettaglio->setVisible(texts && kind != Kind::Servitu && !(kind == Kind::Vincoli && picking()));
    m_ui->groupMemo->setVisible(texts);
    if (texts) {
        if (kind == Kind::Servitu) {
            m_ui->groupMemo->setTitle(QStringLiteral("Descrizione dichiarazione"));
            binder->bind(m_ui->cxDBMemo, QStringLiteral("DESCRIZIONE"), "plainText");
        } else {
            m_ui->groupMemo->setTitle(
                kind == Kind::Vincoli ? QStringLiteral("Annotazioni") : QStringLiteral("Note"));
            binder->bind(m_ui->cxDBTextEditDESCRIZIONE, QStringLiteral("DESCRIZIONE"));
            binder->bind(m_ui->cxDBMemo, QStringLiteral("NOTE"), "plainText");
        }
    }
    m_ui->labelComune->setVisible(kind == Kind::ZoneUrbanistiche);
    m_ui->cxTextEditCOMUNE->setVisible(kind == Kind::ZoneUrbanistiche);
    m_ui->labelRicerca->setVisible(kind == Kind::Comuni);
    m_ui->cxTextEditRICERCAVELOCE->setVisible(kind == Kind::Comuni);
    m_ui->labelZone->setVisible(kind == Kind::Comuni);

    switch (kind) {
    case Kind::Servitu:
        setWindowTitle(QStringLiteral("Tabella delle servitù"));
        break;
    case Kind::AltraDocumentazione:
        setWindowTitle(QStringLiteral("Tabella altra documentazione"));
        break;
    case Kind::Vincoli:
        setWindowTitle(QStringLiteral("Tabella vincoli"));
        break;
    case Kind::ZoneUrbanistiche:
        setWindowTitle(QStringLiteral("Tabella zone urbanistiche"));
        break;
    case Kind::Comuni:
        setWindowTitle(QStringLiteral("Tabella comuni e C.A.P."));
        break;
    }
    // Constraints and municipalities are edited in place and closed; the others confirm or cancel.
    const bool closeOnly = (kind == Kind::Vincoli && !picking()) || kind == Kind::Comuni;
    m_ui->cxButtonOK->setVisible(!closeOnly);
    // With OK hidden, this button is also the way to save: cxButtonANNULLAClick writes the table
    // for these same two cases.
    m_ui->cxButtonANNULLA->setText(closeOnly ? QStringLiteral("Chiudi") : QStringLiteral("Annulla"));

    // Constraints being picked get no append or delete, as that mode leaves the archive unsaved.
    // Easements and other documentation keep both even while picking, because their OK saves the
    // archive.
    const bool menu = !(kind == Kind::Vincoli && picking());
    if (menu) {
        const bool zone = kind == Kind::ZoneUrbanistiche;
        const bool comuni = kind == Kind::Comuni;
        auto* append = new QAction(zone ? QStringLiteral("Appendi nuova Zona urbanistica")
                : comuni                ? QStringLiteral("Appendi nuovo comune")
                                        : QStringLiteral("Appendi"),
            this);
        append->setObjectName(QStringLiteral("MenuItemAPPENDI"));
        append->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
        auto* remove = new QAction(zone ? QStringLiteral("Elimina Zona urbanistica")
                : comuni                ? QStringLiteral("Elimina comune")
                                        : QStringLiteral("Elimina "),
            this);
        remove->setObjectName(QStringLiteral("MenuItemELIMINA"));
        remove->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
        connect(append, &QAction::triggered, this, &TTabellaRiferimentoForm::MenuItemAPPENDIClick);
        connect(remove, &QAction::triggered, this, &TTabellaRiferimentoForm::MenuItemELIMINAClick);
        m_ui->cxGrid->addAction(append);
        m_ui->cxGrid->addAction(remove);
        if (comuni) {
            auto* zones = new QAction(QStringLiteral("Visualizza Zone urbanistiche"), this);
            zones->setObjectName(QStringLiteral("MenuItemZONE"));
            zones->setShortcut(QKeySequence(Qt::Key_F2));
            connect(zones, &QAction::triggered, this, &TTabellaRiferimentoForm::VisualizzaZoneClick);
            m_ui->cxGrid->addAction(zones);
        }
        // Makes the grid build its context menu from the actions added to it above, so menu and
        // shortcuts share the same QAction objects.
        m_ui->cxGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    }

    connect(m_ui->cxButtonOK, &QPushButton::clicked, this, &TTabellaRiferimentoForm::cxButtonOKClick);
    connect(
        m_ui->cxButtonANNULLA, &QPushButton::clicked, this, &TTabellaRiferimentoForm::cxButtonANNULLAClick);
    connect(m_ui->labelZone, &QLabel::linkActivated, this, &TTabellaRiferimentoForm::VisualizzaZoneClick);
    // Runs at each keystroke, moving within the list instead of filtering it.
    connect(m_ui->cxTextEditRICERCAVELOCE, &QLineEdit::textChanged, this,
        [this](const QString& text) { referencetables::locateMunicipality(*m_table, text); });
    // Double click does the main action of the kind: toggle a constraint being picked, confirm a
    // zone, open a municipality's zones. Elsewhere it does nothing.
    connect(m_ui->cxGrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (m_kind == Kind::Vincoli && picking())
            m_model->flip(index.row());
        else if (m_kind == Kind::ZoneUrbanistiche)
            cxButtonOKClick();
        else if (m_kind == Kind::Comuni)
            VisualizzaZoneClick();
    });
    aggiornaDettaglio();
}

// Defined here because destroying the unique_ptr needs the complete Ui class, which the header
// only declares.
TTabellaRiferimentoForm::~TTabellaRiferimentoForm() = default;

void TTabellaRiferimentoForm::setComune(qint64 idComune, const QString& comune, qint64 idZona)
{
    // Kept for MenuItemAPPENDIClick, which passes it on when a zone is added. Id 12 gives the
    // filter IDCOMUNE=12.
    m_idComune = idComune;
    m_table->setFilter(QStringLiteral("IDCOMUNE=") + QString::number(idComune));
    m_table->setFiltered(true);
    m_table->first();
    // A negative id, such as the -1 from VisualizzaZoneClick, leaves the first zone current.
    if (idZona >= 0)
        m_table->locate(QStringLiteral("IDUNICO"), idZona);
    m_ui->cxTextEditCOMUNE->setText(QLatin1Char(' ') + comune);
    m_ui->cxGrid->setFocus();
}

// Disables the detail editors while there is no record to receive their text. Needed at start and
// after each append or delete, as these can change whether the table is empty.
void TTabellaRiferimentoForm::aggiornaDettaglio()
{
    const bool rows = !m_table->isEmpty();
    m_ui->groupDettaglio->setEnabled(rows);
    m_ui->groupMemo->setEnabled(rows);
}

void TTabellaRiferimentoForm::salvaComuni()
{
    // Written at once, so that a zone never refers to an id the next start would hand out again,
    // and the combo boxes offer the new municipality straight away.
    referencetables::saveTable(*m_table, Table::Comuni);
    // Null when the caller has no lookup copy. The index is set again after each copy, so the list
    // is ordered by COMUNE.
    if (comuniForLookup) {
        comuniForLookup->fromDataSet(*m_table);
        comuniForLookup->setIndexFieldNames(QStringLiteral("COMUNE"));
    }
}

void TTabellaRiferimentoForm::MenuItemAPPENDIClick()
{
    try {
        if (m_kind == Kind::Comuni) {
            // Asked for municipalities alone, because the new row is saved at once and closing the
            // dialog would not take it back.
            if (!ChiediOkAnnulla(QStringLiteral("Inserire un nuovo comune?"), MessageButton::Cancel))
                return;
            referencetables::appendNewRow(*m_table, Table::Comuni);
            salvaComuni();
        } else {
            // m_idComune stays 0 unless setComune ran, so it carries a real id just for the zones
            // dialog.
            referencetables::appendNewRow(*m_table, tableOf(m_kind), m_idComune);
        }
    } catch (const dataset::DataSetError& e) {
        MostraErrore(e.message());
    }
    aggiornaDettaglio();
}

void TTabellaRiferimentoForm::MenuItemELIMINAClick()
{
    if (m_table->isEmpty())
        return;
    QString question;
    bool okCancel = true;
    switch (m_kind) {
    case Kind::Servitu:
        question = QStringLiteral("Eliminare la servitù selezionata?");
        break;
    case Kind::AltraDocumentazione:
        question = QStringLiteral("Eliminare la documentazione selezionata?");
        break;
    case Kind::Vincoli:
        question = QStringLiteral("Eliminare il vincolo selezionato?");
        okCancel = false;
        break;
    case Kind::ZoneUrbanistiche:
        question = QStringLiteral("Eliminare la zona urbanistica selezionata?");
        break;
    case Kind::Comuni:
        question = QStringLiteral("Eliminare dalla tabella il comune di ")
            + m_table->fieldByName(QStringLiteral("COMUNE"))->asString() + QLatin1Char('?');
        okCancel = false;
        break;
    }
    const bool yes = okCancel ? ChiediOkAnnulla(question, MessageButton::Cancel)
                              : ChiediSiNo(question, MessageButton::No);
    if (!yes)
        return;
    try {
        m_table->checkBrowseMode();
        m_table->deleteRecord();
        // A deleted municipality is written at once. In the other tables the deletion waits for
        // the save on OK, or on Chiudi for constraints.
        if (m_kind == Kind::Comuni)
            salvaComuni();
    } catch (const dataset::DataSetError& e) {
        MostraErrore(e.message());
    }
    aggiornaDettaglio();
}

// A dataset error is shown and leaves the dialog open, so the user can retry or cancel.
void TTabellaRiferimentoForm::cxButtonOKClick()
{
    try {
        switch (m_kind) {
        case Kind::Servitu:
        case Kind::AltraDocumentazione:
            referencetables::saveTable(*m_table, tableOf(m_kind));
            if (m_caseList) {
                referencetables::copySelected(*m_table, tableOf(m_kind), *m_caseList);
                // Saved a second time so that changes copySelected makes to the archive's own rows
                // are stored as well.
                referencetables::saveTable(*m_table, tableOf(m_kind));
            }
            break;
        case Kind::Vincoli:
            if (m_caseList) {
                QList<qint64> ids;
                // Ids are gathered from the rows present, so they follow grid order rather than
                // tick order, and a ticked id with no row is left out.
                for (int row = 0; row < m_model->rowCount(); ++row) {
                    if (m_model->isTicked(row))
                        ids << m_model->idAt(row);
                }
                referencetables::copyConstraints(*m_table, ids, *m_caseList);
            }
            break;
        case Kind::ZoneUrbanistiche:
            m_table->checkBrowseMode();
            // Taken while the chosen zone is still current; dropping the filter first could leave
            // another record in its place.
            cResult = referencetables::zoneResult(*m_table);
            // The whole table, not only this municipality's zones.
            m_table->setFiltered(false);
            referencetables::saveTable(*m_table, Table::ZoneUrbanistiche);
            break;
        case Kind::Comuni:
            break;
        }
    } catch (const dataset::DataSetError& e) {
        MostraErrore(e.message());
        return;
    }
    // Set only once everything above succeeded, so after a failed OK the window's close button
    // still goes through cancel.
    m_closing = true;
    accept();
}

void TTabellaRiferimentoForm::cxButtonANNULLAClick()
{
    // An OK that failed while saving may already have filled this; clearing it makes the caller
    // see a cancelled choice.
    cResult.clear();
    m_closing = true;
    if (m_kind == Kind::Vincoli && !picking()) {
        try {
            referencetables::saveTable(*m_table, Table::Vincoli);
        } catch (const dataset::DataSetError& e) {
            // Unlike OK, a failed save here is reported and the dialog closes anyway.
            MostraErrore(e.message());
        }
    } else if (m_kind == Kind::Comuni) {
        try {
            salvaComuni();
        } catch (const dataset::DataSetError& e) {
            MostraErrore(e.message());
        }
    }
    reject();
}

void TTabellaRiferimentoForm::closeEvent(QCloseEvent* event)
{
    // The window's close button is turned into a click on Annulla or Chiudi, so it saves or
    // discards as that button does. That handler sets m_closing before reject(), so a close event
    // arriving later passes straight through.
    if (!m_closing) {
        event->ignore();
        cxButtonANNULLAClick();
        return;
    }
    QDialog::closeEvent(event);
}

void TTabellaRiferimentoForm::VisualizzaZoneClick()
{
    if (m_table->isEmpty())
        return;
    m_table->checkBrowseMode();
    // Zones point to a municipality by its AUTOINC value, which setComune compares with their
    // IDCOMUNE.
    const qint64 id = m_table->fieldByName(QStringLiteral("AUTOINC"))->asInteger();
    const QString name = m_table->fieldByName(QStringLiteral("COMUNE"))->asString() + QStringLiteral(" (")
        + m_table->fieldByName(QStringLiteral("PROVINCIA"))->asString() + QLatin1Char(')');
    // Opened for viewing and editing the zones; the returned choice is not used.
    MostraTabellaZoneUrbanistiche(this, id, name, -1);
}

namespace {

void mostraArchivio(TTabellaRiferimentoForm::Kind kind, QWidget* parent, DataSet* caseList)
{
    // Declared before the form so that it is destroyed after it, since the form holds a pointer to
    // it. If loading fails, the error is shown and no dialog opens.
    DataSet table;
    try {
        referencetables::loadTable(table, tableOf(kind));
    } catch (const dataset::DataSetError& e) {
        MostraErrore(e.message());
        return;
    }
    TTabellaRiferimentoForm form(kind, &table, caseList, parent);
    EseguiModale(form);
}

} // namespace

void MostraTabellaServitu(QWidget* parent, DataSet* caseServitu)
{
    mostraArchivio(TTabellaRiferimentoForm::Kind::Servitu, parent, caseServitu);
}

void MostraTabellaAltraDocumentazione(QWidget* parent, DataSet* caseAltro)
{
    mostraArchivio(TTabellaRiferimentoForm::Kind::AltraDocumentazione, parent, caseAltro);
}

void MostraTabellaVincoli(QWidget* parent, DataSet* caseVincoli)
{
    mostraArchivio(TTabellaRiferimentoForm::Kind::Vincoli, parent, caseVincoli);
}

QString MostraTabellaZoneUrbanistiche(
    QWidget* parent, qint64 nIDComune, const QString& cComune, qint64 nIDZona)
{
    DataSet table;
    try {
        referencetables::loadTable(table, Table::ZoneUrbanistiche);
    } catch (const dataset::DataSetError& e) {
        MostraErrore(e.message());
        // The caller cannot tell a failed load from a cancelled choice: both give an empty string.
        return {};
    }
    TTabellaRiferimentoForm form(TTabellaRiferimentoForm::Kind::ZoneUrbanistiche, &table, nullptr, parent);
    form.setComune(nIDComune, cComune, nIDZona);
    EseguiModale(form);
    return form.cResult;
}

void MostraTabellaComuni(QWidget* parent, DataSet* comuni, DataSet* comuniForLookup)
{
    // Works directly on the caller's dataset, so changes are visible there without copying back. A
    // null or inactive list opens nothing.
    if (!comuni || !comuni->isActive())
        return;
    TTabellaRiferimentoForm form(TTabellaRiferimentoForm::Kind::Comuni, comuni, nullptr, parent);
    // Set before the dialog runs, because the first append or delete already refreshes the lookup
    // copy.
    form.comuniForLookup = comuniForLookup;
    EseguiModale(form);
}
