// Assembling 50 pages scanned from SANE's test backend into one PDF, against img2pdf.
//
// Both sides run as a process on the same files (process start included):
//  - "embed": the program's PDF writer (scan_assemble --jpeg) and img2pdf, both given the same
//    50 JPEG files, which both embed unchanged (no compression on either side). This is what is
//    left after the last page in the usual case, where each page was compressed while the next
//    one was being scanned (ScanPageStore::prepare);
//  - "whole assembly": every stored page made a JPEG of quality 50 after the last page, then the
//    PDF (scan_assemble --pages: the quality was changed after scanning) against img2pdf on the
//    JPEGs, which has no compressing to do.
// Each round times the two sides one after the other; the ratio (program / img2pdf) of every
// round is reported with its min, median and max.
//
//   cmake -S . -B build -DARDEVO_BUILD_BENCH=ON && cmake --build build
//   build/bench/case/scanning/scanassembly_bench [rounds]

#include "case/core/ScanAssembly.h"
#include "platform/scanner/Scanner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kPages = 50;
constexpr int kQuality = 50;

void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
}

double runMs(const QString& program, const QStringList& args)
{
    QElapsedTimer timer;
    timer.start();
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        std::exit(1);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Stats
{
    double min, median, max;
};

Stats stats(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return { v.first(), v[v.size() / 2], v.last() };
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir config;
    QTemporaryDir work;
    // SANE reads its configuration folder once, before the first session.
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(config.path()));
    writeFile(config.filePath(QStringLiteral("dll.conf")), "test\n");
    writeFile(config.filePath(QStringLiteral("test.conf")),
        "number_of_devices 1\nmode Color\ndepth 8\nhand-scanner false\nthree-pass false\nthree-pass-order "
        "RGB\n"
        "resolution_min 1.0\nresolution_max 1200.0\nresolution_quant 1.0\nresolution 150.0\n"
        "test-picture \"Color pattern\"\ninvert-endianess false\nread-limit false\nread-limit-size 1\n"
        "read-delay false\nread-delay-duration 1000\nread-status-code \"Default\"\nfuzzy-parameters false\n"
        "ppl-loss 0\nnon-blocking false\nselect-fd false\nenable-test-options false\ngeometry_min 0.0\n"
        "geometry_max 200.0\ngeometry_quant 1.0\ntl_x 0.0\ntl_y 0.0\nbr_x 200.0\nbr_y 200.0\n");

    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 9;

    scanning::ScanPageStore store(work.filePath(QStringLiteral("Temp")));
    {
        scanner::ScannerService service;
        QEventLoop loop;
        int done = 0;
        QObject::connect(service.session(), &scanner::SaneSession::pageScanned, &loop,
            [&store](const QImage& page) { store.addPage(page); });
        QObject::connect(service.session(), &scanner::SaneSession::scanFinished, &loop,
            [&](scanner::ScanStatus status, const QString& message) {
                if (status != scanner::ScanStatus::Completed) {
                    std::fprintf(stderr, "scan failed: %s\n", qPrintable(message));
                    std::exit(1);
                }
                if (++done < kPages)
                    service.scan(QStringLiteral("test:0"), QString(), false);
                else
                    loop.quit();
            });
        service.scan(QStringLiteral("test:0"), QString(), false);
        loop.exec();
    }
    if (store.pageCount() != kPages)
        return 1;

    QStringList jpegs;
    for (int i = 0; i < kPages; ++i) {
        const QString path = work.filePath(QStringLiteral("page%1.jpg").arg(i + 1, 3, 10, QLatin1Char('0')));
        QImageWriter writer(path, "jpeg");
        writer.setQuality(kQuality);
        writer.write(QImage(store.pagePaths()[i]));
        jpegs << path;
    }
    const QImage first(store.pagePaths().first());
    std::printf("%d pages of %dx%d pixels (150 dpi, colour) from the SANE test backend\n", kPages,
        first.width(), first.height());

    const QString tool = QStringLiteral(ARDEVO_SCAN_ASSEMBLE);
    const QString img2pdf = QStringLiteral("/usr/bin/img2pdf");
    const QString out = work.filePath(QStringLiteral("out.pdf"));
    QList<double> embedOurs, embedTheirs, embedRatio, fullOurs, fullRatio;
    for (int r = 0; r < rounds; ++r) {
        const double theirs = runMs(img2pdf,
            QStringList { QStringLiteral("-S"), QStringLiteral("A4"), QStringLiteral("-o"), out } + jpegs);
        const double ours = runMs(tool, QStringList { QStringLiteral("--jpeg"), out } + jpegs);
        const double full = runMs(tool,
            QStringList { QStringLiteral("--pages"), QString::number(kQuality), out } + store.pagePaths());
        embedTheirs << theirs;
        embedOurs << ours;
        fullOurs << full;
        embedRatio << ours / theirs;
        fullRatio << full / theirs;
    }
    const auto line = [](const char* what, const QList<double>& v, const char* unit) {
        const Stats s = stats(v);
        std::printf("%-44s min %8.3f  median %8.3f  max %8.3f %s\n", what, s.min, s.median, s.max, unit);
    };
    std::printf("%d rounds\n", rounds);
    line("img2pdf, 50 JPEG files", embedTheirs, "ms");
    line("program, 50 JPEG files embedded", embedOurs, "ms");
    line("program, whole assembly of 50 stored pages", fullOurs, "ms");
    line("ratio embed (program / img2pdf)", embedRatio, "");
    line("ratio whole assembly (program / img2pdf)", fullRatio, "");
    return 0;
}
