#pragma once

#include <QString>

class CaseSnapshot;
class ReportCanvas;

/// The text routines every printer of the report uses, on the report canvas (millimetres,
/// the current font). Lines left are the lines of the current font that still fit above the
/// bottom margin.
namespace StampaTesti {

/// The text without its trailing CR LF pairs ("a\r\n\r\n" -> "a"; a lone LF stays).
QString TogliACapoFinali(const QString& text);

/// Prints \a text wrapped and left-aligned between the left margin and the left margin plus
/// \a areaStampa, as many lines as are left on the page; the rest is not printed. With
/// \a lastBaseline above 0 no line goes below that baseline either.
void StampaParagrafo(ReportCanvas& report, double areaStampa, const QString& text, double lastBaseline = 0);

/// Prints \a text justified on both edges from the left margin plus \a indent to the left margin
/// plus \a areaStampa, beginning a new page before a line whenever fewer than 3 lines are left.
void StampaTestoRientrato(ReportCanvas& report, double areaStampa, const QString& text, double indent);

/// The old engine's width of \a text in the current font, in its own measure
/// (width in mm x 600 / (25.4 x 21)), which the word-wrap of StampaTestoACapo compares.
double larghezzaCanvas(const ReportCanvas& report, const QString& text);

/// Prints \a text word-wrapped to \a width, one line at a time into the current column, each
/// line trimmed and without a final "-". Words are dropped from a line while its measure plus 10
/// exceeds the width; a word that alone does not fit is printed cut to the width, and the rest
/// of it goes on the next line. Nothing is printed for a width of 0 or less.
void StampaTestoACapo(ReportCanvas& report, const QString& text, double width);

/// The attachment register (ALLEGATI of \a snapshot, in "CAPITOLO;PARAGRAFO;IDUNICO" order) as
/// lines "C.P - DESCRIZIONE" joined by CR LF. With \a senzaFoto the photographs ("$DOC$") give
/// one line "C. - Documentazione fotografica" at the first of them.
QString ElencoAllegati(const CaseSnapshot& snapshot, bool senzaFoto);

} // namespace StampaTesti
