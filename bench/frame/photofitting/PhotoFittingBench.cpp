// Fitting 200 photographs of 12 megapixels (4000 × 3000, 96 dpi) to the print size, 567 × 425
// at JPEG quality 90: photofitting::adattaImmagini() against vipsthumbnail making the same
// sizes at the same quality from the same files. Each side runs as its own process on fresh
// copies of the photos; wall time and peak memory (the process's maximum resident set) are
// measured for each round, and the ratio is taken of the times.
//
// Usage: photofitting_bench [rounds]   (default 3; vipsthumbnail from libvips-tools)

#include "frame/core/PhotoFitting.h"
#include "platform/picture/Picture.h"
#include "support/ChildProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

namespace {

constexpr int kPhotos = 200;

using Run = bench::ChildRun;

Run measure(const QStringList& command) { return bench::runChild(command); }

// Builds one synthetic JPEG with smooth gradients, fine noise and sharp lines. The fixed seed
// draws the same random sequence in each run, so results can be compared between runs.
QByteArray cameraLikePhoto()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // One noise value from 0 to 23 is shared by the three channels. The gradients reach
            // 249 at the far edges, so the mask can wrap bright pixels to dark ones: at x = 3999,
            // 249 + 23 = 272 becomes 16.
            const int noise = int(random.bounded(24));
            line[x] = qRgb((x / 16 + noise) & 255, (y / 12 + noise) & 255, ((x + y) / 28 + noise) & 255);
        }
    }
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 9));
    for (int i = 0; i < 60; ++i)
        painter.drawLine(int(random.bounded(4000)), int(random.bounded(3000)), int(random.bounded(4000)),
            int(random.bounded(3000)));
    painter.end();
    // 3780 dots per metre is 96 dpi: 3780 × 0.0254 = 96.01.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return picture::encodeJpeg(image, 3780, 92);
}

// Empties the folder and writes the same photo kPhotos times. This is needed before each side's
// run, because the fit writes its results over the input files and a later run would start from
// pictures that are already small.
QStringList freshCopies(const QString& folder, const QByteArray& photo)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 1; i <= kPhotos; ++i) {
        const QString path
            = QDir(folder).filePath(QStringLiteral("$DOC$%1.JPG").arg(i, 3, 10, QLatin1Char('0')));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(photo) != photo.size())
            std::exit(1);
        paths << path;
    }
    return paths;
}

// Takes the runs by value: sorting the caller's vector would lose the round order that main needs
// to pair the two sides. With an even number of rounds the median is the higher of the middle two,
// so the third of four.
void summary(const char* name, std::vector<Run> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    double peak = 0;
    for (const Run& r : runs)
        peak = std::max(peak, r.peakMiB);
    std::printf("%-16s time min %.2f s, median %.2f s, max %.2f s; peak memory %.0f MiB\n", name,
        runs.front().seconds, runs[runs.size() / 2].seconds, runs.back().seconds, peak);
}

} // namespace

int main(int argc, char* argv[])
{
    // The parent starts this same executable with --fit and a folder. The test comes before the
    // parent's setup, so the child neither looks for vipsthumbnail nor builds a photo.
    if (argc == 3 && QByteArray(argv[1]) == "--fit") {
        QCoreApplication app(argc, argv);
        QStringList paths;
        for (const QString& name :
            QDir(QString::fromLocal8Bit(argv[2])).entryList({ QStringLiteral("*.JPG") }))
            paths << QDir(QString::fromLocal8Bit(argv[2])).filePath(name);
        const auto failures = photofitting::adattaImmagini(paths, {});
        if (!failures.isEmpty() || paths.size() != kPhotos) {
            std::fprintf(stderr, "%d photos failed\n", int(failures.size()));
            return 1;
        }
        // Reads back the first photo only, to check that the fit replaced it at the expected size.
        // This small decode counts in the child's time.
        const QImage first(paths.first());
        return first.size() == QSize(567, 425) ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    // An argument that is not a number reads as 0 and becomes 1, so the summaries and ratios have
    // at least one round to index.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    if (vips.isEmpty()) {
        std::fprintf(stderr, "vipsthumbnail not found (Debian libvips-tools)\n");
        return 1;
    }
    QTemporaryDir root;
    const QByteArray photo = cameraLikePhoto();
    std::printf("%d photos of 4000 x 3000, %.1f MiB each, to 567 x 425 at quality 90; %d rounds\n", kPhotos,
        photo.size() / 1048576.0, rounds);

    std::vector<Run> ours;
    std::vector<Run> theirs;
    const QString input = root.filePath(QStringLiteral("photos"));
    const QString output = root.filePath(QStringLiteral("thumbnails"));
    for (int round = 0; round < rounds; ++round) {
        freshCopies(input, photo);
        ours.push_back(measure({ QCoreApplication::applicationFilePath(), QStringLiteral("--fit"), input }));

        const QStringList paths = freshCopies(input, photo);
        QDir(output).removeRecursively();
        QDir().mkpath(output);
        // The exclamation mark makes vipsthumbnail ignore the aspect ratio: at width 567 a 4000 ×
        // 3000 photo would be 425.25 high, and the output has to be exactly 425. It replaces %s
        // with the input's base name.
        QStringList command { vips, QStringLiteral("--size"), QStringLiteral("567x425!"),
            QStringLiteral("-o"), output + QStringLiteral("/%s.jpg[Q=90]") };
        command += paths;
        theirs.push_back(measure(command));
    }
    summary("adattaImmagini", ours);
    summary("vipsthumbnail", theirs);
    std::vector<double> ratios;
    for (int i = 0; i < rounds; ++i)
        ratios.push_back(ours[i].seconds / theirs[i].seconds);
    std::sort(ratios.begin(), ratios.end());
    std::printf("time ratio (ours / vipsthumbnail): min %.2f, median %.2f, max %.2f\n", ratios.front(),
        ratios[ratios.size() / 2], ratios.back());
    return 0;
}
