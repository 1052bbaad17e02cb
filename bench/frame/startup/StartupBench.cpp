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

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "frame/Main.h"
#include "frame/RoutineMessaggi.h"
#include "frame/core/FolderSettings.h"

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

// The child: what the program's main routine does, then an exit once the window is idle.
int runChild(int argc, char** argv, bool program)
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
    TMainForm form;
    form.show();
    if (form.applicazioneTerminata())
        return 1;
    QTimer::singleShot(0, &app, &quitAtIdle);
    return QApplication::exec();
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
