#include "case/CasePages.h"

#include "case/CasePage.h"
#include "case/ListPages.h"

QList<CasePage*> createCasePages(QWidget* parent)
{
    QList<CasePage*> pages;
    pages += createListPages(parent);
    return pages;
}
