/*
 * Runs the reference table dialog for two of its kinds, urban zones and municipalities, and checks
 * both what it hands back and what it leaves on disk. The DataSets belong to the test and the form
 * works on them through pointers, so each form lives in an inner block and is gone before the
 * saved table is loaded. The fixture redirects the global system path to a temporary folder for
 * the length of each test.
 */
#include "case/TabellaRiferimento.h"
#include "case/core/ReferenceTables.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui_TabellaRiferimento.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using dataset::DataSet;

namespace {

class DialogTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString previous = Settaggi::cSystemPath;
    void SetUp() override { Settaggi::cSystemPath = dir.path(); }
    void TearDown() override { Settaggi::cSystemPath = previous; }
};

TEST_F(DialogTest, ZoneOkWritesTheWholeTableAndAnswersTheChosenZone)
{
    DataSet zones;
    zones.setFieldDefs({ dataset::autoInc(QStringLiteral("IDUNICO")),
        dataset::integer(QStringLiteral("IDCOMUNE")), dataset::wideString(QStringLiteral("ZONA"), 100) });
    zones.createDataSet();
    // Two zones of different municipalities, 7 and 8, get the keys 1 and 2.
    referencetables::appendNewRow(zones, referencetables::Table::ZoneUrbanistiche, 7);
    referencetables::appendNewRow(zones, referencetables::Table::ZoneUrbanistiche, 8);

    {
        TTabellaRiferimentoForm form(
            TTabellaRiferimentoForm::Kind::ZoneUrbanistiche, &zones, nullptr, nullptr);
        // Narrows the view to municipality 8, so one of the two zones stays visible.
        form.setComune(8, QStringLiteral("ROMA (RM)"), -1);
        EXPECT_EQ(form.ui()->cxTextEditCOMUNE->text(), QStringLiteral(" ROMA (RM)"));
        EXPECT_EQ(zones.viewRowCount(), 1);
        // The added zone belongs to the municipality on show, as the view grows from 1 to 2; its
        // key is 3, the one in the answer.
        form.MenuItemAPPENDIClick();
        EXPECT_EQ(zones.viewRowCount(), 2);
        form.cxButtonOKClick();
        EXPECT_EQ(form.cResult, QStringLiteral("3§Nuova zona..."));
    }
    DataSet saved;
    referencetables::loadTable(saved, referencetables::Table::ZoneUrbanistiche);
    // The narrowed view must not limit what is written: the zone of municipality 7 is saved too,
    // giving 3.
    EXPECT_EQ(saved.recordCount(), 3);
}

TEST_F(DialogTest, AnAddedMunicipalityIsWrittenAndOfferedByTheLookupCopy)
{
    DataSet comuni;
    comuni.setFieldDefs({ dataset::autoInc(QStringLiteral("AUTOINC")),
        dataset::wideString(QStringLiteral("COMUNE"), 80),
        dataset::ansiString(QStringLiteral("PROVINCIA"), 2), dataset::boolean(QStringLiteral("SOPPRESSO")) });
    comuni.createDataSet();
    DataSet lookup;
    // Copied while the table is still empty, so the one record found in it later can only come
    // from the dialog.
    lookup.fromDataSet(comuni);
    ScriptedMessageBoxes boxes;
    // Queued before the click, because the new municipality is added after a confirming question.
    boxes.answer(mrOk);
    {
        TTabellaRiferimentoForm form(TTabellaRiferimentoForm::Kind::Comuni, &comuni, nullptr, nullptr);
        form.comuniForLookup = &lookup;
        form.MenuItemAPPENDIClick();
    }
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("Inserire un nuovo comune?") });
    EXPECT_EQ(lookup.recordCount(), 1);
    DataSet saved;
    referencetables::loadTable(saved, referencetables::Table::Comuni);
    ASSERT_EQ(saved.recordCount(), 1);
    EXPECT_EQ(saved.fieldByName(QStringLiteral("COMUNE"))->asString(), QStringLiteral("Nuovo comune ..."));
}

} // namespace
