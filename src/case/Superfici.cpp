/*
 * Edits the list of a case's surfaces in a dialog, working on an in-memory dataset that reaches
 * the case folder only on OK. The first show loads the file and creates the SurfaceRows object;
 * while that object is missing, the commands do nothing. Most commands go through run(), which
 * reports dataset errors and refreshes the footer. Row changes come back as a signal that marks
 * the case as modified and updates the totals. The dialogs opened from here pass through a
 * replaceable seam, so they can be answered without a person.
 */
#include "case/Superfici.h"

#include "case/Formula.h"
#include "case/SurfaceGrid.h"
#include "case/TabellaCriteriSuperfici.h"
#include "case/core/SurfaceExport.h"
#include "case/core/SurfaceRows.h"
#include "frame/MethodsGenerali.h"
#include "frame/core/CaseFolder.h"
#include "frame/core/CaseSchema.h"
#include "frame/core/RoutineDataset.h"
#include "frame/core/RoutineFile.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Settaggi.h"
#include "frame/core/SpostaRecord.h"
#include "frame/core/SurfaceSchemes.h"
#include "frame/core/TextRoutines.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "ui_Superfici.h"

#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>

using dataset::DataSet;

namespace {

// The values are model column numbers, so their order must match the addColumn() calls in the
// form's constructor. flags() also relies on it: everything from ColumnSUPCOMM on is closed to
// typing.
enum Column {
    ColumnDESCRIZIONE,
    ColumnSUPLORDA,
    ColumnCOEFFICIENTE,
    ColumnSUPCOMM,
    ColumnNOTEDESCRIZIONE,
    ColumnFORMULASUPLORDA,
    ColumnNOTECOEFFICIENTE,
};

// The surface grid's model: the commercial area is computed, never typed, and a gross area given
// as a formula stands out.
class SurfaceModel : public dataset::DataSetModel
{
public:
    using dataset::DataSetModel::DataSetModel;

    // With SUPCOMM at 3, columns 0 to 2 keep the base flags, while 3 to 6 lose editing and
    // selection. A new editable column must therefore go before SUPCOMM.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = dataset::DataSetModel::flags(index);
        if (index.column() >= ColumnSUPCOMM)
            flags &= ~(Qt::ItemIsEditable | Qt::ItemIsSelectable);
        return flags;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.isValid() && index.column() == ColumnSUPLORDA
            && (role == Qt::BackgroundRole || role == Qt::ForegroundRole)) {
            const QString formula
                = this->index(index.row(), ColumnFORMULASUPLORDA).data(ValueRole).toString();
            // An empty formula, or one that is just a number, returns no colour, and the view
            // falls back to its normal look.
            if (formula.isEmpty() || Routine::VerificaNumero(formula, false))
                return {};
            return role == Qt::BackgroundRole ? QPalette().color(QPalette::ToolTipBase)
                                              : QPalette().color(QPalette::WindowText);
        }
        return dataset::DataSetModel::data(index, role);
    }
};

class RealDialogs final : public SuperficiDialogsSeam
{
public:
    int SelezionaDaElenco(const QStringList& items, const QString& caption, QWidget* parent) override
    {
        QInputDialog dialog(parent);
        dialog.setWindowTitle(caption);
        dialog.setLabelText(QString());
        dialog.setComboBoxItems(items);
        dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
        dialog.setOkButtonText(QStringLiteral("OK"));
        dialog.setCancelButtonText(QStringLiteral("Annulla"));
        if (dialog.exec() != QDialog::Accepted)
            return -1;
        // The dialog gives back text, so the position is searched for; with two equal names the
        // first one is returned.
        return int(items.indexOf(dialog.textValue()));
    }

    double MostraFormula(
        const QString& cCampo, FormulaRecord& record, double nOldRisultato, QWidget* parent) override
    {
        // The leading :: picks the free function; without it the call would find this member
        // again.
        return ::MostraFormula(cCampo, record, nOldRisultato, parent);
    }

    bool MostraTabellaCriteriSuperfici(
        DataSet* superfici, bool lMultiCheck, const QString& cNomeSchema, QWidget* parent) override
    {
        return ::MostraTabellaCriteriSuperfici(superfici, lMultiCheck, cNomeSchema, parent);
    }

    bool MostraSuperfici(const SurfaceCaseLinks& fPraticaForm, double& nTotale, QWidget* parent) override
    {
        return ::MostraSuperfici(fPraticaForm, nTotale, parent);
    }
};

