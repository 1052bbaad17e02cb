/*
 * Supplies sample surveys and the helpers that turn them into reader input and comparable text.
 * layouts() builds the samples; joined() strings the pages of one together, linesOf() formats the
 * runs as page-text lines, and describe() renders the rows read from them in the same notation as
 * Layout::rows. In a sample the x of a run places it in a column and its position in the list ties
 * it to a parcel, so neither can be changed without checking the expected rows.
 */
#pragma once

// Surveys as lists of text runs (x, text) in drawing order, with the rows the reader must find in
// them. The same runs serve as page-text lines for the rules and, drawn by reportlab, as PDF files.

#include "importers/core/SurveyRow.h"
#include "platform/pdf/PdfPageText.h"
#include "platform/pdf/QStringPrinter.h"
#include "platform/pdf/RunsToPdf.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace survey {

using testpdf::Run;

/// The runs as page-text lines, one below the other.
inline QStringList linesOf(const QList<Run>& runs)
{
    QStringList lines;
    double y = 560;
    for (const Run& run : runs) {
        lines.append(PdfPageText::formatLine({ run.x, y, 0, 8, QStringLiteral("Helvetica"), run.text }));
        // Each run gets its own line, 9 lower than the one before, even when the runs form one
        // table row. The descent ends at 29, reached by the sixtieth line; all later lines share
        // that y, so from there only the list order separates them.
        y = y > 30 ? y - 9 : y;
    }
    return lines;
}

// Dereferences without a check, so callers must first make sure that the amount is set.
inline QString money(const std::optional<double>& v) { return QString::number(*v, 'f', 2); }

/// The fields of a row that a reader fills, "NAME=value" joined by " | ", empty fields left out.
/// The fixed values of every row (PROG, IMPORT, SELEZIONE, DIVENDO, DIVORE, DIRITTO) are checked apart.
inline QString describe(const SurveyRow& r)
{
    // The order of the calls below is part of the format: the expected rows are whole strings, so
    // moving or adding a field means rewriting them.
    QStringList out;
    const auto add = [&](const char* name, const QString& value) {
        if (!value.isEmpty())
            out.append(QLatin1String(name) + QLatin1Char('=') + value);
    };
    add("CATASTO", r.CATASTO);
    add("COMUNE", r.COMUNE);
    add("SEZIONE", r.SEZIONE);
    add("FOGLIO", r.FOGLIO);
    add("MAPPALE", r.MAPPALE);
    add("SUB", r.SUB);
    add("ZONA", r.ZONA);
    add("CATEGORIA", r.CATEGORIA);
    add("CLASSE", r.CLASSE);
    add("CONSISTENZA", r.CONSISTENZA);
    // Tests whether there is an amount, not whether it is zero: an income of 0 still prints as
    // 0.00, while a missing one leaves the field out. The other amounts follow the same rule,
    // which is why some land rows expect "RENDITA2=0.00".
    if (r.RENDITA)
        add("RENDITA", money(r.RENDITA));
    if (r.RAL)
        add("RAL", money(r.RAL));
    // The brackets make blanks at the ends visible, as in "[ VIA VERDI n. 3]". An empty address is
    // passed on as an empty string, so that it is left out instead of printing as "[]".
    add("UBICAZIONE",
        r.UBICAZIONE.isEmpty() ? QString() : QLatin1Char('[') + r.UBICAZIONE + QLatin1Char(']'));
    // Zero means that the row is a unit of its own and prints nothing.
    if (r.GRAFFATO)
        add("GRAFFATO", QString::number(r.GRAFFATO));
    add("OSSERVAZIONI", r.OSSERVAZIONI);
    add("PORZIONE", r.PORZIONE);
    add("UBICAZIONE2", r.UBICAZIONE2);
    add("CONSISTENZA2", r.CONSISTENZA2);
    if (r.RENDITA2)
        add("RENDITA2", money(r.RENDITA2));
    if (r.RAL2)
        add("RAL2", money(r.RAL2));
    add("PORZIONE2", r.PORZIONE2);
    return out.join(QLatin1String(" | "));
}

