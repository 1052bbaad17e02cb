/*
 * Drives the formula dialog over a dataset and its adapter. Two rows are stored, and the dialog is
 * opened twice on the last one, first to save a new formula and then an emptied one. Each time the
 * dataset is inspected once the dialog is gone.
 */
#include "case/Formula.h"
#include "platform/dataset/DataSet.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The dialog over a dataset row: it opens on the stored formula of the current record, and
// "Salva" writes the trimmed formula into that record (posted), an empty one leaving it null.
TEST(DataSetFormulaRecord, DialogReadsAndStoresTheCurrentRecord)
{
    dataset::DataSet rows;
    rows.setFieldDefs(
        { dataset::wideMemo(QStringLiteral("FORMULASUPLORDA")), dataset::dec2(QStringLiteral("SUPLORDA")) });
    rows.createDataSet();
    for (const char* formula : { "1+1", "2*3" }) {
        rows.append();
        rows.fieldByName(QStringLiteral("FORMULASUPLORDA"))->setAsString(QString::fromLatin1(formula));
        rows.post();
    }
    // Makes "2*3" the current record, the one the adapter reads and writes.
    rows.last();
    DataSetFormulaRecord record(rows);

    {
        TFormulaForm form(QStringLiteral("SUPLORDA"), record, 6);
        form.show();
        auto* memo = form.findChild<QPlainTextEdit*>(QStringLiteral("cxMemoFORMULA"));
        ASSERT_NE(memo, nullptr);
        EXPECT_EQ(memo->toPlainText(), QStringLiteral("2*3"));
        memo->setPlainText(QStringLiteral("  4*5 "));
        form.findChild<QPushButton*>(QStringLiteral("cxButtonSALVA"))->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        // 4*5 as evaluated on saving, not the 6 handed in at opening.
        EXPECT_DOUBLE_EQ(form.nRisultato(), 20.0);
    }
    // Browse shows that the edit was posted; a pending one would still be in an edit state.
    EXPECT_EQ(rows.state(), dataset::DataSetState::Browse);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("FORMULASUPLORDA"))->asString(), QStringLiteral("4*5"));

    {
        TFormulaForm form(QStringLiteral("SUPLORDA"), record, 20);
        form.show();
        form.findChild<QPlainTextEdit*>(QStringLiteral("cxMemoFORMULA"))->clear();
        form.findChild<QPushButton*>(QStringLiteral("cxButtonSALVA"))->click();
        EXPECT_DOUBLE_EQ(form.nRisultato(), 0.0);
    }
    EXPECT_EQ(rows.state(), dataset::DataSetState::Browse);
    EXPECT_TRUE(rows.fieldByName(QStringLiteral("FORMULASUPLORDA"))->isNull());

    // The adapter follows the cursor, and the first row must have kept its formula through both
    // saves.
    rows.first();
    EXPECT_EQ(record.fieldText(QStringLiteral("FORMULASUPLORDA")), QStringLiteral("1+1"));
}

} // namespace
