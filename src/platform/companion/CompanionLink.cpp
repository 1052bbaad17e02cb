/*
 * Exchanges argument-light signals with a companion program over D-Bus, in either role: sending
 * requests and receiving answers, or the reverse. A link subscribes in its constructor, on the
 * shared session bus or on a private connection to a given address. Incoming signals pass through
 * SignalReceiver, which maps the member name to the link's Qt signals; outgoing ones go through
 * emitSignal. The connection, the receiver and the last error text live in Private. A failed
 * connection does not throw: the link exists, isConnected() is false and errorString() tells why.
 */
#include "platform/companion/CompanionLink.h"

#include <QAtomicInteger>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QLoggingCategory>

namespace companion {

namespace {

    const char* const kSubjectsRequest = "CALL_KR6_TO_ZELTSYSTRAY";
    const char* const kTechnicianRequest = "CALL_KR6_TO_ZELTSYSTRAY_SINGLE";
    const char* const kSubjectsAnswer = "CALL_ZELTSYSTRAY_TO_KR6";
    const char* const kTechnicianAnswer = "CALL_ZELTSYSTRAY_TO_KR6_SINGLE";

    QString privateConnectionName()
    {
        // Qt identifies connections by name within the process, and reusing one would give back
        // the existing connection. Relaxed ordering is enough, since the counter only has to yield
        // distinct numbers.
        static QAtomicInteger<int> counter;
        return QStringLiteral("ardevo-companion-%1").arg(counter.fetchAndAddRelaxed(1));
    }

} // namespace

QString messageName(Request request)
{
    return QString::fromLatin1(request == Request::Subjects ? kSubjectsRequest : kTechnicianRequest);
}

QString messageName(Answer answer)
{
    return QString::fromLatin1(answer == Answer::Subjects ? kSubjectsAnswer : kTechnicianAnswer);
}

/// Receives the bus signals; a separate object so that no D-Bus type shows in the header.
class SignalReceiver : public QObject
{
    Q_OBJECT

public:
    explicit SignalReceiver(CompanionLink* link)
        : m_link(link)
    {
    }

public slots:
    void onSignal(const QDBusMessage& message)
    {
        const QString member = message.member();
        // The signature is checked before the name, so a signal of another shape is logged and
        // dropped whatever it is called. The two integers themselves are not read.
        if (message.signature() != QLatin1String("ii")) {
            qWarning("companion: %s from %s ignored: arguments \"%s\" instead of two integers",
                qPrintable(member), qPrintable(message.service()), qPrintable(message.signature()));
            return;
        }
        if (member == QLatin1String(kSubjectsAnswer))
            emit m_link->answerReceived(Answer::Subjects);
        else if (member == QLatin1String(kTechnicianAnswer))
            emit m_link->answerReceived(Answer::Technician);
        else if (member == QLatin1String(kSubjectsRequest))
            emit m_link->requestReceived(Request::Subjects);
        else if (member == QLatin1String(kTechnicianRequest))
            emit m_link->requestReceived(Request::Technician);
    }

private:
    // Not owned. The link owns the receiver through Private, so the pointer stays valid for the
    // receiver's life.
    CompanionLink* m_link;
};

struct CompanionLink::Private
{
    explicit Private(const QDBusConnection& bus, const QString& privateName = {})
        : connection(bus)
        , privateName(privateName)
    {
    }
    ~Private()
    {
        // Only a private connection has a name here. The session bus is shared by the whole
        // process and must stay open for its other users.
        if (!privateName.isEmpty())
            QDBusConnection::disconnectFromBus(privateName);
    }

    QDBusConnection connection;
    QString privateName;
    std::unique_ptr<SignalReceiver> receiver;
    QString error;
};

namespace {

