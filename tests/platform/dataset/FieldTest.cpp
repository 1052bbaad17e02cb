/*
 * Checks how fields convert, refuse, format and guard values. Three tables drive the conversion
 * tests: inputs with the value they are stored as, inputs that must throw, and values for which
 * isStoredForm() has to agree with convertValue(). The first two go through a dataset with a
 * single field built from the case, while the third calls the conversion functions directly. The
 * plain tests at the end cover text output, lookup by name, write protection and the field
 * handlers.
 */
#include "DataSetTestUtil.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace dataset;

namespace {

struct StoreCase
{
    // Becomes the last part of the test name, so it has to be unique within its table and use only
    // letters, digits and underscores.
    const char* name;
    FieldDef def;
    QVariant input;
    QVariant stored; // invalid: null
};

// googletest finds this overload through the argument's namespace, so a failure shows the case
// name instead of a dump of the struct.
void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

class FieldStore : public ::testing::TestWithParam<StoreCase>
{
};

TEST_P(FieldStore, StoresTheConvertedValue)
{
    const StoreCase& c = GetParam();
    DataSet ds;
    ds.setFieldDefs({ c.def });
    ds.createDataSet();
    ds.append();
    Field* f = ds.field(0);
    // The field type decides the conversion. A dec2 field reads "1.234,567" with the dot as
    // thousands separator and the comma as decimal mark, then rounds to 1234.57, yet it also takes
    // "13.5" as thirteen and a half. Halves round away from zero, so -2.345 gives -2.35, and 1.005
    // gives 1.01 although its binary value lies slightly below the half.
    f->setValue(c.input);
    ds.post();
    EXPECT_EQ(f->value(), c.stored);
    // QVariant can compare equal across numeric types, so the type is checked separately from the
    // value.
    if (c.stored.isValid())
        EXPECT_EQ(f->value().metaType(), valueMetaType(c.def.type));
    else
        EXPECT_TRUE(f->isNull());
}

const QString kSmile = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units

// Wide sizes count UTF-16 units: "ab" plus the smile takes four, so size 4 keeps it all, while
// size 3 would cut the pair in half and keeps only "ab". Ansi sizes count cp1252 bytes, where the
// euro sign takes one, so three of four fit in size 3. Characters outside cp1252 become one
// question mark each, even the smile with its two units. Empty text, blank text for a number and
// an empty picture are stored as null.
INSTANTIATE_TEST_SUITE_P(Conversions, FieldStore,
    ::testing::Values(StoreCase { "wide_text_cut_to_units", wideString("A", 5), QStringLiteral("abcdefgh"),
                          QStringLiteral("abcde") },
        StoreCase { "wide_text_keeps_accents", wideString("A", 5), QStringLiteral("èàìòù€"),
            QStringLiteral("èàìòù") },
        StoreCase { "wide_text_never_splits_a_pair", wideString("A", 3), QStringLiteral("ab") + kSmile,
            QStringLiteral("ab") },
        StoreCase { "wide_text_pair_counts_two", wideString("A", 4), QStringLiteral("ab") + kSmile,
            QVariant(QStringLiteral("ab") + kSmile) },
        StoreCase {
            "ansi_text_keeps_cp1252", ansiString("A", 10), QStringLiteral("€ è œ"), QStringLiteral("€ è œ") },
        StoreCase { "ansi_text_replaces_others", ansiString("A", 10), QStringLiteral("Łódź") + kSmile,
            QStringLiteral("?ód??") },
        StoreCase {
            "ansi_text_cut_to_bytes", ansiString("A", 3), QStringLiteral("€€€€"), QStringLiteral("€€€") },
        StoreCase { "empty_text_is_null", wideString("A", 5), QStringLiteral(""), QVariant() },
        StoreCase { "memo_is_not_cut", wideMemo("A"), QString(300, QLatin1Char('x')),
            QString(300, QLatin1Char('x')) },
        StoreCase { "number_into_text", wideString("A", 10), QVariant(2.5), QStringLiteral("2,5") },
        StoreCase { "dec2_rounds_binary_noise", dec2("A"), QVariant(2.55 * 3), QVariant(7.65) },
        StoreCase { "dec2_rounds_half_up", dec2("A"), QVariant(1.005), QVariant(1.01) },
        StoreCase { "dec2_rounds_half_away_negative", dec2("A"), QVariant(-2.345), QVariant(-2.35) },
        StoreCase { "dec2_from_italian_text", dec2("A"), QStringLiteral("1.234,567"), QVariant(1234.57) },
        StoreCase { "dec2_from_c_text", dec2("A"), QStringLiteral("13.5"), QVariant(13.5) },
        StoreCase { "int_from_text", integer("A"), QStringLiteral(" 12 "), QVariant(12) },
        StoreCase { "int_from_double_rounds", integer("A"), QVariant(2.5), QVariant(3) },
        StoreCase { "int_blank_text_is_null", integer("A"), QStringLiteral(" "), QVariant() },
        StoreCase { "bool_from_text", boolean("A"), QStringLiteral("True"), QVariant(true) },
        StoreCase { "bool_from_zero", boolean("A"), QVariant(0), QVariant(false) },
        StoreCase {
            "date_from_text", date("A"), QStringLiteral("25/12/2023"), QVariant(QDate(2023, 12, 25)) },
        StoreCase { "date_from_datetime_drops_time", date("A"),
            QVariant(QDateTime(QDate(2023, 1, 2), QTime(10, 30))), QVariant(QDate(2023, 1, 2)) },
        StoreCase { "picture_empty_is_null", picture("A"), QVariant(QByteArray()), QVariant() },
        StoreCase { "large_int", FieldDef { "A", FieldType::LargeInt }, QVariant(qint64(1) << 40),
            QVariant::fromValue(qint64(1) << 40) }),
    [](const auto& info) { return std::string(info.param.name); });

struct RejectCase
{
    const char* name;
    FieldDef def;
    QVariant input;
};

void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

class FieldReject : public ::testing::TestWithParam<RejectCase>
{
};

TEST_P(FieldReject, ThrowsAndKeepsTheOldValue)
{
    const RejectCase& c = GetParam();
    DataSet ds;
    ds.setFieldDefs({ c.def });
    ds.createDataSet();
    ds.append();
    try {
        ds.field(0)->setValue(c.input);
        // Returns from the test at once, so a value accepted by mistake is reported here and not
        // by the null check at the end.
        FAIL() << "no error";
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.kind(), DataSetError::Kind::InvalidValue);
        EXPECT_TRUE(e.message().contains(QStringLiteral("'A'"))) << e.what();
    }
    // The record was only just appended, so the old value to be kept is null.
    EXPECT_TRUE(ds.field(0)->isNull());
}

