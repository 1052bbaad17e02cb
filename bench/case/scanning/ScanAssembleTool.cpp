// The program's scan assembly as a process, so that it can be timed like img2pdf:
//   scan_assemble --pages QUALITY OUT.PDF PAGE.BMP...   stored pages: JPEG of QUALITY, then the PDF
//   scan_assemble --jpeg OUT.PDF PAGE.JPG...            JPEG files embedded as they are

#include "case/core/ScanAssembly.h"
#include "platform/reportcanvas/JpegPagesPdf.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <cmath>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString error;
    if (args.size() >= 3 && args[0] == QLatin1String("--pages")) {
        const int quality = args[1].toInt();
        const QString out = args[2];
        if (!scanning::assembleScan(args.mid(3), quality, out, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    if (args.size() >= 2 && args[0] == QLatin1String("--jpeg")) {
        QList<JpegPage> pages;
        for (const QString& path : args.mid(2)) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return 1;
            JpegPage page;
            page.jpeg = f.readAll();
            QImageReader reader(path);
            const QSize size = reader.size();
            page.pixelWidth = size.width();
            page.pixelHeight = size.height();
            // 150 dpi pages, as the bench scans them.
            const double w = size.width() / 150.0 * 25.4;
            const double h = size.height() / 150.0 * 25.4;
            page.rectMm = QRectF(std::trunc((210 - w) / 2), std::trunc((297 - h) / 2), w, h);
            pages.append(page);
        }
        if (!writeJpegPagesPdf(pages, args[1], &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    std::fprintf(
        stderr, "usage: scan_assemble --pages QUALITY OUT.PDF PAGE... | --jpeg OUT.PDF PAGE.JPG...\n");
    return 2;
}
