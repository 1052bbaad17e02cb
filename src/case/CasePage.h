#pragma once

#include <QString>
#include <QWidget>

struct PraticaDatasets;

namespace dataset {
class DataSet;
}

/// One page of the case window's page control `cxPageControlMAIN`. The case window creates every
/// page, puts it into its tab sheet (the page's tabSheetName(), e.g. "cxTabSheetDATI") and binds
/// it to the case's datasets once they are loaded.
///
/// A page holds the editors, grids and detail groups of its datasets; the editors' objectNames
/// are the control names of the case window where the program has one (e.g. `cxGridIPOCATASTALE`,
/// `cxPageControlDETTAGLIOSOGGETTO`, `dxLayoutControlIMMOBILIGroupDETTAGLIO`), so that the case
/// window's rules and actions find them with findChild().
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
};
