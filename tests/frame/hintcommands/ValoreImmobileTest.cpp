/*
 * Checks the cadastral value command from the property record down to the table files. The command
 * loads MULTI.CDS and, for the rights that need it, USU.CDS from the system folder, multiplies
 * RENDITA by revaluation, multiplier and ownership fraction, and applies the age percentage for
 * usufruct and bare ownership. The parameterized tests vary the record while the tables stay good;
 * the ValoreImmobileFiles tests mostly keep the record and remove or replace the files. The last
 * group calls loadCadastralTables and CalcolaValoreCatastale directly.
 */
#include "ReferenceFixtures.h"
#include "frame/core/CadastralTablesFile.h"
#include "frame/core/HintCommands.h"
#include "support/ScriptedMessageBoxes.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace MethodsGenerali;
using dataset::DataSet;
using dataset::DataSetError;
using dataset::DataSetState;

namespace {

struct ValueCase
{
    const char* name;
    const char* catasto;
    const char* categoria;
    double rendita;
    int dividendo;
    int divisore;
    const char* diritto;
    int eta;
    QVariant flag; ///< CALVALORECATASTALE
    double expected; ///< VALORECATASTALE afterwards; it starts at 999
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class ValoreImmobileTest : public ::testing::TestWithParam<ValueCase>
{
protected:
    // The setting is global, so it is put back here, where gtest comes even after an assertion has
    // ended the test body early.
    void TearDown() override { Settaggi::lArrotondaEuro = m_savedEuro; }

    // Not named in the test body but needed: while it lives, cSystemPath leads to the folder whose
    // tables the command reads.
    fixtures::SystemFolder system;
    std::unique_ptr<DataSet> immobile = fixtures::makeImmobile();

private:
    // Read when the fixture is built, before the test body changes the setting.
    bool m_savedEuro = Settaggi::lArrotondaEuro;
};

TEST_P(ValoreImmobileTest, StoresTheValueForRegisterAndRight)
{
    const ValueCase& c = GetParam();
    // Fixes the setting under which the expected amounts hold, including those with cents such as
    // 7190.44.
    Settaggi::lArrotondaEuro = false;
    immobile->edit();
    immobile->fieldByName("CATASTO")->setAsString(QString::fromUtf8(c.catasto));
    immobile->fieldByName("CATEGORIA")->setAsString(QString::fromUtf8(c.categoria));
    immobile->fieldByName("RENDITA")->setAsDouble(c.rendita);
    immobile->fieldByName("DIVENDO")->setAsInteger(c.dividendo);
    immobile->fieldByName("DIVORE")->setAsInteger(c.divisore);
    immobile->fieldByName("DIRITTO")->setAsString(QString::fromUtf8(c.diritto));
    immobile->fieldByName("ETA")->setAsInteger(c.eta);
    immobile->fieldByName("CALVALORECATASTALE")->setValue(c.flag);
    immobile->post();

    ScriptedMessageBoxes boxes;
    CalcolaValoreImmobileDaHint(fixtures::valoreItems, *immobile);

    // Results of 0 must be silent too: an unknown category or a zero denominator shows no message.
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_DOUBLE_EQ(immobile->fieldByName("VALORECATASTALE")->asDouble(), c.expected);
    // The flag alone decides the state here. A result of 0 is stored like any other and leaves the
    // record in edit state.
    EXPECT_EQ(immobile->state(), c.flag.toBool() ? DataSetState::Edit : DataSetState::Browse);
}

// For A/2 a RENDITA of 1000 gives 1000 x 1.05 x 120 = 126000. Usufruct at 70 takes 38 percent,
// 47880; bare ownership at 71 takes what a 40 percent usufruct leaves, 75600. Under CT the TERRENI
// row is used even if a category is given: 85.22 x 1.25 x 135 x 1/2 = 7190.4375, stored as
// 7190.44. The lower-case "a/2" matches no row and gives 0.
INSTANTIATE_TEST_SUITE_P(Properties, ValoreImmobileTest,
    ::testing::Values(
        ValueCase { "building_full_ownership", "CF", "A/2", 100, 1, 2, "PIENA PROPRIETA'", 0, true, 6300 },
        ValueCase { "building_bare_ownership", "CF", "A/2", 1000, 1, 1, "NUDA PROPRIETA'", 71, true, 75600 },
        ValueCase { "building_usufruct_last_band", "CF", "A/2", 1000, 1, 1, "USUFRUTTO", 70, true, 47880 },
        ValueCase { "land_takes_terreni", "CT", "A/2", 85.22, 1, 2, "PIENA PROPRIETA'", 0, true, 7190.44 },
        ValueCase { "land_usufruct", "CT", "", 85.22, 1, 1, "USUFRUTTO", 62, true, 7909.49 },
        ValueCase { "other_right_is_zero", "CF", "A/2", 100, 1, 1, "USO/ABITAZIONE", 0, true, 0 },
        ValueCase { "no_register_is_zero", "", "A/2", 100, 1, 1, "PIENA PROPRIETA'", 0, true, 0 },
        ValueCase { "unknown_category_is_zero", "CF", "a/2", 100, 1, 1, "PIENA PROPRIETA'", 0, true, 0 },
        ValueCase { "no_denominator_is_zero", "CF", "A/2", 100, 1, 0, "PIENA PROPRIETA'", 0, true, 0 },
        ValueCase { "flag_off_leaves_it", "CF", "A/2", 100, 1, 2, "PIENA PROPRIETA'", 0, false, 999 },
        ValueCase { "flag_null_leaves_it", "CF", "A/2", 100, 1, 2, "PIENA PROPRIETA'", 0, QVariant(), 999 }),
    [](const auto& info) { return std::string(info.param.name); });

class ValoreImmobileFiles : public ::testing::Test
{
protected:
    double valore() const { return immobile->fieldByName("VALORECATASTALE")->asDouble(); }
    // Posts the change, so the next command starts from browse state.
    void setDiritto(const char* diritto)
    {
        immobile->edit();
        immobile->fieldByName("DIRITTO")->setAsString(QString::fromUtf8(diritto));
        immobile->post();
    }

