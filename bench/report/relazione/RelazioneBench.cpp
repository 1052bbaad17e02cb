// The printed report of a case with N properties and 50 subjects (cover, index, body with one
// paragraph per property), against LibreOffice converting an ODT of the same text to PDF.
//
// - BM_ReportInProcess/N: reading the case folder and printing the report, inside this process,
//   for N = 100, 1,000 and 10,000 (the growth with the number of properties); every analysis is
//   left out, so the body has the fixed chapters only.
// - BM_FullReportInProcess/1000: the same case with every chapter: visits, deeds, easements,
//   cadastral documents, permits, constraints, the five documentation analyses, other documents,
//   cost tables, surfaces and the conformity summary. Compared with the one above per page.
// - BM_LibreOfficeFull/1000: LibreOffice converting an ODT of the full report's text, line by
//   line and page by page as printed (pdftotext), against BM_FullReportProcess/1000.
// - BM_ReportProcess/1000: the same as a process of its own (start, Qt, fonts, reading, PDF), the
//   fair counterpart of LibreOffice, which also starts, reads its input and writes a PDF.
// - BM_LibreOffice/1000: soffice --headless --convert-to pdf of the ODT of the same text.
//
// Run with --benchmark_repetitions=5: the reporter prints min/median/max of each and the ratios.

#include "frame/core/CaseSnapshot.h"
#include "frame/core/DescrizioniPratica.h"
#include "frame/core/PraticaVuota.h"
#include "frame/core/TextRoutines.h"
#include "platform/dataset/DataSet.h"
#include "platform/reportcanvas/ReportCanvas.h"
#include "report/core/CapitoliRelazione.h"
#include "report/core/FascicoloPDF.h"
#include "support/RatioReporter.h"
#include "support/RelazioneBenchCase.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bench;

QString propertyLine(const SnapshotRow& p)
{
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    return QStringLiteral("- Catasto Fabbricati, foglio %1, particella %2, sub. %3, categoria %4, classe %5, "
                          "consistenza %6, rendita catastale € %7")
        .arg(p.text(QStringLiteral("FOGLIO")), p.text(QStringLiteral("MAPPALE")),
            p.text(QStringLiteral("SUB")), p.text(QStringLiteral("CATEGORIA")),
            p.text(QStringLiteral("CLASSE")), p.text(QStringLiteral("CONSISTENZA")),
            italian.toString(p.number(QStringLiteral("RENDITA")), 'f', 2));
}

/// Pages of the last report of each benchmark, for the times per page.
std::map<std::string, int>& pagesOf()
{
    static std::map<std::string, int> pages;
    return pages;
}

int pdfPages(const QString& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { pdf });
    info.waitForFinished();
    return QRegularExpression(QStringLiteral("Pages:\\s*(\\d+)"))
        .match(QString::fromUtf8(info.readAllStandardOutput()))
        .captured(1)
        .toInt();
}

/// Reads the case folder and prints its report; false (and the reason on standard error) on failure.
bool printReport(const QString& casePath, const QString& systemPath, ReportSession* sessionOut = nullptr,
    QString* pdfOut = nullptr)
{
    CaseSnapshot snapshot;
    if (!CaseSnapshot::fromFolder(casePath, snapshot))
        return false;
    FascicoloInput input;
    input.snapshot = &snapshot;
    input.cArchivioPath = casePath;
    input.systemPath = systemPath;
    input.options.printDate = QDate(2026, 1, 1);
    ReportSession session;
    QString path;
    QString error;
    if (!CreaFascicoloPDF(input, session, &path, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    if (sessionOut)
        *sessionOut = session;
    if (pdfOut)
        *pdfOut = path;
    return true;
}

void reportInProcess(benchmark::State& state, bool everyChapter)
{
    BenchCase& c = benchCase(int(state.range(0)), everyChapter);
    QString pdf;
    for (auto _ : state)
        if (!printReport(c.folder.path(), c.system.path(), nullptr, &pdf))
            return state.SkipWithError("the report could not be printed");
    state.counters["pages"] = pdfPages(pdf);
    pagesOf()[std::string(everyChapter ? "BM_FullReportInProcess/" : "BM_ReportInProcess/")
        + std::to_string(state.range(0))]
        = int(state.counters["pages"]);
}

void BM_ReportInProcess(benchmark::State& state) { reportInProcess(state, false); }
void BM_FullReportInProcess(benchmark::State& state) { reportInProcess(state, true); }

void reportProcess(benchmark::State& state, bool everyChapter)
{
    BenchCase& c = benchCase(int(state.range(0)), everyChapter);
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--print-report"), c.folder.path(), c.system.path() });
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            state.SkipWithError("the report process failed");
            return;
        }
    }
}