inline QStringList describe(const QList<SurveyRow>& rows)
{
    QStringList out;
    for (const SurveyRow& row : rows)
        out.append(describe(row));
    return out;
}

/// A whole survey of one layout: its pages of runs and the rows read from them.
struct Layout
{
    // The key by which tests pick a layout, so it must be unique and stay in step with the names
    // used there.
    const char* name;
    QList<QList<Run>> pages;
    // One string per row in the notation of describe(), joined rows included, in reading order.
    QStringList rows;
    // True for the layouts headed "Visura per immobile", false for those headed "Visura per
    // soggetto".
    bool perImmobile;
};

inline void PrintTo(const Layout& layout, std::ostream* os) { *os << layout.name; }

// The page limits are lost, so a header repeated on the second page turns up in the middle of the
// runs and a unit can continue across it.
inline QList<Run> joined(const QList<QList<Run>>& pages)
{
    QList<Run> all;
    for (const QList<Run>& page : pages)
        all += page;
    return all;
}

// The cells of the building layouts use the same x as their heading: 116 for the sheet, 165 for
// the parcel, 306 for the category. Moving a heading means moving the cells below it.
inline const QList<Run> kBuildingHeader = {
    { 38, "N." },
    { 70, "Sez." },
    { 116, "Foglio" },
    { 165, "Particella" },
    { 206, "Sub" },
    { 238, "Zona" },
    { 306, "Categoria" },
    { 350, "Classe" },
    { 380, "Consistenza" },
    { 501, "Rendita" },
    { 562, "Indirizzo" },
};

// Belongs to the survey by owner. The land survey by property has other columns, for instance the
// sheet at 74 instead of 62, and lists its own headings among its runs.
inline const QList<Run> kLandHeader = {
    { 38, "N." },
    { 62, "Foglio" },
    { 100, "Particella" },
    { 145, "Sub" },
    { 164, "Porz" },
    { 190, "Qualita" },
    { 270, "ha" },
    { 292, "are" },
    { 316, "ca" },
    { 385, "Dominicale" },
    { 457, "Agrario" },
};

