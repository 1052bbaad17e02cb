/*
 * Runs real case windows inside the main window to check what the two share: keyboard shortcuts
 * and the clipboard for subjects. The fixture makes the main window create TPraticaForm cases, and
 * each test opens them through btnNuovoClick and fetches the newest with casoAttivo. Results are
 * read from record counts and field values in the data sets, not from the screen.
 */
#include "case/Pratica.h"
#include "case/core/CaseControlNames.h"
#include "frame/mainwindow/MainWindowFixture.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace cc = casecontrols;

namespace {

/// The main window with the full case window: its edit menu has the same shortcuts as the case
/// window's actions.
class CaseInMainWindow : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        // The base fixture must be set up first, because the factory is installed on what it
        // prepares. It has to be in place before a test calls btnNuovoClick.
        MainWindowFixture::SetUp();
        setCaseWindows([](const CaseContext& context) { return new TPraticaForm(context); });
    }
};

TEST_F(CaseInMainWindow, SharedKeysFireOnceInTheCaseAndTheMenuStillForwards)
{
    form().btnNuovoClick();
    auto* pratica = qobject_cast<TPraticaForm*>(form().casoAttivo());
    ASSERT_NE(pratica, nullptr);
    // Keyboard focus exists only in an active window, so without this wait the hasFocus checks
    // below could fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    pratica->dxNavBar1LinkClick(QLatin1String(cc::dxNavBar1ItemCOMMITTENTI));
    dataset::DataSet* soggetti = pratica->ClientDataSetSOGGETTI;
    auto* grid = pratica->findChild<QAbstractItemView*>(cc::cxGridSOGGETTI);
    ASSERT_NE(grid, nullptr);

    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());
    // Qt fires neither of two equal shortcuts that are active together, which would leave the
    // count at 0, while handling the key in both places would give 2.
    QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(soggetti->recordCount(), 1) << "Ctrl+Ins appends one subject, not none and not two";
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F7);
    EXPECT_EQ(soggetti->recordCount(), 2);

    action("btnAppendi")->trigger();
    EXPECT_EQ(soggetti->recordCount(), 3) << "the menu item forwards the number";

    QLineEdit* box = nullptr;
    // Takes the first line edit on the subjects page that a user could type in; a hidden, disabled
    // or read-only one would not show how an editable box treats the key.
    for (QLineEdit* e : pratica->findChild<QWidget*>(cc::cxTabSheetSOGGETTI)->findChildren<QLineEdit*>()) {
        if (e->isVisible() && e->isEnabled() && !e->isReadOnly()) {
            box = e;
            break;
        }
    }
    ASSERT_NE(box, nullptr);
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    // A line edit claims the copy key for itself before shortcuts are tried, so the count stays at
    // the 3 reached through the menu.
    QTest::keyClick(box, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(soggetti->recordCount(), 3) << "in a text box Ctrl+Ins is the box's own";
}

TEST_F(CaseInMainWindow, SubjectsCopiedInOneCaseArePastedInAnotherThroughTheMainWindow)
{
    dataset::DataSet* clipboard = form().ClientDataSetSOGGETTICOPIA;
    ASSERT_NE(clipboard, nullptr);
    EXPECT_TRUE(clipboard->isActive());
    EXPECT_NE(clipboard->findField(QStringLiteral("COGNOME-RAGSOC")), nullptr);

    form().btnNuovoClick();
    auto* a = qobject_cast<TPraticaForm*>(form().casoAttivo());
    form().btnNuovoClick();
    auto* b = qobject_cast<TPraticaForm*>(form().casoAttivo());
    ASSERT_TRUE(a && b && a != b);
    EXPECT_EQ(a->subjectClipboard(), clipboard);
    // Both cases must point to the main window's own data set; with one clipboard each, the paste
    // in b would find nothing.
    EXPECT_EQ(b->subjectClipboard(), clipboard);

    a->dxNavBar1LinkClick(QLatin1String(cc::dxNavBar1ItemCOMMITTENTI));
    a->Trafficator(5);
    dataset::DataSet* sa = a->ClientDataSetSOGGETTI;
    sa->edit();
    sa->fieldByName(QStringLiteral("COGNOME-RAGSOC"))->setAsString(QStringLiteral("Rossi"));
    sa->post();
    auto* grid = a->findChild<QAbstractItemView*>(cc::cxGridSOGGETTI);
    ASSERT_NE(grid, nullptr);
    // Command 2 copies the selected subjects, so the whole of row 0 is selected explicitly and any
    // earlier selection is dropped.
    grid->selectionModel()->select(
        grid->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    a->Trafficator(2);
    ASSERT_EQ(clipboard->recordCount(), 1);

    b->dxNavBar1LinkClick(QLatin1String(cc::dxNavBar1ItemCOMMITTENTI));
    b->Trafficator(3);
    dataset::DataSet* sb = b->ClientDataSetSOGGETTI;
    ASSERT_EQ(sb->recordCount(), 1);
    sb->first();
    EXPECT_EQ(sb->fieldByName(QStringLiteral("COGNOME-RAGSOC"))->asString(), QStringLiteral("Rossi"));
}

} // namespace
