/*
 * Asks a web service for the latest version, decides whether there is no update, a free one or a
 * paid one, and downloads a signed setup package. Free functions parse the answer, compare
 * versions and build file names and display texts. UpdateCheck chains a probe, a GET and, for a
 * free update, a HEAD; UpdateDownload streams the package to a temporary file and then fetches its
 * signature. Both classes hold their current request in m_reply and end with finished(), which can
 * be emitted from inside start(), so it has to be connected first. The classes do not call each
 * other: the caller hands over the link.
 */
#include "frame/core/AutoUpdate.h"

#include "frame/core/ServizioWeb.h"
#include "frame/core/Settaggi.h"
#include "platform/net/HttpsClient.h"
#include "platform/net/SignatureCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTime>
#include <QUrlQuery>
#include <cmath>

namespace autoupdate {

namespace {

    // Byte limits for the two answers that are read into memory whole: 65,536 for the version
    // answer and 4,096 for a signature. The package is streamed to disk instead.
    constexpr qint64 kMaxAnswer = 64 * 1024;
    constexpr qint64 kMaxSignature = 4 * 1024;
    constexpr int kMaxPiece = 99;

    // Tests ASCII ranges by hand because QChar::isLetterOrNumber() would also accept accented
    // letters and the digits of other scripts, which must reach neither the version text nor the
    // file name.
    bool isLetterOrDigit(QChar c)
    {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    }

    QString lettersAndDigits(const QString& text)
    {
        QString out;
        for (const QChar c : text) {
            if (isLetterOrDigit(c))
                out += c;
        }
        return out;
    }

    QString kb(qint64 bytes) { return QLocale().toString(bytes); }

    // Builds a result with an empty risposta and dimensione -1, so an ending reported this way
    // carries nothing over from m_result.
    RisultatoControllo esito(StatoControllo stato, const QString& errore = {})
    {
        RisultatoControllo result;
        result.stato = stato;
        result.errore = errore;
        return result;
    }

    QUrl signatureUrl(const QUrl& link)
    {
        QUrl url = link;
        // The suffix goes on the path, not on the end of the whole address, so a query stays
        // behind it: "/dl/setup102.deb?id=7" becomes "/dl/setup102.deb.sig?id=7".
        url.setPath(link.path() + QStringLiteral(".sig"));
        return url;
    }

} // namespace

std::optional<RispostaVersione> leggiRispostaVersione(const QByteArray& body)
{
    QStringList pieces = QString::fromUtf8(body).split(QStringLiteral("<br>"), Qt::SkipEmptyParts);
    // Each size must exceed the offset used below, so that mid() yields at least one character:
    // "ANNO=2020" (9 characters) gives "2020" and "VERSIONE=1.02" (13) gives "1.02". The labels
    // themselves are not compared.
    if (pieces.size() < 3 || pieces[0].size() <= 5 || pieces[1].size() <= 9)
        return std::nullopt;
    RispostaVersione risposta;
    risposta.anno = pieces[0].mid(5, kMaxPiece);
    risposta.versione = pieces[1].mid(9, kMaxPiece);
    for (const QChar c : risposta.versione) {
        if (!isLetterOrDigit(c) && c != QLatin1Char('.'))
            return std::nullopt;
    }
    // A version made of dots alone passes the loop above. It is refused here because
    // nomeFileSetup() would have nothing left to put after "setup".
    if (lettersAndDigits(risposta.versione).isEmpty())
        return std::nullopt;
    // Trimming drops a line break at the end of the answer, which strict parsing would otherwise
    // reject together with the link.
    risposta.link = QUrl(pieces[2].trimmed(), QUrl::StrictMode);
    if (!net::HttpsClient::isAcceptedUrl(risposta.link))
        return std::nullopt;
    return risposta;
}

Esito valutaRisposta(const RispostaVersione& risposta)
{
    // Text order, not numeric order: "1.02" is greater than "1.01b" because '2' follows '1' at the
    // fourth character, while "1.01" is smaller because it is only a prefix of "1.01b".
    if (QString::compare(risposta.versione, kVersioneProgramma, Qt::CaseSensitive) <= 0)
        return Esito::NessunAggiornamento;
    // Only equality counts, so a greater version with an earlier year is a paid one too.
    return risposta.anno == kAnnoProgramma ? Esito::Gratuito : Esito::APagamento;
}

QString cartellaAggiornamenti()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/updates");
}

