#include "case/CasePages.h"

#include "case/CasePage.h"
#include "case/ConclusionsPage.h"
#include "case/GeneralDataPage.h"
#include "case/ListPages.h"
#include "case/PrintOptionsPage.h"
#include "case/PropertiesPage.h"
#include "case/RegisterPage.h"
#include "case/SubjectsPage.h"
#include "case/TechnicianPage.h"
#include "case/core/CaseControlNames.h"

QList<CasePage*> createCasePages(const PageParent& parentOf)
{
    namespace cc = casecontrols;
    const auto in = [&parentOf](const char* tabSheet) { return parentOf(QString::fromLatin1(tabSheet)); };
    QList<CasePage*> pages {
        new GeneralDataPage(in(cc::cxTabSheetDATI)),
        new SubjectsPage(in(cc::cxTabSheetSOGGETTI)),
        new PropertiesPage(in(cc::cxTabSheetIMMOBILI)),
        new RegisterPage(in(cc::cxTabSheetALLEGATI)),
        new PrintOptionsPage(in(cc::cxTabSheetOPZIONISTAMPA)),
        new TechnicianPage(in(cc::cxTabSheetTECNICO)),
        new ConclusionsPage(in(cc::cxTabSheetCONCLUSIONI)),
    };
    pages += createListPages(parentOf);
    return pages;
}

QList<CasePage*> createCasePages(QWidget* parent)
{
    return createCasePages([parent](const QString&) { return parent; });
}
