#pragma once

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <functional>

class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace net {

/// How the program talks to the maker's web service.
struct ClientOptions
{
    /// Trust anchors added to the system's (a corporate proxy's CA; the tests' own CA).
    QList<QSslCertificate> extraCaCertificates;
    /// A transfer that receives and sends nothing for this long fails (milliseconds).
    int transferTimeoutMs = 30000;
    /// How long the reachability probe waits for the connection (milliseconds).
    int connectTimeoutMs = 5000;
    int maxRedirects = 10;
};

/// An HTTPS client with the program's rules applied to every request:
///
/// - only "https" addresses are requested; any other scheme gives no reply at all;
/// - the peer certificate and host name are always verified (system roots plus
///   ClientOptions::extraCaCertificates), TLS 1.2 or later;
/// - redirects are followed only to addresses no less safe (https to http is refused), at most
///   ClientOptions::maxRedirects;
/// - a transfer time-out; no HTTP cache, no cookies kept between runs.
///
/// Replies are asynchronous and owned by the caller (delete them with deleteLater()).
/// Addresses are never logged: a sign-in address carries a password.
class HttpsClient : public QObject
{
    Q_OBJECT

public:
    explicit HttpsClient(ClientOptions options = {}, QObject* parent = nullptr);
    ~HttpsClient() override;

    const ClientOptions& options() const { return m_options; }

    /// The address "https://" + \a host + \a path + "?" + the query, with \a host as "name" or
    /// "name:port" (no scheme, no path, no user). Invalid (empty) when \a host is not that.
    static QUrl serviceUrl(const QString& host, const QString& path, const QUrlQuery& query = {});
    /// True for an absolute "https" address with a host.
    static bool isAcceptedUrl(const QUrl& url);

    /// The request for \a url with the rules above.
    QNetworkRequest request(const QUrl& url) const;

    /// GET, HEAD and a multipart POST (\a multiPart becomes the reply's). Null when \a url is
    /// not accepted (isAcceptedUrl()).
    QNetworkReply* get(const QUrl& url);
    QNetworkReply* head(const QUrl& url);
    QNetworkReply* post(const QUrl& url, QHttpMultiPart* multiPart);

    /// Aborts \a reply once more than \a maxBytes of body have arrived (an answer that should
    /// be a short text).
    static void limitBody(QNetworkReply* reply, qint64 maxBytes);

    /// Tries a TCP connection to the host and port of \a url (443 when it names none) and calls
    /// \a done with the outcome once, within ClientOptions::connectTimeoutMs; the connection is
    /// closed again at once.
    void probe(const QUrl& url, QObject* context, std::function<void(bool reachable)> done);

    /// True when \a reply failed below HTTP (connection, TLS, time-out, cancel, refused redirect),
    /// so that it carries no answer of the server; false for a reply with an HTTP status, even an
    /// error status.
    static bool transportFailed(const QNetworkReply* reply);
    /// The HTTP status of a finished reply, 0 when there was none.
    static int status(const QNetworkReply* reply);
    /// An Italian description of the failure of \a reply (empty when it did not fail).
    static QString errorText(const QNetworkReply* reply);

private:
    ClientOptions m_options;
    QNetworkAccessManager* m_manager = nullptr;
};

} // namespace net
