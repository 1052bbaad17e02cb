/*
 * Lets the user edit a list of ownership shares in a grid and hands it back as text. The
 * constructor parses cQuote, sorts the rows by ORDINE and fills the grid; the menu commands and
 * buttons then share the same slots. The grid holds the visible values while m_ordini holds the
 * ORDINE of each row, so every insertion or removal must touch both. rows() joins the two again
 * for numbering, moving and the final check, and only cxButtonOKClick() writes the results.
 */
#include "case/ModificaQuote.h"

#include "case/DialogCommands.h"
#include "frame/core/RoutineMessaggi.h"
#include "ui_ModificaQuote.h"

#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>

using quote::QuotaRow;

namespace {

// The order counts: setRow() right-aligns the columns from colDivendo on, so a new text column
// belongs before it.
enum Column { colSoggetto, colCodfis, colDiritto, colDivendo, colDivore };

/// The right: a free text offered the usual rights, turned to upper case as typed.
class RightDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setMaxVisibleItems(20);
        combo->addItems(quote::dirittiOfferti());
        QLineEdit* edit = combo->lineEdit();
        // textEdited fires for the user's typing but not for setText(), so the handler does not
        // call itself. setText() moves the cursor to the end, which is why the position is saved
        // and restored; otherwise typing in the middle of a word would jump.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
            const int pos = edit->cursorPosition();
            edit->setText(text.toUpper());
            edit->setCursorPosition(pos);
        });
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Converts again, since a text picked from the list or set by setEditorData() does not
        // pass through the textEdited handler.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText().toUpper(), Qt::EditRole);
    }
};

/// A whole number typed without spin buttons, at least \a minimum (0 or 1).
class NumberDelegate final : public QStyledItemDelegate
{
public:
    NumberDelegate(int minimum, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_minimum(minimum)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* edit = new QLineEdit(parent);
        // Both patterns stop at 18 digits, so the largest entry, 999999999999999999, still fits
        // the 64-bit number that rows() reads. With a minimum of 1 the first digit cannot be 0,
        // which keeps a zero out of the divisor column.
        const QString pattern
            = m_minimum > 0 ? QStringLiteral("[1-9][0-9]{0,17}") : QStringLiteral("[0-9]{1,18}");
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
        return edit;
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QString text = static_cast<QLineEdit*>(editor)->text();
        // An emptied editor leaves the old number in the cell instead of storing a blank, which
        // rows() would read as 0.
        if (!text.isEmpty())
            model->setData(index, text, Qt::EditRole);
    }

private:
    int m_minimum;
};

} // namespace