void BM_ReportProcess(benchmark::State& state) { reportProcess(state, false); }
void BM_FullReportProcess(benchmark::State& state) { reportProcess(state, true); }

/// The text of the report as make_odt.py reads it.
QString reportText(const CaseSnapshot& s, const ReportSession& session)
{
    QStringList items;
    const auto add = [&items](const char* kind, const QString& text) {
        items << QLatin1String(kind) + QLatin1Char('\t')
                + QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    };
    add("L", QStringLiteral("Studio Tecnico"));
    for (const QString& t : { session.cTitolo1, session.cSottoTitolo1, session.cTitolo2, session.cTitolo3 })
        add("L", t);
    add("N", QStringLiteral("INDICE"));
    for (const ItemIndice& e : session.aIndice)
        add("L", e.Titolo + QStringLiteral(" ........ ") + QString::number(e.Pagina));
    const SnapshotRow dati = s.record(QStringLiteral("DATI"));
    add("N", QString());
    add("T", QStringLiteral("1. SCOPO DELLA DUE DILIGENCE"));
    add("P", dati.text(QStringLiteral("SCOPODUEDILIGENCE")));
    add("B", QString());
    add("T", QStringLiteral("2. COMMITTENTI"));
    add("P", MethodsGenerali::DescriviSoggetti(s, false, false, true) + QLatin1Char('.'));
    add("B", QString());
    add("T", QStringLiteral("3. TECNICO REDATTORE"));
    add("P",
        QStringLiteral("- ") + MethodsGenerali::DescriviProfessionista(s, false, false, false)
            + QLatin1Char('.'));
    add("B", QString());
    add("T", QStringLiteral("4. IDENTIFICAZIONE DELL'IMMOBILE"));
    add("P", QStringLiteral("Immobile sito in ") + MethodsGenerali::DescriviUbicazione(s) + QLatin1Char('.'));
    add("U", QStringLiteral("DATI CATASTALI"));
    for (const SnapshotRow& p : s.table(QStringLiteral("IMMOBILI")))
        add("P", propertyLine(p));
    add("N", QStringLiteral("5. CONCLUSIONI"));
    add("P",
        MethodsGenerali::SostituisciVariabiliProfessionista(s, dati.text(QStringLiteral("CONCLUSIONI"))));
    return items.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

/// The printed text of \a pdf as make_odt.py reads it: each printed line a line, flowing over
/// LibreOffice's own pages (the running header and footer are its own too, so they are left out).
QString printedText(const QString& pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    text.waitForFinished(600000);
    const QRegularExpression furniture(
        QStringLiteral("Pagina \\d+ di \\d+$|^RELAZIONE DI DUE DILIGENCE \\("));
    QStringList items;
    bool blank = false;
    for (const QString& line : QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString simple = QString(line).remove(QLatin1Char('\f')).simplified();
        // pdftotext -layout adds blank lines between lines of different heights; a run of them
        // stands for one blank line of the report.
        if (simple.isEmpty()) {
            if (!blank)
                items << QStringLiteral("B\t");
            blank = true;
        } else if (!furniture.match(simple).hasMatch()) {
            items << QStringLiteral("L\t") + simple;
            blank = false;
        }
    }
    return items.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void libreOffice(benchmark::State& state, bool everyChapter)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        state.SkipWithError("soffice not installed (libreoffice-writer-nogui)");
        return;
    }
    BenchCase& c = benchCase(int(state.range(0)), everyChapter);
    static QTemporaryDir work;
    ReportSession session;
    QString pdf;
    printReport(c.folder.path(), c.system.path(), &session, &pdf);
    CaseSnapshot snapshot;
    CaseSnapshot::fromFolder(c.folder.path(), snapshot);
    const QString tsv = work.filePath(QStringLiteral("report.tsv"));
    const QString odt = work.filePath(QStringLiteral("report.odt"));
    QFile file(tsv);
    const QString text = everyChapter ? printedText(pdf) : reportText(snapshot, session);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return state.SkipWithError("cannot write the text");
    file.close();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(ARDEVO_BENCH_SOURCE_DIR "/make_odt.py"), tsv, odt });
    python.waitForFinished();
    const QStringList arguments { QStringLiteral("-env:UserInstallation=file://")
            + work.filePath(QStringLiteral("profile")),
        QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
        QStringLiteral("pdf"), QStringLiteral("--outdir"), work.path(), odt };
    const auto convert = [&] {
        QProcess office;
        office.start(soffice, arguments);
        return office.waitForFinished(600000) && office.exitCode() == 0;
    };
    if (!convert()) // the first run also creates the private profile
        return state.SkipWithError("LibreOffice could not convert the ODT");
    for (auto _ : state)
        convert();
    state.counters["pages"] = pdfPages(work.filePath(QStringLiteral("report.pdf")));
    pagesOf()[std::string(everyChapter ? "BM_LibreOfficeFull/" : "BM_LibreOffice/")
        + std::to_string(state.range(0)) + "/iterations:1"]
        = int(state.counters["pages"]);
}

