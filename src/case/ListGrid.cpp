/*
 * Shows a dataset as a read-only list in which a column may compose its text from several fields
 * of the row. ListGridModel supplies the texts and leaves the rest to DataSetModel; ListGrid sets
 * up the view and links its selection to the model.
 */
#include "case/ListGrid.h"

#include "case/PageGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QHeaderView>
#include <QTableView>

void ListGridModel::addTextColumn(const QString& fieldName, const QString& title, ColumnText text)
{
    addColumn(fieldName, title);
    // m_texts is indexed by column, so columns added without a text need empty entries first.
    // After two plain columns the third finds columnCount() at 3, two blanks are appended and its
    // text lands at index 2.
    while (m_texts.size() < columnCount() - 1)
        m_texts.append(ColumnText());
    m_texts.append(std::move(text));
}

QVariant ListGridModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::DisplayRole && index.isValid() && index.column() < m_texts.size()
        && m_texts[index.column()]) {
        const dataset::DataSet* ds = dataSet();
        if (!ds)
            return {};
        const int row = index.row();
        // Fields are found by name, so a text may use ones that have no column; an unknown name
        // reads as empty.
        const listtexts::FieldText text = [ds, row](const QString& name) {
            const dataset::Field* f = ds->findField(name);
            return f ? ds->displayTextAt(row, f->index()) : QString();
        };
        return m_texts[index.column()](text);
    }
    return dataset::DataSetModel::data(index, role);
}

Qt::ItemFlags ListGridModel::flags(const QModelIndex& index) const
{
    return dataset::DataSetModel::flags(index) & ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
}

namespace {

void setUpListView(QTableView* view)
{
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setAlternatingRowColors(true);
    view->setWordWrap(true);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setHighlightSections(false);
}

} // namespace

ListGrid::ListGrid(const QString& gridName, QWidget* parent)
    : QTableView(parent)
{
    setObjectName(gridName);
    setProperty("tag", 0);
    setUpListView(this);
}

void ListGrid::setModel(QAbstractItemModel* model)
{
    // The base call comes first because it creates the selection model that is bound next.
    QTableView::setModel(model);
    if (auto* m = qobject_cast<dataset::DataSetModel*>(model))
        m->bindSelectionModel(selectionModel());
}

void ListGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    paintEmptyListText(this);
}
