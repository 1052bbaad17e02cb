// The property list of a case with N properties, against LibreOffice converting a CSV of the same
// rows (the thirteen values of the spreadsheet and the municipality) to XLS.
//
// - BM_ListPdfInProcess/N, BM_ListXlsInProcess/N: reading IMMOBILI.XML of the case and writing the
//   list, inside this process, for N = 1,000 and 10,000 (the growth with the number of rows).
// - BM_ListPdfProcess/10000, BM_ListXlsProcess/10000: the same as a process of its own (start, Qt
//   with its GUI and fonts for either format, reading the case, writing the file), the fair
//   counterpart of LibreOffice, which also starts whole, reads its input and writes its output.
// - BM_LibreOfficeCsvToXls/10000: soffice --headless --convert-to xls of the CSV, private profile.
//
// Run with --benchmark_repetitions=5: after the console output come min/median/max of each and
// of the ratios LibreOffice / ours (min: fastest LibreOffice over slowest ours).

#include "frame/core/CaseSnapshot.h"
#include "frame/core/PraticaVuota.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"
#include "report/core/StampaBrogliaccioImmobili.h"
#include "support/ChildProcess.h"
#include "support/RatioReporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

const char* const kComuni[] = { "COMO", "LECCO", "BERGAMO", "SAN GIOVANNI BIANCO" };

/// A case folder with \a count properties (runs of 25 in one municipality) and a system folder
/// with the letterhead.
struct BenchCase
{
    explicit BenchCase(int count)
    {
        dataset::DataSet letterhead;
        letterhead.setFieldDefs({ dataset::wideString(QStringLiteral("RAGIONESOCIALE"), 80) });
        letterhead.createDataSet();
        letterhead.append();
        letterhead.fieldByName(QStringLiteral("RAGIONESOCIALE"))->setValue(QStringLiteral("Studio Tecnico"));
        letterhead.post();
        letterhead.saveToFile(system.filePath(QStringLiteral("INTESTAZIONE.CDS")));
        if (!CreaPraticaVuota(folder.path(), dataset::DataPacket {}))
            std::abort();
        const QString path = folder.filePath(QStringLiteral("IMMOBILI.XML"));
        dataset::DataSet t;
        t.loadFromFile(path);
        const auto set = [&t](const char* field, const QVariant& value) {
            t.fieldByName(QLatin1String(field))->setValue(value);
        };
        for (int i = 0; i < count; ++i) {
            t.append();
            set("COMUNE", QLatin1String(kComuni[(i / 25) % 4]));
            set("SEZIONE", QStringLiteral("B"));
            set("FOGLIO", QString::number(10 + i % 40));
            set("MAPPALE", QString::number(100 + i));
            set("SUB", QString::number(1 + i % 12));
            set("UBICAZIONE", QStringLiteral("Via Roma %1, piano %2").arg(i + 1).arg(i % 5));
            set("ZONA", QStringLiteral("1"));
            set("CATEGORIA", QStringLiteral("A/2"));
            set("CLASSE", QString::number(1 + i % 5));
            set("CONSISTENZA", QStringLiteral("%1 vani").arg(3 + i % 6));
            set("RENDITA", 250.5 + i);
            set("DIVENDO", 1);
            set("DIVORE", 1 + i % 4);
            set("VALORECATASTALE", (250.5 + i) * 126);
            t.post();
        }
        t.saveToFile(path, dataset::PacketFormat::XmlUtf8);
    }

    QTemporaryDir system;
    QTemporaryDir folder;
    QTemporaryDir out;
};

BenchCase& benchCase(int count)
{
    static std::map<int, std::unique_ptr<BenchCase>> cases;
    auto& slot = cases[count];
    if (!slot)
        slot = std::make_unique<BenchCase>(count);
    return *slot;
}

