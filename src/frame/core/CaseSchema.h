#pragma once

#include "platform/dataset/FieldDef.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

/// The layout of a case folder, as data: every dataset file of a case with its fields (in file
/// order), the record a new case gets, and the indexes each file gets when it is loaded.
///
/// Every file is a client-dataset XML data packet named in upper case, directly in the case
/// folder. The twenty files of caseFiles() are written by CreaPraticaVuota in that order; the
/// attachment register ALLEGATI.XML is written before printing. Field types follow the dataset
/// layer: wideString n (at most n UTF-16 units), ansiString n (cp1252), wideMemo, smallInt,
/// integer, autoInc, boolean, date, dec2 (two decimals) and picture.
///
/// Files of older documents may have fewer fields or narrower ones (see widenedFields()); code
/// that reads a case looks fields up by name, never by position.
namespace caseschema {

/// An index that a case file gets when it is loaded. An empty \c name stands for an ordering by
/// the field list only (the report orders the attachment register that way).
struct CaseIndex
{
    QString name;
    QString fields; ///< ";"-separated field names
    bool primary = false;
    bool unique = false;

    friend bool operator==(const CaseIndex&, const CaseIndex&) = default;
};

/// One dataset file of a case folder.
struct CaseFileSchema
{
    QString fileName; ///< "DATI.XML"
    QString creator; ///< name of its creator routine, "CreaDati"
    QList<dataset::FieldDef> fields;
    QList<CaseIndex> indexes;
    /// The file holds exactly one record (general data, print options, technician); the others
    /// are lists, written empty.
    bool singleRecord = false;
    /// The values of the one record of a new case, by field name; the other fields are null.
    QList<QPair<QString, QVariant>> defaults;
    /// The record of a new case is the technician of the technicians table when that table holds
    /// exactly one record (the technician file).
    bool fromTechnicians = false;

    /// The field named \a name (case ignored), or null.
    const dataset::FieldDef* field(const QString& name) const;
};

/// The twenty files of a new case, in the order they are created.
const QList<CaseFileSchema>& caseFiles();

/// The attachment register ALLEGATI.XML (its fields; it is rebuilt before every print).
const CaseFileSchema& attachmentRegister();

/// The file of caseFiles() or the register named \a fileName, case ignored; null for any other.
const CaseFileSchema* findCaseFile(const QString& fileName);

/// A text field that older documents have narrower: it is widened to \c size when a case opens.
struct WidenedField
{
    QString fileName;
    QString field;
    int size = 0;
};

/// IPOCATASTALE DESCRIZIONE (was 100) and URBANISTICA TIPOPRATICAEDILIZIA (was 50) to 150;
/// IMMOBILI MAPPALE (was 8) and CONSISTENZA (was 9) to 12.
const QList<WidenedField>& widenedFields();

/// The name of the kind of report the program writes, as the scope paragraph and the print menu
/// say it ("La presente relazione di Due Diligence ..."); the subtitle of a new case is its upper
/// case form.
QString reportKindName();

} // namespace caseschema
