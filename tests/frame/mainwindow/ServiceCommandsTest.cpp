// The settings dialog and the service dialogs opened by the main window's commands.

#include "MainWindowFixture.h"
#include "frame/core/RoutineVarie.h"
#include "support/PrivateSessionBus.h"
#include "support/ScriptedModalDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Triggers the main window's service commands and checks the dialogs they open and the state they
// leave behind. A dialog that must be worked gets its step queued before the action is triggered,
// because the modal call returns only after that step has closed the dialog. Captions, folder
// requests and message boxes are recorded meanwhile and compared afterwards. The private bus is
// registered during static initialisation, so gtest sets it up before the first test; gtest also
// owns the object.
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new PrivateSessionBus);

using ServiceCommands = MainWindowFixture;

// Reports a missing widget by its object name. EXPECT is used because the ASSERT macros need a
// function returning void.
template <typename T> T* child(QDialog& dialog, const char* name)
{
    T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

} // namespace

TEST_F(ServiceCommands, AfterTheSettingsDialogTheOptionsSkinAndFolderAreTakenUp)
{
    ScriptedModalDialogs dialogs;
    form();
    // The starting point matters: the skin must be on, since the click in the dialog toggles it
    // and the test expects it off.
    ASSERT_TRUE(Settaggi::lAmministratore); // the test's machine file is writable
    ASSERT_TRUE(Settaggi::lUsaSkin);
    const QString nuova = path("home/Pratiche nuove");
    QDir().mkpath(nuova);
    // Changed behind the window's back: the options loader puts them right again.
    Settaggi::lArrotondaEuro = true;
    Settaggi::FormatSettings.CurrencyString = QStringLiteral("?");

    // No row count is -1, so the later comparison fails if the step never ran.
    int comuni = -1;
    dialogs.onNext([&](QDialog& dialog) {
        comuni = child<QComboBox>(dialog, "cxDBLookupComboBoxLSEDELEG")->count();
        child<QCheckBox>(dialog, "cxDBCheckBoxUSESKIN")->click();
        auto* folder = child<QLineEdit>(dialog, "cxButtonEditPERCORSOPRATICHE");
        folder->setText(nuova);
        child<QPushButton>(dialog, "btnChiudi")->click();
    });
    // Runs the queued step inside this call, so the lines below already see its results.
    action("btnImpostazioni")->trigger();

    EXPECT_EQ(dialogs.captions(), QStringList { "Impostazioni generali" });
    EXPECT_EQ(comuni, form().ClientDataSetCOMUNIFORLOOKUP->recordCount());
    EXPECT_FALSE(Settaggi::lArrotondaEuro);
    EXPECT_EQ(Settaggi::FormatSettings.CurrencyString, "€");
    EXPECT_FALSE(Settaggi::lUsaSkin);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(Settaggi::cDataPath, nuova);
    EXPECT_EQ(form().cartellaInizialeApri(), nuova);
    action("btnApri")->trigger(); // cancelled, but it starts in the new folder
    ASSERT_FALSE(m_dialogs.opens().isEmpty());
    EXPECT_EQ(m_dialogs.opens().last().folder, nuova);
    EXPECT_TRUE(m_boxes.shown().isEmpty()) << m_boxes.texts().join('|').toStdString();
}

TEST_F(ServiceCommands, SystemInformationAndAboutOpenTheirDialogs)
{
    ScriptedModalDialogs dialogs;
    form();
    action("btnInfoSistema")->trigger();
    action("btnAbout")->trigger();
    EXPECT_EQ(dialogs.captions(),
        (QStringList { "Informazioni di sistema",
            "Informazioni sul prodotto [Build " + LeggiVersioneProgramma() + "]" }));
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

TEST_F(ServiceCommands, TheDatasetBrowserStartsInTheActiveCaseOrBesideTheSystemTables)
{
    ScriptedModalDialogs dialogs;
    const auto clickApri = [](QDialog& dialog) { child<QPushButton>(dialog, "btnApri")->click(); };
    dialogs.onNext(clickApri);
    action("btnDatabaseBrowser")->trigger();
    ASSERT_EQ(m_dialogs.opens().size(), 1);
    // With no case open the folder is the parent of the system path: for "/a/system" that is "/a".
    EXPECT_EQ(m_dialogs.opens().at(0).folder, QFileInfo(Settaggi::cSystemPath).path());

    MinimalCaseWindow* pratica = newCase();
    ASSERT_NE(pratica, nullptr);
    dialogs.onNext(clickApri);
    action("btnDatabaseBrowser")->trigger();
    ASSERT_EQ(m_dialogs.opens().size(), 2);
    EXPECT_EQ(m_dialogs.opens().at(1).folder, pratica->cArchivioPath);
    EXPECT_EQ(dialogs.captions(), (QStringList { "Database Browser", "Database Browser" }));
}
