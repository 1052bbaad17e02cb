// The main pages inside the case window, with the window's own rules at work: the pictures a person
// looks at are build/test-output/pagesmain/CaseWindow-*.png.

#include "CaseFixture.h"
#include "case/AnalysisTree.h"
#include "case/NavigationBar.h"
#include "case/Pratica.h"
#include "case/core/CaseControlNames.h"
#include "frame/core/PraticaVuota.h"

#include <QCoreApplication>
#include <QDir>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

namespace cc = casecontrols;

// Opens a real case window on an empty case in a temporary folder, anew for each test. The window
// works on its own case datasets; from m_references it borrows only the two reference tables.
class CaseWindowScreenshotTest : public ::testing::Test
{
protected:
    // A failed ASSERT here leaves SetUp at once and the test body is skipped, but TearDown still
    // runs, possibly without a window.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_work = m_root.filePath(QStringLiteral("1"));
        ASSERT_TRUE(QDir().mkpath(m_work));
        // The files of the empty case have to be in the work folder before the window is pointed
        // at it and initialised.
        ASSERT_TRUE(CreaPraticaVuota(m_work, dataset::DataPacket {}));
        CaseContext context;
        context.COMUNIFORLOOKUP = m_references.datasets.COMUNIFORLOOKUP;
        context.QUALITATERRENI = m_references.datasets.QUALITATERRENI;
        m_window = std::make_unique<TPraticaForm>(context);
        m_window->cArchivioPath = m_work;
        // This is only a path handed to the window; nothing in the setup creates a file there.
        m_window->cNomeFilePraticaKR = m_root.filePath(QStringLiteral("Villa.KR6"));
        m_window->InizializzaDocumento();
        // A fixed size keeps the pictures comparable from one run to the next.
        m_window->resize(1320, 900);
        m_window->show();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        // The tests append records, so the flag is cleared to let the window go down as an
        // unmodified case.
        if (m_window)
            m_window->lPraticaModificata = false;
        // The window is destroyed here, while the reference tables it points to and the temporary
        // folder still exist.
        m_window.reset();
    }

    // Pending events are handled first, so that the picture shows the state after the last cursor
    // move. The extension in name selects the image format, so it has to be part of the name.
    void save(const QString& name)
    {
        QCoreApplication::processEvents();
        const QString dir = QStringLiteral(ARDEVO_BINARY_DIR "/test-output/pagesmain");
        QDir().mkpath(dir);
        EXPECT_TRUE(m_window->grab().save(dir + QLatin1Char('/') + name));
    }

    // Gives an empty string when the stack is not found or has no current page, so a comparison
    // with a page name fails cleanly instead of dereferencing null.
    QString currentPage() const
    {
        auto* main = m_window->findChild<QStackedWidget*>(QString::fromLatin1(cc::cxPageControlMAIN));
        return main && main->currentWidget() ? main->currentWidget()->objectName() : QString();
    }

    QTemporaryDir m_root;
    QString m_work;
    CaseFixture m_references;
    std::unique_ptr<TPraticaForm> m_window;
};

