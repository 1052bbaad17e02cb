#pragma once

#include "case/CasePage.h"

#include <memory>

class PageBinder;

namespace Ui {
class GeneralDataPage;
}

/// The page "Scopo della Due Diligence" (`cxTabSheetDATI`): the scope of the due diligence and
/// the notes of the case, two long texts of the general data `ClientDataSetDATI`.
class GeneralDataPage : public CasePage
{
    Q_OBJECT

public:
    explicit GeneralDataPage(QWidget* parent = nullptr);
    ~GeneralDataPage() override;

    QString tabSheetName() const override;
    void bind(const PraticaDatasets& datasets) override;

    PageBinder* binder() const { return m_binder; }
    QList<QWidget*> textBoxes() const override;
    QList<PageCommand> commands() const override;

private:
    std::unique_ptr<Ui::GeneralDataPage> ui;
    PageBinder* m_binder = nullptr;
};
