// Load and save of a 20,000-row packet against a bare QXmlStreamReader pass over the same file.
// The goal is a load within 3x of the bare pass; the ratio is printed at the end.

#include "platform/dataset/DataPacket.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>
#include <map>
#include <string>

using namespace dataset;

namespace {

constexpr int kRows = 20000;

// A property list the size of a busy case: the field mix of IMMOBILI, accented text, memos
// with line ends, dates and fixed-point values.
DataPacket makePacket()
{
    DataPacket p;
    // The order matters: makePacket fills the rows by position, so r[13] is RENDITA and r[27] is
    // CALVALORECATASTALE. A field inserted in the middle shifts the indexes after it.
    p.fields = { integer("ORDINE"), autoInc("IDUNICO"), wideString("CATASTO", 4), wideString("SEZIONE", 8),
        wideString("FOGLIO", 7), wideString("MAPPALE", 8), wideString("SUB", 5), wideString("UBICAZIONE", 80),
        wideString("NCIVICO", 10), wideString("ZONA", 7), wideString("CATEGORIA", 5), wideString("CLASSE", 4),
        wideString("CONSISTENZA", 9), dec2("RENDITA"), dec2("RDL"), dec2("RAL"), integer("DIVENDO"),
        integer("DIVORE"), wideString("DIRITTO", 25), integer("ETA"), dec2("VALORECATASTALE"),
        wideMemo("GRAFFATI"), wideMemo("GRAFFATITESTO"), wideMemo("QUOTE"), wideMemo("QUOTETESTO"),
        integer("IDZONA"), wideMemo("ZONATESTO"), boolean("CALVALORECATASTALE"), wideString("COMUNE", 40),
        wideString("PROVINCIA", 2), wideString("CAP", 5), wideString("FRAZIONE", 80), wideString("PIANO", 60),
        wideString("SCALA", 5), wideString("INTERNO", 5) };
    for (int i = 1; i <= kRows; ++i) {
        // Starts as 35 invalid QVariants. The ten positions not assigned below, such as 3
        // (SEZIONE) and 9 (ZONA), stay that way, so each row mixes filled and empty fields.
        QVariantList r(p.fields.size());
        r[0] = i;
        r[1] = i;
        r[2] = QStringLiteral("CF");
        // The remainders make the values repeat at different periods: row 1000 gets sheet 30,
        // parcel 0 and sub 10.
        r[4] = QString::number(i % 97);
        r[5] = QString::number(i % 1000);
        r[6] = QString::number(i % 30);
        r[7] = QString::fromUtf8("Via Garibaldi, località Città Alta n. %1").arg(i);
        r[8] = QString::number(i % 200);
        r[10] = QStringLiteral("A/2");
        r[11] = QString::number(i % 5);
        r[12] = QStringLiteral("5,5 vani");
        r[13] = 1234.56 + i;
        r[15] = 12.5;
        r[16] = 1;
        r[17] = 2;
        r[18] = QStringLiteral("PIENA PROPRIETA'");
        r[20] = 155555.25 + i;
        r[22] = QStringLiteral("Foglio 12 mappale 34\r\nFoglio 12 mappale 35");
        r[23] = QStringLiteral("1;1/2;Rossi Mario\r\n2;1/2;Bianchi Anna");
        r[24] = QString::fromUtf8("Rossi Mario proprietà per 1/2, Bianchi Anna proprietà per 1/2");
        r[27] = (i % 2) == 0;
        r[28] = QString::fromUtf8("FORLÌ");
        r[29] = QStringLiteral("FC");
        r[30] = QStringLiteral("47121");
        r[32] = QStringLiteral("T-1");
        p.rows.append(r);
    }
    // One past the highest IDUNICO in the rows, so a number taken from here does not collide with
    // an existing one.
    p.autoIncValue = kRows + 1;
    return p;
}

// The input of all the benchmarks: one packet in memory and the same packet saved as XML and as
// binary. The temporary folder is a member, so both files exist as long as this object does and
// are deleted with it.
struct Files
{
    QTemporaryDir dir;
    QString xml;
    QString binary;
    DataPacket packet;
    Files()
    {
        packet = makePacket();
        xml = dir.filePath("IMMOBILI.XML");
        binary = dir.filePath("IMMOBILI.CDS");
        savePacketFile(xml, packet, PacketFormat::XmlPlain);
        savePacketFile(binary, packet, PacketFormat::Binary);
    }
};

// Built on the first call and kept until the program exits. Later calls return the same object, so
// the load and save benchmarks work on the same rows.
Files& files()
{
    static Files f;
    return f;
}

void BM_LoadXml(benchmark::State& state)
{
    for (auto _ : state) {
        DataPacket p;
        // The row count is checked too, so a load that reports success but returns fewer or more
        // rows does not count as a valid timing. p is destroyed inside the loop, so freeing the
        // rows is part of the measured time.
        if (!loadPacketFile(files().xml, p) || p.rows.size() != kRows)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(p);
    }
}

// What any reader has to do at least: read the file and tokenize it, looking at every value.
void BM_BareStreamReaderPass(benchmark::State& state)
{
    for (auto _ : state) {
        QFile f(files().xml);
        f.open(QIODevice::ReadOnly);
        // Opening and reading the file stay inside the loop, because the load it is compared with
        // also starts from a path.
        const QByteArray bytes = f.readAll();
        QXmlStreamReader xml(bytes);
        qsizetype total = 0;
        while (!xml.atEnd()) {
            // Only start elements carry attributes. Adding up the value lengths makes the pass
            // touch each value without converting it.
            if (xml.readNext() == QXmlStreamReader::StartElement) {
                for (const QXmlStreamAttribute& a : xml.attributes())
                    total += a.value().size();
            }
        }
        // The loop above ends on an error as well as at the end of the document; only this test
        // tells the two apart.
        if (xml.hasError())
            state.SkipWithError("stream reader failed");
        benchmark::DoNotOptimize(total);
    }
}

void BM_SaveXml(benchmark::State& state)
{
    // A file of its own, overwritten on each pass, so saving never changes the files that the load
    // benchmarks read.
    const QString path = files().dir.filePath("SAVE.XML");
    for (auto _ : state)
        savePacketFile(path, files().packet, PacketFormat::XmlPlain);
}

void BM_LoadBinary(benchmark::State& state)
{
    for (auto _ : state) {
        DataPacket p;
        if (!loadPacketFile(files().binary, p) || p.rows.size() != kRows)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(p);
    }
}

void BM_SaveBinary(benchmark::State& state)
{
    const QString path = files().dir.filePath("SAVE.CDS");
    for (auto _ : state)
        savePacketFile(path, files().packet, PacketFormat::Binary);
}

// main looks up the results of this benchmark and the next by function name, so renaming either
// means changing the string there. Both must also keep the same time unit, because their times are
// divided as they stand.
BENCHMARK(BM_LoadXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareStreamReaderPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBinary)->Unit(benchmark::kMillisecond);

// Prints as usual and remembers the times, so that the ratio can be given at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Plain runs, or the means when repetitions are asked for.
        for (const Run& run : runs) {
            // With repetitions the library reports the single runs first and the aggregates after
            // them, so the mean overwrites the last single time. Median and deviation entries are
            // passed over.
            if (run.aggregate_name.empty() || run.aggregate_name == "mean")
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        // The base class still prints the usual table; without this call the console would show no
        // results.
        ConsoleReporter::ReportRuns(runs);
    }
    // Returns 0 for a benchmark that did not run, which main takes as having no ratio to print.
    double time(const std::string& name) const
    {
        const auto it = m_times.find(name);
        return it == m_times.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    files(); // build and write the packet before anything is timed
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double load = reporter.time("BM_LoadXml");
    const double bare = reporter.time("BM_BareStreamReaderPass");
    // A command-line filter can leave either benchmark out; then no line is printed and nothing is
    // divided by zero. With 150 ms for the load and 60 ms for the bare pass the ratio is 2.50.
    if (load > 0 && bare > 0)
        std::printf("XML file: %lld bytes; load / bare QXmlStreamReader pass = %.2f (goal: at most 3)\n",
            static_cast<long long>(QFile(files().xml).size()), load / bare);
    benchmark::Shutdown();
    return 0;
}
