/*
 * Builds the real TMainForm on the private machine of StartupFixture and checks what start-up
 * leaves in the Settaggi globals, on disk and on screen. The order is the same throughout: prepare
 * the machine file and any special state, construct the form, then call show() where the later
 * steps matter. Construction fills the folder paths and the recent list, and show() settles
 * whether the window appears or the program counts as ended. Messages are recorded in m_boxes
 * instead of being displayed, so a test can check their number, kind and text.
 */
#include "StartupFixture.h"
#include "frame/Main.h"
#include "frame/core/ComponentTexts.h"
#include "frame/core/FolderSettings.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

using MainFormStartup = StartupFixture;

TEST_F(MainFormStartup, KeyPresentFillsTheFoldersAndShowsAnIdleWindow)
{
    writeDefaultMachineFile();
    TMainForm form;
    const QString home = path("home");
    EXPECT_EQ(Settaggi::cBinPath, path("share/ardevo"));
    EXPECT_EQ(Settaggi::cTempPath, home + "/.cache/Velmora/Ardevo/Temp");
    EXPECT_EQ(Settaggi::cTestiPath, home + "/.local/share/Velmora/Ardevo/Testi");
    EXPECT_EQ(Settaggi::cDataPath, home + "/Documenti/Ardevo");
    EXPECT_EQ(Settaggi::cSystemPath, home + "/.local/share/Velmora/Ardevo/System");
    EXPECT_EQ(Settaggi::cCommonPath, path("share/velmora"));
    EXPECT_TRUE(Settaggi::lAmministratore); // the temporary machine file is writable
    EXPECT_EQ(form.fileAiuto(), path("share/ardevo") + "/HELP.CHM");

    // The struct keyword is required because the function stat has the same name and hides the
    // type; the empty braces zero every member.
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(Settaggi::cTempPath).constData(), &st), 0);
    // The mask drops the file type bits, leaving the permissions; 0700 means that the owner alone
    // can enter the work folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(QFileInfo(Settaggi::cDataPath).isDir());
    EXPECT_EQ(form.cartellaInizialeApri(), Settaggi::cDataPath);

    form.show();
    EXPECT_FALSE(form.applicazioneTerminata());
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(m_boxes.shown().isEmpty()) << m_boxes.texts().join('|').toStdString();
    EXPECT_EQ(form.pannelloVersione()->text(), QStringLiteral("v. 1.01b"));
    EXPECT_EQ(Settaggi::FormatSettings.ShortDateFormat, QStringLiteral("dd/MM/yyyy"));
    EXPECT_FALSE(Settaggi::cDocumentiPath.isEmpty());
    EXPECT_EQ(testiComponenti().noDataToDisplay,
        QStringLiteral("Nessun record inserito. Premere il pulsante Appendi [+]."));
    EXPECT_EQ(testiComponenti().dialogCancel, QStringLiteral("Annulla"));
    EXPECT_EQ(form.cxProgressBar1()->objectName(), QStringLiteral("cxProgressBar1"));
    EXPECT_EQ(form.cxProgressBar1()->parentWidget(), form.statusBar());
    EXPECT_EQ(MainForm, &form);
}

// The machine file is never written here, so its key cannot be found. The message count is taken
// before and after show(): the error belongs to construction and must not appear a second time.
TEST_F(MainFormStartup, KeyMissingShowsTheErrorAndEndsTheProgram)
{
    TMainForm form;
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].kind, MessageKind::Error);
    EXPECT_EQ(m_boxes.shown()[0].text, QStringLiteral("Chiavi di registro mancanti!"));
    EXPECT_TRUE(Settaggi::cBinPath.isEmpty());
    EXPECT_TRUE(Settaggi::cTempPath.isEmpty());
    form.show();
    EXPECT_TRUE(form.applicazioneTerminata());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(m_boxes.shown().size(), 1);
}

