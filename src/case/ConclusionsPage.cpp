#include "case/ConclusionsPage.h"

#include "case/PageBinder.h"
#include "case/PageCodeCombo.h"
#include "case/PageItem.h"
#include "case/core/CaseControlNames.h"
#include "ui_ConclusionsPage.h"

ConclusionsPage::ConclusionsPage(QWidget* parent)
    : CasePage(parent)
    , ui(std::make_unique<Ui::ConclusionsPage>())
    , m_binder(new PageBinder(this))
{
    ui->setupUi(this);
    const QList<std::pair<QString, QColor>> judgements = {
        { QStringLiteral("3"), QColor(46, 157, 72) },
        { QStringLiteral("4"), QColor(230, 160, 30) },
        { QStringLiteral("5"), QColor(208, 59, 48) },
    };
    QList<PageItem*> judgementItems;
    QList<PageItem*> costItems;
    const auto combos = findChildren<PageCodeCombo*>();
    for (PageCodeCombo* combo : combos) {
        for (const auto& [code, color] : judgements) {
            const int i = combo->indexOfCode(code);
            if (i >= 0)
                combo->setItemIcon(i, PageCodeCombo::dotIcon(color));
        }
        if (auto* item = qobject_cast<PageItem*>(combo->parentWidget()))
            judgementItems << item;
    }
    const auto items = findChildren<PageItem*>();
    for (PageItem* item : items) {
        if (item->objectName().startsWith(QLatin1String("dxLayoutItemCOSTI")))
            costItems << item;
    }
    costItems << ui->dxLayoutItemTOTALECOSTI;
    PageItem::alignCaptions(judgementItems);
    PageItem::alignCaptions(costItems);
    // The total stands under the cost boxes.
    if (!judgementItems.isEmpty())
        ui->dxLayoutControlCONCLUSIONIItemTOTALESPAZIO->setFixedWidth(
            judgementItems.first()->sizeHint().width());
}

ConclusionsPage::~ConclusionsPage() = default;

QString ConclusionsPage::tabSheetName() const
{
    return QString::fromLatin1(casecontrols::cxTabSheetCONCLUSIONI);
}

void ConclusionsPage::bind(const PraticaDatasets& datasets) { m_binder->bind(datasets); }
