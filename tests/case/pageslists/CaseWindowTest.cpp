/*
 * Runs the whole case window on a new, empty case in a temporary folder and checks how the list
 * pages behave inside it. The fixture writes the case files, opens the window on them and shows
 * it, since isVisible() is false for the children of a window that is not shown. Each test then
 * picks a page through its node in the analysis tree, finds the controls by object name and
 * compares what widgets and datasets hold. Two tests also leave a screenshot of the page they
 * reached.
 */
#include "case/AnalysisTree.h"
#include "case/NavigationBar.h"
#include "case/PageCodeCombo.h"
#include "case/PageComboBox.h"
#include "case/Pratica.h"
#include "case/core/CaseControlNames.h"
#include "frame/core/PraticaVuota.h"
#include "platform/dataset/DataSet.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

namespace cc = casecontrols;

/// A case window on a new case, shown, with the list pages in it.
class CaseWindow : public ::testing::Test
{
protected:
    // The order matters: the case files are created first, and both paths are set before
    // InizializzaDocumento() runs on them. A failed ASSERT here is fatal, so the test body is
    // skipped and does not run on a half-open window.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(CreaPraticaVuota(folder.path(), dataset::DataPacket {}, &error)) << qPrintable(error);
        window.cArchivioPath = folder.path();
        window.cNomeFilePraticaKR = folder.filePath(QStringLiteral("Villa.KR6"));
        ASSERT_NO_THROW(window.InizializzaDocumento());
        window.resize(1440, 900);
        window.show();
        // Delivers the events queued by show(), so that the tests start from a window already laid
        // out.
        QApplication::processEvents();
    }

    /// Chooses the analysis-tree node with picture \a picture, as a click does after its delay.
    void chooseNode(int picture)
    {
        // Calls the window's slot directly, so no test has to wait for the click delay. The first
        // node with the picture wins. FAIL() only leaves this helper and the test goes on, which
        // is why tests check currentTabSheet() afterwards.
        AnalysisTree* tree = window.navigationBar()->analysisTree();
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if (AnalysisTree::pictureOf(*it) == picture) {
                window.cxTreeListANALISIFocusedNodeChanged(nullptr, *it);
                QApplication::processEvents();
                return;
            }
        }
        FAIL() << "no node " << picture;
    }

    // Null when no child at any depth has both this name and the type T.
    template <typename T> T* control(const char* name) const
    {
        return window.findChild<T*>(QLatin1String(name));
    }

    void saveScreenshot(const QString& name)
    {
        const QString dir = QStringLiteral(ARDEVO_BINARY_DIR "/tests/case/pageslists/screenshots");
        QDir().mkpath(dir);
        EXPECT_TRUE(window.grab().save(dir + u'/' + name + QStringLiteral(".png")));
    }

    // Declared before the window, so it is destroyed after it: the folder stays on disk as long as
    // the window lives.
    QTemporaryDir folder;
    TPraticaForm window;
};

// The type of the current deed decides which parts of the detail can be used. "Dichiarazione di
// successione" hides the ROGITO group and locks the description; "Altro" does the opposite and
// also hides the NOTE item.
TEST_F(CaseWindow, DeedTypeRulesActOnTheDeedsPage)
{
    chooseNode(6);
    ASSERT_EQ(window.currentTabSheet(), QLatin1String(cc::cxTabSheetATTI));
    window.ClientDataSetATTI->append();
    window.ClientDataSetATTI->post();
    QApplication::processEvents();
    auto* type = control<PageComboBox>("cxDBComboBoxATTITIPOLOGIA");
    ASSERT_TRUE(type);
    QWidget* rogito = control<QWidget>(cc::dxLayoutControlATTIGroupROGITO);
    QWidget* otherData = control<QWidget>(cc::dxLayoutControlATTIItemNOTE);
    QWidget* description = control<QWidget>(cc::dxLayoutControlATTIItemDESCRIZIONE);

    type->setCurrentIndex(type->findText(QStringLiteral("Dichiarazione di successione")));
    EXPECT_FALSE(rogito->isVisible());
    EXPECT_TRUE(otherData->isVisible());
    EXPECT_FALSE(description->isEnabled());

    type->setCurrentIndex(type->findText(QStringLiteral("Altro")));
    EXPECT_TRUE(rogito->isVisible());
    EXPECT_FALSE(otherData->isVisible());
    EXPECT_TRUE(description->isEnabled());
    window.ClientDataSetATTI->post();
    QApplication::processEvents();
    saveScreenshot(QStringLiteral("TPraticaForm-ATTI"));
}