TModificaQuoteForm::TModificaQuoteForm(const QString& quote, QuoteSources sources, QWidget* parent)
    : QDialog(parent)
    , cQuote(quote)
    , ui(std::make_unique<Ui::TModificaQuoteForm>())
    , m_sources(std::move(sources))
{
    ui->setupUi(this);
    setWindowFlag(Qt::Tool);
    QTableWidget* g = ui->cxGridQUOTE;
    g->setItemDelegateForColumn(colDiritto, new RightDelegate(g));
    g->setItemDelegateForColumn(colDivendo, new NumberDelegate(0, g));
    g->setItemDelegateForColumn(colDivore, new NumberDelegate(1, g));
    g->setColumnWidth(colSoggetto, 230);
    g->setColumnWidth(colCodfis, 150);
    g->setColumnWidth(colDiritto, 210);
    g->setColumnWidth(colDivendo, 90);
    // Includes editing as soon as the current cell changes, so an editor is often open when a
    // button is pressed.
    g->setEditTriggers(QAbstractItemView::AllEditTriggers);

    QAction* appendi
        = addGridCommand(g, QStringLiteral("Appendi soggetto"), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    QAction* committenti = addGridCommand(g, QStringLiteral("Appendi soggetto da committenti ..."));
    QAction* visura = addGridCommand(g, QStringLiteral("Appendi soggetto da visura catastale ..."));
    QAction* elimina
        = addGridCommand(g, QStringLiteral("Elimina soggetto"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    addGridCommand(g, QString())->setSeparator(true);
    QAction* su = addGridCommand(g, QStringLiteral("Sposta su"));
    QAction* giu = addGridCommand(g, QStringLiteral("Sposta giù"));
    // A source that was not supplied leaves its command and button disabled; the slots test it
    // again before calling.
    committenti->setEnabled(bool(m_sources.committenti));
    visura->setEnabled(bool(m_sources.visura));
    ui->cxButtonAPPENDICOMMITTENTI->setEnabled(bool(m_sources.committenti));
    ui->cxButtonAPPENDIVISURA->setEnabled(bool(m_sources.visura));

    const auto wire = [this](QAction* action, QPushButton* button, void (TModificaQuoteForm::*slot)()) {
        connect(action, &QAction::triggered, this, slot);
        connect(button, &QPushButton::clicked, this, slot);
    };
    wire(appendi, ui->cxButtonAPPENDI, &TModificaQuoteForm::MenuItemAPPENDIClick);
    wire(committenti, ui->cxButtonAPPENDICOMMITTENTI, &TModificaQuoteForm::MenuItemAPPENDICOMMITTENTIClick);
    wire(visura, ui->cxButtonAPPENDIVISURA, &TModificaQuoteForm::MenuItemAPPENDIVISURAClick);
    wire(elimina, ui->cxButtonELIMINA, &TModificaQuoteForm::MenuItemELIMINAClick);
    connect(su, &QAction::triggered, this, [this] { sposta(true); });
    connect(ui->cxButtonSPOSTASU, &QPushButton::clicked, this, [this] { sposta(true); });
    connect(giu, &QAction::triggered, this, [this] { sposta(false); });
    connect(ui->cxButtonSPOSTAGIU, &QPushButton::clicked, this, [this] { sposta(false); });
    connect(ui->cxButtonOK, &QPushButton::clicked, this, &TModificaQuoteForm::cxButtonOKClick);
    connect(ui->cxButtonANNULLA, &QPushButton::clicked, this, &TModificaQuoteForm::reject);

    // The list shows the rows by ORDINE, rows of equal ORDINE in the order written.
    QList<QuotaRow> loaded = quote::leggiQuote(cQuote);
    std::stable_sort(loaded.begin(), loaded.end(),
        [](const QuotaRow& a, const QuotaRow& b) { return a.ordine < b.ordine; });
    for (const QuotaRow& r : loaded) {
        const int row = g->rowCount();
        g->insertRow(row);
        // The entry must exist before setRow(), which assigns m_ordini[row] rather than adding to
        // it.
        m_ordini.append(r.ordine);
        setRow(row, r);
    }
    if (g->rowCount() > 0)
        g->setCurrentCell(0, colSoggetto);
}

TModificaQuoteForm::~TModificaQuoteForm() = default;

QTableWidget* TModificaQuoteForm::grid() const { return ui->cxGridQUOTE; }
QPushButton* TModificaQuoteForm::buttonOK() const { return ui->cxButtonOK; }

// Overwrites a row that already exists in both the grid and m_ordini. setItem() gives the new item
// to the table, which deletes the one it replaces.
void TModificaQuoteForm::setRow(int row, const QuotaRow& quota)
{
    QTableWidget* g = ui->cxGridQUOTE;
    const auto cell = [&](int column, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        if (column >= colDivendo)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(row, column, item);
    };
    cell(colSoggetto, quota.soggetto);
    cell(colCodfis, quota.codfis);
    cell(colDiritto, quota.diritto);
    cell(colDivendo, QString::number(quota.divendo));
    cell(colDivore, QString::number(quota.divore));
    m_ordini[row] = quota.ordine;
}

// Reads the grid as it stands. A missing cell counts as empty text, and an empty number becomes 0.
// Texts are cut to 120, 16 and 50 characters for subject, tax code and right.
QList<QuotaRow> TModificaQuoteForm::rows() const
{
    const QTableWidget* g = ui->cxGridQUOTE;
    const auto text = [g](int row, int column) {
        const QTableWidgetItem* item = g->item(row, column);
        return item ? item->text() : QString();
    };
    QList<QuotaRow> out;
    for (int row = 0; row < g->rowCount(); ++row) {
        out.append(QuotaRow { m_ordini.value(row), text(row, colSoggetto).left(120),
            text(row, colCodfis).left(16), text(row, colDivendo).toLongLong(),
            text(row, colDivore).toLongLong(), text(row, colDiritto).left(50) });
    }
    return out;
}

void TModificaQuoteForm::appendRows(const QList<QuotaRow>& added)
{
    QTableWidget* g = ui->cxGridQUOTE;
    for (QuotaRow r : added) {
        // Replaces the ORDINE that the row came with. rows() is read anew for each addition, so
        // the next number takes account of the rows just appended.
        r.ordine = quote::prossimoOrdine(rows());
        const int row = g->rowCount();
        g->insertRow(row);
        m_ordini.append(r.ordine);
        setRow(row, r);
        g->setCurrentCell(row, colSoggetto);
    }
}

void TModificaQuoteForm::MenuItemAPPENDIClick() { appendRows({ quote::nuovaQuota(0) }); }

void TModificaQuoteForm::MenuItemAPPENDICOMMITTENTIClick()
{
    if (m_sources.committenti)
        appendRows(m_sources.committenti(this));
}

void TModificaQuoteForm::MenuItemAPPENDIVISURAClick()
{
    if (m_sources.visura)
        appendRows(m_sources.visura(this));
}

void TModificaQuoteForm::MenuItemELIMINAClick()
{
    QTableWidget* g = ui->cxGridQUOTE;
    QList<int> selected;
    for (const QModelIndex& index : g->selectionModel()->selectedRows())
        selected << index.row();
    // selectedRows() reports only rows selected in full, so with a single cell active the current
    // row is taken instead.
    if (selected.isEmpty() && g->currentRow() >= 0)
        selected << g->currentRow();
    if (selected.isEmpty())
        return;
    const QString question = selected.size() > 1 ? QStringLiteral("Eliminare le quote selezionate?")
                                                 : QStringLiteral("Eliminare la quota selezionata?");
    if (!ChiediSiNo(question, MessageButton::No))
        return;
    // Removes from the bottom up, because each removal shifts the rows below it: with 1 and 3
    // selected, 3 goes first and 1 still means the same row.
    std::sort(selected.begin(), selected.end(), std::greater<>());
    for (int row : selected) {
        g->removeRow(row);
        m_ordini.removeAt(row);
    }
}

void TModificaQuoteForm::sposta(bool up)
{
    QTableWidget* g = ui->cxGridQUOTE;
    const int row = g->currentRow();
    const int other = up ? row - 1 : row + 1;
    if (row < 0 || other < 0 || other >= g->rowCount())
        return;
    const QList<QuotaRow> all = rows();
    QuotaRow moved = all[row];
    QuotaRow neighbour = all[other];
    // The rows change places but the ORDINE values stay where they were: moving the second of 1
    // and 2 up gives it 1 and its neighbour 2. If both are 5, the moved row gets 4 going up or 6
    // going down.
    std::swap(moved.ordine, neighbour.ordine);
    if (moved.ordine == neighbour.ordine) {
        // Equal ORDINE (from an older list) would not change the order on reading back.
        moved.ordine = up ? neighbour.ordine - 1 : neighbour.ordine + 1;
    }
    setRow(other, moved);
    setRow(row, neighbour);
    g->setCurrentCell(other, g->currentColumn());
}

void TModificaQuoteForm::cxButtonOKClick()
{
    // A cell still being edited is taken first.
    ui->cxGridQUOTE->setCurrentItem(nullptr);
    const quote::VerificaQuote check = quote::verificaQuote(rows());
    // An overflow shows its message and keeps the dialog open, and so does answering No to a
    // question. The results are assigned only past this switch, so a cancelled dialog still has
    // the cQuote it was given.
    switch (check.esito) {
    case quote::VerificaQuote::Esito::Traboccamento:
        MostraErrore(check.messaggio);
        return;
    case quote::VerificaQuote::Esito::Domanda:
        if (!ChiediSiNo(check.messaggio, MessageButton::No))
            return;
        break;
    case quote::VerificaQuote::Esito::Accettate:
        break;
    }
    cQuote = check.cQuote;
    cQuoteTesto = check.cQuoteTesto;
    lResult = true;
    accept();
}
