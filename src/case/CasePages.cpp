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

QList<CasePage*> createCasePages(QWidget* parent)
{
    QList<CasePage*> pages {
        new GeneralDataPage(parent),
        new SubjectsPage(parent),
        new PropertiesPage(parent),
        new RegisterPage(parent),
        new PrintOptionsPage(parent),
        new TechnicianPage(parent),
        new ConclusionsPage(parent),
    };
    pages += createListPages(parent);
    return pages;
}