QString nomeFileSetup(const QString& cartella, const QString& versione)
{
    return cartella + QStringLiteral("/setup") + lettersAndDigits(versione) + QStringLiteral(".deb");
}

QString fileChiavePubblica() { return Settaggi::cBinPath + QStringLiteral("/update-signing.pem"); }

QString testoDimensione(qint64 bytes)
{
    return QStringLiteral("Dimensione del file: ") + kb(bytes / 1024) + QStringLiteral(" Kb.");
}

QString testoProgresso(qint64 bytes, qint64 totale, qint64 trascorsiMs)
{
    // Assumes the average speed so far holds. With 512,000 of 2,048,000 bytes after 3,000 ms, the
    // whole download is estimated at 12,000 ms, which leaves 9,000 ms, shown as "00:00:09". An
    // unknown total (-1) leaves the time at zero.
    qint64 restanteMs = 0;
    if (bytes > 0 && totale > 0)
        restanteMs
            = qMax<qint64>(0, qint64(double(trascorsiMs) * double(totale) / double(bytes)) - trascorsiMs);
    // QTime wraps at midnight, so the estimate is capped at 23:59:59.999; a longer one would
    // otherwise start again from a small value.
    const QTime restante = QTime(0, 0).addMSecs(int(qMin<qint64>(restanteMs, 86399999)));
    return QStringLiteral("Download in corso (") + kb(bytes / 1024) + QStringLiteral(" Kb. di ")
        + kb(qRound64(double(qMax<qint64>(totale, 0)) / 1024.0)) + QStringLiteral(" Kb.) - ")
        + restante.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" al termine");
}

QString testoFileSalvato(const QString& percorso)
{
    return QStringLiteral("Il file è stato salvato in: ") + percorso.toLower();
}

QUrl indirizzoVersione(const QString& host)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("prodotto"), kCodiceProdotto);
    query.addQueryItem(QStringLiteral("versione"), kVersioneProgramma);
    query.addQueryItem(QStringLiteral("anno"), kAnnoProgramma);
    return net::HttpsClient::serviceUrl(host, QStringLiteral("/velbin/update.aspx"), query);
}

// --- UpdateCheck -------------------------------------------------------------------------------

