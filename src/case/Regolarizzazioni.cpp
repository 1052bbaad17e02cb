/*
 * Edits the regularisation costs of one analysis in a grid with a running total. Commands from the
 * buttons and the grid's actions go to CostiRegolarizzazione, which changes the dataset; its post
 * and delete signals then update the total and notify the caller. The rows are saved only by OK,
 * and the caller reads lResult and nTotale after the dialog has closed.
 */
#include "case/Regolarizzazioni.h"

#include "case/DialogCommands.h"
#include "case/core/CostiRegolarizzazione.h"
#include "frame/core/RoutineMessaggi.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/DataSetModel.h"
#include "ui_Regolarizzazioni.h"

#include <QAction>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableView>

// Loads the rows before connecting to the dataset, so that posts made while loading cannot mark
// the case as changed.
TRegolarizzazioniForm::TRegolarizzazioniForm(
    const QString& folder, int nIDAnalisi, std::function<void()> modified, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TRegolarizzazioniForm>())
    , m_costi(std::make_unique<CostiRegolarizzazione>(folder, nIDAnalisi))
{
    ui->setupUi(this);
    QString error;
    // A failed load is reported, but the dialog is still built on whatever the dataset then holds.
    if (!m_costi->load(&error))
        MostraErrore(error);
    dataset::DataSet& data = m_costi->dataSet();
    // An empty callback is left unconnected, since calling it would throw. The lambdas hold their
    // own copy, so the caller's function object need not outlive the constructor.
    if (modified) {
        connect(&data, &dataset::DataSet::afterPost, this, [modified] { modified(); });
        connect(&data, &dataset::DataSet::afterDelete, this, [modified] { modified(); });
    }
    // Connected after the callback, and Qt runs slots in connection order: the caller is told
    // first, then the total is redrawn.
    connect(&data, &dataset::DataSet::afterPost, this, &TRegolarizzazioniForm::refresh);
    connect(&data, &dataset::DataSet::afterDelete, this, &TRegolarizzazioniForm::refresh);

    m_model = new dataset::DataSetModel(&data, this);
    m_model->addColumn(QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione"));
    m_model->addColumn(QStringLiteral("TEMPI"), QStringLiteral("Tempi"));
    m_model->addColumn(QStringLiteral("TOTALE"), QStringLiteral("Importo"));
    connect(m_model, &dataset::DataSetModel::errorOccurred, this,
        [](const QString& message) { MostraErrore(message); });
    QTableView* g = ui->cxGridREGOLARIZZAZIONI;
    g->setModel(m_model);
    // Must follow setModel, which gives the view a new selection model; one fetched earlier would
    // be the wrong object.
    m_model->bindSelectionModel(g->selectionModel());
    // The column settings use the order of the addColumn calls: 0 is the description, 1 the times
    // and 2 the amount. They need the model's columns to exist already.
    g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    g->setColumnWidth(1, 160);
    g->setColumnWidth(2, 120);

    QAction* appendi = addGridCommand(g, QStringLiteral("Appendi"), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    QAction* inserisci
        = addGridCommand(g, QStringLiteral("Inserisci"), QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    QAction* duplica = addGridCommand(g, QStringLiteral("Duplica"), QKeySequence(Qt::Key_F7));
    QAction* elimina = addGridCommand(g, QStringLiteral("Elimina "), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    addGridCommand(g, QString())->setSeparator(true);
    QAction* su = addGridCommand(g, QStringLiteral("Sposta su"));
    QAction* giu = addGridCommand(g, QStringLiteral("Sposta giù"));
    connect(appendi, &QAction::triggered, this, &TRegolarizzazioniForm::MenuItemAPPENDIClick);
    connect(ui->cxButtonAPPENDI, &QPushButton::clicked, this, &TRegolarizzazioniForm::MenuItemAPPENDIClick);
    connect(inserisci, &QAction::triggered, this, &TRegolarizzazioniForm::MenuItemINSERISCIClick);
    connect(
        ui->cxButtonINSERISCI, &QPushButton::clicked, this, &TRegolarizzazioniForm::MenuItemINSERISCIClick);
    connect(duplica, &QAction::triggered, this, &TRegolarizzazioniForm::MenuItemDUPLICAClick);
    connect(elimina, &QAction::triggered, this, &TRegolarizzazioniForm::MenuItemELIMINAClick);
    connect(ui->cxButtonELIMINA, &QPushButton::clicked, this, &TRegolarizzazioniForm::MenuItemELIMINAClick);
    connect(su, &QAction::triggered, this, [this] { sposta(true); });
    connect(ui->cxButtonSPOSTASU, &QPushButton::clicked, this, [this] { sposta(true); });
    connect(giu, &QAction::triggered, this, [this] { sposta(false); });
    connect(ui->cxButtonSPOSTAGIU, &QPushButton::clicked, this, [this] { sposta(false); });
    connect(ui->cxButtonOK, &QPushButton::clicked, this, &TRegolarizzazioniForm::cxButtonOKClick);
    connect(ui->cxButtonANNULLA, &QPushButton::clicked, this, &TRegolarizzazioniForm::reject);
    // Shows the total and the empty notice for the loaded rows, before a first signal arrives.
    refresh();
}

// Defined where both types held by unique_ptr are complete.
TRegolarizzazioniForm::~TRegolarizzazioniForm() = default;

QTableView* TRegolarizzazioniForm::grid() const { return ui->cxGridREGOLARIZZAZIONI; }
QLabel* TRegolarizzazioniForm::totalLabel() const { return ui->LabelTOTALE; }
QPushButton* TRegolarizzazioniForm::buttonOK() const { return ui->cxButtonOK; }

// The total is formatted by the default locale with two decimals: 1234.5 reads "1.234,50" under
// Italian settings. The empty notice depends on the rows in view.
void TRegolarizzazioniForm::refresh()
{
    ui->LabelEMPTY->setVisible(m_costi->dataSet().viewRowCount() == 0);
    ui->LabelTOTALE->setText(QLocale().toString(m_costi->totale(), 'f', 2));
}

namespace {

// Turns a dataset error into a message and returns normally, so the caller's next statements run
// after a failure too. Exceptions of other types pass through.
template <typename F> void guarded(F&& f)
{
    try {
        f();
    } catch (const dataset::DataSetError& e) {
        MostraErrore(e.message());
    }
}

} // namespace

// The new row is the dataset's current one, and selecting it makes the grid follow. After a failed
// append this selects whichever row is current then.
void TRegolarizzazioniForm::MenuItemAPPENDIClick()
{
    guarded([this] { m_costi->appendi(); });
    ui->cxGridREGOLARIZZAZIONI->selectRow(m_costi->dataSet().currentRow());
}

void TRegolarizzazioniForm::MenuItemINSERISCIClick()
{
    guarded([this] { m_costi->inserisci(); });
    ui->cxGridREGOLARIZZAZIONI->selectRow(m_costi->dataSet().currentRow());
}

void TRegolarizzazioniForm::MenuItemDUPLICAClick()
{
    guarded([this] { m_costi->duplica(); });
    ui->cxGridREGOLARIZZAZIONI->selectRow(m_costi->dataSet().currentRow());
}

// Deletes the selected rows after a confirmation; an empty list returns before the question is
// asked.
void TRegolarizzazioniForm::MenuItemELIMINAClick()
{
    dataset::DataSet& data = m_costi->dataSet();
    if (data.viewRowCount() == 0)
        return;
    // Rows are kept as bookmarks because positions shift during deletion: once row 2 is gone, the
    // former row 3 is row 2, and a stored number would hit the wrong one.
    QList<dataset::Bookmark> selected;
    for (const QModelIndex& index : ui->cxGridREGOLARIZZAZIONI->selectionModel()->selectedRows())
        selected << data.bookmarkAt(index.row());
    if (!ChiediSiNo(QStringLiteral("Eliminare il valore selezionato?"), MessageButton::No))
        return;
    guarded([&] { m_costi->elimina(selected); });
}

// Moves the current row up (true) or down (false). The refresh is called directly, so it happens
// whether or not the move posts anything.
void TRegolarizzazioniForm::sposta(bool up)
{
    guarded([&] { m_costi->sposta(up); });
    refresh();
}

void TRegolarizzazioniForm::cxButtonOKClick()
{
    QString error;
    // A failed save keeps the dialog open with lResult still false, so the user can try again or
    // leave.
    if (!m_costi->save(&error)) {
        MostraErrore(error);
        return;
    }
    // Both results are set before accept() ends the dialog, as the caller reads them afterwards.
    nTotale = m_costi->totale();
    lResult = true;
    accept();
}
