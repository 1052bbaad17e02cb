/*
 * Checks how ScriviCellaFoglio turns display text and formatting arguments into a cell of a
 * Workbook. The column is passed by reference and moves one to the right with each call, so
 * successive calls fill a row, and a test assigns the variable to jump. A parameterised suite
 * covers the number format codes; single tests cover fonts, borders, merged areas and an absent
 * sheet. The last test goes through a real file: XlsWriter saves the workbook, a Python script
 * dumps it as JSON, and the dump is compared.
 */
#include "frame/core/RoutineVarie.h"
#include "platform/spreadsheet/XlsWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace {

/// Writes a plain cell: left, 10 points, black on white, no borders, no merge.
void writePlain(Workbook& book, const QString& text, int row, int& column, int numberFormat)
{
    // After the number format come the top, bottom, left and right borders, then the merge flag,
    // the extra columns and extra rows of the merged area, the border of that area, and the wrap
    // flag. Exchanged borders still compile, since they share a type.
    ScriviCellaFoglio(book, 0, text, row, column, HorizontalAlignment::Left, Qt::black, 10,
        FontStyle::Regular, Qt::white, numberFormat, BorderStyle::None, BorderStyle::None, BorderStyle::None,
        BorderStyle::None, false, 0, 0, BorderStyle::None, false);
}

struct FormatCase
{
    // Becomes part of the test name, so GoogleTest accepts just letters, digits and underscores
    // here, and no name may occur twice in the table.
    const char* name;
    int code;
    QString text;
    int builtin;
    QString custom;
    QVariant value;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class NumberFormatTest : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(NumberFormatTest, MapsTheCodeAndStoresTheValue)
{
    const FormatCase& c = GetParam();
    Workbook book;
    book.addSheet(QStringLiteral("Foglio"));
    int column = 3;
    writePlain(book, c.text, 2, column, c.code);
    EXPECT_EQ(column, 4);
    const Cell* cell = book.sheet(0).findCell(2, 3);
    // Holds for the empty text too: the cell is created with its format and has an invalid
    // QVariant as its value.
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->format.builtinNumberFormat, c.builtin);
    EXPECT_EQ(cell->format.numberFormat, c.custom);
    EXPECT_EQ(cell->value, c.value);
}

// Under a numeric code, "1.234,56" loses its grouping point and its comma is the decimal sign,
// giving 1234.56, while the point in "1234.5" is itself the decimal sign. "1/2" is no number and
// stays text, yet its cell still gets builtin format 4. Code 0 keeps even "12" as text.
const FormatCase kFormatCases[] = {
    { "integer_100", 100, QStringLiteral("12"), 1, QString(), 12.0 },
    { "one_decimal_101", 101, QStringLiteral("1,5"), 0, QStringLiteral("#,#0.0"), 1.5 },
    { "two_decimals_102", 102, QStringLiteral("1.234,56"), 4, QString(), 1234.56 },
    { "three_decimals_103", 103, QStringLiteral("0,125"), 0, QStringLiteral("#,###0.000"), 0.125 },
    { "four_decimals_104", 104, QStringLiteral("2"), 0, QStringLiteral("#,####0.0000"), 2.0 },
    { "builtin_number", 4, QStringLiteral("1234.5"), 4, QString(), 1234.5 },
    { "general_keeps_text", 0, QStringLiteral("12"), 0, QString(), QStringLiteral("12") },
    { "text_under_a_number_format", 102, QStringLiteral("1/2"), 4, QString(), QStringLiteral("1/2") },
    { "empty_is_blank", 102, QString(), 4, QString(), QVariant() },
};