    fixtures::SystemFolder system;
    std::unique_ptr<DataSet> immobile = fixtures::makeImmobile();
    ScriptedMessageBoxes boxes;
};

TEST_F(ValoreImmobileFiles, AMissingMultiplierTableIsReportedAndTheValueKept)
{
    ASSERT_TRUE(QFile::remove(system.file("MULTI.CDS")));
    CalcolaValoreImmobileDaHint(fixtures::valoreItems, *immobile);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Error);
    EXPECT_TRUE(boxes.shown()[0].text.contains("MULTI.CDS")) << boxes.shown()[0].text.toStdString();
    // A failed load must leave the record alone, in its value and in its state.
    EXPECT_DOUBLE_EQ(valore(), 999);
    EXPECT_EQ(immobile->state(), DataSetState::Browse);
}

TEST_F(ValoreImmobileFiles, TheUsufructTableIsNeededOnlyForTheRightsThatUseIt)
{
    ASSERT_TRUE(QFile::remove(system.file("USU.CDS")));
    CalcolaValoreImmobileDaHint(fixtures::valoreItems, *immobile);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_DOUBLE_EQ(valore(), 6300);

    // The successful calculation left the record in edit state; posting it makes 6300 the stored
    // value that the failed second call has to keep.
    immobile->post();
    setDiritto("NUDA PROPRIETA'");
    CalcolaValoreImmobileDaHint(fixtures::valoreItems, *immobile);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.contains("USU.CDS"));
    EXPECT_DOUBLE_EQ(valore(), 6300);
}

TEST_F(ValoreImmobileFiles, ATableWithoutOneOfItsFieldsIsReported)
{
    // Overwrites the good file with one that lacks MULTIPC. Full ownership of A/2 is worked out
    // with MULTIALTRO, yet the missing column must be reported and not passed over.
    DataSet broken;
    broken.setFieldDefs(
        { dataset::wideString("CATEGORIA", 10), dataset::makeField("MULTIALTRO", dataset::FieldType::Float),
            dataset::makeField("RIVALUTA", dataset::FieldType::Float) });
    broken.createDataSet();
    broken.saveToFile(system.file("MULTI.CDS"));
    CalcolaValoreImmobileDaHint(fixtures::valoreItems, *immobile);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.contains("MULTIPC"));
    EXPECT_TRUE(boxes.shown()[0].text.contains("MULTI.CDS"));
    EXPECT_DOUBLE_EQ(valore(), 999);
}

