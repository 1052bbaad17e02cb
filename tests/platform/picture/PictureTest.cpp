/*
 * Checks how pictures are loaded, refused, encoded and resampled, mostly with small images made on
 * the spot. The resolution, refusal and size checks are driven by tables: a parameterised test
 * takes one row, builds its input from it and compares the outcome with the other fields. The
 * remaining tests build their own input and state the expected values inline. What several of them
 * share is one cached 40 by 30 image that is only read, so no test depends on another having run.
 */
#include "platform/picture/Picture.h"

#include "platform/picture/Resample.h"
#include "support/TestExif.h"
#include "support/TestPictures.h"

#include <QColor>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace testpictures;
using picture::LoadError;
using picture::Picture;
using picture::PictureKind;

namespace {

// --- Resolution recorded in the file -----------------------------------------------------------

struct ResolutionCase
{
    // Becomes the end of the generated test name, so it must be unique within the table and use
    // only letters, digits and underscores.
    const char* name;
    // A plain function pointer, filled by lambdas without captures. The bytes are therefore built
    // while the test runs and not during static initialisation.
    QByteArray (*make)();
    PictureKind kind;
    // Zero means no usable resolution: the field is zero or negative, or the density gives only an
    // aspect ratio.
    int pixelsPerMetre; ///< recorded
    int dpi96; ///< dpi with 96 as the fallback
};

// GoogleTest finds this through the argument's namespace and prints the name on failure instead of
// the raw bytes of the struct.
void PrintTo(const ResolutionCase& c, std::ostream* os) { *os << c.name; }

// Made on the first call and kept, so the lambdas in the tables can use it whatever the order of
// static initialisation.
const QImage& small()
{
    static const QImage image = makeImage(40, 30);
    return image;
}

// Dots per inch are pixels per metre times 0.0254: 2835 gives 72.009, so 72. The other way, 300 /
// 0.0254 gives 11811. A density of 118 per centimetre is 11800 per metre, or 299.7 dpi, which
// rounds to 300. For 94488 the low 16 bits alone would be 28952, about 735 dpi.
const ResolutionCase kResolutions[] = {
    { "bmp_72dpi", [] { return encode(small(), "bmp", 2835); }, PictureKind::Bmp, 2835, 72 },
    { "bmp_none", [] { return bmpWithResolution(small(), 0); }, PictureKind::Bmp, 0, 96 },
    { "bmp_negative", [] { return bmpWithResolution(small(), -2835); }, PictureKind::Bmp, 0, 96 },
    // 2400 dpi needs more than the low 16 bits of the field.
    { "bmp_2400dpi_full_32_bits", [] { return bmpWithResolution(small(), 94488); }, PictureKind::Bmp, 94488,
        2400 },
    { "jpeg_jfif_300dpi", [] { return jpegWithDensity(small(), 1, 300); }, PictureKind::Jpeg, 11811, 300 },
    { "jpeg_jfif_dots_per_cm", [] { return jpegWithDensity(small(), 2, 118); }, PictureKind::Jpeg, 11800,
        300 },
    { "jpeg_aspect_only", [] { return jpegWithDensity(small(), 0, 1); }, PictureKind::Jpeg, 0, 96 },
    { "jpeg_exif_72dpi_without_jfif_density",
        [] { return testexif::withExif(jpegWithDensity(small(), 0, 1), "", "", 72); }, PictureKind::Jpeg,
        2835, 72 },
    { "jpeg_jfif_wins_over_exif",
        [] { return testexif::withExif(jpegWithDensity(small(), 1, 200), "", "", 72); }, PictureKind::Jpeg,
        7874, 200 },
    { "png_96dpi", [] { return encode(small(), "png", 3780); }, PictureKind::Png, 3780, 96 },
};

class ResolutionTest : public ::testing::TestWithParam<ResolutionCase>
{
};

TEST_P(ResolutionTest, IsReadFromTheFileItself)
{
    const ResolutionCase& c = GetParam();
    // Starts as a failure, so finding None below proves that a successful load writes the result.
    LoadError error = LoadError::Damaged;
    const Picture loaded = Picture::fromBytes(c.make(), &error);
    // Stops here on a null picture, as the values read below would mean nothing.
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(error, LoadError::None);
    EXPECT_EQ(loaded.kind(), c.kind);
    EXPECT_EQ(loaded.pixelsPerMetre(), c.pixelsPerMetre);
    // The argument is what comes back when the file records nothing, so rows with 0 pixels per
    // metre expect 96.
    EXPECT_EQ(loaded.dpi(96), c.dpi96);
    EXPECT_EQ(loaded.image().size(), small().size());
}

// The row's name ends the test's full name, as in
// Files/ResolutionTest.IsReadFromTheFileItself/bmp_72dpi, which lets a single row be run with a
// filter.
INSTANTIATE_TEST_SUITE_P(Files, ResolutionTest, ::testing::ValuesIn(kResolutions),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Resolution, RoundsTheReadingAndFallsBackBelowOneDot)
{
    EXPECT_EQ(picture::dotsPerInch(2834, 96), 72); // Qt's 72 dpi, which truncation would make 71
    EXPECT_EQ(picture::dotsPerInch(11811, 96), 300);
    // 19 per metre is 0.48 dpi and rounds to 0, so the fallback of 72 is returned.
    EXPECT_EQ(picture::dotsPerInch(19, 72), 72);
    EXPECT_EQ(picture::dotsPerInch(0, 96), 96);
}

// --- Decoding ----------------------------------------------------------------------------------

TEST(Decoding, TransparencyLiesOnWhite)
{
    // One pixel each for fully transparent, opaque red, half transparent red and opaque blue. PNG
    // keeps the alpha and the colours without loss, so exact values can be expected.
    QImage image(4, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));
    image.setPixel(1, 0, qRgba(255, 0, 0, 255));
    image.setPixelColor(2, 0, QColor(255, 0, 0, 128));
    image.setPixel(3, 0, qRgba(0, 0, 255, 255));
    const Picture loaded = Picture::fromBytes(encode(image, "png"));
    ASSERT_FALSE(loaded.isNull());
    EXPECT_FALSE(loaded.image().hasAlphaChannel());
    // The source pixel is transparent black: merely dropping its alpha would leave black here.
    EXPECT_EQ(QColor(loaded.image().pixel(0, 0)), QColor(255, 255, 255));
    EXPECT_EQ(QColor(loaded.image().pixel(1, 0)), QColor(255, 0, 0));
    const QColor half(loaded.image().pixel(2, 0));
    EXPECT_EQ(half.red(), 255);
    // Red at alpha 128 over white keeps red at 255, while green becomes 255 - 128 = 127. The
    // margin of 2 allows for rounding in the blend.
    EXPECT_NEAR(half.green(), 127, 2);
    EXPECT_EQ(QColor(loaded.image().pixel(3, 0)), QColor(0, 0, 255));
}

