/*
 * Checks three parts of start-up that need no main window: making a command-line argument
 * absolute, planning the automatic update check, and copying installed defaults into the user's
 * folders. The first two are table-driven: a parameterised test runs once for each row and
 * compares the returned value with the expected one in that row. The copying tests run on
 * StartupFixture, because they need real files in a private tree and one of them sets the Settaggi
 * globals that PreparaCartelleUtente works from.
 */
#include "frame/core/FolderSettings.h"

#include "StartupFixture.h"
#include "frame/core/AutoUpdateSchedule.h"
#include "frame/core/DefaultSetup.h"

// ---- relative command-line paths ---------------------------------------------------------

struct ArgumentCase
{
    // Becomes the suffix of the GoogleTest name, so it must be unique within the table and hold
    // only letters, digits and underscores.
    const char* name;
    const char* argument;
    const char* expected;
    friend void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }
};

class CommandLinePathTest : public ::testing::TestWithParam<ArgumentCase>
{
};

TEST_P(CommandLinePathTest, IsMadeAbsoluteAgainstTheStartDirectory)
{
    // The start directory is passed in, so the result does not depend on where the test program
    // was launched.
    EXPECT_EQ(percorsoAssolutoArgomento(QString::fromUtf8(GetParam().argument), "/home/anna/lavori"),
        QString::fromUtf8(GetParam().expected));
}

// A leading .. is resolved in the result: against /home/anna/lavori, ../Perizia.KR6 gives
// /home/anna/Perizia.KR6. An empty argument must stay empty and not turn into the start directory
// itself.
const ArgumentCase kArgumentCases[] = {
    { "relative", "docs/Perizia.KR6", "/home/anna/lavori/docs/Perizia.KR6" },
    { "plain_name", "Perizia.KR6", "/home/anna/lavori/Perizia.KR6" },
    { "parent", "../Perizia.KR6", "/home/anna/Perizia.KR6" },
    { "absolute", "/srv/pratiche/Perizia.KR6", "/srv/pratiche/Perizia.KR6" },
    { "empty", "", "" },
};

INSTANTIATE_TEST_SUITE_P(Table, CommandLinePathTest, ::testing::ValuesIn(kArgumentCases),
    [](const auto& info) { return std::string(info.param.name); });

// ---- automatic update schedule -----------------------------------------------------------

struct ScheduleCase
{
    const char* name;
    AutoUpdateRecord before;
    AutoUpdateRecord after;
    bool runs;
    friend void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.name; }
};

class AutoUpdateScheduleTest : public ::testing::TestWithParam<ScheduleCase>
{
};

// Must stay above kScheduleCases: both are initialised at run time in order of definition, and the
// rows compute their dates from it.
const QDate kToday(2024, 6, 15);

TEST_P(AutoUpdateScheduleTest, Plans)
{
    const AutoUpdatePlan plan = pianificaControlloAggiornamenti(GetParam().before, kToday);
    EXPECT_EQ(plan.runCheck, GetParam().runs);
    EXPECT_EQ(plan.record.lastUpdate, GetParam().after.lastUpdate);
    EXPECT_EQ(plan.record.frequenza, GetParam().after.frequenza);
}

// Without a date no check runs and today is stored; a missing frequency then becomes 30, while 0
// (never) is kept. With a date, the check is due once date plus frequency reaches today: 16 May
// 2024 plus 30 is 15 June, so it runs, and one day later it does not.
const ScheduleCase kScheduleCases[] = {
    { "empty_record_gets_today_and_monthly", { QDate(), std::nullopt }, { kToday, 30 }, false },
    { "empty_date_keeps_never", { QDate(), 0 }, { kToday, 0 }, false },
    { "empty_date_keeps_weekly", { QDate(), 7 }, { kToday, 7 }, false },
    { "never_is_never_due", { QDate(2000, 1, 1), 0 }, { QDate(2000, 1, 1), 0 }, false },
    { "exactly_due", { kToday.addDays(-30), 30 }, { kToday, 30 }, true },
    { "one_day_early", { kToday.addDays(-29), 30 }, { kToday.addDays(-29), 30 }, false },
    { "long_overdue", { kToday.addDays(-400), 90 }, { kToday, 90 }, true },
    { "empty_frequency_with_date_is_not_due", { kToday.addDays(-400), std::nullopt },
        { kToday.addDays(-400), std::nullopt }, false },
};

INSTANTIATE_TEST_SUITE_P(Table, AutoUpdateScheduleTest, ::testing::ValuesIn(kScheduleCases),
    [](const auto& info) { return std::string(info.param.name); });

// ---- first start: installed defaults copied into the user's folders ----------------------

using DefaultSetupTest = StartupFixture;

TEST_F(DefaultSetupTest, MissingDefaultsAreCopiedAndTheUsersFilesAreKept)
{
    const QString defaults = path("share/ardevo/system");
    writeFile(defaults + "/OPZIONI.CDS", "installed options");
    writeFile(defaults + "/COMUNI.CDS", "installed towns");
    writeFile(defaults + "/SCHEMISUPERFICI/EMPTY", "template");
    const QString mine = path("home/System");
    writeFile(mine + "/OPZIONI.CDS", "my options");
    // QFile::copy carries permissions over, so a read-only installed file shows whether the user's
    // copy is made writable afterwards.
    QFile::setPermissions(defaults + "/COMUNI.CDS", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

    QString error;
    ASSERT_TRUE(CopiaPredefinitiMancanti(defaults, mine, &error)) << error.toStdString();
    EXPECT_EQ(readFile(mine + "/OPZIONI.CDS"), QByteArray("my options"));
    EXPECT_EQ(readFile(mine + "/COMUNI.CDS"), QByteArray("installed towns"));
    EXPECT_EQ(readFile(mine + "/SCHEMISUPERFICI/EMPTY"), QByteArray("template"));
    EXPECT_TRUE(QFileInfo(mine + "/COMUNI.CDS").isWritable());
}

TEST_F(DefaultSetupTest, StartUpFillsTheUsersSystemAndTextFolders)
{
    writeDefaultMachineFile();
    writeFile(path("share/ardevo/system/UFFICI.CDS"), "offices");
    writeFile(path("share/ardevo/testi/Lettera.RTF"), "{\\rtf1}");
    // No TMainForm is built here to read the machine file, so the test fills in the folder globals
    // itself before the call.
    Settaggi::cBinPath = path("share/ardevo");
    Settaggi::cSystemPath = path("home/.local/share/Velmora/Ardevo/System");
    Settaggi::cTestiPath = path("home/.local/share/Velmora/Ardevo/Testi");
    Settaggi::cDataPath = path("home/Documenti/Ardevo");
    ASSERT_TRUE(PreparaCartelleUtente());
    EXPECT_EQ(readFile(Settaggi::cSystemPath + "/UFFICI.CDS"), QByteArray("offices"));
    EXPECT_EQ(readFile(Settaggi::cTestiPath + "/Lettera.RTF"), QByteArray("{\\rtf1}"));
    EXPECT_TRUE(QFileInfo(Settaggi::cDataPath).isDir());
}
