/*
 * Checks the texts that list columns compose from several fields, first as plain functions and
 * then through the grids. The table part feeds field values to a composing function and compares
 * the result, with no dataset involved. The last test puts records into real datasets, binds list
 * pages to them and reads the same kind of text from the grid models, where line breaks are also
 * adapted for display.
 */
#include "case/core/ListDisplayTexts.h"

#include "CaseFixture.h"
#include "case/ListGrid.h"
#include "case/ListPage.h"
#include "case/core/CaseDisplayTexts.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

using Compose = QString (*)(const listtexts::FieldText&);

// This adapter and the next three give functions with different parameter lists the single
// signature Compose, so that the table can hold a pointer to any of them. The lookup t takes a
// field name and returns its text.
QString registration(const listtexts::FieldText& t)
{
    // The order is office, date, number, volume. A swap would still compile, and only the expected
    // texts would reveal it.
    return casetexts::registrationText(
        t("REGISTRATOPRESSO"), t("REGISTRATODATA"), t("REGISTRATONUM"), t("REGISTRATOVOLUME"));
}
// The number is not passed on, so a record with only TRASCRITTONUM filled gives an empty text.
QString transcription(const listtexts::FieldText& t)
{
    return casetexts::transcriptionText(t("TRASCRITTOPRESSO"), t("TRASCRITTODATA"));
}
QString deedType(const listtexts::FieldText& t)
{
    return casetexts::deedTypeText(t("TIPOLOGIA"), t("DESCRIZIONE"));
}
QString otherDocument(const listtexts::FieldText& t)
{
    return casetexts::otherDocumentDescriptionText(t("DESCRIZIONE"), t("NOTE"));
}

