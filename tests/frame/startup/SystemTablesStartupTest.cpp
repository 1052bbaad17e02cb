/*
 * Starts the main window against copies of the installed system tables and checks what it reads
 * from them and how it reacts when one is missing or damaged. Construction copies the tables into
 * the user's System folder and reads the skin option; the outcome of the required tables, the
 * currency options and the update schedule is checked after show(). Tests that need altered user
 * data run firstStart() to obtain the copies, change them on disk, and then build a second form
 * that finds the changed files.
 */
#include "StartupFixture.h"
#include "frame/Main.h"
#include "frame/core/DefaultSetup.h"
#include "frame/core/FolderSettings.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "support/ScriptedModalDialogs.h"
#include "support/ScriptedSeams.h"

#include <QApplication>

using SystemTablesStartup = StartupFixture;

namespace {

// Runs the creation steps once so that the user's folders hold their copies of the tables.
void firstStart() { TMainForm form; }

} // namespace

TEST_F(SystemTablesStartup, FirstStartCopiesTheTablesAndSchedulesTheUpdateCheck)
{
    writeDefaultMachineFile();
    // Fixes today's date before the form exists, so that the date stored by the schedule can be
    // compared exactly.
    FixedClock clock(QDate(2025, 3, 10));
    TMainForm form;
    // Checked before show(): the copies are already there after construction, including those in
    // subfolders.
    EXPECT_TRUE(QFileInfo::exists(userSystemPath() + "/COMUNI.CDS"));
    EXPECT_TRUE(QFileInfo::exists(userSystemPath() + "/SCHEMISUPERFICI/EMPTY"));
    EXPECT_TRUE(
        QFileInfo::exists(userSystemPath() + "/DOCUMENTAZIONE/Documentazione da richiedere venditore.pdf"));
    form.show();
    ASSERT_FALSE(form.applicazioneTerminata()) << m_boxes.texts().join('|').toStdString();
    // The installed record has neither date nor frequency, so the first start stores the clock's
    // date and the monthly default of 30 in the user's copy.
    EXPECT_EQ(firstRecord(userSystemPath() + "/AUTOUPDATE.CDS", "LASTUPDATE").toDate(), QDate(2025, 3, 10));
    EXPECT_EQ(firstRecord(userSystemPath() + "/AUTOUPDATE.CDS", "FREQUENZA").toInt(), 30);
    // The installed default is left alone.
    EXPECT_FALSE(firstRecord(path("share/ardevo/system/AUTOUPDATE.CDS"), "LASTUPDATE").isValid());
    EXPECT_EQ(Settaggi::FormatSettings.CurrencyString, QStringLiteral("€"));
    EXPECT_FALSE(Settaggi::lArrotondaEuro);
    EXPECT_TRUE(Settaggi::lUsaSkin);
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
}

TEST_F(SystemTablesStartup, AnOverdueCheckRunsAndStoresToday)
{
    writeDefaultMachineFile();
    firstStart();
    // 1 January plus 7 days is 8 January, the date of the clock below, so the check is due on
    // exactly this day.
    setFirstRecord(userSystemPath() + "/AUTOUPDATE.CDS", "LASTUPDATE", QDate(2025, 1, 1));
    setFirstRecord(userSystemPath() + "/AUTOUPDATE.CDS", "FREQUENZA", 7);
    FixedClock clock(QDate(2025, 1, 8));
    ScriptedModalDialogs dialogs; // the update dialog, closed on its first page
    TMainForm form;
    form.show();
    // Exactly one dialog with this caption must have opened. The new date is then expected in the
    // table while the frequency stays 7.
    EXPECT_EQ(dialogs.captions(), QStringList { "Auto aggiornamento" });
    EXPECT_FALSE(form.applicazioneTerminata());
    EXPECT_EQ(firstRecord(userSystemPath() + "/AUTOUPDATE.CDS", "LASTUPDATE").toDate(), QDate(2025, 1, 8));
    EXPECT_EQ(firstRecord(userSystemPath() + "/AUTOUPDATE.CDS", "FREQUENZA").toInt(), 7);
}

