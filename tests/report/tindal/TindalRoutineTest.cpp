/*
 * Checks the Routine functions that build a document in a TextControl and save it. Text insertion
 * returns the position to pass to the next insertion, while cells and columns are addressed by
 * table id and by numbers that start at 1. Formatting is read back from the underlying Qt tables,
 * which count from 0, and errors are read from scripted message boxes. Where a call must fail, the
 * tests also check that the document or header was left as it was.
 */
#include "report/core/TindalRoutine.h"

#include "support/ScopedEnvironment.h"
#include "support/ScriptedMessageBoxes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextTable>
#include <gtest/gtest.h>

using namespace Routine;
using textcontrol::TextControl;

namespace {

// Returns -1 when the property was never set, which keeps "no border written" apart from a width
// of 0. Rows and columns start at 1 here and are shifted for Qt. The table and the cell must
// exist.
int cellBorder(const TextControl& c, int id, int row, int col, int property)
{
    const QTextTableCellFormat f = c.table(id)->cellAt(row - 1, col - 1).format().toTableCellFormat();
    return f.hasProperty(property) ? f.intProperty(property) : -1;
}

Qt::Alignment cellAlignment(const TextControl& c, int id, int row, int col)
{
    // Qt's horizontal mask includes AlignAbsolute, so that bit is removed to let the result equal
    // a plain AlignRight or AlignJustify. Only the cell's first paragraph is looked at.
    return c.table(id)->cellAt(row - 1, col - 1).firstCursorPosition().blockFormat().alignment()
        & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
}

}

TEST(TindalRoutine, PageSetupAndTextInsertion)
{
    TextControl c;
    // False lays the page on its long side; true swaps width and height back.
    ImpostaPaginaTX(c, false);
    EXPECT_EQ(c.pageLayout().width, 16837);
    EXPECT_EQ(c.pageLayout().height, 11906);
    EXPECT_TRUE(ImpostaPaginaTX(c, true));
    EXPECT_EQ(c.pageLayout().width, 11906);
    EXPECT_EQ(c.pageLayout().height, 16837);
    EXPECT_EQ(c.language(), 1040);

    int pos = InserisciTestoTX(c, QStringLiteral("Titolo"), 0);
    EXPECT_EQ(pos, 6);
    // A "\r\n" pair becomes one paragraph break and so advances the position by 1, from 6 to 7.
    // The text "a\r\nb" below likewise takes 3 places, from 7 to 10.
    pos = InserisciTestoTX(c, QStringLiteral("\r\n"), pos);
    EXPECT_EQ(pos, 7);
    // A text with a line break inside: the position is the caret's, past the text.
    pos = InserisciTestoTX(c, QStringLiteral("a\r\nb"), pos);
    EXPECT_EQ(pos, 10);
    // A position far beyond the end is brought back to the end of the text. The form feed then
    // reads as a line break in the plain text.
    pos = InserisciTestoTX(c, QStringLiteral("\f"), pos + 10000);
    EXPECT_EQ(c.document().toPlainText(), QStringLiteral("Titolo\na\nb\n"));
    EXPECT_EQ(pos, c.textLength());
}

TEST(TindalRoutine, RowOrColumnOutsideTheTableShowsTheErrorsAndWritesNothing)
{
    ScriptedMessageBoxes boxes;
    TextControl c;
    const int id = c.tableInsert(4, 2);
    // After the table id come row, column, alignment, border mask, border width and text. Row 5 of
    // 4 is refused with a message.
    ScriviCellaTabellaTX(c, id, 5, 1, 0, 15, 1, QStringLiteral("x"));
    ASSERT_EQ(boxes.texts(),
        QStringList { QStringLiteral(
            "Errore di riga nella tabella 1:\r\nRighe presenti: 4\r\nTentativo inserimento riga n. 5.") });
    boxes.clear();
    // Row and column are both wrong, and both are reported, the row first. One bad index does not
    // hide the other.
    ScriviCellaTabellaTX(c, id, 5, 3, 0, 15, 1, QStringLiteral("x"));
    EXPECT_EQ(boxes.texts(),
        (QStringList {
            QStringLiteral(
                "Errore di riga nella tabella 1:\r\nRighe presenti: 4\r\nTentativo inserimento riga n. 5."),
            QStringLiteral("Errore di colonna nella tabella 1:\r\nColonne presenti: 2\r\n"
                           "Tentativo inserimento colonna n. 3.") }));
    boxes.clear();
    ScriviCellaTabellaTX(c, id, 1, 3, 0, 15, 1, QStringLiteral("x"));
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_FALSE(c.document().toPlainText().contains(u'x'));
    // Row 1 was valid in the last call and mask 15 asks for all borders, so a border here would
    // mean that writing began before the column was checked.
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(cellBorder(c, id, r, 1, textcontrol::CellBorderTopTwips), -1);
}

