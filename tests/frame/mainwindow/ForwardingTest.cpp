// Forwarding of the main window's commands to the active case window, and the companion
// program's answers arriving on the session bus.

#include "MainWindowFixture.h"
#include "platform/companion/CompanionLink.h"
#include "support/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace {

// gtest owns the environment, sets it up before the first test and tears it down after the last.
// The constant is there so that the registration runs during static initialisation.
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new PrivateSessionBus);

// Pairs the object name of a menu item with the number the case window must receive for it.
struct ForwardCase
{
    const char* item;
    int action;
};

// The numbers are agreed with the case window and have gaps, such as 12 and 17 to 23, so an item's
// place in this table says nothing about its number.
const ForwardCase kForwarded[] = {
    { "btnTaglia", 1 },
    { "btnCopia", 2 },
    { "btnIncolla", 3 },
    { "btnDuplica", 4 },
    { "btnAppendi", 5 },
    { "btnInserisci", 6 },
    { "btnElimina", 7 },
    { "btnSpostaSu", 8 },
    { "btnSpostaGiu", 9 },
    { "btnUndo", 10 },
    { "btnStampaBrogliaccioImmobili", 11 },
    { "btnImportaVisura", 13 },
    { "btnImportazioneZELT", 14 },
    { "btnImportazioneTecnicoZELT", 15 },
    { "btnImportazioneTOLV", 16 },
    { "btnStampaFascicolo", 24 },
    { "btnImportaAltraPraticaKR6", 32 },
    { "btnImportaKR1", 33 },
    { "btnImportaKR3", 34 },
    { "btnComponiFascicolo", 38 },
    { "btnEsportaBrogliaccioImmobiliXLS", 43 },
    { "btnImportaVisuraXML", 47 },
};

class Forwarding : public MainWindowFixture, public ::testing::WithParamInterface<ForwardCase>
{
protected:
    // The recording kind must be chosen before the new case is created. In the other order the
    // case would be an ordinary window and the cast would give null.
    RecordingCaseWindow* openRecording()
    {
        useRecordingWindows();
        form().btnNuovoClick();
        return dynamic_cast<RecordingCaseWindow*>(form().casoAttivo());
    }
};

using ForwardingRules = Forwarding;

} // namespace

TEST_P(Forwarding, ItemSendsItsActionNumberToTheActiveCaseWindow)
{
    RecordingCaseWindow* pratica = openRecording();
    ASSERT_NE(pratica, nullptr);
    QAction* item = action(GetParam().item);
    ASSERT_NE(item, nullptr);
    item->setEnabled(true); // the hidden undo item is reached through the forwarding routine
    form().btnCallTrafficatorClick(item);
    // One call and no more, with an empty file: these items send just their number.
    EXPECT_EQ(pratica->calls, (QList<RecordingCaseWindow::Call> { { GetParam().action, QString() } }));
}

INSTANTIATE_TEST_SUITE_P(Table, Forwarding, ::testing::ValuesIn(kForwarded),
    [](const auto& info) { return std::string(info.param.item); });

// This fixture has a parameter type, but tests written with TEST_F get no value, so they must not
// call GetParam.
TEST_F(ForwardingRules, TriggeredMenuItemsForwardToTheActiveWindowOnly)
{
    RecordingCaseWindow* first = openRecording();
    // The choice made in openRecording still holds, so this second case is a recording window too.
    form().btnNuovoClick();
    auto* second = dynamic_cast<RecordingCaseWindow*>(form().casoAttivo());
    ASSERT_NE(first, second);
    action("btnStampaFascicolo")->trigger();
    action("btnAppendi")->trigger();
    EXPECT_TRUE(first->calls.isEmpty());
    EXPECT_EQ(second->calls, (QList<RecordingCaseWindow::Call> { { 24, {} }, { 5, {} } }));
}

