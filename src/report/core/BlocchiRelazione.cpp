/*
 * Prints the recurring blocks of the report body: regularisation costs, surface areas, the
 * conformity summary and the technician's signature. Data is read from the case snapshot, sorted
 * or filtered by small functions, and then printed cell by cell on the canvas of the
 * CorpoRelazione passed in. Each table saves the column layout, sets its own and restores it at
 * the end, so the surrounding text keeps its columns. The table functions return whether they
 * printed rows, which lets the caller handle an empty block. Amounts are added up as whole cents
 * and become text only when printed.
 */
#include "BlocchiRelazione.h"

#include "frame/core/CaseSnapshot.h"
#include "frame/core/DescrizioniPratica.h"
#include "frame/core/RoutineVarie.h"
#include "frame/core/TextRoutines.h"
#include "platform/reportcanvas/ReportCanvas.h"
#include "report/core/CapitoliRelazione.h"
#include "report/core/TestiCorpo.h"

#include <algorithm>

namespace BlocchiRelazione {

namespace {

    const double kInset = ReportColumn::engineInsetToMm(5);
    const QString kEuro = QStringLiteral("€ ");

    SnapshotRow dati(const CorpoRelazione& body) { return body.snapshot.record(QStringLiteral("DATI")); }

    /// The rows of \a table in "ORDINE;IDUNICO" order (after IDANALISI for the costs).
    SnapshotTable ordinate(const CaseSnapshot& snapshot, const QString& table)
    {
        SnapshotTable rows = snapshot.table(table);
        // Fields are compared from left to right, so IDANALISI 1 with ORDINE 5 comes before
        // IDANALISI 2 with ORDINE 1. Rows equal in all three keep their order in the table.
        std::stable_sort(rows.begin(), rows.end(), [](const SnapshotRow& a, const SnapshotRow& b) {
            for (const char* field : { "IDANALISI", "ORDINE", "IDUNICO" }) {
                const int x = a.integer(QLatin1String(field));
                const int y = b.integer(QLatin1String(field));
                if (x != y)
                    return x < y;
            }
            return false;
        });
        return rows;
    }

    ReportColumn colonna(double x, double width, TextAlign align, Rule rules, double inset = kInset)
    {
        return ReportColumn { x, width, align, rules, 0, inset };
    }

    void impostaRegole(ReportCanvas& report, Rule rules)
    {
        // Changes the columns now in force, so it affects the cells printed afterwards; call it
        // before the cells of a row.
        for (int i = 0; i < int(report.columns().size()); ++i)
            report.column(i).rules = rules;
    }

    /// The heading of a table: a line feed, the underlined title, two line feeds.
    void titoloTabella(CorpoRelazione& body, const QString& title)
    {
        body.report.lineFeed();
        body.nuovaPaginaSe(2);
        body.rigaSottolineata(title);
        body.report.lineFeed(2);
    }

    struct Analisi
    {
        // Completes the field names of DATI: "LEGALE" gives CHECKANALISILEGALE, ATTESTAZIONELEGALE
        // and COSTILEGALE. The order of the table below is the order in print.
        const char* suffix;
        const char* name;
    };

