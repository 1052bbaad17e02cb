// Filling the placeholders of one 50-page letter (2,250 paragraphs of running text, read from
// RTF once) that holds 200, 2,000 or 20,000 placeholders spread evenly over it: the same text and
// the same case each time, only the number of placeholders changes. Each size repeats 5 times
// on a fresh copy of the document (the copy is not timed). The time per placeholder is printed
// with its minimum, median and maximum over the repetitions; a filling that is linear in the
// number of placeholders keeps it flat (or falling, as the fixed scan of the text is shared by
// more placeholders), where a quadratic one would grow tenfold from one size to the next.

#include "frame/core/CaseSnapshot.h"
#include "platform/textcontrol/RtfReader.h"
#include "platform/textcontrol/RtfWriter.h"
#include "report/core/LettereTestiBase.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kParagraphs = 2250; // 45 lines a page, 50 pages

const QString kFiller
    = QStringLiteral("Il tecnico ha svolto gli accertamenti presso gli uffici competenti. ");

// Placeholders of every kind: short and long values, a multi-line list, one that stays.
const QStringList kMix { QStringLiteral("$DATASTAMPA$"), QStringLiteral("$COMUNE-IMMOBILE$"),
    QStringLiteral("$DATI-PROFESSIONISTA$"), QStringLiteral("$DATI-SOGGETTO$"),
    QStringLiteral("$DATI-CATASTALI$"), QStringLiteral("$INTESTAZIONE-FAX$"),
    QStringLiteral("$IMMOBILE-PARTICOMUNI$") };

CaseSnapshot& caseSnapshot()
{
    static CaseSnapshot snapshot = [] {
        CaseSnapshot s;
        s.setTable(QStringLiteral("SOGGETTI"),
            SnapshotRows(
                { "IDUNICO", "TIPO", "NATURA", "COGNOME-RAGSOC", "NOME", "SESSO", "LDIRES", "PDIRES" })
                .add({ 1, 1, "PERSONA FISICA", "ROSSI", "Mario", "MASCHILE", "COMO", "CO" })
                .rows());
        s.setTable(QStringLiteral("PROFESSIONISTA"),
            SnapshotRows(
                { "TITOLOPROFESSIONALE", "NOME", "COGNOME-RAGSOC", "LSEDELEG", "PSEDELEG", "CODFIS" })
                .add({ "Geometra", "Luca", "Verdi", "BERGAMO", "BG", "VRDLCU80A01A794X" })
                .rows());
        s.setTable(QStringLiteral("DATI"),
            SnapshotRows({ "COMUNE", "IMMOBILIPARTICOMUNI" }).add({ "CANTU'", "cortile e androne" }).rows());
        s.setTable(QStringLiteral("IMMOBILI"),
            SnapshotRows({ "CATASTO", "FOGLIO", "MAPPALE", "SUB" })
                .add({ "CF", "3", "120", "4" })
                .add({ "CF", "3", "120", "5" })
                .rows());
        return s;
    }();
    return snapshot;
}

/// The letter with \a count placeholders, read from RTF.
const QTextDocument& letter(int count)
{
    static std::map<int, std::unique_ptr<QTextDocument>> letters;
    auto& slot = letters[count];
    if (!slot) {
        QStringList paragraphs;
        int placed = 0;
        for (int p = 0; p < kParagraphs; ++p) {
            QString text = kFiller;
            // Paragraph p holds the placeholders numbered up to (p + 1) * count / kParagraphs.
            for (const int until = int(qint64(p + 1) * count / kParagraphs); placed < until; ++placed)
                text += kMix.at(placed % kMix.size()) + QLatin1Char(' ');
            paragraphs << text + kFiller;
        }
        QTextDocument plain;
        plain.setPlainText(paragraphs.join(QLatin1Char('\n')));
        slot = std::make_unique<QTextDocument>();
        textcontrol::readRtf(textcontrol::writeRtf(plain, {}), *slot);
        slot->setUndoRedoEnabled(false);
    }
    return *slot;
}

void BM_Fill(benchmark::State& state)
{
    const int count = int(state.range(0));
    lettere::DatiComposizione dati;
    dati.snapshot = &caseSnapshot();
    dati.selezionati = { 1 };
    dati.dataStampa = QDate(2021, 3, 5);
    int replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QTextDocument> copy(letter(count).clone());
        copy->setUndoRedoEnabled(false);
        state.ResumeTiming();
        replaced = lettere::RiempiSegnaposto(*copy, dati);
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
    state.counters["placeholders"] = count;
    state.counters["replaced"] = replaced;
}

BENCHMARK(BM_Fill)
    ->Arg(200)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

/// The console output, plus the time per placeholder of each size.
class PerPlaceholderReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0 && run.run_type == Run::RT_Iteration) {
                const double count = run.counters.at("placeholders");
                m_microseconds[int(count)].push_back(
                    run.real_accumulated_time / double(run.iterations) / count * 1e6);
            }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (auto& [count, times] : m_microseconds) {
            std::sort(times.begin(), times.end());
            std::printf("%6d placeholders in 50 pages: per placeholder min %.2f median %.2f max %.2f us\n",
                count, times.front(), times[times.size() / 2], times.back());
        }
    }

private:
    std::map<int, std::vector<double>> m_microseconds;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PerPlaceholderReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
