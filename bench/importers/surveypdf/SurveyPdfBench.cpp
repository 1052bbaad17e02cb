// Reading a 200-page survey PDF (page text and rules) against pdftotext on the same file.
//
//   cmake -S . -B build -DARDEVO_BUILD_BENCH=ON && cmake --build build
//   build/bench/importers/surveypdf/surveypdf_bench

#include "importers/core/SurveyPdfReader.h"
#include "platform/pdf/PdfPageText.h"
#include "platform/pdf/RunsToPdf.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Together these give 2,400 units in the survey.
constexpr int kPages = 200;
constexpr int kUnitsPerPage = 12;

// Path of the generated survey. main sets it before the benchmarks run, and they only read it.
QString g_survey;

// A survey per soggetto of buildings: a heading and a table header on every page, then its units.
bool makeSurvey(const QString& file)
{
    QJsonArray pages;
    int unit = 0;
    for (int p = 0; p < kPages; ++p) {
        QList<testpdf::Run> runs {
            { 30, QStringLiteral("Visura per soggetto - pagina %1").arg(p + 1) },
            { 30, QStringLiteral("Immobili siti nel Comune di SANGIORGIO (Codice Z100)") },
            { 30, QStringLiteral("Catasto Fabbricati") },
            { 38, "N." },
            { 116, "Foglio" },
            { 165, "Particella" },
            { 206, "Sub" },
            { 306, "Categoria" },
            { 380, "Consistenza" },
            { 501, "Rendita" },
            { 562, "Indirizzo" },
        };
        // unit runs on across the pages, so row numbers and parcels do not repeat: the first unit
        // of page 2 has unit = 12 and prints as number 13, sheet 22, parcel 112, sub 4.
        for (int u = 0; u < kUnitsPerPage; ++u, ++unit) {
            runs += QList<testpdf::Run> {
                { 38, QString::number(unit + 1) },
                { 116, QString::number(10 + unit % 40) },
                { 165, QString::number(100 + unit) },
                { 206, QString::number(1 + unit % 9) },
                { 238, "1" },
                { 306, "A/2" },
                { 350, "3" },
                { 380, "5,5 vani" },
                { 501, "Euro 1.234,56" },
                { 562, QStringLiteral("VIA ROMA n. %1 piano 2;").arg(unit) },
                { 562, "Annotazione: classamento e rendita proposti (D.M. 701/94)" },
            };
        }
        QJsonArray array;
        double y = 570;
        for (const testpdf::Run& run : runs) {
            QJsonObject o = testpdf::runObject(run.x, run.text);
            o.insert(QStringLiteral("y"), y);
            // Each run sits 4 lower than the one before it. A page holds 11 + 12 * 11 = 143 runs;
            // run 138, counted from 0, reaches 18, and from there y stops falling, so the last
            // five runs share that height.
            y = y > 20 ? y - 4 : y;
            array.append(o);
        }
        pages.append(QJsonObject { { QStringLiteral("runs"), array } });
    }
    QString error;
    return testpdf::drawPdf(QJsonObject { { QStringLiteral("pagesize"), QJsonArray { 842, 595 } },
                                { QStringLiteral("pages"), pages } },
        file, &error);
}

void BM_SurveyPdfReader(benchmark::State& state)
{
    for (auto _ : state) {
        SurveyPdfReader reader;
        // SkipWithError marks the benchmark as failed and ends the loop at its next test; the rest
        // of this pass still runs.
        if (!reader.read(g_survey))
            state.SkipWithError("no rows");
        benchmark::DoNotOptimize(reader.rows().size());
    }
}

void BM_PdfPageTextLines(benchmark::State& state)
{
    for (auto _ : state) {
        PdfPageText pdf;
        QStringList lines;
        if (!pdf.open(g_survey) || !pdf.allLines(&lines))
            state.SkipWithError("no text");
        benchmark::DoNotOptimize(lines.size());
    }
}

void BM_Pdftotext(benchmark::State& state)
{
    const QString out = g_survey + QStringLiteral(".txt");
    for (auto _ : state) {
        // Each pass starts a new process, so program start-up and writing the text file are timed
        // too. waitForFinished also returns false when pdftotext cannot be started, and it gives
        // up after 120 seconds.
        QProcess process;
        process.start(QStringLiteral("pdftotext"), { g_survey, out });
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            state.SkipWithError("pdftotext failed");
    }
}

BENCHMARK(BM_SurveyPdfReader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PdfPageTextLines)->Unit(benchmark::kMillisecond)->UseRealTime();
// The work is done in a child process, whose CPU time is not counted for this one, so only
// wall-clock time can be compared with the two in-process benchmarks.
BENCHMARK(BM_Pdftotext)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Must outlive the benchmarks: its destructor deletes the folder with the survey and the
    // extracted text.
    QTemporaryDir dir;
    g_survey = dir.filePath(QStringLiteral("visura200.pdf"));
    if (!dir.isValid() || !makeSurvey(g_survey))
        return 2;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
