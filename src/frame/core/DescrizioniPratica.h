#pragma once

#include <QString>

class CaseSnapshot;
class SnapshotRow;

/// The sentences that describe a case's people and places in running Italian prose: one
/// subject, the list of subjects, the names of one kind of subject, the technician, the
/// property's location, the quota lines of the properties and the town of the signatures.
///
/// Every builder is a pure function of the rows it is given (see CaseSnapshot): nothing is
/// written and no dataset cursor moves. Optional pieces are added only when their fields are
/// not empty; place names are written with MaiuscoleIniziali, dates in words with DataInLettere
/// or as "dd/MM/yyyy" where a field's plain date is printed.
///
/// Bold (RTF) mode: the name stands between "\b " and "\b0", and every field value of the
/// sentence is escaped for RTF ("\\" "\{" "\}", characters beyond ASCII as "\uN?"), so that a
/// typed brace or backslash never changes the document it is inserted into.
namespace MethodsGenerali {

/// The text escaped for an RTF document: "\" "{" "}" get a backslash, a character beyond
/// ASCII becomes "\u" + its UTF-16 unit as a signed 16-bit number + "?":
/// "Città {1}" -> "Citt\u224?\{1\}".
QString escapeRtf(const QString& text);

/// A code of exactly 16 characters in four blank-separated groups ("RSS MRA 80D09 H501V");
/// any other code as typed.
QString codiceFiscaleRaggruppato(const QString& code);

/// The sentence of one subject (a record of SOGGETTI). A person: name, birth, residence, tax
/// code, marital status (\a maritalStatus), citizenship, identity document or the enclosed-copy
/// clause (\a copyAttached), representative, notes. A company: name, seat, court register, tax
/// code, VAT number, representative (with the enclosed-copy clause), notes. Feminine forms
/// unless SESSO is "MASCHILE"; the province "EE" of a place abroad is shown only with
/// \a showForeignProvince.
///
/// Example: "ROSSI Mario, nato a Roma (RM) il giorno 9 aprile 1980, residente in ..."
QString DescriviSoggetto(const SnapshotRow& subject, bool bold, bool showForeignProvince, bool maritalStatus,
    bool copyAttached, bool identityDocument);

/// Every subject of the case in order, one line each: " - " + sentence, ";" after all but the
/// last two, " e" after the last but one, nothing after the last; lines joined by CR LF (plain)
/// or written as "\pard - ...\par" (RTF, bold names). No subject gives "".
QString DescriviSoggetti(
    const CaseSnapshot& snapshot, bool rtf, bool showForeignProvince, bool identityDocument);

/// Names of the subjects of TIPO 2 (\a secondKind) or 1: a person "SURNAME Name", a company
/// its name. Natural list "A, B e C"; otherwise joined by " - ".
QString ElencaNominativiSoggetti(const CaseSnapshot& snapshot, bool secondKind, bool naturalList);

/// Number of subjects of TIPO 2 (\a secondKind) or 1.
int ContaSoggettiTipo(const CaseSnapshot& snapshot, bool secondKind);

/// The technician (the PROFESSIONISTA record): title and name; unless \a brief or \a nameOnly,
/// birth, residence, tax code and VAT number; unless \a nameOnly, the studio and the register
/// with its number and the insurance with its expiry. The register number's " al n. " clause is
/// left out when the number is empty, the expiry clause when the date is.
QString DescriviProfessionista(const CaseSnapshot& snapshot, bool bold, bool brief, bool nameOnly);

/// The text with "$ILSOTTOSCRITTOPROFESSIONISTA$", "$DATI-PROFESSIONISTA$" and
/// "$DATI-BREVI-PROFESSIONISTA$" replaced.
QString SostituisciVariabiliProfessionista(const CaseSnapshot& snapshot, const QString& text);

/// "Town (PR), street n. number" from DATI; the parentheses and the comma are written also when
/// their fields are empty.
QString DescriviUbicazione(const CaseSnapshot& snapshot);

/// One line per property with a quota text: "- Foglio f, particella p, sub. s: quotas", joined
/// by CR LF.
QString DescriviQuoteImmobili(const CaseSnapshot& snapshot);

/// The town of the studio (LSEDELEG) of \a record, or else of the residence (LDIRES), cleaned
/// (PulisciNomeLuogo) and capitalised.
QString LuogoSedeOResidenza(const SnapshotRow& record);

} // namespace MethodsGenerali
