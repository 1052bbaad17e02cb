/*
 * Times a full survey reader and a plain tokenizer pass over one shared XML byte array. The array
 * is generated on the first call of survey() and kept until the program ends, so no disk access
 * enters the figures. Both benchmarks report throughput over the same byte count, which lets their
 * results be compared directly.
 */
#include "importers/core/SurveyXmlReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>

// Both sides read the same 10 MB survey from memory: the reader builds its rows, the bare pass
// only tokenizes. Run with --benchmark_repetitions=5 for min/median/max.
namespace {

const QByteArray& survey()
{
    static const QByteArray xml = [] {
        const QByteArray unit
            = "<ImmobileFabbricati><DatiIdentificativi><IdentificativoDefinitivo><Foglio>15</Foglio>"
              "<ParticellaNum>21</ParticellaNum><Subalterno>2</Subalterno></IdentificativoDefinitivo>"
              "</DatiIdentificativi><DatiClassamentoF><ZonaCensuaria>1</ZonaCensuaria><Categoria>A/2"
              "</Categoria><Classe>3</Classe><Consistenza><Unita>VANI</Unita><Valore>5</Valore>"
              "</Consistenza><RenditaEuro>516,46</RenditaEuro></DatiClassamentoF><DatiIndirizzo>"
              "<IndirizzoImm><IndirizzoImm>VIA ROMA</IndirizzoImm><NumeroCivico>3</NumeroCivico>"
              "</IndirizzoImm><Piano>1</Piano></DatiIndirizzo></ImmobileFabbricati>\n";
        QByteArray out
            = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VisuraSoggetto><VisuraSoggettoAttuale>\n";
        // The size is tested only between groups, so the text overshoots 10 MB by less than one
        // group of 100 units, and each group is closed before the final end tags are added.
        while (out.size() < 10 * 1024 * 1024) {
            out += "<GruppoUnitaImmobiliari><CodiceComune>H501</CodiceComune><TipoCatasto>F</TipoCatasto>";
            for (int i = 0; i < 100; ++i)
                out += unit;
            out += "</GruppoUnitaImmobiliari>\n";
        }
        return out + "</VisuraSoggettoAttuale></VisuraSoggetto>\n";
    }();
    return xml;
}

void BM_SurveyXmlReader(benchmark::State& state)
{
    for (auto _ : state) {
        // The generated rent is 516,46 with a decimal comma, in line with the Italian locale
        // passed here.
        SurveyXmlReader reader({}, QLocale(QLocale::Italian, QLocale::Italy));
        benchmark::DoNotOptimize(reader.readData(survey()));
    }
    // Set after the loop, when the iteration count is final; the library turns it into bytes per
    // second.
    state.SetBytesProcessed(state.iterations() * survey().size());
}

void BM_BareXmlStreamReader(benchmark::State& state)
{
    for (auto _ : state) {
        QBuffer buffer;
        // The data must be set before open, because QBuffer refuses setData while it is open. The
        // bytes are shared, not copied.
        buffer.setData(survey());
        buffer.open(QIODevice::ReadOnly);
        QXmlStreamReader xml(&buffer);
        qint64 tokens = 0;
        // atEnd is also true after a parse error, so malformed text would end the loop as well.
        while (!xml.atEnd()) {
            xml.readNext();
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(state.iterations() * survey().size());
}

} // namespace

BENCHMARK(BM_SurveyXmlReader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareXmlStreamReader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
