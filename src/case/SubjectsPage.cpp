#include "case/SubjectsPage.h"

#include "case/PageBinder.h"
#include "case/PageGrid.h"
#include "case/PageItem.h"
#include "case/core/CaseControlNames.h"
#include "case/core/PraticaDatasets.h"
#include "platform/dataset/DataSet.h"
#include "ui_SubjectsPage.h"

SubjectsPage::SubjectsPage(QWidget* parent)
    : CasePage(parent)
    , ui(std::make_unique<Ui::SubjectsPage>())
    , m_binder(new PageBinder(this))
{
    ui->setupUi(this);
    PageItem::alignGridColumns(this);
    // The window keeps the grid's tag; subjects taken from outside get TIPO = tag + 1.
    ui->cxGridSOGGETTI->setProperty(casecontrols::kTagProperty, 0);
    ui->dxLayoutControlSOGGETTIGroupDETTAGLIO->hide();
}

SubjectsPage::~SubjectsPage() = default;

QString SubjectsPage::tabSheetName() const { return QString::fromLatin1(casecontrols::cxTabSheetSOGGETTI); }

PageGrid* SubjectsPage::grid() const { return ui->cxGridSOGGETTI; }

dataset::DataSet* SubjectsPage::listDataSet() const { return m_list; }

void SubjectsPage::bind(const PraticaDatasets& datasets)
{
    m_binder->bind(datasets);
    m_list = datasets.SOGGETTI;
    if (m_list) {
        ui->cxGridSOGGETTI->setDataSet(m_list,
            {
                { QStringLiteral("COGNOME-RAGSOC"), QStringLiteral("Cognome / Ragione sociale"), 240 },
                { QStringLiteral("NOME"), QStringLiteral("Nome"), 170 },
                { QStringLiteral("CODFIS"), QStringLiteral("Codice fiscale"), 160 },
                { QStringLiteral("PIVA"), QStringLiteral("Partita IVA"), 110 },
                { QStringLiteral("NATURA"), QStringLiteral("Natura"), 0 },
            });
    }
    updateDetailVisibility();
}

void SubjectsPage::updateDetailVisibility()
{
    const bool any = m_list && m_list->isActive() && m_list->viewRowCount() > 0;
    ui->dxLayoutControlSOGGETTIGroupDETTAGLIO->setVisible(any);
}