TEST_F(ForwardingRules, BaseTextItemsComposeTheirFileAndOtherFilesNothing)
{
    const QString testi = path("home/Testi");
    writeFile(testi + "/Lettera.rtf", "{\\rtf1}");
    writeFile(testi + "/Delega.PDF", "%PDF");
    RecordingCaseWindow* pratica = openRecording();
    form().AggiungiMenu(form().menuComposizioneDocumentiIntegrativi(), testi, "RTF", "PDF");
    for (QAction* item : form().menuComposizioneDocumentiIntegrativi()->actions())
        item->trigger();
    // The menu may also hold base texts installed with the program. Their calls are taken out, so
    // the result does not depend on the installation.
    pratica->calls.removeIf(
        [](const RecordingCaseWindow::Call& call) { return isInstalledBaseText(call.file); });
    // Delega comes before Lettera although it is the PDF, because the two kinds are sorted
    // together. Each base text sends 27, and the path tells which one is meant.
    EXPECT_EQ(pratica->calls,
        (QList<RecordingCaseWindow::Call> { { 27, testi + "/Delega.PDF" }, { 27, testi + "/Lettera.rtf" } }));

    // An item that names another kind of file sends nothing.
    pratica->calls.clear();
    QAction other("Nota", nullptr);
    // The path of the file travels in this property, so an item made by hand is enough to try a
    // kind that the menu would not list.
    other.setProperty("descrizione", testi + "/Nota.DOC");
    form().btnCallTrafficatorClick(&other);
    EXPECT_TRUE(pratica->calls.isEmpty());
}

TEST_F(ForwardingRules, WithoutACaseWindowNothingHappens)
{
    form();
    for (const ForwardCase& c : kForwarded)
        form().btnCallTrafficatorClick(action(c.item));
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

TEST_F(ForwardingRules, NumbersOutsideTheCaseWindowsActionsAreIgnored)
{
    RecordingCaseWindow* pratica = openRecording();
    // 0 and 55 lie just outside the accepted range, while 1 and 54, sent below, are its two ends.
    for (int n : { -1, 0, 55, 1000 })
        pratica->Trafficator(n, "x");
    pratica->Trafficator(54, "y");
    pratica->Trafficator(1);
    EXPECT_EQ(pratica->calls, (QList<RecordingCaseWindow::Call> { { 54, "y" }, { 1, {} } }));
}

// --- Companion answers --------------------------------------------------------------------------

class CompanionAnswers : public Forwarding
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp before the base class sets anything up, and gtest then
        // leaves out the test body.
        if (!PrivateSessionBus::available())
            GTEST_SKIP() << PrivateSessionBus::why();
        Forwarding::SetUp();
    }

    /// Sends \a name as the companion does and lets the main window receive it.
    void companionSends(const QString& name)
    {
        // A connection name of its own opens a second connection, so the bus sees the sender as a
        // different program from the main window.
        QDBusConnection bus = QDBusConnection::connectToBus(PrivateSessionBus::address(), "zelt");
        ASSERT_TRUE(bus.interface()->registerService(companion::kServiceName).value()
            == QDBusConnectionInterface::ServiceRegistered);
        // The program takes answers only from the name's owner: it must have seen the new owner
        // (a round trip on its own connection) before the answer is sent.
        ASSERT_TRUE(form().companionLink()->companionRunning());
        QTest::qWait(250);
        QDBusMessage signal = QDBusMessage::createSignal(companion::kObjectPath, companion::kInterface, name);
        signal << 0 << 0;
        ASSERT_TRUE(bus.send(signal));
        // The connection closes once bus goes out of scope too. That frees the service name, which
        // the next call in the same test must be able to register again.
        QDBusConnection::disconnectFromBus("zelt");
        // Counts only signals that were sent: a failed assertion above leaves the helper before
        // this line.
        m_expected++;
    }
    // Looks every 10 ms, up to 200 times, until the count reaches the number of signals sent so
    // far. A timeout is not reported here but left to the checks that follow. m_expected is never
    // reset within a test, so delivered must return a running total.
    void waitForDelivery(const std::function<int()>& delivered)
    {
        for (int i = 0; i < 200 && delivered() < m_expected; ++i)
            QTest::qWait(10);
    }
    int m_expected = 0;
};

