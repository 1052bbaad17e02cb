/*
 * Shows a dataset's records in a table view and gives the case lists their common look.
 * setDataSet() builds a fresh DataSetModel, swaps it in and binds the view's new selection model
 * to it. While painting, the delegate replaces the model's text with a composed one where the
 * column has a function, and displayText() chooses by the same rule. A view without rows paints a
 * hint on its viewport instead.
 */
#include "case/PageGrid.h"

#include "frame/core/ComponentTexts.h"
#include "platform/dataset/DataSetModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Draws the composed texts of the columns that have one.
class ComposedTextDelegate : public QStyledItemDelegate
{
public:
    ComposedTextDelegate(const QList<PageGrid::Column>* columns, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_columns(columns)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int c = index.column();
        // A column without a function, or beyond the list, keeps the text that the model gave.
        if (c >= 0 && c < m_columns->size() && (*m_columns)[c].text)
            option->text = (*m_columns)[c].text(index.row());
    }

private:
    // Points at the grid's own list, so columns replaced by setDataSet() take effect without a new
    // delegate.
    const QList<PageGrid::Column>* m_columns;
};

} // namespace

void setUpPageList(QTableView* view)
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->setTabKeyNavigation(false);
    view->verticalHeader()->hide();
    // Row height follows the font: a font 16 pixels high gives rows of 24.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QString emptyListText(const QAbstractItemView* view)
{
    const QAbstractItemModel* model = view->model();
    if (!model || model->rowCount(view->rootIndex()) > 0)
        return {};
    return testiComponenti().noDataToDisplay;
}

void paintEmptyListText(QAbstractItemView* view)
{
    const QString text = emptyListText(view);
    if (text.isEmpty())
        return;
    // A scroll area's paint event belongs to its viewport, so the painter must open on that and
    // not on the view.
    QPainter painter(view->viewport());
    painter.setPen(view->palette().color(QPalette::Disabled, QPalette::Text));
    const QRect area = view->viewport()->rect().adjusted(6, 8, -6, -6);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

PageGrid::PageGrid(QWidget* parent)
    : QTableView(parent)
{
    setUpPageList(this);
    setAlternatingRowColors(true);
    setItemDelegate(new ComposedTextDelegate(&m_columns, this));
}

PageGrid::~PageGrid() = default;

void PageGrid::setDataSet(dataset::DataSet* dataSet, const QList<Column>& columns)
{
    // Set before the model is swapped, because the delegate reads it when resizeColumnToContents()
    // measures the cells below.
    m_columns = columns;
    auto* old = m_model;
    auto* model = new dataset::DataSetModel(dataSet, this);
    for (const Column& column : columns)
        model->addColumn(column.field, column.title);
    // setModel() creates a new selection model but does not delete the previous one, so it is kept
    // here and deleted afterwards. The old DataSetModel is deleted only once the view has left it;
    // on the first call there is none.
    QItemSelectionModel* oldSelection = selectionModel();
    setModel(model);
    delete oldSelection;
    delete old;
    m_model = model;
    // Has to wait for setModel(), which creates the selection model bound here.
    model->bindSelectionModel(selectionModel());
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].width > 0)
            setColumnWidth(c, columns[c].width);
        else
            resizeColumnToContents(c);
    }
}

void PageGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    paintEmptyListText(this);
}

QString PageGrid::displayText(int row, int column) const
{
    // Empty before the first setDataSet() and for a column outside the list.
    if (!m_model || column < 0 || column >= m_columns.size())
        return {};
    if (m_columns[column].text)
        return m_columns[column].text(row);
    return m_model->data(m_model->index(row, column), Qt::DisplayRole).toString();
}
