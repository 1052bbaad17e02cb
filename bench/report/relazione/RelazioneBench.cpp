// The printed report of a case with N properties and 50 subjects (cover, index, body with one
// paragraph per property), against LibreOffice converting an ODT of the same text to PDF.
//
// - BM_ReportInProcess/N: reading the case folder and printing the report, inside this process,
//   for N = 100, 1,000 and 10,000 (the growth with the number of properties); every analysis is
//   left out, so the body has the fixed chapters only.
// - BM_FullReportInProcess/1000: the same case with every chapter: visits, deeds, easements,
//   cadastral documents, permits, constraints, the five documentation analyses, other documents,
//   cost tables, surfaces and the conformity summary. Compared with the one above per page.
// - BM_LibreOfficeFull/1000: LibreOffice converting an ODT of the full report's text, line by
//   line and page by page as printed (pdftotext), against BM_FullReportProcess/1000.
// - BM_ReportProcess/1000: the same as a process of its own (start, Qt, fonts, reading, PDF), the
//   fair counterpart of LibreOffice, which also starts, reads its input and writes a PDF.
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

const char* const kAnalyses[] = { "LEGALE", "IPOCATASTALE", "URBANISTICA", "STRUTTURALE", "IMPIANTI",
    "SICUREZZA", "AMBIENTALE", "MANUTENZIONE" };

