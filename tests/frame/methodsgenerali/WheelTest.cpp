/*
 * Sends wheel events to a table and a tree and checks which record or node becomes current, then
 * checks the deletion of selected rows. The table tests share a four-row data set, shown through a
 * model that is bound to the view's selection; the wheel handler is installed on the surrounding
 * form, not on the view itself. Events are delivered synchronously, so the expectations can read
 * the cursor and the selection straight after a turn. Record numbers count from 1 and view rows
 * from 0: record 2 is row 1.
 */
#include "frame/MethodsGenerali.h"
#include "frame/hintcommands/ReferenceFixtures.h"
#include "platform/dataset/DataSetModel.h"
#include "support/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace MethodsGenerali;
using dataset::DataSet;

namespace {

// The event goes to the viewport, which is where an item view receives its mouse input. The pixel
// delta stays null, so the angle alone tells how far the wheel was turned.
void turn(QAbstractItemView& view, QPoint angle)
{
    QWidget* site = view.viewport();
    const QPointF at(site->width() / 2.0, site->height() / 2.0);
    QWheelEvent event(
        at, site->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(site, &event);
}

void turn(QAbstractItemView& view, int delta) { turn(view, QPoint(0, delta)); }

class GridWheelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        list->setFieldDefs({ dataset::wideString("DESCRIZIONE", 20), dataset::wideString("NOTE", 20),
            dataset::wideString("ALTRO", 20) });
        list->createDataSet();
        for (const char* row : { "uno", "due", "tre", "quattro" }) {
            list->append();
            list->field(0)->setAsString(QString::fromUtf8(row));
            list->post();
        }
        // Appending leaves the cursor on the last row, while the tests count their moves from
        // record 1.
        list->first();
        new QVBoxLayout(&form);
        form.layout()->addWidget(&grid);
        grid.setModel(&model);
        grid.setSelectionBehavior(QAbstractItemView::SelectRows);
        grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
        model.bindSelectionModel(grid.selectionModel());
        installHandlers(&form, Handler::Wheel);
        form.resize(300, 300);
        form.show();
    }

    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : grid.selectionModel()->selectedRows())
            rows.append(index.row());
        return rows;
    }

    std::unique_ptr<DataSet> list = std::make_unique<DataSet>();
    dataset::DataSetModel model { list.get() };
    QWidget form;
    // Declared after the form, so it is destroyed first and leaves the form's children; the form
    // then does not delete it a second time. Both widgets also go before the model and the list
    // they show.
    QTableView grid { &form };
};