    constexpr Analisi kAnalisi[] = {
        { "LEGALE", "legale ed amministrativa" },
        { "IPOCATASTALE", "catastale e ipotecaria" },
        { "URBANISTICA", "urbanistica ed edilizia" },
        { "STRUTTURALE", "strutturale" },
        { "IMPIANTI", "impianti e certificazioni" },
        { "SICUREZZA", "sicurezza ed igiene" },
        { "AMBIENTALE", "ambientale" },
        { "MANUTENZIONE", "stato di manutenzione" },
    };

} // namespace

SnapshotTable costiRegolarizzazione(const CaseSnapshot& snapshot, int idAnalisi)
{
    SnapshotTable rows;
    // Sorting comes before filtering, so the rows kept are already in print order.
    for (const SnapshotRow& row : ordinate(snapshot, QStringLiteral("REGOLARIZZAZIONI")))
        if (row.integer(QStringLiteral("IDANALISI")) == idAnalisi)
            rows.append(row);
    return rows;
}

SnapshotTable superfici(const CaseSnapshot& snapshot)
{
    return ordinate(snapshot, QStringLiteral("SUPERFICI"));
}

QVector<VoceConformita> vociConformita(const SnapshotRow& d)
{
    QVector<VoceConformita> items;
    for (const Analisi& analysis : kAnalisi) {
        const QString suffix = QLatin1String(analysis.suffix);
        // A check value of 2 leaves the analysis out; every other value lists it.
        if (d.integer(QStringLiteral("CHECKANALISI") + suffix) == 2)
            continue;
        VoceConformita item { QString::fromUtf8(analysis.name),
            d.integer(QStringLiteral("ATTESTAZIONE") + suffix) };
        const qint64 cents = TestiCorpo::inCentesimi(d.number(QStringLiteral("COSTI") + suffix));
        // A cost counts only with judgement 4 and when above zero. With judgement 3 and a cost of
        // 1500 the item is listed, but without the amount.
        if (item.giudizio == 4 && cents > 0)
            item.centesimi = cents;
        items.append(item);
    }
    return items;
}

void StampaGiudizioConformita(CorpoRelazione& body, int value)
{
    body.report.setBold(true);
    body.riga(QStringLiteral("Giudizio di conformità: ") + TestiCorpo::giudizio(value));
    // Bold is switched off, not put back to its earlier state.
    body.report.setBold(false);
}

bool StampaCostiRegolarizzazione(CorpoRelazione& body, int idAnalisi)
{
    const SnapshotTable rows = costiRegolarizzazione(body.snapshot, idAnalisi);
    // Leaves before the heading is printed, so an empty table adds nothing to the page.
    if (rows.isEmpty())
        return false;
    ReportCanvas& report = body.report;
    titoloTabella(body, QStringLiteral("COSTI PER LA REGOLARIZZAZIONE"));

    report.saveColumns();
    const Rule sides = Rule::Left | Rule::Right;
    // The three widths fill the print area: with nAreaStampa 180 they are 120, 35 and 25, starting
    // at 15, 135 and 170.
    const double firstWidth = body.session.nAreaStampa - 60;
    report.setColumns({ colonna(15, firstWidth, TextAlign::Left, sides),
        colonna(15 + firstWidth, 35, TextAlign::Left, sides),
        colonna(15 + firstWidth + 35, 25, TextAlign::Right, sides) });
    qint64 total = 0;
    for (const SnapshotRow& row : rows) {
        const QString description = TestiCorpo::campo(row, QStringLiteral("DESCRIZIONE"));
        const QString times = TestiCorpo::campo(row, QStringLiteral("TEMPI"));
        const qint64 cents = TestiCorpo::inCentesimi(row.number(QStringLiteral("TOTALE")));
        const QString amount = kEuro + TestiCorpo::centesimiInTesto(cents);
        // The description is wrapped to the column less the inset on both sides and printed line
        // by line, so a page break can fall inside a long row.
        const QVector<WrappedLine> lines = report.wrap(description, firstWidth - 2 * kInset);
        // Without any wrapped line the loop below would print nothing, so the time and the amount
        // get a single closed row here.
        if (lines.isEmpty()) {
            body.nuovaPaginaSe(2);
            impostaRegole(report, Rule::All);
            report.printCell(description);
            report.printCell(times);
            report.printCell(amount);
            report.lineFeed();
        }
        for (int i = 0; i < int(lines.size()); ++i) {
            body.nuovaPaginaSe(2);
            const bool last = i == int(lines.size()) - 1;
            // Draws one box around all the lines of a row: of three lines the first has the top
            // rule, the second only the sides, the third the bottom rule. A single line gets both
            // top and bottom.
            impostaRegole(
                report, sides | (i == 0 ? Rule::Top : Rule::None) | (last ? Rule::Bottom : Rule::None));
            report.printCell(lines.at(i).text);
            // The time and the amount stand beside the first line; later lines print empty cells
            // to keep the side rules going.
            report.printCell(i == 0 ? times : QString());
            report.printCell(i == 0 ? amount : QString());
            report.lineFeed();
        }
        total += cents;
    }
    body.nuovaPaginaSe(2);
    // The total row keeps the rules of the last printed row; only the alignment changes, and
    // restoreColumns undoes it.
    report.column(0).align = TextAlign::Right;
    report.printCell(QStringLiteral("Totale "));
    report.printCell(QString());
    report.printCell(kEuro + TestiCorpo::centesimiInTesto(total));
    report.restoreColumns();
    return true;
}

bool StampaCalcoloSuperfici(CorpoRelazione& body)
{
    const SnapshotTable rows = superfici(body.snapshot);
    if (rows.isEmpty())
        return false;
    ReportCanvas& report = body.report;
    titoloTabella(body, QStringLiteral("CALCOLO DELLE SUPERFICI"));

    const QString method = TestiCorpo::campo(dati(body), QStringLiteral("TIPOCALCOLOSUP"));
    if (!method.isEmpty()) {
        body.nuovaPaginaSe(2);
        static const char* const methods[] = { "Superficie interna netta - SIN",
            "Superficie interna lorda - SIL", "Superficie esterna lorda - SEL",
            "Sistema italiano di misurazione - SIM", "Allegato C del DPR 138/1998" };
        // The first character selects the method: "1" gives index 0, the SIN text, and "3" gives
        // index 2, the SEL text. A code such as "6" gives 5, outside the array, and leaves a blank
        // line instead.
        const int index = method.at(0).unicode() - '1';
        if (index >= 0 && index < 5)
            body.riga(QStringLiteral("Modalità seguita per il calcolo della superficie: ")
                + QString::fromUtf8(methods[index]));
        else
            report.lineFeed();
        report.lineFeed();
    }

    body.nuovaPaginaSe(4);
    report.saveColumns();
    const double x = report.marginLeft();
    const double firstWidth = body.session.nAreaStampa - 66;
    // The heading and the rows share positions and widths and differ only in alignment. With
    // nAreaStampa 180 the widths are 114, 22, 19 and 25, which together fill the area.
    const auto columns = [&](TextAlign first, TextAlign others) {
        report.setColumns(
            { colonna(x, firstWidth, first, Rule::All), colonna(x + firstWidth, 22, others, Rule::All),
                colonna(x + firstWidth + 22, 19, others, Rule::All),
                colonna(x + firstWidth + 41, 25, others, Rule::All) });
    };
    columns(TextAlign::Center, TextAlign::Center);
    for (const char* heading : { "", "Sup. lorda", "Coeff. %", "Sup. comm." })
        report.printCell(QString::fromUtf8(heading));
    report.lineFeed();

    columns(TextAlign::Left, TextAlign::Right);
    for (const SnapshotRow& row : rows) {
        body.nuovaPaginaSe(2);
        report.printCell(TestiCorpo::campo(row, QStringLiteral("DESCRIZIONE")));
        report.printCell(TestiCorpo::importo(row.number(QStringLiteral("SUPLORDA"))));
        report.printCell(
            TestiCorpo::numeroGenerale(row.number(QStringLiteral("COEFFICIENTE"))) + QLatin1Char('%'));
        report.printCell(TestiCorpo::importo(row.number(QStringLiteral("SUPCOMM"))));
        report.lineFeed();
    }
    body.nuovaPaginaSe(2);
    report.setBold(true);
    report.column(0).align = TextAlign::Right;
    report.printCell(QStringLiteral("Superficie commerciale totale, m² "));
    report.printCell(QString());
    report.printCell(QString());
    // The total is the SUPERFICIE field of DATI, not a sum of the rows above, so the two agree
    // only if the case data does.
    report.printCell(TestiCorpo::importo(dati(body).number(QStringLiteral("SUPERFICIE"))));
    report.setBold(false);
    report.lineFeed();
    report.restoreColumns();
    return true;
}

bool StampaConformitaECosti(CorpoRelazione& body)
{
    ReportCanvas& report = body.report;
    report.saveColumns();
    const double area = body.session.nAreaStampa;
    // With an area of 180 the columns are 85, 70 and 25 wide and start at 15, 100 and 170.
    report.setColumns({ colonna(15, area - 95, TextAlign::Left, Rule::All),
        colonna(15 + area - 95, 70, TextAlign::Left, Rule::All),
        colonna(15 + area - 25, 25, TextAlign::Right, Rule::All) });
    bool printed = false;
    qint64 total = 0;
    for (const VoceConformita& item : vociConformita(dati(body))) {
        body.nuovaPaginaSe(2);
        report.printCell(QStringLiteral("Conformità ") + item.nome);
        report.printCell(TestiCorpo::giudizio(item.giudizio));
        if (item.centesimi > 0) {
            report.printCell(kEuro + TestiCorpo::centesimiInTesto(item.centesimi));
            total += item.centesimi;
        } else {
            // The empty cell keeps the grid closed for items without a cost.
            report.printCell(QString());
        }
        report.lineFeed();
        printed = true;
    }
    if (total > 0) {
        body.nuovaPaginaSe(2);
        report.setBold(true);
        // The first two columns merge into one for the label: with an area of 180 it is 155 wide
        // and the amount still starts at 170, under the amounts above.
        report.setColumns({ colonna(15, area - 25, TextAlign::Right, Rule::All),
            colonna(15 + area - 25, 25, TextAlign::Right, Rule::All) });
        report.printCell(QStringLiteral("Costo totale previsto per la regolarizzazione "));
        report.printCell(kEuro + TestiCorpo::centesimiInTesto(total));
        report.setBold(false);
        report.lineFeed();
    }
    report.restoreColumns();
    return printed;
}

void StampaFirmaTecnico(CorpoRelazione& body)
{
    ReportCanvas& report = body.report;
    const SnapshotRow technician = body.snapshot.record(QStringLiteral("PROFESSIONISTA"));
    const double half = body.session.nAreaStampa / 2;
    report.pushFont();
    report.saveColumns();
    // Two halves: the left one for place and date, the right one for the signature. With
    // nAreaStampa 180 the right column starts at 105 and is 75 wide, its text centred without
    // inset.
    report.setColumns({ colonna(15, half, TextAlign::Left, Rule::None),
        colonna(15 + half, half - 15, TextAlign::Center, Rule::None, 0) });
    // Starts from the current font, so attributes other than family, size and weight carry over;
    // popFont brings the old one back.
    ReportFont font = report.font();
    font.family = body.options.fontName;
    font.sizePt = 11;
    font.bold = false;
    report.setFont(font);

    report.printCell(TestiCorpo::testoStampabile(MethodsGenerali::LuogoSedeOResidenza(technician)
        + QStringLiteral(", ") + Routine::DataInLettere(body.options.printDate)));
    report.lineFeed(3);
    report.printCell(QString());
    report.printCell(QStringLiteral("IL TECNICO"));
    report.lineFeed(4);
    // Set only after "IL TECNICO" is printed, so that the rule appears above the name below it, as
    // the line to sign on.
    report.column(1).rules = Rule::Top;
    if (body.snapshot.record(QStringLiteral("OPZIONISTAMPA")).flag(QStringLiteral("STAMPAFIRMA")))
        StampaImmagineCampo(report, technician.bytes(QStringLiteral("FIRMA")), report.marginLeft() + half,
            report.y() - 40, half - 20, 50, 70, 50);
    report.printCell(QString());
    report.printCell(TestiCorpo::testoStampabile(
        MethodsGenerali::DescriviProfessionista(body.snapshot, false, true, false)));
    report.lineFeed(4);
    report.restoreColumns();
    report.popFont();
}

} // namespace BlocchiRelazione
