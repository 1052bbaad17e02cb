#pragma once

#include "case/GridDetailPage.h"

#include <memory>

namespace Ui {
class PropertiesPage;
}

/// The page "Identificazione immobile" (`cxTabSheetIMMOBILI`): the location, description, lease,
/// commercial surface and case-level quotas of the general data `ClientDataSetDATI`, the list of
/// properties `cxGridIMMOBILI` and the detail group of the current property
/// (`dxLayoutControlIMMOBILIGroupDETTAGLIO`) with its cadastral identifiers, classification,
/// income, right, quota and cadastral value.
///
/// The items that the field rules show and hide carry their rule names
/// (`dxLayoutControlIMMOBILIItemUBICAZIONE`, `...ItemQUALITA`, `...ItemCONSISTENZA`, ...). The
/// property's own address group `dxLayoutControlIMMOBILIGroupUBICAZIONEIMMOBILE` is built bound
/// and hidden: the location is entered once, for the case.
class PropertiesPage : public GridDetailPage
{
    Q_OBJECT

public:
    explicit PropertiesPage(QWidget* parent = nullptr);
    ~PropertiesPage() override;

    QString tabSheetName() const override;
    void bind(const PraticaDatasets& datasets) override;

private:
    std::unique_ptr<Ui::PropertiesPage> ui;
};
