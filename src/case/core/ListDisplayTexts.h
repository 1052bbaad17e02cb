#pragma once

#include <QString>

#include <functional>

/// Texts that list grids of the case window show in place of a column's own value. Each takes
/// the texts of the row's fields through \a text (field name → the field's display text, dates
/// as dd/MM/yyyy, an empty text for a null field) and returns the text to show.
namespace listtexts {

using FieldText = std::function<QString(const QString& fieldName)>;

/// Deeds, column "Dati registrazione" (REGISTRATOPRESSO): "Registrato a Roma il 01/02/2003 al
/// Num. 12 / Vol. 3"; each part only when its field has a value, " /" only after a number; the
/// column's own (empty) value when office, date, number and volume are all empty.
QString deedRegistration(const FieldText& text);

/// Deeds, column "Dati trascrizione" (TRASCRITTOPRESSO): "Trascritto a Roma il 01/02/2003"; the
/// own value when office and date are both empty.
QString deedTranscription(const FieldText& text);

/// Deeds, column "Tipologia": the description for a deed of type "Altro" that has one, otherwise
/// the type.
QString deedType(const FieldText& text);

/// Other documentation, column "Descrizione": "[DESCRIPTION IN UPPER CASE]", then a line break
/// and the note when there is one; the own (empty) value without a description.
QString otherDocumentDescription(const FieldText& text);

/// A long text shown on one line: line breaks become spaces.
QString singleLine(const QString& text);

} // namespace listtexts

/// The photo file of a photo-documentation row: "$DOC$" + \a idUnico with at least three digits
/// + ".JPG".
QString photoFileName(int idUnico);

/// The full path of the photo of row \a idUnico in the case folder \a folder, the name compared
/// ignoring case (documents made elsewhere may store "$doc$005.jpg"); empty when there is none.
QString findPhotoFile(const QString& folder, int idUnico);