/// Reads IMMOBILI.XML of \a casePath and writes the list in \a format into \a outPath.
bool writeList(const QString& casePath, const QString& systemPath, const QString& outPath, int format)
{
    CaseSnapshot snapshot;
    QString error;
    if (!snapshot.readTable(casePath, QStringLiteral("IMMOBILI.XML"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    Settaggi::cSystemPath = systemPath;
    Settaggi::cTempPath = outPath;
    TStampaBrogliaccioImmobiliForm form(snapshot, format);
    if (!form.CreaBrogliaccio(nullptr, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return true;
}

void inProcess(benchmark::State& state, int format)
{
    BenchCase& c = benchCase(int(state.range(0)));
    for (auto _ : state)
        if (!writeList(c.folder.path(), c.system.path(), c.out.path(), format))
            return state.SkipWithError("the list could not be written");
    state.counters["rows"] = double(state.range(0));
}

void BM_ListPdfInProcess(benchmark::State& state) { inProcess(state, 1); }
void BM_ListXlsInProcess(benchmark::State& state) { inProcess(state, 2); }

void asProcess(benchmark::State& state, int format)
{
    BenchCase& c = benchCase(int(state.range(0)));
    double peak = 0;
    for (auto _ : state) {
        const bench::ChildRun run
            = bench::runChild({ QCoreApplication::applicationFilePath(), QStringLiteral("--write"),
                QString::number(format), c.folder.path(), c.system.path(), c.out.path() });
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakMiB);
    }
    state.counters["peak_MiB"] = peak;
}

void BM_ListPdfProcess(benchmark::State& state) { asProcess(state, 1); }
void BM_ListXlsProcess(benchmark::State& state) { asProcess(state, 2); }

QString csvField(const QString& text)
{
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\""))
        + QLatin1Char('"');
}

/// The rows of the list as CSV: the municipality, then the thirteen spreadsheet values.
QByteArray csvOf(const QString& casePath)
{
    CaseSnapshot snapshot;
    snapshot.readTable(casePath, QStringLiteral("IMMOBILI.XML"));
    QStringList lines { QStringLiteral(
        "Comune,#,Sez,FGL,Num.,Sub,Ubicazione,ZC,CAT,CL,Consistenza,Rendita,Quota,Valore catastale") };
    for (const RigaBrogliaccio& r : righeBrogliaccio(snapshot.table(QStringLiteral("IMMOBILI"))))
        lines << QStringList { csvField(r.comune), QString::number(r.numero), csvField(r.sezione),
            csvField(r.foglio), csvField(r.mappale), csvField(r.sub), csvField(r.ubicazione),
            csvField(r.zona), csvField(r.categoria), csvField(r.classe), csvField(r.consistenza),
            QString::number(r.rendita, 'f', 2), csvField(r.quota),
            QString::number(r.valoreCatastale, 'f', 2) }
                     .join(QLatin1Char(','));
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

void BM_LibreOfficeCsvToXls(benchmark::State& state)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return state.SkipWithError("soffice not installed (libreoffice-calc-nogui)");
    BenchCase& c = benchCase(int(state.range(0)));
    static QTemporaryDir work;
    const QString csv = work.filePath(QStringLiteral("brogliaccio.csv"));
    QFile file(csv);
    if (!file.open(QIODevice::WriteOnly) || file.write(csvOf(c.folder.path())) < 0)
        return state.SkipWithError("cannot write the CSV");
    file.close();
    const QStringList command { soffice,
        QStringLiteral("-env:UserInstallation=file://") + work.filePath(QStringLiteral("profile")),
        QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
        QStringLiteral("xls"), QStringLiteral("--infilter=CSV:44,34,76,1"), QStringLiteral("--outdir"),
        work.path(), csv };
    bench::runChild(command); // the first run also creates the private profile
    double peak = 0;
    for (auto _ : state) {
        const bench::ChildRun run = bench::runChild(command);
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakMiB);
    }
    if (!QFile::exists(work.filePath(QStringLiteral("brogliaccio.xls"))))
        return state.SkipWithError("LibreOffice wrote no XLS");
    state.counters["peak_MiB"] = peak;
}

BENCHMARK(BM_ListPdfInProcess)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListXlsInProcess)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPdfProcess)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_ListXlsProcess)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_LibreOfficeCsvToXls)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Both formats start as the program does, with the GUI (fonts, platform plugin): writing the
    // spreadsheet alone needs no fonts, but LibreOffice, on the other side, starts whole too.
    QGuiApplication app(argc, argv);
    if (argc == 6 && qstrcmp(argv[1], "--write") == 0) {
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        return writeList(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                   QString::fromLocal8Bit(argv[5]), QByteArray(argv[2]).toInt())
            ? 0
            : 1;
    }
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    const std::string office = "BM_LibreOfficeCsvToXls/10000/iterations:1/manual_time";
    reporter.addRatio(
        office, "BM_ListPdfProcess/10000/iterations:1/manual_time", "LibreOffice XLS / our PDF (processes)");
    reporter.addRatio(
        office, "BM_ListXlsProcess/10000/iterations:1/manual_time", "LibreOffice XLS / our XLS (processes)");
    reporter.addRatio("BM_ListPdfInProcess/10000", "BM_ListPdfInProcess/1000", "PDF 10,000 / 1,000 rows");
    reporter.addRatio("BM_ListXlsInProcess/10000", "BM_ListXlsInProcess/1000", "XLS 10,000 / 1,000 rows");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
