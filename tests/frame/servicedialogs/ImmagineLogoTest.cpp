/*
 * Checks how logo pictures are recognised, decoded and taken in from files. encoded turns the
 * small sample image into bytes of a given format, and withGraphicHeader puts a header before a
 * bitmap. The first tests pass such bytes straight to the recogniser and the decoder; the later
 * ones write them to files and check what the intake stores or refuses.
 */
#include "frame/core/ImmagineLogo.h"

#include "ServiceDialogsFixture.h"

#include <QBuffer>
#include <QImage>

namespace {

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Transparent except for a red line on the left half of row 2, so a test can pick a pixel that was
// surely transparent.
QImage sample()
{
    QImage image(12, 8, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int x = 0; x < 6; ++x)
        image.setPixelColor(x, 2, Qt::red);
    return image;
}

QByteArray withGraphicHeader(const QByteArray& bmp)
{
    // The length is passed because the bytes contain zeros, at which a plain C string would end.
    QByteArray header("\x01\x00\x00\x01", 4);
    const quint32 size = quint32(bmp.size());
    // Appends the size with its lowest byte first: 300, or 0x12C, becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        header.append(char((size >> (8 * i)) & 0xFF));
    return header + bmp;
}

struct FieldCase
{
    const char* name;
    // A function instead of the bytes, so the image is encoded when the test runs and not when the
    // cases are set up.
    QByteArray (*bytes)();
    bool bitmap;
    bool decodes;
};

class LogoFieldTest : public ::testing::TestWithParam<FieldCase>
{
};

TEST_P(LogoFieldTest, TellsBitmapsFromJpegAndDecodesBoth)
{
    const QByteArray data = GetParam().bytes();
    EXPECT_EQ(VerificaCampoBitmap(data), GetParam().bitmap);
    const QImage image = decodificaImmagineLogo(data);
    // PNG must fail here although Qt can read it: the field holds bitmaps and JPEG, nothing else.
    EXPECT_EQ(!image.isNull(), GetParam().decodes);
    if (GetParam().decodes) {
        EXPECT_EQ(image.size(), QSize(12, 8));
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, LogoFieldTest,
    ::testing::Values(FieldCase { "raw_bitmap", [] { return encoded(sample(), "BMP"); }, true, true },
        FieldCase { "bitmap_behind_graphic_header",
            [] { return withGraphicHeader(encoded(sample(), "BMP")); }, true, true },
        FieldCase { "jpeg", [] { return encoded(sample(), "JPEG"); }, false, true },
        FieldCase { "empty", [] { return QByteArray(); }, false, false },
        FieldCase { "png_is_not_a_field_form", [] { return encoded(sample(), "PNG"); }, false, false }),
    [](const auto& info) { return std::string(info.param.name); });

class LogoIntakeTest : public ServiceDialogsFixture
{
};

TEST_F(LogoIntakeTest, KeepsJpegAndBitmapFilesAsTheyAreAndConvertsOtherFormatsToJpeg)
{
    const QByteArray jpeg = encoded(sample(), "JPEG");
    const QByteArray bmp = encoded(sample(), "BMP");
    writeFile(path("logo.jpg"), jpeg);
    writeFile(path("logo.BMP"), bmp);
    writeFile(path("logo.png"), encoded(sample(), "PNG"));

    QByteArray data;
    ASSERT_TRUE(AcquisisciImmagineLogo(path("logo.jpg"), &data));
    // Compared byte for byte, since encoding a JPEG again would lose quality.
    EXPECT_EQ(data, jpeg);
    ASSERT_TRUE(AcquisisciImmagineLogo(path("logo.BMP"), &data));
    EXPECT_EQ(data, bmp);
    ASSERT_TRUE(AcquisisciImmagineLogo(path("logo.png"), &data));
    EXPECT_TRUE(data.startsWith("\xFF\xD8\xFF"));
    const QImage converted = decodificaImmagineLogo(data);
    ASSERT_EQ(converted.size(), QSize(12, 8));
    // What was transparent is paper-white, not black.
    EXPECT_GT(qGray(converted.pixel(10, 6)), 240);
}

TEST_F(LogoIntakeTest, RefusesWhatIsNoPictureNamingTheFile)
{
    writeFile(path("logo.jpg"), "not a picture");
    QByteArray data("kept");
    QString error;
    EXPECT_FALSE(AcquisisciImmagineLogo(path("logo.jpg"), &data, &error));
    EXPECT_TRUE(error.startsWith("Impossibile leggere l'immagine " + path("logo.jpg")))
        << error.toStdString();
    // A refused file must leave the caller's old data in place.
    EXPECT_EQ(data, "kept");
    EXPECT_FALSE(AcquisisciImmagineLogo(path("mancante.jpg"), &data, &error));
}

} // namespace
