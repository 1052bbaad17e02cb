#include "case/ListPages.h"

#include "case/CadastralDocumentsPage.h"
#include "case/DeedsPage.h"
#include "case/ListPage.h"
#include "case/PhotoDocumentationPage.h"

QList<CasePage*> createListPages(QWidget* parent)
{
    return createListPages([parent](const QString&) { return parent; });
}

QList<CasePage*> createListPages(const std::function<QWidget*(const QString& tabSheet)>& parentOf)
{
    QList<CasePage*> pages;
    for (const ListPageConfig& config : listPageConfigs()) {
        QWidget* parent = parentOf(config.tabSheet);
        if (config.tabSheet == QLatin1String("cxTabSheetIPOCATASTALE"))
            pages.append(new CadastralDocumentsPage(parent));
        else if (config.tabSheet == QLatin1String("cxTabSheetDOCUMENTAZIONEFOTO"))
            pages.append(new PhotoDocumentationPage(parent));
        else if (config.tabSheet == QLatin1String("cxTabSheetATTI"))
            pages.append(new DeedsPage(parent));
        else
            pages.append(new ListPage(config, parent));
    }
    return pages;
}
