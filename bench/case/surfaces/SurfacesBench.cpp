/*
 * Times how long a table of surfaces takes to recompute when one percentage changes in every row,
 * at four sizes from 1,000 to 10,000 rows. The benchmark fills a data set through its row handlers
 * before the timed loop; each iteration then walks the whole set, rewrites the percentage and
 * reads the totals. The timed edits go to the data set itself, and the handlers built on it are
 * called only for the totals.
 */
#include "case/core/SurfaceRows.h"
#include "frame/core/CaseSchema.h"
#include "platform/dataset/DataSet.h"

#include <QCoreApplication>
#include <QLocale>
#include <benchmark/benchmark.h>

namespace {

// A criterion's percentage changes: every row takes it (edit, assignment, post), its
// commercial area is computed again, and the footer sums follow.
void BM_RecalculateAfterCriterionChange(benchmark::State& state)
{
    const int count = int(state.range(0));
    dataset::DataSet superfici;
    superfici.setFieldDefs(caseschema::findCaseFile(QStringLiteral("SUPERFICI.XML"))->fields);
    superfici.createDataSet();
    surfaces::SurfaceRows handlers(superfici);
    surfaces::SurfaceRows* rows = &handlers;
    {
        dataset::ControlsDisabler disabled(superfici);
        for (int i = 0; i < count; ++i) {
            rows->appendi();
            superfici.edit();
            // The text is an expression that differs by row: at i = 100 it is "3*4,5+3", because
            // 100 % 97 is 3.
            superfici.fieldByName(QStringLiteral("SUPLORDA"))
                ->setText(QStringLiteral("3*4,5+%1").arg(i % 97));
            superfici.post();
        }
    }
    dataset::Field* coefficiente = superfici.fieldByName(QStringLiteral("COEFFICIENTE"));
    double percentage = 25;
    double sum = 0;
    for (auto _ : state) {
        // The first pass writes 35, the next 25, and so on, so two passes in a row never store the
        // same value.
        percentage = percentage == 25 ? 35 : 25;
        dataset::ControlsDisabler disabled(superfici);
        for (superfici.first(); !superfici.eof(); superfici.next()) {
            superfici.edit();
            coefficiente->setAsDouble(percentage);
            superfici.post();
        }
        sum = rows->totals().commerciale;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows"] = count;
    // Seconds per row; linear work keeps it flat across the sizes.
    state.counters["per_row"] = benchmark::Counter(double(count) * double(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RecalculateAfterCriterionChange)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
