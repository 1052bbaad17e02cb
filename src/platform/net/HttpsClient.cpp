/*
 * Builds HTTPS requests that all carry the same security, redirect, time-out and cache settings,
 * and interprets the replies. get(), head() and post() pass the address through isAcceptedUrl()
 * and then request(), so a new verb should take the same path. The static functions work on a
 * reply alone: transportFailed() tells whether the server answered at all, status() gives its
 * answer and errorText() the words for the user. probe() stands apart, using a bare TCP socket
 * without TLS or HTTP.
 */
#include "platform/net/HttpsClient.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTimer>

namespace net {

HttpsClient::HttpsClient(ClientOptions options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_manager(new QNetworkAccessManager(this))
{
    m_manager->setCache(nullptr);
    // For hosts that have announced strict transport security, the manager turns plain http
    // addresses into https ones.
    m_manager->setStrictTransportSecurityEnabled(true);
}

HttpsClient::~HttpsClient() = default;

QUrl HttpsClient::serviceUrl(const QString& host, const QString& path, const QUrlQuery& query)
{
    const QString trimmed = host.trimmed();
    // These characters would let the host text bring its own path, user, query or fragment.
    // "name:8443" passes, "user@name" does not.
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char('@'))
        || trimmed.contains(QLatin1Char('?')) || trimmed.contains(QLatin1Char('#')))
        return {};
    QUrl url(QStringLiteral("https://") + trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.path().isEmpty())
        return {};
    // setPath() takes decoded text, so a percent sign in the path is a literal one and gets
    // encoded. The path needs its leading slash: behind a host, a relative path makes the address
    // invalid.
    url.setPath(path);
    if (!query.isEmpty())
        url.setQuery(query);
    return url;
}

bool HttpsClient::isAcceptedUrl(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

QNetworkRequest HttpsClient::request(const QUrl& url) const
{
    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    // Added to the default authorities, not put in their place.
    if (!m_options.extraCaCertificates.isEmpty())
        tls.addCaCertificates(m_options.extraCaCertificates);
    request.setSslConfiguration(tls);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(m_options.maxRedirects);
    request.setTransferTimeout(m_options.transferTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    return request;
}

QNetworkReply* HttpsClient::get(const QUrl& url)
{
    return isAcceptedUrl(url) ? m_manager->get(request(url)) : nullptr;
}

QNetworkReply* HttpsClient::head(const QUrl& url)
{
    return isAcceptedUrl(url) ? m_manager->head(request(url)) : nullptr;
}

QNetworkReply* HttpsClient::post(const QUrl& url, QHttpMultiPart* multiPart)
{
    if (!isAcceptedUrl(url)) {
        // The caller has handed over the parts, so they are deleted even though no reply will own
        // them.
        delete multiPart;
        return nullptr;
    }
    QNetworkReply* reply = m_manager->post(request(url), multiPart);
    // The parts must live until the upload is over; as children of the reply they go when it is
    // deleted.
    multiPart->setParent(reply);
    return reply;
}

// A body of exactly maxBytes is let through. The abort ends the reply with OperationCanceledError,
// which transportFailed() counts as a failure and errorText() describes as an interrupted
// transfer.
void HttpsClient::limitBody(QNetworkReply* reply, qint64 maxBytes)
{
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64) {
        if (received > maxBytes)
            reply->abort();
    });
}

// Connection, error and time-out all lead to one shared function, and the first to arrive decides.
// The callback is skipped when context no longer exists.
void HttpsClient::probe(const QUrl& url, QObject* context, std::function<void(bool reachable)> done)
{
    auto* socket = new QTcpSocket(this);
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    auto finish = std::make_shared<std::function<void(bool)>>();
    QPointer<QObject> guard(context);
    *finish = [socket, guard, done = std::move(done), finish](bool reachable) mutable {
        if (!done)
            return;
        // Emptying done before anything else marks the outcome as delivered, so a later signal
        // returns at the top. The explicit null is needed because a moved-from std::function is
        // not guaranteed to be empty.
        auto callback = std::move(done);
        done = nullptr;
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
        if (guard)
            callback(reachable);
    };
    connect(socket, &QTcpSocket::connected, this, [finish] { (*finish)(true); });
    connect(socket, &QTcpSocket::errorOccurred, this, [finish] { (*finish)(false); });
    connect(timer, &QTimer::timeout, this, [finish] { (*finish)(false); });
    timer->start(m_options.connectTimeoutMs);
    socket->connectToHost(url.host(), quint16(url.port(443)));
}

// A 404 reply has error code 203 and status 404, so it is an answer and gives false. The last
// condition catches errors outside both ranges that came without a status.
bool HttpsClient::transportFailed(const QNetworkReply* reply)
{
    const int code = reply->error();
    // 1-199: network and proxy layer; 301-399: protocol (redirects, unknown scheme).
    return (code > 0 && code < 200) || (code > 300 && code < 400) || (code != 0 && status(reply) == 0);
}

int HttpsClient::status(const QNetworkReply* reply)
{
    // Without the attribute the QVariant is invalid and toInt() gives 0.
    return reply ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

QString HttpsClient::errorText(const QNetworkReply* reply)
{
    if (!reply || reply->error() == QNetworkReply::NoError)
        return {};
    switch (reply->error()) {
    // The transfer time-out can surface as a cancelled operation, so both codes share one text.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return QStringLiteral("Il sito non risponde (tempo scaduto o trasferimento interrotto)");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Il certificato del sito non è valido: la connessione sicura non è possibile");
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("Il sito ha rimandato a un indirizzo non sicuro");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("Il sito ha rimandato troppe volte ad altri indirizzi");
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("Impossibile stabilire il collegamento al sito");
    default:
        return QStringLiteral("Errore di comunicazione con il sito: ") + reply->errorString();
    }
}

} // namespace net