RealDialogs g_realDialogs;
// Null means the real dialogs are used. The pointer is not owned, so whoever sets a seam must keep
// it alive while it is installed.
SuperficiDialogsSeam* g_dialogs = nullptr;

} // namespace

SuperficiDialogsSeam::~SuperficiDialogsSeam() = default;

SuperficiDialogsSeam& SuperficiDialogsSeam::instance() { return g_dialogs ? *g_dialogs : g_realDialogs; }

// Returns the earlier seam so that the caller can put it back afterwards; passing null brings back
// the real dialogs.
SuperficiDialogsSeam* SuperficiDialogsSeam::setInstance(SuperficiDialogsSeam* seam)
{
    SuperficiDialogsSeam* previous = g_dialogs;
    g_dialogs = seam;
    return previous;
}

TSuperficiForm::TSuperficiForm(const SurfaceCaseLinks& fPraticaForm, double nTotale, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TSuperficiForm>())
    , m_superfici(std::make_unique<DataSet>())
    , m_links(fPraticaForm)
    , m_nTotale(nTotale)
{
    m_ui->setupUi(this);
    m_superfici->setObjectName(QStringLiteral("ClientDataSetSUPERFICI"));

    SurfaceGrid* grid = m_ui->cxGridSUPERFICI;
    // The model is built on the still closed dataset; fields and rows arrive in FormShow().
    m_model = new SurfaceModel(m_superfici.get(), this);
    m_model->addColumn(QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione"));
    m_model->addColumn(QStringLiteral("SUPLORDA"), QStringLiteral("Superficie lorda"));
    m_model->addColumn(QStringLiteral("COEFFICIENTE"), QStringLiteral("Percentuale"));
    m_model->addColumn(QStringLiteral("SUPCOMM"), QStringLiteral("Superficie commerciale"));
    m_model->addColumn(QStringLiteral("NOTEDESCRIZIONE"), QStringLiteral("Note"));
    m_model->addColumn(QStringLiteral("FORMULASUPLORDA"), QStringLiteral("Formula superficie lorda"));
    m_model->addColumn(QStringLiteral("NOTECOEFFICIENTE"), QStringLiteral("Note coefficiente"));
    grid->setModel(m_model);
    // setModel() gives the view a new selection model, so this binding and the currentChanged
    // connection below must come after it.
    m_model->bindSelectionModel(grid->selectionModel());
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
        | QAbstractItemView::SelectedClicked);
    grid->setSortingEnabled(false);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setSectionsMovable(false);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // sectionClicked is emitted only for clickable sections, and the header click is used here to
    // open a column's dialog, not to sort.
    grid->horizontalHeader()->setSectionsClickable(true);
    // Hidden but kept in the model: the hint label and the colouring of the gross area read their
    // values from these columns.
    for (const int hidden : { ColumnNOTEDESCRIZIONE, ColumnFORMULASUPLORDA, ColumnNOTECOEFFICIENTE })
        grid->setColumnHidden(hidden, true);
    grid->installEventFilter(this);
    grid->setEmptyText(QStringLiteral(
        "Nessun record inserito. Utilizzare il comando \"Appendi da archivio\" del menu contestuale"));

    // One delegate serves two columns, so any column other than DESCRIZIONE is taken as SUPLORDA.
    // The view does not own its delegates; the form does, as their parent.
    auto* buttons = new ButtonEditDelegate(
        [this](const QModelIndex& index) {
            if (index.column() == ColumnDESCRIZIONE)
                cxGridSUPERFICIDBTableView1ColumnDESCRIZIONEPropertiesButtonClick();
            else
                cxGridSUPERFICIDBTableView1ColumnSUPLORDAPropertiesButtonClick();
        },
        this);
    grid->setItemDelegateForColumn(ColumnDESCRIZIONE, buttons);
    grid->setItemDelegateForColumn(ColumnSUPLORDA, buttons);
    grid->setItemDelegateForColumn(ColumnCOEFFICIENTE, new ButtonEditDelegate({}, this));

    m_footer = new GridFooter(grid, this);
    m_ui->layoutGRIGLIAFOOTER->addWidget(m_footer);

    connect(
        grid, &QAbstractItemView::doubleClicked, this, &TSuperficiForm::cxGridSUPERFICIDBTableView1DblClick);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
        &TSuperficiForm::cxGridSUPERFICIDBTableView1ColumnHeaderClick);
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
        &TSuperficiForm::cxGridSUPERFICIDBTableView1FocusedItemChanged);
    connect(m_model, &dataset::DataSetModel::errorOccurred, this, [](const QString& m) { MostraErrore(m); });
    connect(m_ui->cxButtonOK, &QPushButton::clicked, this, &TSuperficiForm::cxButtonOKClick);
    connect(m_ui->cxButtonCHIUDI, &QPushButton::clicked, this, &TSuperficiForm::reject);
    buildCommands();
}

