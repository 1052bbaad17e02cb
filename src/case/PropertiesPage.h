#pragma once

#include "case/GridDetailPage.h"

#include <memory>

class QLabel;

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
class PageButtonEdit;

class PropertiesPage : public GridDetailPage
{
    Q_OBJECT

public:
    explicit PropertiesPage(QWidget* parent = nullptr);
    ~PropertiesPage() override;

    QString tabSheetName() const override;
    void bind(const PraticaDatasets& datasets) override;
    QList<PageCommand> commands() const override;

    /// \name Field rules
    ///@{
    /// The lease expiry can be typed only for a leased property (DATI `IMMOBILELOCATO`).
    void setLeased(bool leased);
    /// Quotas typed once for the case (DATI `QUOTEUNIVOCHE`) show the case's quota text, else each
    /// property's.
    void setCaseLevelQuotas(bool caseLevel);
    /// The items of the register \a catasto ("CT" land, "CF" buildings): zone, quality and
    /// agricultural income for land, location for buildings, the size caption, the address group.
    void showRegister(const QString& catasto);
    /// The cadastral value box is read-only, in its tint, while the value is calculated
    /// (`CALVALORECATASTALE`).
    void setCadastralValueCalculated(bool calculated);
    ///@}

    /// The layout control of the page, whose repaints the rules and imports pause.
    QWidget* layoutControl() const;
    /// \name The controls the rules act on
    ///@{
    QWidget* leaseExpiryItem() const;
    QWidget* caseQuotaItem() const;
    QWidget* propertyQuotaItem() const;
    QWidget* sizeItem() const;
    QLabel* sizeCaption() const;
    QWidget* qualityItem() const;
    QWidget* locationItem() const;
    QWidget* cadastralValueBox() const;
    /// The case's surface box, whose button opens the surface calculation.
    PageButtonEdit* surfaceBox() const;
    ///@}

private:
    std::unique_ptr<Ui::PropertiesPage> ui;
};
