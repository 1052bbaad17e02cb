/*
 * Tests printing helpers against a ReportCanvas by reading back the items recorded on its first
 * page. Text goes into a column between a left and a right edge in one of two modes: cut mode
 * keeps the font and shortens the text, shrink mode keeps the text and lowers the font size, which
 * then stays on the canvas. Pictures are scaled into a box, centred there and checked by their
 * rectangle; their sample bytes are encoded in memory. A last test checks the form of the program
 * version.
 */
#include "frame/core/RoutineVarie.h"
#include "platform/dataset/DataSet.h"
#include "platform/reportcanvas/ReportCanvas.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// The width estimate the text routine is expected to use. The factor 600 / (25.4 * 21) is about
// 1.125, so a measured width of 16 counts as about 18.
double approximation(const ReportCanvas& c, const QString& text)
{
    return c.textWidth(text) * 600.0 / (25.4 * 21.0);
}

// Gives an empty list when there is no page yet. Text on a second page would not show up here.
QVector<TextRun> runs(const ReportCanvas& c)
{
    return c.pages().isEmpty() ? QVector<TextRun>() : c.pages().at(0).textRuns();
}

class StampaTestoInColonnaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        canvas.setFontSize(8);
        canvas.begin();
    }
    ReportCanvas canvas;
};

TEST_F(StampaTestoInColonnaTest, ColumnWithoutWidthPrintsNothing)
{
    for (bool shrink : { false, true }) {
        // The width is 50 - 50 = 0 here and 40 - 50 = -10 in the next call; both modes must return
        // without adding a run.
        StampaTestoInColonna(canvas, QStringLiteral("Comune"), 1, 50, 50, 30, shrink, true);
        StampaTestoInColonna(canvas, QStringLiteral("Comune"), 1, 50, 40, 30, shrink, true);
    }
    EXPECT_TRUE(runs(canvas).isEmpty());
}

TEST_F(StampaTestoInColonnaTest, CutModeLeavesAFittingTextAlone)
{
    StampaTestoInColonna(canvas, QStringLiteral("Sez"), 1, 60, 70, 26, false, true);
    ASSERT_EQ(runs(canvas).size(), 1);
    EXPECT_EQ(runs(canvas).first().text, QStringLiteral("Sez"));
    EXPECT_DOUBLE_EQ(runs(canvas).first().x, 60);
    EXPECT_DOUBLE_EQ(runs(canvas).first().baseline, 26);
    EXPECT_DOUBLE_EQ(canvas.y(), 26);
}

TEST_F(StampaTestoInColonnaTest, CutModeShortensWithEllipsis)
{
    const QString label = QStringLiteral("Consistenza catastale dell'unità");
    StampaTestoInColonna(canvas, label, 2, 192, 212, 26, false, true);
    // Reference: the longest start whose approximation plus 2 fits, less four characters.
    qsizetype keep = label.size();
    // The column is 212 - 192 = 20 wide, so the estimate may reach 18, which is a measured width
    // of about 16.
    while (keep > 0 && approximation(canvas, label.left(keep)) + 2 > 20)
        --keep;
    ASSERT_EQ(runs(canvas).size(), 1);
    // The four dropped characters make way for the four of " ...". This needs keep to be at least
    // 4, since a negative count makes left() return the whole label.
    EXPECT_EQ(runs(canvas).first().text, label.left(keep - 4) + QStringLiteral(" ..."));
}

TEST_F(StampaTestoInColonnaTest, CutModeOnAVeryNarrowColumnStops)
{
    // The column is 1 wide and the margin of 2 alone exceeds that, so no character fits and the
    // shortening has to end at the empty text.
    StampaTestoInColonna(canvas, QStringLiteral("Quota"), 1, 10, 11, 26, false, true);
    ASSERT_EQ(runs(canvas).size(), 1);
    EXPECT_EQ(runs(canvas).first().text, QStringLiteral(" ..."));
}

struct AlignCase
{
    const char* name;
    int alignment;
    bool shrink;
};

void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds just the parameter; TestWithParam would bring a second testing::Test
// base beside the one of the fixture.
class AlignmentTest : public StampaTestoInColonnaTest, public ::testing::WithParamInterface<AlignCase>
{
};

// A text that fits: plain placement by alignment. Shrink mode places it by the approximation,
// so that right-aligned text ends short of the right edge.
TEST_P(AlignmentTest, PlacesTheTextInTheColumn)
{
    const AlignCase& c = GetParam();
    const QString text = QStringLiteral("Rendita");
    StampaTestoInColonna(canvas, text, c.alignment, 100, 140, 40, c.shrink, false);
    ASSERT_EQ(runs(canvas).size(), 1);
    const TextRun run = runs(canvas).first();
    // With a measured width of 16 in the column from 100 to 140, right-aligned text starts at 124
    // in cut mode but near 122 in shrink mode, where the estimate of 18 counts.
    const double width = c.shrink ? approximation(canvas, text) : run.width;
    switch (c.alignment) {
    case 2:
        EXPECT_NEAR(run.x, (240 - width) / 2, 1e-9);
        break;
    case 3:
        EXPECT_NEAR(run.x, 140 - width, 1e-9);
        break;
    default:
        EXPECT_NEAR(run.x, 100, 1e-9);
        break;
    }
    EXPECT_DOUBLE_EQ(run.baseline, 40);
    // The text fits, so shrink mode leaves the size from SetUp alone.
    EXPECT_DOUBLE_EQ(canvas.font().sizePt, 8);
}

