/*
 * Times reading and rendering a generated DXF drawing against dxflib parsing the same text with
 * callbacks that do nothing. drawing() builds the text on its first call and keeps it, so both
 * benchmarks share the same bytes. main prepares a Qt GUI application without a display before the
 * benchmarks run.
 */
#include "platform/dxf/DxfDrawing.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#include <sstream>

// Both sides read the same 20 MB drawing from memory: lines, circles, arcs, polylines with bulges
// and a block inserted many times. The layer's side also renders it into a 2000-pixel picture.
// Run with --benchmark_repetitions=5 for min/median/max.
namespace {

const QByteArray& drawing()
{
    static const QByteArray dxf = [] {
        // DXF text is pairs of lines, a group code and then its value. The block PORTA is a line
        // of length 1 and a quarter circle of radius 1, defined once and referred to by each
        // INSERT.
        QByteArray out
            = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nPORTA\n70\n0\n10\n0\n20\n0\n30\n0\n"
              "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"
              "0\nARC\n8\n0\n10\n0\n20\n0\n30\n0\n40\n1\n50\n0\n51\n90\n0\nENDBLK\n8\n0\n0\nENDSEC\n"
              "0\nSECTION\n2\nENTITIES\n";
        for (int i = 0; out.size() < 20 * 1024 * 1024; ++i) {
            // Entities lie on a grid 1000 wide: i = 2345 gives x = 345 and y = 2. Both are whole
            // numbers as text, so appending ".5" yields 345.5.
            const QByteArray x = QByteArray::number(i % 1000);
            const QByteArray y = QByteArray::number(i / 1000);
            out += "0\nLINE\n8\n0\n10\n" + x + "\n20\n" + y + "\n30\n0\n11\n" + x + ".5\n21\n" + y
                + ".5\n31\n0\n";
            out += "0\nCIRCLE\n8\n0\n10\n" + x + "\n20\n" + y + "\n30\n0\n40\n0.25\n";
            // A closed polyline; the 3 after code 90 must match the number of vertices. The bulge
            // of 0.5 follows the first vertex and curves the segment to the second.
            out += "0\nLWPOLYLINE\n8\n0\n90\n3\n70\n1\n10\n" + x + "\n20\n" + y + "\n42\n0.5\n10\n" + x
                + ".3\n20\n" + y + "\n10\n" + x + ".3\n20\n" + y + ".3\n";
            out += "0\nINSERT\n8\n0\n2\nPORTA\n10\n" + x + "\n20\n" + y
                + "\n30\n0\n41\n0.2\n42\n0.2\n50\n45\n";
        }
        return out + "0\nENDSEC\n0\nEOF\n";
    }();
    return dxf;
}

void BM_DxfLayerReadAndRender(benchmark::State& state)
{
    for (auto _ : state) {
        dxf::Drawing d;
        if (!d.loadData(drawing()))
            state.SkipWithError("drawing refused");
        benchmark::DoNotOptimize(d.render(d.extents(), QSize(2000, 1000)));
    }
}

void BM_DxflibParseOnly(benchmark::State& state)
{
    for (auto _ : state) {
        DL_CreationAdapter nothing;
        // A stream is used up by one parse, so each pass makes a new one; that copying is timed
        // too.
        std::istringstream stream(drawing().toStdString());
        DL_Dxf reader;
        benchmark::DoNotOptimize(reader.in(stream, &nothing));
    }
}

} // namespace

BENCHMARK(BM_DxfLayerReadAndRender)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DxflibParseOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
