/*
 * Feeds raw scan frames of several formats and depths to scanner::frameToImage and compares the
 * image with expected colours, pixel by pixel. Each FrameCase holds the arguments of one call and
 * the pixels it must give, and the parameterised test runs once per case. A separate test covers
 * input that must give a null image. The helpers turn number lists into raw frame bytes.
 */
#include "platform/scanner/Scanner.h"

#include <gtest/gtest.h>

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Copies each value in the byte order of the host, so 0x12ff becomes FF 12 on a little-endian
// machine.
QByteArray words(std::initializer_list<quint16> values)
{
    QByteArray out;
    for (quint16 v : values)
        out.append(reinterpret_cast<const char*>(&v), 2);
    return out;
}

struct FrameCase
{
    const char* name;
    int format; ///< 0 grey, 1 RGB, 2..4 three-pass
    QList<QByteArray> frames;
    int bytesPerLine;
    int pixelsPerLine;
    int lines;
    int depth;
    // Written as 0xRRGGBB; the test adds the opaque alpha byte that QImage::pixel returns for
    // RGB888.
    QList<QRgb> pixels; ///< expected, row by row
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class FrameToImage : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(FrameToImage, givesRgbPixels)
{
    const FrameCase& c = GetParam();
    const QImage image
        = scanner::frameToImage(c.format, c.frames, c.bytesPerLine, c.pixelsPerLine, c.lines, c.depth, 300);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    // 300 dpi / 0.0254 m = 11811.02, rounded to whole dots.
    EXPECT_EQ(image.dotsPerMeterX(), 11811);
    ASSERT_EQ(image.width() * image.height(), c.pixels.size());
    for (int i = 0; i < c.pixels.size(); ++i)
        EXPECT_EQ(image.pixel(i % image.width(), i / image.width()), c.pixels[i] | 0xff000000u)
            << "pixel " << i;
}

// In the line art case 0xA0 is 1010 0000, so its three pixels are black, white, black. The
// three-pass case takes one colour from each frame: 10, 30, 50 give 0x0a1e32.
INSTANTIATE_TEST_SUITE_P(Formats, FrameToImage,
    ::testing::Values(
        // Line art: set bits are black, the padding bits of the line are ignored.
        FrameCase { "lineart_set_bit_black", 0, { bytes({ 0xA0, 0x40 }) }, 1, 3, 2, 1,
            { 0x000000, 0xffffff, 0x000000, 0xffffff, 0x000000, 0xffffff } },
        FrameCase { "gray8", 0, { bytes({ 0, 128, 255 }) }, 3, 3, 1, 8, { 0x000000, 0x808080, 0xffffff } },
        FrameCase {
            "gray16_takes_high_byte", 0, { words({ 0x12ff, 0xff00 }) }, 4, 2, 1, 16, { 0x121212, 0xffffff } },
        FrameCase { "rgb8", 1, { bytes({ 255, 0, 0, 0, 0, 255 }) }, 6, 2, 1, 8, { 0xff0000, 0x0000ff } },
        FrameCase { "rgb16", 1, { words({ 0xff00, 0x8000, 0x0100 }) }, 6, 1, 1, 16, { 0xff8001 } },
        FrameCase { "three_pass", 2, { bytes({ 10, 20 }), bytes({ 30, 40 }), bytes({ 50, 60 }) }, 2, 2, 1, 8,
            { 0x0a1e32, 0x14283c } },
        // A hand scanner does not know its length: the lines are what was read.
        FrameCase { "unknown_length", 0, { bytes({ 1, 2, 3, 4 }) }, 2, 2, -1, 8,
            { 0x010101, 0x020202, 0x030303, 0x040404 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameToImage, refusesWhatItCannotRead)
{
    EXPECT_TRUE(scanner::frameToImage(0, {}, 3, 3, 1, 8, 300).isNull());
    // There are enough bytes here; the depth of 4 is what gets refused.
    EXPECT_TRUE(scanner::frameToImage(0, { QByteArray(3, 0) }, 3, 3, 1, 4, 300).isNull());
    // A three-pass format with one frame instead of three.
    EXPECT_TRUE(scanner::frameToImage(2, { QByteArray(3, 0) }, 3, 3, 1, 8, 300).isNull());
    // Fewer bytes than one line.
    EXPECT_TRUE(scanner::frameToImage(0, { QByteArray(2, 0) }, 3, 3, 1, 8, 300).isNull());
}

} // namespace
