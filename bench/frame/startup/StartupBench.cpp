// Start-up of the program, from launch to an idle main window with every reference table
// loaded, against an empty Qt main window (an MDI area and a status bar) started the same way.
//
// Both are started as child processes of this benchmark (the same executable in a child mode),
// offscreen, on the build tree's default setup (installed tables, a per-user setup made by a
// first start before timing); the wall time from launch to the child's exit at idle is taken,
// median of 15 launches each, and the ratio is printed. The goal is a ratio of at most 2.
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
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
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
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QApplication::exec();
}

double medianLaunchMs(const QString& self, const char* mode, int times)
{
    std::vector<double> ms;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer timer;
        timer.start();
        const int rc = QProcess::execute(self, { QString::fromLatin1(mode) });
        ms.push_back(timer.nsecsElapsed() / 1e6);
        if (rc != 0) {
            std::fprintf(stderr, "child %s failed (%d)\n", mode, rc);
            std::exit(1);
        }
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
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
        medianLaunchMs(self, "--child-program", 1); // the first start copies the installed defaults
        const double program = medianLaunchMs(self, "--child-program", 15);
        const double empty = medianLaunchMs(self, "--child-empty", 15);
        std::printf("launch to idle: program %.1f ms, empty Qt main window %.1f ms, ratio %.2f (goal: at most 2)\n",
            program, empty, program / empty);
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
