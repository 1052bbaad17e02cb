/*
 * Checks how the focused widget leads to the active grid: the grid itself, an editor on its
 * viewport or a widget nested inside such an editor. The fixture shows two grids and a line edit
 * in one window, so a test can tell the right grid from the other one and from no grid.
 */
#include "frame/RoutineGriglia.h"

#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class GrigliaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        grid = new QTableView;
        other = new QTableView;
        edit = new QLineEdit;
        model.setRowCount(2);
        model.setColumnCount(2);
        grid->setModel(&model);
        other->setModel(&model);
        // Adding the widgets to the layout makes the window their parent, so it deletes them.
        layout->addWidget(grid);
        layout->addWidget(other);
        layout->addWidget(edit);
        window.show();
        QApplication::setActiveWindow(&window);
        // Qt reports a focus widget only for the active window, so focus() would fail without this
        // wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void focus(QWidget* w)
    {
        w->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), w);
    }

    QWidget window;
    QStandardItemModel model;
    QTableView* grid = nullptr;
    QTableView* other = nullptr;
    QLineEdit* edit = nullptr;
};

TEST_F(GrigliaTest, TheFocusedGridIsActive)
{
    focus(grid);
    EXPECT_TRUE(Routine::VerificaGrigliaAttiva());
    EXPECT_TRUE(Routine::VerificaGrigliaAttiva(grid));
    EXPECT_FALSE(Routine::VerificaGrigliaAttiva(other));
    EXPECT_EQ(Routine::VistaGrigliaAttiva(), grid);
    focus(edit);
    EXPECT_FALSE(Routine::VerificaGrigliaAttiva());
    EXPECT_EQ(Routine::VistaGrigliaAttiva(), nullptr);
}

TEST_F(GrigliaTest, AnEditorOnTheGridAndItsInnerWidgetCount)
{
    auto* cellEditor = new QLineEdit(grid->viewport());
    cellEditor->show();
    focus(cellEditor);
    EXPECT_EQ(Routine::VistaGrigliaAttiva(), grid);

    // A composite editor (like a spin or date box) with its inner line edit focused.
    auto* composite = new QWidget(other->viewport());
    auto* inner = new QLineEdit(composite);
    composite->show();
    focus(inner);
    EXPECT_TRUE(Routine::VerificaGrigliaAttiva(other));
    EXPECT_FALSE(Routine::VerificaGrigliaAttiva(grid));
}

} // namespace