// 40000 is above 32767, the largest 16-bit integer. The text "1,5" is refused for an integer
// field, although the number 2.5 is accepted there and rounded to 3.
INSTANTIATE_TEST_SUITE_P(Conversions, FieldReject,
    ::testing::Values(RejectCase { "smallint_out_of_range", smallInt("A"), QVariant(40000) },
        RejectCase { "int_from_words", integer("A"), QStringLiteral("abc") },
        RejectCase { "int_from_decimal_text", integer("A"), QStringLiteral("1,5") },
        RejectCase { "float_from_words", dec2("A"), QStringLiteral("dodici") },
        RejectCase { "date_from_words", date("A"), QStringLiteral("ieri") },
        RejectCase { "bool_from_words", boolean("A"), QStringLiteral("forse") }),
    [](const auto& info) { return std::string(info.param.name); });

struct StoredFormCase
{
    const char* name;
    FieldDef def;
    QVariant value;
    // The answer expected from isStoredForm(); true means that converting the value would change
    // neither it nor its type.
    bool stored;
};

void PrintTo(const StoredFormCase& c, std::ostream* os) { *os << c.name; }

class FieldStoredForm : public ::testing::TestWithParam<StoredFormCase>
{
};

// A value said to be in stored form is what the conversion makes of it; the others convert.
TEST_P(FieldStoredForm, AgreesWithTheConversion)
{
    const StoredFormCase& c = GetParam();
    EXPECT_EQ(isStoredForm(c.def, c.value), c.stored);
    // Only a true answer makes a promise. False may also be given for a value that needs no
    // change, such as 1.25 for a dec2 field.
    if (c.stored) {
        const QVariant converted = convertValue(c.def, c.value);
        EXPECT_EQ(converted, c.value);
        EXPECT_EQ(converted.metaType(), c.value.metaType());
    }
}

