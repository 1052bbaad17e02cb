// The composed report (cover, page break, body with its tables) of a case with 1,000 properties
// and 50 subjects, written as RTF, against LibreOffice converting that same RTF to ODT. Both sides
// are processes that start, read their input and write their file:
//
// - BM_ComposeProcess/1000/<chapters>: this program run again with --compose: reading the case
//   folder and the letterhead, composing the document and saving it as RTF;
// - BM_LibreOfficeToOdt/1000/<chapters>: soffice --headless --convert-to odt of the RTF written
//   by the run above (its private profile made once beforehand);
// - BM_ComposeInProcess/1000/<chapters>: the same composition inside this process, for the share
//   of the process start.
// <chapters> 0: every analysis left out (the fixed chapters); 1: every chapter, 250 rows of each
// kind, costs and surfaces.
//
// Run with --benchmark_repetitions=5: the reporter prints min/median/max of each and the ratio
// LibreOffice / ours with min (LibreOffice's fastest over our slowest), median and max.

#include "frame/core/CaseSnapshot.h"
#include "platform/textcontrol/DocumentFile.h"
#include "platform/textcontrol/TextControl.h"
#include "report/core/ComposizioneRelazione.h"
#include "report/core/FascicoloPDF.h"
#include "report/core/IntestazioneStudio.h"
#include "report/core/RegistroAllegati.h"
#include "support/ChildProcess.h"
#include "support/RatioReporter.h"
#include "support/RelazioneBenchCase.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

/// Reads the case, composes its report and saves it as \a rtf; false (and the reason on standard
/// error) on failure.
bool compose(const QString& casePath, const QString& systemPath, const QString& rtf)
{
    CaseSnapshot snapshot;
    SnapshotRow letterhead;
    QString error;
    if (!CaseSnapshot::fromFolder(casePath, snapshot, &error)
        || !LeggiIntestazioneStudio(systemPath, letterhead, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    snapshot.setTable(QStringLiteral("ALLEGATI"), CreaRegistroAllegati(snapshot, casePath));
    ComposizioneInput input;
    input.snapshot = &snapshot;
    input.cArchivioPath = casePath;
    input.systemPath = systemPath;
    input.options.printDate = QDate(2026, 1, 1);
    ReportSession session;
    textcontrol::TextControl control;
    ScriviRelazioneTX(control, input, snapshot, letterhead, session);
    const textcontrol::SaveResult saved = textcontrol::saveDocument(control, rtf);
    if (!saved.ok)
        std::fprintf(stderr, "cannot save %s %s\n", qPrintable(rtf), qPrintable(saved.message));
    return saved.ok;
}

QTemporaryDir& work()
{
    static QTemporaryDir dir;
    return dir;
}

QString rtfOf(benchmark::State& state)
{
    return work().filePath(QStringLiteral("relazione-%1-%2.rtf").arg(state.range(0)).arg(state.range(1)));
}

void BM_ComposeProcess(benchmark::State& state)
{
    bench::BenchCase& c = bench::benchCase(int(state.range(0)), state.range(1) != 0);
    const QString rtf = rtfOf(state);
    for (auto _ : state)
        bench::runChild({ QCoreApplication::applicationFilePath(), QStringLiteral("--compose"),
            c.folder.path(), c.system.path(), rtf });
    state.counters["rtf_kib"] = QFileInfo(rtf).size() / 1024.0;
}

void BM_ComposeInProcess(benchmark::State& state)
{
    bench::BenchCase& c = bench::benchCase(int(state.range(0)), state.range(1) != 0);
    const QString rtf = rtfOf(state) + QStringLiteral(".in.rtf");
    for (auto _ : state)
        if (!compose(c.folder.path(), c.system.path(), rtf))
            return state.SkipWithError("the report could not be composed");
}

void BM_LibreOfficeToOdt(benchmark::State& state)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return state.SkipWithError("soffice not installed (libreoffice-writer-nogui)");
    const QString rtf = rtfOf(state);
    if (!QFileInfo::exists(rtf))
        return state.SkipWithError("run BM_ComposeProcess first (it writes the RTF)");
    const QStringList command { soffice,
        QStringLiteral("-env:UserInstallation=file://") + work().filePath(QStringLiteral("profile")),
        QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
        QStringLiteral("odt"), QStringLiteral("--outdir"), work().path(), rtf };
    static bool profileMade = false;
    if (!profileMade) // the first run also creates the private profile
        bench::runChild(command);
    profileMade = true;
    for (auto _ : state)
        bench::runChild(command);
    const QString odt = work().filePath(QFileInfo(rtf).completeBaseName() + QStringLiteral(".odt"));
    if (!QFileInfo::exists(odt))
        state.SkipWithError("LibreOffice wrote no ODT");
}

BENCHMARK(BM_ComposeProcess)
    ->Args({ 1000, 0 })
    ->Args({ 1000, 1 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_LibreOfficeToOdt)
    ->Args({ 1000, 0 })
    ->Args({ 1000, 1 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ComposeInProcess)->Args({ 1000, 0 })->Args({ 1000, 1 })->Unit(benchmark::kMillisecond);

/// The times, then LibreOffice's over ours.
class ComposizioneReporter : public bench::RatioReporter
{
    void ratios() override
    {
        for (const char* chapters : { "0", "1" }) {
            const std::string args = std::string("/1000/") + chapters + "/iterations:1";
            ratio("BM_LibreOfficeToOdt" + args, "BM_ComposeProcess" + args,
                std::string("LibreOffice / compose, processes, chapters ") + chapters);
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--compose") == 0)
        return compose(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                   QString::fromLocal8Bit(argv[4]))
            ? 0
            : 1;
    benchmark::Initialize(&argc, argv);
    ComposizioneReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
