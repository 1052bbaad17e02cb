#pragma once

#include "case/CasePage.h"

#include <memory>

class PageBinder;

namespace Ui {
class ConclusionsPage;
}

/// The page "Conclusioni e giudizi di conformità" (`cxTabSheetCONCLUSIONI`): the final
/// conclusions of the general data `ClientDataSetDATI` and, for each of the eight analyses, a row
/// `dxLayoutAutoCreatedGroup<suffix>_G` with its judgement (shown only; it is chosen on the
/// analysis page) and its cost item `dxLayoutItemCOSTI<suffix>_G` with the regularisation-cost box
/// `cxDBButtonEditCOSTI<suffix>_G` (its "tag" the analysis number); then the total
/// `cxTextEditTOTALECOSTI`, which the case window computes.
class ConclusionsPage : public CasePage
{
    Q_OBJECT

public:
    explicit ConclusionsPage(QWidget* parent = nullptr);
    ~ConclusionsPage() override;

    QString tabSheetName() const override;
    void bind(const PraticaDatasets& datasets) override;

    PageBinder* binder() const { return m_binder; }

private:
    std::unique_ptr<Ui::ConclusionsPage> ui;
    PageBinder* m_binder = nullptr;
};