/// Sets \a field of the current record when the table has it.
void set(dataset::DataSet& t, const char* field, const QVariant& value)
{
    if (dataset::Field* f = t.fieldByName(QLatin1String(field)))
        f->setValue(value);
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

void editCaseRecord(
    const QString& casePath, const char* file, const std::function<void(dataset::DataSet&)>& fill)
{
    dataset::DataSet table;
    const QString path = casePath + QLatin1Char('/') + QLatin1String(file);
    table.loadFromFile(path);
    table.first();
    table.edit();
    fill(table);
    table.post();
    table.saveToFile(path, dataset::PacketFormat::XmlUtf8);
}

/// Rows for every chapter after the property identification (250 of each kind).
void fillEveryChapter(const QString& casePath)
{
    const QString memo
        = QStringLiteral("Testo delle note della sezione, scritto per occupare alcune righe del "
                         "paragrafo giustificato della relazione. ")
              .repeated(4);
    editCaseRecord(casePath, "DATI.XML", [&](dataset::DataSet& t) {
        for (const char* suffix : kAnalyses) {
            set(t, (std::string("CHECKANALISI") + suffix).c_str(), 1);
            set(t, (std::string("ATTESTAZIONE") + suffix).c_str(), 4);
            set(t, (std::string("COSTI") + suffix).c_str(), 1500.25);
        }
        for (const char* notes : { "NOTESOPRALLUOGHI", "NOTEATTIPROVENIENZA", "NOTESERVITU",
                 "NOTEIPOCATASTALI1", "NOTEIPOCATASTALI2", "NOTEIPOCATASTALI3", "NOTEIPOCATASTALI4",
                 "NOTEURBANISTICA", "NOTEVINCOLI", "NOTESTRUTTURALE", "NOTECERTIFICAZIONI", "NOTESICUREZZA",
                 "NOTEAMBIENTE", "NOTEMANUTENZIONE", "IMMOBILIDESCRIZIONECONFINI" })
            set(t, notes, memo);
        set(t, "TIPOCALCOLOSUP", QStringLiteral("3"));
        set(t, "SUPERFICIE", 2500.5);
    });
    const int n = 250;
    fillCaseFile(casePath, "SOPRALLUOGHI.XML", n, [](dataset::DataSet& t, int i) {
        set(t, "NOTE", QStringLiteral("Sopralluogo numero %1 presso l'immobile").arg(i + 1));
        set(t, "DATA", QDate(2025, 1 + i % 12, 1 + i % 28));
    });
    fillCaseFile(casePath, "ATTI.XML", n, [](dataset::DataSet& t, int i) {
        set(t, "DIVENDO", 1);
        set(t, "DIVORE", 2);
        set(t, "DIRITTO", QStringLiteral("di piena proprietà"));
        set(t, "TIPOLOGIA", QStringLiteral("Compravendita"));
        set(t, "NOTAIONOME", QStringLiteral("Mario Neri"));
        set(t, "NOTAIOCOMUNE", QStringLiteral("Bergamo"));
        set(t, "NOTAIODATA", QDate(2001, 4, 2));
        set(t, "NOTAIOREP", QString::number(1000 + i));
        set(t, "NOTAIORAC", QString::number(200 + i));
        set(t, "REGISTRATOPRESSO", QStringLiteral("Bergamo"));
        set(t, "REGISTRATODATA", QDate(2001, 4, 10));
        set(t, "REGISTRATONUM", QString::number(i));
        set(t, "TRASCRITTOPRESSO", QStringLiteral("Bergamo"));
        set(t, "TRASCRITTODATA", QDate(2001, 4, 12));
        set(t, "TRASCRITTONUM", QString::number(7000 + i));
    });
    fillCaseFile(casePath, "SERVITU.XML", n, [](dataset::DataSet& t, int i) {
        set(t, "TIPOLOGIA", i % 2 ? QStringLiteral("Esistente") : QStringLiteral("Da costituire"));
        set(t, "DESCRIZIONE", QStringLiteral("Servitù di passaggio numero %1").arg(i + 1));
    });
    fillCaseFile(casePath, "IPOCATASTALE.XML", n, [](dataset::DataSet& t, int i) {
        set(t, "TIPO", 1 + i % 4);
        set(t, "DESCRIZIONE", QStringLiteral("Documento catastale numero %1").arg(i + 1));
        set(t, "DATA", QDate(2025, 3, 1 + i % 28));
    });
    fillCaseFile(casePath, "URBANISTICA.XML", n, [](dataset::DataSet& t, int i) {
        set(t, "TIPOPRATICAEDILIZIA", QStringLiteral("Permesso di costruire"));
        set(t, "NUMERODOCAUTORIZZATIVO", QString::number(i + 1));
        set(t, "DATADOCAUTORIZZATIVO", QDate(2005, 3, 1));
        set(t, "NUMEROPRATICAEDILIZIA", QString::number(800 + i));
        set(t, "DATAPRATICAEDILIZIA", QDate(2004, 11, 2));
    });
    fillCaseFile(casePath, "VINCOLI.XML", n, [](dataset::DataSet& t, int i) {
        set(t, "DESCRIZIONE", QStringLiteral("Vincolo numero %1").arg(i + 1));
    });
    for (const char* table :
        { "STRUTTURALE.XML", "CERTIFICAZIONI.XML", "SICUREZZA.XML", "AMBIENTE.XML", "MANUTENZIONE.XML" })
        fillCaseFile(casePath, table, n, [](dataset::DataSet& t, int i) {
            set(t, "TIPOLOGIA", QStringLiteral("Certificato numero %1").arg(i + 1));
            set(t, "REDATTORE", QStringLiteral("Ing. Blu"));
            set(t, "DATA", QDate(2024, 1, 15));
            set(t, "NOTE", QStringLiteral("in copia"));
        });
    fillCaseFile(casePath, "ALTRO.XML", n, [](dataset::DataSet& t, int i) {
        set(t, "DESCRIZIONE", QStringLiteral("Documento numero %1").arg(i + 1));
        set(t, "NOTE", QStringLiteral("in copia"));
    });
    fillCaseFile(casePath, "REGOLARIZZAZIONI.XML", 8 * 5, [](dataset::DataSet& t, int i) {
        set(t, "IDANALISI", 1 + i % 8);
        set(t, "ORDINE", i);
        set(t, "DESCRIZIONE",
            QStringLiteral("Intervento di regolarizzazione con una descrizione abbastanza lunga "
                           "da andare a capo nella colonna"));
        set(t, "TEMPI", QStringLiteral("30 giorni"));
        set(t, "TOTALE", 1000.1 + i);
    });
    fillCaseFile(casePath, "SUPERFICI.XML", n, [](dataset::DataSet& t, int i) {
        set(t, "ORDINE", i);
        set(t, "DESCRIZIONE", QStringLiteral("Vano %1").arg(i + 1));
        set(t, "SUPLORDA", 80.0);
        set(t, "COEFFICIENTE", 100.0);
        set(t, "SUPCOMM", 80.0);
    });
}

/// A case folder with \a properties properties and 50 subjects, and a system folder; with
/// \a everyChapter also the rows of every other chapter, else every analysis left out.
struct BenchCase
{
    BenchCase(int properties, bool everyChapter)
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
        if (everyChapter)
            fillEveryChapter(folder.path());
        else
            editCaseRecord(folder.path(), "DATI.XML", [](dataset::DataSet& t) {
                for (const char* suffix : kAnalyses)
                    set(t, (std::string("CHECKANALISI") + suffix).c_str(), 2);
            });
    }

    QTemporaryDir system;
    QTemporaryDir folder;
};

BenchCase& benchCase(int properties, bool everyChapter = false)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<BenchCase>> cases;
    auto& slot = cases[{ properties, everyChapter }];
    if (!slot)
        slot = std::make_unique<BenchCase>(properties, everyChapter);
    return *slot;
}

