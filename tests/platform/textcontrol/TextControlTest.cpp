/*
 * Drives TextControl as a caller would, through selection, typing, formats, tables, pictures and
 * RTF, and checks the QTextDocument underneath. Calls act on the current caret or selection, so
 * the order of the setters matters. Rows, columns and table ids count from 1, unlike Qt's own
 * table cells, which count from 0. Bad arguments are expected to be clamped or refused, not to
 * change the text.
 */
#include "platform/textcontrol/TextControl.h"

#include "SampleDocument.h"

#include <QTextBlock>
#include <QTextTable>
#include <gtest/gtest.h>

using namespace textcontrol;

TEST(TextControl, LineBreaksAndFormFeedsBecomeParagraphsAndPages)
{
    TextControl c;
    c.setSelText(QStringLiteral("uno\r\ndue\rtre\nquattro\fcinque\x01"));
    EXPECT_EQ(c.document().blockCount(), 5);
    EXPECT_EQ(c.document().toPlainText(), QStringLiteral("uno\ndue\ntre\nquattro\ncinque"));
    // The words have 3 + 3 + 3 + 7 + 6 = 22 characters and the four breaks add one each. \r\n
    // counts once, and the control character \x01 is dropped.
    EXPECT_EQ(c.textLength(), 26);
    EXPECT_EQ(c.selStart(), 26);
    const QTextBlock last = c.document().lastBlock();
    // The form feed is stored as a property of the paragraph that follows it, not of the one it
    // ends.
    EXPECT_TRUE(last.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_FALSE(last.previous().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
}

TEST(TextControl, CaretBeyondTheEndIsClampedAndSelectionReplaced)
{
    TextControl c;
    c.setSelText(QStringLiteral("abcdef"));
    c.setSelStart(10000);
    EXPECT_EQ(c.selStart(), 6);
    c.setSelStart(-4);
    EXPECT_EQ(c.selStart(), 0);
    c.setSelStart(1);
    c.setSelLength(100);
    // From position 1 only 5 of the 6 characters remain, so a length of 100 is cut to 5.
    EXPECT_EQ(c.selLength(), 5);
    c.setSelLength(2);
    EXPECT_EQ(c.selText(), QStringLiteral("bc"));
    c.setSelText(QStringLiteral("X"));
    EXPECT_EQ(c.document().toPlainText(), QStringLiteral("aXdef"));
}

TEST(TextControl, CharacterFormatAppliesToWhatIsTypedNext)
{
    TextControl c;
    c.setFontBold(true);
    c.setFontSize(11);
    c.setSelText(QStringLiteral("titolo"));
    c.setFontBold(false);
    c.setSelStart(0); // moving the caret keeps the format to type with
    EXPECT_FALSE(c.fontBold());
    EXPECT_EQ(c.fontSize(), 11);
    c.setSelStart(c.textLength());
    c.setSelText(QStringLiteral(" testo"));
    const QTextBlock block = c.document().firstBlock();
    // Qt splits a paragraph into fragments where the format changes, so the bold and the normal
    // text come out as two.
    auto it = block.begin();
    EXPECT_EQ(it.fragment().text(), QStringLiteral("titolo"));
    EXPECT_EQ(it.fragment().charFormat().fontWeight(), QFont::Bold);
    ++it;
    EXPECT_EQ(it.fragment().text(), QStringLiteral(" testo"));
    EXPECT_EQ(it.fragment().charFormat().fontWeight(), QFont::Normal);
    EXPECT_EQ(it.fragment().charFormat().fontPointSize(), 11);

    // With a selection the format goes onto the selected text as well.
    c.setSelStart(0);
    c.setSelLength(3);
    c.setForeColor(0xFF0000); // blue in a Windows colour value
    EXPECT_EQ(c.foreColor(), 0xFF0000);
    // Colouring the first three letters splits them off as the first fragment, the one examined
    // here.
    EXPECT_EQ(
        c.document().firstBlock().begin().fragment().charFormat().foreground().color(), QColor(Qt::blue));
}

TEST(TextControl, TableCellsPositionsAndAttributes)
{
    TextControl c;
    c.setSelText(QStringLiteral("prima\r\n"));
    const int id = c.tableInsert(2, 3, c.textLength());
    ASSERT_EQ(id, 1);
    EXPECT_EQ(c.tableRows(id), 2);
    EXPECT_EQ(c.tableColumns(id), 3);
    EXPECT_TRUE(c.setTableCellText(id, 2, 3, QStringLiteral("ultima")));
    EXPECT_EQ(c.tableCellLength(id, 2, 3), 6);
    // The cell start is 1-based: one before it is the position of its first character.
    c.setSelStart(c.tableCellStart(id, 2, 3) - 1);
    c.setSelLength(c.tableCellLength(id, 2, 3));
    EXPECT_EQ(c.selText(), QStringLiteral("ultima"));
    EXPECT_TRUE(c.setTableCellText(id, 1, 1, QStringLiteral("a\r\nb")));
    // The break is held as a new paragraph in the cell but comes back as \r\n.
    EXPECT_EQ(c.tableCellText(id, 1, 1), QStringLiteral("a\r\nb"));

    EXPECT_FALSE(c.setTableCellText(id, 3, 1, QStringLiteral("x")));
    EXPECT_FALSE(c.setTableCellText(2, 1, 1, QStringLiteral("x")));
    // Cell starts are 1-based, so 0 can stand for a cell that does not exist.
    EXPECT_EQ(c.tableCellStart(id, 1, 4), 0);
    EXPECT_FALSE(c.setTableCellAttribute(id, 1, 1, CellAttribute(3), 1));
    EXPECT_FALSE(c.setTableCellAttribute(id, 1, 1, CellAttribute::ColumnWidth, -5));

    // Row 0: the whole column.
    ASSERT_TRUE(c.setTableCellAttribute(id, 0, 2, CellAttribute::BottomBorder, 1));
    ASSERT_TRUE(c.setTableCellAttribute(id, 0, 2, CellAttribute::ColumnWidth, 2700));
    QTextTable* t = c.table(id);
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(t->cellAt(r, 1).format().intProperty(CellBorderBottomTwips), 1);
    EXPECT_FALSE(t->cellAt(0, 0).format().hasProperty(CellBorderBottomTwips));
    // Columns whose width was never set are held as 0.
    EXPECT_EQ(t->format().property(ColumnWidthsTwips).toList(), (QVariantList { 0, 2700, 0 }));
    // At 15 twips to a pixel, 2700 twips make 180 pixels.
    EXPECT_EQ(t->format().columnWidthConstraints().at(1), QTextLength(QTextLength::FixedLength, 180));

    // After the table, the end of the text is past it.
    c.setSelStart(c.selStart() + 10000);
    EXPECT_GT(c.selStart(), t->lastPosition());
}

TEST(TextControl, PicturesKeepTheirBytesAndScale)
{
    TextControl c;
    const QByteArray jpeg = sample::pictureBytes("JPEG", QSize(1000, 2000), Qt::green);
    ASSERT_TRUE(c.insertPicture(jpeg, 28, 28));
    EXPECT_FALSE(c.insertPicture("not a picture", 100, 100));
    const QTextCharFormat f = c.document().firstBlock().begin().fragment().charFormat();
    ASSERT_TRUE(f.isImageFormat());
    const QTextImageFormat image = f.toImageFormat();
    // The original file bytes are kept as given, so a JPEG is not compressed a second time.
    EXPECT_EQ(image.property(PictureData).toByteArray(), jpeg);
    EXPECT_EQ(image.property(PictureType).toString(), QStringLiteral("jpeg"));
    // 28% of 1000 by 2000 pixels is 280 by 560.
    EXPECT_EQ(image.width(), 280);
    EXPECT_EQ(image.height(), 560);
    // Qt finds an inline picture by its name among the document's resources; without this entry it
    // could not be drawn.
    EXPECT_TRUE(c.document().resource(QTextDocument::ImageResource, QUrl(image.name())).isValid());
}

TEST(TextControl, RichTextGoesInAtTheCaret)
{
    TextControl c;
    c.setSelText(QStringLiteral("[]"));
    c.setSelStart(1);
    ASSERT_TRUE(c.loadRtf("{\\rtf1 {\\b grassetto} normale\\par}", true));
    // The closing \par does not split the line: the bracket stays in the same paragraph.
    EXPECT_EQ(c.document().toPlainText(), QStringLiteral("[grassetto normale]"));
    EXPECT_FALSE(c.loadRtf("no rtf", true));
    EXPECT_EQ(c.document().toPlainText(), QStringLiteral("[grassetto normale]"));
    // With false the RTF replaces the whole document; with true it goes in at the caret.
    ASSERT_TRUE(c.loadRtf("{\\rtf1 tutto\\par}", false));
    EXPECT_EQ(c.document().toPlainText(), QStringLiteral("tutto"));
}