// The two boxes act on each other: a judgement sets the state to 1, and state 0 takes the
// judgement back to 0.
TEST_F(CaseWindow, AJudgementCompletesTheAnalysisShownOnItsPage)
{
    chooseNode(20);
    ASSERT_EQ(window.currentTabSheet(), QLatin1String(cc::cxTabSheetANALISISTRUTTURALE));
    auto* judgement = control<PageCodeCombo>("cxDBImageComboBoxATTESTAZIONESTRUTTURALE");
    auto* state = control<PageCodeCombo>("cxDBImageComboBoxCHECKANALISISTRUTTURALE");
    ASSERT_TRUE(judgement && state);
    judgement->setCurrentIndex(judgement->indexOfCode(QStringLiteral("3")));
    // A combo box emits activated() only for a user's choice, not for setCurrentIndex(), so the
    // signal is sent by hand.
    emit judgement->activated(judgement->currentIndex());
    // Browse without a post() in the test shows that the page has already posted the choice
    // itself.
    EXPECT_EQ(window.ClientDataSetDATI->state(), dataset::DataSetState::Browse);
    EXPECT_EQ(window.ClientDataSetDATI->fieldByName("CHECKANALISISTRUTTURALE")->asInteger(), 1);
    EXPECT_EQ(state->currentText(), QStringLiteral("Completata"));

    // Back to "Da completare": the judgement goes.
    state->setCurrentIndex(state->indexOfCode(QStringLiteral("0")));
    emit state->activated(state->currentIndex());
    EXPECT_EQ(window.ClientDataSetDATI->fieldByName("ATTESTAZIONESTRUTTURALE")->asInteger(), 0);
    EXPECT_EQ(judgement->currentText(), QString());
}

TEST_F(CaseWindow, CadastralSubPagesFromTheWindow)
{
    // One document of kind 1 and two of kind 3. The sub-page at index 0 must list one row and the
    // one at index 2 two rows, as the kind is the index plus one.
    for (int tipo : { 1, 3, 3 }) {
        window.ClientDataSetIPOCATASTALE->append();
        window.ClientDataSetIPOCATASTALE->fieldByName("TIPO")->setAsInteger(tipo);
        window.ClientDataSetIPOCATASTALE->fieldByName("DESCRIZIONE")
            ->setAsString(QStringLiteral("Ispezione %1").arg(tipo));
        window.ClientDataSetIPOCATASTALE->post();
    }
    chooseNode(9);
    auto* tabs = control<QTabWidget>(cc::cxPageControlIPOCATASTALE);
    auto* grid = control<QTableView>(cc::cxGridIPOCATASTALE);
    ASSERT_TRUE(tabs && grid);
    EXPECT_EQ(grid->model()->rowCount(), 1);
    tabs->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->property(cc::kTagProperty).toInt(), 2);
    EXPECT_TRUE(control<QWidget>(cc::dxLayoutControlIPOCATASTALEItemIPOTECAATTIVA)->isVisible());
    saveScreenshot(QStringLiteral("TPraticaForm-IPOCATASTALE"));
}

TEST_F(CaseWindow, ThePhotoIsFoundIgnoringTheCaseOfItsName)
{
    window.ClientDataSetDOCFOTO->append();
    window.ClientDataSetDOCFOTO->fieldByName("NOTE")->setAsString(QStringLiteral("Prospetto"));
    window.ClientDataSetDOCFOTO->post();
    // The picture's file name is built from this number, so it is read after the record is posted.
    const int id = window.ClientDataSetDOCFOTO->fieldByName("IDUNICO")->asInteger();
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(QColor(120, 160, 200));
    // The number is padded to three digits: 7 would give "$doc$007.jpg". The file is saved before
    // the page is chosen, so it is there when the page looks for it.
    ASSERT_TRUE(
        photo.save(folder.filePath(QStringLiteral("$doc$%1.jpg").arg(id, 3, 10, QLatin1Char('0'))), "JPG"));
    chooseNode(8);
    auto* box = control<QLabel>(cc::cxImageDOCFOTO);
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->pixmap().isNull());
}

} // namespace
