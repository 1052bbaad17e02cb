/*
 * Tests the file helpers on real temporary folders: choosing an output name, putting a date into a
 * file name, deleting work folders, listing files and opening a file with its program. touch
 * creates the files, and tables drive the name and error cases. The deletion tests point the
 * global Settaggi::cTempPath at a folder of their own and put the old value back afterwards.
 * Opening runs against a recording shell and scripted message boxes; the desktop shell itself is
 * given just files it has to turn down.
 */
#include "frame/core/RoutineFile.h"

#include "frame/core/Settaggi.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedSeams.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates the missing parent folders as well. It must return void, since ASSERT_TRUE leaves the
// function with a plain return; a failure there ends touch but not the test that called it.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// ---- NomeDocumentoUnivoco -----------------------------------------------------------------

enum class Entry { File, Folder, DanglingLink };

// The entries and the expected name are relative to the temporary folder. An entry of present that
// is missing from survivors must be gone after the call, so deletions are checked as strictly as
// the name.
struct OutputNameCase
{
    const char* name;
    bool replace;
    QList<QPair<const char*, Entry>> present; ///< entries made before the call
    const char* expected;
    QStringList survivors; ///< entries still there afterwards
    friend void PrintTo(const OutputNameCase& c, std::ostream* os) { *os << c.name; }
};

class OutputNameTest : public ::testing::TestWithParam<OutputNameCase>
{
};

// A folder of the target's name stands for a file that cannot be deleted (held by another
// program on Windows; there is no such lock here, and root may delete any file).
TEST_P(OutputNameTest, ChoosesTheName)
{
    QTemporaryDir dir;
    const auto& c = GetParam();
    for (const auto& [entry, kind] : c.present) {
        const QString path = dir.filePath(entry);
        if (kind == Entry::File)
            touch(path);
        else if (kind == Entry::Folder)
            QDir().mkpath(path);
        else
            QFile::link(dir.filePath("nowhere"), path);
    }
    // The base name contains points of its own, so the extension has to be appended. Replacing
    // what follows the last point would lose " Relazione tecnica".
    const QString base = dir.filePath("2024.05.01. Relazione tecnica");
    EXPECT_EQ(NomeDocumentoUnivoco(base, "PDF", c.replace), dir.filePath(c.expected));
    for (const auto& [entry, kind] : c.present) {
        const QFileInfo info(dir.filePath(entry));
        // exists() follows a link and is false for a dangling one, so isSymLink() is needed to see
        // that the link itself is still there.
        EXPECT_EQ(info.exists() || info.isSymLink(), c.survivors.contains(entry)) << entry;
    }
}

// With replace, an entry that can be deleted is removed and its name reused; one that cannot makes
// the search go on with (1), then (2). With a folder on the plain name and a file on (1), the
// folder stays, the file is deleted and (1) is returned. Without replace nothing is deleted and
// the first free name wins. The last case needs a file system that tells .pdf from .PDF.
const OutputNameCase kOutputNameCases[] = {
    { "replace_absent", true, {}, "2024.05.01. Relazione tecnica.PDF", {} },
    { "replace_deletes_existing", true, { { "2024.05.01. Relazione tecnica.PDF", Entry::File } },
        "2024.05.01. Relazione tecnica.PDF", {} },
    { "replace_locked_takes_one", true, { { "2024.05.01. Relazione tecnica.PDF", Entry::Folder } },
        "2024.05.01. Relazione tecnica (1).PDF", { "2024.05.01. Relazione tecnica.PDF" } },
    { "replace_locked_twice_takes_two", true,
        { { "2024.05.01. Relazione tecnica.PDF", Entry::Folder },
            { "2024.05.01. Relazione tecnica (1).PDF", Entry::Folder } },
        "2024.05.01. Relazione tecnica (2).PDF",
        { "2024.05.01. Relazione tecnica.PDF", "2024.05.01. Relazione tecnica (1).PDF" } },
    { "replace_reuses_deletable_one", true,
        { { "2024.05.01. Relazione tecnica.PDF", Entry::Folder },
            { "2024.05.01. Relazione tecnica (1).PDF", Entry::File } },
        "2024.05.01. Relazione tecnica (1).PDF", { "2024.05.01. Relazione tecnica.PDF" } },
    { "replace_removes_dangling_link", true, { { "2024.05.01. Relazione tecnica.PDF", Entry::DanglingLink } },
        "2024.05.01. Relazione tecnica.PDF", {} },
    { "keep_absent", false, {}, "2024.05.01. Relazione tecnica.PDF", {} },
    { "keep_two_present_takes_two", false,
        { { "2024.05.01. Relazione tecnica.PDF", Entry::File },
            { "2024.05.01. Relazione tecnica (1).PDF", Entry::File } },
        "2024.05.01. Relazione tecnica (2).PDF",
        { "2024.05.01. Relazione tecnica.PDF", "2024.05.01. Relazione tecnica (1).PDF" } },
    { "keep_counts_folder_as_existing", false, { { "2024.05.01. Relazione tecnica.PDF", Entry::Folder } },
        "2024.05.01. Relazione tecnica (1).PDF", { "2024.05.01. Relazione tecnica.PDF" } },
    { "keep_counts_dangling_link_as_existing", false,
        { { "2024.05.01. Relazione tecnica.PDF", Entry::DanglingLink } },
        "2024.05.01. Relazione tecnica (1).PDF", { "2024.05.01. Relazione tecnica.PDF" } },
    { "keep_lower_case_is_another_name", false, { { "2024.05.01. Relazione tecnica.pdf", Entry::File } },
        "2024.05.01. Relazione tecnica.PDF", { "2024.05.01. Relazione tecnica.pdf" } },
};

