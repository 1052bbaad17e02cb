/*
 * Lays a DataSetModel over a DataSet and checks that what Qt views would see keeps agreeing with
 * the dataset. The fixture builds a keyed list, the model on top of it and a
 * QAbstractItemModelTester that aborts on an inconsistent model signal or index. Changes mostly
 * start in the dataset and are compared row by row through expectInStep. Other tests go the
 * opposite way, writing through setData or a selection model and reading the result from the
 * dataset's cursor, state and fields. Lifetime and role tests build their own objects, because
 * they need a dataset that dies first or other field types.
 */
#include "platform/dataset/DataSetModel.h"

#include "DataSetTestUtil.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace dataset;
using namespace dataset::testing;

namespace {

class DataSetModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ds = makeList();
        // IDUNICO closes the key, so rows with the same ORDINE still have one definite order and
        // the row-by-row comparison cannot be ambiguous.
        ds->addIndex("PrimaryIndex", "ORDINE;IDUNICO", IndexOption::Primary);
        ds->setIndexName("PrimaryIndex");
        model = std::make_unique<DataSetModel>(ds.get());
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    // The model must show exactly the dataset's view, in order.
    void expectInStep()
    {
        // A wrong count stops the helper here, before the loop asks the model for rows it may not
        // have. The ASSERT returns from this helper only, and the calling test goes on.
        ASSERT_EQ(model->rowCount(), ds->viewRowCount());
        // The model is asked by column name and the dataset by field position 3. They mean the
        // same field only while the list keeps DESCRIZIONE as its fourth field.
        const int column = model->columnOf("DESCRIZIONE");
        for (int row = 0; row < ds->viewRowCount(); ++row)
            EXPECT_EQ(model->index(row, column).data().toString(), ds->displayTextAt(row, 3))
                << "row " << row;
    }

    // Members are destroyed in reverse order: the tester first, then the model it watches, then
    // the dataset the model reads.
    std::unique_ptr<DataSet> ds;
    std::unique_ptr<DataSetModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(DataSetModelTest, FollowsEveryKindOfChange)
{
    EXPECT_EQ(model->columnCount(), 4);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("IDUNICO"));
    // Gives ORDINE 10 to 50 with gaps to insert into, and TIPO 1, 0, 1, 0, 1, so that the later
    // filter TIPO=1 hides some rows and keeps others.
    for (int i = 1; i <= 5; ++i)
        appendRow(*ds, i * 10, i % 2, QStringLiteral("r%1").arg(i));
    expectInStep();

    ds->append(); // the pending row shows at the end
    EXPECT_EQ(model->rowCount(), 6);
    // 15 falls between 10 and 20, so the post takes the row from index 5 to index 1. Until then it
    // stays last, although its key already belongs elsewhere.
    ds->fieldByName("ORDINE")->setAsInteger(15);
    ds->fieldByName("DESCRIZIONE")->setAsString("new");
    EXPECT_EQ(model->index(5, 3).data().toString(), QStringLiteral("new"));
    ds->post(); // and moves to its key position
    expectInStep();
    EXPECT_EQ(model->index(1, 3).data().toString(), QStringLiteral("new"));

    // A cancelled insert has to take its placeholder row out of the model again. The edit after it
    // moves the first record from 10 to 45, between 40 and 50, and the deletion then hits that
    // same record, which stayed current.
    ds->setRecNo(2);
    ds->insert();
    ds->cancel();
    ds->first();
    ds->edit();
    ds->fieldByName("ORDINE")->setAsInteger(45);
    ds->post();
    expectInStep();
    ds->deleteRecord();
    expectInStep();

    ds->setFilter("TIPO=1");
    ds->setFiltered(true);
    expectInStep();
    ds->setFiltered(false);
    ds->setIndexName("");
    expectInStep();
    // The last record change was the deletion of the row moved to 45, so this brings a row back
    // while no index is active.
    ds->undoLastChange();
    expectInStep();
    {
        // The inner scope matters: the model stands still while the disabler lives, so the
        // comparison can only hold after the closing brace.
        ControlsDisabler freeze(*ds);
        ds->first();
        ds->deleteRecord();
        appendRow(*ds, 1, 0, "frozen");
    }
    expectInStep();
    DataSet other;
    // The round trip through a second dataset reloads the first one in place, with the model still
    // attached to it.
    other.fromPacket(ds->toPacket());
    ds->fromPacket(other.toPacket());
    expectInStep();
    ds->emptyDataSet();
    EXPECT_EQ(model->rowCount(), 0);
    ds->close();
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(DataSetModelTest, StandsStillWhileControlsAreDisabled)
{
    appendRow(*ds, 1, 0, "a");
    // The spies start after the first append, so they count only what the frozen section and its
    // end emit.
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
    ds->disableControls();
    appendRow(*ds, 2, 0, "b");
    // The dataset already holds two records here, but the model must go on giving the row count
    // its views last heard of.
    EXPECT_EQ(model->rowCount(), 1);
    ds->enableControls();
    // The missed insertion is not replayed row by row; one reset covers whatever happened in
    // between.
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model->rowCount(), 2);
}

