#include "CapitoliRelazione.h"

#include "frame/core/CaseSnapshot.h"
#include "frame/core/DescrizioniPratica.h"
#include "frame/core/TextRoutines.h"
#include "platform/reportcanvas/ReportCanvas.h"
#include "report/core/PagineRelazione.h"
#include "report/core/StampaTesti.h"

void CorpoRelazione::capitolo(const QString& title)
{
    pagine.StampaTitoloCapitolo(report, QString::number(n) + QStringLiteral(". ") + title);
    ++n;
}

void CorpoRelazione::paragrafo(const QString& text)
{
    StampaTesti::StampaTestoRientrato(report, session.nAreaStampa, text, 0);
}

void CorpoRelazione::riga(const QString& text)
{
    pagine.impostaColonnaCorpo(report);
    report.printCell(text);
    report.lineFeed();
}

void CorpoRelazione::rigaVuota(int count) { report.lineFeed(count); }

namespace {

SnapshotRow dati(const CorpoRelazione& body) { return body.snapshot.record(QStringLiteral("DATI")); }

QString fixed(const char* title) { return QString::fromUtf8(title); }

void scopo(CorpoRelazione& body)
{
    body.paragrafo(dati(body).text(QStringLiteral("SCOPODUEDILIGENCE")));
    body.rigaVuota();
}

QString titoloCommittenti(const CorpoRelazione& body)
{
    return body.snapshot.table(QStringLiteral("SOGGETTI")).size() >= 2 ? QStringLiteral("COMMITTENTI")
                                                                       : QStringLiteral("COMMITTENTE");
}

void committenti(CorpoRelazione& body)
{
    body.paragrafo(MethodsGenerali::DescriviSoggetti(body.snapshot, false, body.options.indicaEE, true)
        + QLatin1Char('.'));
    body.rigaVuota();
}

void tecnico(CorpoRelazione& body)
{
    body.paragrafo(QStringLiteral("- ")
        + MethodsGenerali::DescriviProfessionista(body.snapshot, false, false, false) + QLatin1Char('.'));
    body.rigaVuota();
}

void identificazione(CorpoRelazione& body)
{
    const SnapshotRow d = dati(body);
    const auto text = [&d](const char* field) { return d.text(QLatin1String(field)); };
    QString s = QStringLiteral("Immobile sito in ") + Routine::MaiuscoleIniziali(text("COMUNE"))
        + QStringLiteral(" (") + text("PROVINCIA") + QLatin1Char(')');
    if (!text("FRAZIONE").isEmpty())
        s += QStringLiteral(", ") + text("FRAZIONE");
    if (!text("INDIRIZZO").isEmpty()) {
        s += QStringLiteral(", ") + text("INDIRIZZO");
        if (!text("NCIVICO").isEmpty())
            s += QStringLiteral(" n. ") + text("NCIVICO");
    }
    if (!text("PIANO").isEmpty())
        s += QStringLiteral(", piano ") + text("PIANO");
    if (!text("SCALA").isEmpty())
        s += QStringLiteral(", scala ") + text("SCALA");
    if (!text("INTERNO").isEmpty())
        s += QStringLiteral(", int. ") + text("INTERNO");
    body.paragrafo(s + QLatin1Char('.'));
    body.rigaVuota();
}

void conclusioni(CorpoRelazione& body)
{
    body.paragrafo(MethodsGenerali::SostituisciVariabiliProfessionista(
        body.snapshot, dati(body).text(QStringLiteral("CONCLUSIONI"))));
    body.rigaVuota();
}

std::function<QString(const CorpoRelazione&)> titolo(const char* text)
{
    return [title = fixed(text)](const CorpoRelazione&) { return title; };
}

} // namespace

QVector<CapitoloRelazione> capitoliRelazione()
{
    using P = PrimaDelCapitolo;
    return {
        { titolo("SCOPO DELLA DUE DILIGENCE"), {}, scopo, P::Niente },
        { titoloCommittenti, {}, committenti, P::Niente },
        { titolo("TECNICO REDATTORE"), {}, tecnico, P::Niente },
        { titolo("IDENTIFICAZIONE DELL'IMMOBILE"), {}, identificazione, P::Niente },
        { titolo("CONCLUSIONI"), {}, conclusioni, P::RigaVuotaONuovaPagina },
    };
}

void StampaCorpoRelazione(CorpoRelazione& body, const QVector<CapitoloRelazione>& chapters)
{
    if (body.session.lSoloAllegati)
        return;
    body.session.cCapitoliOutline.clear();
    body.session.aCapitoliOutlinePos.clear();
    for (const CapitoloRelazione& chapter : chapters) {
        if (chapter.condition && !chapter.condition(body))
            continue;
        if (chapter.title) {
            switch (chapter.before) {
            case PrimaDelCapitolo::Niente:
                break;
            case PrimaDelCapitolo::RigaVuota:
                body.rigaVuota();
                break;
            case PrimaDelCapitolo::RigaVuotaONuovaPagina:
                if (body.report.linesLeft() >= 45)
                    body.rigaVuota();
                else
                    body.report.newPage();
                break;
            }
            body.capitolo(chapter.title(body));
        }
        if (chapter.unit)
            chapter.unit(body);
    }
}