INSTANTIATE_TEST_SUITE_P(Table, OutputNameTest, ::testing::ValuesIn(kOutputNameCases),
    [](const auto& info) { return std::string(info.param.name); });

// ---- DataPerNomeFile ----------------------------------------------------------------------

TEST(DataPerNomeFile, FormsYearMonthDayWithPoints)
{
    // Month and day are padded to two digits, so names that start with the date sort by date.
    EXPECT_EQ(DataPerNomeFile(QDate(2020, 3, 8)), QStringLiteral("2020.03.08"));
    EXPECT_EQ(DataPerNomeFile(QDate(2021, 1, 1)), QStringLiteral("2021.01.01"));
    EXPECT_EQ(DataPerNomeFile(QDate(1899, 12, 31)), QStringLiteral("1899.12.31"));
    // 30 December 1899 is day zero of the OLE date count and stands for no date, so it gives an
    // empty text like an invalid QDate. The day after it is already a real date.
    EXPECT_EQ(DataPerNomeFile(QDate(1899, 12, 30)), QString());
    EXPECT_EQ(DataPerNomeFile(QDate()), QString());
}

// ---- EliminaCartella ----------------------------------------------------------------------

class EliminaCartellaTest : public ::testing::Test
{
protected:
    // work and outside are siblings below one temporary root. Only work is made the permitted
    // path, so outside serves as the place a deletion must not reach.
    void SetUp() override
    {
        m_work = m_root.filePath("work");
        m_outside = m_root.filePath("outside");
        QDir().mkpath(m_work);
        touch(m_outside + "/keep.txt");
        m_savedTemp = Settaggi::cTempPath;
        Settaggi::cTempPath = m_work;
    }
    // The path is static and outlives the test; left as it is, it would point later tests at a
    // folder that is already gone.
    void TearDown() override { Settaggi::cTempPath = m_savedTemp; }

    QTemporaryDir m_root;
    QString m_work, m_outside, m_savedTemp;
};

TEST_F(EliminaCartellaTest, DeletesAWorkFolderWithoutFollowingLinksInside)
{
    touch(m_work + "/1/DATI.XML");
    touch(m_work + "/1/sub/a.pdf");
    // One link leads to a folder and one, a level deeper, to a file. The deletion has to remove
    // the links themselves: following the first would empty the outside folder.
    ASSERT_TRUE(QFile::link(m_outside, m_work + "/1/link-to-outside"));
    ASSERT_TRUE(QFile::link(m_outside + "/keep.txt", m_work + "/1/sub/file-link"));
    EXPECT_TRUE(EliminaCartella(m_work + "/1"));
    EXPECT_FALSE(QFileInfo::exists(m_work + "/1"));
    EXPECT_TRUE(QFileInfo::exists(m_outside + "/keep.txt"));
    EXPECT_TRUE(QFileInfo::exists(m_work));
}

