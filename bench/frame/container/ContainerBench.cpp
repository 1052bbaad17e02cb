// Opening and saving a large case against the standard tools on the same files:
// ApriDocumento against "unzip", SalvaDocumento against "zip -r". The case holds the twenty files
// of a new case with 1,000 properties and 200 photos of 3 MB (random bytes, which compress as
// badly as JPEG data). Run with --benchmark_min_time or the default; compare the real times of
// each pair.

#include "frame/core/PraticaVuota.h"
#include "frame/core/RoutFile.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataPacket.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

constexpr int kProperties = 1000;
constexpr int kPhotos = 200;
constexpr qint64 kPhotoSize = 3 * 1024 * 1024;

struct BigCase
{
    QTemporaryDir root;
    QString folder;
    QString document;
    QString zipTool;
    QString unzipTool;

    BigCase()
    {
        folder = root.filePath("case");
        QDir().mkpath(folder);
        Settaggi::cTempPath = root.filePath("temp");
        QDir().mkpath(Settaggi::cTempPath);
        if (!CreaPraticaVuota(folder, dataset::DataPacket {}))
            std::abort();

        dataset::DataPacket immobili = emptyCasePacket(*caseschema::findCaseFile("IMMOBILI.XML"));
        for (int i = 1; i <= kProperties; ++i) {
            QVariantList row(immobili.fields.size());
            for (qsizetype f = 0; f < immobili.fields.size(); ++f) {
                const auto& def = immobili.fields[f];
                if (def.name == QLatin1String("ORDINE") || def.name == QLatin1String("IDUNICO"))
                    row[f] = i;
                else if (def.type == dataset::FieldType::WideString)
                    row[f] = QStringLiteral("Citt\u00e0 %1").arg(i).left(def.size);
                else if (def.type == dataset::FieldType::WideMemo)
                    row[f]
                        = QStringLiteral("Nota sull'immobile %1\r\nseconda riga con \u00e8 e \u00f2").arg(i);
                else if (def.type == dataset::FieldType::Bcd)
                    row[f] = 1234.5 + i;
            }
            immobili.rows.append(row);
        }
        immobili.autoIncValue = kProperties + 1;
        dataset::savePacketFile(folder + "/IMMOBILI.XML", immobili, dataset::PacketFormat::XmlPlain);

        QByteArray photo(kPhotoSize, Qt::Uninitialized);
        for (int p = 1; p <= kPhotos; ++p) {
            QRandomGenerator(p).fillRange(reinterpret_cast<quint32*>(photo.data()), photo.size() / 4);
            QFile f(folder + QStringLiteral("/$DOC$%1.JPG").arg(p, 3, 10, QLatin1Char('0')));
            f.open(QIODevice::WriteOnly);
            f.write(photo);
        }
        document = root.filePath("Grande.KR6");
        zipTool = QStandardPaths::findExecutable("zip");
        unzipTool = QStandardPaths::findExecutable("unzip");
        SalvaDocumento(folder, document);
    }
};

BigCase& bigCase()
{
    static BigCase c;
    return c;
}

void run(const QString& program, const QStringList& arguments, const QString& cwd = {})
{
    QProcess p;
    if (!cwd.isEmpty())
        p.setWorkingDirectory(cwd);
    p.start(program, arguments);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        std::abort();
}

void BM_SalvaDocumento(benchmark::State& state)
{
    BigCase& c = bigCase();
    for (auto _ : state) {
        QString error;
        if (!SalvaDocumento(c.folder, c.document, &error))
            state.SkipWithError(qPrintable(error));
    }
}

void BM_ZipR(benchmark::State& state)
{
    BigCase& c = bigCase();
    if (c.zipTool.isEmpty()) {
        state.SkipWithError("zip not installed");
        return;
    }
    const QString out = c.root.filePath("zip-r.zip");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(out);
        state.ResumeTiming();
        run(c.zipTool, { "-q", "-r", out, "." }, c.folder);
    }
}

void BM_ApriDocumento(benchmark::State& state)
{
    BigCase& c = bigCase();
    for (auto _ : state) {
        QString folder;
        QString error;
        if (!ApriDocumento(c.document, false, folder, &error))
            state.SkipWithError(qPrintable(error));
        state.PauseTiming();
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
}

void BM_Unzip(benchmark::State& state)
{
    BigCase& c = bigCase();
    if (c.unzipTool.isEmpty()) {
        state.SkipWithError("unzip not installed");
        return;
    }
    const QString out = c.root.filePath("unzipped");
    for (auto _ : state) {
        state.PauseTiming();
        QDir(out).removeRecursively();
        state.ResumeTiming();
        run(c.unzipTool, { "-q", c.document, "-d", out });
    }
}

} // namespace

BENCHMARK(BM_SalvaDocumento)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ZipR)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ApriDocumento)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Unzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
