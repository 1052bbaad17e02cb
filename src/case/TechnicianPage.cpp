#include "case/TechnicianPage.h"

#include "case/PageBinder.h"
#include "case/PageItem.h"
#include "case/core/CaseControlNames.h"
#include "ui_TechnicianPage.h"

TechnicianPage::TechnicianPage(QWidget* parent)
    : CasePage(parent)
    , ui(std::make_unique<Ui::TechnicianPage>())
    , m_binder(new PageBinder(this))
{
    ui->setupUi(this);
    PageItem::alignGridColumns(this);
}

TechnicianPage::~TechnicianPage() = default;

QString TechnicianPage::tabSheetName() const { return QString::fromLatin1(casecontrols::cxTabSheetTECNICO); }

void TechnicianPage::bind(const PraticaDatasets& datasets) { m_binder->bind(datasets); }
