/*
 * Builds the case window's pages from a list of makers, each pairing a tab sheet name with a page
 * class and a function that constructs it. Creation walks that list in order and asks the caller
 * for the parent of each tab sheet just before making its page.
 */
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

namespace {

// The meta-object is static, so a page's class can be examined before any instance exists; the
// lambda captures nothing and can outlive this call.
template <class P> CasePageMaker maker(const char* tabSheet)
{
    return { QString::fromLatin1(tabSheet), &P::staticMetaObject,
        [](QWidget* parent) { return new P(parent); } };
}

} // namespace

QList<CasePageMaker> casePageMakers()
{
    namespace cc = casecontrols;
    QList<CasePageMaker> makers {
        maker<GeneralDataPage>(cc::cxTabSheetDATI),
        maker<SubjectsPage>(cc::cxTabSheetSOGGETTI),
        maker<PropertiesPage>(cc::cxTabSheetIMMOBILI),
        maker<RegisterPage>(cc::cxTabSheetALLEGATI),
        maker<PrintOptionsPage>(cc::cxTabSheetOPZIONISTAMPA),
        maker<TechnicianPage>(cc::cxTabSheetTECNICO),
        maker<ConclusionsPage>(cc::cxTabSheetCONCLUSIONI),
    };
    makers += listPageMakers();
    return makers;
}

QList<CasePage*> createCasePages(const PageParent& parentOf)
{
    QList<CasePage*> pages;
    for (const CasePageMaker& m : casePageMakers())
        pages.append(m.make(parentOf(m.tabSheet)));
    return pages;
}

QList<CasePage*> createCasePages(QWidget* parent)
{
    return createCasePages([parent](const QString&) { return parent; });
}
