#include "CaseWindowFixture.h"

#include <QPixmap>
#include <QStackedWidget>
#include <QTest>

#include "case/AnalysisTree.h"
#include "case/NavigationBar.h"
#include "case/core/CaseNavigation.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace {

// Renders every page of the case window offscreen into
// <build>/screenshots/casewindow/<tab sheet>.png, for a person to look at.
TEST_F(CaseWindowTest, EveryPageRendersOffscreen)
{
    TPraticaForm* form = open();
    ASSERT_TRUE(form);
    dataset::DataSet* dati = form->ClientDataSetDATI;
    dati->edit();
    dati->fieldByName(QStringLiteral("ATTESTAZIONELEGALE"))->setAsInteger(3);
    dati->edit();
    dati->fieldByName(QStringLiteral("ATTESTAZIONEURBANISTICA"))->setAsInteger(4);
    dati->edit();
    dati->fieldByName(QStringLiteral("ATTESTAZIONEIPOCATASTALE"))->setAsInteger(5);
    dati->edit();
    dati->fieldByName(QStringLiteral("CHECKANALISISTRUTTURALE"))->setAsInteger(2);
    dati->edit();
    dati->fieldByName(QStringLiteral("CHECKANALISIIMPIANTI"))->setAsInteger(1);
    dati->post();

    form->resize(1100, 760);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QTest::qWait(200); // the one-shot timer computes the states

    const QString folder = QStringLiteral(ARDEVO_BINARY_DIR "/screenshots/casewindow");
    ASSERT_TRUE(QDir().mkpath(folder));
    QStackedWidget* pages = form->pageControl();
    for (const casenav::PageInfo& page : casenav::pages()) {
        QWidget* sheet = pages->findChild<QWidget*>(QString::fromLatin1(page.tabSheet));
        ASSERT_TRUE(sheet) << page.tabSheet;
        pages->setCurrentWidget(sheet);
        QCoreApplication::processEvents();
        const QPixmap shot = form->grab();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(folder + QLatin1Char('/') + QString::fromLatin1(page.tabSheet) + QStringLiteral(".png")));
    }
    // The tree with one node under the pointer.
    AnalysisTree* tree = form->navigationBar()->analysisTree();
    QTest::mouseMove(tree->viewport(), tree->visualItemRect(tree->nodeByPicture(10)).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->targetNode(), tree->nodeByPicture(10));
    EXPECT_TRUE(form->navigationBar()->grab().save(folder + QStringLiteral("/dxNavBar1.png")));
}

} // namespace