void BM_LibreOffice(benchmark::State& state) { libreOffice(state, false); }
void BM_LibreOfficeFull(benchmark::State& state) { libreOffice(state, true); }

BENCHMARK(BM_ReportInProcess)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullReportInProcess)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportProcess)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FullReportProcess)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LibreOffice)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LibreOfficeFull)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

/// The times, then LibreOffice's over ours and the growth with the size of the case.
class RelazioneReporter : public bench::RatioReporter
{
    void ratios() override
    {
        ratio("BM_LibreOffice/1000/iterations:1", "BM_ReportProcess/1000/iterations:1",
            "LibreOffice / report (processes)");
        ratio("BM_LibreOffice/1000/iterations:1", "BM_ReportInProcess/1000",
            "LibreOffice / report (in process)");
        ratio("BM_LibreOfficeFull/1000/iterations:1", "BM_FullReportProcess/1000/iterations:1",
            "LibreOffice / full report (processes)");
        ratio("BM_ReportInProcess/1000", "BM_ReportInProcess/100", "1,000 / 100 properties");
        perPage("BM_FullReportInProcess/1000", "BM_ReportInProcess/1000", "full / fixed chapters, per page");
        pagesOf()["BM_FullReportProcess/1000/iterations:1"] = pagesOf()["BM_FullReportInProcess/1000"];
        perPage("BM_LibreOfficeFull/1000/iterations:1", "BM_FullReportProcess/1000/iterations:1",
            "LibreOffice / full report, per page");
        ratio("BM_ReportInProcess/10000", "BM_ReportInProcess/1000", "10,000 / 1,000 properties");
    }

    /// The ratio of the times per page of \a a and \a b.
    void perPage(const std::string& a, const std::string& b, const char* label)
    {
        const int pa = pagesOf()[a];
        const int pb = pagesOf()[b];
        if (pa == 0 || pb == 0)
            return;
        const std::string pages = " (" + std::to_string(pa) + " and " + std::to_string(pb) + " pages)";
        ratio(a, b, label, double(pb) / pa, pages.c_str());
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--print-report") == 0)
        return printReport(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    RelazioneReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
