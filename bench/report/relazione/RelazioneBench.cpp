// The printed report of a case with N properties and 50 subjects (cover, index, body with one
// paragraph per property), against LibreOffice converting an ODT of the same text to PDF.
//
// - BM_ReportInProcess/N: reading the case folder and printing the report, inside this process,
//   for N = 100, 1,000 and 10,000 (the growth with the number of properties).
// - BM_ReportProcess/1000: the same as a process of its own (start, Qt, fonts, reading, PDF), the
//   fair counterpart of LibreOffice, which also starts, reads its input and writes a PDF.
// - BM_BundleProcess/1000: the same process printing the whole bundle: the report, then 50 deeds'
//   attached PDFs of 10 pages each behind their chapter cover, with the outlines.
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

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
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

const int kSubjects = 50;
const int kAttachments = 50;

/// The attachment of deed \a id (deeds are numbered from 1 as they are added).
QString attachmentPath(const QString& casePath, int id)
{
    return casePath + QStringLiteral("/$ATT$%1-allegato.pdf").arg(id, 3, 10, QLatin1Char('0'));
}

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

/// The chapters of the report, with the cadastral list of the properties after the location
/// (a stand-in for the property chapter's own list), as a part of that chapter without a title.
QVector<CapitoloRelazione> chapters()
{
    QVector<CapitoloRelazione> list = capitoliRelazione();
    CapitoloRelazione cadastralList;
    cadastralList.unit = [](CorpoRelazione& body) {
        body.report.setUnderline(true);
        body.riga(QStringLiteral("DATI CATASTALI"));
        body.report.setUnderline(false);
        body.rigaVuota();
        for (const SnapshotRow& p : body.snapshot.table(QStringLiteral("IMMOBILI")))
            body.paragrafo(propertyLine(p));
    };
    list.insert(4, cadastralList);
    return list;
}

void writeLetterhead(const QString& systemPath)
{
    dataset::DataSet table;
    table.setFieldDefs({ dataset::wideString(QStringLiteral("RAGIONESOCIALE"), 80),
        dataset::wideString(QStringLiteral("LSEDELEG"), 80) });
    table.createDataSet();
    table.append();
    table.fieldByName(QStringLiteral("RAGIONESOCIALE"))->setValue(QStringLiteral("Studio Tecnico"));
    table.fieldByName(QStringLiteral("LSEDELEG"))->setValue(QStringLiteral("Bergamo"));
    table.post();
    table.saveToFile(systemPath + QStringLiteral("/INTESTAZIONE.CDS"));
}

void fillCaseFile(const QString& casePath, const char* file, int rows,
    const std::function<void(dataset::DataSet&, int)>& fill)
{
    dataset::DataSet table;
    const QString path = casePath + QLatin1Char('/') + QLatin1String(file);
    table.loadFromFile(path);
    for (int i = 0; i < rows; ++i) {
        table.append();
        fill(table, i);
        table.post();
    }
    table.saveToFile(path, dataset::PacketFormat::XmlUtf8);
}