TEST_F(ValoreImmobileFiles, TheTablesAreReadAfreshOnEveryCall)
{
    CalcolaValoreImmobileDaHint(fixtures::valoreItems, *immobile);
    EXPECT_DOUBLE_EQ(valore(), 6300);
    immobile->post();
    // Replaces the file between two calls. The new multiplier gives 100 x 1.05 x 60 x 1/2 = 3150;
    // tables kept from the first call would give 6300 again.
    system.writeMulti("MULTI.CDS", 60);
    CalcolaValoreImmobileDaHint(fixtures::valoreItems, *immobile);
    EXPECT_DOUBLE_EQ(valore(), 3150);
}

TEST_F(ValoreImmobileFiles, FileNamesAreFoundIgnoringCaseInEitherPacketForm)
{
    // The upper-case file has to go first, or it could be the one that is found where file names
    // are case-sensitive.
    ASSERT_TRUE(QFile::remove(system.file("MULTI.CDS")));
    system.writeMulti("multi.cds", 120, dataset::PacketFormat::XmlUtf8);
    CalcolaValoreImmobileDaHint(fixtures::valoreItems, *immobile);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_DOUBLE_EQ(valore(), 6300);
}

TEST_F(ValoreImmobileFiles, AReadOnlyPropertyIsAnError)
{
    immobile->setReadOnly(true);
    // Unlike the tax code and lookup commands, which pass over read-only data, this one throws.
    EXPECT_THROW(CalcolaValoreImmobileDaHint(fixtures::valoreItems, *immobile), DataSetError);
    EXPECT_DOUBLE_EQ(valore(), 999);
}

TEST(LoadCadastralTables, KeepsTheFileOrder)
{
    const fixtures::SystemFolder system;
    QString error;
    const auto tables = loadCadastralTables(system.path(), true, &error);
    ASSERT_TRUE(tables) << error.toStdString();
    // Checked with ASSERT because the next line dereferences the result.
    ASSERT_TRUE(tables->multiplier("A/2"));
    EXPECT_DOUBLE_EQ(tables->multiplier("A/2")->other, 120); // the first A/2 row
    EXPECT_DOUBLE_EQ(tables->multiplier("TERRENI")->revaluation, 1.25);
    EXPECT_EQ(tables->usufructCoefficient(70), 38.0); // the last band that holds the age
    EXPECT_EQ(tables->usufructCoefficient(71), 40.0);
    EXPECT_EQ(tables->usufructCoefficient(45), std::nullopt);

    // With false the usufruct bands are not loaded, so even age 70, which has one above, gives no
    // coefficient.
    const auto withoutBands = loadCadastralTables(system.path(), false);
    ASSERT_TRUE(withoutBands);
    EXPECT_EQ(withoutBands->usufructCoefficient(70), std::nullopt);
}

TEST(LoadCadastralTables, AMissingFolderNamesTheFile)
{
    QString error;
    // The error text must name the file, since that is what tells the user which table is lacking.
    EXPECT_FALSE(loadCadastralTables(QStringLiteral("/nonexistent/folder"), true, &error));
    EXPECT_TRUE(error.contains("MULTI.CDS")) << error.toStdString();
}

TEST(LoadCadastralTables, TheInstalledTablesGiveTheKnownValues)
{
    // The tables built from resources/systemtables into the build tree.
    const QString installed = QStringLiteral(ARDEVO_BINARY_DIR "/share/ardevo/system");
    QString error;
    const auto tables = loadCadastralTables(installed, true, &error);
    // Skips instead of failing when the tables cannot be loaded, for example because the build
    // tree does not hold them yet.
    if (!tables)
        GTEST_SKIP() << error.toStdString();
    // The amounts agree with the fixture's factors: 100 x 1.05 x 120 = 12600, and 95 percent of it
    // for usufruct at age 10 is 11970.
    EXPECT_DOUBLE_EQ(CalcolaValoreCatastale(*tables, "A/2", 100, 1, 1, "PIENA PROPRIETA'", 0, false), 12600);
    EXPECT_DOUBLE_EQ(CalcolaValoreCatastale(*tables, "A/2", 100, 1, 1, "USUFRUTTO", 10, false), 11970);
}

}