TSuperficiForm::~TSuperficiForm()
{
    // The rows' handlers go before the dataset they are installed on.
    m_rows.reset();
}

// Makes one QAction per command and lets the menu entry, the shortcut and the tool button all
// trigger it, so a command has a single path to its handler.
void TSuperficiForm::buildCommands()
{
    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenuOPERAZIONI"));
    struct Command
    {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        // Null for a command found only in the menu, as the XLS export is; its icon is then not
        // used.
        QToolButton* button;
        QStyle::StandardPixmap icon;
        std::function<void()> action;
        bool separatorAfter;
    };
    const QList<Command> commands {
        { "MenuItemAPPENDIARCHIVIO", "Appendi da archivio ...", {}, m_ui->cxButtonAPPENDIARCHIVIO,
            QStyle::SP_DirOpenIcon, [this] { MenuItemAPPENDIARCHIVIOClick(); }, false },
        { "MenuItemAPPENDIDASCHEMA", "Appendi da schema ...", {}, m_ui->cxButtonAPPENDIDASCHEMA,
            QStyle::SP_FileDialogListView, [this] { MenuItemAPPENDIDASCHEMAClick(); }, true },
        { "MenuItemAPPENDI", "Appendi", QKeySequence(Qt::CTRL | Qt::Key_Insert), m_ui->cxButtonAPPENDI,
            QStyle::SP_FileIcon, [this] { MenuItemAPPENDIClick(); }, false },
        { "MenuItemINSERISCI", "Inserisci", QKeySequence(Qt::SHIFT | Qt::Key_Insert), m_ui->cxButtonINSERISCI,
            QStyle::SP_FileDialogNewFolder, [this] { MenuItemINSERISCIClick(); }, false },
        { "MenuItemELIMINA", "Elimina", QKeySequence(Qt::CTRL | Qt::Key_Delete), m_ui->cxButtonELIMINA,
            QStyle::SP_TrashIcon, [this] { MenuItemELIMINAClick(); }, true },
        { "MenuItemSPOSTASU", "Sposta su", {}, m_ui->cxButtonSPOSTASU, QStyle::SP_ArrowUp,
            [this] { MenuItemSPOSTASUClick(true); }, false },
        { "MenuItemSPOSTAGIU", "Sposta giù", {}, m_ui->cxButtonSPOSTAGIU, QStyle::SP_ArrowDown,
            [this] { MenuItemSPOSTASUClick(false); }, true },
        { "MenuItemESPORTAXLS", "Esporta in XLS ...", {}, nullptr, QStyle::SP_DialogSaveButton,
            [this] { MenuItemESPORTAXLSClick(); }, false },
    };
    for (const Command& command : commands) {
        QAction* action = m_popupMenu->addAction(QString::fromUtf8(command.caption));
        action->setObjectName(QString::fromLatin1(command.name));
        action->setShortcut(command.shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        // The action is added to the form as well as to the menu, so that its shortcut works while
        // the menu is closed.
        addAction(action);
        connect(action, &QAction::triggered, this, command.action);
        if (command.button) {
            command.button->setIcon(style()->standardIcon(command.icon));
            command.button->setAutoRaise(true);
            connect(command.button, &QToolButton::clicked, action, &QAction::trigger);
        }
        if (command.separatorAfter)
            m_popupMenu->addSeparator();
    }
    connect(m_ui->cxGridSUPERFICI, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The position is in viewport coordinates, so it is mapped from the viewport; mapping from
        // the grid would be off by the header's height.
        m_popupMenu->popup(m_ui->cxGridSUPERFICI->viewport()->mapToGlobal(pos));
    });
}

