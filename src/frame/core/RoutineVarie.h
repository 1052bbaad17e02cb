#pragma once

#include "platform/spreadsheet/Workbook.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <functional>

class ReportCanvas;

namespace dataset {
class Field;
}

/// Shared routines of the printed outputs, the spreadsheet exports, the process checks around
/// the companion exchange and the program's version.
///
/// Coordinates and sizes of the two report routines are millimetres of the report canvas.

/// Prints `text` fitted into the column from `leftX` to `rightX`, on the line whose baseline is
/// `y`. `alignment`: 1 left, 2 centre, 3 right (any other value: left).
///
/// - `shrink`: while the text is wider than the column less 0.8, the font drops one point at a
///   time (not below 1 point), keeping family, colour and styles; the font stays at the size
///   reached. The text is then placed by the width measured at that size plus 0.8, or, when no
///   shrinking was needed, by the old engine's width approximation (width × 600 / (25.4 × 21)).
/// - otherwise, with `cut`: while the approximation plus 2 exceeds the column width, the last
///   character goes; a shortened text loses four more and ends with " ..." (a text that fits
///   is printed unchanged). The cursor's Y becomes `y`.
///
/// A column of width 0 or less prints nothing.
void StampaTestoInColonna(ReportCanvas& report, const QString& text, int alignment, double leftX,
    double rightX, double y, bool shrink, bool cut);

/// Prints a picture (the bytes of a picture field: BMP or JPEG) fitted into the box at
/// (`leftX`, `topY`) of `boxWidth` × `boxHeight`, centred in it, and sets the pen to black, solid,
/// hairline.
///
/// Its natural size comes from its resolution: a BMP by the pixels per metre of its header, 72
/// dots per inch when that is 0; a JPEG always at 72 dots per inch. When both maxima are 0, or
/// the picture is larger than a maximum, it is scaled (up or down) to fill the box in one
/// direction keeping its proportions; then, when both maxima are above 0, it is reduced to them.
/// Empty or unreadable bytes, or a size of 0, print nothing. A bitmap stored by the Windows
/// program may be preceded by an 8-byte graphic header, which is skipped.
void StampaImmagineCampo(ReportCanvas& report, const QByteArray& picture, double leftX, double topY,
    double boxWidth, double boxHeight, double maxWidth, double maxHeight);

/// The same for the picture field \a picture itself: its bytes are printed; no field (nullptr)
/// or a null field prints nothing.
void StampaImmagineCampo(ReportCanvas& report, const dataset::Field* picture, double leftX, double topY,
    double boxWidth, double boxHeight, double maxWidth, double maxHeight);

/// Font styles of `ScriviCellaFoglio`.
enum class FontStyle : unsigned { Regular = 0, Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
constexpr FontStyle operator|(FontStyle a, FontStyle b) { return FontStyle(unsigned(a) | unsigned(b)); }
constexpr bool operator&(FontStyle a, FontStyle b) { return (unsigned(a) & unsigned(b)) != 0; }

/// Writes one cell of sheet `sheetIndex` at (`row`, `column`) and advances `column` by one, also
/// for a merged cell.
///
/// - `merge`: the area from the cell over `mergedColumns` further columns and `mergedRows`
///   further rows is merged; when `mergedBorder` is not None, every cell of its first row and of
///   its first column gets that border on all four sides. Without `merge` each side border that
///   is not None is set on the cell.
/// - `numberFormat`: 100 "0", 101 "#,#0.0", 102 "#,##0.00", 103 "#,###0.000", 104 "#,####0.0000";
///   any other value is a built-in format number (0 General). With a format other than General a
///   text that reads as a number (Italian or C notation) is stored as a number, so that the
///   format applies; any other text is stored as text, and an empty text leaves the cell blank.
/// - The font colour is set unless it is black, the background unless it is white; vertical
///   alignment is centred.
///
/// A sheet index that does not exist writes nothing (the column still advances).
void ScriviCellaFoglio(Workbook& spreadsheet, int sheetIndex, const QString& text, int row, int& column,
    HorizontalAlignment alignment, const QColor& fontColor, double fontSize, FontStyle fontStyle,
    const QColor& backgroundColor, int numberFormat, BorderStyle topBorder, BorderStyle bottomBorder,
    BorderStyle leftBorder, BorderStyle rightBorder, bool merge, int mergedColumns, int mergedRows,
    BorderStyle mergedBorder, bool wordWrap);

/// True when a process of the current user runs the executable `name` (compared ignoring case
/// with the process name, the file name of its executable and of its first argument). Zombies
/// do not count. Errors while reading the process list end the search with what was found.
bool VerificaProcessoAttivo(const QString& name);

/// Ends (SIGKILL) every process of the current user, this one excepted, whose executable file
/// name or full executable path equals `nameOrPath`, ignoring case. Processes of other users are
/// never touched. Returns the result of the last attempt, false when none was made.
bool TerminaProcesso(const QString& nameOrPath);

/// Offers to end the "DIDEDURA.EXE" utility, which disturbs the companion exchange.
/// `askOkCancel` puts the question (true for OK); on OK, with the wait cursor, the processes are
/// ended and the routine waits up to 5 seconds for them to go; when one still runs,
/// `showMessage` tells so and the result is false. Cancel gives false at once.
bool ChiudiSetPoint(const std::function<bool(const QString&)>& askOkCancel,
    const std::function<void(const QString&)>& showMessage);

/// The program's version as four numbers joined by "." ("1.1.0.0"); empty when the build
/// recorded none.
QString LeggiVersioneProgramma();
