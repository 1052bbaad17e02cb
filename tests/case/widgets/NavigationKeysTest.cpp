// The navigation bar and its analysis tree used from the keyboard.
#include "case/AnalysisTree.h"
#include "case/NavigationBar.h"
#include "case/core/CaseControlNames.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

namespace cc = casecontrols;

// Puts the bar between two line edits in a window that is actually shown, so the tests can send
// key events and watch where the focus goes. The children belong to m_window, which deletes them
// when the fixture is destroyed, so the pointers are not released by hand.
class NavigationKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&m_window);
        m_before = new QLineEdit(&m_window);
        m_bar = new NavigationBar(&m_window);
        m_after = new QLineEdit(&m_window);
        layout->addWidget(m_before);
        layout->addWidget(m_bar);
        layout->addWidget(m_after);
        m_window.resize(260, 2400); // everything shown without scrolling
        m_window.show();
        // press() sends keys to QApplication::focusWidget(), which is null while no window of the
        // application is active.
        QApplication::setActiveWindow(&m_window);
        m_tree = m_bar->analysisTree();
    }

    static QWidget* focused() { return QApplication::focusWidget(); }
    // The key goes to whatever holds the focus at that moment, so consecutive presses continue
    // from where the last one landed.
    static void press(int key) { QTest::keyClick(focused(), Qt::Key(key)); }
    QWidget* link(const char* name) const { return m_bar->link(QString::fromLatin1(name)); }

    QWidget m_window;
    QLineEdit* m_before = nullptr;
    NavigationBar* m_bar = nullptr;
    QLineEdit* m_after = nullptr;
    AnalysisTree* m_tree = nullptr;
};

TEST_F(NavigationKeys, ArrowsWalkTheLinksAndTheTreeInTheOrderShown)
{
    link(cc::dxNavBar1ItemDATIGENERALI)->setFocus();
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), link(cc::dxNavBar1ItemTECNICO));
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), link(cc::dxNavBar1ItemCOMMITTENTI));
    press(Qt::Key_Down);
    // After the first group's last link comes the second group's header, and after that the tree
    // on its first node.
    EXPECT_EQ(focused(), m_bar->groupHeader(1));
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), m_tree);
    EXPECT_EQ(m_tree->currentItem(), m_tree->topLevelItem(0));
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), m_tree);
    EXPECT_EQ(m_tree->currentItem(), m_tree->itemBelow(m_tree->topLevelItem(0)));
    // Past the last node to the third group.
    QTreeWidgetItem* last = m_tree->currentItem();
    // itemBelow() follows the rows as displayed and skips children of collapsed nodes, so this
    // ends on the lowest visible row.
    while (m_tree->itemBelow(last))
        last = m_tree->itemBelow(last);
    m_tree->setCurrentItem(last);
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), m_bar->groupHeader(2));
    press(Qt::Key_Up);
    EXPECT_EQ(focused(), m_tree);
    EXPECT_EQ(m_tree->currentItem(), last);
    // A folded group's links are passed over.
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    press(Qt::Key_Up);
    EXPECT_EQ(focused(), m_bar->groupHeader(1));
    m_bar->groupHeader(0)->setChecked(false);
    press(Qt::Key_Up);
    EXPECT_EQ(focused(), m_bar->groupHeader(0));
    // Header 0 is the top of the order, so another Up leaves the focus there instead of wrapping.
    press(Qt::Key_Up);
    EXPECT_EQ(focused(), m_bar->groupHeader(0));
}

TEST_F(NavigationKeys, EnterOpensTheLinkOrTheNodeAtOnce)
{
    QSignalSpy links(m_bar, &NavigationBar::linkClicked);
    link(cc::dxNavBar1ItemTECNICO)->setFocus();
    press(Qt::Key_Return);
    ASSERT_EQ(links.count(), 1);
    EXPECT_EQ(links.at(0).at(0).toString(), QString::fromLatin1(cc::dxNavBar1ItemTECNICO));
    EXPECT_EQ(m_bar->selectedLink(), QString::fromLatin1(cc::dxNavBar1ItemTECNICO));

    QSignalSpy nodes(m_tree, &AnalysisTree::focusedNodeChanged);
    m_tree->setFocus();
    m_tree->setCurrentItem(m_tree->topLevelItem(1));
    // Choosing a node only leaves a change pending. Enter delivers it at once, so the spy counts
    // one signal; Return on the unchanged node emits again and makes it 2.
    EXPECT_TRUE(m_tree->hasPendingFocusChange());
    press(Qt::Key_Enter);
    EXPECT_FALSE(m_tree->hasPendingFocusChange());
    ASSERT_EQ(nodes.count(), 1);
    EXPECT_EQ(nodes.at(0).at(1).value<QTreeWidgetItem*>(), m_tree->topLevelItem(1));
    press(Qt::Key_Return); // the same node again
    EXPECT_EQ(nodes.count(), 2);
}

TEST_F(NavigationKeys, TabReachesTheSelectedLinkAndTheTreeOnly)
{
    m_bar->selectLink(QString::fromLatin1(cc::dxNavBar1ItemCOMMITTENTI));
    m_before->setFocus();
    QList<QWidget*> stops;
    // Four presses close the loop: selected link, tree, second edit, first edit. Group headers and
    // the other links must not be among the stops.
    for (int i = 0; i < 4; ++i) {
        press(Qt::Key_Tab);
        stops << focused();
    }
    EXPECT_EQ(stops, (QList<QWidget*> { link(cc::dxNavBar1ItemCOMMITTENTI), m_tree, m_after, m_before }));

    // The stop follows the arrows.
    link(cc::dxNavBar1ItemCOMMITTENTI)->setFocus();
    // Up moves from COMMITTENTI to TECNICO, and tabbing in again must return there although
    // selectLink() was given COMMITTENTI.
    press(Qt::Key_Up);
    m_before->setFocus();
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), link(cc::dxNavBar1ItemTECNICO));
}

} // namespace
