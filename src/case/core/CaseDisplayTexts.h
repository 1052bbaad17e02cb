#pragma once

#include <QString>

namespace dataset {
class DataSet;
class Field;
}

/// \file
/// Composed texts that the case window shows in place of stored values: the identity document
/// of a subject and of the technician, and the columns of the deeds and other-documentation
/// grids. Each builder takes the fields' own plain texts (dates as "dd/MM/yyyy", as
/// dataset::Field::asString() gives them) and returns the text to show; an empty input counts as
/// "no value". The row variants read a view row of a dataset (for grid models) by field name,
/// with no get-text handler involved; a field the dataset lacks reads as empty.
namespace casetexts {

/// An identity document as the subjects (…CCF fields) and the technician keep it.
struct IdentityDocument
{
    QString type; ///< TIPODOCCCF / TIPODOC
    QString number; ///< NUMDOCCCF / NUMDOC
    QString issuer; ///< AUTDOCCCF / AUTDOC
    QString date; ///< DATADOCCCF / DATADOC
    QString expiry; ///< DATASCADENZACCF (subjects only)
};

/// Empty unless type and number are both given; then type + " n. " + number; with issuer and
/// date both given + " rilasciata da " (" rilasciato da " for a "passaporto", ignoring case) +
/// issuer + " in data " + date; with \a withExpiry and an expiry + " con scadenza il " + expiry.
/// Example: {"Passaporto", "YA1", "Questura", "01/02/2020", "01/02/2030"}, true →
/// "Passaporto n. YA1 rilasciato da Questura in data 01/02/2020 con scadenza il 01/02/2030".
QString identityDocumentText(const IdentityDocument& document, bool withExpiry);

/// The subject's document sentence from the current record of a SOGGETTI dataset (with expiry).
QString subjectDocumentText(const dataset::DataSet& soggetti);

/// Deeds grid, column "Dati registrazione": empty when place, date, number and volume are all
/// empty; else "Registrato", " a " + place, " il " + date, and, with a number or a volume,
/// " al", " Num. " + number, " /" (only after a number) and " Vol. " + volume.
/// Example: ("", "", "", "12") → "Registrato al Vol. 12".
QString registrationText(
    const QString& place, const QString& date, const QString& number, const QString& volume);

/// Deeds grid, column "Dati trascrizione": empty when place and date are empty; else
/// "Trascritto", " a " + place, " il " + date.
QString transcriptionText(const QString& place, const QString& date);

/// Deeds grid, column "Tipologia": the description when the type is "Altro" and the description
/// is given; otherwise the type.
QString deedTypeText(const QString& type, const QString& description);

/// Other-documentation grid, column "Descrizione": empty without a description; else "[" +
/// description in upper case + "]", then, with a note, CR LF + the note.
QString otherDocumentDescriptionText(const QString& description, const QString& note);

/// The four deed and other-documentation columns for view row \a row of the dataset (ATTI
/// fields REGISTRATOPRESSO, REGISTRATODATA, REGISTRATONUM, REGISTRATOVOLUME, TRASCRITTOPRESSO,
/// TRASCRITTODATA, TIPOLOGIA, DESCRIZIONE; ALTRO fields DESCRIZIONE, NOTE).
QString registrationTextAt(const dataset::DataSet& atti, int row);
QString transcriptionTextAt(const dataset::DataSet& atti, int row);
QString deedTypeTextAt(const dataset::DataSet& atti, int row);
QString otherDocumentDescriptionTextAt(const dataset::DataSet& altro, int row);

/// The plain text of field \a name in view row \a row (empty for a missing field or null).
QString plainTextAt(const dataset::DataSet& dataSet, int row, const QString& name);
/// The plain text of field \a name in the current record (empty for a missing field or null).
QString plainText(const dataset::DataSet& dataSet, const QString& name);

} // namespace casetexts
