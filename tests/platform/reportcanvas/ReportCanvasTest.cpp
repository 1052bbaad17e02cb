/*
 * Drives a canvas that records text, lines, shading and pictures page by page and writes them to a
 * PDF at the end. Most tests print something and then read the page records, whose positions are
 * in millimetres; others call finish and examine the file with command-line tools. Start and page
 * events are callbacks that receive the canvas and print headers and footers. Columns, font and
 * position are state of the canvas, so the order of calls within a test matters. The last test
 * combines all of this in one document.
 */
#include "platform/reportcanvas/ReportCanvas.h"

#include "PdfTools.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Keeps the order of drawing, which the rule checks index into.
QVector<LineShape> linesOf(const PageRecord& page)
{
    QVector<LineShape> result;
    for (const DisplayItem& item : page.items)
        if (const auto* line = std::get_if<LineShape>(&item))
            result.append(*line);
    return result;
}

bool isRed(const QColor& c)
{
    return c.red() > 240 && c.green() < 16 && c.blue() < 16; // pictures may be stored as JPEG
}

class ReportCanvasTest : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without its
    // folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    // GoogleTest builds a new fixture for each test, so every test starts with an untouched
    // canvas.
    ReportCanvas canvas;
};

TEST_F(ReportCanvasTest, OrientationChangesFromTheNextPage)
{
    canvas.begin();
    EXPECT_DOUBLE_EQ(canvas.pageWidth(), 210);
    // The page is A4 with margins of 15 mm: 210 - 30 = 180 across and 297 - 30 = 267 down.
    EXPECT_DOUBLE_EQ(canvas.printableWidth(), 180);
    EXPECT_DOUBLE_EQ(canvas.printableHeight(), 267);
    canvas.setOrientation(PageOrientation::Landscape);
    EXPECT_DOUBLE_EQ(canvas.pageWidth(), 210); // the current page stays portrait
    canvas.newPage();
    EXPECT_DOUBLE_EQ(canvas.pageWidth(), 297);
    EXPECT_DOUBLE_EQ(canvas.printableWidth(), 267);
    EXPECT_DOUBLE_EQ(canvas.printableHeight(), 180);
    // Again set before the break, so page 3 returns to portrait while page 2 stays landscape.
    canvas.setOrientation(PageOrientation::Portrait);
    canvas.newPage();

    const QString pdf = path(QStringLiteral("orientation.pdf"));
    ASSERT_TRUE(canvas.finish(pdf, {})) << canvas.errorString().toStdString();
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("3"));
    // 210 x 297 mm is 595.28 x 841.89 points; the file holds whole points.
    EXPECT_TRUE(pdfInfo(pdf, QStringLiteral("Page    1 size")).startsWith(QStringLiteral("595 x 842")));
    EXPECT_TRUE(pdfInfo(pdf, QStringLiteral("Page    2 size")).startsWith(QStringLiteral("842 x 595")));
    EXPECT_TRUE(pdfInfo(pdf, QStringLiteral("Page    3 size")).startsWith(QStringLiteral("595 x 842")));
}

TEST_F(ReportCanvasTest, LinesLeftAndFooterLineFollowTheFont)
{
    canvas.setFontSize(11);
    canvas.begin();
    EXPECT_NEAR(canvas.lineTop(), 15, 1e-9);
    const double lh = canvas.lineHeight();
    EXPECT_NEAR(lh, 11 / 72.0 * 25.4 * 1.149, 0.05); // Liberation Sans: 1.149 em
    // The line height is about 4.46 mm, and 267 / 4.46 is 59.9. The cast cuts this to 59, as a
    // line that does not fit entirely does not count.
    EXPECT_EQ(canvas.linesLeft(), int(267 / lh));

    canvas.setY(canvas.footerLineY());
    // The footer line ends exactly at the bottom margin, 297 - 15 = 282. It is the last line of
    // the page, so one line is left on it and none after the feed.
    EXPECT_NEAR(canvas.lineTop() + lh, 282, 1e-9);
    EXPECT_EQ(canvas.linesLeft(), 1);
    canvas.lineFeed();
    EXPECT_EQ(canvas.linesLeft(), 0);

    canvas.setFontSize(22);
    // The height follows the current font at once, also in the middle of a page.
    EXPECT_NEAR(canvas.lineHeight(), 2 * lh, 0.05);
}