struct MaskCase
{
    const char* name;
    // A sum of bits: 1 top, 2 right, 4 bottom, 8 left. So 13 = 1 + 4 + 8 gives top, bottom and
    // left.
    int mask;
    // Expected widths, with -1 for a side whose bit is not in the mask and which must stay unset.
    int top, right, bottom, left;
};

class BorderMask : public ::testing::TestWithParam<MaskCase>
{
};

TEST_P(BorderMask, SetsTheBordersOfItsBits)
{
    TextControl c;
    const int id = c.tableInsert(2, 2);
    ScriviCellaTabellaTX(c, id, 2, 2, 0, GetParam().mask, 3, QStringLiteral("x"));
    EXPECT_EQ(cellBorder(c, id, 2, 2, textcontrol::CellBorderTopTwips), GetParam().top);
    EXPECT_EQ(cellBorder(c, id, 2, 2, textcontrol::CellBorderRightTwips), GetParam().right);
    EXPECT_EQ(cellBorder(c, id, 2, 2, textcontrol::CellBorderBottomTwips), GetParam().bottom);
    EXPECT_EQ(cellBorder(c, id, 2, 2, textcontrol::CellBorderLeftTwips), GetParam().left);
    // The cell above must not be touched by the write to cell (2, 2).
    EXPECT_EQ(cellBorder(c, id, 1, 2, textcontrol::CellBorderTopTwips), -1);
}

