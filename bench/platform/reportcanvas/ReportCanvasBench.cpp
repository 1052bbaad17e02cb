// A 100-page document of chapter titles, justified paragraphs and ruled tables, with a running
// header and a "Pagina n di m" footer: drawn with the report canvas and written to PDF, against
// LibreOffice converting the same content from an ODT to PDF. Prints the ratio at the end.

#include "platform/reportcanvas/ReportCanvas.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

const QString kParagraph = QStringLiteral(
    "Il sottoscritto tecnico incaricato ha svolto gli accertamenti presso gli uffici presposti in merito "
    "alla "
    "conformita' catastale, urbanistica ed edilizia dell'immobile; le risultanze sono riassunte di seguito, "
    "con i costi e i tempi previsti per la regolarizzazione delle difformita' rilevate durante il "
    "sopralluogo "
    "e nella documentazione acquisita.");

// The directory is created on the first call and deleted with everything in it at normal exit. The
// canvas PDF, the ODT, the office profile and the converted PDF all live here.
QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Runs as the new-page callback, possibly in the middle of a table, so it saves the caller's font
// and columns and puts them back before returning. Without that, the rows after a page break would
// lose their three ruled columns.
void pageFurniture(ReportCanvas& c)
{
    c.pushFont();
    c.setFontSize(8);
    c.saveColumns();
    c.setColumns({ { 15, 180, TextAlign::Left, Rule::Bottom, 0, 1.27 } });
    c.printCell(QStringLiteral("RELAZIONE TECNICA DI DUE DILIGENCE"));
    // The footer is drawn before the body: the position jumps down to the footer line here and
    // goes to 25 at the end, where the body starts.
    c.setY(c.footerLineY());
    c.setColumns({ { 15, 90, TextAlign::Left, Rule::Top, 0, 1.27 },
        { 105, 90, TextAlign::Right, Rule::Top, 0, 1.27 } });
    c.printCell(QStringLiteral("Studio Tecnico"));
    // The total is not known while pages are still being laid out, so a placeholder is printed in
    // its place.
    c.printCell(
        QStringLiteral("Pagina %1 di %2").arg(c.pageNumber()).arg(ReportCanvas::totalPagesPlaceholder()));
    c.restoreColumns();
    c.popFont();
    c.setY(25);
}

// Breaks only when fewer than the requested lines remain: with 2 asked for and 2 left, the text
// stays on the page.
void newPageIfNeeded(ReportCanvas& c, int lines)
{
    if (c.linesLeft() < lines)
        c.newPage(true);
}

void drawChapter(ReportCanvas& c, int n)
{
    // Asking for five lines keeps a title from standing alone at the foot of a page.
    newPageIfNeeded(c, 5);
    c.setColumns({ { 15, 180, TextAlign::Left, Rule::None, 10, 0 } });
    c.setFontSize(12);
    c.setBold(true);
    // One arg() call fills both %1 markers, so chapter 3 reads "3. CAPITOLO DI PROVA NUMERO 3".
    c.printCell(QStringLiteral("%1. CAPITOLO DI PROVA NUMERO %1").arg(n));
    c.lineFeed();
    c.setFontSize(11);
    c.setBold(false);
    c.clearColumns();
    for (int p = 0; p < 3; ++p) {
        // The wrap width of 180 must match the edges 15 and 195 used for printing. The space check
        // is made per line, so a paragraph can continue on the next page.
        for (const WrappedLine& line : c.wrap(kParagraph, 180)) {
            newPageIfNeeded(c, 2);
            c.printWrappedLine(line, 15, 195, TextAlign::Justify);
            c.lineFeed();
        }
    }
    // The columns touch: 15 + 120 = 135, 135 + 35 = 170 and 170 + 25 = 195, the same right edge as
    // the paragraphs.
    c.setColumns(
        { { 15, 120, TextAlign::Left, Rule::All, 0, 1.27 }, { 135, 35, TextAlign::Left, Rule::All, 0, 1.27 },
            { 170, 25, TextAlign::Right, Rule::All, 0, 1.27 } });
    for (int r = 1; r <= 20; ++r) {
        newPageIfNeeded(c, 2);
        c.printCell(QStringLiteral("Intervento di regolarizzazione numero %1").arg(r));
        c.printCell(QStringLiteral("%1 giorni").arg(10 * r));
        c.printCell(QStringLiteral("€ %1,00").arg(150 * r));
        c.lineFeed();
    }
    c.clearColumns();
    c.lineFeed();
}