UpdateCheck::UpdateCheck(net::HttpsClient& client, QString host, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_host(std::move(host))
{
}

UpdateCheck::~UpdateCheck()
{
    // abort() makes the reply emit finished(). Disconnecting first keeps the handler of
    // whenAnswered() from running, and from emitting signals, on an object that is being
    // destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void UpdateCheck::start()
{
    emit statusChanged(QStringLiteral("Connessione in corso"));
    const QUrl url = indirizzoVersione(m_host);
    if (!url.isValid()) {
        finish(esito(StatoControllo::NonRaggiungibile,
            QStringLiteral("Indirizzo del sito degli aggiornamenti non impostato")));
        return;
    }
    m_client.probe(url, this, [this](bool reachable) {
        if (!reachable) {
            finish(esito(StatoControllo::NonRaggiungibile,
                QStringLiteral("Impossibile stabilire il collegamento al sito")));
            return;
        }
        emit statusChanged(QStringLiteral("Connessione disponibile, collegamento al database in corso"));
        query();
    });
}

void UpdateCheck::whenAnswered(std::function<void(QNetworkReply*)> handle)
{
    // Expects m_reply to hold the request just sent. An HTTP error status still reaches the
    // handler if transportFailed() does not count it as a failure, so the handlers test the status
    // themselves.
    connect(m_reply, &QNetworkReply::finished, this, [this, handle = std::move(handle)] {
        QNetworkReply* reply = m_reply;
        // Deletion waits for the event loop, so the handler can still read the reply.
        reply->deleteLater();
        // Cleared before the handler runs, because askSize() stores the next request in m_reply;
        // clearing it afterwards would lose that request.
        m_reply = nullptr;
        if (net::HttpsClient::transportFailed(reply))
            finish(esito(StatoControllo::ErroreTrasferimento, net::HttpsClient::errorText(reply)));
        else
            handle(reply);
    });
}

void UpdateCheck::query()
{
    m_reply = m_client.get(indirizzoVersione(m_host));
    net::HttpsClient::limitBody(m_reply, kMaxAnswer);
    whenAnswered([this](QNetworkReply* reply) {
        const std::optional<RispostaVersione> risposta
            = net::HttpsClient::status(reply) == 200 ? leggiRispostaVersione(reply->readAll()) : std::nullopt;
        if (!risposta) {
            finish(esito(StatoControllo::NonDisponibile));
            return;
        }
        // Stored before the outcome is known: askSize() takes the link from here, and the results
        // for no update and for a paid one carry the version too.
        m_result.risposta = *risposta;
        switch (valutaRisposta(*risposta)) {
        case Esito::NessunAggiornamento:
            m_result.stato = StatoControllo::NessunAggiornamento;
            finish(m_result);
            return;
        case Esito::APagamento:
            m_result.stato = StatoControllo::APagamento;
            finish(m_result);
            return;
        case Esito::Gratuito:
            // The check does not end here; askSize() calls finish() once the HEAD request is
            // answered.
            askSize();
            return;
        }
    });
}

void UpdateCheck::askSize()
{
    m_reply = m_client.head(m_result.risposta.link);
    whenAnswered([this](QNetworkReply* reply) {
        if (net::HttpsClient::status(reply) != 200) {
            finish(esito(StatoControllo::NonDisponibile));
            return;
        }
        bool ok = false;
        const qint64 size = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        m_result.stato = StatoControllo::Gratuito;
        // A missing or unreadable Content-Length makes the conversion fail, and the update is
        // still reported as free, with its size unknown.
        m_result.dimensione = ok ? size : -1;
        finish(m_result);
    });
}

// The result is taken by value, so what a slot does to m_result during the signal does not change
// what the other slots receive.
void UpdateCheck::finish(RisultatoControllo result) { emit finished(result); }

// --- UpdateDownload ----------------------------------------------------------------------------

UpdateDownload::UpdateDownload(net::HttpsClient& client, QObject* parent)
    : QObject(parent)
    , m_client(client)
{
}

UpdateDownload::~UpdateDownload()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void UpdateDownload::start(const QUrl& link, const QString& target, const QString& publicKey)
{
    m_link = link;
    m_target = target;
    m_publicKey = publicKey;
    // Both flags are reset because the object can be started again after an earlier download was
    // cancelled or failed to write.
    m_cancelled = false;
    m_writeFailed = false;
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder)) {
        // Failures up to the request are reported before start() returns, unlike the later ones,
        // which arrive with the reply.
        fail(QStringLiteral("Impossibile creare la cartella ") + folder);
        return;
    }
    // The package is written under a name of its own and takes the target's name only once
    // its signature verified.
    m_file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.setup-XXXXXX.part"));
    if (!m_file->open()) {
        fail(QStringLiteral("Impossibile creare il file nella cartella ") + folder);
        return;
    }
    m_reply = m_client.get(link);
    if (!m_reply) {
        fail(QStringLiteral("L'indirizzo del file di aggiornamento non è sicuro"));
        return;
    }
    // Writes each block as it arrives, so the package is never collected in memory.
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        const QByteArray data = m_reply->readAll();
        if (m_file->write(data) != data.size()) {
            // Set before abort(), because the finished() signal that follows leads to
            // downloaded(), which tells a full disk from a network failure by this flag.
            m_writeFailed = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::downloadProgress, this, &UpdateDownload::progress);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateDownload::downloaded);
}

