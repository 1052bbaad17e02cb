#pragma once

#include <QString>
#include <QWidget>

class QAbstractItemView;
struct PraticaDatasets;

namespace dataset {
class DataSet;
}

/// One page of the case window's page control `cxPageControlMAIN`. The case window creates every
/// page, puts it into its tab sheet (the page's tabSheetName(), e.g. "cxTabSheetDATI") and binds
/// it to the case's datasets once they are loaded.
///
/// A page holds the editors, grids and detail groups of its datasets (their objectNames are the
/// control names of the case window where the program has one, e.g. `cxGridIPOCATASTALE`) and
/// owns the field rules that act on them: the case window's rule handlers call the page's typed
/// functions, never look controls up by name.
class CasePage : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    ~CasePage() override = default;

    /// The objectName of the tab sheet that holds this page.
    virtual QString tabSheetName() const = 0;

    /// Binds the page's editors and grids to \a datasets. Called once, after loading.
    virtual void bind(const PraticaDatasets& datasets) = 0;

    /// The dataset of the page's list, or nullptr for a page without a list.
    virtual dataset::DataSet* listDataSet() const { return nullptr; }

    /// Shows the detail group exactly when the list dataset holds at least one record.
    virtual void updateDetailVisibility() { }

    /// The grid of the page's list, or nullptr for a page without a list.
    virtual QAbstractItemView* listView() const { return nullptr; }
    /// Where files dropped for the list's current record go (its attachment list), or nullptr.
    virtual QWidget* detailDropTarget() const { return nullptr; }
};