TEST_F(ReportCanvasTest, FontStatePushPopAndTextRunsCarryTheFont)
{
    canvas.begin();
    canvas.setFontFamily(QStringLiteral("Arial"));
    canvas.setFontSize(11);
    // Saves the whole font, so the single popFont below undoes size, style and colour together.
    canvas.pushFont();
    canvas.setFontSize(8);
    canvas.setBold(true);
    canvas.setItalic(true);
    canvas.setUnderline(true);
    canvas.setFontColor(QColor(128, 128, 128));
    canvas.printLeft(20, QStringLiteral("grigio"));
    canvas.popFont();
    canvas.printLeft(20, QStringLiteral("normale"));
    canvas.popFont(); // nothing pushed: no change

    const TextRun grey = *canvas.pages().at(0).findText(QStringLiteral("grigio"));
    // Each run holds its own copy of the font in use when it was printed, so the later popFont
    // does not change it.
    EXPECT_EQ(
        grey.font, (ReportFont { QStringLiteral("Arial"), 8, true, true, true, QColor(128, 128, 128) }));
    const TextRun plain = *canvas.pages().at(0).findText(QStringLiteral("normale"));
    EXPECT_EQ(plain.font, (ReportFont { QStringLiteral("Arial"), 11 }));
    // The surplus popFont must leave the last restored font in place and not go back to a default.
    EXPECT_EQ(canvas.font(), (ReportFont { QStringLiteral("Arial"), 11 }));
}

// Without ligatures and kerning a width is the sum of its characters' widths, at any resolution,
// and the PDF gives back the plain letters.
TEST_F(ReportCanvasTest, WidthsAreAdditiveAndTextExtractsPlain)
{
    // "fi" and "ff" are usual ligatures, "AV" and "To" usual kerning pairs. If either feature were
    // on, the pair would measure differently from its two letters.
    for (const QString& pair :
        { QStringLiteral("fi"), QStringLiteral("AV"), QStringLiteral("ff"), QStringLiteral("To") })
        EXPECT_NEAR(
            canvas.textWidth(pair), canvas.textWidth(pair.left(1)) + canvas.textWidth(pair.mid(1)), 1e-9)
            << pair.toStdString();

    canvas.setFontSize(11);
    canvas.printLeft(15, QStringLiteral("uffici presposti, affinché fiorisca"));
    const QString pdf = path(QStringLiteral("plain.pdf"));
    ASSERT_TRUE(canvas.finish(pdf, {}));
    // The sentence is full of ffi, ff and fi. Drawn as ligatures, they could be extracted as
    // single special characters and the search would fail.
    const QString text = pageText(pdf, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("uffici presposti, affinché fiorisca"))) << text.toStdString();
}

struct ColumnCase
{
    const char* name;
    TextAlign align;
    QString text;
    // Whether the whole text is expected to fit the 37.46 mm between the insets.
    bool fits;
};

void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// beside the one the fixture already has.
class ColumnTextTest : public ReportCanvasTest, public ::testing::WithParamInterface<ColumnCase>
{
};

// A column of 40 mm at x 30 with an inset of 1.27 mm on each side.
TEST_P(ColumnTextTest, TextIsAlignedInsideTheInsetAndCutToIt)
{
    const ColumnCase& c = GetParam();
    // In order: left edge, width, alignment, rules, shading in percent and inset.
    const ReportColumn col { 30, 40, c.align, Rule::None, 0, 1.27 };
    canvas.setColumns({ col });
    // No begin is needed before this: the first print starts page 1 by itself.
    canvas.printCell(c.text);

    const QVector<TextRun> runs = canvas.pages().at(0).textRuns();
    ASSERT_EQ(runs.size(), 1);
    const TextRun& run = runs.first();
    const double left = 31.27;
    // The column ends at 30 + 40 = 70, less the inset of 1.27. With the left edge at 30 + 1.27
    // this leaves 37.46 mm for the text.
    const double right = 68.73;
    EXPECT_LE(run.width, right - left + 1e-9);
    if (c.fits) {
        EXPECT_EQ(run.text, c.text);
    } else {
        // Whatever the alignment, it is the end of the text that is lost, even in a right-aligned
        // column.
        EXPECT_TRUE(c.text.startsWith(run.text));
        EXPECT_LT(run.text.size(), c.text.size());
        // Cut to the longest start that fits: one more character would not.
        EXPECT_GT(canvas.textWidth(c.text.left(run.text.size() + 1)), right - left);
    }
    switch (c.align) {
    case TextAlign::Left:
        EXPECT_NEAR(run.x, left, 1e-9);
        break;
    case TextAlign::Right:
        EXPECT_NEAR(run.x + run.width, right, 1e-9);
        break;
    case TextAlign::Center:
        // The middle of the column, 30 + 40 / 2; equal insets do not move it.
        EXPECT_NEAR(run.x + run.width / 2, 50, 1e-9);
        break;
    case TextAlign::Justify:
        // A justified cell is spread although it is its only line. In a wrapped paragraph the last
        // line is not.
        EXPECT_NEAR(run.x, left, 1e-9);
        EXPECT_NEAR(run.x + run.width, right, 1e-9); // spread to both edges
        break;
    }
    // Printing a cell moves on to the next column by itself, so cells are printed one after the
    // other without giving a position.
    EXPECT_EQ(canvas.columnIndex(), 1);
}

