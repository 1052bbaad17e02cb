/*
 * Checks where the settings files are looked for, how values are read and written, when the
 * machine store counts as writable and how paths with a tilde or variables are expanded. The
 * fixture points the XDG variables and HOME into a temporary folder before each test, so the paths
 * SettingsStore works out lie inside it, and writeFile puts INI files there. The expansion tests
 * need no files: they set their own variables and run over a table.
 */
#include "platform/settings/SettingsStore.h"

#include "support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using settings::Access;
using settings::Scope;
using settings::SettingsStore;

namespace {

// Creates the parent folders first, because QFile::open does not. The file is closed when f goes
// out of scope, so its content is on disk before the caller opens a store. A failed ASSERT leaves
// only this helper; the calling test goes on.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Every test gets its own machine and user configuration folders.
class SettingsStoreTest : public ::testing::Test
{
protected:
    // Must run before a test asks for a path or opens a store. xdg1 is listed first and so takes
    // precedence over xdg2. None of these folders is created here, and some tests depend on that.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_env.set("XDG_CONFIG_DIRS", (path("xdg1") + ':' + path("xdg2")).toLocal8Bit());
        m_env.set("XDG_CONFIG_HOME", path("user").toLocal8Bit());
        m_env.set("HOME", path("home").toLocal8Bit());
    }
    QString path(const QString& rel) const { return m_dir.filePath(rel); }

    // Members are destroyed in reverse order, so the folder outlives m_env.
    QTemporaryDir m_dir;
    ScopedEnvironment m_env;
};

} // namespace

TEST_F(SettingsStoreTest, MachineFileIsTheFirstExistingOneOfTheXdgDirectories)
{
    // With no file in either directory the answer is the path in the first one; once only xdg2
    // holds a file, that one is chosen.
    EXPECT_EQ(SettingsStore::machineFilePath(), path("xdg1/Velmora/Ardevo.conf"));
    writeFile(path("xdg2/Velmora/Ardevo.conf"), "[Ardevo]\nBinPath=/opt/ardevo\n");
    EXPECT_EQ(SettingsStore::machineFilePath(), path("xdg2/Velmora/Ardevo.conf"));
    SettingsStore store(Scope::Machine, Access::ReadOnly);
    EXPECT_EQ(store.readString("Ardevo", "BinPath"), QStringLiteral("/opt/ardevo"));
    EXPECT_EQ(SettingsStore::userFilePath(), path("user/Velmora/Ardevo.conf"));
}

TEST_F(SettingsStoreTest, KeysExistOnlyWithValuesAndMissingValuesReadEmpty)
{
    writeFile(path("xdg1/Velmora/Ardevo.conf"),
        "[Velmora]\nCommonPath=/usr/share/velmora\n[Ardevo]\nBinPath=/usr/share/ardevo\n[Tolv]\n");
    SettingsStore store(Scope::Machine, Access::ReadOnly);
    EXPECT_TRUE(store.keyExists("Velmora"));
    EXPECT_TRUE(store.keyExists("Ardevo"));
    EXPECT_FALSE(store.keyExists("Tolv")); // an empty group is no key
    EXPECT_FALSE(store.keyExists("Pradelto"));
    EXPECT_TRUE(store.valueExists("Ardevo", "BinPath"));
    EXPECT_FALSE(store.valueExists("Ardevo", "TestiPath"));
    EXPECT_EQ(store.readString("Ardevo", "TestiPath"), QString());
    // The maker's value does not leak into the program key.
    EXPECT_EQ(store.readString("Ardevo", "CommonPath"), QString());
}

TEST_F(SettingsStoreTest, ReadOnlyStoreNeverWrites)
{
    SettingsStore store(Scope::Machine, Access::ReadOnly);
    EXPECT_FALSE(store.writeString("Ardevo", "DataPath", "/x"));
    // The refused write must not leave an empty file behind either.
    EXPECT_FALSE(QFileInfo::exists(store.filePath()));
}

