/*
 * Exercises the start-up cleaning of work folders whose session has ended. The fixture points the
 * program's temporary path at a private directory and saves a small document there to open. A
 * parameterised test plays out sessions in forked child processes, then runs the cleaning in the
 * parent and checks whether the folder went or stayed with a message. A second test calls the
 * cleaning directly, with a live session, a folder without an owner record and a record without a
 * folder side by side.
 */
#include "frame/core/CaseFolder.h"
#include "frame/core/FolderSettings.h"
#include "frame/core/RoutFile.h"
#include "frame/core/Settaggi.h"
#include "support/ScriptedMessageBoxes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A failed ASSERT leaves this helper, not the calling test. The QFile destructor closes the file,
// so the bytes are written out by the time the function returns.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
    f.write(data);
}

// Owner records start with a dot, so Hidden is needed for them to appear. The result is sorted by
// name.
QStringList listing(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

/// Sets the modification time of \a path \a seconds after that of \a reference.
void makeNewerThan(const QString& path, const QString& reference, int seconds = 10)
{
    // ReadWrite opens the file without truncating it, which keeps its content; setFileTime needs
    // an open file.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(
        QFileInfo(reference).lastModified().addSecs(seconds), QFileDevice::FileModificationTime));
}

/// A session of the program left behind: what it did to its folder before it died.
struct DeadSession
{
    const char* name;
    bool savedDocument; ///< the case was opened from a saved document, else it is a new case
    std::function<void(const QString& folder, const QString& document)> edit;
    // True when the folder must survive the cleaning and be reported, false when it must vanish
    // without a message.
    bool kept;
};

// Lets the test framework print the case name in its messages instead of the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& os, const DeadSession& c) { return os << c.name; }

// The outcome depends on whether the folder holds something the document lacks. An empty edit
// means the session opened the folder and did nothing more.
const DeadSession kSessions[] = {
    { "opened_and_untouched", true, {}, false },
    { "saved_after_editing", true,
        [](const QString& folder, const QString& document) {
            writeFile(folder + "/NOTE.TXT", "edited");
            // Saving after the write brings the document up to date with NOTE.TXT, so the folder
            // can go.
            ASSERT_TRUE(SalvaDocumento(folder, document));
        },
        false },
    { "edited_after_the_last_save", true,
        [](const QString& folder, const QString& document) {
            writeFile(folder + "/NOTE.TXT", "edited");
            // The document was written moments earlier in SetUp; moving the time forward by ten
            // seconds makes the order of the two files certain.
            makeNewerThan(folder + "/NOTE.TXT", document);
        },
        true },
    { "new_case_with_files", false,
        [](const QString& folder, const QString&) { writeFile(folder + "/DATI.XML", "<DATAPACKET/>"); },
        true },
    { "new_case_without_files", false, {}, false },
};

class WorkFolders : public ::testing::TestWithParam<DeadSession>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_temp = m_root.filePath("temp");
        QDir().mkpath(m_temp);
        m_savedTemp = Settaggi::cTempPath;
        Settaggi::cTempPath = m_temp;
        m_document = m_root.filePath("Rossi.KR6");
        // The source folder lies beside the temporary folder, not in it, so the cleaning does not
        // come across it.
        const QString source = m_root.filePath("source");
        QDir().mkpath(source);
        writeFile(source + "/DATI.XML", "<DATAPACKET/>");
        writeFile(source + "/NOTE.TXT", "saved");
        ASSERT_TRUE(SalvaDocumento(source, m_document));
    }
    void TearDown() override { Settaggi::cTempPath = m_savedTemp; }

    /// Runs \a session in a child process that then dies; returns the folder it opened.
    QString runDeadSession(const std::function<QString()>& session)
    {
        // The child's memory is a copy, so the path it opened cannot come back through a variable.
        // The parent works it out instead: work folders are numbered from 1, so the first session
        // gets temp/1.
        const QString expected = QDir(m_temp).filePath(QString::number(m_next++));
        const pid_t child = ::fork();
        if (child == 0) {
            // Leaving through _exit skips the child's copy of the fixture; a normal exit path
            // could run the destructor of m_root and delete the directory the parent still uses.
            session();
            ::_exit(0);
        }
        // Waiting also reaps the child, so its process id no longer belongs to a process when the
        // cleaning looks at the folder.
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return expected;
    }

    QTemporaryDir m_root;
    QString m_temp;
    QString m_savedTemp;
    QString m_document;
    int m_next = 1;
};

TEST_P(WorkFolders, FolderOfADeadSessionGoesUnlessItHoldsUnsavedChanges)
{
    const DeadSession& c = GetParam();
    const QString document = c.savedDocument ? m_document : m_root.filePath("Nuovo.KR6");
    const QString folder = runDeadSession([&] {
        TRoutFileForm form;
        const QString opened = form.Apri(document, false);
        if (c.edit)
            c.edit(opened, document);
        return opened;
    });
    // The folder must still be there after the child ended, or its later absence would prove
    // nothing about the cleaning.
    ASSERT_TRUE(QFileInfo(folder).isDir());

    // Has to exist before the cleaning runs, as the checks below read the messages from it.
    ScriptedMessageBoxes boxes;
    removeDeadWorkFoldersAtStartUp();
    if (c.kept) {
        EXPECT_TRUE(QFileInfo(folder).isDir());
        ASSERT_EQ(boxes.texts().size(), 1);
        const QString name = c.savedDocument ? QStringLiteral("Rossi") : QStringLiteral("Nuovo");
        EXPECT_EQ(boxes.texts()[0],
            "Le modifiche a " + name + " non sono state salvate: i file della pratica restano nella cartella "
                + folder + ".");
    } else {
        EXPECT_FALSE(QFileInfo::exists(folder));
        // The listing includes hidden files, so an empty one shows that the owner record went
        // along with the folder.
        EXPECT_EQ(listing(m_temp), QStringList());
        EXPECT_TRUE(boxes.texts().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Container, WorkFolders, ::testing::ValuesIn(kSessions),
    [](const auto& info) { return std::string(info.param.name); });

// TEST_F runs once on the parameterised fixture, outside the table of sessions, so GetParam must
// not be called here.
TEST_F(WorkFolders, FoldersOfLiveSessionsAndUnknownFoldersStay)
{
    TRoutFileForm form;
    const QString live = form.Apri(m_document, false); // this process is alive
    writeFile(live + "/NOTE.TXT", "being edited");
    makeNewerThan(live + "/NOTE.TXT", m_document);
    QDir(m_temp).mkdir("7"); // no owner record: not made by the program
    writeFile(m_temp + "/7/x.txt", "x");
    writeFile(m_temp + "/.~9.owner", "pid=1\nstarted=1\n"); // a record whose folder is gone

    // Nothing is reported, yet the record of the missing folder 9 is gone afterwards, while folder
    // 7 stays because no record claims it.
    EXPECT_TRUE(casefolder::removeDeadWorkFolders(m_temp).isEmpty());
    EXPECT_EQ(listing(m_temp), (QStringList { ".~1.owner", "1", "7" }));

    // Once its record names a session that has ended, the edited folder is kept and reported.
    const QString record = m_temp + "/.~1.owner";
    // The record is changed only in its process id, so its other content stays as the program
    // wrote it. The new number lies far above the highest process id Linux hands out, so no
    // running process can match it.
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    text.replace(QByteArray("pid=") + QByteArray::number(::getpid()), "pid=999999999");
    writeFile(record, text);
    const auto kept = casefolder::removeDeadWorkFolders(m_temp);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].folder, live);
    EXPECT_EQ(kept[0].document, m_document);
}

} // namespace
