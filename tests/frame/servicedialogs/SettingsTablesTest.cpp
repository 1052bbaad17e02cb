/*
 * Tests the settings behind the options dialog: the three packet tables, the choices offered for
 * two of them, and the folder for case documents. Table tests load private copies, edit fields
 * through the datasets, save, and read the files again to see what reached the disk. Folder tests
 * write a machine settings file, call the change function and compare its outcome with the global
 * path and the file. Both parts also work on the globals in Settaggi, so the values set before a
 * call decide what it does.
 */
#include "frame/core/SettingsTables.h"

#include "ServiceDialogsFixture.h"
#include "frame/core/CartellaPratiche.h"
#include "frame/core/FolderSettings.h"
#include "platform/dataset/DataSet.h"
#include "platform/settings/SettingsStore.h"

#include <unistd.h>

using dataset::DataSet;

namespace {

class SettingsTablesTest : public ServiceDialogsFixture
{
};

TEST_F(SettingsTablesTest, SavesEveryTableAsABinaryPacketAndKeepsTheFieldsItDoesNotEdit)
{
    // An XML packet under its ".CDS" name loads too, and is written back binary.
    dataset::DataPacket opzioni;
    ASSERT_TRUE(dataset::loadPacketFile(table("OPZIONI.CDS"), opzioni));
    writeFile(table("OPZIONI.CDS"), dataset::writePacket(opzioni, dataset::PacketFormat::XmlPlain));

    SettingsTables tables(path("system"));
    QString error;
    ASSERT_TRUE(tables.load(&error)) << error.toStdString();
    // The record has to be put into edit mode before a field is assigned.
    tables.intestazione()->edit();
    tables.intestazione()
        ->fieldByName("RAGIONESOCIALE")
        ->setAsString(QStringLiteral("Studio Bianchi & Rossi"));
    tables.opzioni()->edit();
    tables.opzioni()->fieldByName("TIPOWP")->setAsString(QStringLiteral("2"));
    int skinApplied = 0;
    ASSERT_TRUE(tables.save([&] { ++skinApplied; }, &error)) << error.toStdString();

    for (const char* name : { "INTESTAZIONE.CDS", "AUTOUPDATE.CDS", "OPZIONI.CDS" })
        EXPECT_TRUE(isBinaryPacket(readFile(table(QString::fromLatin1(name))))) << name;
    EXPECT_EQ(firstValue(table("INTESTAZIONE.CDS"), "RAGIONESOCIALE").toString(), "Studio Bianchi & Rossi");
    EXPECT_EQ(firstValue(table("OPZIONI.CDS"), "TIPOWP").toString(), "2");
    // This field and the next were not touched above; they must survive the trip from XML through
    // the dataset to the binary file.
    EXPECT_EQ(firstValue(table("OPZIONI.CDS"), "FASCICOLOFONTNAME").toString(), "Liberation Sans");
    EXPECT_EQ(firstValue(table("OPZIONI.CDS"), "FASCICOLOALLEGATI").toBool(), true);
    EXPECT_EQ(tables.opzioni()->changeCount(), 0);
    // The skin field was not edited and the fixture sets the global to true. No call therefore
    // means that the installed table holds true as well.
    EXPECT_EQ(skinApplied, 0);
}

struct SkinCase
{
    const char* name;
    bool usaSkin;
    bool useSkinField;
    int applied;
};

class SkinSwitchTest : public ServiceDialogsFixture, public ::testing::WithParamInterface<SkinCase>
{
};

// The new field value is compared with Settaggi::lUsaSkin and not with the value loaded from the
// table. "switched_off" and "kept_off" both store false and differ only in the global, yet the
// first applies the skin once and the second not at all.
TEST_P(SkinSwitchTest, AppliesTheSkinOnlyWhenTheSwitchChanged)
{
    Settaggi::lUsaSkin = GetParam().usaSkin;
    SettingsTables tables(path("system"));
    ASSERT_TRUE(tables.load());
    tables.opzioni()->edit();
    tables.opzioni()->fieldByName("USESKIN")->setAsBoolean(GetParam().useSkinField);
    int applied = 0;
    // Starts as the opposite of the expected value, so the check below passes only if save updated
    // the global before calling back.
    bool skinWhenApplied = !GetParam().useSkinField;
    ASSERT_TRUE(tables.save([&] {
        ++applied;
        skinWhenApplied = Settaggi::lUsaSkin;
    }));
    EXPECT_EQ(applied, GetParam().applied);
    EXPECT_EQ(Settaggi::lUsaSkin, GetParam().useSkinField);
    if (applied) {
        EXPECT_EQ(skinWhenApplied, GetParam().useSkinField); // the new value, when applied
    }
}

INSTANTIATE_TEST_SUITE_P(Switch, SkinSwitchTest,
    ::testing::Values(SkinCase { "switched_off", true, false, 1 }, SkinCase { "switched_on", false, true, 1 },
        SkinCase { "kept_on", true, true, 0 }, SkinCase { "kept_off", false, false, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTablesTest, AMissingTableFailsWithTheMessageOfTheDatasetLayer)
{
    ASSERT_TRUE(QFile::remove(table("AUTOUPDATE.CDS")));
    SettingsTables tables(path("system"));
    QString error;
    EXPECT_FALSE(tables.load(&error));
    EXPECT_TRUE(error.contains("AUTOUPDATE.CDS")) << error.toStdString();
}

TEST_F(SettingsTablesTest, ATableThatCannotBeWrittenIsReportedAndTheOthersAreStillSaved)
{
    SettingsTables tables(path("system"));
    ASSERT_TRUE(tables.load());
    // A folder in place of the file: no rename can replace it.
    ASSERT_TRUE(QFile::remove(table("AUTOUPDATE.CDS")));
    ASSERT_TRUE(QDir().mkpath(table("AUTOUPDATE.CDS")));
    tables.opzioni()->edit();
    tables.opzioni()->fieldByName("TIPOWP")->setAsString(QStringLiteral("1"));
    QString error;
    EXPECT_FALSE(tables.save({}, &error));
    EXPECT_TRUE(error.contains("AUTOUPDATE.CDS")) << error.toStdString();
    // One failing table makes save return false but does not stop it from writing this one.
    EXPECT_EQ(firstValue(table("OPZIONI.CDS"), "TIPOWP").toString(), "1");
}

TEST(SettingsChoices, ListTheValuesInDisplayOrder)
{
    QStringList texts;
    QVariantList values;
    for (const SettingsChoice& c : sceltaElaboratoreTesti() + sceltaFrequenzaAggiornamento()) {
        texts << c.text;
        values << c.value;
    }
    EXPECT_EQ(texts,
        QStringList({ "Formato Microsoft Word", "Formato Velmora Tindal", "Formato RTF", "Mai", "Settimanale",
            "Mensile", "Trimestrale" }));
    // Values are listed in the order of the texts: the word processor choices are strings, with
    // "2" shown before "1", and the update intervals are integers. Code that stores a choice must
    // use its value, not its position.
    EXPECT_EQ(values, QVariantList({ "2", "1", "3", 0, 7, 30, 90 }));
}

// --- The case-documents folder -------------------------------------------------------------------

struct FolderCase
{
    const char* name;
    bool administrator;
    bool programKey;
    const char* typed; ///< relative to the test folder; "" for empty
    EsitoCartellaPratiche outcome;
};

class FolderChangeTest : public ServiceDialogsFixture, public ::testing::WithParamInterface<FolderCase>
{
protected:
    void SetUp() override
    {
        ServiceDialogsFixture::SetUp();
        // The fixture has already made "pratiche", so this folder differs from it only in the
        // first letter, which needs a case-sensitive file system. "mancante" is deliberately not
        // created.
        QDir().mkpath(path("Pratiche"));
        QDir().mkpath(path("altre"));
    }
};

TEST_P(FolderChangeTest, WritesTheFolderOnlyWhenItIsANewExistingFolderOfAnAdministrator)
{
    const FolderCase& c = GetParam();
    writeFile(machineFile(),
        c.programKey ? QByteArray("[Ardevo]\nDataPath=${XDG_DOCUMENTS_DIR}/Ardevo\n")
                     : QByteArray("[Velmora]\nX=1\n"));
    const QByteArray before = readFile(machineFile());
    Settaggi::lAmministratore = c.administrator;
    const QString old = Settaggi::cDataPath;
    // An empty entry is passed on as an empty string, because path("") would name the test folder
    // itself, which exists and would not be refused.
    const QString typed = QString::fromUtf8(c.typed).isEmpty() ? QString() : path(QString::fromUtf8(c.typed));

    QString message;
    EXPECT_EQ(ApplicaCartellaPratiche(typed, &message), c.outcome);

    if (c.outcome == EsitoCartellaPratiche::Cambiata) {
        const QString expected = QDir::cleanPath(typed);
        EXPECT_EQ(Settaggi::cDataPath, expected);
        // A newly opened read-only store shows that the new path was written out and not just kept
        // in the global.
        const settings::SettingsStore machine(settings::Scope::Machine, settings::Access::ReadOnly);
        EXPECT_EQ(machine.readString("Ardevo", "DataPath"), expected);
    } else {
        EXPECT_EQ(Settaggi::cDataPath, old);
        // The whole file is compared byte by byte, so even a rewrite with equal settings but
        // different formatting would fail.
        EXPECT_EQ(readFile(machineFile()), before);
    }
    // Only a refusal carries a message. A missing key and an unchanged folder are told by the
    // outcome alone.
    EXPECT_EQ(message.isEmpty(), c.outcome != EsitoCartellaPratiche::Rifiutata);
}

// "same_after_cleaning" types "pratiche/./", which cleans to the current folder and changes
// nothing, while "Pratiche" counts as a new folder because letter case matters. Without
// administrator rights a valid folder gives Invariata, not Rifiutata.
INSTANTIATE_TEST_SUITE_P(Rules, FolderChangeTest,
    ::testing::Values(FolderCase { "new_folder", true, true, "altre", EsitoCartellaPratiche::Cambiata },
        FolderCase { "letter_case_only", true, true, "Pratiche", EsitoCartellaPratiche::Cambiata },
        FolderCase { "same_after_cleaning", true, true, "pratiche/./", EsitoCartellaPratiche::Invariata },
        FolderCase { "not_administrator", false, true, "altre", EsitoCartellaPratiche::Invariata },
        FolderCase { "missing_folder", true, true, "mancante", EsitoCartellaPratiche::Rifiutata },
        FolderCase { "empty_text", true, true, "", EsitoCartellaPratiche::Rifiutata },
        FolderCase { "no_program_key", true, false, "altre", EsitoCartellaPratiche::ChiaveMancante }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTablesTest, AdministratorIsWhoMayWriteTheMachineFile)
{
    writeFile(machineFile(), "[Ardevo]\nDataPath=/x\n");
    QFile::setPermissions(machineFile(), QFile::ReadOwner | QFile::WriteOwner);
    // The check only returns its answer; it must be stored in the global, which
    // ApplicaCartellaPratiche goes by.
    Settaggi::lAmministratore = VerificaAmministratore();
    EXPECT_TRUE(Settaggi::lAmministratore);
    QDir().mkpath(path("altre"));
    EXPECT_EQ(ApplicaCartellaPratiche(path("altre")), EsitoCartellaPratiche::Cambiata);

    // File permissions do not bind root, so the read-only half below would fail there. The first
    // half has already run by this point.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    QFile::setPermissions(machineFile(), QFile::ReadOwner);
    Settaggi::lAmministratore = VerificaAmministratore();
    EXPECT_FALSE(Settaggi::lAmministratore);
    QDir().mkpath(path("terza"));
    EXPECT_EQ(ApplicaCartellaPratiche(path("terza")), EsitoCartellaPratiche::Invariata);
    // The earlier successful change stays in force after the ineffective one.
    EXPECT_EQ(Settaggi::cDataPath, path("altre"));
}

TEST(CartellaInizialeSfoglia, StartsOnTheTypedFolderOrTheCurrentOne)
{
    // This test uses no fixture, so it saves and restores the global itself. The EXPECT checks do
    // not return early, so the restoring line is reached even when one fails.
    const QString saved = Settaggi::cDataPath;
    Settaggi::cDataPath = QStringLiteral("/srv/pratiche");
    EXPECT_EQ(cartellaInizialeSfoglia(QString()), "/srv/pratiche");
    EXPECT_EQ(cartellaInizialeSfoglia(QStringLiteral("/home/anna")), "/home/anna");
    Settaggi::cDataPath = saved;
}

} // namespace
