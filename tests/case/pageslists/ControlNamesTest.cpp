/*
 * Checks that the control names used by the case window exist on the right page and belong to the
 * right sort of widget. The table pairs a tab sheet with a control name and a kind, and the
 * parameterized test runs once per row. Each run creates all the case pages, picks the one with
 * the row's tab sheet, looks the name up in it and applies the check for the kind. No dataset is
 * bound, so the controls must exist as soon as a page is constructed.
 */
#include "CaseFixture.h"
#include "case/CasePages.h"
#include "case/ListPage.h"
#include "case/core/CaseControlNames.h"

#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace casecontrols;

// Selects the check made on the control found. Layout must be the page itself, Item a container
// with exactly one label directly inside, Grid a table view, Tabs the cadastral tab widget and
// Picture a label. Widget asks only that the name exists.
enum class Kind { Widget, Layout, Item, Grid, Tabs, Picture };

// One row of the table. The texts are plain pointers to constants, so they must outlive the whole
// test run.
struct NameCase
{
    const char* tabSheet;
    const char* name;
    Kind kind;
};

// GoogleTest finds this overload through the argument's type and prints the control name in its
// messages instead of the bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

// The names the case window looks up on the thirteen list pages.
const NameCase kNames[] = {
    { cxTabSheetIPOCATASTALE, dxLayoutControlIPOCATASTALE, Kind::Layout },
    { cxTabSheetIPOCATASTALE, dxLayoutControlIPOCATASTALEGroupDETTAGLIO, Kind::Widget },
    { cxTabSheetIPOCATASTALE, cxGridIPOCATASTALE, Kind::Grid },
    { cxTabSheetIPOCATASTALE, cxGridIPOALLEGATI, Kind::Grid },
    { cxTabSheetIPOCATASTALE, cxPageControlIPOCATASTALE, Kind::Tabs },
    { cxTabSheetIPOCATASTALE, cxDBMemoNOTEIPOCATASTALI, Kind::Widget },
    { cxTabSheetIPOCATASTALE, dxLayoutControlIPOCATASTALEItemIPOTECAATTIVA, Kind::Item },
    { cxTabSheetURBANISTICA, dxLayoutControlURBANISTICA, Kind::Layout },
    { cxTabSheetURBANISTICA, dxLayoutControlURBANISTICAGroupDETTAGLIO, Kind::Widget },
    { cxTabSheetURBANISTICA, cxGridURBANISTICA, Kind::Grid },
    { cxTabSheetURBANISTICA, cxGridURBALLEGATI, Kind::Grid },
    { cxTabSheetATTI, dxLayoutControlATTI, Kind::Layout },
    { cxTabSheetATTI, dxLayoutControlATTIGroupDETTAGLIO, Kind::Widget },
    { cxTabSheetATTI, cxGridATTI, Kind::Grid },
    { cxTabSheetATTI, cxGridATTALLEGATI, Kind::Grid },
    { cxTabSheetATTI, dxLayoutControlATTIGroupROGITO, Kind::Widget },
    { cxTabSheetATTI, dxLayoutControlATTIItemNOTE, Kind::Item },
    { cxTabSheetATTI, dxLayoutControlATTIItemDESCRIZIONE, Kind::Item },
    { cxTabSheetCERTIFICAZIONI, dxLayoutControlCERTIFICAZIONI, Kind::Layout },
    { cxTabSheetCERTIFICAZIONI, dxLayoutControlCERTIFICAZIONIGroupDETTAGLIO, Kind::Widget },
    { cxTabSheetCERTIFICAZIONI, cxGridCERTIFICAZIONI, Kind::Grid },
    { cxTabSheetCERTIFICAZIONI, cxGridCERALLEGATI, Kind::Grid },
    { cxTabSheetALTRO, dxLayoutControlALTRO, Kind::Layout },
    { cxTabSheetALTRO, dxLayoutControlALTROGroupDETTAGLIO, Kind::Widget },
    { cxTabSheetALTRO, cxGridALTRO, Kind::Grid },
    { cxTabSheetALTRO, cxGridALTALLEGATI, Kind::Grid },
    { cxTabSheetSERVITU, dxLayoutControlSERVITU, Kind::Layout },
    { cxTabSheetSERVITU, dxLayoutControlSERVITUGroup1, Kind::Widget },
    { cxTabSheetSERVITU, cxGridSERVITU, Kind::Grid },
    { cxTabSheetVINCOLI, dxLayoutControlVINCOLI, Kind::Layout },
    { cxTabSheetVINCOLI, dxLayoutControlVINCOLIGroup1, Kind::Widget },
    { cxTabSheetVINCOLI, cxGridVINCOLI, Kind::Grid },
    { cxTabSheetDOCUMENTAZIONEFOTO, dxLayoutControlDOCUMENTAZIONEFOTO, Kind::Layout },
    { cxTabSheetDOCUMENTAZIONEFOTO, dxLayoutControlDOCFOTOGroupDETTAGLIO, Kind::Widget },
    { cxTabSheetDOCUMENTAZIONEFOTO, cxGridDOCFOTO, Kind::Grid },
    { cxTabSheetDOCUMENTAZIONEFOTO, cxImageDOCFOTO, Kind::Picture },
    { cxTabSheetSOPRALLUOGHI, dxLayoutControlSOPRALLUOGHI, Kind::Layout },
    { cxTabSheetSOPRALLUOGHI, dxLayoutControlSOPRALLUOGHIGroupDETTAGLIO, Kind::Widget },
    { cxTabSheetSOPRALLUOGHI, cxGridSOPRALLUOGHI, Kind::Grid },
    { cxTabSheetSOPRALLUOGHI, cxGridSOPALLEGATI, Kind::Grid },
    { cxTabSheetANALISISTRUTTURALE, dxLayoutControlSTRUTTURALE, Kind::Layout },
    { cxTabSheetANALISISTRUTTURALE, dxLayoutControlSTRUTTURALEGroupDETTAGLIO, Kind::Widget },
    { cxTabSheetANALISISTRUTTURALE, cxGridSTRUTTURALE, Kind::Grid },
    { cxTabSheetANALISISTRUTTURALE, cxGridSTRALLEGATI, Kind::Grid },
    { cxTabSheetANALISISICUREZZA, dxLayoutControlSICUREZZA, Kind::Layout },
    { cxTabSheetANALISISICUREZZA, dxLayoutControlSICUREZZAGroupDETTAGLIO, Kind::Widget },
    { cxTabSheetANALISISICUREZZA, cxGridSICUREZZA, Kind::Grid },
    { cxTabSheetANALISISICUREZZA, cxGridSICALLEGATI, Kind::Grid },
    { cxTabSheetANALISIAMBIENTALE, dxLayoutControlAMBIENTE, Kind::Layout },
    { cxTabSheetANALISIAMBIENTALE, dxLayoutControlAMBIENTEGroupDETTAGLIO, Kind::Widget },
    { cxTabSheetANALISIAMBIENTALE, cxGridAMBIENTE, Kind::Grid },
    { cxTabSheetANALISIAMBIENTALE, cxGridAMBALLEGATI, Kind::Grid },
    { cxTabSheetANALISIMANUTENZIONE, dxLayoutControlMANUTENZIONE, Kind::Layout },
    { cxTabSheetANALISIMANUTENZIONE, dxLayoutControlMANUTENZIONEGroupDETTAGLIO, Kind::Widget },
    { cxTabSheetANALISIMANUTENZIONE, cxGridMANUTENZIONE, Kind::Grid },
    { cxTabSheetANALISIMANUTENZIONE, cxGridMANALLEGATI, Kind::Grid },
};

