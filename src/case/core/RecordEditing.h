#pragma once

#include "case/core/PraticaDatasets.h"
#include "platform/dataset/DataSet.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

/// \file
/// The record-editing engine of the case window, on datasets only: duplicate, append, insert,
/// delete (with the attachment files of the deleted rows), move up and down, undo, and the copy
/// and paste of subjects through the subject clipboard. The case window's editing actions decide
/// which list the page shown stands for and which rows its grid selects, then call this.
///
/// List order. Every list but the subjects has an integer ORDINE (the user's order) and an
/// auto-increment IDUNICO, and is shown by the index "ORDINE;IDUNICO" (the cadastral documents
/// "TIPO;ORDINE;IDUNICO" with a range on TIPO, the regularisation costs
/// "IDANALISI;ORDINE;IDUNICO" with a range on IDANALISI). The rules:
/// - an appended record takes its own IDUNICO as ORDINE, so it lands at the end;
/// - an inserted record takes the ORDINE of the current record, after that record and every
///   later one (within the range) moved down by one, so it stands just above it;
/// - a move swaps the ORDINE of the current record with its neighbour's (within the range).
///
/// Example, ORDINE 1, 2, 3 with the first current: insert gives the new record 1 and the others
/// 2, 3, 4; a following append gives its record its IDUNICO (5 when four were ever posted).
///
/// Errors of the dataset layer reach the caller as dataset::DataSetError.
namespace recordediting {

/// The fifteen lists of the case window, in page order.
enum class CaseList {
    Soggetti,
    Immobili,
    IpoCatastale,
    Urbanistica,
    Atti,
    Certificazioni,
    Altro,
    Servitu,
    Vincoli,
    DocFoto,
    Sopralluoghi,
    Strutturale,
    Sicurezza,
    Ambiente,
    Manutenzione,
};

/// What the editing commands know of the page of one list.
struct CaseListInfo
{
    CaseList list;
    QString tabSheet; ///< the page, "cxTabSheetATTI"
    QString dataSetName; ///< "ClientDataSetATTI"
    QString grid; ///< the row grid, "cxGridATTI"
    QString attachmentGrid; ///< the current row's attachment list, "cxGridATTALLEGATI"; empty when none
    QString layoutControl; ///< "dxLayoutControlATTI"
    /// The owner prefix of the rows' files ("$ATT$"; the photographs' "$DOC$"); empty when the
    /// rows own no files.
    QString prefix;
    bool ordered = true; ///< the list has ORDINE (all but the subjects)
    bool movable = true; ///< move up and down work on it (all but the subjects)
    /// Move up and down need a current row (photo documentation, site visits, constraints); on
    /// the other lists a move on an empty list still merges the change log.
    bool moveNeedsRecord = false;
};

/// The fifteen lists, in CaseList order.
const QList<CaseListInfo>& caseLists();
const CaseListInfo& listInfo(CaseList list);
/// The list shown on the page \a tabSheet, or null for a page without one.
const CaseListInfo* listOfTabSheet(const QString& tabSheet);
/// The dataset of \a list among \a datasets (may be null).
dataset::DataSet* listDataSet(const PraticaDatasets& datasets, CaseList list);

/// The question asked before deleting \a rows rows of \a list (the one-row text when fewer than
/// two); \a subPage (0 to 3) chooses the cadastral kind.
/// Example: Soggetti, 3 rows → "Eliminare i soggetti selezionati?".
QString deleteQuestion(CaseList list, int subPage, int rows);

/// Values given to the fields of a new record, in order.
using FieldValues = QList<QPair<QString, QVariant>>;

/// The values of a record appended to \a list. \a tag is the tag of the page's grid: the shown
/// cadastral sub-page (0 to 3) for the cadastral documents, 0 for the subjects. \a dati is the
/// general data, read for the case-level quotas of a new property (may be null). Dates are today
/// (Oggi()).
FieldValues appendDefaults(CaseList list, int tag, const dataset::DataSet* dati);
/// The values of a record inserted into \a list (see appendDefaults()).
FieldValues insertDefaults(CaseList list, int tag);

/// Appends a record with \a values, posts it and, when the dataset has ORDINE, gives it its own
/// IDUNICO as ORDINE (a second post).
void appendOrdered(dataset::DataSet& dataSet, const FieldValues& values);

/// Inserts a record with \a values above the current one: pending edits are posted, the current
/// record and every later one in view move down one place (Routine::SpostaNumerazione), and the
/// new record takes the current record's former ORDINE (0 on an empty list). A dataset without
/// ORDINE gets appendOrdered().
void insertOrdered(dataset::DataSet& dataSet, const FieldValues& values);

/// Moves the current record one place up or down (MethodsGenerali::SpostaRecord: its
/// \a orderField is swapped with the previous or next record's, within \a groupField when the
/// dataset has it), after posting a pending edit. Nothing moves at the first record moving up,
/// the last moving down or on an empty view. Returns true when the record changed place.
bool moveOrdered(dataset::DataSet& dataSet, bool up, const QString& groupField = QStringLiteral("PADRE"),
    const QString& orderField = QStringLiteral("ORDINE"),
    const QString& keyField = QStringLiteral("IDUNICO"));

/// The rows a command acts on: the valid bookmarks of \a selected in view order, or the current
/// row when none of them is valid; empty when the view has no record.
QList<dataset::Bookmark> rowsToActOn(
    const dataset::DataSet& dataSet, const QList<dataset::Bookmark>& selected);

/// What a delete did.
struct DeleteOutcome
{
    int rowsDeleted = 0;
    QStringList filesDeleted; ///< full paths
};

/// The editing commands on the lists of one open case.
///
/// Every command acts on the dataset of one list and leaves the others alone; those that change
/// several records of the properties disable its controls meanwhile. The subject clipboard is the
/// main window's dataset shared by every open case: copying gives it the structure of the
/// subjects when it is not open, pasting adds copies with fresh IDUNICO of this case, so subjects
/// can be copied from one case and pasted into another, as often as wanted.
class CaseRecordEditor
{
public:
    /// \a datasets: the case's datasets (not owned); \a workFolder: the case folder with the
    /// attachment files.
    CaseRecordEditor(const PraticaDatasets& datasets, const QString& workFolder);