TEST_F(SettingsStoreTest, RecentListWithLineBreaksAndAccentsSurvivesARoundTrip)
{
    // Line breaks, '=', ';' and accents are the characters an INI file could misread or alter.
    const QString mru = QStringLiteral("/home/anna/Perizia Città.KR6\r\n/home/anna/b=c;d.KR6\r\n");
    {
        SettingsStore store(Scope::User, Access::ReadWrite);
        EXPECT_FALSE(store.keyExists("Ardevo"));
        ASSERT_TRUE(store.writeString("Ardevo/MRU", "MAIN", mru));
    }
    SettingsStore again(Scope::User, Access::ReadOnly);
    // The parent key exists although only its subgroup MRU holds a value.
    EXPECT_TRUE(again.keyExists("Ardevo"));
    EXPECT_TRUE(again.keyExists("Ardevo/MRU"));
    EXPECT_EQ(again.readString("Ardevo/MRU", "MAIN"), mru);
}

TEST_F(SettingsStoreTest, WritabilityOfTheMachineFileFollowsItsFolder)
{
    // The file does not exist: its nearest existing folder decides.
    EXPECT_TRUE(settings::isMachineStoreWritable());
    writeFile(path("xdg1/Velmora/Ardevo.conf"), "[Ardevo]\nBinPath=/b\n");
    EXPECT_TRUE(settings::isMachineStoreWritable());
    // Permission bits do not stop root, so the read-only check below could not hold. The two
    // checks above have already run by then.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    QFile::setPermissions(path("xdg1/Velmora/Ardevo.conf"), QFile::ReadOwner);
    EXPECT_FALSE(settings::isMachineStoreWritable());
}

struct ExpandCase
{
    const char* name;
    const char* input;
    const char* expected;
    friend void PrintTo(const ExpandCase& c, std::ostream* os) { *os << c.name; }
};

class ExpandVariablesTest : public ::testing::TestWithParam<ExpandCase>
{
};

TEST_P(ExpandVariablesTest, Expands)
{
    ScopedEnvironment env("HOME", "/home/anna");
    env.set("ARDEVO_TEST_USER", "anna");
    // Removes a value the caller's environment may hold, so that the variable is really unset.
    env.unset("ARDEVO_TEST_UNSET");
    EXPECT_EQ(settings::expandVariables(QString::fromUtf8(GetParam().input)),
        QString::fromUtf8(GetParam().expected));
}

// Braces mark where a name ends, so a letter can follow directly: "${ARDEVO_TEST_USER}x" gives
// "annax". Text that is no complete reference, such as a lone dollar or an unclosed brace, comes
// back unchanged.
const ExpandCase kExpandCases[] = {
    { "tilde_alone", "~", "/home/anna" },
    { "tilde_slash", "~/Documenti/Ardevo", "/home/anna/Documenti/Ardevo" },
    { "tilde_inside_is_kept", "/srv/~x", "/srv/~x" },
    { "tilde_user_is_kept", "~bob/x", "~bob/x" },
    { "home_variable", "$HOME/.cache/ardevo", "/home/anna/.cache/ardevo" },
    { "braced_variable", "/srv/${ARDEVO_TEST_USER}x", "/srv/annax" },
    { "plain_variable_stops_at_dot", "/srv/$ARDEVO_TEST_USER.d", "/srv/anna.d" },
    { "unset_variable_is_empty", "/a/$ARDEVO_TEST_UNSET/b", "/a//b" },
    { "lone_dollar_is_kept", "/a/$/b$", "/a/$/b$" },
    { "unclosed_brace_is_kept", "/a/${HOME", "/a/${HOME" },
    { "accents_are_kept", "/dati/Città", "/dati/Città" },
};

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique
// within the table.
INSTANTIATE_TEST_SUITE_P(Table, ExpandVariablesTest, ::testing::ValuesIn(kExpandCases),
    [](const auto& info) { return std::string(info.param.name); });
