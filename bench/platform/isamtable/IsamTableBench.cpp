// Reading a 100,000-row subject table (strings, integers, a date, a float) through the file-table
// reader, against a bare loop over the same file: read its bytes, then decode the same fields at
// their known offsets into the same values, with no checks. Both sides read the file from disk
// (the page cache) and keep one row of values at a time. The goal is a ratio of at most 3; the
// ratio is printed with the min, median and max of the repetitions.

#include "platform/dataset/DataPacketText.h"
#include "platform/isamtable/IsamTable.h"
#include "platform/isamtable/TableWriter.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <map>
#include <vector>

namespace {

constexpr int kRows = 100000;

// Writes the table file once and keeps the table description, because the bare loop takes its
// column types and offsets from there. The folder and the file last as long as this object.
struct Fixture
{
    QTemporaryDir dir;
    QString dat;
    isamwriter::Table table;
    Fixture()
    {
        // Name, type number and, for text, length. The switch in BM_BareLoop shows how each type
        // is decoded; 7430 and 6 take its default branch as 32-bit integers.
        table.columns = { { "IDUNICO", 7430 }, { "STATO", 5 }, { "TIPOSOGGETTO", 6 }, { "COGNOME", 1, 28 },
            { "NOME", 1, 31 }, { "LDINAS", 1, 40 }, { "DDINAS", 2 }, { "CODFIS", 1, 16 }, { "IDIRES", 1, 46 },
            { "RENDITA", 7 } };
        table.rows.reserve(kRows);
        for (int i = 1; i <= kRows; ++i) {
            // One value per column, in column order. The date repeats after 20,000 rows: row 20000
            // is back at 1 January 1950.
            table.rows.push_back({ i, 0, 1 + i % 3, QStringLiteral("Rossì %1").arg(i),
                QStringLiteral("Mario"), QStringLiteral("FORLÌ"), QDate(1950, 1, 1).addDays(i % 20000),
                QStringLiteral("RSSMRA50A01D704X"), QStringLiteral("Via Garibaldi %1").arg(i), 1234.5 + i });
        }
        QByteArray bytes, blb;
        table.write(bytes, blb);
        dat = dir.filePath(QStringLiteral("SOGGETTI.DAT"));
        // f is closed when the constructor ends, so the bytes are on file before a benchmark opens
        // it.
        QFile f(dat);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_Reader(benchmark::State& state)
{
    const QString path = fixture().dat;
    for (auto _ : state) {
        // Opened anew on each pass, as the bare loop also opens and reads its file each time.
        isamtable::Table t;
        t.openFile(path);
        const int fields = int(t.fields().size());
        qint64 sum = 0;
        while (t.next()) {
            for (int i = 0; i < fields; ++i)
                sum += t.value(i).isValid();
        }
        benchmark::DoNotOptimize(sum);
    }
}

// Copies the bytes instead of casting the pointer, since a field can start at an address not
// aligned for a 32-bit read. The result follows the machine's byte order.
quint32 u32(const char* p)
{
    quint32 v;
    std::memcpy(&v, p, 4);
    return v;
}

void BM_BareLoop(benchmark::State& state)
{
    const QString path = fixture().dat;
    const std::vector<int> offsets = fixture().table.offsets();
    const auto& columns = fixture().table.columns;
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QByteArray b = f.readAll();
        // The last entry of offsets is used as the length of a whole row.
        const int rowSize = offsets.back();
        // Rows begin after a fixed part of 512 bytes and 768 bytes per column: with ten columns,
        // 512 + 7680 = 8192.
        const qsizetype start = 0x200 + qsizetype(columns.size()) * 768;
        std::vector<QVariant> values(columns.size());
        qint64 sum = 0;
        // The condition asks for a complete row, so a shorter remainder at the end is not read.
        for (qsizetype row = start; row + rowSize <= b.size(); row += rowSize) {
            const char* r = b.constData() + row;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const char* p = r + offsets[i];
                switch (columns[i].type) {
                case 1:
                    // Text can fill its column with no zero byte: the CODFIS value has 16
                    // characters in a column of 16. strnlen stops at the column length in that
                    // case.
                    values[i] = dataset::fromCp1252(p, qsizetype(strnlen(p, std::size_t(columns[i].length))));
                    break;
                case 2:
                    // Day 1 is 1 January of year 1, hence the minus one: 32 gives 1 February of
                    // that year.
                    values[i] = QDate(1, 1, 1).addDays(qint32(u32(p)) - 1);
                    break;
                case 5:
                    // Low byte first. The casts to quint8 keep a byte of 0x80 or more from being
                    // sign-extended before the parts are joined; FF FF becomes 65535 and then -1
                    // as qint16.
                    values[i] = int(qint16(quint16(quint8(p[0]) | (quint8(p[1]) << 8))));
                    break;
                case 7: {
                    double d;
                    std::memcpy(&d, p, 8);
                    values[i] = d;
                    break;
                }
                default:
                    values[i] = int(qint32(u32(p)));
                    break;
                }
                sum += values[i].isValid();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_Reader)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond)->Repetitions(7);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Keeps the single repetitions only; the library's mean, median and deviation entries
            // would distort the list.
            if (run.aggregate_name.empty())
                m_times[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Returns a sorted copy, or an empty list for a benchmark that did not run.
    std::vector<double> times(const std::string& name) const
    {
        const auto it = m_times.find(name);
        std::vector<double> out = it == m_times.end() ? std::vector<double>() : it->second;
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::map<std::string, std::vector<double>> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    fixture();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::vector<double> reader = reporter.times("BM_Reader");
    const std::vector<double> bare = reporter.times("BM_BareLoop");
    // Pairing needs equally many times on both sides. If a filter leaves one benchmark out,
    // nothing is printed, and front and back are never called on an empty list.
    if (!reader.empty() && reader.size() == bare.size()) {
        // Ratios of the sorted times, pairwise: fastest with fastest, and so on.
        std::vector<double> ratios;
        for (std::size_t i = 0; i < reader.size(); ++i)
            ratios.push_back(reader[i] / bare[i]);
        // Sorted times do not give sorted ratios: 10 and 12 against 4 and 6 give 2.5 and 2.0. With
        // seven repetitions the median is the entry at index 3.
        std::sort(ratios.begin(), ratios.end());
        std::printf("%d rows: reader / bare loop = min %.2f, median %.2f, max %.2f (goal: at most 3)\n",
            kRows, ratios.front(), ratios[ratios.size() / 2], ratios.back());
    }
    benchmark::Shutdown();
    return 0;
}
