// Joining a 100-page report with 50 attached PDFs of 10 pages each: PdfBundle (open the report,
// append the 50 files, write) against `qpdf --empty --pages report a1 ... a50 -- out` on the
// same files. Both sides run as their own process (this program re-runs itself with "join"), so
// process start and file reading count on both; both keep the streams as they are. The ratio is
// taken of the wall times, per round.
//
// Usage: pdfbundle_bench [rounds]   (default 5; qpdf from the qpdf package)

#include "platform/pdf/PdfBundle.h"
#include "support/ChildProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

namespace {

double measure(const QStringList& command) { return bench::runChild(command).seconds; }

void writePdf(const QString& path, int pages, const QString& title)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    for (int p = 1; p <= pages; ++p) {
        if (p > 1)
            writer.newPage();
        for (int line = 0; line < 40; ++line)
            painter.drawText(
                400, 400 + line * 300, QStringLiteral("%1, pagina %2, riga %3").arg(title).arg(p).arg(line));
    }
}

int join(const QStringList& args)
{
    // args: out report attachments...
    QFile report(args.at(1));
    if (!report.open(QIODevice::ReadOnly))
        return 1;
    PdfBundle bundle;
    if (!bundle.openData(report.readAll()))
        return 1;
    for (qsizetype i = 2; i < args.size(); ++i)
        if (!bundle.appendFile(args.at(i)))
            return 1;
    return bundle.save(args.at(0)) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "join") == 0) {
        QCoreApplication app(argc, argv);
        return join(app.arguments().mid(2));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report.pdf"));
    writePdf(report, 100, QStringLiteral("Relazione"));
    QStringList attachments;
    for (int i = 1; i <= 50; ++i) {
        attachments << dir.filePath(QStringLiteral("$ATT$%1-allegato.pdf").arg(i, 3, 10, QLatin1Char('0')));
        writePdf(attachments.last(), 10, QStringLiteral("Allegato %1").arg(i));
    }
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> ratios;
    std::printf("round  PdfBundle s  qpdf s  ratio\n");
    for (int r = 0; r < rounds; ++r) {
        const double ours = measure(
            QStringList { self, QStringLiteral("join"), dir.filePath(QStringLiteral("ours.pdf")), report }
            + attachments);
        const double theirs = measure(QStringList { QStringLiteral("qpdf"), QStringLiteral("--empty"),
                                          QStringLiteral("--pages"), report }
            + attachments + QStringList { QStringLiteral("--"), dir.filePath(QStringLiteral("qpdf.pdf")) });
        ratios.push_back(ours / theirs);
        std::printf("%5d  %11.3f  %6.3f  %5.2f\n", r + 1, ours, theirs, ours / theirs);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("ratio PdfBundle / qpdf: min %.2f median %.2f max %.2f\n", ratios.front(),
        ratios[ratios.size() / 2], ratios.back());
    return 0;
}
