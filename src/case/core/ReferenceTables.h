#pragma once

#include <QList>
#include <QString>

namespace dataset {
class DataSet;
}

/// The archives of ready-made texts in the system folder (easements, other documentation,
/// constraints, urban-planning zones) and the municipality list: loading, saving, the rows a new
/// entry starts with and the copies into a case's lists. No widgets: the dialogs call these.
namespace referencetables {

enum class Table {
    Servitu, ///< SERVITU.CDS
    AltraDocumentazione, ///< ALTRADOCUMENTAZIONE.CDS
    Vincoli, ///< VINCOLI.CDS
    ZoneUrbanistiche, ///< ZONEURBANISTICHE.CDS
    Comuni, ///< COMUNI.CDS
};

/// The table's file in `Settaggi::cSystemPath`, found ignoring case (the upper-case name when
/// it is missing).
QString tablePath(Table table);

/// Loads \a table from the system folder into \a target; the first row becomes current.
/// Throws dataset::DataSetError when the file cannot be read.
void loadTable(dataset::DataSet& target, Table table);

/// Posts a pending edit, merges the change log and writes \a source over the table's file in
/// the binary form, atomically: a failed write leaves the old file as it was. Throws
/// dataset::DataSetError on failure.
void saveTable(dataset::DataSet& source, Table table);

/// Appends and posts the row a new entry starts with: "Nuova servitù...", "Nuova
/// documentazione...", an empty constraint, "Nuova zona..." of municipality \a idComune, or
/// "Nuovo comune ...".
void appendNewRow(dataset::DataSet& target, Table table, qint64 idComune = 0);

/// Appends to \a caseList (the case's SERVITU or ALTRO list) one row per row of \a table whose
/// SELEZIONATO is set, in table order, each with ORDINE equal to its own IDUNICO; then clears
/// every SELEZIONATO and goes to the first row. Easements take DESCRIZIONE and TIPOLOGIA
/// "Esistente"; other documents DESCRIZIONE, NOTE and STAMPAALLEGATI True. The table's ticks are
/// cleared also when a case row cannot be posted (the error is then thrown on).
void copySelected(dataset::DataSet& table, Table kind, dataset::DataSet& caseList);

/// Appends to \a caseVincoli (the case's VINCOLI list) DESCRIZIONE and NOTE of each constraint
/// of \a vincoli with IDUNICO in \a ids, in the given order; an id no longer found is skipped.
void copyConstraints(dataset::DataSet& vincoli, const QList<qint64>& ids, dataset::DataSet& caseVincoli);

/// The zone dialog's answer for the current row of \a zones: IDUNICO, "§" and ZONA ("0§" for
/// an empty list).
QString zoneResult(const dataset::DataSet& zones);

/// Splits a zone answer into its id and name; false when \a result is empty or malformed.
bool parseZoneResult(const QString& result, qint64* id, QString* zona);

/// Makes current the first municipality of \a comuni (in its current order) whose COMUNE begins
/// with \a text ignoring case; an empty text goes to the first row. False when none matches.
bool locateMunicipality(dataset::DataSet& comuni, const QString& text);

/// How the other-documentation grid shows a row: "[" + upper-case DESCRIZIONE + "]", then CR LF
/// and the note when there is one; nothing for an empty description.
QString altraDocumentazioneText(const QString& descrizione, const QString& note);

} // namespace referencetables
