#include "case/ListPages.h"

#include "case/CadastralDocumentsPage.h"
#include "case/ListPage.h"
#include "case/PhotoDocumentationPage.h"

QList<CasePage*> createListPages(QWidget* parent)
{
    QList<CasePage*> pages;
    for (const ListPageSpec& spec : listPageSpecs()) {
        if (spec.tabSheet == QLatin1String("cxTabSheetIPOCATASTALE"))
            pages.append(new CadastralDocumentsPage(parent));
        else if (spec.tabSheet == QLatin1String("cxTabSheetDOCUMENTAZIONEFOTO"))
            pages.append(new PhotoDocumentationPage(parent));
        else
            pages.append(new ListPage(spec, parent));
    }
    return pages;
}
