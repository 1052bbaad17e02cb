/*
 * Checks that a JPEG is wrapped into a one-page PDF without being encoded again. The PDF is
 * examined as raw bytes, and for the colour picture it is also written to a temporary folder,
 * where the poppler tools report its size and draw the page.
 */
#include "platform/reportcanvas/PicturePdf.h"

#include "PdfTools.h"
#include "support/TestPictures.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PicturePdfTest : public ::testing::Test
{
protected:
    QString writePdf(const QByteArray& pdf) const
    {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("picture.pdf"));
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        EXPECT_TRUE(testpictures::writeFile(path, pdf));
        return path;
    }

    // Each test gets its own folder, which is removed together with the fixture, so the fixed file
    // name cannot clash.
    QTemporaryDir dir;
};

TEST_F(PicturePdfTest, OnePageThePictureSizeWithTheJpegBytesAsTheyAre)
{
    const QImage image = testpictures::makeImage(120, 80, QColor(20, 60, 220));
    const QByteArray jpeg = testpictures::encode(image, "jpeg");
    QString error;
    const QByteArray pdf = picturePdf(jpeg, 120, 80, 3, &error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    // Embedded unchanged: no second lossy encoding.
    EXPECT_TRUE(pdf.contains(jpeg));

    const QString path = writePdf(pdf);
    EXPECT_EQ(pdfInfo(path, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_TRUE(pdfInfo(path, QStringLiteral("Page    1 size")).startsWith(QStringLiteral("120 x 80 pts")));
    // The picture fills the page: corners and middle show it.
    const QImage page = renderPage(path, 1, 72, QDir(dir.path()).filePath(QStringLiteral("page")));
    // At 72 dpi one point is one pixel, so 120 x 80 points must give exactly 120 x 80 pixels.
    ASSERT_EQ(page.size(), QSize(120, 80));
    EXPECT_LT(qAbs(QColor(page.pixel(2, 2)).blue() - 220), 12);
    EXPECT_LT(qAbs(QColor(page.pixel(117, 77)).blue() - 220), 12);
    EXPECT_LT(qAbs(QColor(page.pixel(60, 40)).blue() - 110), 12); // the darker cross
}

TEST_F(PicturePdfTest, GreyPictureKeepsOneComponent)
{
    const QImage grey = testpictures::makeImage(30, 20).convertToFormat(QImage::Format_Grayscale8);
    const QByteArray jpeg = testpictures::encode(grey, "jpeg");
    const QByteArray pdf = picturePdf(jpeg, 30, 20, 1);
    ASSERT_FALSE(pdf.isEmpty());
    // One component must be declared as grey, since the embedded bytes hold a single value per
    // pixel.
    EXPECT_TRUE(pdf.contains("/DeviceGray"));
}

TEST_F(PicturePdfTest, RefusesWhatIsNoPicture)
{
    QString error;
    EXPECT_TRUE(picturePdf(QByteArray(), 10, 10, 3, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(picturePdf("x", 0, 10, 3).isEmpty());
    // Four components are refused just like a width of zero. The error pointer may be left out.
    EXPECT_TRUE(picturePdf("x", 10, 10, 4).isEmpty());
}

} // namespace
