/*
 * Runs the printing of a case's property list and checks the resulting .XLS file by reading it
 * back. The tests build a case with pratica(), call EseguiStampaBrogliaccioImmobili and then look
 * for the file under its expected name in the work folder. Cell values and formats come from
 * readXlsCells, looked up through key(), while sheetOf runs a Python script for the sheet name,
 * merged ranges and widths. Both readers need the finished file, so the printing has to come
 * first. Row and column numbers count from zero.
 */
#include "BrogliaccioFixture.h"
#include "platform/spreadsheet/Workbook.h"
#include "report/core/StampaBrogliaccioImmobili.h"
#include "support/XlsReadBack.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

namespace {

using BrogliaccioXls = BrogliaccioFixture;

// xlrd's alignment codes.
constexpr int kLeft = 1;
constexpr int kCentre = 2;
constexpr int kRight = 3;
// Vertical codes are a scale of their own: 1 means centre here but left in kLeft.
constexpr int kVCentre = 1;

// In column order, so an index into this list is also the column number in the sheet.
const QStringList kLabels { "#", "Sez", "FGL", "Num.", "Sub", "Ubicazione", "ZC", "CAT", "CL", "Consistenza",
    "Rendita", "Quota", "Valore catastale" };

QString key(int row, int column) { return QStringLiteral("%1,%2").arg(row).arg(column); }

/// The sheet of \a file as xls_dump.py gives it: name, cells, merged ranges and widths.
QJsonObject sheetOf(const QString& file)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(ARDEVO_SOURCE_DIR "/tests/platform/spreadsheet/xls_dump.py"), file });
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. After a failed run the JSON is empty, the result is an empty object and the
    // caller's comparisons fail too.
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput())
        .object()[QStringLiteral("sheets")][0]
        .toObject();
}