TEST_F(MainFormStartup, OneValueMissingLeavesThatFolderEmptyAndGoesOn)
{
    // One folder value is left out. Unlike an absent TempPath, which gets a default, this path
    // simply stays empty and start-up continues without a message.
    writeDefaultMachineFile("TestiPath");
    TMainForm form;
    form.show();
    EXPECT_TRUE(Settaggi::cTestiPath.isEmpty());
    EXPECT_FALSE(Settaggi::cSystemPath.isEmpty());
    EXPECT_FALSE(form.applicazioneTerminata());
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

TEST_F(MainFormStartup, FirstRunWritesAnEmptyRecentList)
{
    writeDefaultMachineFile();
    // Proves that the file found later was created by the form and not left by the set-up.
    ASSERT_FALSE(QFileInfo::exists(userFile()));
    TMainForm form;
    EXPECT_TRUE(form.btnMRUItem.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(userFile()));
    // In the file the key reads MRU\MAIN=, as the doubled backslash is only C++ escaping. The
    // search does not look at what follows the equals sign; the check on btnMRUItem covers that.
    EXPECT_TRUE(readFile(userFile()).contains("MRU\\MAIN="));
}

TEST_F(MainFormStartup, UserKeyWithoutRecentValueGetsAnEmptyOne)
{
    writeDefaultMachineFile();
    // The user's key exists but has no recent list. The unrelated Altro value must survive, which
    // shows that start-up adds to the file and does not replace it.
    writeFile(userFile(), "[Ardevo]\nAltro=1\n");
    TMainForm form;
    EXPECT_TRUE(form.btnMRUItem.isEmpty());
    const QByteArray text = readFile(userFile());
    EXPECT_TRUE(text.contains("MRU\\MAIN=")) << text.toStdString();
    EXPECT_TRUE(text.contains("Altro=1"));
}

TEST_F(MainFormStartup, RecentListIsSplitAtLineBreaksDroppingEmptyEntries)
{
    writeDefaultMachineFile();
    // Three entries go in and two come out in the same order. The space and the accented letter
    // also check that a path survives the round trip through the settings file.
    ASSERT_TRUE(ScriviDocumentiRecenti({ "/d/Uno.KR6", "", "/d/Due Città.KR6" }));
    TMainForm form;
    EXPECT_EQ(form.btnMRUItem, QStringList({ "/d/Uno.KR6", "/d/Due Città.KR6" }));
}

TEST_F(MainFormStartup, RecentListIsWrittenBackWhenTheWindowCloses)
{
    writeDefaultMachineFile();
    {
        // The inner block destroys the form before the list is read back. The window is never
        // shown, so destruction alone has to store the list.
        TMainForm form;
        form.btnMRUItem = QStringList { "/d/Nuova.KR6", "/d/Uno.KR6" };
    }
    EXPECT_EQ(LeggiDocumentiRecenti(), QStringList({ "/d/Nuova.KR6", "/d/Uno.KR6" }));
}

TEST_F(MainFormStartup, EqualSeparatorsShowTheNoticeOnceAndStartUpGoesOn)
{
    writeDefaultMachineFile();
    // Set before the form exists so that start-up meets equal separators. The fixture normally
    // supplies a comma and a point, and TearDown puts the saved settings back.
    Settaggi::FormatSettings.DecimalSeparator = QChar('.');
    Settaggi::FormatSettings.ThousandSeparator = QChar('.');
    TMainForm form;
    form.show();
    // Counted after both construction and show(), so a notice repeated by the second step would
    // fail here.
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].kind, MessageKind::Information);
    EXPECT_EQ(m_boxes.shown()[0].text,
        QStringLiteral("ATTENZIONE! Per un corretto funzionamento del programma\r\n"
                       "è necessario specificare in Impostazioni Internazionali\r\n"
                       "simboli diversi per il separatore decimale e per quello\r\n"
                       "delle migliaia. E' consigliato utilizzare rispettivamente\r\n"
                       "la virgola ed il punto."));
    EXPECT_FALSE(form.applicazioneTerminata());
    EXPECT_FALSE(Settaggi::cBinPath.isEmpty());
}

TEST_F(MainFormStartup, EmptyWorkPathFallsBackToThePrivateDefault)
{
    // The expected folder is the one the default machine file would have named, now reached
    // without that value, and it must also have been created.
    writeDefaultMachineFile("TempPath");
    TMainForm form;
    EXPECT_EQ(Settaggi::cTempPath, path("home") + "/.cache/Velmora/Ardevo/Temp");
    EXPECT_TRUE(QFileInfo(Settaggi::cTempPath).isDir());
}

