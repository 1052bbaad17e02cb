#pragma once

#include "case/CasePage.h"
#include "case/PageGrid.h"

#include <QList>
#include <QPointer>

class PageBinder;

/// A case page whose form lists the records of one dataset in a grid and edits the current one
/// in a detail group below it (the properties, the subjects). The detail group shows only while
/// the list holds a record.
class GridDetailPage : public CasePage
{
    Q_OBJECT

public:
    ~GridDetailPage() override;

    dataset::DataSet* listDataSet() const override;
    void updateDetailVisibility() override;

    QAbstractItemView* listView() const override { return m_grid; }

    PageBinder* binder() const { return m_binder; }
    PageGrid* grid() const { return m_grid; }
    QWidget* detailGroup() const { return m_detail; }

protected:
    explicit GridDetailPage(QWidget* parent = nullptr);

    /// The form's grid and detail group; called once the form is set up. Hides the detail group.
    void setListWidgets(PageGrid* grid, QWidget* detail);
    /// Binds the page's editors to \a datasets and lists \a list (may be null) with \a columns.
    void bindList(
        const PraticaDatasets& datasets, dataset::DataSet* list, const QList<PageGrid::Column>& columns);

private:
    PageBinder* m_binder = nullptr;
    PageGrid* m_grid = nullptr;
    QWidget* m_detail = nullptr;
    QPointer<dataset::DataSet> m_list;
};