// Several cases sit on a limit: five characters fit in size 5 and six do not, and 32767 is the
// last value a small integer takes. A plain int 5 is not in stored form for a LargeInt field
// because the type differs. Empty text and an empty picture are not either, since both are stored
// as null, while null itself is.
INSTANTIATE_TEST_SUITE_P(Values, FieldStoredForm,
    ::testing::Values(StoredFormCase { "null", wideString("A", 5), QVariant(), true },
        StoredFormCase { "wide_text_within_size", wideString("A", 5), QStringLiteral("abcde"), true },
        StoredFormCase { "wide_text_too_long", wideString("A", 5), QStringLiteral("abcdef"), false },
        StoredFormCase { "empty_text", wideString("A", 5), QStringLiteral(""), false },
        StoredFormCase { "ansi_text_in_cp1252", ansiString("A", 5), QStringLiteral("€è"), true },
        StoredFormCase { "ansi_text_outside_cp1252", ansiString("A", 5), QStringLiteral("Ł"), false },
        StoredFormCase { "ansi_text_too_long", ansiString("A", 2), QStringLiteral("abc"), false },
        StoredFormCase { "memo_of_any_length", wideMemo("A"), QString(300, QLatin1Char('x')), true },
        StoredFormCase { "integer_as_text", integer("A"), QStringLiteral("12"), false },
        StoredFormCase { "small_integer_in_range", smallInt("A"), 32767, true },
        StoredFormCase { "small_integer_out_of_range", smallInt("A"), 40000, false },
        StoredFormCase { "large_integer_as_int", makeField("A", FieldType::LargeInt), 5, false },
        StoredFormCase { "boolean", boolean("A"), true, true },
        StoredFormCase { "date", date("A"), QDate(2020, 2, 29), true },
        StoredFormCase { "invalid_date", date("A"), QDate(), false },
        StoredFormCase { "fixed_point_always_converts", dec2("A"), 1.25, false },
        StoredFormCase { "empty_picture", picture("A"), QByteArray(), false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Field, TextForPeopleFollowsTheItalianLocale)
{
    DataSet ds;
    ds.setFieldDefs({ dec2("N"), date("D"), boolean("B"), integer("I"), picture("P") });
    ds.createDataSet();
    ds.append();
    ds.fieldByName("N")->setAsDouble(1234.5);
    ds.fieldByName("D")->setAsDate(QDate(2024, 3, 1));
    ds.fieldByName("B")->setAsBoolean(true);
    ds.fieldByName("P")->setAsBytes(QByteArray("\xFF\xD8", 2));
    ds.post();
    EXPECT_EQ(ds.fieldByName("N")->asString(), QStringLiteral("1234,5"));
    EXPECT_EQ(ds.fieldByName("D")->asString(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(ds.fieldByName("B")->asString(), QStringLiteral("True"));
    EXPECT_EQ(ds.fieldByName("I")->asString(), QString());
    EXPECT_EQ(ds.fieldByName("I")->asInteger(), 0);
    EXPECT_EQ(ds.fieldByName("P")->displayText(), QStringLiteral("(GRAPHIC)"));
}

// The fields exist as soon as the definitions are set, so lookup works before createDataSet().
// findField() answers a missing name with nullptr, whereas fieldByName() throws and can be used
// without a null check.
TEST(Field, LookupIgnoresCase)
{
    DataSet ds;
    ds.setFieldDefs({ wideString("COGNOME-RAGSOC", 60) });
    EXPECT_EQ(ds.findField("cognome-ragsoc"), ds.field(0));
    EXPECT_EQ(ds.fieldByName("Cognome-RagSoc"), ds.field(0));
    EXPECT_EQ(ds.findField("NOME"), nullptr);
    try {
        ds.fieldByName("NOME");
        FAIL();
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.kind(), DataSetError::Kind::FieldNotFound);
        EXPECT_EQ(e.message(), QStringLiteral("Campo 'NOME' non trovato"));
    }
}

TEST(Field, WritesNeedEditStateAndAWritableField)
{
    DataSet ds;
    ds.setFieldDefs({ autoInc("IDUNICO"), wideString("A", 5) });
    ds.createDataSet();
    ds.append();
    // Posting ends the insert, so the write below meets a dataset that is not being edited.
    ds.post();
    try {
        ds.fieldByName("A")->setAsString("x");
        FAIL();
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.kind(), DataSetError::Kind::NotEditing);
    }
    // With the dataset in edit state, the next refusal can only come from the autoinc field
    // itself.
    ds.edit();
    try {
        ds.fieldByName("IDUNICO")->setAsInteger(5);
        FAIL();
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.kind(), DataSetError::Kind::ReadOnly);
    }
}

TEST(Field, HandlersForChangeAndText)
{
    DataSet ds;
    ds.setFieldDefs({ wideString("TIPODOC", 30), wideString("NUMDOC", 20), wideMemo("NOTE") });
    ds.createDataSet();
    int changes = 0;
    // Runs on the write to TIPODOC, before the post. Writing NOTE from here does not call it
    // again, because the handler belongs to TIPODOC alone; hence the count of 1.
    ds.fieldByName("TIPODOC")->setOnChange([&](Field& f) {
        ++changes;
        // A handler may write other fields of the same record.
        f.dataSet()->fieldByName("NOTE")->setAsString(f.asString() + QStringLiteral(" cambiato"));
    });
    ds.fieldByName("NOTE")->setOnGetText(
        [](const Field& f, bool display) { return display ? f.asString().toUpper() : f.asString(); });
    // setText() passes through this handler, which trims "  AB123  " to "AB123". It stores with
    // setAsString(), which does not come back here; calling setText() instead would recurse.
    ds.fieldByName("NUMDOC")->setOnSetText(
        [](Field& f, const QString& text) { f.setAsString(text.trimmed()); });

    ds.append();
    ds.fieldByName("TIPODOC")->setAsString("carta");
    ds.fieldByName("NUMDOC")->setText("  AB123  ");
    ds.post();
    EXPECT_EQ(changes, 1);
    // text() calls the handler with display false and gets the stored text, displayText() with
    // true and gets capitals; the value itself stays as written.
    EXPECT_EQ(ds.fieldByName("NOTE")->text(), QStringLiteral("carta cambiato"));
    EXPECT_EQ(ds.fieldByName("NOTE")->displayText(), QStringLiteral("CARTA CAMBIATO"));
    EXPECT_EQ(ds.fieldByName("NUMDOC")->asString(), QStringLiteral("AB123"));
}

} // namespace
