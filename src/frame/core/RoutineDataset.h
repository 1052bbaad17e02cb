#pragma once

#include <QString>
#include <QVariant>

class QLocale;
class QObject;

namespace dataset {
class DataSet;
}

/// Dataset routines of the unit Routine: posting pending edits, copying records between datasets
/// by field name, and the two steps of the list ordering. Every list of a case has an integer
/// ORDINE (the user's order) and an auto-increment IDUNICO:
/// - an appended record takes its own IDUNICO as ORDINE (append, post, then CopiaValoreCampo
///   from "IDUNICO" to "ORDINE");
/// - an inserted record takes the ORDINE of the current record, after SpostaNumerazione has moved
///   that record and every later one down by one;
/// - moving a record swaps its ORDINE with its neighbour's.
///
/// Errors of the dataset layer (a field not found, a key violation, a value that does not
/// convert) are not caught here: they reach the caller as dataset::DataSetError.
namespace Routine {

/// Posts the current record when \a dataSet is open and in edit or insert state.
void RegistraModifiche(dataset::DataSet& dataSet);

/// RegistraModifiche() on every dataset owned by \a form (its QObject children, at any depth).
void RegistraTuttiDataset(QObject* form);

/// Copies the current record of \a source into \a target: a new record when \a lAppend,
/// otherwise the current one (put in edit state). Every target field, in target order, that is
/// not auto-increment and whose name (ignoring case) \a source also has takes the source value,
/// converted to the target type (text cut to size); the other target fields are left as they
/// are (null in a new record). With \a lPost the target record is posted; otherwise it stays in
/// edit or insert state for the caller to complete.
void CopiaRecord(dataset::DataSet& source, dataset::DataSet& target, bool lAppend, bool lPost);

/// Appends a copy of the current record (every field but the auto-increment ones) and posts it;
/// when the dataset has a field ORDINE, the copy then takes its own IDUNICO as ORDINE, so it lands
/// at the end of the list. Returns false, adding nothing, when the dataset has no record.
bool DuplicaRecord(dataset::DataSet& dataSet);

/// Puts the current record in edit state, assigns the value of \a cSource to \a cTarget, posts,
/// and returns the value of \a cSource.
QVariant CopiaValoreCampo(dataset::DataSet& dataSet, const QString& cSource, const QString& cTarget);

/// Makes room in the order field \a cField before an insertion: with the dataset's controls
/// disabled, pending edits are posted, v = the current record's value, and from the last record
/// backwards every record whose value is not below v gets \a nStep added (the walk stops at the
/// first record below v). Returns v. The dataset must be ordered by \a cField (within the range
/// that is set, if any), so every record from the current one to the end moves down and v is free.
/// Before: ORDINE 1, 2, 3 on the first record; after: 2, 3, 4, result 1.
int SpostaNumerazione(dataset::DataSet& dataSet, const QString& cField, int nStep);

/// False for null; otherwise the value as a Boolean (texts "true"/"false" and numbers).
bool VarianteInBooleano(const QVariant& value);

/// 0 for null; a number converted directly and truncated toward zero; a text (and any other
/// value, through its text) converted with tolerantTextToNumber() in the current locale and
/// truncated. "1.234" in an Italian locale gives 1234.
int VarianteInIntero(const QVariant& value);

/// A floating-point value (double, float, what Bcd and currency fields hold) as it is; any other
/// value, an integer or a text included, gives 0.
double VarianteInDecimale(const QVariant& value);

/// The tolerant text-to-number conversion the routines above rely on:
/// 1. from the start, "-" toggles the sign and " ", "(" and "+" are skipped; the first other
///    character decides whether the separators are used the other way round (it is the
///    thousands separator);
/// 2. otherwise they are used the other way round when the first decimal separator comes after
///    that character and either occurs more than once or precedes the first thousands separator;
/// 3. then the two separators are exchanged, and only digits and the decimal separator are kept;
/// 4. an empty text gives 0, a leading or trailing separator gets a "0" beside it.
/// Italian locale: "1.234" → 1234, "1,234.56" → 1234.56, "(-12,5)" → -12.5, "abc" → 0.
double tolerantTextToNumber(const QString& text, const QLocale& locale);

} // namespace Routine