TEST(DataSetModelLifetime, ADestroyedDataSetEmptiesTheModel)
{
    auto ds = makeList();
    appendRow(*ds, 1);
    DataSetModel model(ds.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 1);
    // The model outlives its dataset here and must drop its pointer to it, since the calls that
    // follow would otherwise read freed memory.
    ds.reset();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

TEST(DataSetModelRoles, TextsChecksAndAlignment)
{
    DataSet ds;
    ds.setFieldDefs({ dec2("RENDITA"), boolean("STAMPA"), wideString("NOTE", 20), date("DATA") });
    ds.createDataSet();
    ds.append();
    // In binary floating point this product is not exactly 7.65, yet the text and the edit value
    // are both expected at two decimals.
    ds.fieldByName("RENDITA")->setAsDouble(2.55 * 3);
    ds.fieldByName("STAMPA")->setAsBoolean(true);
    ds.fieldByName("DATA")->setAsDate(QDate(2024, 5, 6));
    ds.post();
    // The brackets go on display text alone. NOTE is never given a value, so the "[]" expected
    // below also proves that the handler runs for a null field.
    ds.fieldByName("NOTE")->setOnGetText([](const Field& f, bool display) {
        return display ? QStringLiteral("[%1]").arg(f.asString()) : f.asString();
    });
    DataSetModel model(&ds);
    model.setColumns({ "RENDITA", "STAMPA", "NOTE", "DATA", "MANCANTE" });
    model.setHeaderData(0, Qt::Horizontal, QStringLiteral("Rendita catastale:"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Rendita catastale:"));
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("7,65"));
    EXPECT_EQ(model.index(0, 0).data(Qt::EditRole), QVariant(7.65));
    EXPECT_EQ(model.index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
        Qt::AlignRight | Qt::AlignVCenter);
    // A boolean column is drawn by its check state, so the display role has to stay invalid or a
    // view would paint text beside the box.
    EXPECT_FALSE(model.index(0, 1).data().isValid());
    EXPECT_EQ(model.index(0, 1).data(Qt::CheckStateRole), QVariant(Qt::Checked));
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("[]"));
    EXPECT_EQ(model.index(0, 3).data().toString(), QStringLiteral("06/05/2024"));
    EXPECT_FALSE(model.index(0, 4).data().isValid()); // a column whose field the file lacks
    ds.setReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(DataSetModelTest, SetDataPostsAndReportsErrors)
{
    // This index is never made active: rows stay in ORDINE order while TIPO must still be unique.
    ds->addIndex("Unique", "TIPO", IndexOption::Unique);
    appendRow(*ds, 1, 1, "uno");
    appendRow(*ds, 2, 2, "due");
    QSignalSpy errors(model.get(), &DataSetModel::errorOccurred);
    // The cursor is on the second record after the appends. setData has to move it to row 0, edit
    // and post in one call, which is why the state is Browse and recNo is 1 afterwards.
    EXPECT_TRUE(model->setData(model->index(0, 3), QStringLiteral("primo")));
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    EXPECT_EQ(ds->recNo(), 1);
    EXPECT_EQ(ds->fieldByName("DESCRIZIONE")->asString(), QStringLiteral("primo"));

    // A refused post would leave the dataset in edit state, so setData must also cancel. TIPO then
    // reads 2 again and the next edit starts afresh.
    EXPECT_FALSE(model->setData(model->index(1, 2), 1)); // duplicate TIPO
    ASSERT_EQ(errors.count(), 1);
    EXPECT_TRUE(errors.at(0).at(0).toString().contains(QStringLiteral("Violazione di chiave")));
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    EXPECT_EQ(ds->fieldByName("TIPO")->asInteger(), 2);

    EXPECT_FALSE(model->setData(model->index(1, 2), QStringLiteral("due"))); // not a number
    EXPECT_EQ(errors.count(), 2);
    expectInStep();
}

TEST_F(DataSetModelTest, SelectionAndCursorMoveTogether)
{
    for (int i = 1; i <= 3; ++i)
        appendRow(*ds, i, 0, QString::number(i));
    QItemSelectionModel selection(model.get());
    model->bindSelectionModel(&selection);
    ds->first();
    EXPECT_EQ(selection.currentIndex().row(), 0);
    ds->last();
    EXPECT_EQ(selection.currentIndex().row(), 2);
    EXPECT_TRUE(selection.isRowSelected(2, {}));

    selection.setCurrentIndex(
        model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(ds->recNo(), 1);

    // A pending edit is posted before the move, and the move still reaches the row clicked.
    ds->edit();
    // The key 10 sends record 1 behind 2 and 3, so the post changes the order from 1, 2, 3 to 2,
    // 3, 1. The row clicked at index 1 held record 2, which ends up at index 0; keeping the row
    // number instead would land on record 3.
    ds->fieldByName("ORDINE")->setAsInteger(10);
    selection.setCurrentIndex(
        model->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    EXPECT_EQ(ds->fieldByName("DESCRIZIONE")->asString(), QStringLiteral("2"));
    EXPECT_EQ(selection.currentIndex().row(), 0);
}

} // namespace