const AlignCase kAlignCases[] = {
    { "left", 1, false },
    { "centre", 2, false },
    { "right", 3, false },
    { "unknown_is_left", 7, false },
    { "shrink_left", 1, true },
    { "shrink_centre", 2, true },
    { "shrink_right", 3, true },
};

INSTANTIATE_TEST_SUITE_P(StampaTestoInColonna, AlignmentTest, ::testing::ValuesIn(kAlignCases),
    [](const ::testing::TestParamInfo<AlignCase>& info) { return std::string(info.param.name); });

TEST_F(StampaTestoInColonnaTest, ShrinkModeStopsAtOnePointAndKeepsStyles)
{
    canvas.setBold(true);
    canvas.setFontColor(QColor(128, 128, 128));
    const QString text(300, QLatin1Char('W'));
    StampaTestoInColonna(canvas, text, 3, 15, 35, 40, true, false);
    // The reduced size stays on the canvas after the call, so a caller that prints on has to set
    // its own size again.
    EXPECT_DOUBLE_EQ(canvas.font().sizePt, 1);
    EXPECT_TRUE(canvas.font().bold);
    EXPECT_EQ(canvas.font().color, QColor(128, 128, 128));
    ASSERT_EQ(runs(canvas).size(), 1);
    const TextRun run = runs(canvas).first();
    EXPECT_EQ(run.text, text); // never cut in shrink mode
    // textWidth() measures at 1 point by now. A text that had to shrink is placed by its measured
    // width plus 0.8, not by the estimate that places a fitting one, and its start may lie left of
    // the column.
    EXPECT_NEAR(run.x, 35 - (canvas.textWidth(text) + 0.8), 1e-9);
}

TEST_F(StampaTestoInColonnaTest, ShrinkModeDropsWholePointsUntilItFits)
{
    const QString text = QStringLiteral("Valore catastale");
    // Measured at 8 points, so the column takes 70 percent of that width plus the margin of 0.8.
    // If widths grow in step with the size, 6 points need 75 percent and 5 points 62.5, so the
    // size ends at 5.
    const double column = canvas.textWidth(text) * 0.7 + 0.8;
    StampaTestoInColonna(canvas, text, 1, 15, 15 + column, 40, true, false);
    const double size = canvas.font().sizePt;
    EXPECT_LT(size, 8);
    EXPECT_LE(canvas.textWidth(text) + 0.8, column);
    // One point more must be too wide, which shows that the shrinking stopped at the first size
    // that fits.
    canvas.setFontSize(size + 1);
    EXPECT_GT(canvas.textWidth(text) + 0.8, column);
}

// Picture fields measured by their resolution: a BMP of 254 dpi is 10 pixels per millimetre.
QByteArray bmp(int width, int height, int dotsPerMeter)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // 2835 dots per metre are 72 dpi. For an argument of 0 this value is encoded first and then
    // blanked in the finished bytes.
    image.setDotsPerMeterX(dotsPerMeter > 0 ? dotsPerMeter : 2835);
    image.setDotsPerMeterY(dotsPerMeter > 0 ? dotsPerMeter : 2835);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    // Bytes 38 to 45 of a BMP hold the horizontal and the vertical resolution, four bytes each.
    if (dotsPerMeter == 0) // a bitmap without resolution information
        std::fill(bytes.begin() + 38, bytes.begin() + 46, '\0');
    return bytes;
}

QByteArray jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.setDotsPerMeterX(11811); // its own 300 dpi are ignored: a JPEG field measures at 72
    image.setDotsPerMeterY(11811);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