TEST_F(SystemTablesStartup, NeverStaysNeverWhenTheDateIsEmpty)
{
    writeDefaultMachineFile();
    firstStart();
    // firstStart() never shows its window, so LASTUPDATE is still empty at this point. The 0 must
    // not be taken for a missing frequency and replaced by 30.
    setFirstRecord(userSystemPath() + "/AUTOUPDATE.CDS", "FREQUENZA", 0);
    FixedClock clock(QDate(2025, 5, 5));
    TMainForm form;
    form.show();
    EXPECT_EQ(firstRecord(userSystemPath() + "/AUTOUPDATE.CDS", "FREQUENZA").toInt(), 0);
    EXPECT_EQ(firstRecord(userSystemPath() + "/AUTOUPDATE.CDS", "LASTUPDATE").toDate(), QDate(2025, 5, 5));
}

TEST_F(SystemTablesStartup, CurrencyAndSkinOptionsAreRead)
{
    writeDefaultMachineFile();
    firstStart();
    // All three options are set to the opposite of what a first start yields, so an option that is
    // not read shows up as a failure.
    setFirstRecord(userSystemPath() + "/OPZIONI.CDS", "STAMPAEUROESTESO", true);
    setFirstRecord(userSystemPath() + "/OPZIONI.CDS", "ARRIMMEURO", true);
    setFirstRecord(userSystemPath() + "/OPZIONI.CDS", "USESKIN", false);
    TMainForm form;
    // The skin is checked before show() because construction already applies it; the currency
    // options are checked after it.
    EXPECT_FALSE(Settaggi::lUsaSkin);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    form.show();
    EXPECT_EQ(Settaggi::FormatSettings.CurrencyString, QStringLiteral("Euro"));
    EXPECT_TRUE(Settaggi::lArrotondaEuro);
}

TEST_F(SystemTablesStartup, MissingRequiredTableIsNamedAndTheProgramEnds)
{
    // Leaving the table out of the installed defaults means there is nothing to copy, so the
    // message names the absent file in the user's folder.
    writeDefaultMachineFile({}, { "UFFICI.CDS" });
    TMainForm form;
    form.show();
    EXPECT_TRUE(form.applicazioneTerminata());
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].kind, MessageKind::Error);
    EXPECT_EQ(m_boxes.shown()[0].text,
        "Impossibile caricare la tabella di sistema " + userSystemPath() + "/UFFICI.CDS.");
}

TEST_F(SystemTablesStartup, DamagedTableIsNamedWithItsReason)
{
    writeDefaultMachineFile();
    // The damaged file is placed before the form is built. Copying keeps files the user already
    // has, so the intact installed table does not replace it.
    writeFile(userSystemPath() + "/QUALITATERRENI.CDS", "not a packet");
    TMainForm form;
    form.show();
    EXPECT_TRUE(form.applicazioneTerminata());
    ASSERT_EQ(m_boxes.shown().size(), 1);
    // Only the beginning is compared: the line break shows that a reason follows, while its
    // wording is left open.
    EXPECT_TRUE(m_boxes.shown()[0].text.startsWith(
        "Impossibile caricare la tabella di sistema " + userSystemPath() + "/QUALITATERRENI.CDS\r\n"))
        << m_boxes.shown()[0].text.toStdString();
}

TEST_F(SystemTablesStartup, MissingOptionsTableKeepsTheSkinButEndsAtShow)
{
    writeDefaultMachineFile({}, { "OPZIONI.CDS" });
    TMainForm form;
    // Without a readable options table the skin setting falls back to on. The missing table ends
    // the program only at show(), with a single message.
    EXPECT_TRUE(Settaggi::lUsaSkin);
    form.show();
    EXPECT_TRUE(form.applicazioneTerminata());
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_TRUE(m_boxes.shown()[0].text.contains("OPZIONI.CDS"));
}

