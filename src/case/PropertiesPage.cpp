#include "case/PropertiesPage.h"

#include "case/PageItem.h"
#include "case/core/CaseControlNames.h"
#include "case/core/PraticaDatasets.h"
#include "ui_PropertiesPage.h"

PropertiesPage::PropertiesPage(QWidget* parent)
    : GridDetailPage(parent)
    , ui(std::make_unique<Ui::PropertiesPage>())
{
    ui->setupUi(this);
    PageItem::alignGridColumns(this);
    ui->dxLayoutControlIMMOBILIGroupUBICAZIONEIMMOBILE->hide();
    setListWidgets(ui->cxGridIMMOBILI, ui->dxLayoutControlIMMOBILIGroupDETTAGLIO);
}

PropertiesPage::~PropertiesPage() = default;

QString PropertiesPage::tabSheetName() const { return QString::fromLatin1(casecontrols::cxTabSheetIMMOBILI); }

void PropertiesPage::bind(const PraticaDatasets& datasets)
{
    // "#" is the property's place in the list as shown.
    const auto ordinal = [](int row) { return QString::number(row + 1); };
    bindList(datasets, datasets.IMMOBILI,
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