/// The rows that hold a cell, in order.
QList<int> usedRows(const QMap<QString, QJsonObject>& cells)
{
    // The map is ordered by its text keys, which puts "10,0" before "3,0", so the row numbers are
    // sorted as integers at the end. A row turns up once for each of its cells, hence the
    // contains() test.
    QList<int> rows;
    for (const QJsonObject& cell : cells)
        if (!rows.contains(cell[QStringLiteral("row")].toInt()))
            rows << cell[QStringLiteral("row")].toInt();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// A block is a heading, an empty row, the labels and the data rows, with one empty row before the
// next heading. The first COMO block has its heading in row 1, labels in row 3 and data in rows 4
// and 5, so LECCO starts in row 7 and the second COMO block in row 12.
TEST_F(BrogliaccioXls, EachRunOfOneMunicipalityGetsItsHeadingAndLabelsAndThenItsRows)
{
    // Not regrouped: COMO comes back after LECCO and gets a block of its own again.
    EseguiStampaBrogliaccioImmobili(
        pratica({
            { QStringLiteral("COMO"), QStringLiteral("Via Roma 1"), 1234.56, 1, 2, 129628.8 },
            { QStringLiteral("COMO"), QStringLiteral("Via Roma 2"), 0, 1, 0, 0 },
            { QStringLiteral("LECCO"), QStringLiteral("Via Lago"), 50, 0, 0, 5250 },
            { QStringLiteral("COMO"), QStringLiteral("Via Roma 3"), 10, 3, 4, 1050 },
        }),
        2);
    const QString xls = workFile(QStringLiteral("Brogliaccio Immobili.XLS"));
    // Fatal, since everything below reads this file; the message box texts are printed to show why
    // it was not opened.
    ASSERT_EQ(m_shell.opened(), QStringList { xls }) << m_boxes.texts().join(QLatin1Char('|')).toStdString();
    const QJsonObject sheet = sheetOf(xls);
    EXPECT_EQ(sheet[QStringLiteral("name")].toString(), QStringLiteral("Brogliaccio immobili"));
    const QMap<QString, QJsonObject> cells = readXlsCells(xls);

    EXPECT_EQ(usedRows(cells), QList<int>({ 1, 3, 4, 5, 7, 9, 10, 12, 14, 15 }));
    // The ranges are first row, end row, first column, end column, with both ends exclusive: 1, 2,
    // 0, 13 is row 1 across the 13 label columns.
    EXPECT_EQ(sheet[QStringLiteral("merged")].toArray(),
        QJsonArray(
            { QJsonArray({ 1, 2, 0, 13 }), QJsonArray({ 7, 8, 0, 13 }), QJsonArray({ 12, 13, 0, 13 }) }));
    EXPECT_EQ(cells[key(1, 0)][QStringLiteral("value")].toString(), QStringLiteral("COMUNE DI COMO"));
    EXPECT_EQ(cells[key(7, 0)][QStringLiteral("value")].toString(), QStringLiteral("COMUNE DI LECCO"));
    EXPECT_EQ(cells[key(12, 0)][QStringLiteral("value")].toString(), QStringLiteral("COMUNE DI COMO"));

    const QJsonObject heading = cells[key(1, 0)];
    EXPECT_TRUE(heading[QStringLiteral("font")][QStringLiteral("bold")].toBool());
    EXPECT_EQ(heading[QStringLiteral("font")][QStringLiteral("height")].toInt(), 200);
    EXPECT_EQ(heading[QStringLiteral("hAlign")].toInt(), kLeft);
    EXPECT_TRUE(heading[QStringLiteral("wrap")].toBool());
    EXPECT_EQ(heading[QStringLiteral("borders")].toArray(), QJsonArray({ 1, 1, 1, 1 }));
    // The last cell under the merged heading needs its own borders, as the file keeps them per
    // cell.
    EXPECT_EQ(cells[key(1, 12)][QStringLiteral("borders")].toArray(), QJsonArray({ 1, 1, 1, 1 }));

    for (int row : { 3, 9, 14 }) {
        for (int c = 0; c < kLabels.size(); ++c) {
            const QJsonObject label = cells[key(row, c)];
            EXPECT_EQ(label[QStringLiteral("value")].toString(), kLabels[c]) << row << "," << c;
            EXPECT_TRUE(label[QStringLiteral("font")][QStringLiteral("bold")].toBool());
            EXPECT_EQ(label[QStringLiteral("hAlign")].toInt(), kCentre);
            EXPECT_EQ(label[QStringLiteral("fill")].toString(), QStringLiteral("#d9e0f2"));
            EXPECT_EQ(label[QStringLiteral("borders")].toArray(), QJsonArray({ 1, 1, 1, 1 }));
        }
    }

    // Going through QVariant turns numbers and texts alike into strings, so one list can hold the
    // whole row; the types are checked separately below.
    QStringList first;
    for (int c = 0; c < kLabels.size(); ++c)
        first << cells[key(4, c)][QStringLiteral("value")].toVariant().toString();
    EXPECT_EQ(first,
        QStringList({ "1", "B", "10", "100", "1", "Via Roma 1", "1", "A/2", "3", "5 vani", "1234.56", "1/2",
            "129628.8" }));
    // The running number is stored as text although it looks like a number; the two amounts are
    // real numbers.
    EXPECT_EQ(cells[key(4, 0)][QStringLiteral("type")].toString(), QStringLiteral("text"));
    EXPECT_EQ(cells[key(4, 10)][QStringLiteral("type")].toString(), QStringLiteral("number"));
    EXPECT_EQ(cells[key(4, 10)][QStringLiteral("format")].toString(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(cells[key(4, 12)][QStringLiteral("type")].toString(), QStringLiteral("number"));
    for (int c : { 0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12 })
        EXPECT_EQ(cells[key(4, c)][QStringLiteral("hAlign")].toInt(), kRight) << c;
    EXPECT_EQ(cells[key(4, 5)][QStringLiteral("hAlign")].toInt(), kLeft);
    EXPECT_EQ(cells[key(4, 5)][QStringLiteral("vAlign")].toInt(), kVCentre);
    EXPECT_FALSE(cells[key(4, 5)][QStringLiteral("wrap")].toBool());
    EXPECT_FALSE(cells[key(4, 5)][QStringLiteral("font")][QStringLiteral("bold")].toBool());
    EXPECT_EQ(cells[key(4, 5)][QStringLiteral("borders")].toArray(), QJsonArray({ 1, 1, 1, 1 }));

    // Rendita and valore 0 leave blank cells; the share of a zero denominator is over one.
    EXPECT_EQ(cells[key(5, 10)][QStringLiteral("type")].toString(), QStringLiteral("blank"));
    EXPECT_EQ(cells[key(5, 12)][QStringLiteral("type")].toString(), QStringLiteral("blank"));
    // The numerator is kept: 1 over 0 becomes 1/1, and 0 over 0 becomes 0/1.
    EXPECT_EQ(cells[key(5, 11)][QStringLiteral("value")].toString(), QStringLiteral("1/1"));
    EXPECT_EQ(cells[key(10, 11)][QStringLiteral("value")].toString(), QStringLiteral("0/1"));
    // The numbering goes on across the blocks.
    EXPECT_EQ(cells[key(10, 0)][QStringLiteral("value")].toString(), QStringLiteral("3"));
    EXPECT_EQ(cells[key(15, 0)][QStringLiteral("value")].toString(), QStringLiteral("4"));
    EXPECT_EQ(cells[key(15, 5)][QStringLiteral("value")].toString(), QStringLiteral("Via Roma 3"));

    // The file holds widths in its own unit, so the pixels go through a scratch Sheet and its
    // converted widths are compared. The JSON object has the column numbers as string keys.
    const QList<int> pixels { 40, 40, 40, 40, 40, 300, 40, 40, 40, 100, 100, 100, 150 };
    Sheet expected;
    const QJsonObject widths = sheet[QStringLiteral("widths")].toObject();
    for (int c = 0; c < pixels.size(); ++c) {
        expected.setColumnWidthPixels(c, pixels[c]);
        EXPECT_EQ(widths[QString::number(c)].toInt(), expected.columnWidth(c)) << c;
    }
}

TEST_F(BrogliaccioXls, ACaseWithoutPropertiesGivesAnEmptySheet)
{
    // Headings and labels come with a run of rows, so without properties not even the labels are
    // written, yet the workbook is still saved and opened.
    EseguiStampaBrogliaccioImmobili(pratica({}), 2);
    const QString xls = workFile(QStringLiteral("Brogliaccio Immobili.XLS"));
    ASSERT_EQ(m_shell.opened(), QStringList { xls });
    const QJsonObject sheet = sheetOf(xls);
    EXPECT_EQ(sheet[QStringLiteral("name")].toString(), QStringLiteral("Brogliaccio immobili"));
    EXPECT_TRUE(sheet[QStringLiteral("cells")].toArray().isEmpty());
    EXPECT_TRUE(sheet[QStringLiteral("merged")].toArray().isEmpty());
}

TEST_F(BrogliaccioXls, LongTextsAndFormulaLikeTextsStayWholeAsText)
{
    const QString address = QStringLiteral("Via dei Mille angolo Corso Giuseppe Garibaldi, scala B, "
                                           "piano terzo, interno 12");
    const QString municipality = QStringLiteral("SAN GIOVANNI IN CROCE DEL MONTE ALTO");
    // Both properties share one municipality and so form one block, with data in rows 4 and 5. The
    // second address begins with an equals sign and must be stored as a string, not as a formula.
    EseguiStampaBrogliaccioImmobili(
        pratica({ { municipality, address, 10 }, { municipality, QStringLiteral("=SOMMA(A1:A2)"), 20 } }), 2);
    const QMap<QString, QJsonObject> cells
        = readXlsCells(workFile(QStringLiteral("Brogliaccio Immobili.XLS")));
    EXPECT_EQ(
        cells[key(1, 0)][QStringLiteral("value")].toString(), QStringLiteral("COMUNE DI ") + municipality);
    EXPECT_EQ(cells[key(4, 5)][QStringLiteral("value")].toString(), address);
    EXPECT_EQ(cells[key(5, 5)][QStringLiteral("type")].toString(), QStringLiteral("text"));
    EXPECT_EQ(cells[key(5, 5)][QStringLiteral("value")].toString(), QStringLiteral("=SOMMA(A1:A2)"));
}

TEST_F(BrogliaccioXls, AListOpenInAnotherProgramIsLeftAloneAndTheNextNameTaken)
{
    // LibreOffice marks an open document with a file named .~lock.NAME# beside it. An empty one is
    // enough here to make the list count as open, so the output goes to the name with (1).
    const QString held = workFile(QStringLiteral("Brogliaccio Immobili.XLS"));
    QFile old(held);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QFile lock(workFile(QStringLiteral(".~lock.Brogliaccio Immobili.XLS#")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();

    EseguiStampaBrogliaccioImmobili(pratica(molti(1)), 2);
    const QString next = workFile(QStringLiteral("Brogliaccio Immobili (1).XLS"));
    EXPECT_EQ(m_shell.opened(), QStringList { next });
    EXPECT_EQ(
        readXlsCells(next)[key(4, 5)][QStringLiteral("value")].toString(), QStringLiteral("Via Roma 1"));
    // Reading the first file back shows that it was not overwritten on the way to the next name.
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
}

} // namespace
