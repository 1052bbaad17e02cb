/*
 * Checks who gets a key when a main window and a child window inside it have actions with the same
 * shortcuts. Qt treats a key that matches two enabled actions in reach as ambiguous and triggers
 * neither, and ActionShortcutScope settles this for the child. The fixture builds both sets of
 * actions with a counter on each; a test focuses a widget, sends a key and compares the counters.
 * Focus decides the outcome: in the child's grid, in one of its text editors, or outside the
 * child.
 */
#include "case/ActionShortcutScope.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

/// A main window with its own Ctrl+C, Ctrl+Ins and F7 (as the main window's edit menu has), and
/// inside it a child window with actions of the same shortcuts plus F2, held in the scope.
class ShortcutScopeTest : public ::testing::Test
{
protected:
    QMainWindow main;
    // The widgets start without a parent. The layouts and setCentralWidget() in SetUp() put them
    // under main, which then deletes them.
    QWidget* central = new QWidget;
    QLineEdit* outside = new QLineEdit;
    QWidget* child = new QWidget;
    QTableView* grid = new QTableView;
    QLineEdit* editor = new QLineEdit;
    QPlainTextEdit* memo = new QPlainTextEdit;
    QStandardItemModel model { 2, 1 };

    struct Counted
    {
        QAction* action = nullptr;
        int count = 0;
    };
    Counted mainCopy, mainAppend, mainDuplicate, childCopy, childAppend, childDuplicate, childRename;

    // Gives the owner an action for the key and counts its triggers. The connected lambda keeps a
    // reference to c, so c has to outlive the action's use; the fixture's members do.
    void make(Counted& c, QWidget* owner, const QKeySequence& key, Qt::ShortcutContext context)
    {
        c.action = new QAction(owner);
        c.action->setShortcut(key);
        c.action->setShortcutContext(context);
        // The parent alone is not enough: Qt judges the shortcut's context by the widgets the
        // action was added to.
        owner->addAction(c.action);
        QObject::connect(c.action, &QAction::triggered, c.action, [&c] { ++c.count; });
    }

    void SetUp() override
    {
        auto* layout = new QVBoxLayout(central);
        layout->addWidget(outside);
        layout->addWidget(child);
        auto* inner = new QVBoxLayout(child);
        inner->addWidget(grid);
        inner->addWidget(editor);
        inner->addWidget(memo);
        grid->setModel(&model);
        model.setItem(0, 0, new QStandardItem(QStringLiteral("riga")));
        main.setCentralWidget(central);

        // A window shortcut is in reach wherever the focus is in main, the child included. The
        // child's own actions are in reach only with the focus in the child or below it, so the
        // two sets overlap there.
        make(mainCopy, &main, QKeySequence(Qt::CTRL | Qt::Key_C), Qt::WindowShortcut);
        make(mainAppend, &main, QKeySequence(Qt::CTRL | Qt::Key_Insert), Qt::WindowShortcut);
        make(mainDuplicate, &main, QKeySequence(Qt::Key_F7), Qt::WindowShortcut);
        make(childCopy, child, QKeySequence(Qt::CTRL | Qt::Key_C), Qt::WidgetWithChildrenShortcut);
        make(childAppend, child, QKeySequence(Qt::CTRL | Qt::Key_Insert), Qt::WidgetWithChildrenShortcut);
        make(childDuplicate, child, QKeySequence(Qt::Key_F7), Qt::WidgetWithChildrenShortcut);
        make(childRename, child, QKeySequence(Qt::Key_F2), Qt::WidgetWithChildrenShortcut);
        new ActionShortcutScope(
            child, { childCopy.action, childAppend.action, childDuplicate.action, childRename.action });

        main.show();
        QApplication::setActiveWindow(&main);
        // Focus and shortcuts work only in an active window, so no key may be sent before this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    }

    // The focus is checked because shortcut contexts are judged by the focused widget. A failed
    // ASSERT leaves only this helper; the test goes on and its counters then show the missing key.
    void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        target->setFocus();
        ASSERT_TRUE(target->hasFocus());
        QTest::keyClick(target, key, modifiers);
    }
};

TEST_F(ShortcutScopeTest, InsideTheWindowItsActionFiresAndTheSharedOneDoesNot)
{
    // An item view copies its current cell on Ctrl+C. With a current cell holding "riga" and
    // "prima" on the clipboard, a copy by the grid would show.
    grid->setCurrentIndex(model.index(0, 0));
    QGuiApplication::clipboard()->setText(QStringLiteral("prima"));
    press(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(childCopy.count, 1);
    EXPECT_EQ(mainCopy.count, 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("prima"))
        << "the grid did not copy its cell";

    press(grid, Qt::Key_Insert, Qt::ControlModifier);
    press(grid, Qt::Key_F7);
    press(grid, Qt::Key_F2);
    EXPECT_EQ(childAppend.count, 1);
    EXPECT_EQ(childDuplicate.count, 1);
    EXPECT_EQ(childRename.count, 1);
    // Counts only grow from zero, so a sum of zero means that neither action fired.
    EXPECT_EQ(mainAppend.count + mainDuplicate.count, 0);
}

TEST_F(ShortcutScopeTest, AFocusedTextEditorKeepsItsOwnEditingKeys)
{
    editor->setText(QStringLiteral("testo"));
    editor->selectAll();
    press(editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("testo"));
    // Ctrl+Ins is a copy key for text editors too, so the append actions must stay quiet here just
    // as the copy actions do for Ctrl+C.
    press(editor, Qt::Key_Insert, Qt::ControlModifier);
    memo->setPlainText(QStringLiteral("nota"));
    memo->selectAll();
    press(memo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("nota"));
    EXPECT_EQ(childCopy.count + childAppend.count + mainCopy.count + mainAppend.count, 0);

    // Keys an editor has no use for still reach the window's actions.
    press(editor, Qt::Key_F7);
    press(memo, Qt::Key_F2);
    EXPECT_EQ(childDuplicate.count, 1);
    EXPECT_EQ(childRename.count, 1);
    EXPECT_EQ(mainDuplicate.count, 0);
}

TEST_F(ShortcutScopeTest, OutsideTheWindowTheOtherActionsKeepTheirShortcuts)
{
    // The outside editor is a sibling of the child window, so the child's F7 is out of reach and
    // the main window's fires.
    press(outside, Qt::Key_F7);
    EXPECT_EQ(mainDuplicate.count, 1);
    EXPECT_EQ(childDuplicate.count, 0);
}

TEST_F(ShortcutScopeTest, ADisabledActionLeavesTheKeyToTheOthers)
{
    // The focus is inside the child, yet a disabled action must not hold the key back: the main
    // window's F7 fires once.
    childDuplicate.action->setEnabled(false);
    press(grid, Qt::Key_F7);
    EXPECT_EQ(childDuplicate.count, 0);
    EXPECT_EQ(mainDuplicate.count, 1);
}

} // namespace