/// A case folder with \a properties properties and 50 subjects, and a system folder.
struct BenchCase
{
    explicit BenchCase(int properties)
    {
        writeLetterhead(system.path());
        if (!CreaPraticaVuota(folder.path(), dataset::DataPacket {}))
            std::abort();
        fillCaseFile(folder.path(), "IMMOBILI.XML", properties, [](dataset::DataSet& t, int i) {
            t.fieldByName(QStringLiteral("CATASTO"))->setValue(QStringLiteral("CF"));
            t.fieldByName(QStringLiteral("FOGLIO"))->setValue(QString::number(10 + i % 40));
            t.fieldByName(QStringLiteral("MAPPALE"))->setValue(QString::number(100 + i));
            t.fieldByName(QStringLiteral("SUB"))->setValue(QString::number(1 + i % 12));
            t.fieldByName(QStringLiteral("CATEGORIA"))->setValue(QStringLiteral("A/2"));
            t.fieldByName(QStringLiteral("CLASSE"))->setValue(QString::number(1 + i % 5));
            t.fieldByName(QStringLiteral("CONSISTENZA"))->setValue(QStringLiteral("%1 vani").arg(3 + i % 6));
            t.fieldByName(QStringLiteral("RENDITA"))->setValue(250.5 + i);
        });
        fillCaseFile(folder.path(), "SOGGETTI.XML", kSubjects, [](dataset::DataSet& t, int i) {
            t.fieldByName(QStringLiteral("NATURA"))->setValue(QStringLiteral("PERSONA FISICA"));
            t.fieldByName(QStringLiteral("COGNOME-RAGSOC"))
                ->setValue(QStringLiteral("COGNOME%1").arg(i, 2, 10, QLatin1Char('0')));
            t.fieldByName(QStringLiteral("NOME"))->setValue(QStringLiteral("Nome"));
            t.fieldByName(QStringLiteral("SESSO"))
                ->setValue(i % 2 ? QStringLiteral("MASCHILE") : QStringLiteral("FEMMINILE"));
            t.fieldByName(QStringLiteral("LDINAS"))->setValue(QStringLiteral("BERGAMO"));
            t.fieldByName(QStringLiteral("PDINAS"))->setValue(QStringLiteral("BG"));
            t.fieldByName(QStringLiteral("DDINAS"))->setValue(QDate(1960 + i % 30, 1 + i % 12, 1 + i % 27));
            t.fieldByName(QStringLiteral("LDIRES"))->setValue(QStringLiteral("MILANO"));
            t.fieldByName(QStringLiteral("PDIRES"))->setValue(QStringLiteral("MI"));
            t.fieldByName(QStringLiteral("IDIRES"))->setValue(QStringLiteral("Via Roma"));
            t.fieldByName(QStringLiteral("NCIVICODIRES"))->setValue(QString::number(i + 1));
            t.fieldByName(QStringLiteral("CODFIS"))->setValue(QStringLiteral("CGNNMO60A01A794K"));
            t.fieldByName(QStringLiteral("TIPO"))->setValue(1);
        });
    }

    /// Adds 50 deeds whose attachments are printed, each with one PDF of 10 pages.
    void addAttachments()
    {
        fillCaseFile(folder.path(), "ATTI.XML", kAttachments, [](dataset::DataSet& t, int i) {
            t.fieldByName(QStringLiteral("STAMPAALLEGATI"))->setValue(true);
            t.fieldByName(QStringLiteral("TIPOLOGIA"))->setValue(QStringLiteral("Altro"));
            t.fieldByName(QStringLiteral("DESCRIZIONE"))->setValue(QStringLiteral("Atto %1").arg(i + 1));
        });
        for (int i = 1; i <= kAttachments; ++i) {
            QPdfWriter writer(attachmentPath(folder.path(), i));
            writer.setPageSize(QPageSize(QPageSize::A4));
            QPainter painter(&writer);
            for (int page = 1; page <= 10; ++page) {
                if (page > 1)
                    writer.newPage();
                for (int line = 0; line < 40; ++line)
                    painter.drawText(
                        400, 400 + line * 300, QStringLiteral("Allegato %1, pagina %2").arg(i).arg(page));
            }
        }
    }

    QTemporaryDir system;
    QTemporaryDir folder;
};

BenchCase& benchCase(int properties, bool withAttachments = false)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<BenchCase>> cases;
    auto& slot = cases[{ properties, withAttachments }];
    if (!slot) {
        slot = std::make_unique<BenchCase>(properties);
        if (withAttachments)
            slot->addAttachments();
    }
    return *slot;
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
/// With \a bundle the attachments go in, behind chapter covers, as the body would have collected them.
bool printReport(const QString& casePath, const QString& systemPath, ReportSession* sessionOut = nullptr,
    QString* pdfOut = nullptr, bool bundle = false)
{
    CaseSnapshot snapshot;
    if (!CaseSnapshot::fromFolder(casePath, snapshot))
        return false;
    FascicoloInput input;
    input.snapshot = &snapshot;
    input.cArchivioPath = casePath;
    input.systemPath = systemPath;
    input.options.printDate = QDate(2026, 1, 1);
    input.chapters = chapters();
    ReportSession session;
    if (bundle) {
        input.options.allegati = true;
        input.options.divisori = true;
        for (int i = 1; i <= kAttachments; ++i)
            session.slAllegati.append(attachmentPath(casePath, i));
    }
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

void BM_ReportInProcess(benchmark::State& state)
{
    BenchCase& c = benchCase(int(state.range(0)));
    QString pdf;
    for (auto _ : state)
        if (!printReport(c.folder.path(), c.system.path(), nullptr, &pdf))
            return state.SkipWithError("the report could not be printed");
    state.counters["pages"] = pdfPages(pdf);
}

void runPrintProcess(benchmark::State& state, const QString& mode, bool withAttachments)
{
    BenchCase& c = benchCase(int(state.range(0)), withAttachments);
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), { mode, c.folder.path(), c.system.path() });
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            state.SkipWithError("the report process failed");
            return;
        }
    }
}