struct RefusalCase
{
    const char* name;
    QByteArray (*make)();
    LoadError error;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// A file that starts as a JPEG but cannot be decoded is Damaged, even when only 20 bytes are left.
// Bytes of a kind that is not handled, and no bytes at all, are Unsupported.
const RefusalCase kRefusals[] = {
    { "jpeg_cut_off",
        [] {
            const QByteArray j = encode(makeImage(200, 150), "jpeg");
            return j.left(j.size() / 2);
        },
        LoadError::Damaged },
    { "jpeg_header_only", [] { return encode(makeImage(200, 150), "jpeg").left(20); }, LoadError::Damaged },
    { "gif", [] { return QByteArray("GIF89a\x01\x00\x01\x00", 10); }, LoadError::Unsupported },
    { "empty", [] { return QByteArray(); }, LoadError::Unsupported },
    { "jpeg_of_400_megapixels",
        [] {
            // Only the frame header says 20000 × 20000: nothing that large is ever decoded.
            QByteArray jpeg = encode(makeImage(16, 16), "jpeg");
            // FF C0 marks a baseline frame header; a progressive one would carry FF C2. After the
            // marker come two length bytes and one precision byte, so the height lies at offset 5
            // and the width at offset 7, both 16 bits big-endian.
            const qsizetype sof = jpeg.indexOf("\xFF\xC0");
            qToBigEndian<quint16>(20000, jpeg.data() + sof + 5);
            qToBigEndian<quint16>(20000, jpeg.data() + sof + 7);
            return jpeg;
        },
        LoadError::TooLarge },
};

class RefusalTest : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(RefusalTest, GivesNoPictureAndSaysWhy)
{
    // Starts as None, so the expected reason can only come from the call.
    LoadError error = LoadError::None;
    EXPECT_TRUE(Picture::fromBytes(GetParam().make(), &error).isNull());
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Files, RefusalTest, ::testing::ValuesIn(kRefusals),
    [](const auto& info) { return std::string(info.param.name); });

// --- JPEG --------------------------------------------------------------------------------------

TEST(Jpeg, AJpegKeepsItsOwnBytesOtherKindsAreEncodedWithTheirResolution)
{
    const QByteArray jpeg = jpegWithDensity(small(), 1, 150);
    // Comparing all the bytes shows that a JPEG is passed through and not decoded and compressed a
    // second time.
    EXPECT_EQ(Picture::fromBytes(jpeg).jpegBytes(), jpeg);

    const QByteArray fromBmp = Picture::fromBytes(encode(small(), "bmp", 11811)).jpegBytes();
    ASSERT_EQ(picture::kindOf(fromBmp), PictureKind::Jpeg);
    // With 0 as the fallback a lost resolution would show up as 0. The 11811 per metre of the BMP
    // must come back as 300 dpi.
    EXPECT_EQ(Picture::fromBytes(fromBmp).dpi(0), 300);
}

TEST(Jpeg, WithoutResolutionRecordsNone)
{
    // Not the screen's resolution, which Qt would put there.
    const QByteArray jpeg = picture::encodeJpeg(small(), 0);
    // A resolution of 0 given to the encoder has to be read back as 0, the same value that stands
    // for none in a loaded file.
    EXPECT_EQ(picture::recordedPixelsPerMetre(jpeg, PictureKind::Jpeg), 0);
    const picture::JpegFrame frame = picture::jpegFrame(jpeg);
    EXPECT_TRUE(frame.valid);
    EXPECT_EQ(frame.width, 40);
    EXPECT_EQ(frame.height, 30);
    EXPECT_EQ(frame.components, 3);
}

// --- EXIF --------------------------------------------------------------------------------------

TEST(Exif, ReadsBothDates)
{
    const QByteArray jpeg
        = testexif::withExif(encode(small(), "jpeg"), "2019:06:02 10:11:12", "2020:01:03 08:00:00");
    const picture::ExifDates dates = picture::exifDates(jpeg);
    // The EXIF text names no time zone, and a QDateTime made from a date and a time is local time,
    // so both sides compare alike.
    EXPECT_EQ(dates.original, QDateTime(QDate(2019, 6, 2), QTime(10, 11, 12)));
    EXPECT_EQ(dates.modified, QDateTime(QDate(2020, 1, 3), QTime(8, 0)));
}

TEST(Exif, MissingOrBlankDatesAreInvalid)
{
    const picture::ExifDates none = picture::exifDates(encode(small(), "jpeg"));
    EXPECT_FALSE(none.original.isValid());
    EXPECT_FALSE(none.modified.isValid());
    // Zeros and blanks are the usual EXIF ways to say that a date is unknown. Month 0 and day 0
    // are no calendar date, so they must not turn into a valid one.
    const picture::ExifDates blank
        = picture::exifDates(testexif::withExif(encode(small(), "jpeg"), "0000:00:00 00:00:00", "    "));
    EXPECT_FALSE(blank.original.isValid());
    EXPECT_FALSE(blank.modified.isValid());
    // Bytes that are no JPEG at all must also end in an invalid date.
    EXPECT_FALSE(picture::exifDates("not a picture").original.isValid());
}

// --- Resampling --------------------------------------------------------------------------------

struct SizeCase
{
    const char* name;
    QSize source;
    QSize target;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

// The factors differ on purpose: 4000 to 567 is about 7.05, 1001 to 333 is not a whole number
// either, and 400 to 567 enlarges. The last row has a height of one, where a kernel finds no
// neighbours above or below.
const SizeCase kSizes[] = {
    { "reduce_seven_times", { 4000, 3000 }, { 567, 425 } },
    { "reduce_odd", { 1001, 777 }, { 333, 259 } },
    { "enlarge", { 400, 300 }, { 567, 425 } },
    { "one_pixel_line", { 300, 1 }, { 50, 1 } },
};

class ResampleSizeTest : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(ResampleSizeTest, MakesExactlyTheTargetSize)
{
    const SizeCase& c = GetParam();
    const QImage out = picture::resizeCubic(makeImage(c.source.width(), c.source.height()), c.target);
    EXPECT_EQ(out.size(), c.target);
    EXPECT_EQ(out.format(), QImage::Format_RGB32);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResampleSizeTest, ::testing::ValuesIn(kSizes),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Resample, ReducingAveragesEverySourcePixel)
{
    // A one-pixel checkerboard reduced sevenfold: a kernel widened by the factor gives an even
    // grey; a kernel that is not (or a point sample) leaves black and white stripes.
    QImage board(700, 700, QImage::Format_RGB32);
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x)
            board.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    // Each target pixel covers 7 by 7 source pixels, 24 or 25 of them white, so a plain average
    // lies between 125 and 130, well within the margin of 12.
    const QImage out = picture::resizeCubic(board, QSize(100, 100));
    ASSERT_EQ(out.size(), QSize(100, 100));
    // Starts five pixels in to stay clear of the borders. The odd step visits even and odd
    // positions in turn, so alternating stripes could not slip between the samples.
    for (int y = 5; y < 95; y += 7)
        for (int x = 5; x < 95; x += 7)
            EXPECT_NEAR(qGray(out.pixel(x, y)), 128, 12) << x << "," << y;
}

TEST(Resample, KeepsColoursAndEdges)
{
    QImage halves(800, 100, QImage::Format_RGB32);
    halves.fill(qRgb(10, 200, 30));
    for (int y = 0; y < 100; ++y)
        for (int x = 400; x < 800; ++x)
            halves.setPixel(x, y, qRgb(240, 20, 100));
    // Reduced by four, the edge at 400 moves to 100. The samples at 20 and 180 lie 80 pixels from
    // it, so they must keep their exact colours, which needs kernel weights that add up to one.
    const QImage out = picture::resizeCubic(halves, QSize(200, 25));
    EXPECT_EQ(QColor(out.pixel(20, 12)), QColor(10, 200, 30));
    EXPECT_EQ(QColor(out.pixel(180, 12)), QColor(240, 20, 100));
}

// A null source and a target without width both give a null image.
TEST(Resample, RefusesNothingToDo)
{
    EXPECT_TRUE(picture::resizeCubic(QImage(), QSize(10, 10)).isNull());
    EXPECT_TRUE(picture::resizeCubic(small(), QSize(0, 10)).isNull());
}

} // namespace