TEST_F(EliminaCartellaTest, RefusesEverythingOutsideTheWorkPath)
{
    QDir().mkpath(m_work + "/2");
    ASSERT_TRUE(QFile::link(m_outside, m_work + "/linked"));
    // The first three entries are the work folder itself in different spellings, the next leaves
    // it through "..", and linked lies inside it but leads out. A plain comparison of path
    // beginnings would let some of these through. The real home folder and the file system root
    // are in the list too, so a change that weakens the check can delete real data when this test
    // runs.
    const QStringList refused = {
        m_work,
        m_work + "/",
        m_work + "/2/..",
        m_work + "/../outside",
        m_work + "/linked",
        m_outside,
        QDir::homePath(),
        "/",
        "",
        m_work + "/missing",
    };
    for (const QString& path : refused)
        EXPECT_FALSE(EliminaCartella(path)) << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(m_outside + "/keep.txt"));
    EXPECT_TRUE(QFileInfo::exists(m_work + "/2"));
}

TEST_F(EliminaCartellaTest, WithoutAWorkPathNothingIsDeleted)
{
    QDir().mkpath(m_work + "/3");
    // An empty work path must not count as the beginning of every path, which would permit
    // deletion everywhere.
    Settaggi::cTempPath.clear();
    EXPECT_FALSE(EliminaCartella(m_work + "/3"));
    EXPECT_TRUE(QFileInfo::exists(m_work + "/3"));
}

TEST_F(EliminaCartellaTest, AnImportersOwnRootAllowsItsSubfolders)
{
    QDir().mkpath(m_outside + "/unpacked");
    EXPECT_FALSE(EliminaCartella(m_outside + "/unpacked"));
    // The permission covers what lies below the folder, not the folder itself: outside is still
    // refused, while unpacked, refused a moment ago, can now be deleted.
    consentiEliminazioneSotto(m_outside);
    EXPECT_FALSE(EliminaCartella(m_outside));
    EXPECT_TRUE(EliminaCartella(m_outside + "/unpacked"));
    // Withdrawn again so that the permission does not last beyond this test.
    revocaEliminazioneSotto(m_outside);
    EXPECT_TRUE(QFileInfo::exists(m_outside + "/keep.txt"));
}

// ---- ElencaFile, EsisteFile ---------------------------------------------------------------

TEST(ElencaFile, MatchesMasksIgnoringCaseAndRecursesWithoutFollowingLinks)
{
    QTemporaryDir dir;
    touch(dir.filePath("b.rtf"));
    touch(dir.filePath("A.RTF"));
    touch(dir.filePath("c.pdf"));
    touch(dir.filePath("sub/d.Rtf"));
    QTemporaryDir other;
    touch(other.filePath("e.rtf"));
    // The linked folder holds an .rtf file of its own, which would show up in the recursive list
    // if links were followed.
    ASSERT_TRUE(QFile::link(other.path(), dir.filePath("linked")));

    QStringList flat;
    ElencaFile(dir.path(), "*.RTF", flat, false);
    EXPECT_EQ(flat, QStringList({ dir.filePath("A.RTF"), dir.filePath("b.rtf") }));

    QStringList deep;
    // The trailing slash must not appear twice in the results, which are compared as whole paths.
    ElencaFile(dir.path() + "/", "*.rtf", deep, true);
    EXPECT_EQ(deep, QStringList({ dir.filePath("A.RTF"), dir.filePath("b.rtf"), dir.filePath("sub/d.Rtf") }));

    QStringList all;
    ElencaFile(dir.path(), "*", all, false);
    EXPECT_EQ(all.size(), 5) << all.join(' ').toStdString(); // 4 entries + the link, no "." or ".."
}

TEST(EsisteFile, IsTrueForFilesOnly)
{
    QTemporaryDir dir;
    touch(dir.filePath("a.txt"));
    EXPECT_TRUE(EsisteFile(dir.filePath("a.txt")));
    // A folder exists as well, but it does not count as a file.
    EXPECT_FALSE(EsisteFile(dir.path()));
    EXPECT_FALSE(EsisteFile(dir.filePath("missing")));
    EXPECT_FALSE(EsisteFile(QString()));
}