/// Pages of the last report of each benchmark, for the times per page.
std::map<std::string, int>& pagesOf()
{
    static std::map<std::string, int> pages;
    return pages;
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
bool printReport(const QString& casePath, const QString& systemPath, ReportSession* sessionOut = nullptr,
    QString* pdfOut = nullptr)
{
    CaseSnapshot snapshot;
    if (!CaseSnapshot::fromFolder(casePath, snapshot))
        return false;
    FascicoloInput input;
    input.snapshot = &snapshot;
    input.cArchivioPath = casePath;
    input.systemPath = systemPath;
    input.options.printDate = QDate(2026, 1, 1);
    ReportSession session;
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

void reportInProcess(benchmark::State& state, bool everyChapter)
{
    BenchCase& c = benchCase(int(state.range(0)), everyChapter);
    QString pdf;
    for (auto _ : state)
        if (!printReport(c.folder.path(), c.system.path(), nullptr, &pdf))
            return state.SkipWithError("the report could not be printed");
    state.counters["pages"] = pdfPages(pdf);
    pagesOf()[std::string(everyChapter ? "BM_FullReportInProcess/" : "BM_ReportInProcess/")
        + std::to_string(state.range(0))]
        = int(state.counters["pages"]);
}

void BM_ReportInProcess(benchmark::State& state) { reportInProcess(state, false); }
void BM_FullReportInProcess(benchmark::State& state) { reportInProcess(state, true); }

void reportProcess(benchmark::State& state, bool everyChapter)
{
    BenchCase& c = benchCase(int(state.range(0)), everyChapter);
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--print-report"), c.folder.path(), c.system.path() });
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            state.SkipWithError("the report process failed");
            return;
        }
    }
}

void BM_ReportProcess(benchmark::State& state) { reportProcess(state, false); }
void BM_FullReportProcess(benchmark::State& state) { reportProcess(state, true); }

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

/// The printed text of \a pdf as make_odt.py reads it: each printed line a line, flowing over
/// LibreOffice's own pages (the running header and footer are its own too, so they are left out).
QString printedText(const QString& pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    text.waitForFinished(600000);
    const QRegularExpression furniture(
        QStringLiteral("Pagina \\d+ di \\d+$|^RELAZIONE DI DUE DILIGENCE \\("));
    QStringList items;
    bool blank = false;
    for (const QString& line : QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString simple = QString(line).remove(QLatin1Char('\f')).simplified();
        // pdftotext -layout adds blank lines between lines of different heights; a run of them
        // stands for one blank line of the report.
        if (simple.isEmpty()) {
            if (!blank)
                items << QStringLiteral("B\t");
            blank = true;
        } else if (!furniture.match(simple).hasMatch()) {
            items << QStringLiteral("L\t") + simple;
            blank = false;
        }
    }
    return items.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void libreOffice(benchmark::State& state, bool everyChapter)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        state.SkipWithError("soffice not installed (libreoffice-writer-nogui)");
        return;
    }
    BenchCase& c = benchCase(int(state.range(0)), everyChapter);
    static QTemporaryDir work;
    ReportSession session;
    QString pdf;
    printReport(c.folder.path(), c.system.path(), &session, &pdf);
    CaseSnapshot snapshot;
    CaseSnapshot::fromFolder(c.folder.path(), snapshot);
    const QString tsv = work.filePath(QStringLiteral("report.tsv"));
    const QString odt = work.filePath(QStringLiteral("report.odt"));
    QFile file(tsv);
    const QString text = everyChapter ? printedText(pdf) : reportText(snapshot, session);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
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
    pagesOf()[std::string(everyChapter ? "BM_LibreOfficeFull/" : "BM_LibreOffice/")
        + std::to_string(state.range(0)) + "/iterations:1"]
        = int(state.counters["pages"]);
}

void BM_LibreOffice(benchmark::State& state) { libreOffice(state, false); }
void BM_LibreOfficeFull(benchmark::State& state) { libreOffice(state, true); }

BENCHMARK(BM_ReportInProcess)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullReportInProcess)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportProcess)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FullReportProcess)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LibreOffice)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LibreOfficeFull)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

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
        ratio("BM_LibreOffice/1000/iterations:1", "BM_ReportInProcess/1000",
            "LibreOffice / report (in process)");
        ratio("BM_LibreOfficeFull/1000/iterations:1", "BM_FullReportProcess/1000/iterations:1",
            "LibreOffice / full report (processes)");
        ratio("BM_ReportInProcess/1000", "BM_ReportInProcess/100", "1,000 / 100 properties");
        perPage("BM_FullReportInProcess/1000", "BM_ReportInProcess/1000", "full / fixed chapters, per page");
        pagesOf()["BM_FullReportProcess/1000/iterations:1"] = pagesOf()["BM_FullReportInProcess/1000"];
        perPage("BM_LibreOfficeFull/1000/iterations:1", "BM_FullReportProcess/1000/iterations:1",
            "LibreOffice / full report, per page");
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

    /// The ratio of the times per page of \a a and \b b.
    void perPage(const std::string& a, const std::string& b, const char* label)
    {
        const auto ia = m_seconds.find(a);
        const auto ib = m_seconds.find(b);
        const int pa = pagesOf()[a];
        const int pb = pagesOf()[b];
        if (ia == m_seconds.end() || ib == m_seconds.end() || pa == 0 || pb == 0)
            return;
        const std::vector<double>& x = ia->second;
        const std::vector<double>& y = ib->second;
        const double scale = double(pb) / pa;
        std::printf("%-36s min %.2fx  median %.2fx  max %.2fx (%d and %d pages)\n", label,
            x.front() / y.back() * scale, median(x) / median(y) * scale, x.back() / y.front() * scale, pa,
            pb);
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
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
