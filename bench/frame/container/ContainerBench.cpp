// Saving and opening a case document against the standard tools doing the same work on the same
// folder, each started as a process of its own:
//
// - save: this program's SalvaDocumento (a child process of this benchmark, in its "save" mode)
//   against "zip -q -r -n .JPG", both deflating at level 6 and storing the JPEGs. The save also
//   does what a zip tool does not: it reads the whole new archive back, checking every CRC,
//   flushes it to disk and keeps the previous document as the backup. So it is compared twice:
//   with zip alone, and with zip followed by "sync FILE" (the same flush to disk);
// - open: ApriDocumento (the child in its "open" mode) against "unzip -q -d".
//
// The case has the files of a new case, 100, 1,000 or 10,000 properties in IMMOBILI.XML, three
// surfaces per property in SUPERFICI.XML and 20 photos of 1 MB (random bytes, as incompressible as
// JPEG data). Each pair runs REPEAT times (default 7), the two sides alternating; for each size the
// ratio program/tool of each pair is printed as min/median/max. The goal for the save is a median
// of at most 1.5.
//
// Usage: container_bench [REPEAT]

#include "frame/core/PraticaVuota.h"
#include "frame/core/RoutFile.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataPacket.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kPhotos = 20;
constexpr qint64 kPhotoSize = 1024 * 1024;

void fillRows(const QString& folder, const QString& file, int count)
{
    dataset::DataPacket packet = emptyCasePacket(*caseschema::findCaseFile(file));
    for (int i = 1; i <= count; ++i) {
        QVariantList row(packet.fields.size());
        for (qsizetype f = 0; f < packet.fields.size(); ++f) {
            const auto& def = packet.fields[f];
            if (def.type == dataset::FieldType::AutoInc || def.name == QLatin1String("ORDINE")
                || def.name == QLatin1String("IDUNICO") || def.name == QLatin1String("IDIMMOBILE"))
                row[f] = i;
            else if (def.type == dataset::FieldType::WideString)
                row[f] = QStringLiteral("Citt\u00e0 %1 via Roma").arg(i).left(def.size);
            else if (def.type == dataset::FieldType::WideMemo)
                row[f] = QStringLiteral("Nota %1\r\nseconda riga con \u00e8 e \u00f2").arg(i);
            else if (def.type == dataset::FieldType::Bcd)
                row[f] = 1234.5 + i;
        }
        packet.rows.append(row);
    }
    packet.autoIncValue = count + 1;
    if (!dataset::savePacketFile(folder + QLatin1Char('/') + file, packet, dataset::PacketFormat::XmlPlain))
        std::abort();
}

/// A case folder of \a properties properties with its photos.
void makeCase(const QString& folder, int properties)
{
    QDir().mkpath(folder);
    if (!CreaPraticaVuota(folder, dataset::DataPacket {}))
        std::abort();
    fillRows(folder, QStringLiteral("IMMOBILI.XML"), properties);
    fillRows(folder, QStringLiteral("SUPERFICI.XML"), 3 * properties);
    QByteArray photo(kPhotoSize, Qt::Uninitialized);
    for (int p = 1; p <= kPhotos; ++p) {
        QRandomGenerator(p).fillRange(reinterpret_cast<quint32*>(photo.data()), photo.size() / 4);
        QFile f(folder + QStringLiteral("/$DOC$%1.JPG").arg(p, 3, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly) || f.write(photo) != photo.size())
            std::abort();
    }
}

/// Wall time in ms of one run of \a program.
double timed(const QString& program, const QStringList& arguments, const QString& cwd = {})
{
    QProcess p;
    if (!cwd.isEmpty())
        p.setWorkingDirectory(cwd);
    QElapsedTimer timer;
    timer.start();
    p.start(program, arguments);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        std::abort();
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Ratios
{
    std::vector<double> ours, theirs, ratio;
    void add(double a, double b)
    {
        ours.push_back(a);
        theirs.push_back(b);
        ratio.push_back(a / b);
    }
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    void print(const char* what, int properties) const
    {
        std::printf("%-40s %6d  %8.1f  %8.1f   %.2f / %.2f / %.2f\n", what, properties, median(ours),
            median(theirs), *std::min_element(ratio.begin(), ratio.end()), median(ratio),
            *std::max_element(ratio.begin(), ratio.end()));
    }
};

int child(const QStringList& args)
{
    // save FOLDER DOCUMENT | open DOCUMENT TEMP
    if (args.size() == 4 && args[1] == QLatin1String("save"))
        return SalvaDocumento(args[2], args[3]) ? 0 : 1;
    if (args.size() == 4 && args[1] == QLatin1String("open")) {
        Settaggi::cTempPath = args[3];
        QString folder;
        return ApriDocumento(args[2], false, folder) ? 0 : 1;
    }
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 1 && (args[1] == QLatin1String("save") || args[1] == QLatin1String("open")))
        return child(args);
    const int repeat = args.size() > 1 ? qMax(1, args[1].toInt()) : 7;
    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    const QString sync = QStandardPaths::findExecutable(QStringLiteral("sync"));
    if (zip.isEmpty() || unzip.isEmpty() || sync.isEmpty()) {
        std::fprintf(stderr, "zip, unzip and sync are needed\n");
        return 1;
    }
    const QString self = QCoreApplication::applicationFilePath();
    std::printf("%-40s %6s  %8s  %8s   %s\n", "comparison (median ms: program, tool)", "props", "program",
        "tool", "ratio min / median / max");
    for (const int properties : { 100, 1000, 10000 }) {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("case"));
        const QString document = root.filePath(QStringLiteral("Caso.KR6"));
        const QString zipped = root.filePath(QStringLiteral("zip-r.zip"));
        const QString temp = root.filePath(QStringLiteral("temp"));
        const QString unzipped = root.filePath(QStringLiteral("unzipped"));
        QDir().mkpath(temp);
        Settaggi::cTempPath = temp;
        makeCase(folder, properties);
        timed(self, { QStringLiteral("save"), folder, document }); // the document and its backup exist

        Ratios save;
        Ratios saveFlushed;
        Ratios open;
        for (int i = 0; i < repeat; ++i) {
            const double ours = timed(self, { QStringLiteral("save"), folder, document });
            QFile::remove(zipped);
            const double theirs = timed(zip, { "-q", "-r", "-n", ".JPG", zipped, "." }, folder);
            save.add(ours, theirs);
            QFile::remove(zipped);
            const double flushed
                = timed(zip, { "-q", "-r", "-n", ".JPG", zipped, "." }, folder) + timed(sync, { zipped });
            saveFlushed.add(ours, flushed);

            const double opened = timed(self, { QStringLiteral("open"), document, temp });
            QDir(temp).removeRecursively();
            QDir().mkpath(temp);
            QDir(unzipped).removeRecursively();
            const double unzippedMs = timed(unzip, { "-q", document, "-d", unzipped });
            open.add(opened, unzippedMs);
        }
        save.print("save: SalvaDocumento vs zip -r -n .JPG", properties);
        saveFlushed.print("save: SalvaDocumento vs zip ... + sync", properties);
        open.print("open: ApriDocumento vs unzip", properties);
    }
    return 0;
}
