#include "case/PrintOptionsPage.h"

#include "case/PageBinder.h"
#include "case/PageItem.h"
#include "case/core/CaseControlNames.h"
#include "ui_PrintOptionsPage.h"

PrintOptionsPage::PrintOptionsPage(QWidget* parent)
    : CasePage(parent)
    , ui(std::make_unique<Ui::PrintOptionsPage>())
    , m_binder(new PageBinder(this))
{
    ui->setupUi(this);
    PageItem::alignGridColumns(this);
}

PrintOptionsPage::~PrintOptionsPage() = default;

QString PrintOptionsPage::tabSheetName() const
{
    return QString::fromLatin1(casecontrols::cxTabSheetOPZIONISTAMPA);
}

void PrintOptionsPage::bind(const PraticaDatasets& datasets) { m_binder->bind(datasets); }