// Has no state of its own; it only gives the suite its parameter type.
class ControlName : public ::testing::TestWithParam<NameCase>
{
};

// Looks up one name on one page. The fatal checks come before the pointers are used, so a missing
// page or control ends the test with a message instead of a crash.
TEST_P(ControlName, IsOnItsPageAsTheWindowExpects)
{
    const NameCase& c = GetParam();
    const QList<CasePage*> pages = createCasePages(nullptr);
    // The pages are created without a parent. Giving them all to this widget frees them at the end
    // of the test, also when an ASSERT returns early.
    const std::unique_ptr<QWidget> owner(new QWidget);
    CasePage* page = nullptr;
    for (CasePage* p : pages) {
        p->setParent(owner.get());
        if (p->tabSheetName() == QLatin1String(c.tabSheet))
            page = p;
    }
    // Null here means that none of the created pages carries the tab sheet name of the row.
    ASSERT_TRUE(page);
    // findChild() searches only below the page and never returns the page itself, so the page's
    // own name is compared first. Without this, each Layout row would fail.
    QWidget* w = page->objectName() == QLatin1String(c.name)
        ? page
        : page->findChild<QWidget*>(QLatin1String(c.name));
    ASSERT_TRUE(w);
    switch (c.kind) {
    case Kind::Layout:
        EXPECT_EQ(w, page);
        break;
    case Kind::Item: {
        // Only direct children count: a label deeper inside the editor must not be taken for the
        // caption of the item.
        const auto labels = w->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        EXPECT_EQ(labels.size(), 1);
        break;
    }
    case Kind::Grid:
        EXPECT_TRUE(qobject_cast<QTableView*>(w));
        break;
    case Kind::Tabs: {
        // The tab order is part of the check, since the window selects sub-pages by index. The
        // title at index 2 is not compared here.
        auto* tabs = qobject_cast<QTabWidget*>(w);
        ASSERT_TRUE(tabs);
        EXPECT_EQ(tabs->count(), 4);
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("Planimetrie"));
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("Visure catastali"));
        EXPECT_EQ(tabs->tabText(3), QStringLiteral("Estratti di mappa"));
        break;
    }
    case Kind::Picture:
        EXPECT_TRUE(qobject_cast<QLabel*>(w));
        break;
    // Nothing more to check: the ASSERT above has already shown that the control exists.
    case Kind::Widget:
        break;
    }
}

// The control name becomes the last part of the test name. GoogleTest accepts only letters, digits
// and underscores there and wants each name once, so the same control cannot be listed in two
// rows.
INSTANTIATE_TEST_SUITE_P(ListPages, ControlName, ::testing::ValuesIn(kNames),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

} // namespace