// A show event can come more than once in a window's life; the flag keeps a later one from loading
// the file again over the user's edits.
void TSuperficiForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TSuperficiForm::FormShow()
{
    MethodsGenerali::installHandlers(this, MethodsGenerali::Handler::Keys | MethodsGenerali::Handler::Wheel);
    MethodsGenerali::installGridEditKeyPress(m_ui->cxGridSUPERFICI);
    const QString name = QString::fromLatin1(surfaces::kSurfaceFileName);
    try {
        if (casefolder::findFileIgnoringCase(m_links.cArchivioPath, name).isEmpty()) {
            // A case made before surfaces were kept: the list starts empty, OK creates the file.
            m_superfici->setFieldDefs(caseschema::findCaseFile(name)->fields);
            m_superfici->createDataSet();
        } else {
            surfaces::loadSurfaceFile(*m_superfici, m_links.cArchivioPath);
        }
        // Created only once the dataset is open, so a failed load leaves the pointer null, and
        // that is what the other methods test.
        m_rows = std::make_unique<surfaces::SurfaceRows>(*m_superfici);
    } catch (const dataset::DataSetError& e) {
        m_rows.reset();
        MostraErrore(e.message());
        // Queued because this runs inside the show event, before exec() has entered its event
        // loop; the rejection is handled once that loop is there to be ended.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    // Connected after loading, so opening the dialog does not mark the case as modified. The hint
    // and the footer are set directly below for the same reason.
    connect(m_rows.get(), &surfaces::SurfaceRows::rowsChanged, this,
        &TSuperficiForm::ClientDataSetSUPERFICIAfterPost);
    m_superfici->first();
    m_ui->dxLayoutControlSUPERFICIGroupHINT->setVisible(!m_superfici->isEmpty());
    refreshFooter();
    cxGridSUPERFICIDBTableView1FocusedItemChanged();
    m_ui->cxGridSUPERFICI->setFocus();
}

// Common wrapper for commands that touch the rows. It catches only DataSetError; the command runs
// before run() returns, so lambdas may capture locals by reference.
void TSuperficiForm::run(const std::function<void()>& command)
{
    if (!m_rows)
        return;
    try {
        command();
    } catch (const dataset::DataSetError& e) {
        // Drops the edit left half done by the failed command, so the next one does not start in
        // the middle of it.
        m_superfici->cancel();
        MostraErrore(e.message());
    }
    refreshFooter();
}

// Runs at every change of the rows, so the case is marked as modified before OK is pressed. The
// callback is optional.
void TSuperficiForm::ClientDataSetSUPERFICIAfterPost()
{
    if (m_links.segnaModificata)
        m_links.segnaModificata();
    m_ui->dxLayoutControlSUPERFICIGroupHINT->setVisible(!m_superfici->isEmpty());
    refreshFooter();
}

void TSuperficiForm::refreshFooter()
{
    if (!m_rows)
        return;
    const surfaces::SurfaceTotals sums = m_rows->totals();
    m_footer->setText(ColumnSUPLORDA, surfaces::footerText(sums.lorda));
    m_footer->setText(ColumnSUPCOMM, surfaces::footerText(sums.commerciale));
}

void TSuperficiForm::selectCurrentOnly() { MethodsGenerali::SelezionaRigaCorrente(m_ui->cxGridSUPERFICI); }

void TSuperficiForm::MenuItemAPPENDIClick()
{
    run([this] { m_rows->appendi(); });
    selectCurrentOnly();
}

void TSuperficiForm::MenuItemINSERISCIClick()
{
    run([this] { m_rows->inserisci(); });
    selectCurrentOnly();
}

void TSuperficiForm::MenuItemELIMINAClick()
{
    run([this] {
        MethodsGenerali::EliminaRigheSelezionate(*m_superfici, m_ui->cxGridSUPERFICI,
            QStringLiteral("Eliminare le superfici selezionate?"),
            QStringLiteral("Eliminare la superficie selezionata?"));
    });
}

// Serves both move commands: true moves up, false moves down.
void TSuperficiForm::MenuItemSPOSTASUClick(bool up)
{
    run([this, up] {
        MethodsGenerali::SpostaRecord(
            *m_superfici, up, QStringLiteral("PADRE"), QStringLiteral("ORDINE"), QStringLiteral("IDUNICO"));
    });
    selectCurrentOnly();
}

void TSuperficiForm::MenuItemAPPENDIARCHIVIOClick()
{
    run([this] {
        m_superfici->checkBrowseMode();
        // The true flag asks for the multiple choice; the button in the description cell opens the
        // same table with false.
        SuperficiDialogsSeam::instance().MostraTabellaCriteriSuperfici(
            m_superfici.get(), true, QString(), this);
    });
    selectCurrentOnly();
}

// Loads the chosen scheme into a dataset of its own before touching the list, so an unreadable
// scheme leaves the surfaces as they were.
void TSuperficiForm::MenuItemAPPENDIDASCHEMAClick()
{
    if (!m_rows)
        return;
    const QStringList files = surfaces::schemeFiles(surfaceschemes::folder());
    if (files.isEmpty())
        return;
    // Kept parallel to the file list, so the position chosen among the names is also the position
    // of the file.
    QStringList names;
    for (const QString& file : files)
        names << surfaces::schemeName(file);
    const int chosen
        = SuperficiDialogsSeam::instance().SelezionaDaElenco(names, QStringLiteral("Seleziona schema"), this);
    // Covers the cancel value -1 and any index outside the list that a replaced seam might return;
    // with three files only 0 to 2 go on.
    if (chosen < 0 || chosen >= files.size())
        return;
    DataSet scheme;
    QString error;
    if (!surfaces::loadScheme(scheme, files.at(chosen), &error)) {
        MostraErrore(error);
        return;
    }
    run([this, &scheme] { m_rows->appendScheme(scheme); });
    selectCurrentOnly();
}

void TSuperficiForm::MenuItemESPORTAXLSClick()
{
    if (!m_rows)
        return;
    m_superfici->checkBrowseMode();
    QList<surfaces::ExportColumn> columns;
    const QHeaderView* header = m_ui->cxGridSUPERFICI->horizontalHeader();
    // Follows the order on screen and skips hidden sections. Of the seven columns the last three
    // are hidden, so four are exported: description, gross area, percentage and commercial area.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        columns.append(
            { m_model->headerData(logical, Qt::Horizontal).toString(), m_model->columnField(logical) });
    }
    QString error;
    const QString file = surfaces::exportSurfaces(*m_superfici, columns, Settaggi::cTempPath, &error);
    // An empty path is the sign of failure, with the reason in the error text.
    if (file.isEmpty()) {
        MostraErrore(error);
        return;
    }
    ApriFileAssociato(file);
}

