// Start-up of the program, from launch to an idle main window with every reference table
// loaded, against an empty Qt main window (an MDI area and a status bar) started the same way.
//
// Both are started as child processes of this benchmark (the same executable in a child mode),
// offscreen, on the build tree's default setup (installed tables, a per-user setup made by a
// first start before timing), 15 launches each. Two wall times are taken, medians printed with
// their ratio: from launch to the moment the child's event loop first runs with the window shown
// (the child prints the monotonic clock then; this is "idle"), and from launch to the child's
// exit, which adds the tear-down of the window and its data. The goal is a ratio of at most 2.
// Google Benchmark also times the two windows inside one process (application object made once),
// which shows the program's own share without the cost of starting a Qt process.
//
// Opening a document at start: the program started with a case document of 100 properties on
// its command line, from launch to the first idle pass of the event loop once the case window is
// open and shown, against the same program started without a document, to its idle main window.
// Both sides are the same executable through the same composition root, started the same way;
// the launches alternate and each pair gives one ratio, printed as min/median/max (goal: at most
// 2). The document side includes the main window's wait before it opens a command-line document.

#include "app/Composition.h"
#include "frame/CaseWindow.h"
#include "frame/Main.h"
#include "frame/RoutineMessaggi.h"
#include "frame/core/FolderSettings.h"
#include "frame/core/PraticaVuota.h"
#include "frame/core/RoutFile.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataPacket.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QProcess>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

static void initResources() { Q_INIT_RESOURCE(Ardevo); }

namespace {

void waitIdle()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool startMainForm()
{
    TMainForm form;
    form.show();
    waitIdle();
    return !form.applicazioneTerminata();
}

void startEmptyWindow()
{
    QMainWindow window;
    window.setCentralWidget(new QMdiArea(&window));
    window.statusBar()->addPermanentWidget(new QProgressBar(&window));
    window.resize(1024, 720);
    window.show();
    waitIdle();
}

void BM_MainFormInProcess(benchmark::State& state)
{
    for (auto _ : state)
        startMainForm();
}
BENCHMARK(BM_MainFormInProcess)->Unit(benchmark::kMillisecond);

void BM_EmptyWindowInProcess(benchmark::State& state)
{
    for (auto _ : state)
        startEmptyWindow();
}
BENCHMARK(BM_EmptyWindowInProcess)->Unit(benchmark::kMillisecond);

qint64 monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Run by the child's first event loop pass: tells the parent when that was, then ends.
void quitAtIdle()
{
    std::printf("%lld\n", static_cast<long long>(monotonicNs()));
    std::fflush(stdout);
    QCoreApplication::quit();
}

// The child: what the program's main routine does, then an exit once the window is idle; with
// \a document, once the case window of the document is open and idle.
int runChild(int argc, char** argv, bool program, bool composed = false, const QString& document = {})
{
    QApplication app(argc, argv);
    if (!program) {
        QMainWindow window;
        window.setCentralWidget(new QMdiArea(&window));
        window.statusBar()->addPermanentWidget(new QProgressBar(&window));
        window.resize(1024, 720);
        window.show();
        QTimer::singleShot(0, &app, &quitAtIdle);
        return QApplication::exec();
    }
    initResources();
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationName(QStringLiteral("Ardevo"));
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    InizializzaFormatSettings();
    installaMessaggiQt();
    if (composed) {
        const std::unique_ptr<TMainForm> form
            = composition::createMainWindow(document.isEmpty() ? QStringList() : QStringList { document });
        form->show();
        if (form->applicazioneTerminata())
            return 1;
        if (document.isEmpty()) {
            QTimer::singleShot(0, &app, &quitAtIdle);
        } else {
            // The open is synchronous once it starts: the first pass after the window exists.
            auto* poll = new QTimer(&app);
            QObject::connect(poll, &QTimer::timeout, &app, [&form, poll] {
                CaseWindow* open = form->casoAttivo();
                if (!open || !open->isVisible())
                    return;
                poll->stop();
                QTimer::singleShot(0, qApp, &quitAtIdle);
            });
            poll->start(1);
        }
        return QApplication::exec();
    }
    TMainForm form;
    form.show();
    if (form.applicazioneTerminata())
        return 1;
    QTimer::singleShot(0, &app, &quitAtIdle);
    return QApplication::exec();
}

// A case document with \a properties properties, written into \a root.
QString makeDocument(const QString& root, int properties)
{
    const QString folder = root + QStringLiteral("/case");
    QDir().mkpath(folder);
    if (!CreaPraticaVuota(folder, dataset::DataPacket {}))
        std::abort();
    dataset::DataPacket immobili = emptyCasePacket(*caseschema::findCaseFile("IMMOBILI.XML"));
    for (int i = 1; i <= properties; ++i) {
        QVariantList row(immobili.fields.size());
        for (qsizetype f = 0; f < immobili.fields.size(); ++f) {
            const auto& def = immobili.fields[f];
            if (def.name == QLatin1String("ORDINE") || def.name == QLatin1String("IDUNICO"))
                row[f] = i;
            else if (def.name == QLatin1String("CATASTO"))
                row[f] = QStringLiteral("CF");
            else if (def.type == dataset::FieldType::WideString)
                row[f] = QStringLiteral("Mappale %1").arg(i).left(def.size);
            else if (def.type == dataset::FieldType::Bcd)
                row[f] = 1234.5 + i;
        }
        immobili.rows.append(row);
    }
    immobili.autoIncValue = properties + 1;
    dataset::savePacketFile(
        folder + QStringLiteral("/IMMOBILI.XML"), immobili, dataset::PacketFormat::XmlPlain);
    const QString document = root + QStringLiteral("/Cento immobili.KR6");
    if (!SalvaDocumento(folder, document))
        std::abort();
    return document;
}

// One launch of \a mode (with its arguments): launch to idle, in milliseconds.
double launchToIdle(const QString& self, const QStringList& arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 start = monotonicNs();
    child.start(self, arguments);
    child.waitForFinished(-1);
    const qint64 idle = child.readAllStandardOutput().trimmed().toLongLong();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || idle <= start) {
        std::fprintf(stderr, "child %s failed (%d)\n", qPrintable(arguments.join(u' ')), child.exitCode());
        std::exit(1);
    }
    return (idle - start) / 1e6;
}