INSTANTIATE_TEST_SUITE_P(ScriviCellaFoglio, NumberFormatTest, ::testing::ValuesIn(kFormatCases),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(ScriviCellaFoglio, FontFillBordersAndAlignment)
{
    Workbook book;
    book.addSheet(QStringLiteral("Foglio"));
    int column = 0;
    ScriviCellaFoglio(book, 0, QStringLiteral("Rendita"), 3, column, HorizontalAlignment::Center, Qt::black,
        10, FontStyle::Bold | FontStyle::Underline, QColor(217, 224, 242), 0, BorderStyle::Thin,
        BorderStyle::Medium, BorderStyle::None, BorderStyle::Thick, false, 0, 0, BorderStyle::None, true);
    // column is 1 here, advanced by the call above, so this cell lands beside the first one.
    ScriviCellaFoglio(book, 0, QStringLiteral("x"), 3, column, HorizontalAlignment::Right, QColor(200, 0, 0),
        12, FontStyle::Italic, Qt::white, 0, BorderStyle::None, BorderStyle::None, BorderStyle::None,
        BorderStyle::None, false, 0, 0, BorderStyle::None, false);

    const CellFormat& first = book.sheet(0).findCell(3, 0)->format;
    EXPECT_FALSE(first.font.color.isValid()); // black stays the automatic colour
    EXPECT_TRUE(first.font.bold && first.font.underline && !first.font.italic);
    EXPECT_EQ(first.fill, QColor(217, 224, 242));
    EXPECT_EQ(first.borders.top, BorderStyle::Thin);
    EXPECT_EQ(first.borders.bottom, BorderStyle::Medium);
    EXPECT_EQ(first.borders.left, BorderStyle::None);
    EXPECT_EQ(first.borders.right, BorderStyle::Thick);
    EXPECT_EQ(first.horizontal, HorizontalAlignment::Center);
    // No argument asks for this; the function centres vertically by itself.
    EXPECT_EQ(first.vertical, VerticalAlignment::Center);
    EXPECT_TRUE(first.wrap);

    const CellFormat& second = book.sheet(0).findCell(3, 1)->format;
    EXPECT_EQ(second.font.color, QColor(200, 0, 0));
    EXPECT_DOUBLE_EQ(second.font.sizePt, 12);
    EXPECT_FALSE(second.fill.isValid()); // white is no background
    EXPECT_EQ(second.horizontal, HorizontalAlignment::Right);
    EXPECT_EQ(column, 2);
}

// The heading block of the property list: "COMUNE DI ..." merged across thirteen columns with
// thin borders around the merged cells.
TEST(ScriviCellaFoglio, MergedCellGetsTheAreaBorderAndAdvancesOneColumn)
{
    Workbook book;
    book.addSheet(QStringLiteral("Brogliaccio immobili"));
    int column = 0;
    // The cell's own borders are Medium and the area border is Thin, so the checks below tell
    // which one wins. 12 and 1 are extra columns and rows: from (1, 0) the area reaches column 12
    // of row 2.
    ScriviCellaFoglio(book, 0, QStringLiteral("COMUNE DI ROMA"), 1, column, HorizontalAlignment::Left,
        Qt::black, 10, FontStyle::Bold, Qt::white, 0, BorderStyle::Medium, BorderStyle::Medium,
        BorderStyle::Medium, BorderStyle::Medium, true, 12, 1, BorderStyle::Thin, true);
    // One step despite the merge: a caller that goes on to the right of the area has to set the
    // column itself.
    EXPECT_EQ(column, 1);

    const Sheet& sheet = book.sheet(0);
    // CellRange holds first row, first column, last row and last column, all inclusive. The inner
    // parentheses keep the preprocessor from splitting the macro argument at the commas between
    // the braces.
    EXPECT_EQ(sheet.mergedRanges(), QVector<CellRange> { (CellRange { 1, 0, 2, 12 }) });
    for (int c = 0; c <= 12; ++c) {
        const Cell* cell = sheet.findCell(1, c);
        ASSERT_NE(cell, nullptr) << c;
        EXPECT_EQ(cell->format.borders,
            (CellBorders { BorderStyle::Thin, BorderStyle::Thin, BorderStyle::Thin, BorderStyle::Thin, {} }))
            << c;
    }
    ASSERT_NE(sheet.findCell(2, 0), nullptr); // first column of the area
    EXPECT_EQ(sheet.findCell(2, 0)->format.borders.left, BorderStyle::Thin);
    EXPECT_EQ(sheet.findCell(2, 5), nullptr); // inside the area: never created
    EXPECT_EQ(sheet.findCell(1, 0)->value, QVariant(QStringLiteral("COMUNE DI ROMA")));
}

// Without a sheet 0 the call adds none, and column still goes from 4 to 5, so the places of later
// cells in a row do not shift.
TEST(ScriviCellaFoglio, MissingSheetWritesNothingButAdvances)
{
    Workbook book;
    int column = 4;
    writePlain(book, QStringLiteral("x"), 0, column, 0);
    EXPECT_EQ(column, 5);
    EXPECT_EQ(book.sheetCount(), 0);
}

TEST(ScriviCellaFoglio, PropertyListHeadingReadsBackFromTheFile)
{
    Workbook book;
    book.addSheet(QStringLiteral("Brogliaccio immobili"));
    int column = 0;
    ScriviCellaFoglio(book, 0, QStringLiteral("COMUNE DI ROMA"), 1, column, HorizontalAlignment::Left,
        Qt::black, 10, FontStyle::Bold, Qt::white, 0, BorderStyle::None, BorderStyle::None, BorderStyle::None,
        BorderStyle::None, true, 12, 0, BorderStyle::Thin, true);
    // The heading left column at 1; the three labels have to take columns 0, 1 and 2.
    column = 0;
    for (const char* label : { "#", "Sez", "FGL" })
        ScriviCellaFoglio(book, 0, QString::fromLatin1(label), 3, column, HorizontalAlignment::Center,
            Qt::black, 10, FontStyle::Bold, QColor(217, 224, 242), 0, BorderStyle::Thin, BorderStyle::Thin,
            BorderStyle::Thin, BorderStyle::Thin, false, 0, 0, BorderStyle::None, false);
    column = 11;
    writePlain(book, QStringLiteral("1.234,50"), 4, column, 4);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Brogliaccio Immobili.XLS"));
    QString error;
    ASSERT_TRUE(XlsWriter::write(book, file, &error)) << error.toStdString();
    QProcess python;
    // The path is a list element of its own, so the blank in the file name needs no quoting. The
    // directory macro has to be a string literal, because it is joined to the script path at
    // compile time.
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(ARDEVO_SOURCE_DIR "/tests/platform/spreadsheet/xls_dump.py"), file });
    // Waits up to a minute. The result is also false when the interpreter cannot be started, so
    // the test then fails instead of being skipped.
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonObject sheet = QJsonDocument::fromJson(python.readAllStandardOutput())
                                  .object()[QStringLiteral("sheets")][0]
                                  .toObject();
    EXPECT_EQ(sheet[QStringLiteral("name")].toString(), QStringLiteral("Brogliaccio immobili"));
    // The dump counts ends exclusively: first row, row after the last, first column, column after
    // the last. One row and thirteen columns give 1, 2, 0, 13.
    EXPECT_EQ(sheet[QStringLiteral("merged")].toArray(), QJsonArray { (QJsonArray { 1, 2, 0, 13 }) });

    // Keyed by "row,col". Looking up an absent cell yields an empty object, whose defaults differ
    // from each value expected below, so a lost cell fails the test.
    QMap<QString, QJsonObject> cells;
    for (const QJsonValue& v : sheet[QStringLiteral("cells")].toArray())
        cells.insert(QStringLiteral("%1,%2")
                         .arg(v[QStringLiteral("row")].toInt())
                         .arg(v[QStringLiteral("col")].toInt()),
            v.toObject());
    EXPECT_EQ(
        cells[QStringLiteral("1,0")][QStringLiteral("value")].toString(), QStringLiteral("COMUNE DI ROMA"));
    EXPECT_TRUE(cells[QStringLiteral("1,0")][QStringLiteral("wrap")].toBool());
    EXPECT_EQ(
        cells[QStringLiteral("1,12")][QStringLiteral("borders")].toArray(), (QJsonArray { 1, 1, 1, 1 }));
    EXPECT_EQ(cells[QStringLiteral("3,1")][QStringLiteral("fill")].toString(), QStringLiteral("#d9e0f2"));
    EXPECT_EQ(cells[QStringLiteral("3,1")][QStringLiteral("hAlign")].toInt(), 2);
    EXPECT_EQ(cells[QStringLiteral("3,1")][QStringLiteral("vAlign")].toInt(), 1);
    EXPECT_DOUBLE_EQ(cells[QStringLiteral("4,11")][QStringLiteral("value")].toDouble(), 1234.5);
    EXPECT_EQ(cells[QStringLiteral("4,11")][QStringLiteral("format")].toString(), QStringLiteral("#,##0.00"));
}

} // namespace