void TSuperficiForm::cxGridSUPERFICIDBTableView1ColumnDESCRIZIONEPropertiesButtonClick()
{
    run([this] {
        m_superfici->checkBrowseMode();
        SuperficiDialogsSeam::instance().MostraTabellaCriteriSuperfici(
            m_superfici.get(), false, QString(), this);
    });
}

// Opens the formula dialog on the current row. The record adapter gives it access to the dataset's
// fields, while the resulting number comes back as the return value.
void TSuperficiForm::cxGridSUPERFICIDBTableView1ColumnSUPLORDAPropertiesButtonClick()
{
    if (!m_rows || m_superfici->isEmpty())
        return;
    run([this] {
        m_superfici->checkBrowseMode();
        const double old = m_superfici->fieldByName(QStringLiteral("SUPLORDA"))->asDouble();
        DataSetFormulaRecord record(*m_superfici);
        const double value
            = SuperficiDialogsSeam::instance().MostraFormula(QStringLiteral("SUPLORDA"), record, old, this);
        // An equal value counts as no change: with 80 stored, a returned 80 writes nothing, while
        // 95.5 goes through SurfaceRows.
        if (value != old)
            m_rows->storeGrossArea(value);
    });
}

void TSuperficiForm::cxGridSUPERFICIDBTableView1DblClick(const QModelIndex& index)
{
    if (index.column() == ColumnDESCRIZIONE)
        cxGridSUPERFICIDBTableView1ColumnDESCRIZIONEPropertiesButtonClick();
    else if (index.column() == ColumnSUPLORDA)
        cxGridSUPERFICIDBTableView1ColumnSUPLORDAPropertiesButtonClick();
}

// Makes a header click act like a double click on the current row in that column. Without a
// current row, -1 becomes 0 so that an index can still be asked for.
void TSuperficiForm::cxGridSUPERFICIDBTableView1ColumnHeaderClick(int column)
{
    cxGridSUPERFICIDBTableView1DblClick(m_model->index(qMax(0, m_superfici->currentRow()), column));
}

