#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

class QHttpMultiPart;
class QMimeData;

/// The support ticket: what the wizard sends to the maker's web service and the files it makes.
///
/// Sign-in: GET "https://" + host + "/velbin/insertticket.aspx?mode=login&email=..&password=..",
/// each value percent-encoded as UTF-8; status 200 with "NOLOGIN" refuses, any other 200 body is
/// the customer code. Ticket: POST ".../insertticket.aspx?mode=insert", multipart form data with
/// "email", "codicetessaro", "prodotto", "problema" and, only with files, "allegato" (a zip).
namespace assistenza {

/// The largest archive a ticket may carry: 16 MiB.
inline constexpr qint64 kDimensioneMassima = 16777216;

QUrl indirizzoLogin(const QString& host, const QString& email, const QString& password);
QUrl indirizzoTicket(const QString& host);

enum class EsitoLogin {
    Accettato, ///< codice holds the customer code
    Rifiutato, ///< the body was "NOLOGIN"
    Fallito, ///< another status, or a body that is not a number
};
struct RispostaLogin
{
    EsitoLogin esito = EsitoLogin::Fallito;
    qint64 codice = 0;
};
/// The sign-in answer: the code is the body read as a number, blanks, a sign and "." or ","
/// tolerated and the value rounded (" 1234 " → 1234, "12,6" → 13); a body that is no number
/// (an error page) fails.
RispostaLogin interpretaRispostaLogin(int status, const QByteArray& body);

/// The "problema" field: \a titolo + " v. 1.01b", CR LF CR LF, the description with CR LF line
/// ends, CR LF CR LF and the system information text.
QString testoProblema(const QString& titolo, const QString& descrizione, const QString& infoSistema);

/// \a cartella + "/TICKET_" + "yyyy.MM.dd" + "_" + "HH.mm.ss" + ".ZIP".
QString nomeArchivio(const QString& cartella, const QDateTime& quando);

/// True when \a cartella is a usable work path: an absolute, existing folder owned by this user
/// and not the root.
bool cartellaLavoroValida(const QString& cartella);
/// Deletes the stale archives ("TICKET*.ZIP", case ignored) and the folder "TICKET" of the
/// work path \a cartella (links are not followed).
void pulisciCartellaLavoro(const QString& cartella);

/// The files of a drop: local file URLs, or the lines of the text (split at CR LF or LF, a
/// "file://" line decoded). Only existing regular files are kept.
QStringList fileTrascinati(const QMimeData& data);

/// The outcome of creaArchivio().
struct Archivio
{
    bool ok = false;
    QString errore;
    qint64 dimensione = 0;
    /// The files left out: a second file of the same name, and files that cannot be read.
    QStringList esclusi;
};
/// Writes the zip \a archivio of \a files, each under its own name; a file whose name (case
/// ignored) is already in the archive, one that is not a readable regular file, and one whose
/// name cannot be an entry are left out.
Archivio creaArchivio(const QStringList& files, const QString& archivio);

/// "La dimensione del file creato è pari a " + MB (one decimal) + " Mb (superiore alla dimensione
/// massima consentita di 16 Mb)." + CR LF CR LF + "Il ticket di assistenza non verrà creato."
QString testoDimensioneEccessiva(qint64 bytes);

/// The ticket form, fields in order; the archive's device is opened and owned by the form.
/// Null when \a archivio is set but cannot be opened.
QHttpMultiPart* moduloTicket(
    const QString& email, qint64 codice, const QString& problema, const QString& archivio);

/// "mailto:" + \a indirizzo with the subject "Richiesta assistenza per " + \a titolo + " v. 1.01b"
/// and the body \a corpoCodificato (already percent-encoded, "%0D%0A" line ends); the subject is
/// percent-encoded here.
QUrl linkEmail(const QString& indirizzo, const QString& titolo, const QString& corpoCodificato);

} // namespace assistenza
