#include "case/CasePages.h"

#include "case/CasePage.h"

QList<CasePage*> createCasePages(QWidget* parent)
{
    Q_UNUSED(parent);
    QList<CasePage*> pages;
    return pages;
}