    /// Appends a copy of the current row (every field but IDUNICO, which is new, so the copy owns
    /// no files); where the list has ORDINE the copy takes its IDUNICO as ORDINE. False, adding
    /// nothing, without a current row.
    bool duplica(CaseList list);

    /// Appends a row with appendDefaults() (see appendOrdered()). \a tag as in appendDefaults().
    bool appendi(CaseList list, int tag);

    /// Inserts a row with insertDefaults() above the current one (see insertOrdered()); on the
    /// subjects, which have no order, the same as appendi().
    bool inserisci(CaseList list, int tag);

    /// Deletes the rows \a selected (bookmarks of the page's grid selection; the current row when
    /// none is valid) after ChiediSiNo() with deleteQuestion() and No as default, and with each
    /// deleted row the files it owns: its attachments (prefix + IDUNICO), or the photograph of a
    /// photo row. Files go only with their row; nothing is deleted when the user answers No or the
    /// list is empty. \a subPage: the shown cadastral sub-page (0 to 3).
    DeleteOutcome elimina(CaseList list, int subPage, const QList<dataset::Bookmark>& selected);

    /// Moves the current row up or down (moveOrdered()), then merges the list's change log, so
    /// the move and every earlier change of that list can no longer be undone. Nothing happens
    /// on the subjects, nor on an empty photo, site-visit or constraint list. Returns true when
    /// the rows were swapped.
    bool sposta(CaseList list, bool up);

    /// Undoes the last change of the properties, whatever list is shown: the last edit,
    /// insertion or deletion of a property since the last merge (a save, a move of properties).
    /// False when there was nothing to undo.
    bool annulla();

    /// Empties \a clipboard (or gives it the subjects' fields and opens it when it is not open)
    /// and copies into it the subjects \a selected (the current one when none is valid), keeping
    /// the subjects' position. Nothing happens, the clipboard included, when there is no subject.
    /// Returns the number of subjects copied.
    int copiaSoggetti(const QList<dataset::Bookmark>& selected, dataset::DataSet& clipboard);

    /// Appends a copy of every subject of \a clipboard, in clipboard order, each with TIPO
    /// \a tag + 1 and a fresh IDUNICO; the clipboard keeps its rows. Nothing happens when the
    /// clipboard is not open. Returns the number of subjects added.
    int incollaSoggetti(dataset::DataSet& clipboard, int tag);

private:
    dataset::DataSet* open(CaseList list) const;

    PraticaDatasets m_datasets;
    QString m_workFolder;
};

} // namespace recordediting
