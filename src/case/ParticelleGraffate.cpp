/*
 * Edits the text that lists a property's joined parcels as a table with one row per parcel. The
 * constructor splits the text into foglio, mappale and sub and fills the rows, and the two grid
 * commands append and delete rows. cGraffati keeps its old text until OK rebuilds it from the
 * table and sets lResult, so leaving through the cancel button changes neither.
 */
#include "case/ParticelleGraffate.h"

#include "case/DialogCommands.h"
#include "case/core/SmallDialogRules.h"
#include "frame/core/RoutineMessaggi.h"
#include "ui_ParticelleGraffate.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace {

/// A text cell of at most \a size characters.
class SizedTextDelegate final : public QStyledItemDelegate
{
public:
    SizedTextDelegate(int size, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_size(size)
    {
    }
    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* edit = new QLineEdit(parent);
        // The limit works in the editor: a longer text read from cGraffati stays whole in its cell
        // until that cell is edited.
        edit->setMaxLength(m_size);
        return edit;
    }

private:
    int m_size;
};

} // namespace

TParticelleGraffateForm::TParticelleGraffateForm(const QString& graffati, QWidget* parent)
    : QDialog(parent)
    , cGraffati(graffati)
    , ui(std::make_unique<Ui::TParticelleGraffateForm>())
{
    ui->setupUi(this);
    QTableWidget* g = ui->cxGridGRAFFATI;
    const int sizes[] = { 7, 8, 5 };
    // Column 0 takes 7 characters, column 1 takes 8 and column 2 takes 5. The table is the parent
    // of the delegates because setting a delegate does not hand over its ownership.
    for (int c = 0; c < 3; ++c)
        g->setItemDelegateForColumn(c, new SizedTextDelegate(sizes[c], g));
    g->setEditTriggers(QAbstractItemView::AllEditTriggers);
    for (const smalldialogs::Graffato& p : smalldialogs::leggiGraffati(cGraffati)) {
        const int row = g->rowCount();
        g->insertRow(row);
        g->setItem(row, 0, new QTableWidgetItem(p.foglio));
        g->setItem(row, 1, new QTableWidgetItem(p.mappale));
        g->setItem(row, 2, new QTableWidgetItem(p.sub));
    }
    QAction* appendi = addGridCommand(
        g, QStringLiteral("Appendi nuova particella"), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    QAction* elimina
        = addGridCommand(g, QStringLiteral("Elimina particella"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    connect(appendi, &QAction::triggered, this, &TParticelleGraffateForm::MenuItemAPPENDIClick);
    connect(elimina, &QAction::triggered, this, &TParticelleGraffateForm::MenuItemELIMINAClick);
    connect(ui->cxButtonOK, &QPushButton::clicked, this, &TParticelleGraffateForm::cxButtonOKClick);
    connect(ui->cxButtonANNULLA, &QPushButton::clicked, this, &TParticelleGraffateForm::reject);
}

TParticelleGraffateForm::~TParticelleGraffateForm() = default;

QTableWidget* TParticelleGraffateForm::grid() const { return ui->cxGridGRAFFATI; }
QPushButton* TParticelleGraffateForm::buttonOK() const { return ui->cxButtonOK; }

void TParticelleGraffateForm::MenuItemAPPENDIClick()
{
    QTableWidget* g = ui->cxGridGRAFFATI;
    const int row = g->rowCount();
    g->insertRow(row);
    for (int c = 0; c < 3; ++c)
        g->setItem(row, c, new QTableWidgetItem());
    g->setCurrentCell(row, 0);
}

void TParticelleGraffateForm::MenuItemELIMINAClick()
{
    QTableWidget* g = ui->cxGridGRAFFATI;
    // With no current row there is nothing to delete, so no question is asked.
    if (g->rowCount() == 0 || g->currentRow() < 0)
        return;
    if (ChiediOkAnnulla(QStringLiteral("Eliminare la particella selezionata?"), MessageButton::Cancel))
        g->removeRow(g->currentRow());
}

void TParticelleGraffateForm::cxButtonOKClick()
{
    QTableWidget* g = ui->cxGridGRAFFATI;
    // Leaving the current cell makes the view commit an open editor; without this, text still
    // being typed would be missing from the rows read below.
    g->setCurrentItem(nullptr);
    const auto text = [g](int row, int column) {
        const QTableWidgetItem* item = g->item(row, column);
        // A cell that has no item counts as empty text.
        return item ? item->text() : QString();
    };
    QList<smalldialogs::Graffato> rows;
    for (int r = 0; r < g->rowCount(); ++r)
        rows.append({ text(r, 0), text(r, 1), text(r, 2) });
    cGraffati = smalldialogs::componiGraffati(rows);
    lResult = true;
    accept();
}
