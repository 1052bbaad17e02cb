/*
 * Checks two helpers that work on data sets: the procedures that turn a field's value into the
 * text for display or editing, and the one that moves a record up or down in its list. The text
 * tests build a one-record data set, attach a procedure to a field and read both texts through it.
 * The move tests build a small ordered list, move one row and read the whole list back. Tables of
 * cases drive both parts.
 */
#include "frame/core/FieldDisplayTexts.h"

#include "ReferenceFixtures.h"
#include "frame/core/SpostaRecord.h"

#include <gtest/gtest.h>

using namespace MethodsGenerali;
using dataset::DataSet;

namespace {

// ---- display procedures

using Procedure = QString (*)(const dataset::Field&, bool);

struct TextCase
{
    const char* name;
    Procedure procedure;
    // The field type is part of the case, because the number of decimals shown depends on it.
    dataset::FieldDef def;
    QVariant value;
    const char* shown; ///< displayText true
    const char* edited; ///< displayText false
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class FieldDisplayTextTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(FieldDisplayTextTest, ShownAndEditedTexts)
{
    const TextCase& c = GetParam();
    DataSet ds;
    ds.setFieldDefs({ c.def });
    ds.createDataSet();
    ds.append();
    ds.field(0)->setValue(c.value);
    ds.post();
    // From here on the field asks the procedure for its text: displayText passes true and text
    // passes false, which is how one procedure gives two results.
    ds.field(0)->setOnGetText(c.procedure);
    EXPECT_EQ(ds.field(0)->displayText(), QString::fromUtf8(c.shown));
    EXPECT_EQ(ds.field(0)->text(), QString::fromUtf8(c.edited));
}

// Amounts in this field are shown with two decimals, so 1234.5 becomes 1.234,50.
const dataset::FieldDef bcd = dataset::dec2("IMPORTO");
// Defines no number of decimals, so the formatted number is shown without any.
const dataset::FieldDef real = dataset::makeField("VALORE", dataset::FieldType::Float);
const dataset::FieldDef memo = dataset::wideMemo("NOTE");

// Formatting applies to display, while editing keeps the plain value: the float 1234567.4 is shown
// rounded as 1.234.567 but edited as 1234567,4. Zero is hidden on display and still edited as 0,
// whereas null is empty in both. For the single line, each pair of carriage return and line feed
// is removed with no space in its place, giving riga 1riga 2; a line feed on its own stays.
INSTANTIATE_TEST_SUITE_P(Procedures, FieldDisplayTextTest,
    ::testing::Values(TextCase { "number_with_thousands_and_field_decimals", FieldGetTextNumero, bcd, 1234.5,
                          "1.234,50", "1234,5" },
        TextCase { "number_negative", FieldGetTextNumero, bcd, -0.5, "-0,50", "-0,5" },
        TextCase { "number_zero_is_hidden", FieldGetTextNumero, bcd, 0.0, "", "0" },
        TextCase { "number_null_is_hidden", FieldGetTextNumero, bcd, QVariant(), "", "" },
        TextCase { "number_of_a_float_field", FieldGetTextNumero, real, 1234567.4, "1.234.567", "1234567,4" },
        TextCase { "non_zero", FieldGetTextNonZero, bcd, 1500.25, "1500,25", "1500,25" },
        TextCase { "non_zero_hides_zero", FieldGetTextNonZero, bcd, 0.0, "", "0" },
        TextCase { "percentage", FieldGetTextPercentuale, bcd, 12.5, "12,50%", "12,5" },
        TextCase { "percentage_zero_is_hidden", FieldGetTextPercentuale, bcd, 0.0, "", "0" },
        TextCase { "single_line", FieldGetTextSenzaACapo, memo, "riga 1\r\nriga 2\r\n", "riga 1riga 2",
            "riga 1riga 2" },
        TextCase {
            "single_line_keeps_a_lone_line_feed", FieldGetTextSenzaACapo, memo, "a\nb", "a\nb", "a\nb" }),
    [](const auto& info) { return std::string(info.param.name); });

struct DocumentCase
{
    const char* name;
    const char* tipo;
    const char* numero;
    const char* autorita;
    QDate data;
    const char* expected;
};

void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.name; }

class DocumentTextTest : public ::testing::TestWithParam<DocumentCase>
{
};

// The procedure is attached to TIPODOC but also needs the number, authority and date, which it
// takes from the other fields of the same record.
TEST_P(DocumentTextTest, SentenceFromTheRecord)
{
    const DocumentCase& c = GetParam();
    DataSet ds;
    ds.setFieldDefs({ dataset::wideString("COGNOME-RAGSOC", 60), dataset::wideString("TIPODOC", 30),
        dataset::wideString("NUMDOC", 20), dataset::wideString("AUTDOC", 35), dataset::date("DATADOC") });
    ds.createDataSet();
    ds.append();
    ds.fieldByName("COGNOME-RAGSOC")->setAsString("Verdi");
    ds.fieldByName("TIPODOC")->setAsString(QString::fromUtf8(c.tipo));
    ds.fieldByName("NUMDOC")->setAsString(QString::fromUtf8(c.numero));
    ds.fieldByName("AUTDOC")->setAsString(QString::fromUtf8(c.autorita));
    ds.fieldByName("DATADOC")->setAsDate(c.data);
    ds.post();
    dataset::Field* tipodoc = ds.fieldByName("TIPODOC");
    tipodoc->setOnGetText(FieldGetTextDocumento);
    EXPECT_EQ(tipodoc->displayText(), QString::fromUtf8(c.expected));
    // The sentence is the same for display and for editing, unlike the number procedures above.
    EXPECT_EQ(tipodoc->text(), QString::fromUtf8(c.expected));
}

const QDate issued { 2019, 5, 3 };

// Type and number are required, and without either the text is empty. Authority and date go
// together: if one is missing both are left out, so Patente with number U1 ends there. The
// participle agrees with the type, rilasciata for a carta and rilasciato for a passaporto.
INSTANTIATE_TEST_SUITE_P(Documents, DocumentTextTest,
    ::testing::Values(DocumentCase { "identity_card", "Carta d'identità", "AX1", "Comune di Roma", issued,
                          "Carta d'identità n. AX1 rilasciata da Comune di Roma in data 03/05/2019" },
        DocumentCase { "passport_is_masculine", "Passaporto", "C01", "Questura di Como", issued,
            "Passaporto n. C01 rilasciato da Questura di Como in data 03/05/2019" },
        DocumentCase { "no_date", "Patente", "U1", "MCTC", QDate(), "Patente n. U1" },
        DocumentCase { "no_authority", "Patente", "U1", "", issued, "Patente n. U1" },
        DocumentCase { "no_number", "Patente", "", "MCTC", issued, "" },
        DocumentCase { "no_type", "", "U1", "MCTC", issued, "" }),
    [](const auto& info) { return std::string(info.param.name); });

// With TIPODOC as the sole field, the other lookups find nothing; the procedure must return an
// empty text instead of relying on them.
TEST(DocumentText, ARecordWithoutTheFieldsGivesNothing)
{
    DataSet ds;
    ds.setFieldDefs({ dataset::wideString("TIPODOC", 30) });
    ds.createDataSet();
    ds.append();
    ds.field(0)->setAsString("Patente");
    ds.post();
    EXPECT_EQ(FieldGetTextDocumento(*ds.field(0), true), QString());
}

// ---- moving a record

struct MoveCase
{
    const char* name;
    QList<int> padri; ///< one row each, ORDINE 1, 2, 3 ... in this order
    int current; ///< 0-based row moved
    bool up;
    QList<int> idsInOrder; ///< IDUNICO in view order afterwards
    // False leaves the PADRE field out of the data set altogether, so the whole list counts as one
    // group.
    bool withGroups = true;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class SpostaRecordTest : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P(SpostaRecordTest, SwapsWithTheNeighbourOfTheSameGroup)
{
    const MoveCase& c = GetParam();
    DataSet ds;
    QList<dataset::FieldDef> defs { dataset::integer("ORDINE"), dataset::autoInc("IDUNICO") };
    if (c.withGroups)
        defs.append(dataset::integer("PADRE"));
    ds.setFieldDefs(defs);
    ds.createDataSet();
    // The index sets the view order. IDUNICO is part of the unique key, so two rows may share an
    // ORDINE value while a swap is half done.
    ds.addIndex(
        "PrimaryIndex", "ORDINE;IDUNICO", dataset::IndexOption::Primary | dataset::IndexOption::Unique);
    ds.setIndexName("PrimaryIndex");
    for (int i = 0; i < c.padri.size(); ++i) {
        ds.append();
        ds.fieldByName("ORDINE")->setAsInteger(i + 1);
        if (c.withGroups)
            ds.fieldByName("PADRE")->setAsInteger(c.padri[i]);
        ds.post();
    }
    // Record numbers start at 1, while current counts from 0.
    ds.setRecNo(c.current + 1);
    // Remembered so that the check after the move can show that the cursor stayed on the moved
    // row, not on its old position.
    const int moved = ds.fieldByName("IDUNICO")->asInteger();

    SpostaRecord(ds, c.up, "PADRE", "ORDINE", "IDUNICO");

    EXPECT_EQ(ds.fieldByName("IDUNICO")->asInteger(), moved);
    // Whatever the move did on the way, it must leave the controls enabled and the data set out of
    // edit mode, even when the row could not move.
    EXPECT_FALSE(ds.controlsDisabled());
    EXPECT_EQ(ds.state(), dataset::DataSetState::Browse);
    QList<int> ids;
    QList<int> orders;
    for (ds.first(); !ds.eof(); ds.next()) {
        ids.append(ds.fieldByName("IDUNICO")->asInteger());
        orders.append(ds.fieldByName("ORDINE")->asInteger());
    }
    EXPECT_EQ(ids, c.idsInOrder);
    QList<int> expectedOrders;
    for (int i = 1; i <= c.padri.size(); ++i)
        expectedOrders.append(i);
    EXPECT_EQ(orders, expectedOrders); // the order values are swapped, never lost
}

// In second_up the row with id 2 and ORDINE 2 trades values with id 1, so the view reads 2, 1, 3.
// In not_past_another_parent the row above belongs to parent 1 and the moved one to parent 2, so
// nothing changes. The last case has the same numbers but no PADRE field, and there the move goes
// through.
INSTANTIATE_TEST_SUITE_P(Lists, SpostaRecordTest,
    ::testing::Values(MoveCase { "second_up", { 0, 0, 0 }, 1, true, { 2, 1, 3 } },
        MoveCase { "second_down", { 0, 0, 0 }, 1, false, { 1, 3, 2 } },
        MoveCase { "first_up_stays", { 0, 0, 0 }, 0, true, { 1, 2, 3 } },
        MoveCase { "last_down_stays", { 0, 0, 0 }, 2, false, { 1, 2, 3 } },
        MoveCase { "not_past_another_parent", { 1, 2, 2 }, 1, true, { 1, 2, 3 } },
        MoveCase { "within_its_parent", { 1, 2, 2 }, 2, true, { 1, 3, 2 } },
        MoveCase { "without_a_group_field", { 1, 2, 2 }, 1, true, { 2, 1, 3 }, false }),
    [](const auto& info) { return std::string(info.param.name); });

}
