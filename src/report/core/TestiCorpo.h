#pragma once

#include <QString>

class SnapshotRow;

/// The sentences and figures of the report body, as pure functions of the case rows: what a
/// chapter prints for one property, deed, permit or document, and how amounts are written.
namespace TestiCorpo {

/// The one rule every field goes through before it is printed: a rich-text memo ("{\rtf...")
/// becomes its plain text, CR, LF and CR LF become CR LF, tabs become blanks and any other
/// control character is dropped, so that no value can change the page it is printed on.
QString testoStampabile(const QString& text);

/// The field \a field of \a row through testoStampabile.
QString campo(const SnapshotRow& row, const QString& field);

/// An amount in cents written with thousands separators and two decimals in the user's number
/// format (Italian by default): 123456789 -> "1.234.567,89".
QString centesimiInTesto(qint64 cents);
/// The amount rounded to cents.
qint64 inCentesimi(double amount);
/// centesimiInTesto(inCentesimi(amount)).
QString importo(double amount);
/// A number with as many decimals as it has, no thousands separators: 80 -> "80", 82.5 -> "82,5".
QString numeroGenerale(double value);

/// The judgement text of an ATTESTAZIONE value: 3, 4, 5; empty for any other value.
QString giudizio(int value);

/// "- Catasto Fabbricati, foglio 3, particella 120, sub. 4, categoria A/2, ..." (no final ".").
QString fraseImmobile(const SnapshotRow& property);
/// One deed of ATTI, without its attachment reference.
QString fraseAtto(const SnapshotRow& deed);
/// One permit of URBANISTICA, without its attachment reference.
QString fraseUrbanistica(const SnapshotRow& permit);
/// One record of a documentation table (STRUTTURALE, CERTIFICAZIONI, ...), without reference.
QString fraseDocumento(const SnapshotRow& document);

/// "Immobile sito in Cantù (CO), Via Milano n. 8, piano 2." from the DATI record.
QString fraseUbicazione(const SnapshotRow& dati);
/// One site visit: "- " + NOTE, " in data " + DATA in words when set (no reference).
QString fraseSopralluogo(const SnapshotRow& visit);
/// One cadastral document: "- " + DESCRIZIONE, the date in words, ": " + NOTE (no reference).
QString fraseIpocatastale(const SnapshotRow& document);
/// "- " + DESCRIZIONE, then " (" + \a field + ")" when that field is not empty (easements with
/// MANUTENZIONE, constraints with NOTE).
QString fraseDescrizioneENote(const SnapshotRow& row, const QString& field);
/// One record of other documentation: "- " + DESCRIZIONE, then CR LF and NOTE when not empty.
QString fraseAltro(const SnapshotRow& row);
/// The sentence on a leased property (DATI IMMOBILELOCATO, DATASCADENZALOCAZIONE).
QString fraseLocazione(const SnapshotRow& dati);

} // namespace TestiCorpo
