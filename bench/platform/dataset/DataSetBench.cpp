#include "platform/dataset/DataSet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QRandomGenerator>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace dataset;

namespace {

constexpr int kRows = 20000;

QString randomName(QRandomGenerator& random)
{
    static const char* const stems[] = { "Rossi", "D'Amico", "Dell'Acqua", "De Luca", "Bianchi", "Àlberti",
        "Ferrari", "Esposito", "Romano", "Colombo", "Ricci", "Marino", "Greco", "Bruno", "Gallo", "Conti" };
    return QString::fromUtf8(stems[random.bounded(16)]) + QString::number(random.bounded(100000));
}

void defineSubjects(DataSet& ds)
{
    ds.setFieldDefs({ smallInt("TIPO"), wideString("COGNOME-RAGSOC", 60), wideString("NOME", 60),
        autoInc("IDUNICO"), integer("ORDINE"), wideMemo("NOTE") });
}

DataPacket subjectsPacket()
{
    DataSet ds;
    defineSubjects(ds);
    ds.createDataSet();
    QRandomGenerator random(42);
    for (int i = 0; i < kRows; ++i) {
        ds.append();
        ds.fieldByName("TIPO")->setAsInteger(1 + random.bounded(3));
        ds.fieldByName("COGNOME-RAGSOC")->setAsString(randomName(random));
        ds.fieldByName("NOME")->setAsString(randomName(random));
        ds.fieldByName("ORDINE")->setAsInteger(i + 1);
        ds.post();
    }
    return ds.toPacket();
}

const DataPacket& packet()
{
    static const DataPacket p = subjectsPacket();
    return p;
}

// Taking 20,000 loaded rows into a dataset: every value is converted to its field.
void BM_FromPacket(benchmark::State& state)
{
    const DataPacket& p = packet();
    for (auto _ : state) {
        DataSet ds;
        ds.fromPacket(p);
        benchmark::DoNotOptimize(ds.recordCount());
    }
}
BENCHMARK(BM_FromPacket)->Unit(benchmark::kMillisecond);

// 20,000 appends and posts with the subjects' primary index active.
void BM_AppendUnderPrimaryIndex(benchmark::State& state)
{
    for (auto _ : state) {
        DataSet ds;
        defineSubjects(ds);
        ds.createDataSet();
        ds.addIndex(
            "PrimaryIndex", "TIPO;COGNOME-RAGSOC;NOME;IDUNICO", IndexOption::Primary | IndexOption::Unique);
        ds.setIndexName("PrimaryIndex");
        QRandomGenerator random(7);
        for (int i = 0; i < kRows; ++i) {
            ds.append();
            ds.fieldByName("TIPO")->setAsInteger(1 + random.bounded(3));
            ds.fieldByName("COGNOME-RAGSOC")->setAsString(randomName(random));
            ds.fieldByName("NOME")->setAsString(randomName(random));
            ds.post();
        }
        benchmark::DoNotOptimize(ds.recordCount());
    }
}
BENCHMARK(BM_AppendUnderPrimaryIndex)->Unit(benchmark::kMillisecond);

// Sorting 20,000 loaded rows in Italian collation on a three-field key.
void BM_BuildIndex(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        DataSet ds;
        ds.fromPacket(packet());
        state.ResumeTiming();
        ds.setIndexFieldNames("TIPO;COGNOME-RAGSOC;NOME;IDUNICO");
        benchmark::DoNotOptimize(ds.recNo());
    }
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond);

// A second dataset of the same loaded and sorted rows, sorted the same way (the main window's
// lookup copy of the municipalities): values and order are taken over, not worked out again.
void BM_FromDataSetSorted(benchmark::State& state)
{
    DataSet source;
    source.fromPacket(packet());
    source.setIndexFieldNames("TIPO;COGNOME-RAGSOC;NOME;IDUNICO");
    for (auto _ : state) {
        DataSet copy;
        copy.fromDataSet(source);
        copy.setIndexFieldNames("TIPO;COGNOME-RAGSOC;NOME;IDUNICO");
        benchmark::DoNotOptimize(copy.recNo());
    }
}
BENCHMARK(BM_FromDataSetSorted)->Unit(benchmark::kMillisecond);

// Renumbering every row from the last backwards, as an insertion before the first row does.
void BM_RenumberAll(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        DataSet ds;
        ds.fromPacket(packet());
        ds.addIndex("PrimaryIndex", "ORDINE;IDUNICO", IndexOption::Primary | IndexOption::Unique);
        ds.setIndexName("PrimaryIndex");
        Field* ordine = ds.fieldByName("ORDINE");
        state.ResumeTiming();
        ControlsDisabler frozen(ds);
        for (ds.last(); !ds.bof(); ds.prior()) {
            ds.edit();
            ordine->setAsInteger(ordine->asInteger() + 1);
            ds.post();
        }
    }
}
BENCHMARK(BM_RenumberAll)->Unit(benchmark::kMillisecond);

// Deleting every row from the first one on under the primary index.
void BM_DeleteAll(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        DataSet ds;
        ds.fromPacket(packet());
        ds.setIndexFieldNames("TIPO;COGNOME-RAGSOC;NOME;IDUNICO");
        ds.first();
        state.ResumeTiming();
        while (!ds.isEmpty())
            ds.deleteRecord();
    }
}
BENCHMARK(BM_DeleteAll)->Unit(benchmark::kMillisecond);

// Deleting every row against loading the same rows. Both sides start from the same packet of
// 50,000 subjects: "load" takes the rows into a new dataset (and, for the indexed case, sorts
// them), "delete" then removes every row one deleteRecord() at a time from the first, with the
// change log kept. Reported: delete time / load time over the repetitions (min, median, max).
void deleteAgainstLoad(benchmark::State& state, bool indexed)
{
    static const DataPacket big = [] {
        DataPacket p = packet();
        const qsizetype base = p.rows.size();
        const int idunico = 3;
        for (qsizetype copy = 1; p.rows.size() < 50000; ++copy) {
            for (qsizetype i = 0; i < base && p.rows.size() < 50000; ++i) {
                QVariantList row = p.rows.at(i);
                row[idunico] = qlonglong(copy * base + i + 1);
                p.rows.append(row);
            }
        }
        p.autoIncValue = p.rows.size() + 1;
        return p;
    }();
    std::vector<double> ratios;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        DataSet ds;
        ds.fromPacket(big);
        if (indexed)
            ds.setIndexFieldNames("TIPO;COGNOME-RAGSOC;NOME;IDUNICO");
        ds.first();
        const qint64 load = timer.nsecsElapsed();
        timer.restart();
        while (!ds.isEmpty())
            ds.deleteRecord();
        const qint64 remove = timer.nsecsElapsed();
        benchmark::DoNotOptimize(ds.changeCount());
        ratios.push_back(double(remove) / double(std::max<qint64>(load, 1)));
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["rows"] = double(big.rows.size());
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio_median"] = ratios[ratios.size() / 2];
    state.counters["ratio_max"] = ratios.back();
}

void BM_DeleteAllAgainstLoad(benchmark::State& state) { deleteAgainstLoad(state, false); }
BENCHMARK(BM_DeleteAllAgainstLoad)->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_DeleteAllAgainstLoadIndexed(benchmark::State& state) { deleteAgainstLoad(state, true); }
BENCHMARK(BM_DeleteAllAgainstLoadIndexed)->Unit(benchmark::kMillisecond)->Iterations(7);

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
