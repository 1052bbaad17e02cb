/*
 * Turns the page configurations into makers and the makers into pages, keeping the order of
 * listPageConfigs(). A maker pairs a tab sheet name with a page class and a function that creates
 * the page, so callers can know the class before any page exists. Both createListPages() overloads
 * end in the same loop.
 */
#include "case/ListPages.h"

#include "case/CadastralDocumentsPage.h"
#include "case/CasePages.h"
#include "case/DeedsPage.h"
#include "case/ListPage.h"
#include "case/PhotoDocumentationPage.h"

QList<CasePage*> createListPages(QWidget* parent)
{
    return createListPages([parent](const QString&) { return parent; });
}

QList<CasePageMaker> listPageMakers()
{
    QList<CasePageMaker> makers;
    for (const ListPageConfig& config : listPageConfigs()) {
        CasePageMaker m { config.tabSheet, &ListPage::staticMetaObject, {} };
        // Three tab sheets have a class of their own. In these branches pageClass and make must
        // name the same class; the rest keep the ListPage default.
        if (config.tabSheet == QLatin1String("cxTabSheetIPOCATASTALE")) {
            m.pageClass = &CadastralDocumentsPage::staticMetaObject;
            m.make = [](QWidget* parent) -> CasePage* { return new CadastralDocumentsPage(parent); };
        } else if (config.tabSheet == QLatin1String("cxTabSheetDOCUMENTAZIONEFOTO")) {
            m.pageClass = &PhotoDocumentationPage::staticMetaObject;
            m.make = [](QWidget* parent) -> CasePage* { return new PhotoDocumentationPage(parent); };
        } else if (config.tabSheet == QLatin1String("cxTabSheetATTI")) {
            m.pageClass = &DeedsPage::staticMetaObject;
            m.make = [](QWidget* parent) -> CasePage* { return new DeedsPage(parent); };
        } else {
            // Captures the configuration by value, so the maker holds its own copy.
            m.make = [config](QWidget* parent) -> CasePage* { return new ListPage(config, parent); };
        }
        makers.append(m);
    }
    return makers;
}

QList<CasePage*> createListPages(const std::function<QWidget*(const QString& tabSheet)>& parentOf)
{
    QList<CasePage*> pages;
    for (const CasePageMaker& m : listPageMakers())
        pages.append(m.make(parentOf(m.tabSheet)));
    return pages;
}