TEST_F(SystemTablesStartup, ReferenceDatasetsAreLoadedAndIndexed)
{
    writeDefaultMachineFile();
    TMainForm form;
    form.show();
    ASSERT_FALSE(form.applicazioneTerminata()) << m_boxes.texts().join('|').toStdString();
    // Each row pairs a dataset with the index it must use and a lower bound for its record count,
    // so the tables may grow without breaking the test.
    const struct
    {
        dataset::DataSet* dataSet;
        const char* index;
        int atLeast;
    } tables[] = {
        { form.ClientDataSetCOMUNI, "COMUNE", 7900 },
        { form.ClientDataSetCOMUNIFORLOOKUP, "COMUNE", 7900 },
        { form.ClientDataSetUFFICI, "CITTA", 100 },
        { form.ClientDataSetQUALITATERRENI, "DESCRIZIONE;IDUNICO", 20 },
    };
    for (const auto& table : tables) {
        ASSERT_TRUE(table.dataSet->isActive()) << table.index;
        EXPECT_EQ(table.dataSet->indexFieldNames(), QString::fromLatin1(table.index));
        EXPECT_GE(table.dataSet->recordCount(), table.atLeast) << table.index;
    }
    // Both datasets hold the municipalities but must be separate objects, so that moving the
    // cursor in one does not move it in the other.
    EXPECT_NE(form.ClientDataSetCOMUNI, form.ClientDataSetCOMUNIFORLOOKUP);
    // In name order, and the key searches of the hint commands find their rows.
    form.ClientDataSetCOMUNI->first();
    EXPECT_EQ(form.ClientDataSetCOMUNI->fieldByName("COMUNE")->asString(), QStringLiteral("ABANO TERME"));
    // findKey compares its value with the fields of the current index, here COMUNE, and moves to
    // the match. The reads below depend on that position, hence the assertion.
    ASSERT_TRUE(form.ClientDataSetCOMUNI->findKey({ QStringLiteral("ROMA") }));
    EXPECT_EQ(form.ClientDataSetCOMUNI->fieldByName("PROVINCIA")->asString(), QStringLiteral("RM"));
    EXPECT_EQ(form.ClientDataSetCOMUNI->fieldByName("CAP")->asString(), QStringLiteral("00100"));
    ASSERT_TRUE(form.ClientDataSetUFFICI->findKey({ QStringLiteral("MILANO") }));
    EXPECT_EQ(form.ClientDataSetUFFICI->fieldByName("CODICE")->asString(), QStringLiteral("MI"));
}

TEST_F(SystemTablesStartup, OlderLetterheadGetsItsPecField)
{
    writeDefaultMachineFile();
    firstStart();
    const QString file = userSystemPath() + "/INTESTAZIONE.CDS";
    dataset::DataPacket packet;
    ASSERT_TRUE(dataset::loadPacketFile(file, packet));
    // Imitates a letterhead table saved without the PEC field. The column is taken out of both the
    // field list and the record, since values are matched to fields by position; the loop stops
    // because later positions have shifted.
    for (qsizetype i = 0; i < packet.fields.size(); ++i) {
        if (packet.fields.at(i).name == QLatin1String("PEC")) {
            packet.fields.removeAt(i);
            packet.rows[0].removeAt(i);
            break;
        }
    }
    ASSERT_TRUE(dataset::savePacketFile(file, packet, dataset::PacketFormat::Binary));
    TMainForm form;
    form.show();
    EXPECT_FALSE(form.applicazioneTerminata());
    // Loaded again from disk, so the field must have been added to the user's file and not just to
    // the dataset in memory.
    ASSERT_TRUE(dataset::loadPacketFile(file, packet));
    EXPECT_TRUE(std::any_of(packet.fields.cbegin(), packet.fields.cend(),
        [](const dataset::FieldDef& f) { return f.name == QLatin1String("PEC"); }));
}
