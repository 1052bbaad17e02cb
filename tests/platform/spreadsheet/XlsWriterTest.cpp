/*
 * Builds workbooks in memory, writes them as .xls and checks them with readers that are
 * independent of the writer. Most tests go through roundTrip, which saves the workbook, runs a
 * Python script on it and returns the script's JSON, from which cellAt picks single cells. They
 * cover values, formats, merges, sizes and long strings. Other tests look at the cell storage of
 * Sheet, at a refused workbook and at the raw bytes, and the last one has LibreOffice convert a
 * file to CSV.
 */
#include "platform/spreadsheet/XlsWriter.h"

#include "platform/spreadsheet/Workbook.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

class XlsWriterTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    /// Writes the workbook and reads it back with xlrd.
    QJsonObject roundTrip(const Workbook& workbook)
    {
        const QString file = path(QStringLiteral("book.xls"));
        QString error;
        EXPECT_TRUE(XlsWriter::write(workbook, file, &error)) << error.toStdString();
        QProcess python;
        // ARDEVO_TEST_SOURCE_DIR must be defined as a string literal by the build, since it is
        // joined to the script name at compile time.
        python.start(QStringLiteral("/usr/bin/python3"),
            { QStringLiteral(ARDEVO_TEST_SOURCE_DIR "/xls_dump.py"), file });
        EXPECT_TRUE(python.waitForFinished(60000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    }

    // Searches the list of cells from the start. A cell that is not in the dump gives an empty
    // object, whose fields then read as an empty string or 0.
    static QJsonObject cellAt(const QJsonObject& sheet, int row, int col)
    {
        for (const QJsonValue& v : sheet.value(QStringLiteral("cells")).toArray()) {
            const QJsonObject c = v.toObject();
            if (c.value(QStringLiteral("row")).toInt() == row
                && c.value(QStringLiteral("col")).toInt() == col)
                return c;
        }
        return {};
    }

    // Each test has its own fixture object and so its own folder, which is removed with its files
    // afterwards.
    QTemporaryDir m_dir;
};

TEST_F(XlsWriterTest, ValuesAndSheetNamesReadBack)
{
    Workbook book;
    // This reference is used only before the next addSheet, so the test does not depend on it
    // staying valid after that.
    Sheet& first = book.addSheet(QStringLiteral("Brogliaccio immobili"));
    first.cell(0, 0).value = QStringLiteral("Comune di Città di Castello");
    first.cell(0, 1).value = QStringLiteral("€ 1.234,56 m²"); // outside Latin-1: stored as UTF-16
    first.cell(1, 0).value = 1234.5;
    // An integer value; it is read back as a floating-point number like the one above.
    first.cell(1, 1).value = -3;
    first.cell(3, 2).format.borders.top = BorderStyle::Thin; // blank cell with a format
    first.cell(4, 0).value = QStringLiteral("Comune di Città di Castello"); // shared string
    book.addSheet(QStringLiteral("Secondo"));

    const QJsonArray sheets = roundTrip(book).value(QStringLiteral("sheets")).toArray();
    ASSERT_EQ(sheets.size(), 2);
    const QJsonObject s = sheets.at(0).toObject();
    EXPECT_EQ(s.value(QStringLiteral("name")).toString(), QStringLiteral("Brogliaccio immobili"));
    EXPECT_EQ(sheets.at(1).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Secondo"));
    EXPECT_EQ(cellAt(s, 0, 0).value(QStringLiteral("value")).toString(),
        QStringLiteral("Comune di Città di Castello"));
    EXPECT_EQ(cellAt(s, 0, 1).value(QStringLiteral("value")).toString(), QStringLiteral("€ 1.234,56 m²"));
    EXPECT_EQ(cellAt(s, 1, 0).value(QStringLiteral("type")).toString(), QStringLiteral("number"));
    EXPECT_DOUBLE_EQ(cellAt(s, 1, 0).value(QStringLiteral("value")).toDouble(), 1234.5);
    EXPECT_DOUBLE_EQ(cellAt(s, 1, 1).value(QStringLiteral("value")).toDouble(), -3);
    // A cell without a value must still be written when it has a format, or its border would be
    // lost.
    EXPECT_EQ(cellAt(s, 3, 2).value(QStringLiteral("type")).toString(), QStringLiteral("blank"));
    EXPECT_EQ(cellAt(s, 4, 0).value(QStringLiteral("value")).toString(),
        QStringLiteral("Comune di Città di Castello"));
}

TEST_F(XlsWriterTest, FormatsReadBack)
{
    Workbook book;
    Sheet& sheet = book.addSheet(QStringLiteral("Formati"));
    Cell& heading = sheet.cell(0, 0);
    heading.value = QStringLiteral("Sup. lorda");
    heading.format.font.bold = true;
    // Font heights are stored in twentieths of a point: 12 pt is read back as 240.
    heading.format.font.sizePt = 12;
    heading.format.fill = QColor(217, 224, 242); // not in the default palette
    heading.format.horizontal = HorizontalAlignment::Center;
    heading.format.vertical = VerticalAlignment::Center;
    // The order is left, right, top, bottom: the dump below, which lists top and bottom first,
    // gives thick (5), double (6), thin (1), medium (2). The fifth member stays at its default.
    heading.format.borders
        = { BorderStyle::Thin, BorderStyle::Medium, BorderStyle::Thick, BorderStyle::Double, {} };

    Cell& amount = sheet.cell(1, 0);
    amount.value = 1234.5;
    // Number 4 is the built-in format "#,##0.00", which the reader reports by its text.
    amount.format.builtinNumberFormat = 4;
    amount.format.horizontal = HorizontalAlignment::Right;
    amount.format.font.italic = true;
    amount.format.font.color = QColor(200, 10, 30);

    Cell& own = sheet.cell(2, 0);
    own.value = 12.25;
    // A pattern with unusual grouping, which must come back exactly as given and not as a similar
    // built-in one.
    own.format.numberFormat = QStringLiteral("#,#0.0");
    own.format.wrap = true;
    own.format.font.underline = true;
    own.format.font.name = QStringLiteral("Tahoma");

    const QJsonObject s = roundTrip(book).value(QStringLiteral("sheets")).toArray().at(0).toObject();
    const QJsonObject h = cellAt(s, 0, 0);
    EXPECT_TRUE(h.value(QStringLiteral("font")).toObject().value(QStringLiteral("bold")).toBool());
    EXPECT_EQ(h.value(QStringLiteral("font")).toObject().value(QStringLiteral("height")).toInt(), 240);
    // The colour has to survive exactly, not as the nearest palette entry: 217, 224, 242 is d9,
    // e0, f2 in hex.
    EXPECT_EQ(h.value(QStringLiteral("fill")).toString(), QStringLiteral("#d9e0f2"));
    // Alignments are compared as the codes stored in the file: horizontally 2 is centre and 3 is
    // right, vertically 1 is centre.
    EXPECT_EQ(h.value(QStringLiteral("hAlign")).toInt(), 2);
    EXPECT_EQ(h.value(QStringLiteral("vAlign")).toInt(), 1);
    // top, bottom, left, right
    EXPECT_EQ(h.value(QStringLiteral("borders")).toArray(), QJsonArray({ 5, 6, 1, 2 }));

    const QJsonObject a = cellAt(s, 1, 0);
    EXPECT_EQ(a.value(QStringLiteral("format")).toString(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(a.value(QStringLiteral("hAlign")).toInt(), 3);
    EXPECT_TRUE(a.value(QStringLiteral("font")).toObject().value(QStringLiteral("italic")).toBool());
    EXPECT_EQ(a.value(QStringLiteral("font")).toObject().value(QStringLiteral("color")).toString(),
        QStringLiteral("#c80a1e"));
    // No fill must be reported as an explicit null. A missing field would be undefined, which does
    // not equal null.
    EXPECT_EQ(a.value(QStringLiteral("fill")), QJsonValue(QJsonValue::Null));

    const QJsonObject o = cellAt(s, 2, 0);
    EXPECT_EQ(o.value(QStringLiteral("format")).toString(), QStringLiteral("#,#0.0"));
    EXPECT_TRUE(o.value(QStringLiteral("wrap")).toBool());
    EXPECT_EQ(o.value(QStringLiteral("font")).toObject().value(QStringLiteral("underline")).toInt(), 1);
    EXPECT_EQ(o.value(QStringLiteral("font")).toObject().value(QStringLiteral("name")).toString(),
        QStringLiteral("Tahoma"));
}

TEST_F(XlsWriterTest, MergesWidthsAndRowHeightsReadBack)
{
    Workbook book;
    Sheet& sheet = book.addSheet(QStringLiteral("Unioni"));
    sheet.cell(1, 0).value = QStringLiteral("COMUNE DI ROMA");
    // The range is first row, first column, last row, last column, with both ends included. So {
    // 1, 0, 1, 12 } is read back as rows 1 to 2 and columns 0 to 13 in half-open form.
    sheet.mergeCells({ 1, 0, 1, 12 });
    sheet.mergeCells({ 3, 2, 5, 3 });
    // Widths are stored in 1/256 of a character. With 7 pixels per character and 5 of padding, 40
    // pixels are (40 - 5) / 7 = 5 characters, or 1280; 300 pixels are 42.14 characters, or 10788
    // after cutting the fraction.
    sheet.setColumnWidthPixels(0, 40);
    sheet.setColumnWidthPixels(5, 300);
    // This call takes the stored unit directly: 2560 is 10 characters and comes back unchanged.
    sheet.setColumnWidth(6, 2560);
    sheet.cell(4, 0).value = QStringLiteral("alto");
    // Row 4 gets no height of its own, so the writer has to fit it to the larger font.
    sheet.cell(4, 0).format.font.sizePt = 20;
    // A fixed height in points, stored in twentieths: 30 * 20 = 600.
    sheet.setRowHeight(6, 30);
    sheet.cell(6, 0).value = QStringLiteral("fisso");

    const QJsonObject s = roundTrip(book).value(QStringLiteral("sheets")).toArray().at(0).toObject();
    // xlrd gives half-open ranges: first row, row after the last, first column, column after.
    EXPECT_EQ(s.value(QStringLiteral("merged")).toArray(),
        QJsonArray({ QJsonArray({ 1, 2, 0, 13 }), QJsonArray({ 3, 6, 2, 4 }) }));
    const QJsonObject widths = s.value(QStringLiteral("widths")).toObject();
    EXPECT_EQ(widths.value(QStringLiteral("0")).toInt(), 1280); // 5 characters
    EXPECT_EQ(widths.value(QStringLiteral("5")).toInt(), 10788); // 42.14 characters
    EXPECT_EQ(widths.value(QStringLiteral("6")).toInt(), 2560);
    const QJsonObject heights = s.value(QStringLiteral("heights")).toObject();
    EXPECT_EQ(heights.value(QStringLiteral("4")).toInt(), 510); // 20 pt fitted: 25.5 pt
    EXPECT_EQ(heights.value(QStringLiteral("6")).toInt(), 600);
}

// Strings longer than one record, wide and narrow, and many of them, exercise the CONTINUE
// records of the shared string table.
TEST_F(XlsWriterTest, LongAndManyStringsSurviveContinueRecords)
{
    Workbook book;
    Sheet& sheet = book.addSheet(QStringLiteral("Testi"));
    // A record holds at most 8224 bytes, so these 20004 one-byte characters need at least three.
    // The word at the end shows whether the tail survives.
    const QString narrow = QString(20000, QLatin1Char('a')) + QStringLiteral("fine");
    // The euro sign lies outside Latin-1, so the whole string takes two bytes per character: 9004
    // characters are 18008 bytes, again at least three records.
    const QString wide = QString(9000, QChar(0x20AC)) + QStringLiteral("fine");
    sheet.cell(0, 0).value = narrow;
    sheet.cell(0, 1).value = wide;
    // Starts at row 1, below the long strings, so i = 2999 lands in row 3000. Each text is
    // different, so sharing equal strings cannot shrink the table.
    for (int i = 0; i < 3000; ++i)
        sheet.cell(1 + i, 0).value = QStringLiteral("Riga numero %1 – città").arg(i);
    sheet.cell(0, 2).value = QString(40000, QLatin1Char('x')); // over the cell limit: cut

    const QJsonObject s = roundTrip(book).value(QStringLiteral("sheets")).toArray().at(0).toObject();
    EXPECT_EQ(cellAt(s, 0, 0).value(QStringLiteral("value")).toString(), narrow);
    EXPECT_EQ(cellAt(s, 0, 1).value(QStringLiteral("value")).toString(), wide);
    // A cell holds at most 32767 characters; the longer text is shortened and the write still
    // succeeds.
    EXPECT_EQ(cellAt(s, 0, 2).value(QStringLiteral("value")).toString().size(), 32767);
    EXPECT_EQ(
        cellAt(s, 1, 0).value(QStringLiteral("value")).toString(), QStringLiteral("Riga numero 0 – città"));
    EXPECT_EQ(cellAt(s, 3000, 0).value(QStringLiteral("value")).toString(),
        QStringLiteral("Riga numero 2999 – città"));
}

// Cells filled column by column and from the right: the sheet keeps them by row and column, and a
// cell's reference stays good while others are added around it.
TEST_F(XlsWriterTest, CellsCreatedInAnyOrderComeOutByRowAndColumn)
{
    Workbook book;
    Sheet& sheet = book.addSheet(QStringLiteral("Colonne"));
    // Taken before the 20 other cells are added, so a container that moves its cells would break
    // this reference.
    Cell& kept = sheet.cell(2, 5);
    // The value encodes the position: row 3, column 4 holds 34. Five columns of four rows plus the
    // kept cell make the 21 counted below.
    for (int c = 4; c >= 0; --c)
        for (int r = 3; r >= 0; --r)
            sheet.cell(r, c).value = r * 10 + c;
    kept.value = QStringLiteral("tenuta");
    EXPECT_EQ(&sheet.cell(2, 5), &kept);
    EXPECT_EQ(sheet.findCell(2, 5), &kept);
    // A lookup with findCell does not create the cell, unlike cell(); the count that follows would
    // show an extra one.
    EXPECT_EQ(sheet.findCell(2, 6), nullptr);
    EXPECT_EQ(sheet.cellCount(), 21);

    // Pairs compare by row first and then by column, so one sorted check covers both orders.
    std::vector<std::pair<int, int>> order;
    for (const auto& [row, cells] : sheet.rows())
        for (const Sheet::CellRef& ref : cells)
            order.emplace_back(row, ref.column);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));

    const QJsonObject s = roundTrip(book).value(QStringLiteral("sheets")).toArray().at(0).toObject();
    EXPECT_DOUBLE_EQ(cellAt(s, 3, 4).value(QStringLiteral("value")).toDouble(), 34);
    EXPECT_DOUBLE_EQ(cellAt(s, 0, 0).value(QStringLiteral("value")).toDouble(), 0);
    EXPECT_EQ(cellAt(s, 2, 5).value(QStringLiteral("value")).toString(), QStringLiteral("tenuta"));
}

TEST_F(XlsWriterTest, RefusesCellsBeyondTheFormatLimits)
{
    Workbook book;
    // The sheet itself accepts row 70000; the limit is enforced on writing. Rows run from 0 to
    // 65535 in this format.
    book.addSheet(QStringLiteral("Grande")).cell(70000, 0).value = 1.0;
    QString error;
    const QString file = path(QStringLiteral("grande.xls"));
    EXPECT_FALSE(XlsWriter::write(book, file, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("65536"))) << error.toStdString();
    // A refused workbook must leave no partial file.
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(XlsWriterTest, FileIsAnOle2CompoundDocument)
{
    Workbook book;
    book.addSheet(QStringLiteral("A")).cell(0, 0).value = QStringLiteral("x");
    const QByteArray file = XlsWriter::toXls(book);
    // The eight bytes every OLE2 compound file begins with.
    EXPECT_TRUE(file.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")));
    // Compound files keep streams under 4096 bytes in a separate mini stream. At this size or
    // above, the workbook lies in ordinary sectors.
    EXPECT_GE(XlsWriter::workbookStream(book).size(), 4096);
}

TEST_F(XlsWriterTest, OpensInLibreOffice)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP()
            << "LibreOffice (soffice) is not installed: install libreoffice-calc-nogui to run this test";

    Workbook book;
    Sheet& sheet = book.addSheet(QStringLiteral("Brogliaccio immobili"));
    sheet.cell(1, 0).value = QStringLiteral("COMUNE DI ROMA");
    sheet.cell(1, 0).format.font.bold = true;
    sheet.mergeCells({ 1, 0, 1, 3 });
    sheet.cell(3, 0).value = QStringLiteral("Sez");
    sheet.cell(3, 0).format.fill = QColor(217, 224, 242);
    sheet.cell(3, 1).value = QStringLiteral("città");
    sheet.cell(4, 0).value = 1234.5;
    // Built-in format 2 is "0.00". The CSV holds the text as displayed, which is why 1234.5 is
    // expected as 1234.50.
    sheet.cell(4, 0).format.builtinNumberFormat = 2;
    sheet.cell(4, 1).value = QStringLiteral("A/2");
    QString error;
    const QString file = path(QStringLiteral("brogliaccio.xls"));
    ASSERT_TRUE(XlsWriter::write(book, file, &error)) << error.toStdString();

    QProcess office;
    // A profile inside the temporary folder keeps the run apart from the user's settings and from
    // an office instance that is already open. The export options ask for commas and UTF-8, which
    // the checks below rely on.
    office.start(soffice,
        { QStringLiteral("-env:UserInstallation=file://") + path(QStringLiteral("profile")),
            QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
            QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"),
            path(QStringLiteral("out")), file });
    ASSERT_TRUE(office.waitForFinished(240000));
    QFile csv(path(QStringLiteral("out/brogliaccio.csv")));
    // Success is judged by the converted file, which takes its base name from the input.
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << office.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'));
    // Empty rows are exported as lines too, so a line's index equals its sheet row. Only the start
    // of each line is compared, as separators for empty cells may follow.
    ASSERT_GE(lines.size(), 5);
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("COMUNE DI ROMA"))) << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("Sez,città"))) << lines.at(3).toStdString();
    EXPECT_TRUE(lines.at(4).startsWith(QStringLiteral("1234.50,A/2"))) << lines.at(4).toStdString();
}

} // namespace
