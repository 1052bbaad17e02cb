/*
 * Checks how photos are scaled to a fixed printed width: first the size calculation alone, then
 * the rewriting of a single file, then a batch with progress reports. The file tests write JPEGs
 * into a temporary folder, run the fitting on their paths and decode the result from disk again. A
 * photo that cannot be decoded must come out byte for byte as it went in, both alone and within a
 * batch.
 */
#include "frame/core/PhotoFitting.h"

#include "platform/picture/Picture.h"
#include "support/TestPictures.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testpictures;

namespace {

struct TargetCase
{
    const char* name;
    QSize source;
    int dpi;
    QSize target;
};

// Makes a failing case show its name instead of a dump of the structure's bytes.
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

// The width is 150 mm at the photo's resolution: 150 / 25.4 * 96 = 566.9, so 567, and 567 * 3000 /
// 4000 = 425. At 72 dpi it is 300 mm, giving 850. The width is also the fixed side for portraits,
// smaller photos are enlarged, and the strip's height of 0.28 is held at 1.
const TargetCase kTargets[] = {
    { "camera_96dpi", { 4000, 3000 }, 96, { 567, 425 } },
    { "camera_72dpi_is_300mm", { 4000, 3000 }, 72, { 850, 638 } },
    { "scan_300dpi", { 4000, 3000 }, 300, { 1772, 1329 } },
    { "portrait_96dpi", { 3000, 4000 }, 96, { 567, 756 } },
    { "small_photo_enlarged", { 400, 300 }, 96, { 567, 425 } },
    { "panorama", { 12000, 1000 }, 96, { 567, 47 } },
    { "thin_strip_keeps_a_line", { 20000, 10 }, 96, { 567, 1 } },
};

class TargetSizeTest : public ::testing::TestWithParam<TargetCase>
{
};

TEST_P(TargetSizeTest, Is150mmAtTheOwnResolution)
{
    const TargetCase& c = GetParam();
    EXPECT_EQ(photofitting::targetSize(c.source, c.dpi), c.target);
}

INSTANTIATE_TEST_SUITE_P(Photos, TargetSizeTest, ::testing::ValuesIn(kTargets),
    [](const auto& info) { return std::string(info.param.name); });

class FittingTest : public ::testing::Test
{
protected:
    QString put(const QString& name, const QByteArray& bytes) const
    {
        const QString path = QDir(dir.path()).filePath(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    // Reads the file anew, so the size is that of what was really saved.
    static QSize sizeOf(const QString& path)
    {
        return picture::Picture::fromBytes(readFile(path)).image().size();
    }

    QTemporaryDir dir;
};

TEST_F(FittingTest, APhotoIsResampledInPlaceAndKeepsItsResolution)
{
    const QString photo = put(QStringLiteral("$DOC$001.JPG"), jpegWithDensity(makeImage(1200, 900), 1, 72));
    QString error;
    ASSERT_TRUE(photofitting::AdattaImmagine(photo, &error)) << error.toStdString();
    EXPECT_EQ(sizeOf(photo), QSize(850, 638));
    const QByteArray fitted = readFile(photo);
    // Asked with 96, the picture still answers 72, so the resolution comes from the rewritten
    // file.
    EXPECT_EQ(picture::Picture::fromBytes(fitted).dpi(96), 72);
    // Fitting again changes the size no more.
    ASSERT_TRUE(photofitting::AdattaImmagine(photo));
    EXPECT_EQ(sizeOf(photo), QSize(850, 638));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("$DOC$001.JPG") });
}

TEST_F(FittingTest, ADamagedPhotoStaysAsItWas)
{
    const QByteArray damaged = encode(makeImage(800, 600), "jpeg").left(900);
    const QString photo = put(QStringLiteral("$DOC$002.JPG"), damaged);
    QString error;
    EXPECT_FALSE(photofitting::AdattaImmagine(photo, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(photo), damaged);
    // A path where no file exists counts as success, unlike a file that cannot be decoded.
    EXPECT_TRUE(photofitting::AdattaImmagine(QDir(dir.path()).filePath(QStringLiteral("$DOC$404.JPG"))));
}

TEST_F(FittingTest, ABatchFinishesEveryPhotoAndListsTheFailures)
{
    QStringList paths;
    for (int i = 1; i <= 6; ++i)
        paths << put(QStringLiteral("$DOC$%1.JPG").arg(i, 3, 10, QLatin1Char('0')),
            jpegWithDensity(makeImage(1000, 750), 1, 96));
    const QByteArray damaged = encode(makeImage(800, 600), "jpeg").left(700);
    // Spoils the third of six photos, so that good ones lie on both sides of the failure.
    writeFile(paths[2], damaged);

    QList<int> seen;
    const QList<photofitting::Failure> failures = photofitting::adattaImmagini(
        paths,
        [&](int done, int total) {
            EXPECT_EQ(total, 6);
            seen << done;
        },
        3);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].path, paths[2]);
    EXPECT_FALSE(failures[0].reason.isEmpty());
    EXPECT_EQ(readFile(paths[2]), damaged);
    for (int i : { 0, 1, 3, 4, 5 })
        EXPECT_EQ(sizeOf(paths[i]), QSize(567, 425)) << i;
    ASSERT_FALSE(seen.isEmpty());
    // The damaged photo counts as done too, or the progress would end at 5. Equal or skipped
    // values on the way are accepted, steps backwards are not.
    EXPECT_EQ(seen.last(), 6);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

} // namespace