// One composed text. Fields left out of the hash read as empty, so a row names only the values
// that matter to it.
struct TextCase
{
    const char* name;
    Compose compose;
    QHash<QString, QString> fields;
    QString expected;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// The rows cover full, partial and empty input. Number 12 and volume 3 are joined as "Num. 12 /
// Vol. 3", while either alone stands without the slash. The description replaces the type only
// when the type is "Altro" and the description is not empty. For other documents a note without a
// description shows nothing.
const TextCase kTexts[] = {
    { "registration_all_parts", &registration,
        { { "REGISTRATOPRESSO", "Roma" }, { "REGISTRATODATA", "01/02/2003" }, { "REGISTRATONUM", "12" },
            { "REGISTRATOVOLUME", "3" } },
        "Registrato a Roma il 01/02/2003 al Num. 12 / Vol. 3" },
    { "registration_volume_only", &registration, { { "REGISTRATOVOLUME", "7" } }, "Registrato al Vol. 7" },
    { "registration_number_only", &registration, { { "REGISTRATONUM", "55" } }, "Registrato al Num. 55" },
    { "registration_office_only", &registration, { { "REGISTRATOPRESSO", "Milano" } },
        "Registrato a Milano" },
    { "registration_empty", &registration, {}, "" },
    { "transcription_date_only", &transcription, { { "TRASCRITTODATA", "05/06/2007" } },
        "Trascritto il 05/06/2007" },
    { "transcription_both", &transcription,
        { { "TRASCRITTOPRESSO", "Pavia" }, { "TRASCRITTODATA", "05/06/2007" } },
        "Trascritto a Pavia il 05/06/2007" },
    { "transcription_empty_ignores_number", &transcription, { { "TRASCRITTONUM", "9" } }, "" },
    { "type_other_with_description", &deedType, { { "TIPOLOGIA", "Altro" }, { "DESCRIZIONE", "Sentenza" } },
        "Sentenza" },
    { "type_other_without_description", &deedType, { { "TIPOLOGIA", "Altro" } }, "Altro" },
    { "type_sale_keeps_type", &deedType, { { "TIPOLOGIA", "Atto di compravendita" }, { "DESCRIZIONE", "x" } },
        "Atto di compravendita" },
    { "other_document_with_note", &otherDocument, { { "DESCRIZIONE", "Perizia" }, { "NOTE", "del 2019" } },
        "[PERIZIA]\r\ndel 2019" },
    { "other_document_without_note", &otherDocument, { { "DESCRIZIONE", "Perizia" } }, "[PERIZIA]" },
    { "other_document_note_only", &otherDocument, { { "NOTE", "solo nota" } }, "" },
};

class ColumnTexts : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(ColumnTexts, ComposeTheShownText)
{
    const TextCase& c = GetParam();
    // Stands in for a record: value() returns an empty text for a field that the row does not
    // list.
    const auto text = [&c](const QString& name) { return c.fields.value(name); };
    EXPECT_EQ(c.compose(text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(ListTexts, ColumnTexts, ::testing::ValuesIn(kTexts),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// One record is posted to each dataset before its page is bound, so row 0 is the record under
// test.
TEST(ListTexts, GridsShowTheComposedTexts)
{
    CaseFixture c;
    CaseFixture::addRow(*c.d.ATTI,
        { { "TIPOLOGIA", QStringLiteral("Altro") }, { "DESCRIZIONE", QStringLiteral("Sentenza") },
            { "REGISTRATOPRESSO", QStringLiteral("Roma") }, { "REGISTRATODATA", QDate(2003, 2, 1) },
            { "REGISTRATOVOLUME", QStringLiteral("3") }, { "TRASCRITTOPRESSO", QStringLiteral("Pavia") } });
    CaseFixture::addRow(
        *c.d.ALTRO, { { "DESCRIZIONE", QStringLiteral("Perizia") }, { "NOTE", QStringLiteral("del 2019") } });
    CaseFixture::addRow(*c.d.SERVITU, { { "DESCRIZIONE", QStringLiteral("Passaggio\r\ncarrabile") } });

    ListPage deeds(*findListPageConfig(QStringLiteral("cxTabSheetATTI")));
    deeds.bind(c.d);
    const ListGridModel* m = deeds.gridModel();
    // Columns are found by field name, not position. The column of REGISTRATOPRESSO carries the
    // whole registration text, hence its general title.
    EXPECT_EQ(m->headerData(m->columnOf("REGISTRATOPRESSO"), Qt::Horizontal).toString(),
        QStringLiteral("Dati registrazione"));
    // The record has type "Altro" with a description, so the type column shows "Sentenza". The
    // registration number is missing, so the text goes from the date straight to "al Vol. 3".
    EXPECT_EQ(m->index(0, m->columnOf("TIPOLOGIA")).data().toString(), QStringLiteral("Sentenza"));
    EXPECT_EQ(m->index(0, m->columnOf("REGISTRATOPRESSO")).data().toString(),
        QStringLiteral("Registrato a Roma il 01/02/2003 al Vol. 3"));
    EXPECT_EQ(
        m->index(0, m->columnOf("TRASCRITTOPRESSO")).data().toString(), QStringLiteral("Trascritto a Pavia"));

    // The grid only shows: a click on the print mark does not toggle it.
    const QModelIndex mark = m->index(0, m->columnOf("STAMPAALLEGATI"));
    // Either flag alone makes the expression non-zero, so the mark may be neither editable nor
    // checkable.
    EXPECT_FALSE(m->flags(mark) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
    EXPECT_EQ(mark.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    ListPage other(*findListPageConfig(QStringLiteral("cxTabSheetALTRO")));
    other.bind(c.d);
    const ListGridModel* o = other.gridModel();
    // The composed text separates its two lines with a carriage return and a line feed; the grid
    // shows a single line feed.
    EXPECT_EQ(
        o->index(0, o->columnOf("DESCRIZIONE")).data().toString(), QStringLiteral("[PERIZIA]\ndel 2019"));

    ListPage easements(*findListPageConfig(QStringLiteral("cxTabSheetSERVITU")));
    easements.bind(c.d);
    const ListGridModel* e = easements.gridModel();
    // Here the line break typed by the user becomes one space, so the description stays on one
    // line.
    EXPECT_EQ(
        e->index(0, e->columnOf("DESCRIZIONE")).data().toString(), QStringLiteral("Passaggio carrabile"));
}

} // namespace