// Returns a new list at each call, so a caller that keeps an iterator or reference must keep the
// list as well. The expected rows show how cells are converted: "Euro 1.234,56" becomes 1234.56,
// and the cells 1, 23 and 45 under ha, are and ca become 001.23.45. Missing surface cells count as
// zero, so 50 ares alone give 000.50.00, and 1234 hectares keep their four digits. "SEMINATIVO"
// and "ARBORATO", two runs at nearly the same x, form one quality.
inline QList<Layout> layouts()
{
    // Ends the text of a joined row, since the fields that describe() writes after OSSERVAZIONI
    // are empty there. Parcel 21 has no sheet cell and takes sheet 15 and section B from its unit;
    // parcel 22, on the next page, brings its own sheet and has no section. What makes 22 a joined
    // row is the lack of a progressive number before it.
    const QString joinedNote = QStringLiteral("OSSERVAZIONI=Graffato al precedente progressivo");
    return {
        { "buildings_per_soggetto",
            {
                QList<Run> {
                    { 30, "Direzione Provinciale di Padova - Ufficio Provinciale - Territorio" },
                    { 300, "Visura per soggetto" },
                    { 30, "Situazione degli atti informatizzati al 10/01/2024" },
                    { 150, "Soggetto richiesto: ROSSI MARIO" },
                    { 30, "1. Immobili siti nel Comune di SANGIORGIO (Codice Z100)" },
                    { 30, "Catasto Fabbricati" },
                }
                    + kBuildingHeader
                    + QList<Run> {
                        { 38, "1" }, { 116, "12" }, { 165, "345" }, { 206, "6" }, { 238, "1" }, { 306, "A/2" },
                        { 350, "3" }, { 380, "5,5 vani" }, { 501, "Euro 1.234,56" }, { 562, "VIA ROMA, 10 piano 2;" },
                        { 562, "Annotazione: classamento proposto" },
                        // A second parcel cell gives a joined row, which takes the cells after it.
                        { 38, "2" }, { 70, "B" }, { 116, "15" }, { 165, "20" }, { 306, "C/6" }, { 350, "U" },
                        { 380, "18 m²" }, { 501, "Euro 55,78" }, { 562, "VIA VERDI n. 3;" }, { 165, "21" },
                        { 206, "2" },
                    },
                // The unit on the next page has no progressive number before it: a joined row.
                kBuildingHeader
                    + QList<Run> {
                        { 116, "15" }, { 165, "22" }, { 206, "3" },
                        { 38, "3" }, { 70, "annotazione" }, { 116, "16" }, { 165, "30" }, { 306, "A/3" },
                        { 350, "A" }, { 562, "VIA BIANCHI 1;" }, { 562, "VARIAZIONE TOPONOMASTICA;" },
                        { 562, "VIA NUOVA 5;" },
                        { 38, "4" }, { 116, "17" }, { 165, "31" }, { 562, "Data: 01/01/2000;" },
                    },
            },
            {
                "CATASTO=CF | COMUNE=SANGIORGIO | FOGLIO=12 | MAPPALE=345 | SUB=6 | ZONA=1 | CATEGORIA=A/2 | "
                "CLASSE=3 | CONSISTENZA=5,5 vani | RENDITA=1234.56 | UBICAZIONE=[VIA ROMA, 10 piano 2]",
                "CATASTO=CF | COMUNE=SANGIORGIO | SEZIONE=B | FOGLIO=15 | MAPPALE=20 | CATEGORIA=C/6 | CLASSE=U | "
                "CONSISTENZA=18 m² | RENDITA=55.78 | UBICAZIONE=[ VIA VERDI n. 3]",
                "CATASTO=CF | COMUNE=SANGIORGIO | SEZIONE=B | FOGLIO=15 | MAPPALE=21 | SUB=2 | GRAFFATO=1 | " + joinedNote,
                "CATASTO=CF | COMUNE=SANGIORGIO | FOGLIO=15 | MAPPALE=22 | SUB=3 | GRAFFATO=1 | " + joinedNote,
                "CATASTO=CF | COMUNE=SANGIORGIO | FOGLIO=16 | MAPPALE=30 | CATEGORIA=A/3 | UBICAZIONE=[VIA BIANCHI 1]",
                "CATASTO=CF | COMUNE=SANGIORGIO | FOGLIO=17 | MAPPALE=31",
            },
            false },
        { "land_per_soggetto",
            {
                QList<Run> {
                    { 300, "Visura per soggetto" },
                    { 30, "2. Immobili siti nel Comune di VALLE Sezione di MONTE (Codice Z200)" },
                    { 30, "Catasto Terreni" },
                }
                    + kLandHeader
                    + QList<Run> {
                        { 38, "1" }, { 62, "5" }, { 100, "123" }, { 164, "AA" }, { 190, "SEMINATIVO" },
                        { 191, "ARBORATO" }, { 270, "1" }, { 292, "23" }, { 316, "45" }, { 385, "Euro 12,34" },
                        { 457, "Euro 5,67" },
                        { 164, "AB" }, { 190, "BOSCO CEDUO" }, { 292, "50" }, { 385, "Euro 1,00" }, { 457, "Euro 0,50" },
                        // A sheet cell at x 60.00 opens a parcel and closes the one before it.
                        { 38, "2" }, { 60, "6" }, { 100, "7/1" }, { 145, "2" }, { 190, "PASCOLO" }, { 316, "9" },
                        { 385, "Euro 0,10" }, { 457, "Euro 0,05" },
                    },
                kLandHeader
                    + QList<Run> {
                        { 38, "3" }, { 62, "6" }, { 100, "8" }, { 190, "BOSCO ALTO" }, { 270, "1234" }, { 292, "56" },
                        { 316, "78" }, { 385, "Euro 100,00" }, { 457, "Euro 50,00" },
                    },
            },
            {
                "CATASTO=CT | COMUNE=VALLE | SEZIONE=B | FOGLIO=5 | MAPPALE=123 | CONSISTENZA=001.23.45 | RENDITA=12.34 | "
                "RAL=5.67 | UBICAZIONE=[SEMINATIVO ARBORATO] | PORZIONE=AA | UBICAZIONE2=BOSCO CEDUO | "
                "CONSISTENZA2=000.50.00 | RENDITA2=1.00 | RAL2=0.50 | PORZIONE2=AB",
                "CATASTO=CT | COMUNE=VALLE | SEZIONE=B | FOGLIO=6 | MAPPALE=7/1 | SUB=2 | CONSISTENZA=000.00.09 | "
                "RENDITA=0.10 | RAL=0.05 | UBICAZIONE=[PASCOLO] | RENDITA2=0.00 | RAL2=0.00",
                "CATASTO=CT | COMUNE=VALLE | SEZIONE=B | FOGLIO=6 | MAPPALE=8 | CONSISTENZA=1234.56.78 | "
                "RENDITA=100.00 | RAL=50.00 | UBICAZIONE=[BOSCO ALTO] | RENDITA2=0.00 | RAL2=0.00",
            },
            false },
        { "buildings_per_immobile",
            {
                QList<Run> {
                    { 300, "Visura per immobile" },
                    { 30, "Situazione degli atti informatizzati al 10/01/2024" },
                    { 150, "Dati della richiesta Comune di SANGIORGIO (Codice: Z100)" },
                    { 30, "Catasto Fabbricati" },
                }
                    + kBuildingHeader
                    + QList<Run> {
                        { 38, "1" }, { 116, "7" }, { 165, "89" }, { 206, "3" }, { 238, "2" }, { 306, "A/3" },
                        { 350, "2" }, { 380, "4 vani" }, { 501, "Euro 309,87" },
                        { 116, "7" }, { 165, "90" },
                        { 32, "Indirizzo" }, { 100, "VIA GARIBALDI n. 8 piano 1" },
                    },
            },
            {
                "CATASTO=CF | COMUNE=SANGIORGIO | FOGLIO=7 | MAPPALE=89 | SUB=3 | ZONA=2 | CATEGORIA=A/3 | CLASSE=2 | "
                "CONSISTENZA=4 vani | RENDITA=309.87 | UBICAZIONE=[VIA GARIBALDI n. 8 piano 1]",
                "CATASTO=CF | COMUNE=SANGIORGIO | FOGLIO=7 | MAPPALE=90 | GRAFFATO=1 | " + joinedNote,
            },
            true },
        { "land_per_immobile",
            {
                QList<Run> {
                    { 300, "Visura per immobile" },
                    { 150, "Dati della richiesta Comune di VALLE (Codice: Z200)" },
                    { 30, "Catasto Terreni" },
                    { 74, "Foglio" }, { 120, "Particella" }, { 162, "Sub" }, { 312, "ha" }, { 332, "are" },
                    { 352, "ca" }, { 436, "Dominicale" }, { 516, "Agrario" },
                    { 74, "5" }, { 120, "77" }, { 162, "1" }, { 312, "2" }, { 332, "10" }, { 352, "5" },
                    { 436, "Euro 100,00" }, { 516, "Euro 80,00" },
                    { 74, "5" }, { 120, "78/2" }, { 332, "3" }, { 436, "Euro 1,50" }, { 436, "Euro 0,50" },
                },
            },
            {
                "CATASTO=CT | COMUNE=VALLE | FOGLIO=5 | MAPPALE=77 | SUB=1 | CONSISTENZA=002.10.05 | RENDITA=100.00 | "
                "RAL=80.00",
                "CATASTO=CT | COMUNE=VALLE | FOGLIO=5 | CONSISTENZA=000.03.00 | RENDITA=2.00 | RAL=0.00",
            },
            true },
    };
}

} // namespace survey
