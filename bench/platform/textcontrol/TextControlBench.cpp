// Reading a 5 MB RTF made of report chapters (titles, justified paragraphs, ruled tables) into
// plain text: our reader (file read, RTF read into a document, its text written to a file)
// against LibreOffice converting the same file to text (its process start included, as the
// program would pay it). Both sides repeat 5 times; the ratio our time / LibreOffice's time is
// printed with its minimum, median and maximum over the repetitions.

#include "platform/textcontrol/DocumentFile.h"
#include "platform/textcontrol/RtfReader.h"
#include "platform/textcontrol/RtfWriter.h"
#include "platform/textcontrol/TextControl.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <vector>

namespace {

const QString kParagraph = QStringLiteral(
    "Il sottoscritto tecnico incaricato ha svolto gli accertamenti presso gli uffici preposti in merito alla "
    "conformità catastale, urbanistica ed edilizia dell'immobile; le risultanze sono riassunte di seguito, "
    "con i "
    "costi e i tempi previsti per la regolarizzazione delle difformità rilevate.");

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Builds the input once and returns the cached path afterwards. Chapters are added to the same
// control in batches of 50, and the whole document is written out as RTF after each batch, until
// it reaches 5,000,000 bytes. The file can therefore exceed that by up to one batch.
QString rtfPath()
{
    static const QString path = [] {
        textcontrol::TextControl c;
        int chapter = 0;
        QByteArray rtf;
        do {
            for (int n = 0; n < 50; ++n) {
                ++chapter;
                // Moves the insertion point behind everything written so far, including the
                // previous chapter's table, so that the new title does not land inside or before
                // it.
                c.setSelStart(c.textLength());
                c.setFontBold(true);
                c.setFontSize(11);
                c.setSelText(QStringLiteral("%1. CAPITOLO DI PROVA\r\n").arg(chapter));
                c.setFontBold(false);
                c.setFontSize(10);
                c.setAlignment(3);
                for (int p = 0; p < 3; ++p)
                    c.setSelText(kParagraph + QStringLiteral("\r\n"));
                // The returned id addresses this table in the calls below; each chapter has its
                // own.
                const int id = c.tableInsert(6, 3);
                // The widths are set with row 0, while the cells below are filled from row 1. They
                // add up to 6150 + 2700 + 1350 = 10200.
                for (int col = 1; col <= 3; ++col)
                    c.setTableCellAttribute(id, 0, col, textcontrol::CellAttribute::ColumnWidth,
                        col == 1       ? 6150
                            : col == 2 ? 2700
                                       : 1350);
                for (int r = 1; r <= 6; ++r) {
                    c.setTableCellText(id, r, 1, QStringLiteral("Intervento numero %1").arg(r));
                    c.setTableCellText(id, r, 2, QStringLiteral("%1 giorni").arg(10 * r));
                    c.setTableCellText(id, r, 3, QStringLiteral("€ %1,00").arg(150 * r));
                    for (int col = 1; col <= 3; ++col)
                        c.setTableCellAttribute(id, r, col, textcontrol::CellAttribute::AllBorders, 1);
                }
            }
            // Serialising only once per batch matters because each call writes the entire document
            // again, not just the new chapters.
            rtf = textcontrol::writeRtf(c.document(), c.pageLayout());
        } while (rtf.size() < 5 * 1000 * 1000);
        const QString file = workDir().filePath(QStringLiteral("report.rtf"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(rtf);
        // Leaving the lambda destroys the QFile, which flushes and closes it, so the input is
        // complete before a benchmark reads it.
        return file;
    }();
    return path;
}

void BM_OurReaderToText(benchmark::State& state)
{
    // Fetched before the loop, so generating the RTF is never part of the measured time.
    const QString in = rtfPath();
    const QString out = workDir().filePath(QStringLiteral("ours.txt"));
    for (auto _ : state) {
        QFile file(in);
        file.open(QIODevice::ReadOnly);
        QTextDocument document;
        textcontrol::readRtf(file.readAll(), document);
        // This file is closed at the end of the iteration, so flushing the text to it is timed
        // too. Each pass truncates the previous output.
        QFile text(out);
        text.open(QIODevice::WriteOnly);
        text.write(document.toPlainText().toUtf8());
    }
    state.counters["MB"] = QFile(in).size() / 1e6;
}

void BM_LibreOfficeToText(benchmark::State& state)
{
    const QString soffice = textcontrol::libreOfficeProgram();
    if (soffice.isEmpty()) {
        state.SkipWithError("LibreOffice is not installed");
        return;
    }
    // The private profile keeps the conversion apart from the user's own LibreOffice settings. The
    // output is UTF-8, as on our side.
    const QStringList arguments {
        QStringLiteral("-env:UserInstallation=")
            + QUrl::fromLocalFile(workDir().filePath(QStringLiteral("profile"))).toString(),
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("--convert-to"),
        QStringLiteral("txt:Text (encoded):UTF8"),
        QStringLiteral("--outdir"),
        workDir().filePath(QStringLiteral("office")),
        rtfPath(),
    };
    // Succeeds only if the process ends within ten minutes with exit code 0.
    auto convert = [&] {
        QProcess office;
        office.start(soffice, arguments);
        return office.waitForFinished(600000) && office.exitCode() == 0;
    };
    if (!convert()) { // the first run also creates the private profile
        state.SkipWithError("LibreOffice could not convert the RTF");
        return;
    }
    for (auto _ : state)
        convert();
}

// One iteration per repetition gives five separate samples, which the reporter needs for a
// minimum, median and maximum; five iterations in one run would give only their average.
BENCHMARK(BM_OurReaderToText)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_LibreOfficeToText)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

/// The console output, plus the ratio of the two sides' repetitions.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Repetitions also yield aggregate rows such as mean and standard deviation; the run type
        // check keeps those out of the samples. The key is the bare function name, without the
        // iteration and repetition suffixes.
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0 && run.run_type == Run::RT_Iteration)
                m_seconds[run.run_name.function_name].push_back(
                    run.real_accumulated_time / double(run.iterations));
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // A side that was filtered out or skipped gets an empty vector here, which leaves no
        // ratios and prints nothing. The first reference stays valid because inserting into a
        // std::map does not move its elements.
        const std::vector<double>& ours = m_seconds["BM_OurReaderToText"];
        const std::vector<double>& office = m_seconds["BM_LibreOfficeToText"];
        std::vector<double> ratios;
        // Pairs the samples by repetition, up to the shorter list. A ratio below 1 means our
        // reader was faster.
        for (size_t i = 0; i < std::min(ours.size(), office.size()); ++i)
            if (office[i] > 0)
                ratios.push_back(ours[i] / office[i]);
        if (ratios.empty())
            return;
        std::sort(ratios.begin(), ratios.end());
        // With five ratios the median is element 2 of the sorted list; with an even count, this
        // takes the upper of the middle two.
        std::printf("our reader / LibreOffice, 5 MB RTF to text: min %.3f median %.3f max %.3f\n",
            ratios.front(), ratios[ratios.size() / 2], ratios.back());
    }

private:
    std::map<std::string, std::vector<double>> m_seconds;
};

}

int main(int argc, char** argv)
{
    // Set before the QGuiApplication is built, since the platform plugin is chosen then; an
    // existing value wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
