/*
 * Joins a grid and a detail group over one dataset. A derived page calls setListWidgets() first,
 * because bindList() and updateDetailVisibility() use those widgets.
 */
#include "case/GridDetailPage.h"

#include "case/PageBinder.h"
#include "platform/dataset/DataSet.h"

GridDetailPage::GridDetailPage(QWidget* parent)
    : CasePage(parent)
    , m_binder(new PageBinder(this))
{
}

GridDetailPage::~GridDetailPage() = default;

dataset::DataSet* GridDetailPage::listDataSet() const { return m_list; }

void GridDetailPage::setListWidgets(PageGrid* grid, QWidget* detail)
{
    m_grid = grid;
    m_detail = detail;
    m_detail->hide();
}

void GridDetailPage::bindList(
    const PraticaDatasets& datasets, dataset::DataSet* list, const QList<PageGrid::Column>& columns)
{
    m_binder->bind(datasets);
    m_list = list;
    if (m_list)
        m_grid->setDataSet(m_list, columns);
    updateDetailVisibility();
}

void GridDetailPage::updateDetailVisibility()
{
    // The QPointer reads null once the dataset is destroyed, so the next call hides the detail.
    const bool any = m_list && m_list->isActive() && m_list->viewRowCount() > 0;
    m_detail->setVisible(any);
}
