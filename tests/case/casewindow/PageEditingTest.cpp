/*
 * Drives a real case window through its page editors and its numbered commands, then checks the
 * datasets and widgets that result. One test types on three pages, saves, closes the window and
 * reads the values back from the reopened document; the other changes fields and watches which
 * controls the pages show. On the list pages both run command 5 before typing or setting a field,
 * so that there is a record to receive the value. Page changes go through choose(), or a
 * navigation link, so the window's own handling of a page change takes part in the test.
 */
#include "CaseWindowFixture.h"
#include "case/AnalysisTree.h"
#include "case/ListPage.h"
#include "case/NavigationBar.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

namespace {

// Gives null both when no page has this tab sheet and when the page found is not a ListPage, so
// callers assert on the result before using it.
ListPage* listPage(TPraticaForm* pratica, const char* tabSheet)
{
    for (CasePage* page : pratica->pages()) {
        if (page->tabSheetName() == QLatin1String(tabSheet))
            return qobject_cast<ListPage*>(page);
    }
    return nullptr;
}

// Goes through the analysis tree instead of setting the tab directly; the node is found by its
// picture number.
void choose(TPraticaForm* pratica, int picture)
{
    AnalysisTree* tree = pratica->navigationBar()->analysisTree();
    tree->setCurrentItem(tree->nodeByPicture(picture));
    // Without the flush the page might not have changed on return, and callers read
    // currentTabSheet() or send a command straight away.
    tree->flushFocusChange();
}

// A failed assertion here ends this helper but not its caller: the test is marked as failed and
// still goes on to its next statement.
void type(QWidget* editor, const QString& text)
{
    ASSERT_TRUE(editor);
    editor->setFocus();
    // A line edit is emptied first, so the field ends up with exactly the text typed. Another kind
    // of editor keeps what it already holds.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->clear();
    QTest::keyClicks(editor, text);
}

// What the user types on the pages, moving between them, is what the saved document holds.
TEST_F(CaseWindowTest, FieldsTypedOnSeveralPagesSurviveSaveAndReopen)
{
    TPraticaForm* pratica = newCase();
    ASSERT_TRUE(pratica);
    pratica->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pratica));

    choose(pratica, 6); // deeds
    ASSERT_EQ(pratica->currentTabSheet(), QStringLiteral("cxTabSheetATTI"));
    // The command must come before the typing: it adds the deed that receives the text, and the
    // reopened document is expected to hold exactly one.
    pratica->Trafficator(5, {});
    ListPage* atti = listPage(pratica, "cxTabSheetATTI");
    ASSERT_TRUE(atti);
    type(atti->editorOf(QStringLiteral("NOTAIONOME")), QStringLiteral("Dott. Verdi"));
    type(atti->editorOf(QStringLiteral("REGISTRATOPRESSO")), QStringLiteral("Lodi"));

    choose(pratica, 10); // urban planning: the deed's typing is posted on the way
    pratica->Trafficator(5, {});
    ListPage* urbanistica = listPage(pratica, "cxTabSheetURBANISTICA");
    ASSERT_TRUE(urbanistica);
    ASSERT_TRUE(urbanistica->notesEditor());
    type(urbanistica->notesEditor(), QStringLiteral("Nessuna difformita"));

    choose(pratica, 9); // cadastral documents, second sub-page
    auto* subPages = pratica->findChild<QTabWidget*>(QStringLiteral("cxPageControlIPOCATASTALE"));
    ASSERT_TRUE(subPages);
    // The index counts from 0, so 1 is the second sub-page. It has to be showing before the record
    // is added, because the record is expected to come back with TIPO 2.
    subPages->setCurrentIndex(1);
    pratica->Trafficator(5, {});
    ListPage* ipo = listPage(pratica, "cxTabSheetIPOCATASTALE");
    ASSERT_TRUE(ipo);
    type(ipo->editorOf(QStringLiteral("DESCRIZIONE")), QStringLiteral("Visura storica"));

    // No page change follows the description typed last, so the save itself has to take in an edit
    // that is still open.
    ASSERT_TRUE(saveAs(pratica, villa())) << m_boxes.texts().join('|').toStdString();
    closeWindow(pratica);
    // The first window must be gone before the document is opened again, so that the values read
    // below come from the file.
    ASSERT_TRUE(form().btnWindows().isEmpty());

    TPraticaForm* again = openDocument(villa());
    ASSERT_TRUE(again);
    dataset::DataSet* deeds = again->ClientDataSetATTI;
    ASSERT_EQ(deeds->recordCount(), 1);
    EXPECT_EQ(deeds->fieldByName(QStringLiteral("NOTAIONOME"))->asString(), QStringLiteral("Dott. Verdi"));
    EXPECT_EQ(deeds->fieldByName(QStringLiteral("REGISTRATOPRESSO"))->asString(), QStringLiteral("Lodi"));
    EXPECT_EQ(again->ClientDataSetURBANISTICA->recordCount(), 1);
    EXPECT_EQ(again->ClientDataSetDATI->fieldByName(QStringLiteral("NOTEURBANISTICA"))->asString(),
        QStringLiteral("Nessuna difformita"));
    dataset::DataSet* cadastral = again->ClientDataSetIPOCATASTALE;
    // With the range lifted the count covers cadastral records of every kind, so a stray record of
    // another sub-page would show up here.
    cadastral->cancelRange();
    ASSERT_EQ(cadastral->recordCount(), 1);
    EXPECT_EQ(cadastral->fieldByName(QStringLiteral("TIPO"))->asInteger(), 2)
        << "the kind of the sub-page shown";
    EXPECT_EQ(
        cadastral->fieldByName(QStringLiteral("DESCRIZIONE"))->asString(), QStringLiteral("Visura storica"));
}

} // namespace

