#pragma once

#include <QObject>
#include <QString>
#include <memory>

/// The channel to the companion studio-management program.
///
/// The two programs talk by D-Bus signals on the user's session bus, all on the object path
/// kObjectPath and the interface kInterface. A request or an answer is one signal named after
/// the message, carrying two 32-bit integers, both 0 (signature "ii"):
///
/// | signal                            | direction           | meaning                         |
/// |-----------------------------------|---------------------|---------------------------------|
/// | CALL_KR6_TO_ZELTSYSTRAY           | program → companion | send the subjects               |
/// | CALL_KR6_TO_ZELTSYSTRAY_SINGLE    | program → companion | send the technician             |
/// | CALL_ZELTSYSTRAY_TO_KR6           | companion → program | the subjects are in the file    |
/// | CALL_ZELTSYSTRAY_TO_KR6_SINGLE    | companion → program | the technician is in the file   |
///
/// Signals have no destination, so every listener of the session receives them, as a broadcast
/// does. The companion owns the well-known name kServiceName; an answer is taken only from the
/// current owner of that name and only with the two integers, anything else is ignored with a
/// log line. The data itself travels in the exchange file the companion writes into the work
/// path, which the receiver checks and reads.
namespace companion {

inline constexpr const char* kObjectPath = "/org/velmora/ZeltExchange";
inline constexpr const char* kInterface = "org.velmora.ZeltExchange";
/// The bus name the companion owns while it runs.
inline constexpr const char* kServiceName = "org.velmora.ZeltExchange";

/// What the program asks the companion for.
enum class Request {
    Subjects, ///< CALL_KR6_TO_ZELTSYSTRAY
    Technician, ///< CALL_KR6_TO_ZELTSYSTRAY_SINGLE
};

/// What the companion announces.
enum class Answer {
    Subjects, ///< CALL_ZELTSYSTRAY_TO_KR6
    Technician, ///< CALL_ZELTSYSTRAY_TO_KR6_SINGLE
};

/// The message (signal) name of a request or an answer.
QString messageName(Request request);
QString messageName(Answer answer);

/// One endpoint of the channel: sends requests, and reports the answers that arrive while it
/// exists. Answers are delivered through the Qt event loop of the thread that owns the object.
///
/// Without a session bus (no DBUS_SESSION_BUS_ADDRESS, no daemon) the link is not connected:
/// sending fails with errorString() and no answer ever arrives; nothing else is affected.
class CompanionLink : public QObject
{
    Q_OBJECT

public:
    /// A link on the session bus.
    explicit CompanionLink(QObject* parent = nullptr);
    /// A link on the bus at \a busAddress ("unix:path=..."), for a private bus.
    CompanionLink(const QString& busAddress, QObject* parent);
    ~CompanionLink() override;

    bool isConnected() const;
    /// Why the link is not connected or the last send failed (English text of D-Bus).
    QString errorString() const;

    /// Broadcasts \a request with (0, 0); false when it could not be sent.
    bool sendRequest(Request request);
    /// Broadcasts \a answer with (0, 0), as the companion does (for a companion built on this
    /// layer, and for tests).
    bool sendAnswer(Answer answer);
    /// Takes the companion's bus name kServiceName, as the companion does; false when another
    /// connection owns it.
    bool claimCompanionName();
    /// True when some connection of the bus owns kServiceName, that is, the companion runs.
    bool companionRunning() const;

signals:
    /// An answer of the companion arrived.
    void answerReceived(companion::Answer answer);
    /// A request arrived (seen by a companion built on this layer; the program ignores it).
    void requestReceived(companion::Request request);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace companion