TEST_F(CaseWindowScreenshotTest, PropertiesFollowTheRegisterOfTheCurrentProperty)
{
    // The order matters: the test later reaches the CT record with first() and the CF record with
    // last(). The CT record carries its land quality, VIGNETO, in UBICAZIONE.
    CaseFixture::appendRecord(*m_window->ClientDataSetIMMOBILI,
        { { QStringLiteral("CATASTO"), QStringLiteral("CT") },
            { QStringLiteral("FOGLIO"), QStringLiteral("4") },
            { QStringLiteral("MAPPALE"), QStringLiteral("88") },
            { QStringLiteral("UBICAZIONE"), QStringLiteral("VIGNETO") }, { QStringLiteral("RAL"), 5.81 } });
    CaseFixture::appendRecord(*m_window->ClientDataSetIMMOBILI,
        { { QStringLiteral("CATASTO"), QStringLiteral("CF") },
            { QStringLiteral("FOGLIO"), QStringLiteral("12") },
            { QStringLiteral("MAPPALE"), QStringLiteral("345") },
            { QStringLiteral("CATEGORIA"), QStringLiteral("A/2") }, { QStringLiteral("RENDITA"), 681.72 } });
    AnalysisTree* tree = m_window->navigationBar()->analysisTree();
    tree->setCurrentItem(tree->nodeByPicture(2)); // "Identificazione immobile"
    // The page change has to have taken effect before the check on the next line, so the tree's
    // focus change is flushed instead of being left to the event loop.
    tree->flushFocusChange();
    ASSERT_EQ(currentPage(), QString::fromLatin1(cc::cxTabSheetIMMOBILI));

    QWidget* quality
        = m_window->findChild<QWidget*>(QString::fromLatin1(cc::dxLayoutControlIMMOBILIItemQUALITA));
    QWidget* location
        = m_window->findChild<QWidget*>(QString::fromLatin1(cc::dxLayoutControlIMMOBILIItemUBICAZIONE));
    // Both items are looked up by object name, and findChild() gives null for a name no longer in
    // use, so this check protects the calls below.
    ASSERT_TRUE(quality && location);
    // Only the cursor moves; the test calls nothing else, so the window itself has to react to the
    // new record. isHidden() reads the item's own flag, whereas isVisible() would also depend on
    // its parents.
    m_window->ClientDataSetIMMOBILI->last();
    EXPECT_TRUE(quality->isHidden());
    EXPECT_FALSE(location->isHidden());
    save(QStringLiteral("CaseWindow-Properties.png"));

    // Going back to the CT record must reverse both items, which shows that the rule works in both
    // directions and not just once.
    m_window->ClientDataSetIMMOBILI->first();
    EXPECT_FALSE(quality->isHidden());
    EXPECT_TRUE(location->isHidden());
    save(QStringLiteral("CaseWindow-Properties-land.png"));
}

TEST_F(CaseWindowScreenshotTest, SubjectsShowTheSubPageOfTheirNature)
{
    // Both records have the same TIPO, so they belong to one group and differ in NATURA, the value
    // that chooses the sub-page.
    CaseFixture::appendRecord(*m_window->ClientDataSetSOGGETTI,
        { { QStringLiteral("TIPO"), 1 }, { QStringLiteral("COGNOME-RAGSOC"), QStringLiteral("Alfa S.r.l.") },
            { QStringLiteral("NATURA"), QStringLiteral("PERSONA GIURIDICA") } });
    CaseFixture::appendRecord(*m_window->ClientDataSetSOGGETTI,
        { { QStringLiteral("TIPO"), 1 }, { QStringLiteral("COGNOME-RAGSOC"), QStringLiteral("Rossi") },
            { QStringLiteral("NOME"), QStringLiteral("Mario") },
            { QStringLiteral("NATURA"), QStringLiteral("PERSONA FISICA") } });
    m_window->dxNavBar1LinkClick(QString::fromLatin1(cc::dxNavBar1ItemCOMMITTENTI));
    ASSERT_EQ(currentPage(), QString::fromLatin1(cc::cxTabSheetSOGGETTI));

    auto* subPages
        = m_window->findChild<QStackedWidget*>(QString::fromLatin1(cc::cxPageControlDETTAGLIOSOGGETTO));
    ASSERT_NE(subPages, nullptr);
    // The legal person comes first on purpose of the check: a stack starts at index 0, so reaching
    // 1 proves a switch, and the return to 0 for the natural person proves a second one.
    m_window->ClientDataSetSOGGETTI->first();
    EXPECT_EQ(subPages->currentIndex(), 1);
    save(QStringLiteral("CaseWindow-Subjects-legal.png"));
    m_window->ClientDataSetSOGGETTI->last();
    EXPECT_EQ(subPages->currentIndex(), 0);
    save(QStringLiteral("CaseWindow-Subjects.png"));
}

} // namespace
