#pragma once

#include "frame/core/CaseSnapshot.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QTextDocument;

/// Letters composed from the base texts of the base-text folder: which subjects a base text
/// concerns, the placeholder vocabulary and the filling of a base text from a case.
///
/// A base text is an RTF file holding placeholders, upper-case names between two dollar signs
/// ("$DATASTAMPA$"). Filling replaces each placeholder by a text built from the case rows (a
/// CaseSnapshot): nothing here moves a dataset cursor or shows a dialog.
namespace lettere {

/// How the composition dialog treats a base text, from its file name.
enum class TipoTestoBase {
    Informativa, ///< the privacy notice: every subject, one copy each, no subject choice
    CertificatoDestinazione, ///< one subject; only the first applicant pre-checked
    DelegaAtti, ///< one subject; short technician form, enclosed-copy clause
    DelegaPlanimetrie, ///< one subject; a PDF form
    Attestazione, ///< several subjects; the principals pre-checked
    Altro, ///< one subject; the applicants pre-checked
};

/// The treatment of one base text in the composition dialog.
struct RegoleTestoBase
{
    TipoTestoBase tipo = TipoTestoBase::Altro;
    bool gruppoVisibile = true; ///< the subject list is shown
    bool unSoggetto = true; ///< checking a subject unchecks the others
    QString didascalia; ///< caption of the subject group
};

/// The rules for the base text \a cFileName (a path or a file name). The built-in names are
/// compared exactly, with case, after Unicode composition (a name unpacked in decomposed form
/// still matches); an attestation is a file name holding "ATTESTAZIONE" in any case. Only the
/// file name counts, never the folders above it.
RegoleTestoBase regoleTestoBase(const QString& cFileName);

/// True when \a cFileName is an RTF letter (extension ".rtf", any case); any other base text is
/// a PDF form.
bool isLetteraRtf(const QString& cFileName);

/// True when \a cFileName is an existing file directly inside \a folder (links and ".."
/// resolved), so that no path from elsewhere is ever composed.
bool isNellaCartellaTesti(const QString& cFileName, const QString& folder);

/// One item of the subject list.
struct VoceSoggetto
{
    QString testo; ///< COGNOME-RAGSOC, plus " " NOME for a "PERSONA FISICA"
    qint64 idUnico = 0;
    bool selezionato = false; ///< pre-checked

    bool operator==(const VoceSoggetto&) const = default;
};

/// The clients (TIPO 1) of \a snapshot in index order, pre-checked as \a tipo asks: COMMITTENTE
/// for an attestation, else RICHIEDENTE (for CertificatoDestinazione only the first). A single
/// client is always checked.
QList<VoceSoggetto> CaricaSoggetti(const CaseSnapshot& snapshot, TipoTestoBase tipo);

/// What a filling pass reads besides the base text.
struct DatiComposizione
{
    const CaseSnapshot* snapshot = nullptr; ///< the case; must outlive the filling
    SnapshotRow intestazione; ///< the studio letterhead (TITOLAREPRIVACY); may be empty
    TipoTestoBase tipo = TipoTestoBase::Altro;
    QList<qint64> selezionati; ///< IDUNICO of the checked subjects, in list order
    /// IDUNICO of the current subject, of whom "$ILSOTTOSCRITTO$" and "$DIRETTO-INTERESSATO$"
    /// speak; -1 for none. With exactly one checked subject (not for the privacy notice) that
    /// subject is the current one instead.
    qint64 soggettoCorrente = -1;
    QDate dataStampa;
};

/// The record of the studio letterhead INTESTAZIONE.CDS of \a systemPath (name found ignoring
/// case); an empty row when the table is missing or unreadable, so that its placeholders stay.
SnapshotRow intestazioneStudio(const QString& systemPath);

/// The 33 base-text placeholders in the order they are filled.
const QStringList& elencoSegnaposto();

/// The value of the placeholder \a found (as written in the text, matched with case): nullopt
/// when it is to stay as written (a placeholder in other case, a "replace if not empty" one
/// whose value is empty, one whose source is missing).
///
/// Example: "$DATASTAMPA$" with the print date 5 March 2021 -> "5 marzo 2021";
/// "$Datastampa$" -> nullopt.
std::optional<QString> SostituisciSegnaposto(const QString& found, const DatiComposizione& dati);

/// Fills every placeholder of \a document in one left-to-right scan (the search ignores case)
/// that continues after each inserted value and after each occurrence that stays, so a value
/// holding a placeholder, even its own, is kept as text and the scan always ends. A value's line
/// breaks become paragraphs; inserted text takes the format of the placeholder. Returns the
/// number of occurrences replaced.
int RiempiSegnaposto(QTextDocument& document, const DatiComposizione& dati);

/// \name Builders of the vocabulary (plain text, CR LF between lines)
///@{
/// The technician (PROFESSIONISTA) as letters introduce them, trimmed; \a breve the short form:
/// "L'Architetto Anna Neri, con studio in Lecco (LC), codice fiscale NRENNA...".
QString DatiProfessionista(const CaseSnapshot& snapshot, bool breve);
/// The town of \a subject: LSEDELEG for a company, LDIRES for a person, capitalised.
QString LuogoSoggetto(const SnapshotRow& subject);
/// One "- foglio F, particella M, ..." line per building unit (CATASTO "CF").
QString DatiCatastaliCF(const CaseSnapshot& snapshot);
/// One "foglio di mappa numero F, particella M, ..." line per land unit (CATASTO "CT").
QString DatiCatastaliCT(const CaseSnapshot& snapshot);
/// NOTEURBANISTICA, then one "- " line per permit of URBANISTICA.
QString SituazioneUrbanistica(const CaseSnapshot& snapshot);
///@}

/// The path of the letter of \a cFileName composed on \a dataStampa, in \a cArchivioPath:
/// "yyyy.MM.dd. " + the base text's name without its last four characters + ".RTF", through
/// NomeDocumentoUnivoco in its replacing mode (an existing letter of that name is deleted).
QString nomeLettera(const QString& cArchivioPath, const QDate& dataStampa, const QString& cFileName);

/// Composes the letter of the RTF base text \a cFileName: filled once (the privacy notice once
/// per subject of the case, in index order, the copies one after the other and the last two
/// paragraphs removed), the case directives applied, and saved as RTF under nomeLettera().
/// True with the letter's path in \a letterPath; false with an Italian message in \a error
/// and no letter written when the base text cannot be read or the letter cannot be saved.
bool ComponiTestoRTF(const QString& cFileName, const QString& cArchivioPath, const DatiComposizione& dati,
    QString* letterPath, QString* error);

} // namespace lettere