struct Launches
{
    double toIdleMs;
    double toExitMs;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

Launches medianLaunches(const QString& self, const char* mode, int times)
{
    std::vector<double> toIdle;
    std::vector<double> toExit;
    for (int i = 0; i < times; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const qint64 start = monotonicNs();
        child.start(self, { QString::fromLatin1(mode) });
        child.waitForFinished(-1);
        const qint64 end = monotonicNs();
        const qint64 idle = child.readAllStandardOutput().trimmed().toLongLong();
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || idle <= start) {
            std::fprintf(stderr, "child %s failed (%d)\n", mode, child.exitCode());
            std::exit(1);
        }
        toIdle.push_back((idle - start) / 1e6);
        toExit.push_back((end - start) / 1e6);
    }
    return { median(toIdle), median(toExit) };
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.warning=false");
    if (argc == 2 && std::strcmp(argv[1], "--child-program") == 0)
        return runChild(argc, argv, true);
    if (argc == 2 && std::strcmp(argv[1], "--child-empty") == 0)
        return runChild(argc, argv, false);
    if (argc == 2 && std::strcmp(argv[1], "--child-composed") == 0)
        return runChild(argc, argv, true, true);
    if (argc == 3 && std::strcmp(argv[1], "--child-document") == 0)
        return runChild(2, argv, true, true, QString::fromLocal8Bit(argv[2]));

    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", ARDEVO_BINARY_DIR "/etc/xdg");
    qputenv("XDG_DOCUMENTS_DIR", (home.path() + "/Documenti").toLocal8Bit());

    const QString self = QString::fromLocal8Bit(argv[0]);
    {
        QCoreApplication core(argc, argv);
        medianLaunches(self, "--child-program", 1); // the first start copies the installed defaults
        const Launches program = medianLaunches(self, "--child-program", 15);
        const Launches empty = medianLaunches(self, "--child-empty", 15);
        std::printf(
            "launch to idle: program %.1f ms, empty Qt main window %.1f ms, ratio %.2f (goal: at most 2)\n",
            program.toIdleMs, empty.toIdleMs, program.toIdleMs / empty.toIdleMs);
        std::printf("launch to exit: program %.1f ms, empty Qt main window %.1f ms, ratio %.2f\n",
            program.toExitMs, empty.toExitMs, program.toExitMs / empty.toExitMs);

        QTemporaryDir documents;
        const QString document = makeDocument(documents.path(), 100);
        std::vector<double> withDocument;
        std::vector<double> without;
        std::vector<double> ratios;
        // The main window waits a fixed 100 ms (its open timer) before it opens a command-line
        // document; the second ratio leaves that wait out and compares the work alone.
        constexpr double kOpenTimerMs = 100;
        std::vector<double> workRatios;
        for (int i = 0; i < 15; ++i) {
            withDocument.push_back(launchToIdle(self, { QStringLiteral("--child-document"), document }));
            without.push_back(launchToIdle(self, { QStringLiteral("--child-composed") }));
            ratios.push_back(withDocument.back() / without.back());
            workRatios.push_back((withDocument.back() - kOpenTimerMs) / without.back());
        }
        std::sort(ratios.begin(), ratios.end());
        std::sort(workRatios.begin(), workRatios.end());
        std::printf("launch to idle with a 100-property document open: %.1f ms, without a document %.1f ms "
                    "(medians); ratio min %.2f, median %.2f, max %.2f (goal: at most 2)\n",
            median(withDocument), median(without), ratios.front(), ratios[ratios.size() / 2], ratios.back());
        std::printf("the same without the main window's fixed 100 ms wait before the open: ratio min %.2f, "
                    "median %.2f, max %.2f\n",
            workRatios.front(), workRatios[workRatios.size() / 2], workRatios.back());
    }

    QApplication app(argc, argv);
    initResources();
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    InizializzaFormatSettings();
    installaMessaggiQt();
    if (!startMainForm()) {
        std::fprintf(stderr, "the main window ended the program: check the build tree's tables\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
