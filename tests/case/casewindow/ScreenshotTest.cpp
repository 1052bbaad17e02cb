#include "CaseWindowFixture.h"
#include "case/AnalysisTree.h"
#include "case/NavigationBar.h"
#include "case/core/CaseNavigation.h"

#include <QMdiArea>
#include <QPixmap>
#include <QStackedWidget>
#include <QTest>

namespace {

// Renders every page of a case window opened by the main window offscreen into
// <build>/screenshots/casewindow/<tab sheet>.png, for a person to look at.
TEST_F(CaseWindowTest, EveryPageRendersOffscreen)
{
    TPraticaForm* pratica = newCase();
    ASSERT_TRUE(pratica);
    // The offscreen screen is small: the window is drawn at a working size on its own.
    pratica->mdiSubWindow()->showNormal();
    pratica->mdiSubWindow()->resize(1280, 860);
    QCoreApplication::processEvents();
    dataset::DataSet* dati = pratica->ClientDataSetDATI;
    setText(dati, "ATTESTAZIONELEGALE", 3);
    setText(dati, "ATTESTAZIONEURBANISTICA", 4);
    setText(dati, "COSTIURBANISTICA", 1234.5);
    setText(dati, "ATTESTAZIONEIPOCATASTALE", 5);
    setText(dati, "CHECKANALISISTRUTTURALE", 2);
    setText(dati, "CHECKANALISIIMPIANTI", 1);
    appendRecord(pratica->ClientDataSetATTI,
        { { "TIPOLOGIA", QStringLiteral("Atto di compravendita") },
            { "REGISTRATOPRESSO", QStringLiteral("Lodi") }, { "REGISTRATONUM", QStringLiteral("345") },
            { "TRASCRITTOPRESSO", QStringLiteral("Milano 2") } });
    appendRecord(pratica->ClientDataSetIPOCATASTALE,
        { { "TIPO", 1 }, { "DESCRIZIONE", QStringLiteral("Planimetria sub. 3") } });
    QTRY_VERIFY(!form().cxGroupBoxNASCONDI()->isVisible());

    const QString folder = QStringLiteral(ARDEVO_BINARY_DIR "/screenshots/casewindow");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const casenav::PageInfo& page : casenav::pages()) {
        QWidget* sheet = pratica->pageControl()->findChild<QWidget*>(QString::fromLatin1(page.tabSheet));
        ASSERT_TRUE(sheet) << page.tabSheet;
        pratica->pageControl()->setCurrentWidget(sheet);
        QCoreApplication::processEvents();
        const QPixmap shot = pratica->grab();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(
            folder + QLatin1Char('/') + QString::fromLatin1(page.tabSheet) + QStringLiteral(".png")));
    }
    // The tree with one node under the pointer.
    AnalysisTree* tree = pratica->navigationBar()->analysisTree();
    QTest::mouseMove(tree->viewport(), tree->visualItemRect(tree->nodeByPicture(10)).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->targetNode(), tree->nodeByPicture(10));
    EXPECT_TRUE(pratica->navigationBar()->grab().save(folder + QStringLiteral("/dxNavBar1.png")));
}

} // namespace