TEST_F(CompanionAnswers, GoToTheActiveCaseWindow)
{
    RecordingCaseWindow* pratica = openRecording();
    ASSERT_TRUE(form().companionLink()->isConnected()) << form().companionLink()->errorString().toStdString();
    int technicians = 0;
    services.ImportaProfessionistiDaZeltStudioTecnico = [&] { ++technicians; };
    // The changed service must be applied before a signal is sent, or the counter would not be the
    // function called.
    applyServices();

    companionSends("CALL_ZELTSYSTRAY_TO_KR6");
    // The first answer must have arrived before the second is sent, which makes the order in the
    // list below certain.
    waitForDelivery([&] { return int(pratica->companion.size()); });
    companionSends("CALL_ZELTSYSTRAY_TO_KR6_SINGLE");
    waitForDelivery([&] { return int(pratica->companion.size()); });
    EXPECT_EQ(pratica->companion,
        (QList<companion::Answer> { companion::Answer::Subjects, companion::Answer::Technician }));
    // An active case takes both kinds of answer, and the technicians table gets neither.
    EXPECT_EQ(technicians, 0);
}

TEST_F(CompanionAnswers, GoToTheTechniciansTableWithoutACaseWindow)
{
    form();
    int technicians = 0;
    services.ImportaProfessionistiDaZeltStudioTecnico = [&] { ++technicians; };
    applyServices();
    companionSends("CALL_ZELTSYSTRAY_TO_KR6");
    companionSends("CALL_ZELTSYSTRAY_TO_KR6_SINGLE");
    waitForDelivery([&] { return technicians; });
    // Without a case both signals end in the same import, whichever kind they are.
    EXPECT_EQ(technicians, 2);
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

TEST_F(CompanionAnswers, GoToTheTechniciansTableWhileAnotherFormIsActive)
{
    RecordingCaseWindow* pratica = openRecording();
    int technicians = 0;
    services.ImportaProfessionistiDaZeltStudioTecnico = [&] { ++technicians; };
    applyServices();
    QWidget table;
    table.setObjectName("TabellaProfessionistiForm");
    table.show();
    // An open case is not enough to receive an answer: it must not have lost the activation to
    // another form. The plain widget takes activation and focus, and the short wait lets those
    // events run before the signal is sent.
    QApplication::setActiveWindow(&table);
    table.setFocus();
    QTest::qWait(0);
    companionSends("CALL_ZELTSYSTRAY_TO_KR6_SINGLE");
    waitForDelivery([&] { return technicians; });
    EXPECT_EQ(technicians, 1);
    EXPECT_TRUE(pratica->companion.isEmpty());
}

TEST_F(CompanionAnswers, OwnRequestsAreNotTakenForAnswers)
{
    RecordingCaseWindow* pratica = openRecording();
    int technicians = 0;
    services.ImportaProfessionistiDaZeltStudioTecnico = [&] { ++technicians; };
    applyServices();
    // The request travels on the same bus as the answers, so the main window must tell its own
    // message from the companion's.
    ASSERT_TRUE(form().companionLink()->sendRequest(companion::Request::Subjects));
    companionSends("CALL_ZELTSYSTRAY_TO_KR6");
    waitForDelivery([&] { return int(pratica->companion.size()); });
    // waitForDelivery stops at the first arrival. The extra 50 ms give a request wrongly taken for
    // an answer the time to show up as a second entry.
    QTest::qWait(50);
    EXPECT_EQ(pratica->companion, QList<companion::Answer> { companion::Answer::Subjects });
    EXPECT_EQ(technicians, 0);
}
