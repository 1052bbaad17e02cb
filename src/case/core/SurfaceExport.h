#pragma once

#include <QList>
#include <QString>

class Workbook;

namespace dataset {
class DataSet;
}

/// \file
/// The spreadsheet export of the surface rows ("CALCOLO SUPERFICI.XLS").
namespace surfaces {

/// One exported column: the grid column's title and the field it shows.
struct ExportColumn
{
    QString title;
    QString field;
};

/// The visible columns of the surface grid, in order: "Descrizione", "Superficie lorda",
/// "Percentuale", "Superficie commerciale".
QList<ExportColumn> visibleSurfaceColumns();

/**
 * @brief The sheet of the surface rows.
 *
 * Row 0 holds the titles (bold), then one row per row of the dataset's view in view order, then
 * the footer: the sums of SUPLORDA and SUPCOMM under their columns when greater than 0. Numbers
 * (two-decimal fields) are numeric cells with the format "#,##0.00", empty for 0 as in the grid;
 * a gross area whose formula does not evaluate shows "Errore: " + the formula; other fields
 * their display text on one line.
 */
Workbook surfaceWorkbook(const dataset::DataSet& superfici, const QList<ExportColumn>& columns);

/// The file to write "base.ext" to: that name when it is absent or can be replaced, else the
/// first "base (n).ext", n = 1, 2, ..., that is absent or can be replaced. A file another program
/// holds (casefolder::isFileInUse()) is never replaced.
QString exportFileName(const QString& base, const QString& extension);

/// Writes the sheet of \a superfici to "CALCOLO SUPERFICI.XLS" in \a folder (exportFileName())
/// and returns the path; empty, with the Italian reason in \a error, when it could not be written.
QString exportSurfaces(const dataset::DataSet& superfici, const QList<ExportColumn>& columns,
    const QString& folder, QString* error);

} // namespace surfaces