void UpdateDownload::cancel()
{
    // Set before abort() so that takeFinished() already sees it. With no request running, only the
    // flag changes, no signal follows, and the next start() clears it.
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

QNetworkReply* UpdateDownload::takeFinished()
{
    // Common first step of both finished() handlers. It frees m_reply for the next request and
    // tests for a cancel before anything else, so an aborted transfer is not reported as a network
    // error. A null return means that the caller must stop at once: m_file is gone.
    QNetworkReply* reply = m_reply;
    reply->deleteLater();
    m_reply = nullptr;
    if (!m_cancelled)
        return reply;
    fail({});
    return nullptr;
}

void UpdateDownload::downloaded()
{
    QNetworkReply* reply = takeFinished();
    if (!reply)
        return;
    // Tested before the transport, because the abort() after a failed write also leaves an error
    // in the reply and would hide the real cause.
    if (m_writeFailed) {
        fail(QStringLiteral("Impossibile scrivere il file ") + m_file->fileName());
        return;
    }
    if (net::HttpsClient::transportFailed(reply)) {
        fail(net::HttpsClient::errorText(reply));
        return;
    }
    if (net::HttpsClient::status(reply) != 200) {
        fail(QStringLiteral("Il file di aggiornamento non è disponibile sul sito"));
        return;
    }
    // Takes the bytes that no readyRead handler has read yet.
    const QByteArray rest = reply->readAll();
    // The signature check opens the file by its name, so data still in the write buffer has to
    // reach the file first.
    if (m_file->write(rest) != rest.size() || !m_file->flush()) {
        fail(QStringLiteral("Impossibile scrivere il file ") + m_file->fileName());
        return;
    }
    // The temporary file stays in m_file while the signature is fetched; cancel() works in this
    // phase too, since m_reply is set again.
    m_reply = m_client.get(signatureUrl(m_link));
    net::HttpsClient::limitBody(m_reply, kMaxSignature);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateDownload::signatureArrived);
}

void UpdateDownload::signatureArrived()
{
    QNetworkReply* reply = takeFinished();
    if (!reply)
        return;
    const QByteArray signature = reply->readAll();
    QString reason;
    // A signature that cannot be fetched counts as a rejection, just like one that does not match:
    // both reach the fail() call at the end with rejected set.
    if (reply->error() != QNetworkReply::NoError || net::HttpsClient::status(reply) != 200)
        reason = QStringLiteral("La firma del file non è disponibile sul sito");
    else if (net::verifyFileSignature(m_file->fileName(), signature, m_publicKey, &reason)) {
        m_file->close();
        // QFile::rename() does not replace an existing file, so a package left by an earlier
        // download has to go first. The result is ignored because there may be none.
        QFile::remove(m_target);
        if (!m_file->rename(m_target)) {
            fail(QStringLiteral("Impossibile salvare il file ") + m_target);
            return;
        }
        // Comes after the rename, so that a failed rename still deletes the temporary file, and
        // before reset(), which would otherwise delete the package under its new name.
        m_file->setAutoRemove(false);
        // A temporary file is created for its owner alone; this makes the package readable by
        // everyone (0644).
        QFile::setPermissions(
            m_target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        m_file.reset();
        emit finished(true, false, {});
        return;
    }
    fail(QStringLiteral(
             "Il file scaricato non porta una firma valida del produttore ed è stato eliminato.\r\n")
            + reason,
        true);
}

// Drops the file before emitting, so a slot may call start() again straight away. Callers that
// name the file in their message build the text before this call.
void UpdateDownload::fail(const QString& error, bool rejected)
{
    // The temporary file goes with its object.
    m_file.reset();
    emit finished(false, rejected, m_cancelled ? QString() : error);
}

} // namespace autoupdate