TEST_F(GridWheelTest, EachNotchMovesOneRecordAndSelectsItAlone)
{
    // Row 2 is selected beforehand, so a handler that merely added the new row would leave two
    // rows selected.
    grid.selectionModel()->select(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    turn(grid, -120);
    EXPECT_EQ(list->recNo(), 2);
    EXPECT_EQ(selectedRows(), QList<int> { 1 });
    turn(grid, -240); // two notches in one event
    EXPECT_EQ(list->recNo(), 4);
    turn(grid, -120); // the last row stays, selected
    EXPECT_EQ(list->recNo(), 4);
    EXPECT_EQ(selectedRows(), QList<int> { 3 });
    turn(grid, 120);
    EXPECT_EQ(list->recNo(), 3);
}

TEST_F(GridWheelTest, SmallDeltasAddUpToANotch)
{
    list->setRecNo(3);
    // A notch is 120 units: 40 + 40 = 80 moves nothing, and the third 40 completes the notch from
    // record 3 to 2.
    turn(grid, 40);
    turn(grid, 40);
    EXPECT_EQ(list->recNo(), 3);
    turn(grid, 40);
    EXPECT_EQ(list->recNo(), 2);
    turn(grid, 60); // a turn the other way starts afresh
    // If the 60 were kept, the sum would end at 60 - 60 - 60 = -60 and the record would stay at 2.
    // Starting afresh gives -120, one notch down to 3.
    turn(grid, -60);
    turn(grid, -60);
    EXPECT_EQ(list->recNo(), 3);
}

TEST_F(GridWheelTest, AHorizontalTurnMovesNoRecordAndScrolls)
{
    // Two columns of 400 pixels in a form 300 wide give the horizontal bar room to move;
    // processing events lets the view update its range before the value is read.
    grid.setColumnWidth(0, 400);
    grid.setColumnWidth(1, 400);
    QApplication::processEvents();
    list->setRecNo(2);
    const int scrolled = grid.horizontalScrollBar()->value();
    turn(grid, QPoint(-120, 0));
    EXPECT_EQ(list->recNo(), 2);
    EXPECT_GT(grid.horizontalScrollBar()->value(), scrolled);
}

TEST(TreeWheel, MovesThroughTheVisibleNodes)
{
    QStandardItemModel model;
    auto* a = new QStandardItem("A");
    a->appendRow(new QStandardItem("A1"));
    a->appendRow(new QStandardItem("A2"));
    model.appendRow(a);
    model.appendRow(new QStandardItem("B"));
    QWidget form;
    new QVBoxLayout(&form);
    QTreeView tree(&form);
    form.layout()->addWidget(&tree);
    tree.setModel(&model);
    // Once expanded, the visible order is A, A1, A2, B, and the expected steps count the children.
    // From A1, two notches pass A2 and reach B.
    tree.expandAll();
    installHandlers(&form, Handler::Wheel);
    form.show();
    tree.setCurrentIndex(model.index(0, 0));
    const auto current = [&tree] { return tree.currentIndex().data().toString(); };

    turn(tree, -120);
    EXPECT_EQ(current(), QStringLiteral("A1"));
    turn(tree, -240);
    EXPECT_EQ(current(), QStringLiteral("B"));
    turn(tree, -120);
    EXPECT_EQ(current(), QStringLiteral("B"));
    turn(tree, 120);
    EXPECT_EQ(current(), QStringLiteral("A2"));
    EXPECT_TRUE(TreeListMouseWheel(tree.viewport(), 0)); // no delta, no move
    EXPECT_EQ(current(), QStringLiteral("A2"));
    // Each function answers false for a widget that is not its kind of view: the form is no tree,
    // and the tree is no grid.
    EXPECT_FALSE(TreeListMouseWheel(&form, -120));
    EXPECT_FALSE(GrigliaMouseWheel(tree.viewport(), -120));
}

// ---- deleting the selected rows

class DeleteRowsTest : public GridWheelTest
{
protected:
    QStringList rows() const
    {
        QStringList out;
        for (int row = 0; row < list->viewRowCount(); ++row)
            out.append(list->textAt(row, 0));
        return out;
    }
    void select(std::initializer_list<int> rowNumbers)
    {
        grid.selectionModel()->clearSelection();
        for (const int row : rowNumbers)
            grid.selectionModel()->select(
                model.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    ScriptedMessageBoxes boxes;
};

TEST_F(DeleteRowsTest, AsksForSeveralRowsThenDeletesThem)
{
    // These are "uno" and "tre". Several selected rows bring up the first question, a single one
    // the second.
    select({ 0, 2 });
    boxes.answer(mrYes);
    EXPECT_TRUE(EliminaRigheSelezionate(*list, &grid, "Eliminare le righe?", "Eliminare la riga?"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Eliminare le righe?"));
    EXPECT_EQ(boxes.shown()[0].defaultButton, MessageButton::No);
    EXPECT_EQ(rows(), QStringList({ "due", "quattro" }));
    EXPECT_EQ(selectedRows().size(), 1); // the current row, reselected
}

TEST_F(DeleteRowsTest, NoKeepsTheRowsAndAnEmptyQuestionAsksNothing)
{
    select({ 1 });
    boxes.answer(mrNo);
    EXPECT_FALSE(EliminaRigheSelezionate(*list, &grid, "Eliminare le righe?", "Eliminare la riga?"));
    EXPECT_EQ(boxes.texts(), QStringList { "Eliminare la riga?" });
    EXPECT_EQ(rows().size(), 4);

    boxes.clear();
    // The refusal left row 1 selected, so this call deletes "due" without a new selection.
    EXPECT_TRUE(EliminaRigheSelezionate(*list, &grid, "Eliminare le righe?", ""));
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(rows(), QStringList({ "uno", "tre", "quattro" }));
}

TEST_F(DeleteRowsTest, AnEmptyListDeletesNothing)
{
    list->emptyDataSet();
    EXPECT_FALSE(EliminaRigheSelezionate(*list, &grid, "", ""));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

}
