#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace dataset {
class DataSet;
class Field;
}

/// \file
/// The weighting criteria of the commercial surface: the system table CRITERISUPERFICI.CDS and
/// the surface schemes (tables of the same fields: IDUNICO, DESCRIZIONE, NOTE, VALORE, RANGEDA,
/// RANGEA), and how a criterion becomes a surface row.
namespace surfaces {

/// The text of a memo field: without line breaks when shown, as it is for an editor.
QString memoText(const dataset::Field& field, bool displayText);

/// The criteria table: `cSystemPath` + "/CRITERISUPERFICI.CDS" (an existing file of that name
/// in any case).
QString criteriaTablePath();

/// Loads the table \a path (the criteria table or a scheme) into \a criteri and gives its fields
/// their display texts: VALORE, RANGEDA and RANGEA as percentages ("60,00%", empty for 0), other
/// numbers with decimals as numbers (empty for 0), memos as memoText(); the three percentages
/// are typed as setDec2Text() says. The first row is current. Throws dataset::DataSetError with the reader's
/// message.
void loadCriteriaTable(dataset::DataSet& criteri, const QString& path);

/// Posts a pending edit, merges the change log and saves \a criteri in binary form to \a path
/// (atomically). Throws dataset::DataSetError on failure.
void saveCriteriaTable(dataset::DataSet& criteri, const QString& path);

/// The range text of the current criterion (rangeText() of RANGEDA and RANGEA).
QString criterionRangeText(const dataset::DataSet& criteri);

/// Copies the current criterion into a surface row: a new row at the end of the list with
/// \a append, else the current row. DESCRIZIONE takes the criterion's (cut to the field's
/// size); when the rows have NOTEDESCRIZIONE it takes NOTE and NOTECOEFFICIENTE the range text;
/// COEFFICIENTE takes VALORE; the row is posted, so SUPCOMM follows where the rows compute it.
/// Example: VALORE 60, RANGEDA 50, RANGEA 70 → COEFFICIENTE 60, NOTECOEFFICIENTE
/// "Dal 50,00% al 70,00%".
void copiaCriterio(const dataset::DataSet& criteri, dataset::DataSet& superfici, bool append);

/// Appends one surface row per criterion of \a ids, in that order (copiaCriterio()), with both
/// datasets' controls disabled meanwhile; an id no longer in \a criteri is skipped. The current
/// criterion is current again afterwards. Returns the number of rows appended.
int appendiCriteri(dataset::DataSet& criteri, dataset::DataSet& superfici, const QList<qint64>& ids);

} // namespace surfaces