TEST_F(MainFormStartup, WorkPathThatIsALinkIsRefusedAndTheProgramEnds)
{
    writeDefaultMachineFile();
    // The link points to a folder that really exists, so the refusal comes from the link itself
    // and not from a missing target. The parent folder is made first because QFile::link does not
    // create it.
    QDir().mkpath(path("elsewhere"));
    QDir().mkpath(path("home/.cache/Velmora/Ardevo"));
    ASSERT_TRUE(QFile::link(path("elsewhere"), path("home/.cache/Velmora/Ardevo/Temp")));
    TMainForm form;
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_TRUE(m_boxes.shown()[0].text.contains("non è una cartella privata dell'utente"));
    EXPECT_TRUE(Settaggi::cTempPath.isEmpty());
    form.show();
    EXPECT_TRUE(form.applicazioneTerminata());
}

TEST_F(MainFormStartup, WorkPathOfAnotherUserIsRefused)
{
    // Changing a folder's owner needs root, so under an ordinary account the test is skipped and
    // not failed.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    writeDefaultMachineFile();
    const QString work = path("home/.cache/Velmora/Ardevo/Temp");
    QDir().mkpath(work);
    // The process runs as user 0 here, so any other owner id makes the folder foreign to it. The
    // folder is made beforehand because one created by start-up would belong to the process.
    ASSERT_EQ(::chown(QFile::encodeName(work).constData(), 65534, 65534), 0);
    TMainForm form;
    EXPECT_TRUE(Settaggi::cTempPath.isEmpty());
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].kind, MessageKind::Error);
}

TEST_F(MainFormStartup, MissingProgramFolderEndsTheProgramWithAMessage)
{
    writeDefaultMachineFile();
    // Removed only after the machine file is written, since that helper creates the folder.
    // BinPath still names it, and the message must contain that path.
    QDir(path("share/ardevo")).removeRecursively();
    TMainForm form;
    form.show();
    EXPECT_TRUE(form.applicazioneTerminata());
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_TRUE(m_boxes.shown()[0].text.contains(path("share/ardevo")));
}

TEST_F(MainFormStartup, CommandLineDocumentThatDoesNotExistIsReported)
{
    writeDefaultMachineFile();
    TMainForm form({ path("assente.KR6") });
    // The spy is attached before show(), so no emission from the timer can be missed.
    QSignalSpy opened(&form, &TMainForm::documentoDaAprire);
    form.show();
    EXPECT_TRUE(form.TimerOpen()->isActive());
    EXPECT_EQ(form.TimerOpen()->interval(), 100);
    // qWaitFor runs the event loop until the 100 ms timer has fired and stopped; the 2000 ms limit
    // leaves room for a slow machine. Only then does a count of zero signals mean anything.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.TimerOpen()->isActive(); }, 2000));
    EXPECT_EQ(opened.count(), 0);
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].text, path("assente.KR6") + "\r\nParametro non valido.");
}

TEST_F(MainFormStartup, CommandLineDocumentThatExistsIsHandedToTheOpenCommand)
{
    writeDefaultMachineFile();
    // Two bytes are enough, because the test ends at the signal that hands over the path and
    // nothing here loads the document.
    writeFile(path("Perizia.KR6"), "PK");
    TMainForm form({ path("Perizia.KR6") });
    QSignalSpy opened(&form, &TMainForm::documentoDaAprire);
    form.show();
    // Runs the event loop until the signal arrives; the assertion also protects the read of the
    // first emission below.
    ASSERT_TRUE(opened.wait(2000));
    EXPECT_EQ(opened.at(0).at(0).toString(), path("Perizia.KR6"));
    EXPECT_EQ(form.cFileNameParametro, path("Perizia.KR6"));
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

TEST_F(MainFormStartup, WithoutArgumentsTheOpenTimerStaysOff)
{
    writeDefaultMachineFile();
    TMainForm form;
    form.show();
    EXPECT_FALSE(form.TimerOpen()->isActive());
}