// The 80 full stops contain no blank, so the cut has to work by character and not by word.
const ColumnCase kColumnCases[] = {
    { "left_fits", TextAlign::Left, QStringLiteral("Comune"), true },
    { "right_fits", TextAlign::Right, QStringLiteral("€ 1.234,56"), true },
    { "centre_fits", TextAlign::Center, QStringLiteral("Sup. lorda"), true },
    { "justify_spreads", TextAlign::Justify, QStringLiteral("a b c"), true },
    { "left_cut", TextAlign::Left, QStringLiteral("Ubicazione dell'immobile in via della Conciliazione"),
        false },
    { "right_cut", TextAlign::Right, QString(80, QLatin1Char('.')), false },
    { "centre_cut", TextAlign::Center, QStringLiteral("COSTI PER LA REGOLARIZZAZIONE DELLE DIFFORMITA'"),
        false },
};

INSTANTIATE_TEST_SUITE_P(Columns, ColumnTextTest, ::testing::ValuesIn(kColumnCases),
    [](const ::testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

TEST_F(ReportCanvasTest, CellShadingRulesAndOrder)
{
    canvas.setFontSize(11);
    canvas.begin();
    // The second column starts where the first ends, 15 + 100 = 115, and ends at 195. It has no
    // shading and only two rules.
    canvas.setColumns({ { 15, 100, TextAlign::Left, Rule::All, 10, 1.27 },
        { 115, 80, TextAlign::Right, Rule::Top | Rule::Right, 0, 0 } });
    const double top = canvas.lineTop();
    const double lh = canvas.lineHeight();
    canvas.printCell(QStringLiteral("Titolo"));
    canvas.printCell(QString()); // an empty cell still gets its rules
    canvas.printCell(QStringLiteral("oltre")); // past the last column: nothing

    const PageRecord& page = canvas.pages().at(0);
    // One shading, one text, four rules for the first cell and two for the second. The empty cell
    // adds no text, and the cell past the last column adds nothing.
    ASSERT_EQ(page.items.size(), 1 + 1 + 4 + 2);
    const auto* shade = std::get_if<RectShape>(&page.items.at(0));
    ASSERT_NE(shade, nullptr);
    // Ten percent shading takes a tenth off white: 255 x 0.9 = 229.5, rounded to 230.
    EXPECT_EQ(*shade->fill, QColor(230, 230, 230));
    EXPECT_EQ(shade->rect, QRectF(15, top, 100, lh));
    EXPECT_TRUE(std::holds_alternative<TextRun>(page.items.at(1))); // text over the shading
    const QVector<LineShape> rules = linesOf(page);
    ASSERT_EQ(rules.size(), 6);
    EXPECT_EQ(rules.at(0).from, QPointF(15, top)); // left rule over the line's height
    EXPECT_EQ(rules.at(0).to, QPointF(15, top + lh));
    EXPECT_EQ(rules.at(3).from, QPointF(15, top + lh)); // bottom rule
    EXPECT_EQ(rules.at(3).to, QPointF(115, top + lh));
    // The second cell's rules follow the four of the first, so they begin at index 4.
    EXPECT_EQ(rules.at(4).from, QPointF(195, top)); // second column: right, then top
    EXPECT_EQ(rules.at(5).to, QPointF(195, top));
    EXPECT_FALSE(page.texts().contains(QStringLiteral("oltre")));

    canvas.lineFeed();
    // The line feed goes back to the first column, so the next cell lands under the first one and
    // no longer past the end.
    EXPECT_EQ(canvas.columnIndex(), 0);
    EXPECT_DOUBLE_EQ(canvas.x(), 15);
}

TEST_F(ReportCanvasTest, PageEventsRunInOrderAndDoNotRecurse)
{
    // The callbacks capture this list by reference, and the canvas calls them only within this
    // test.
    QStringList calls;
    canvas.setOnStart([&](ReportCanvas& c) {
        // The start event comes before any page exists, so the page number is still 0. What it
        // sets, here the font size, holds for the pages that follow.
        calls << QStringLiteral("start %1").arg(c.pageNumber());
        c.setFontSize(11);
    });
    canvas.setOnNewPage([&](ReportCanvas& c) {
        calls << QStringLiteral("page %1").arg(c.pageNumber());
        EXPECT_NEAR(c.lineTop(), c.marginTop(), 1e-9); // the event starts at home
        if (c.pageNumber() == 2)
            c.newPage(); // a break inside the event begins page 3 without calling it again
    });
    canvas.begin();
    // The second begin does nothing: neither event appears twice in the list.
    canvas.begin();
    canvas.newPage();
    EXPECT_EQ(calls,
        (QStringList { QStringLiteral("start 0"), QStringLiteral("page 1"), QStringLiteral("page 2") }));
    // The break made inside the event for page 2 adds page 3, so three pages exist although the
    // page event ran only twice.
    EXPECT_EQ(canvas.pageNumber(), 3);
    EXPECT_DOUBLE_EQ(canvas.font().sizePt, 11);
}

TEST_F(ReportCanvasTest, ColumnsAcrossAPageBreak)
{
    const ReportColumn body { 15, 180, TextAlign::Left, Rule::None, 0, 0 };
    canvas.setOnNewPage([&](ReportCanvas& c) {
        // The header needs its own columns. Saving and restoring around it gives back those that
        // were in force at the break.
        c.saveColumns();
        c.setColumns({ { 15, 180, TextAlign::Left, Rule::Bottom, 0, 1.27 } });
        c.printCell(QStringLiteral("Intestazione"));
        c.lineFeed();
        c.restoreColumns();
        c.clearColumns();
        c.setColumns({ body }); // the page event's own column
    });
    canvas.begin();
    const QVector<ReportColumn> table { { 15, 120, TextAlign::Left, Rule::All, 0, 1.27 },
        { 135, 60, TextAlign::Right, Rule::All, 0, 1.27 } };
    canvas.setColumns(table);
    // With true the columns from before the break win over those the page event leaves behind, and
    // printing resumes at the first of them. This lets a table go on over several pages.
    canvas.newPage(true);
    EXPECT_EQ(canvas.columns(), table);
    EXPECT_EQ(canvas.columnIndex(), 0);
    canvas.newPage();
    // Without the argument the event has the last word, so its body column is in force.
    EXPECT_EQ(canvas.columns(), QVector<ReportColumn> { body });
    EXPECT_EQ(canvas.pages().at(1).texts(), QStringList { QStringLiteral("Intestazione") });
}

TEST_F(ReportCanvasTest, TotalPagesAreFilledInAtTheEnd)
{
    // The total is not known while the pages are being made, so the footer prints a placeholder
    // that finish replaces.
    canvas.setOnNewPage([](ReportCanvas& c) {
        c.pushFont();
        c.setFontSize(8);
        c.saveColumns();
        const double half = c.printableWidth() / 2;
        // The footer is printed in the page event, before the body. The position must go back with
        // home, or the body would start at the foot of the page.
        c.setY(c.footerLineY());
        c.setColumns({ { 15, half, TextAlign::Left, Rule::Top, 0, 1.27 },
            { 15 + half, half, TextAlign::Right, Rule::Top, 0, 1.27 } });
        c.printCell(QStringLiteral("Studio Tecnico"));
        c.printCell(
            QStringLiteral("Pagina %1 di %2").arg(c.pageNumber()).arg(ReportCanvas::totalPagesPlaceholder()));
        c.restoreColumns();
        c.popFont();
        c.home();
    });
    canvas.begin();
    canvas.newPage();
    canvas.newPage();
    const QString pdf = path(QStringLiteral("pages.pdf"));
    // The page records read below carry the final text only after finish has run.
    ASSERT_TRUE(canvas.finish(pdf, {}));

    for (int i = 0; i < 3; ++i) {
        const QString expected = QStringLiteral("Pagina %1 di 3").arg(i + 1);
        const std::optional<TextRun> run = canvas.pages().at(i).findText(expected);
        ASSERT_TRUE(run.has_value()) << canvas.pages().at(i).texts().join(QLatin1Char('|')).toStdString();
        // An empty deferred value shows that the run no longer waits for the total.
        EXPECT_FALSE(run->deferred.has_value());
        // The placeholder and "3" differ in width, so the position must be worked out again from
        // the final text. The column ends at 15 + 90 + 90 = 195, less the inset.
        EXPECT_NEAR(run->x + run->width, 195 - 1.27, 1e-9); // right-aligned with the final text
        EXPECT_NEAR(run->width, ReportCanvas::textWidth(run->font, expected), 1e-9);
        EXPECT_TRUE(pageText(pdf, i + 1).contains(expected));
    }
}

struct WrapCase
{
    const char* name;
    QString text;
    // Given as a text and not in millimetres, so the cases do not depend on the exact measures of
    // the font.
    QString widthOf; ///< the line width is the width of this text
    // The flag of a line is true where a paragraph ends, at a hard break or at the end of the
    // text, and false where the line was broken to fit.
    QVector<WrappedLine> expected;
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class WrapTest : public ReportCanvasTest, public ::testing::WithParamInterface<WrapCase>
{
};

TEST_P(WrapTest, BreaksLines)
{
    const WrapCase& c = GetParam();
    canvas.setFontSize(11);
    EXPECT_EQ(canvas.wrap(c.text, canvas.textWidth(c.widthOf)), c.expected);
}

// CR LF counts as one break, while CR or LF alone is a break too. Empty text gives no line at all,
// but an empty paragraph between two others gives an empty one. The long word does not fill up the
// line of "xx": it starts a new line, is cut into 10 + 10 + 5 letters, and the last five share
// their line with "z".
const WrapCase kWrapCases[] = {
    { "empty_text", QString(), QStringLiteral("abc"), {} },
    { "fits", QStringLiteral("uno due"), QStringLiteral("uno due tre"),
        { { QStringLiteral("uno due"), true } } },
    { "greedy_fill", QStringLiteral("aaaa bbbb cccc dddd e"), QStringLiteral("aaaa bbbb"),
        { { QStringLiteral("aaaa bbbb"), false }, { QStringLiteral("cccc dddd"), false },
            { QStringLiteral("e"), true } } },
    { "hard_breaks", QStringLiteral("uno\r\ndue\ntre\rquattro"), QStringLiteral("quattro cinque"),
        { { QStringLiteral("uno"), true }, { QStringLiteral("due"), true }, { QStringLiteral("tre"), true },
            { QStringLiteral("quattro"), true } } },
    { "empty_paragraph", QStringLiteral("a\r\n\r\nb"), QStringLiteral("abc"),
        { { QStringLiteral("a"), true }, { QString(), true }, { QStringLiteral("b"), true } } },
    { "blanks_collapse", QStringLiteral("  a \t  b  "), QStringLiteral("abc"),
        { { QStringLiteral("a b"), true } } },
    { "long_word_is_cut", QStringLiteral("xx ") + QString(25, QLatin1Char('y')) + QStringLiteral(" z"),
        QString(10, QLatin1Char('y')),
        { { QStringLiteral("xx"), false }, { QString(10, QLatin1Char('y')), false },
            { QString(10, QLatin1Char('y')), false }, { QStringLiteral("yyyyy z"), true } } },
};

INSTANTIATE_TEST_SUITE_P(Wrap, WrapTest, ::testing::ValuesIn(kWrapCases),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST_F(ReportCanvasTest, WrapNeverStallsOnAColumnNarrowerThanOneCharacter)
{
    // 0.1 mm is narrower than a letter. Each line must still take one character, or the loop would
    // never get to the end of the text. The blank between the words gets no line of its own.
    const QVector<WrappedLine> lines = canvas.wrap(QStringLiteral("abc de"), 0.1);
    QStringList texts;
    for (const WrappedLine& l : lines)
        texts << l.text;
    EXPECT_EQ(texts,
        (QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
            QStringLiteral("e") }));
}

TEST_F(ReportCanvasTest, JustifiedParagraphSpreadsAllButItsLastLine)
{
    canvas.setFontSize(11);
    const QString text = QStringLiteral(
        "Il sottoscritto tecnico incaricato ha svolto gli accertamenti presso gli uffici presposti e "
        "riporta di seguito le risultanze delle verifiche eseguite sull'immobile in oggetto.");
    // The width of 100 matches the edges 30 and 130 passed when printing, so what was wrapped also
    // fits where it is drawn.
    const QVector<WrappedLine> lines = canvas.wrap(text, 100);
    ASSERT_GE(lines.size(), 2);
    for (const WrappedLine& line : lines) {
        canvas.printWrappedLine(line, 30, 130, TextAlign::Justify);
        canvas.lineFeed();
    }
    const QVector<TextRun> runs = canvas.pages().at(0).textRuns();
    // One run per line: the spreading is done with word spacing and not by placing each word
    // separately.
    ASSERT_EQ(runs.size(), lines.size());
    // Leaves out the last line, which has its own checks below.
    for (qsizetype i = 0; i + 1 < runs.size(); ++i) {
        EXPECT_NEAR(runs[i].x, 30, 1e-9);
        EXPECT_NEAR(runs[i].width, 100, 1e-9);
        EXPECT_GT(runs[i].wordSpacing, 0);
    }
    // The last line ends its paragraph, so it keeps normal blanks and its natural width.
    EXPECT_DOUBLE_EQ(runs.last().wordSpacing, 0);
    EXPECT_LT(runs.last().width, 100);

    const QString pdf = path(QStringLiteral("justify.pdf"));
    ASSERT_TRUE(canvas.finish(pdf, {}));
    // simplified turns line ends and repeated blanks into single blanks, so the wrapped paragraph
    // can be compared with the original sentence. The widened gaps must not break up words or join
    // them.
    const QString extracted = run(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") }).simplified();
    EXPECT_TRUE(extracted.contains(text)) << extracted.toStdString();
}

TEST_F(ReportCanvasTest, PictureIsStretchedIntoItsBox)
{
    QImage red(4, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The picture is twice as wide as high, the box more than three times. The box must be filled
    // all the same, without keeping the proportions.
    canvas.drawPicture(QRectF(50, 100, 100, 30), red);
    canvas.drawPicture(QRectF(10, 10, 10, 10), QImage()); // null: nothing
    const auto* picture = std::get_if<PictureShape>(&canvas.pages().at(0).items.at(0));
    ASSERT_NE(picture, nullptr);
    // A count of one shows that the null picture left no item behind.
    EXPECT_EQ(canvas.pages().at(0).items.size(), 1);
    EXPECT_EQ(picture->rect, QRectF(50, 100, 100, 30));

    const QString pdf = path(QStringLiteral("picture.pdf"));
    ASSERT_TRUE(canvas.finish(pdf, {}));
    const QImage page = renderPage(pdf, 1, 254, path(QStringLiteral("picture"))); // 10 dots per mm
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(isRed(page.pixelColor(1000, 1150))); // centre of the box
    EXPECT_TRUE(isRed(page.pixelColor(505, 1005))); // near its corners
    EXPECT_TRUE(isRed(page.pixelColor(1495, 1295)));
    // The box covers 500 to 1500 across and 1000 to 1300 down. This point and the next lie 2 mm
    // outside it, where a picture drawn too large would show.
    EXPECT_EQ(page.pixelColor(1000, 1320), QColor(Qt::white)); // below it
    EXPECT_EQ(page.pixelColor(1520, 1150), QColor(Qt::white)); // beside it
}

TEST_F(ReportCanvasTest, DocumentInfoIsWritten)
{
    // One short text is enough to give the document a page.
    canvas.printLeft(15, QStringLiteral("x"));
    const QString pdf = path(QStringLiteral("info.pdf"));
    // The order is title, author, creator and producer, as the checks below show.
    ASSERT_TRUE(canvas.finish(pdf,
        { QStringLiteral("Relazione tecnica – città"), QStringLiteral("Velmora"), QStringLiteral("Ardevo"),
            QStringLiteral("Velmora") }))
        << canvas.errorString().toStdString();
    // The dash and the accented letter show that characters beyond ASCII survive in the title.
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("Relazione tecnica – città"));
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Author")), QStringLiteral("Velmora"));
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Creator")), QStringLiteral("Ardevo"));
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Producer")), QStringLiteral("Velmora"));
    // If qpdf reports a problem or cannot be run, the phrase is not in the answer, so either one
    // fails the test.
    EXPECT_EQ(run(QStringLiteral("qpdf"), { QStringLiteral("--check"), pdf })
                  .contains(QStringLiteral("No syntax or stream encoding errors")),
        true);
}

// A long document is written in parts that are joined: pages, their order and orientation and the
// document information must come out as for a short one.
TEST_F(ReportCanvasTest, LongDocumentKeepsPageOrderOrientationAndInfo)
{
    canvas.setOnNewPage([](ReportCanvas& c) {
        c.printLeft(15,
            QStringLiteral("Pagina %1 di %2").arg(c.pageNumber()).arg(ReportCanvas::totalPagesPlaceholder()));
    });
    canvas.begin();
    // Starts at 2 because begin has already made page 1. The orientation applies to the next page,
    // so it is set before each break and i is the number of the page being made.
    for (int i = 2; i <= 40; ++i) {
        canvas.setOrientation(i == 37 ? PageOrientation::Landscape : PageOrientation::Portrait);
        canvas.newPage();
    }
    const QString pdf = path(QStringLiteral("long.pdf"));
    ASSERT_TRUE(canvas.finish(
        pdf, { QStringLiteral("Relazione"), QStringLiteral("Velmora"), QStringLiteral("Ardevo"), {} }))
        << canvas.errorString().toStdString();
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("40"));
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("Relazione"));
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Author")), QStringLiteral("Velmora"));
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Creator")), QStringLiteral("Ardevo"));
    // The producer was left empty in the call, so Qt's own entry stays in the file.
    EXPECT_TRUE(pdfInfo(pdf, QStringLiteral("Producer")).startsWith(QStringLiteral("Qt ")));
    EXPECT_TRUE(pdfInfo(pdf, QStringLiteral("Page   37 size")).startsWith(QStringLiteral("842 x 595")));
    // Page 38 must be portrait again: the change applies to page 37 alone.
    EXPECT_TRUE(pdfInfo(pdf, QStringLiteral("Page   38 size")).startsWith(QStringLiteral("595 x 842")));
    // Takes the first and last page and those on both sides of 10, 20 and 30, where pages joined
    // in the wrong order would show. The total must be the whole document's 40 on each of them.
    for (int i : { 1, 10, 11, 20, 21, 30, 31, 40 })
        EXPECT_EQ(pageText(pdf, i).trimmed(), QStringLiteral("Pagina %1 di 40").arg(i));
}

TEST_F(ReportCanvasTest, FinishReportsAnUnwritableFile)
{
    // The folder does not exist and finish is not expected to create it. The message must name the
    // file that could not be written.
    EXPECT_FALSE(canvas.finish(path(QStringLiteral("missing/folder/out.pdf")), {}));
    EXPECT_TRUE(canvas.errorString().contains(QStringLiteral("missing/folder/out.pdf")));
}

// The page a person looks at: header, footer "Pagina n di m", a shaded table that goes on across
// a page break and a picture. The PDF and a PNG of each page stay in the build folder.
TEST_F(ReportCanvasTest, SampleDocument)
{
    // The macro must be a string literal, as it is joined with the rest of the path at compile
    // time.
    const QString outDir = QStringLiteral(ARDEVO_BINARY_DIR "/test-output/reportcanvas");
    QDir().mkpath(outDir);
    const QString pdf = outDir + QStringLiteral("/sample.pdf");

    const ReportColumn body { 15, 180, TextAlign::Left, Rule::None, 0, 0 };
    canvas.setOnStart([](ReportCanvas& c) { c.setFontSize(11); });
    canvas.setOnNewPage([&](ReportCanvas& c) {
        // Made smaller relative to the current size and raised again by the same 3 points at the
        // end, so the text after a break goes on in the size it had before.
        c.setFontSize(c.font().sizePt - 3);
        c.saveColumns();
        c.setColumns({ { 15, 180, TextAlign::Left, Rule::Bottom, 0, 1.27 } });
        c.printCell(QStringLiteral("RELAZIONE TECNICA DI DUE DILIGENCE - Via Roma 1, Città di Castello"));
        c.lineFeed();
        c.setY(c.footerLineY());
        c.setColumns({ { 15, 90, TextAlign::Left, Rule::Top, 0, 1.27 },
            { 105, 90, TextAlign::Right, Rule::Top, 0, 1.27 } });
        c.printCell(QStringLiteral("Studio Tecnico Associato"));
        c.printCell(
            QStringLiteral("Pagina %1 di %2").arg(c.pageNumber()).arg(ReportCanvas::totalPagesPlaceholder()));
        c.restoreColumns();
        // Clearing and setting the body column makes it the default after a plain break. The
        // table's break passes true and gets its own columns back.
        c.clearColumns();
        c.setColumns({ body });
        c.setFontSize(c.font().sizePt + 3);
        // Moves from the footer back up to just below the header, where the body of the page
        // begins.
        c.setY(25);
    });
    canvas.begin();

    canvas.setFontSize(12);
    canvas.setBold(true);
    // Changes the current column in place, so the shading stays on until it is set back to 0
    // below.
    canvas.column(0).shadePercent = 10;
    canvas.printCell(QStringLiteral("1. SCOPO DELLA DUE DILIGENCE"));
    canvas.lineFeed(2);
    canvas.setBold(false);
    canvas.setFontSize(11);
    canvas.column(0).shadePercent = 0;
    const QString paragraph = QStringLiteral(
        "La presente relazione riporta le verifiche svolte presso gli uffici presposti in merito alla "
        "conformità catastale, urbanistica ed edilizia dell'immobile; le risultanze sono riassunte "
        "nella tabella dei costi di regolarizzazione che segue, con i tempi previsti per ogni intervento.");
    // Wrapped to 180 mm, the distance between the edges 15 and 195 used for printing.
    for (const WrappedLine& line : canvas.wrap(paragraph, 180)) {
        canvas.printWrappedLine(line, 15, 195, TextAlign::Justify);
        canvas.lineFeed();
    }
    canvas.lineFeed();

    QImage picture(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            picture.setPixelColor(x, y, QColor(40 + x / 2, 90 + y / 2, 160));
    // 90 x 60 mm has the 3 to 2 proportion of the 300 x 200 picture, so nothing is distorted.
    canvas.drawPicture(QRectF(60, canvas.lineTop(), 90, 60), picture);
    // Steps over the 60 mm of the picture and leaves 2 mm below it.
    canvas.setY(canvas.y() + 62);
    canvas.lineFeed();

    // Still open when the page event saves columns of its own at a break, so saved columns must
    // nest. The restore after the table closes this one.
    canvas.saveColumns();
    const QVector<ReportColumn> table { { 15, 120, TextAlign::Left, Rule::All, 0, 1.27 },
        { 135, 35, TextAlign::Left, Rule::All, 0, 1.27 }, { 170, 25, TextAlign::Right, Rule::All, 0, 1.27 } };
    // A copy that changes only alignment and shading, so the headings stand exactly over the
    // columns of the table.
    QVector<ReportColumn> heading = table;
    for (ReportColumn& col : heading) {
        col.align = TextAlign::Center;
        col.shadePercent = 10;
    }
    canvas.setColumns(heading);
    canvas.setBold(true);
    canvas.printCell(QStringLiteral("Descrizione"));
    canvas.printCell(QStringLiteral("Tempi"));
    canvas.printCell(QStringLiteral("Importo"));
    canvas.lineFeed();
    canvas.setBold(false);
    canvas.setColumns(table);
    int firstRowOnPage2 = -1;
    for (int i = 1; i <= 60; ++i) {
        // Checked before each row. Fewer than two lines left means that only the footer's line
        // remains, and a row printed there would run into the footer.
        if (canvas.linesLeft() < 2) {
            canvas.newPage(true);
            // Keeps the first break only, as later ones find a value that is no longer negative.
            firstRowOnPage2 = firstRowOnPage2 < 0 ? i : firstRowOnPage2;
        }
        // Set before the cell is printed, since the shading is drawn along with it. Even rows get
        // 5 percent, odd rows none.
        canvas.column(0).shadePercent = i % 2 ? 0 : 5;
        canvas.printCell(
            QStringLiteral("Intervento di regolarizzazione numero %1 sul fabbricato principale").arg(i));
        canvas.printCell(QStringLiteral("%1 giorni").arg(10 * i));
        canvas.printCell(QStringLiteral("€ %1,00").arg(150 * i));
        canvas.lineFeed();
    }
    canvas.restoreColumns();

    ASSERT_TRUE(canvas.finish(pdf,
        { QStringLiteral("Relazione tecnica"), QStringLiteral("Velmora"), QStringLiteral("Ardevo"),
            QStringLiteral("Velmora") }));
    // The comparisons below look at pages 1 and 2 only, so the 60 rows must end on the second
    // page.
    ASSERT_EQ(canvas.pageNumber(), 2);
    // Still -1 if no break took place, and 1 if not a single row fitted on the first page.
    ASSERT_GT(firstRowOnPage2, 1);

    const QString page1 = pageText(pdf, 1);
    const QString page2 = pageText(pdf, 2);
    EXPECT_TRUE(page1.contains(QStringLiteral("RELAZIONE TECNICA DI DUE DILIGENCE")));
    EXPECT_TRUE(page1.contains(QStringLiteral("Pagina 1 di 2")));
    EXPECT_TRUE(page2.contains(QStringLiteral("Pagina 2 di 2")));
    EXPECT_TRUE(page2.contains(QStringLiteral("RELAZIONE TECNICA DI DUE DILIGENCE")));
    EXPECT_TRUE(page1.contains(QStringLiteral("Descrizione")));
    // The table goes on with the same columns below the header of page 2.
    const QString row = QStringLiteral("€ %1,00").arg(150 * firstRowOnPage2);
    const std::optional<TextRun> onPage2 = canvas.pages().at(1).findText(row);
    const std::optional<TextRun> onPage1 = canvas.pages().at(0).findText(QStringLiteral("€ 150,00"));
    // Both runs must have been found before they are dereferenced below.
    ASSERT_TRUE(onPage2 && onPage1);
    // The amounts are right-aligned and differ in length, so equal right edges show that the
    // column kept its place across the break.
    EXPECT_NEAR(onPage2->x + onPage2->width, onPage1->x + onPage1->width, 1e-9);
    EXPECT_TRUE(page2.contains(row));
    // The amount grows with each row and so names one row, which must appear after the break and
    // not before it.
    EXPECT_FALSE(page1.contains(row));

    // Leaves sample-1.png and sample-2.png beside the PDF. A null image means that the page could
    // not be drawn or read back.
    for (int i = 1; i <= 2; ++i)
        EXPECT_FALSE(renderPage(pdf, i, 100, outDir + QStringLiteral("/sample-%1").arg(i)).isNull());
}

} // namespace
