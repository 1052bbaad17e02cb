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

void scopo(CorpoRelazione& body)
{
    body.capitolo(QStringLiteral("SCOPO DELLA DUE DILIGENCE"));
    body.paragrafo(dati(body).text(QStringLiteral("SCOPODUEDILIGENCE")));
    body.rigaVuota();
}

void committenti(CorpoRelazione& body)
{
    const bool several = body.snapshot.table(QStringLiteral("SOGGETTI")).size() >= 2;
    body.capitolo(several ? QStringLiteral("COMMITTENTI") : QStringLiteral("COMMITTENTE"));
    body.paragrafo(MethodsGenerali::DescriviSoggetti(body.snapshot, false, body.options.indicaEE, true)
        + QLatin1Char('.'));
    body.rigaVuota();
}

void tecnico(CorpoRelazione& body)
{
    body.capitolo(QStringLiteral("TECNICO REDATTORE"));
    body.paragrafo(QStringLiteral("- ")
        + MethodsGenerali::DescriviProfessionista(body.snapshot, false, false, false) + QLatin1Char('.'));
    body.rigaVuota();
}

void identificazione(CorpoRelazione& body)
{
    body.n = 4;
    body.capitolo(QStringLiteral("IDENTIFICAZIONE DELL'IMMOBILE"));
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
    body.n = 5;
}

void conclusioni(CorpoRelazione& body)
{
    if (body.report.linesLeft() >= 45)
        body.rigaVuota();
    else
        body.report.newPage();
    body.capitolo(QStringLiteral("CONCLUSIONI"));
    body.paragrafo(MethodsGenerali::SostituisciVariabiliProfessionista(
        body.snapshot, dati(body).text(QStringLiteral("CONCLUSIONI"))));
    body.rigaVuota();
}

bool always(const CorpoRelazione&) { return true; }

} // namespace

QVector<CapitoloRelazione> capitoliRelazione()
{
    return {
        { QStringLiteral("scopo"), always, scopo },
        { QStringLiteral("committenti"), always, committenti },
        { QStringLiteral("tecnico"), always, tecnico },
        { QStringLiteral("identificazione"), always, identificazione },
        { QStringLiteral("conclusioni"), always, conclusioni },
    };
}

void StampaCorpoRelazione(CorpoRelazione& body, const QVector<CapitoloRelazione>& chapters)
{
    if (body.session.lSoloAllegati)
        return;
    body.session.cCapitoliOutline.clear();
    body.session.aCapitoliOutlinePos.clear();
    for (const CapitoloRelazione& chapter : chapters)
        if (!chapter.condition || chapter.condition(body))
            chapter.unit(body);
}