// ---- ApriFileAssociato --------------------------------------------------------------------

struct OpenErrorCase
{
    const char* name;
    // Follows the ShellExecute convention, in which a result above 32 means success.
    int shellResult;
    const char* file;
    const char* shown; ///< empty: no box
    friend void PrintTo(const OpenErrorCase& c, std::ostream* os) { *os << c.name; }
};

class OpenErrorTest : public ::testing::TestWithParam<OpenErrorCase>
{
};

TEST_P(OpenErrorTest, ShowsTheReason)
{
    ScriptedMessageBoxes boxes;
    // Both doubles have to exist before the call, because ApriFileAssociato finds them without
    // being handed either.
    RecordingShellOpen shell(GetParam().shellResult);
    ApriFileAssociato(QString::fromUtf8(GetParam().file));
    EXPECT_EQ(shell.opened(), QStringList { QString::fromUtf8(GetParam().file) });
    const QString expected = QString::fromUtf8(GetParam().shown);
    if (expected.isEmpty()) {
        EXPECT_TRUE(boxes.shown().isEmpty());
        return;
    }
    // Stops here when the count is wrong, since the next lines index the list.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Error);
    EXPECT_EQ(boxes.shown()[0].text, expected);
}

// Result 4 has no text of its own and stays silent like a success. For 31 the sentence depends on
// the extension, whatever its case: .PDF finds its entry, and .rtf and .xyz are shown in capitals.
// An extension without a sentence of its own falls back to the general one.
const OpenErrorCase kOpenErrorCases[] = {
    { "success", 42, "/d/a.pdf", "" },
    { "unknown_result", 4, "/d/a.pdf", "" },
    { "not_found", 2, "/d/a.pdf", "Impossibile avviare il file\r\nFile non trovato." },
    { "no_resources", 0, "/d/a.pdf", "Impossibile avviare il file\r\nRisorse di sistema esaurite." },
    { "dde_busy", 30, "/d/a.pdf", "Impossibile avviare il file\r\nTransazione non completata (DDE busy)." },
    { "dll", 32, "/d/a.pdf", "Impossibile avviare il file\r\nUna DLL richiesta non è stata trovata." },
    { "no_association_rtf", 31, "/d/lettera.rtf",
        "Impossibile avviare il file\r\nNessun programma associato a questo tipo di file (.RTF). Utilizzare "
        "le "
        "funzioni del sistema operativo per associare i file con estensione .RTF ad un elaboratore di testi "
        "(Microsoft Word, Open Office Writer ecc.)." },
    { "no_association_pdf", 31, "/d/a.PDF",
        "Impossibile avviare il file\r\nAcrobat Reader non installato correttamente." },
    { "no_association_vel", 31, "/d/a.vel",
        "Impossibile avviare il file\r\nTindal non installato correttamente." },
    { "no_association_sibling", 31, "/d/a.kr3",
        "Impossibile avviare il file\r\nPradelto non installato correttamente." },
    { "no_association_other", 31, "/d/a.xyz",
        "Impossibile avviare il file\r\nNessun programma associato a questo tipo di file (.XYZ)." },
};

INSTANTIATE_TEST_SUITE_P(Table, OpenErrorTest, ::testing::ValuesIn(kOpenErrorCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopShellOpen, ChecksTheFileBeforeHandingItOver)
{
    QTemporaryDir dir;
    touch(dir.filePath("Avvia.desktop"));
    QFile script(dir.filePath("run.sh"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho hi\n");
    script.close();
    DesktopShellOpen shell;
    // The codes are those of Windows: 2 for a missing file, 3 for a missing folder, 5 for access
    // denied. A launcher or script gets 5 because opening it could run it. run.sh is turned down
    // although it has no execute permission here.
    EXPECT_EQ(shell.open(dir.filePath("missing.pdf")), 2);
    EXPECT_EQ(shell.open(dir.filePath("nofolder/a.pdf")), 3);
    EXPECT_EQ(shell.open(dir.filePath("Avvia.desktop")), 5);
    EXPECT_EQ(shell.open(dir.filePath("run.sh")), 5);
}

} // namespace
