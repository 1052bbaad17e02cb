#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QTemporaryFile;

namespace net {
class HttpsClient;
}

/// The update check against the maker's web service and the download of a setup package.
///
/// The version query is "https://" + host + "/velbin/update.aspx?prodotto=31&versione=1.01b&anno=2020".
/// Its answer, with status 200, is a text of pieces separated by "<br>" (empty pieces dropped):
/// the year of the latest version from the 6th character of the first piece, the latest version
/// from the 10th character of the second (each at most 99 characters), and the download link,
/// the third piece whole:
/// \code
/// ANNO=2020<br>VERSIONE=1.02<br>https://host/dl/setup102.deb
/// \endcode
/// A setup package is signed: "<link>.sig" is its detached Ed25519 signature (platform/net
/// SignatureCheck), checked with the public key installed in the program data folder.
namespace autoupdate {

/// The answer to the version query.
struct RispostaVersione
{
    QString anno;
    QString versione;
    QUrl link;
};

/// The answer read from \a body; empty when it is malformed: fewer than three pieces, a year or
/// version piece too short to hold a value, a version with characters other than letters,
/// digits and "." (or none of the first two), or a link that is not an absolute https address.
std::optional<RispostaVersione> leggiRispostaVersione(const QByteArray& body);

enum class Esito {
    NessunAggiornamento, ///< the version is not greater than the program's
    APagamento, ///< greater, of another year: a paid upgrade, nothing is downloaded
    Gratuito, ///< greater, of the same year: a free update to download
};

/// The latest version compared with "1.01b" character by character ("1.10" < "1.9"), then the
/// year with "2020".
Esito valutaRisposta(const RispostaVersione& risposta);

/// Where setup packages are written: the user's cache folder + "/updates".
QString cartellaAggiornamenti();
/// \a cartella + "/setup" + the letters and digits of \a versione + ".deb" ("1.02" gives
/// ".../setup102.deb").
QString nomeFileSetup(const QString& cartella, const QString& versione);
/// The public key that setup packages are checked with: the program data folder
/// (`cBinPath`) + "/update-signing.pem".
QString fileChiavePubblica();

/// "Dimensione del file: " + bytes / 1024 with thousands separators + " Kb." (2,048,000 bytes
/// give "Dimensione del file: 2.000 Kb." in Italian).
QString testoDimensione(qint64 bytes);
/// "Download in corso (" + bytes / 1024 + " Kb. di " + total / 1024 rounded + " Kb.) - " + the
/// remaining time ("HH:mm:ss", elapsed × total / bytes − elapsed; zero until bytes arrive) +
/// " al termine".
QString testoProgresso(qint64 bytes, qint64 totale, qint64 trascorsiMs);
/// "Il file è stato salvato in: " + \a percorso in lower case (for display only).
QString testoFileSalvato(const QString& percorso);

/// The version query for the web host \a host (invalid when the host is not usable).
QUrl indirizzoVersione(const QString& host);

/// How a check ended.
enum class StatoControllo {
    NonRaggiungibile, ///< no connection to the host, or no host set (errore says which)
    ErroreTrasferimento, ///< the client failed (TLS, time-out, refused redirect): errore
    NonDisponibile, ///< an answer other than 200, or a malformed one
    NessunAggiornamento,
    APagamento,
    Gratuito, ///< dimensione holds the size of the package (-1 when the server did not say)
};

struct RisultatoControllo
{
    StatoControllo stato = StatoControllo::NonDisponibile;
    QString errore;
    RispostaVersione risposta;
    qint64 dimensione = -1;
};

/// One check: probe the host, ask for the latest version, and for a free update ask the size
/// of the package (HEAD). Emits statusChanged() with the texts of each step, then finished()
/// once.
class UpdateCheck : public QObject
{
    Q_OBJECT

public:
    UpdateCheck(net::HttpsClient& client, QString host, QObject* parent = nullptr);
    ~UpdateCheck() override;

    void start();

signals:
    void statusChanged(const QString& status);
    void finished(const autoupdate::RisultatoControllo& result);

private:
    /// Calls \a handle with the finished m_reply when it carries an answer of the server; a
    /// transport failure ends the check instead.
    void whenAnswered(std::function<void(QNetworkReply*)> handle);
    void query();
    void askSize();
    void finish(RisultatoControllo result);

    net::HttpsClient& m_client;
    QString m_host;
    QPointer<QNetworkReply> m_reply;
    RisultatoControllo m_result;
};

/// The download of a setup package: GET \a link into a temporary file of the target's folder,
/// then GET "<link>.sig" and check the signature; only a package that verifies is renamed to
/// the target (never executable). Every failure and a cancel delete the temporary file.
class UpdateDownload : public QObject
{
    Q_OBJECT

public:
    UpdateDownload(net::HttpsClient& client, QObject* parent = nullptr);
    ~UpdateDownload() override;

    /// Starts the download of \a link to \a target, checked with the key file \a publicKey.
    void start(const QUrl& link, const QString& target, const QString& publicKey);
    /// Stops the download; finished() follows with ok false and cancelled true.
    void cancel();
    bool running() const { return m_reply != nullptr; }

signals:
    /// Bytes received so far of \a total (-1 when unknown).
    void progress(qint64 received, qint64 total);
    /// \a ok: the verified package is at the target. Otherwise \a error says why (empty after a
    /// cancel), and \a rejected tells that the package arrived but failed the signature check.
    void finished(bool ok, bool rejected, const QString& error);

private:
    /// The finished reply, or null after a cancel (finished() then went out already).
    QNetworkReply* takeFinished();
    void downloaded();
    void signatureArrived();
    void fail(const QString& error, bool rejected = false);

    net::HttpsClient& m_client;
    QUrl m_link;
    QString m_target;
    QString m_publicKey;
    std::unique_ptr<QTemporaryFile> m_file;
    QPointer<QNetworkReply> m_reply;
    bool m_cancelled = false;
    bool m_writeFailed = false;
};

} // namespace autoupdate

Q_DECLARE_METATYPE(autoupdate::RisultatoControllo)
