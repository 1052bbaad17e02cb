#include "case/GeneralDataPage.h"

#include "case/PageBinder.h"
#include "case/PageItem.h"
#include "case/core/CaseControlNames.h"
#include "ui_GeneralDataPage.h"

GeneralDataPage::GeneralDataPage(QWidget* parent)
    : CasePage(parent)
    , ui(std::make_unique<Ui::GeneralDataPage>())
    , m_binder(new PageBinder(this))
{
    ui->setupUi(this);
    PageItem::alignGridColumns(this);
}

GeneralDataPage::~GeneralDataPage() = default;

QString GeneralDataPage::tabSheetName() const { return QString::fromLatin1(casecontrols::cxTabSheetDATI); }

void GeneralDataPage::bind(const PraticaDatasets& datasets) { m_binder->bind(datasets); }
