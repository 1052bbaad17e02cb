#include "platform/pdf/PdfPictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// Both sides take every embedded picture out of the same 100-page PDF, starting from the file on
// disk: the layer decodes each into a QImage; pdfimages writes files (-j copies the JPEG bytes
// without decoding them, the bitmaps become PPM files), so the layer's side does more work. Run with
// --benchmark_repetitions=5 for min/median/max.
namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

const QString& document()
{
    static const QString path = [] {
        const QString out = folder().filePath(QStringLiteral("cento.pdf"));
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
            { QStringLiteral("-c"), QStringLiteral(R"PY(
import sys, io
from reportlab.pdfgen import canvas
from reportlab.lib.utils import ImageReader
from PIL import Image
c = canvas.Canvas(sys.argv[1])
for n in range(100):
    j = io.BytesIO(); Image.effect_noise((800, 600), 60 + n % 40).convert("RGB").save(j, "JPEG"); j.seek(0)
    p = io.BytesIO(); Image.effect_noise((400, 300), 30 + n % 40).convert("RGB").save(p, "PNG"); p.seek(0)
    c.drawImage(ImageReader(j), 50, 400, 400, 300); c.drawImage(ImageReader(p), 50, 50, 300, 225); c.showPage()
c.save()
)PY"),
                out });
        python.waitForFinished(300000);
        return out;
    }();
    return path;
}

void BM_PdfPicturesImages(benchmark::State& state)
{
    const QString file = document();
    for (auto _ : state) {
        PdfPictures pdf;
        pdf.open(file);
        const QList<PdfPictures::Image> images = pdf.images();
        if (images.size() != 200)
            state.SkipWithError("not every picture was found");
        benchmark::DoNotOptimize(images.size());
    }
}

void BM_Pdfimages(benchmark::State& state)
{
    const QString file = document();
    for (auto _ : state) {
        QTemporaryDir out;
        QProcess pdfimages;
        pdfimages.start(
            QStringLiteral("pdfimages"), { QStringLiteral("-j"), file, out.filePath(QStringLiteral("img")) });
        if (!pdfimages.waitForFinished(300000) || pdfimages.exitCode() != 0)
            state.SkipWithError("pdfimages failed");
    }
}

} // namespace

BENCHMARK(BM_PdfPicturesImages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pdfimages)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