void BM_ReportProcess(benchmark::State& state)
{
    runPrintProcess(state, QStringLiteral("--print-report"), false);
}

// The whole bundle: the same report with 50 attached PDFs of 10 pages behind their chapter covers.
void BM_BundleProcess(benchmark::State& state)
{
    runPrintProcess(state, QStringLiteral("--print-bundle"), true);
}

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

void BM_LibreOffice(benchmark::State& state)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        state.SkipWithError("soffice not installed (libreoffice-writer-nogui)");
        return;
    }
    BenchCase& c = benchCase(int(state.range(0)));
    static QTemporaryDir work;
    ReportSession session;
    printReport(c.folder.path(), c.system.path(), &session);
    CaseSnapshot snapshot;
    CaseSnapshot::fromFolder(c.folder.path(), snapshot);
    const QString tsv = work.filePath(QStringLiteral("report.tsv"));
    const QString odt = work.filePath(QStringLiteral("report.odt"));
    QFile file(tsv);
    if (!file.open(QIODevice::WriteOnly) || file.write(reportText(snapshot, session).toUtf8()) < 0)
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
}

BENCHMARK(BM_ReportInProcess)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportProcess)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BundleProcess)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LibreOffice)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

/// The console output, then min/median/max of each benchmark over its repetitions and the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0 && run.run_type == Run::RT_Iteration)
                m_seconds[run.run_name.str()].push_back(run.real_accumulated_time / double(run.iterations));
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (auto& [name, times] : m_seconds) {
            std::sort(times.begin(), times.end());
            std::printf("%-36s min %9.1f  median %9.1f  max %9.1f ms (%zu runs)\n", name.c_str(),
                times.front() * 1e3, median(times) * 1e3, times.back() * 1e3, times.size());
        }
        ratio("BM_LibreOffice/1000/iterations:1", "BM_ReportProcess/1000/iterations:1",
            "LibreOffice / report (processes)");
        ratio("BM_LibreOffice/1000/iterations:1", "BM_BundleProcess/1000/iterations:1",
            "LibreOffice / bundle (processes)");
        ratio("BM_LibreOffice/1000/iterations:1", "BM_ReportInProcess/1000",
            "LibreOffice / report (in process)");
        ratio("BM_ReportInProcess/1000", "BM_ReportInProcess/100", "1,000 / 100 properties");
        ratio("BM_ReportInProcess/10000", "BM_ReportInProcess/1000", "10,000 / 1,000 properties");
    }

private:
    static double median(const std::vector<double>& sorted) { return sorted[sorted.size() / 2]; }

    void ratio(const std::string& a, const std::string& b, const char* label)
    {
        const auto ia = m_seconds.find(a);
        const auto ib = m_seconds.find(b);
        if (ia == m_seconds.end() || ib == m_seconds.end())
            return;
        const std::vector<double>& x = ia->second;
        const std::vector<double>& y = ib->second;
        std::printf("%-36s min %.1fx  median %.1fx  max %.1fx\n", label, x.front() / y.back(),
            median(x) / median(y), x.back() / y.front());
    }

    std::map<std::string, std::vector<double>> m_seconds;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--print-report") == 0)
        return printReport(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    if (argc == 4 && qstrcmp(argv[1], "--print-bundle") == 0)
        return printReport(
                   QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), nullptr, nullptr, true)
            ? 0
            : 1;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
