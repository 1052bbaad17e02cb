#pragma once

#include "case/CasePage.h"

#include <memory>

class PageBinder;

namespace Ui {
class TechnicianPage;
}

/// The page "Tecnico redattore" (`cxTabSheetTECNICO`): the technician who signs the report, the one
/// record of `ClientDataSetPROFESSIONISTA`: personal data, studio, professional register,
/// contacts, insurance and signature. The identity document is shown composed in
/// `cxDBButtonEditTIPODOC`, whose dialog edits it.
class TechnicianPage : public CasePage
{
    Q_OBJECT

public:
    explicit TechnicianPage(QWidget* parent = nullptr);
    ~TechnicianPage() override;

    QString tabSheetName() const override;
    void bind(const PraticaDatasets& datasets) override;

    PageBinder* binder() const { return m_binder; }
    QList<PageCommand> commands() const override;

private:
    std::unique_ptr<Ui::TechnicianPage> ui;
    PageBinder* m_binder = nullptr;
};
