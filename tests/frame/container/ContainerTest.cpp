#include "frame/core/RoutFile.h"
#include "frame/core/Settaggi.h"
#include "platform/zip/EntryName.h"
#include "platform/zip/RawZip.h"
#include "platform/zip/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
    ASSERT_EQ(f.write(data), data.size());
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList listing(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QMap<QString, QByteArray> contents(const QString& folder)
{
    QMap<QString, QByteArray> map;
    for (const QString& name : listing(folder))
        map.insert(name, readFile(QDir(folder).filePath(name)));
    return map;
}

rawzip::Entry entry(const QByteArray& name, const QByteArray& data = "x")
{
    rawzip::Entry e;
    e.name = name;
    e.data = data;
    return e;
}

const QString kPhoto = QStringLiteral("$DOC$001-cort\u00e8.JPG");
const QByteArray kDati
    = "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
      "<FIELD attrname=\"NOTE\" fieldtype=\"bin.hex\" SUBTYPE=\"WideText\"/><FIELD attrname=\"VECCHIO\" "
      "fieldtype=\"string\" WIDTH=\"3\"/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW NOTE=\"citt&#224;&#013;"
      "&#010;riga\" VECCHIO=\"x\"/></ROWDATA></DATAPACKET>\r\n";

class Container : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_temp = m_root.filePath("temp");
        m_data = m_root.filePath("data");
        ASSERT_TRUE(QDir().mkpath(m_temp));
        ASSERT_TRUE(QDir().mkpath(m_data));
        m_savedTemp = Settaggi::cTempPath;
        Settaggi::cTempPath = m_temp;
        Settaggi::cFileInUso.clear();
    }
    void TearDown() override { Settaggi::cTempPath = m_savedTemp; }

    QString document(const QString& name = QStringLiteral("Rossi.KR6")) const
    {
        return QDir(m_data).filePath(name);
    }

    /// A work folder as the case window leaves it before a save.
    QString caseFolder()
    {
        const QString folder = m_root.filePath(QStringLiteral("case%1").arg(++m_cases));
        QDir().mkpath(folder);
        writeFile(folder + "/DATI.XML", kDati);
        writeFile(folder + "/IMMOBILI.XML", "<DATAPACKET/>\r\n");
        writeFile(folder + "/" + kPhoto, QByteArray(200000, 'j'));
        return folder;
    }

    QString open(const QString& path, QString* error = nullptr)
    {
        TRoutFileForm form;
        return form.Apri(path, false, error);
    }

    QTemporaryDir m_root;
    QString m_temp;
    QString m_data;
    QString m_savedTemp;
    int m_cases = 0;
};

