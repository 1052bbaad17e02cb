#pragma once

#include <QString>

namespace dataset {
class DataSet;
class Field;
}

/// \file
/// The identity-document sentence that the case window shows in place of the stored document
/// type of a subject and of the technician. The builder takes the fields' own plain texts (dates
/// as "dd/MM/yyyy", as dataset::Field::asString() gives them); an empty input counts as "no
/// value". Fields are read by name with no get-text handler involved; a field the dataset lacks
/// reads as empty. (The grid columns' composed texts are in ListDisplayTexts.h.)
namespace casetexts {

/// An identity document as the subjects (…CCF fields) and the technician keep it.
struct IdentityDocument {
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

/// The plain text of field \a name in view row \a row (empty for a missing field or null).
QString plainTextAt(const dataset::DataSet& dataSet, int row, const QString& name);
/// The plain text of field \a name in the current record (empty for a missing field or null).
QString plainText(const dataset::DataSet& dataSet, const QString& name);

} // namespace casetexts
