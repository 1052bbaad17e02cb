/*
 * Tests CompanionLink on a private session bus: which D-Bus signals it sends and which incoming
 * ones it lets through. The fixture tests build a link in the program's role, put other
 * connections on the same bus and count arrivals with QSignalSpy. Answers count only from the
 * owner of the companion's name, so a sender first takes that name, the owner change is given time
 * to settle, and only then are answers sent. The message names and the unreachable address are
 * tested without the fixture.
 */
#include "platform/companion/CompanionLink.h"

#include "support/PrivateSessionBus.h"
#include "support/ScopedEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QList>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using companion::Answer;
using companion::CompanionLink;
using companion::Request;

namespace {

// Initialising this constant registers the environment before main runs; gtest owns the object and
// deletes it, so nothing here may.
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new PrivateSessionBus);

/// Records every signal of our interface as it arrives on a plain bus connection.
class BusRecorder : public QObject
{
    Q_OBJECT

public:
    explicit BusRecorder(QDBusConnection bus)
        : m_bus(bus)
    {
        // Empty service, path and member act as wildcards, so only the interface filters. A signal
        // with a wrong path or name would still be recorded and then fail the test's own checks.
        m_bus.connect(QString(), QString(), QString::fromLatin1(companion::kInterface), QString(), this,
            SLOT(onSignal(QDBusMessage)));
    }
    QList<QDBusMessage> messages;

public slots:
    void onSignal(const QDBusMessage& message) { messages << message; }

private:
    QDBusConnection m_bus;
};

QDBusMessage answerMessage(const QString& path, const QString& interface, const QString& name)
{
    return QDBusMessage::createSignal(path, interface, name);
}

/// The link takes answers only from the name's owner, which Qt learns of on its own connection
/// after the name changed hands: give it that time before an answer is sent.
void settleNameOwner(const CompanionLink& link)
{
    // A failed ASSERT returns from this helper only: the calling test is marked failed but runs
    // on.
    ASSERT_TRUE(link.companionRunning());
    QTest::qWait(250);
}

bool waitFor(QSignalSpy& spy, int count)
{
    // Each wait gets a fresh two seconds, and signals already recorded count, so with count 1 and
    // one signal seen it returns at once.
    while (spy.count() < count) {
        if (!spy.wait(2000))
            return false;
    }
    return true;
}

class CompanionLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PrivateSessionBus::available())
            GTEST_SKIP() << PrivateSessionBus::why();
    }
};

} // namespace

TEST(CompanionNames, AreTheFourMessageNames)
{
    EXPECT_EQ(companion::messageName(Request::Subjects), "CALL_KR6_TO_ZELTSYSTRAY");
    EXPECT_EQ(companion::messageName(Request::Technician), "CALL_KR6_TO_ZELTSYSTRAY_SINGLE");
    EXPECT_EQ(companion::messageName(Answer::Subjects), "CALL_ZELTSYSTRAY_TO_KR6");
    EXPECT_EQ(companion::messageName(Answer::Technician), "CALL_ZELTSYSTRAY_TO_KR6_SINGLE");
}

TEST_F(CompanionLinkTest, RequestIsABroadcastSignalCarryingTwoZeros)
{
    CompanionLink link;
    ASSERT_TRUE(link.isConnected()) << link.errorString().toStdString();
    BusRecorder recorder(QDBusConnection::connectToBus(PrivateSessionBus::address(), "recorder"));
    // The spy sits on the sending link itself, so the test also requires the broadcast to come
    // back to its sender.
    QSignalSpy seen(&link, &CompanionLink::requestReceived);

    ASSERT_TRUE(link.sendRequest(Request::Technician));
    ASSERT_TRUE(waitFor(seen, 1));
    // The recorder has its own connection and may get the signal later than the link; this allows
    // it about two seconds (200 times 10 ms) while events keep running.
    for (int i = 0; i < 200 && recorder.messages.isEmpty(); ++i)
        QTest::qWait(10);
    ASSERT_EQ(recorder.messages.size(), 1);
    const QDBusMessage& message = recorder.messages.first();
    EXPECT_EQ(message.type(), QDBusMessage::SignalMessage);
    EXPECT_EQ(message.path(), companion::kObjectPath);
    EXPECT_EQ(message.member(), "CALL_KR6_TO_ZELTSYSTRAY_SINGLE");
    EXPECT_EQ(message.signature(), "ii");
    EXPECT_EQ(message.arguments(), (QList<QVariant> { 0, 0 }));
    // This drops the registered name; the recorder's own copy keeps the connection open until it
    // is destroyed.
    QDBusConnection::disconnectFromBus("recorder");
}