    void subscribe(QDBusConnection& connection, SignalReceiver* receiver, QString& error)
    {
        if (!connection.isConnected()) {
            error = connection.lastError().message();
            if (error.isEmpty())
                error = QStringLiteral("no D-Bus session bus");
            return;
        }
        for (const char* name :
            { kSubjectsAnswer, kTechnicianAnswer, kSubjectsRequest, kTechnicianRequest }) {
            // Answers only from the owner of the companion's name (the bus matches the sender);
            // requests, seen by a companion, from any program of the session.
            const bool answer = name == kSubjectsAnswer || name == kTechnicianAnswer;
            const QString sender = answer ? QString::fromLatin1(kServiceName) : QString();
            if (!connection.connect(sender, QString::fromLatin1(kObjectPath), QString::fromLatin1(kInterface),
                    QString::fromLatin1(name), receiver, SLOT(onSignal(QDBusMessage)))) {
                // A failed subscription does not end the loop: the remaining signals are still
                // tried, and the message of the last failure is the one kept.
                error = connection.lastError().message();
            }
        }
        // The bus handles a connection's messages in order: once this call is answered, the
        // subscriptions above are in effect, and no answer sent from now on is missed.
        const QDBusMessage ping = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.Peer"),
            QStringLiteral("Ping"));
        // Blocks the constructor for up to 5 seconds if the bus does not reply. The reply is
        // ignored, as only its arrival matters.
        connection.call(ping, QDBus::Block, 5000);
    }

} // namespace

CompanionLink::CompanionLink(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>(QDBusConnection::sessionBus()))
{
    // Created after Private, because it needs the link's pointer, and before subscribe, which
    // connects the bus to its slot.
    d->receiver = std::make_unique<SignalReceiver>(this);
    subscribe(d->connection, d->receiver.get(), d->error);
}

CompanionLink::CompanionLink(const QString& busAddress, QObject* parent)
    : QObject(parent)
{
    // The name is kept because it is used twice: to open the connection here and to close it in
    // Private's destructor.
    const QString name = privateConnectionName();
    d = std::make_unique<Private>(QDBusConnection::connectToBus(busAddress, name), name);
    d->receiver = std::make_unique<SignalReceiver>(this);
    subscribe(d->connection, d->receiver.get(), d->error);
}

// Defined here and not in the header, because unique_ptr needs the complete Private to delete it.
CompanionLink::~CompanionLink() = default;

bool CompanionLink::isConnected() const { return d->connection.isConnected(); }

QString CompanionLink::errorString() const { return d->error; }

namespace {

    bool emitSignal(QDBusConnection& connection, const QString& name, QString& error)
    {
        if (!connection.isConnected()) {
            error = QStringLiteral("no D-Bus session bus");
            return false;
        }
        QDBusMessage message = QDBusMessage::createSignal(
            QString::fromLatin1(kObjectPath), QString::fromLatin1(kInterface), name);
        // Two integers give the signature "ii", without which onSignal on the receiving side would
        // drop the message.
        message << 0 << 0;
        if (!connection.send(message)) {
            error = connection.lastError().message();
            return false;
        }
        // True means that the message was queued for sending, not that a program received it. An
        // error text from an earlier call is not cleared.
        return true;
    }

} // namespace

bool CompanionLink::sendRequest(Request request)
{
    return emitSignal(d->connection, messageName(request), d->error);
}

bool CompanionLink::sendAnswer(Answer answer)
{
    return emitSignal(d->connection, messageName(answer), d->error);
}

bool CompanionLink::claimCompanionName()
{
    if (!d->connection.isConnected() || !d->connection.interface())
        return false;
    // With DontQueueService a name already taken is answered at once instead of leaving this
    // program waiting for it. That reply is valid, so the result is false with no new error text;
    // only a failed call sets one. DontAllowReplacement keeps a later program from taking the name
    // over.
    const auto reply = d->connection.interface()->registerService(QString::fromLatin1(kServiceName),
        QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        d->error = reply.error().message();
        return false;
    }
    return reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

} // namespace companion

#include "CompanionLink.moc"

namespace companion {

// Asks the bus whether the name has an owner, so it is also true when this process claimed the
// name itself. False covers a missing connection and a failed call too, and does not prove that no
// companion is running.
bool CompanionLink::companionRunning() const
{
    if (!d->connection.isConnected() || !d->connection.interface())
        return false;
    const auto reply = d->connection.interface()->isServiceRegistered(QString::fromLatin1(kServiceName));
    return reply.isValid() && reply.value();
}

} // namespace companion