namespace {

// The window's rules find the controls the real pages build.
TEST_F(CaseWindowTest, RulesActOnTheRealPages)
{
    TPraticaForm* pratica = newCase();
    ASSERT_TRUE(pratica);
    pratica->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pratica));
    // Looks a control up by object name in the whole window and gives null when there is none,
    // hence the assertions before the results are used.
    auto control
        = [pratica](const char* name) { return pratica->findChild<QWidget*>(QString::fromLatin1(name)); };

    pratica->navigationBar()->link(QStringLiteral("dxNavBar1ItemCOMMITTENTI"))->click();
    pratica->Trafficator(5, {});
    ASSERT_TRUE(control("dxLayoutControlSOGGETTIGroupDETTAGLIO"));
    EXPECT_TRUE(control("dxLayoutControlSOGGETTIGroupDETTAGLIO")->isVisible());
    setText(pratica->ClientDataSetSOGGETTI, "NATURA", QStringLiteral("PERSONA GIURIDICA"));
    pratica->ClientDataSetSOGGETTI->first();
    ASSERT_TRUE(control("cxPageControlDETTAGLIOSOGGETTO"));
    // The lookup yields a plain QWidget, so the index is read through the property system. A legal
    // person is expected to switch the detail to its second sub-page, index 1.
    EXPECT_EQ(control("cxPageControlDETTAGLIOSOGGETTO")->property("currentIndex").toInt(), 1);

    choose(pratica, 2); // properties
    pratica->Trafficator(5, {});
    setText(pratica->ClientDataSetIMMOBILI, "CATASTO", QStringLiteral("CT"));
    ASSERT_TRUE(control("dxLayoutControlIMMOBILIItemQUALITA"));
    EXPECT_TRUE(control("dxLayoutControlIMMOBILIItemQUALITA")->isVisible());
    EXPECT_FALSE(control("dxLayoutControlIMMOBILIItemUBICAZIONE")->isVisible());
    const auto* size = control("dxLayoutControlIMMOBILIItemCONSISTENZA");
    ASSERT_TRUE(size);
    // The named control may be the label itself or a container with the label as a direct child;
    // both forms are accepted.
    const auto* caption = qobject_cast<const QLabel*>(size)
        ? qobject_cast<const QLabel*>(size)
        : size->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), QStringLiteral("Superficie, m²:"));

    // These fields are written before the conclusions page is chosen, so the page has to work out
    // its visible groups and its total from the stored record.
    setText(pratica->ClientDataSetDATI, "COSTIURBANISTICA", 250.0);
    setText(pratica->ClientDataSetDATI, "ATTESTAZIONEURBANISTICA", 4);
    setText(pratica->ClientDataSetDATI, "CHECKANALISIAMBIENTALE", 2);
    choose(pratica, 19); // conclusions
    EXPECT_TRUE(control("dxLayoutItemCOSTIURBANISTICA_G")->isVisible());
    EXPECT_FALSE(control("dxLayoutItemCOSTILEGALE_G")->isVisible());
    EXPECT_FALSE(control("dxLayoutAutoCreatedGroupAMBIENTALE_G")->isVisible());
    auto* total = pratica->findChild<QLineEdit*>(QStringLiteral("cxTextEditTOTALECOSTI"));
    ASSERT_TRUE(total);
    // 250.0 is the one cost this test sets, so the total equals it, written with two decimals and
    // a decimal comma.
    EXPECT_EQ(total->text(), QStringLiteral("250,00"));
}

} // namespace