// Shared by the measured runs and the dry run in chaptersFor100Pages, so that the chapter count
// found there holds for both benchmarks. The callbacks are registered before begin() to be in
// place when the document starts.
void setUp(ReportCanvas& c)
{
    c.setOnStart([](ReportCanvas& canvas) { canvas.setFontSize(11); });
    c.setOnNewPage(pageFurniture);
    c.begin();
}

// Lays out chapters on a scratch canvas until the page number reaches 100 and returns how many
// that took. Whole chapters are drawn, so the last one may run past page 100. The result is
// cached, and the benchmarks ask for it before their timed loops.
int chaptersFor100Pages()
{
    static const int chapters = [] {
        ReportCanvas c;
        setUp(c);
        int n = 0;
        while (c.pageNumber() < 100)
            drawChapter(c, ++n);
        return n;
    }();
    return chapters;
}

// Takes the count from the "Pages:" line of pdfinfo. If the tool is missing or prints no such
// line, the capture is empty and the result is 0.
int pdfPages(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), { pdf });
    p.waitForFinished();
    return QRegularExpression(QStringLiteral("Pages:\\s*(\\d+)"))
        .match(QString::fromUtf8(p.readAllStandardOutput()))
        .captured(1)
        .toInt();
}

void BM_ReportCanvas100Pages(benchmark::State& state)
{
    const int chapters = chaptersFor100Pages();
    const QString pdf = workDir().filePath(QStringLiteral("canvas.pdf"));
    for (auto _ : state) {
        ReportCanvas c;
        setUp(c);
        for (int n = 1; n <= chapters; ++n)
            drawChapter(c, n);
        if (!c.finish(pdf,
                { QStringLiteral("Relazione"), QStringLiteral("Velmora"), QStringLiteral("Ardevo"),
                    QStringLiteral("Velmora") })) {
            state.SkipWithError(c.errorString().toStdString().c_str());
            return;
        }
    }
    // Read after the loop, so pdfinfo is not timed; the file is the one written by the last
    // iteration.
    state.counters["pages"] = pdfPages(pdf);
}

// The display lists alone, without writing the PDF.
void BM_ReportCanvas100PagesLayoutOnly(benchmark::State& state)
{
    const int chapters = chaptersFor100Pages();
    for (auto _ : state) {
        ReportCanvas c;
        setUp(c);
        for (int n = 1; n <= chapters; ++n)
            drawChapter(c, n);
        benchmark::DoNotOptimize(c.pages().size());
    }
}

void BM_LibreOfficeOdtToPdf100Pages(benchmark::State& state)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        state.SkipWithError("soffice not installed (libreoffice-writer-nogui)");
        return;
    }
    // The ODT is generated before timing, with the same chapter count as the canvas document.
    const QString odt = workDir().filePath(QStringLiteral("document.odt"));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(ARDEVO_BENCH_SOURCE_DIR "/make_odt.py"), odt,
            QString::number(chaptersFor100Pages()) });
    python.waitForFinished();
    const QStringList arguments { QStringLiteral("-env:UserInstallation=file://")
            + workDir().filePath(QStringLiteral("profile")),
        QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
        QStringLiteral("pdf"), QStringLiteral("--outdir"), workDir().path(), odt };
    auto convert = [&] {
        QProcess office;
        office.start(soffice, arguments);
        return office.waitForFinished(600000) && office.exitCode() == 0;
    };
    if (!convert()) { // the first run also creates the private profile
        state.SkipWithError("LibreOffice could not convert the ODT");
        return;
    }
    for (auto _ : state)
        convert();
    state.counters["pages"] = pdfPages(workDir().filePath(QStringLiteral("document.pdf")));
}

BENCHMARK(BM_ReportCanvas100Pages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportCanvas100PagesLayoutOnly)->Unit(benchmark::kMillisecond);
// The conversion's CPU time is spent in a child process, which the library's automatic choice of
// iterations would not see, so the count is fixed. It also becomes part of the benchmark's name,
// which Finalize looks up.
BENCHMARK(BM_LibreOfficeOdtToPdf100Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The console output, plus the ratio of the two runs.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Stores seconds per iteration whatever display unit is registered: 4.5 s over 3
        // iterations is kept as 1.5. Failed runs are left out.
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0)
                m_seconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto canvas = m_seconds.find("BM_ReportCanvas100Pages");
        // This key must follow the registration: changing Iterations(3) changes the name, and the
        // ratio would silently no longer be printed. The same happens when a filter leaves out
        // either side.
        const auto office = m_seconds.find("BM_LibreOfficeOdtToPdf100Pages/iterations:3");
        if (canvas != m_seconds.end() && office != m_seconds.end() && canvas->second > 0)
            std::printf("LibreOffice / report canvas: %.1fx\n", office->second / canvas->second);
    }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QGuiApplication, which picks its platform plugin when constructed. A
    // value already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