INSTANTIATE_TEST_SUITE_P(TindalRoutine, BorderMask,
    ::testing::Values(MaskCase { "All", 15, 3, 3, 3, 3 }, MaskCase { "TopAndBottom", 5, 3, -1, 3, -1 },
        MaskCase { "TopBottomLeft", 13, 3, -1, 3, 3 }, MaskCase { "RightOnly", 2, -1, 3, -1, -1 },
        MaskCase { "None", 0, -1, -1, -1, -1 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TindalRoutine, CellTextAlignmentAndRichText)
{
    ScriptedMessageBoxes boxes;
    TextControl c;
    const int id = c.tableInsert(1, 4);
    // Set before the cell is written, to show that rich text replaces the content but not the
    // cell's background.
    c.setTableCellAttribute(id, 1, 3, textcontrol::CellAttribute::Background, 0xC0C0C0);
    ScriviCellaTabellaTX(c, id, 1, 1, 1, 0, 1, QStringLiteral("destra"));
    ScriviCellaTabellaTX(c, id, 1, 2, 2, 0, 1, QStringLiteral("{\\RTF1 maiuscolo}"));
    // Puts a known format in force, so that the bold 20 point text written next can be seen not to
    // leak into what follows.
    c.setFontBold(false);
    c.setFontSize(10);
    // RTF gives sizes in half points, so \fs40 is 20 points. The closing \par must not leave an
    // empty paragraph in the cell, whose text is just "ricco". Alignment 3 justifies it.
    ScriviCellaTabellaTX(
        c, id, 1, 3, 3, 15, 1, QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Times;}}\\f0\\fs40\\b ricco\\par}"));
    // Broken on purpose: \bin announces 99999 bytes that are not there. The only demand is that no
    // message box appears.
    ScriviCellaTabellaTX(c, id, 1, 4, 0, 0, 1, QStringLiteral("{\\rtf1 \\bin99999"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << qPrintable(boxes.texts().join(u'|'));

    EXPECT_EQ(c.tableCellText(id, 1, 1), QStringLiteral("destra"));
    EXPECT_EQ(cellAlignment(c, id, 1, 1), Qt::AlignRight);
    // Only "{\rtf" with this case is rich text.
    EXPECT_EQ(c.tableCellText(id, 1, 2), QStringLiteral("{\\RTF1 maiuscolo}"));
    EXPECT_EQ(cellAlignment(c, id, 1, 2), Qt::AlignHCenter);
    EXPECT_EQ(c.tableCellText(id, 1, 3), QStringLiteral("ricco"));
    EXPECT_EQ(cellAlignment(c, id, 1, 3), Qt::AlignJustify);
    // Qt's cell (0, 2) is row 1, column 3. The format is taken from the first fragment, since the
    // font sits on the characters and not on the cell.
    const QTextCharFormat rich
        = c.table(id)->cellAt(0, 2).firstCursorPosition().block().begin().fragment().charFormat();
    EXPECT_EQ(rich.fontPointSize(), 20);
    EXPECT_EQ(rich.fontWeight(), QFont::Bold);
    // The cell keeps its own format, and the next text the one in force before.
    EXPECT_EQ(c.table(id)->cellAt(0, 2).format().background().color(), QColor(192, 192, 192));
    EXPECT_EQ(cellBorder(c, id, 1, 3, textcontrol::CellBorderLeftTwips), 1);
    EXPECT_FALSE(c.fontBold());
    EXPECT_EQ(c.fontSize(), 10);
    EXPECT_EQ(c.fontName(), QStringLiteral("Arial"));
    EXPECT_EQ(c.selLength(), 0);
}

TEST(TindalRoutine, ColumnWidthAndBorders)
{
    TextControl c;
    const int id = c.tableInsert(3, 2);
    EXPECT_TRUE(ImpostaBordiColonnaTX(c, id, 2, 2700, 0, 1));
    // A width of -1 leaves the column's width alone, so its entry in the list below stays 0. Mask
    // 4 with width 2 sets the bottom border in every row.
    EXPECT_TRUE(ImpostaBordiColonnaTX(c, id, 1, -1, 4, 2));
    // Column 3 does not exist in this table, nor does table 9 in the next call; both return false.
    EXPECT_FALSE(ImpostaBordiColonnaTX(c, id, 3, 100, 0, 1));
    EXPECT_FALSE(ImpostaBordiColonnaTX(c, 9, 1, 100, 0, 1));
    EXPECT_EQ(
        c.table(id)->format().property(textcontrol::ColumnWidthsTwips).toList(), (QVariantList { 0, 2700 }));
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(cellBorder(c, id, r, 1, textcontrol::CellBorderBottomTwips), 2);
        EXPECT_EQ(cellBorder(c, id, r, 2, textcontrol::CellBorderBottomTwips), -1);
    }
}

TEST(TindalRoutine, SaveReportsFailureOnceWithTheName)
{
    ScriptedMessageBoxes boxes;
    QTemporaryDir dir;
    TextControl c;
    InserisciTestoTX(c, QStringLiteral("testo"), 0);
    TestataDocumentoTX header;
    // A value to watch: a failed save must leave it at 5, a successful one sets it to 0.
    header.state = 5;
    const QString missing = dir.filePath(QStringLiteral("manca/relazione.vel"));
    EXPECT_FALSE(SalvaDocumentoTX(missing, 0, c, header));
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("Errore nel salvare il file ") + missing + u'.' });
    EXPECT_EQ(boxes.shown().at(0).kind, MessageKind::Error);
    EXPECT_EQ(header.state, 5);

    // The boxes collect their texts across calls, so they are emptied before each new save.
    boxes.clear();
    {
        // PATH points to a folder with no programs in it, so saving as .doc finds no converter.
        // The message then carries a second line with the reason, unlike the plain failure above.
        ScopedEnvironment path("PATH", dir.path().toLocal8Bit());
        const QString doc = dir.filePath(QStringLiteral("relazione.doc"));
        EXPECT_FALSE(SalvaDocumentoTX(doc, 0, c, header));
        EXPECT_EQ(boxes.texts(),
            QStringList { QStringLiteral("Errore nel salvare il file ") + doc + QStringLiteral("\r\n")
                + textcontrol::kTestoWordNonDisponibile });
    }

    boxes.clear();
    EXPECT_TRUE(SalvaDocumentoTX(dir.filePath(QStringLiteral("relazione.vel")), 0, c, header));
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(header.state, 0);
    // The successful save also fills in the page width, taken here from a control whose page was
    // never set up.
    EXPECT_EQ(header.pageWidth, 11906);
}