struct PictureCase
{
    const char* name;
    QByteArray picture;
    // A zero here switches off maxHeight as well: the picture then fills the box as far as its
    // proportions allow.
    double maxWidth;
    double maxHeight;
    QRectF expected;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class StampaImmagineCampoTest : public ::testing::TestWithParam<PictureCase>
{
};

// The box is 100 × 50 at (10, 20).
TEST_P(StampaImmagineCampoTest, FitsAndCentresThePicture)
{
    const PictureCase& c = GetParam();
    // begin() is not called, so the page counted below has to be opened by the calls that follow.
    ReportCanvas canvas;
    // Differs from the default pen, so the last check shows that printing a picture resets the
    // pen.
    canvas.setPen({ Qt::gray, 1.65, Qt::DashLine });
    StampaImmagineCampo(canvas, c.picture, 10, 20, 100, 50, c.maxWidth, c.maxHeight);
    ASSERT_EQ(canvas.pages().size(), 1);
    ASSERT_EQ(canvas.pages().at(0).items.size(), 1);
    const auto* shape = std::get_if<PictureShape>(&canvas.pages().at(0).items.first());
    ASSERT_NE(shape, nullptr);
    EXPECT_NEAR(shape->rect.x(), c.expected.x(), 1e-6);
    EXPECT_NEAR(shape->rect.y(), c.expected.y(), 1e-6);
    EXPECT_NEAR(shape->rect.width(), c.expected.width(), 1e-6);
    EXPECT_NEAR(shape->rect.height(), c.expected.height(), 1e-6);
    EXPECT_EQ(canvas.pen(), ReportPen());
}

// The 100 x 200 picture gets height 50 and width 25, so x is 10 + (100 - 25) / 2 = 47.5. Under
// maxima, 200 pixels at 10 per millimetre stay 20 wide. The 2000 x 1000 picture measures 200 x
// 100, shrinks to the box at 100 x 50 and then to the limit at 70 x 35. At 72 dpi, 144 pixels are
// two inches or 50.8; the JPEG's own 300 dpi would give about 12.2.
const PictureCase kPictureCases[] = {
    { "no_maxima_scales_up_to_the_height", bmp(200, 100, 10000), 0, 0, QRectF(10, 20, 100, 50) },
    { "no_maxima_portrait", bmp(100, 200, 10000), 0, 0, QRectF(47.5, 20, 25, 50) },
    { "no_maxima_wider_than_the_box", bmp(300, 100, 10000), 0, 0, QRectF(10, 20 + 25 / 3.0, 100, 100 / 3.0) },
    { "within_maxima_natural_size", bmp(200, 100, 10000), 70, 50, QRectF(50, 40, 20, 10) },
    { "beyond_maxima_box_then_limits", bmp(2000, 1000, 10000), 70, 50, QRectF(25, 27.5, 70, 35) },
    { "one_maximum_zero_fills_the_box", bmp(200, 100, 10000), 0, 50, QRectF(10, 20, 100, 50) },
    { "jpeg_measures_at_72_dpi", jpeg(144, 72), 100, 100, QRectF(34.6, 32.3, 50.8, 25.4) },
    { "bmp_without_resolution_at_72_dpi", bmp(144, 72, 0), 100, 100, QRectF(34.6, 32.3, 50.8, 25.4) },
};

INSTANTIATE_TEST_SUITE_P(Pictures, StampaImmagineCampoTest, ::testing::ValuesIn(kPictureCases),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

TEST(StampaImmagineCampo, EmptyOrUnreadableFieldPrintsNothing)
{
    ReportCanvas canvas;
    // Opens the page that the check reads, since neither call below prints anything.
    canvas.begin();
    StampaImmagineCampo(canvas, QByteArray(), 10, 20, 100, 50, 0, 0);
    StampaImmagineCampo(canvas, QByteArrayLiteral("not a picture"), 10, 20, 100, 50, 0, 0);
    EXPECT_TRUE(canvas.pages().at(0).items.isEmpty());
}

// The field form prints the field's bytes, also a bitmap stored behind the Windows program's
// graphic header; no field or a null one prints nothing.
TEST(StampaImmagineCampo, PrintsThePictureOfAField)
{
    dataset::DataSet table;
    table.setFieldDefs({ dataset::makeField(QStringLiteral("FIRMA"), dataset::FieldType::Graphic) });
    table.createDataSet();
    table.append();
    dataset::Field* firma = table.fieldByName(QStringLiteral("FIRMA"));

    ReportCanvas canvas;
    canvas.begin();
    StampaImmagineCampo(canvas, firma, 10, 20, 100, 50, 0, 0);
    StampaImmagineCampo(canvas, static_cast<const dataset::Field*>(nullptr), 10, 20, 100, 50, 0, 0);
    EXPECT_TRUE(canvas.pages().at(0).items.isEmpty());

    const QByteArray bitmap = bmp(200, 100, 10000);
    // QByteArrayLiteral keeps the embedded zero bytes, where a plain C string would end at the
    // first. The length of the bitmap follows in four bytes, lowest first: 0x1234 is stored as 34
    // 12 00 00.
    QByteArray stored = QByteArrayLiteral("\x01\x00\x00\x01");
    const quint32 size = quint32(bitmap.size());
    for (int i = 0; i < 4; ++i)
        stored.append(char((size >> (8 * i)) & 0xFF));
    stored.append(bitmap);
    firma->setAsBytes(stored);
    table.post();

    StampaImmagineCampo(canvas, firma, 10, 20, 100, 50, 70, 50);
    ASSERT_EQ(canvas.pages().at(0).items.size(), 1);
    const auto* shape = std::get_if<PictureShape>(&canvas.pages().at(0).items.first());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->rect, QRectF(50, 40, 20, 10)); // natural size of a 254-dpi 200 x 100 bitmap
    // The pixel size shows that the eight bytes in front were skipped and the bitmap itself
    // decoded.
    EXPECT_EQ(shape->image.size(), QSize(200, 100));
}

// The pattern is anchored at both ends, so "1.2.3" or a trailing letter would fail.
TEST(LeggiVersioneProgramma, FourNumbers)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))
                    .match(LeggiVersioneProgramma())
                    .hasMatch())
        << LeggiVersioneProgramma().toStdString();
}

} // namespace
