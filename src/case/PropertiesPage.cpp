#include "case/PropertiesPage.h"

#include "case/PageBinder.h"
#include "case/PageGrid.h"
#include "case/PageItem.h"
#include "case/core/CaseControlNames.h"
#include "case/core/PraticaDatasets.h"
#include "platform/dataset/DataSet.h"
#include "ui_PropertiesPage.h"

PropertiesPage::PropertiesPage(QWidget* parent)
    : CasePage(parent)
    , ui(std::make_unique<Ui::PropertiesPage>())
    , m_binder(new PageBinder(this))
{
    ui->setupUi(this);
    PageItem::alignGridColumns(this);
    ui->dxLayoutControlIMMOBILIGroupUBICAZIONEIMMOBILE->hide();
    ui->dxLayoutControlIMMOBILIGroupDETTAGLIO->hide();
}

PropertiesPage::~PropertiesPage() = default;

QString PropertiesPage::tabSheetName() const { return QString::fromLatin1(casecontrols::cxTabSheetIMMOBILI); }

PageGrid* PropertiesPage::grid() const { return ui->cxGridIMMOBILI; }

dataset::DataSet* PropertiesPage::listDataSet() const { return m_list; }

void PropertiesPage::bind(const PraticaDatasets& datasets)
{
    m_binder->bind(datasets);
    m_list = datasets.IMMOBILI;
    if (m_list) {
        // "#" is the property's place in the list as shown.
        const auto ordinal = [](int row) { return QString::number(row + 1); };
        ui->cxGridIMMOBILI->setDataSet(m_list,
            {
                { QStringLiteral("IDUNICO"), QStringLiteral("#"), 36, ordinal },
                { QStringLiteral("CATASTO"), QStringLiteral("Catasto"), 64 },
                { QStringLiteral("SEZIONE"), QStringLiteral("Sezione"), 64 },
                { QStringLiteral("FOGLIO"), QStringLiteral("Foglio"), 64 },
                { QStringLiteral("MAPPALE"), QStringLiteral("Mappale"), 80 },
                { QStringLiteral("SUB"), QStringLiteral("Sub."), 56 },
                { QStringLiteral("CATEGORIA"), QStringLiteral("Categoria"), 76 },
                { QStringLiteral("CLASSE"), QStringLiteral("Classe"), 56 },
                { QStringLiteral("CONSISTENZA"), QStringLiteral("Consistenza"), 90 },
                { QStringLiteral("RENDITA"), QStringLiteral("Rendita"), 100 },
                { QStringLiteral("DIRITTO"), QStringLiteral("Diritto"), 0 },
            });
    }
    updateDetailVisibility();
}

void PropertiesPage::updateDetailVisibility()
{
    const bool any = m_list && m_list->isActive() && m_list->viewRowCount() > 0;
    ui->dxLayoutControlIMMOBILIGroupDETTAGLIO->setVisible(any);
}