// Shows the note that belongs to the focused cell. The row comes from the dataset and the column
// from the grid; with no current cell the description's note is used, as happens on the first call
// from FormShow() if nothing is focused yet.
void TSuperficiForm::cxGridSUPERFICIDBTableView1FocusedItemChanged()
{
    const QModelIndex current = m_ui->cxGridSUPERFICI->currentIndex();
    const int row = m_superfici->currentRow();
    QString text;
    QStyle::StandardPixmap picture = QStyle::SP_MessageBoxInformation;
    if (row >= 0 && m_superfici->isActive()) {
        const auto field
            = [&](int column) { return m_model->index(row, column).data(Qt::EditRole).toString(); };
        switch (current.isValid() ? current.column() : ColumnDESCRIZIONE) {
        case ColumnDESCRIZIONE:
            text = field(ColumnNOTEDESCRIZIONE);
            break;
        case ColumnSUPLORDA:
            // Only a real formula is shown; a plain number here would just repeat the area already
            // in the cell.
            if (!Routine::VerificaNumero(field(ColumnFORMULASUPLORDA), false)
                && !field(ColumnFORMULASUPLORDA).isEmpty())
                text = QStringLiteral("Formula: ") + field(ColumnFORMULASUPLORDA);
            picture = QStyle::SP_FileDialogContentsView;
            break;
        case ColumnCOEFFICIENTE:
            text = field(ColumnNOTECOEFFICIENTE);
            picture = QStyle::SP_MessageBoxQuestion;
            break;
        // The commercial area has no note of its own, so the text stays empty and the picture is
        // hidden.
        default:
            break;
        }
    }
    // A note that is merely a number is treated as no hint at all.
    if (Routine::VerificaNumero(text, false))
        text.clear();
    m_ui->cxLabelDESCRIZIONE->setText(text);
    m_ui->cxImageLAMPADINA->setPixmap(style()->standardIcon(picture).pixmap(24, 24));
    m_ui->cxImageLAMPADINA->setVisible(!text.isEmpty());
}

bool TSuperficiForm::eventFilter(QObject* watched, QEvent* event)
{
    // The grid's own key for a new row: Down on the last row adds one after it, with no default
    // percentage.
    if (watched == m_ui->cxGridSUPERFICI && event->type() == QEvent::KeyPress && m_rows) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // With five rows the last one has index 4, so Down appends only there; on the rows above
        // the key goes on to the grid. An empty list is excluded, and so is Down with a modifier.
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier && !m_superfici->isEmpty()
            && m_superfici->currentRow() == m_superfici->viewRowCount() - 1) {
            // Remembered before appending, so the focus lands on the new row in the same column;
            // with no current cell it falls back to the first.
            const int column = qMax(0, m_ui->cxGridSUPERFICI->currentIndex().column());
            run([this] {
                m_superfici->append();
                m_superfici->post();
            });
            m_ui->cxGridSUPERFICI->setCurrentIndex(m_model->index(m_superfici->currentRow(), column));
            selectCurrentOnly();
            // Consumes the key, otherwise the grid would also handle Down after the row was added.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Saves in a fixed order: the case's own record first, then the surfaces file. An error at any
// step keeps the dialog open with its result still false, and if the first step fails the file has
// not been written.
void TSuperficiForm::cxButtonOKClick()
{
    if (!m_rows) {
        reject();
        return;
    }
    try {
        if (m_links.ClientDataSetDATI)
            Routine::RegistraModifiche(*m_links.ClientDataSetDATI);
        m_superfici->checkBrowseMode();
        // Folds the logged changes into the data before the file is written.
        m_superfici->mergeChangeLog();
        surfaces::saveSurfaceFile(*m_superfici, m_links.cArchivioPath);
    } catch (const dataset::DataSetError& e) {
        MostraErrore(e.message());
        return;
    }
    // Taken only after the save has succeeded, so a failed OK leaves the old total in place.
    m_nTotale = m_rows->totals().commerciale;
    m_lResult = true;
    accept();
}

// Reached from the close button, Esc, the window's own close and a failed load. The pending edit
// of the case's record is cancelled here; the surface edits need no undoing, since they live only
// in this form's dataset.
void TSuperficiForm::reject()
{
    if (m_links.ClientDataSetDATI && m_links.ClientDataSetDATI->isActive())
        m_links.ClientDataSetDATI->cancel();
    QDialog::reject();
}

bool MostraSuperfici(const SurfaceCaseLinks& fPraticaForm, double& nTotale, QWidget* parent)
{
    TSuperficiForm form(fPraticaForm, nTotale, parent);
    form.exec();
    // Safe to assign in either case: the form starts from the caller's total and replaces it only
    // on a successful OK, so a cancel hands back the same number.
    nTotale = form.nTotale();
    return form.lResult();
}