TEST_F(CompanionLinkTest, AnswersAreTakenOnlyFromTheCompanionWithTwoIntegers)
{
    CompanionLink program;
    QSignalSpy answers(&program, &CompanionLink::answerReceived);
    // A stranger of the same session: its answer is not the companion's.
    QDBusConnection raw = QDBusConnection::connectToBus(PrivateSessionBus::address(), "raw");
    // The forged answer is Subjects and the real one below is Technician, so the value that
    // arrives tells which of the two got through.
    QDBusMessage forged
        = answerMessage(companion::kObjectPath, companion::kInterface, "CALL_ZELTSYSTRAY_TO_KR6");
    forged << 0 << 0;
    ASSERT_TRUE(raw.send(forged));

    CompanionLink companionSide(PrivateSessionBus::address(), nullptr);
    ASSERT_TRUE(companionSide.claimCompanionName()) << companionSide.errorString().toStdString();
    settleNameOwner(program);
    ASSERT_TRUE(companionSide.sendAnswer(Answer::Technician));
    ASSERT_TRUE(waitFor(answers, 1));
    EXPECT_EQ(answers.at(0).at(0).value<Answer>(), Answer::Technician);
    // Leaves time for a late second answer to show up before the count is checked.
    QTest::qWait(50);
    EXPECT_EQ(answers.count(), 1);
    QDBusConnection::disconnectFromBus("raw");
}

TEST_F(CompanionLinkTest, SignalsOfOtherPathsInterfacesNamesOrArgumentsAreIgnored)
{
    CompanionLink program;
    QSignalSpy answers(&program, &CompanionLink::answerReceived);
    QDBusConnection raw = QDBusConnection::connectToBus(PrivateSessionBus::address(), "stranger");
    // This connection takes the companion's name so that the sender check passes; what is refused
    // below is then refused for its path, interface, member or arguments.
    ASSERT_TRUE(raw.interface()->registerService(companion::kServiceName).value()
        == QDBusConnectionInterface::ServiceRegistered);
    settleNameOwner(program);
    raw.send(answerMessage(companion::kObjectPath, companion::kInterface, "CALL_ZELTSYSTRAY_TO_KR6_SINGLE")
        << QStringLiteral("x"));
    raw.send(answerMessage(companion::kObjectPath, companion::kInterface, "CALL_ZELTSYSTRAY_TO_KR6_SINGLE"));
    raw.send(answerMessage("/org/other/Path", companion::kInterface, "CALL_ZELTSYSTRAY_TO_KR6"));
    raw.send(answerMessage(companion::kObjectPath, "org.other.Interface", "CALL_ZELTSYSTRAY_TO_KR6"));
    raw.send(answerMessage(companion::kObjectPath, companion::kInterface, "CALL_ZELTSYSTRAY_TO_KR6_OTHER"));
    // A last good one, from the name's owner, marks the end of what the bus delivers in order.
    raw.send(
        answerMessage(companion::kObjectPath, companion::kInterface, "CALL_ZELTSYSTRAY_TO_KR6") << 0 << 0);
    ASSERT_TRUE(waitFor(answers, 1));
    QCoreApplication::processEvents();
    // Five bad signals went out before the good one, so a count of one means that none of them was
    // taken.
    EXPECT_EQ(answers.count(), 1);
    QDBusConnection::disconnectFromBus("stranger");
}

TEST(CompanionLinkWithoutBus, IsNotConnectedAndCannotSend)
{
    CompanionLink link(QStringLiteral("unix:path=/nonexistent/no-bus-here"), nullptr);
    EXPECT_FALSE(link.isConnected());
    EXPECT_FALSE(link.sendRequest(Request::Subjects));
    EXPECT_FALSE(link.errorString().isEmpty());
}

#include "CompanionLinkTest.moc"