TEST_F(Container, WorkFolderIsTheSmallestFreeNumber)
{
    QDir(m_temp).mkdir("1");
    QDir(m_temp).mkdir("3");
    const QString folder = open(document("Nuovo documento.KR6"));
    EXPECT_EQ(folder, QDir(m_temp).filePath("2"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(listing(folder), QStringList());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // An entry of any kind takes its number, also a dangling link.
    ASSERT_TRUE(QFile::link(m_root.filePath("nowhere"), QDir(m_temp).filePath("4")));
    EXPECT_EQ(open(document("Nuovo documento.KR6")), QDir(m_temp).filePath("5"));
}

TEST_F(Container, SaveAndOpenKeepEveryFileByteForByte)
{
    const QString folder = caseFolder();
    QDir(folder).mkdir("SOTTOCARTELLA");
    writeFile(folder + "/SOTTOCARTELLA/x.txt", "not archived");
    writeFile(folder + "/.~lock.VECCHIA.DOC#", "stale lock of a file no longer there");
    writeFile(folder + "/RELAZIONE.DOC", "doc");
    ASSERT_TRUE(QFile::link(folder + "/RELAZIONE.DOC", folder + "/link.doc"));

    QString error;
    ASSERT_TRUE(SalvaDocumento(folder, document(), &error)) << qPrintable(error);
    EXPECT_TRUE(Settaggi::cFileInUso.isEmpty());
    EXPECT_FALSE(QFile::exists(backupFileName(document())));
    EXPECT_EQ(listing(m_data), QStringList { "Rossi.KR6" });

    QString opened;
    ASSERT_TRUE(ApriDocumento(document(), false, opened, &error)) << qPrintable(error);
    QMap<QString, QByteArray> expected = contents(folder);
    expected.remove("SOTTOCARTELLA");
    expected.remove(".~lock.VECCHIA.DOC#");
    expected.remove("link.doc");
    EXPECT_EQ(contents(opened), expected);
    EXPECT_EQ(readFile(opened + "/DATI.XML"), kDati);
}

TEST_F(Container, BackupRotationKeepsOnePreviousDocument)
{
    const QString folder = caseFolder();
    QString error;
    writeFile(folder + "/NOTE.TXT", "first");
    ASSERT_TRUE(SalvaDocumento(folder, document(), &error)) << qPrintable(error);
    const QByteArray first = readFile(document());
    writeFile(folder + "/NOTE.TXT", "second");
    ASSERT_TRUE(SalvaDocumento(folder, document(), &error)) << qPrintable(error);
    const QByteArray second = readFile(document());
    EXPECT_EQ(readFile(document("Rossi.~KR")), first);

    writeFile(folder + "/NOTE.TXT", "third");
    ASSERT_TRUE(SalvaDocumento(folder, document(), &error)) << qPrintable(error);
    EXPECT_EQ(readFile(document("Rossi.~KR")), second);
    EXPECT_EQ(listing(m_data), (QStringList { "Rossi.KR6", "Rossi.~KR" }));
    const QString opened = open(document());
    EXPECT_EQ(readFile(opened + "/NOTE.TXT"), QByteArray("third"));
}

TEST_F(Container, BackupNamesFollowTheDocumentName)
{
    EXPECT_EQ(backupFileName("/data/Rossi.KR6"), QStringLiteral("/data/Rossi.~KR"));
    EXPECT_EQ(backupFileName("/data/rossi.kr6"), QStringLiteral("/data/rossi.~kr"));
    EXPECT_EQ(backupFileName("/data/Verdi.Bianchi.KR6"), QStringLiteral("/data/Verdi.Bianchi.~KR"));

    // A backup written by Windows in another case is the one backup of the document.
    const QString folder = caseFolder();
    writeFile(document("Rossi.KR6"), "previous");
    writeFile(document("ROSSI.~kr"), "older");
    QString error;
    ASSERT_TRUE(SalvaDocumento(folder, document(), &error)) << qPrintable(error);
    EXPECT_EQ(listing(m_data), (QStringList { "Rossi.KR6", "Rossi.~KR" }));
    EXPECT_EQ(readFile(document("Rossi.~KR")), QByteArray("previous"));
}

TEST_F(Container, OpensADocumentWrittenInTheWindowsForm)
{
    const QString alt = QStringLiteral("$ALT$002-Perizia propriet\u00e0.pdf");
    rawzip::Entry dati = entry("Dati.xml", kDati);
    dati.deflated = true;
    rawzip::Entry photo = entry(zipfile::encodeCp850(kPhoto), "jpeg");
    rawzip::Entry other = entry(zipfile::encodeCp850(alt), "pdf");
    other.deflated = true;
    other.extra = rawzip::unicodePathField(other.name, alt);
    writeFile(document(), rawzip::build({ dati, photo, other }));

    QString error;
    const QString folder = open(document(), &error);
    ASSERT_FALSE(folder.isEmpty()) << qPrintable(error);
    EXPECT_EQ(listing(folder), (QStringList { alt, kPhoto, "DATI.XML" }));
    EXPECT_EQ(readFile(folder + "/DATI.XML"), kDati);
}

// --- Hostile documents ------------------------------------------------------------------------

struct HostileDocument
{
    const char* name;
    QByteArray bytes;
};

std::ostream& operator<<(std::ostream& os, const HostileDocument& c) { return os << c.name; }

rawzip::Entry bomb()
{
    // Forty entries that claim almost 4 GB each: far above what a document may unpack.
    rawzip::Entry e = entry("BOMB", QByteArray(1000, '\0'));
    e.deflated = true;
    e.declaredSize = 4000000000LL;
    return e;
}

const HostileDocument kHostile[] = {
    { "zip_slip", rawzip::build({ entry("DATI.XML"), entry("../../evil.txt") }) },
    { "absolute_path", rawzip::build({ entry("DATI.XML"), entry("/tmp/evil.txt") }) },
    { "windows_path", rawzip::build({ entry("DATI.XML"), entry("..\\..\\evil.txt") }) },
    { "symlink", rawzip::build({ entry("DATI.XML"), rawzip::unixEntry("link", "/etc", S_IFLNK | 0777) }) },
    { "device", rawzip::build({ entry("DATI.XML"), rawzip::unixEntry("disk", "", S_IFBLK | 0660) }) },
    { "duplicate_names", rawzip::build({ entry("DATI.XML"), entry("dati.xml") }) },
    { "exact_duplicate", rawzip::build({ entry("DATI.XML"), entry("DATI.XML") }) },
    { "nul_in_name", rawzip::build({ entry("DATI.XML"), entry(QByteArray("DATI.XML\0.pdf", 13)) }) },
    { "bomb",
        [] {
            QList<rawzip::Entry> entries { entry("DATI.XML") };
            for (int i = 0; i < 40; ++i) {
                entries.append(bomb());
                entries.last().name += QByteArray::number(i);
            }
            return rawzip::build(entries);
        }() },
    { "not_a_zip", QByteArray("Rossi, via Roma 1\r\n") },
};

class HostileDocumentTest : public Container, public ::testing::WithParamInterface<HostileDocument>
{
};

TEST_P(HostileDocumentTest, IsRefusedWholeAndLeavesNothing)
{
    writeFile(document(), GetParam().bytes);
    const QStringList rootBefore = listing(m_root.path());
    QString error;
    QString detail;
    TRoutFileForm form;
    EXPECT_TRUE(form.Apri(document(), true, &error, &detail).isEmpty());
    EXPECT_EQ(error, QStringLiteral("Impossibile aprire il documento ") + document());
    EXPECT_FALSE(detail.isEmpty());
    EXPECT_EQ(listing(m_temp), QStringList());
    EXPECT_EQ(listing(m_root.path()), rootBefore);
    EXPECT_EQ(listing(m_data), QStringList { "Rossi.KR6" });
    EXPECT_FALSE(QFile::exists("/tmp/evil.txt"));
}

INSTANTIATE_TEST_SUITE_P(Container, HostileDocumentTest, ::testing::ValuesIn(kHostile),
    [](const auto& info) { return std::string(info.param.name); });

// --- Interrupted saves ------------------------------------------------------------------------

/// How a save is stopped at a step: the step fails, the hook throws, or the process dies there.
enum class Stop { Fail, Throw, Kill };

struct StepCase
{
    const char* name;
    TRoutFileForm::SaveStep step;
    Stop stop;
};

std::ostream& operator<<(std::ostream& os, const StepCase& c) { return os << c.name; }

using Step = TRoutFileForm::SaveStep;

const StepCase kSteps[] = {
    { "write_archive_fails", Step::WriteArchive, Stop::Fail },
    { "link_backup_fails", Step::LinkBackup, Stop::Fail },
    { "replace_backup_fails", Step::ReplaceBackup, Stop::Fail },
    { "replace_document_fails", Step::ReplaceDocument, Stop::Fail },
    { "write_archive_throws", Step::WriteArchive, Stop::Throw },
    { "link_backup_throws", Step::LinkBackup, Stop::Throw },
    { "replace_backup_throws", Step::ReplaceBackup, Stop::Throw },
    { "replace_document_throws", Step::ReplaceDocument, Stop::Throw },
    { "killed_writing_archive", Step::WriteArchive, Stop::Kill },
    { "killed_before_link_backup", Step::LinkBackup, Stop::Kill },
    { "killed_before_replace_backup", Step::ReplaceBackup, Stop::Kill },
    { "killed_before_replace_document", Step::ReplaceDocument, Stop::Kill },
};

class InterruptedSave : public Container, public ::testing::WithParamInterface<StepCase>
{
protected:
    /// Saves \a folder into the document and stops at the case's step; true when it got there.
    bool saveAndStop(const QString& folder)
    {
        const StepCase& c = GetParam();
        TRoutFileForm form;
        bool reached = false;
        form.setStepHook([&](Step s) {
            if (s != c.step)
                return true;
            reached = true;
            if (c.stop == Stop::Kill)
                ::_exit(42);
            if (c.stop == Stop::Throw)
                throw std::runtime_error("stopped");
            return false;
        });
        if (c.stop == Stop::Kill) {
            const pid_t child = ::fork();
            if (child == 0) {
                form.Salva(folder, document());
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            return WIFEXITED(status) && WEXITSTATUS(status) == 42;
        }
        QString error;
        if (c.stop == Stop::Throw) {
            EXPECT_THROW(form.Salva(folder, document(), &error), std::runtime_error);
            return reached;
        }
        EXPECT_FALSE(form.Salva(folder, document(), &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Impossibile salvare il documento ") + document() + ": "))
            << qPrintable(error);
        EXPECT_TRUE(Settaggi::cFileInUso.isEmpty());
        return reached;
    }

    QByteArray noteIn(const QString& archive) { return readFile(open(archive) + "/NOTE.TXT"); }
};

TEST_P(InterruptedSave, DocumentNameAlwaysHoldsACompleteDocument)
{
    const QString folder = caseFolder();
    QString error;
    writeFile(folder + "/NOTE.TXT", "older");
    ASSERT_TRUE(SalvaDocumento(folder, document(), &error));
    writeFile(folder + "/NOTE.TXT", "previous");
    ASSERT_TRUE(SalvaDocumento(folder, document(), &error)); // now with a backup
    const QByteArray previous = readFile(document());
    writeFile(folder + "/NOTE.TXT", "new");

    ASSERT_TRUE(saveAndStop(folder));

    // The document is untouched; the backup is the older one or, once the backup step has run,
    // the previous document.
    EXPECT_EQ(readFile(document()), previous);
    const QByteArray backupNote = noteIn(document("Rossi.~KR"));
    const bool backupReplaced = GetParam().step == Step::ReplaceDocument;
    EXPECT_EQ(backupNote, backupReplaced ? QByteArray("previous") : QByteArray("older"));
    if (GetParam().stop != Stop::Kill) {
        EXPECT_EQ(listing(m_data), (QStringList { "Rossi.KR6", "Rossi.~KR" }));
    }

    // Whatever a killed save left is gone after the next open, and the next save completes.
    open(document());
    EXPECT_EQ(listing(m_data), (QStringList { "Rossi.KR6", "Rossi.~KR" }));
    ASSERT_TRUE(SalvaDocumento(folder, document(), &error)) << qPrintable(error);
    EXPECT_EQ(listing(m_data), (QStringList { "Rossi.KR6", "Rossi.~KR" }));
    EXPECT_EQ(noteIn(document()), QByteArray("new"));
    EXPECT_EQ(noteIn(document("Rossi.~KR")), QByteArray("previous"));
}

INSTANTIATE_TEST_SUITE_P(Container, InterruptedSave, ::testing::ValuesIn(kSteps),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Container, KilledFirstSaveLeavesNoDocumentAndNothingThatStays)
{
    const QString folder = caseFolder();
    const pid_t child = ::fork();
    if (child == 0) {
        TRoutFileForm form;
        form.setStepHook([](Step s) {
            if (s == Step::ReplaceDocument)
                ::_exit(42);
            return true;
        });
        form.Salva(folder, document());
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42);
    EXPECT_EQ(listing(m_data).size(), 1); // the finished archive under its temporary name

    QString error;
    ASSERT_TRUE(SalvaDocumento(folder, document(), &error)) << qPrintable(error);
    EXPECT_EQ(listing(m_data), QStringList { "Rossi.KR6" });
}

TEST_F(Container, TemporariesOfALiveSaveOrOtherFilesStay)
{
    const QString folder = caseFolder();
    QString error;
    ASSERT_TRUE(SalvaDocumento(folder, document(), &error));
    // One of a running process (this one), one of a document of a similar name, one of no pid.
    const QString live = document(QStringLiteral(".~Rossi.KR6.%1.AbCdEf").arg(::getpid()));
    writeFile(live, "in progress");
    writeFile(document(".~Rossi.KR6.bis.999999.AbCdEf"), "other");
    writeFile(document(".~Rossi.KR6.AbCdEf"), "other");
    ASSERT_TRUE(SalvaDocumento(folder, document(), &error));
    EXPECT_EQ(listing(m_data).size(), 5);
    EXPECT_TRUE(QFile::exists(live));
}

TEST_F(Container, SaveIntoAFolderThatCannotBeWrittenChangesNothing)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not apply to root";
    const QString folder = caseFolder();
    QString error;
    ASSERT_TRUE(SalvaDocumento(folder, document(), &error));
    const QMap<QString, QByteArray> before = contents(m_data);
    ::chmod(QFile::encodeName(m_data).constData(), 0500);
    EXPECT_FALSE(SalvaDocumento(folder, document(), &error));
    ::chmod(QFile::encodeName(m_data).constData(), 0700);
    EXPECT_TRUE(error.endsWith(QStringLiteral("(accesso negato)"))) << qPrintable(error);
    EXPECT_EQ(contents(m_data), before);
}

TEST_F(Container, SaveRefusesNamesAWorkFolderCannotReopen)
{
    const QString folder = caseFolder();
    QString error;
    ASSERT_TRUE(SalvaDocumento(folder, document(), &error));
    const QMap<QString, QByteArray> before = contents(m_data);

    writeFile(folder + "/verbale 12:30.pdf", "pdf");
    EXPECT_FALSE(SalvaDocumento(folder, document(), &error));
    EXPECT_TRUE(error.contains("verbale 12:30.pdf")) << qPrintable(error);
    QFile::remove(folder + "/verbale 12:30.pdf");

    writeFile(folder + "/dati.xml", "twin");
    EXPECT_FALSE(SalvaDocumento(folder, document(), &error));
    EXPECT_EQ(contents(m_data), before);
    QFile::remove(folder + "/dati.xml");

    // Nor a document that opening would refuse for its size.
    TRoutFileForm form;
    zipfile::ReadLimits limits;
    limits.maxEntries = 2;
    form.setReadLimits(limits);
    EXPECT_FALSE(form.Salva(folder, document(), &error));
    EXPECT_EQ(contents(m_data), before);
}

// --- Files in use -----------------------------------------------------------------------------

/// Holds a lock of one kind on a file for the life of the object.
class Holder
{
public:
    enum class Kind { Flock, RecordLock, OfficeLockFile };

    Holder(const QString& path, Kind kind)
        : m_path(path)
        , m_kind(kind)
    {
        if (kind == Kind::OfficeLockFile) {
            const QFileInfo info(path);
            m_lockFile = info.dir().filePath(".~lock." + info.fileName() + "#");
            writeFile(
                m_lockFile, ",Mario Rossi,pc,01.01.2024 10:00,file:///home/mario/.config/libreoffice/4;");
            return;
        }
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
        EXPECT_GE(m_fd, 0);
        if (kind == Kind::Flock) {
            EXPECT_EQ(::flock(m_fd, LOCK_EX | LOCK_NB), 0);
        } else {
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            EXPECT_EQ(::fcntl(m_fd, F_OFD_SETLK, &lock), 0);
        }
    }
    ~Holder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_lockFile.isEmpty())
            QFile::remove(m_lockFile);
    }

private:
    QString m_path;
    Kind m_kind;
    int m_fd = -1;
    QString m_lockFile;
};

struct LockCase
{
    const char* name;
    Holder::Kind kind;
};

std::ostream& operator<<(std::ostream& os, const LockCase& c) { return os << c.name; }

const LockCase kLocks[] = {
    { "flock", Holder::Kind::Flock },
    { "record_lock", Holder::Kind::RecordLock },
    { "libreoffice_lock_file", Holder::Kind::OfficeLockFile },
};

class FileInUse : public Container, public ::testing::WithParamInterface<LockCase>
{
};

TEST_P(FileInUse, AttachmentKeepsThePreviousCopyAndIsListed)
{
    const QString folder = caseFolder();
    QString error;
    ASSERT_TRUE(SalvaDocumento(folder, document(), &error));

    writeFile(folder + "/" + kPhoto, QByteArray(1000, 'n')); // edited, but held by another program
    writeFile(folder + "/NUOVO.PDF", "new attachment, also held");
    writeFile(folder + "/NOTE.TXT", "saved");
    {
        Holder photo(folder + "/" + kPhoto, GetParam().kind);
        Holder pdf(folder + "/NUOVO.PDF", GetParam().kind);
        ASSERT_TRUE(SalvaDocumento(folder, document(), &error)) << qPrintable(error);
    }
    EXPECT_EQ(Settaggi::cFileInUso, QStringLiteral("- ") + kPhoto + "\r\n- NUOVO.PDF\r\n");

    const QString opened = open(document());
    EXPECT_EQ(listing(opened), (QStringList { kPhoto, "DATI.XML", "IMMOBILI.XML", "NOTE.TXT" }));
    EXPECT_EQ(readFile(opened + "/" + kPhoto), QByteArray(200000, 'j'));
    EXPECT_EQ(readFile(opened + "/NOTE.TXT"), QByteArray("saved"));

    // Once released, the next save takes the files and lists nothing.
    ASSERT_TRUE(SalvaDocumento(folder, document(), &error));
    EXPECT_TRUE(Settaggi::cFileInUso.isEmpty());
    EXPECT_EQ(readFile(open(document()) + "/" + kPhoto), QByteArray(1000, 'n'));
}

TEST_P(FileInUse, CaseDataFileFailsTheSave)
{
    const QString folder = caseFolder();
    QString error;
    ASSERT_TRUE(SalvaDocumento(folder, document(), &error));
    const QMap<QString, QByteArray> before = contents(m_data);
    writeFile(folder + "/DATI.XML", "changed");
    {
        Holder dati(folder + "/DATI.XML", GetParam().kind);
        EXPECT_FALSE(SalvaDocumento(folder, document(), &error));
    }
    EXPECT_TRUE(error.contains("DATI.XML")) << qPrintable(error);
    EXPECT_TRUE(Settaggi::cFileInUso.isEmpty());
    EXPECT_EQ(contents(m_data), before);
}

INSTANTIATE_TEST_SUITE_P(Container, FileInUse, ::testing::ValuesIn(kLocks),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Container, ProgressIsShownWhileWorkingAndHiddenAfter)
{
    QList<int> positions;
    QList<bool> visibility;
    ContainerProgress progress { [&](bool v) { visibility.append(v); }, [&](int p) { positions.append(p); } };
    const QString folder = caseFolder();
    TRoutFileForm saver;
    saver.setProgress(progress);
    ASSERT_TRUE(saver.Salva(folder, document()));
    EXPECT_EQ(visibility, (QList<bool> { true, false }));
    ASSERT_FALSE(positions.isEmpty());
    EXPECT_EQ(positions.first(), 0);
    EXPECT_EQ(positions.last(), 100);

    positions.clear();
    visibility.clear();
    TRoutFileForm opener;
    opener.setProgress(progress);
    EXPECT_FALSE(opener.Apri(document(), true).isEmpty());
    EXPECT_EQ(visibility, (QList<bool> { true, false }));
    EXPECT_EQ(positions.last(), 100);

    positions.clear();
    visibility.clear();
    EXPECT_FALSE(opener.Apri(document(), false).isEmpty());
    EXPECT_EQ(visibility, (QList<bool> { false, false }));
    EXPECT_TRUE(positions.isEmpty());
}

} // namespace
