// The widget-free rules of the main window's commands.

#include "frame/core/MainCommands.h"
#include "frame/core/MenuFile.h"
#include "frame/core/Mru.h"
#include "frame/core/SurfaceSchemes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One row of the table: the list before, the name added and the list expected after. The name
// becomes the suffix of the test, so it must be unique and hold only letters, digits and
// underscores.
struct MruCase
{
    const char* name;
    QStringList before;
    QString added;
    QStringList after;
};

class RecentList : public ::testing::TestWithParam<MruCase>
{
};

} // namespace

TEST_P(RecentList, AddPutsTheNameOnTopOnceAndKeepsFive)
{
    // The row is shared and constant, while add changes its list in place, hence the copy.
    QStringList list = GetParam().before;
    mru::add(list, GetParam().added);
    EXPECT_EQ(list, GetParam().after);
}

// Matching ignores case, and the spelling just added is the one kept: /a/b.kr6 takes the place of
// /a/B.KR6. A sixth name pushes out the last entry, /5.KR6.
INSTANTIATE_TEST_SUITE_P(Cases, RecentList,
    ::testing::Values(MruCase { "into_empty", {}, "/a/A.KR6", { "/a/A.KR6" } },
        MruCase {
            "new_on_top", { "/a/A.KR6", "/a/B.KR6" }, "/a/C.KR6", { "/a/C.KR6", "/a/A.KR6", "/a/B.KR6" } },
        MruCase { "listed_moves_up", { "/a/A.KR6", "/a/B.KR6", "/a/C.KR6" }, "/a/C.KR6",
            { "/a/C.KR6", "/a/A.KR6", "/a/B.KR6" } },
        MruCase { "case_ignored", { "/a/A.KR6", "/a/B.KR6" }, "/a/b.kr6", { "/a/b.kr6", "/a/A.KR6" } },
        MruCase { "sixth_drops_oldest", { "/1.KR6", "/2.KR6", "/3.KR6", "/4.KR6", "/5.KR6" }, "/6.KR6",
            { "/6.KR6", "/1.KR6", "/2.KR6", "/3.KR6", "/4.KR6" } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecentListRules, RemoveAndNormalize)
{
    QStringList list { "/a/A.KR6", "/a/B.KR6" };
    // Removal ignores case as adding does, so /A/a.kr6 takes out /a/A.KR6.
    mru::remove(list, "/A/a.kr6");
    EXPECT_EQ(list, QStringList { "/a/B.KR6" });
    // Of eight names the empty one is dropped and /X.kr6 goes as a repeat of /x.KR6, whose first
    // spelling stays. Six are left, and /5 falls beyond the limit of five.
    EXPECT_EQ(mru::normalized({ "", "/x.KR6", "/X.kr6", "/1", "/2", "/3", "/4", "/5" }),
        (QStringList { "/x.KR6", "/1", "/2", "/3", "/4" }));
}

TEST(FileMenuEntries, OneExtensionOrTwoSortedIgnoringCaseFilesOnly)
{
    QTemporaryDir dir;
    for (const char* name : { "b.rtf", "A.RTF", "c.PDF", "d.doc", "Z&Y.Rtf" }) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A folder whose name ends in the wanted extension must not become a menu entry.
    QDir(dir.path()).mkdir("sub.RTF");
    QStringList captions;
    for (const menufile::Entry& e : menufile::entries(dir.path(), "RTF"))
        captions << e.caption;
    // The ampersand is doubled because Qt menus read a single one as a mnemonic mark. Z&&Y after b
    // shows that case is ignored, since a comparison by character code would put Z first.
    EXPECT_EQ(captions, (QStringList { "A", "b", "Z&&Y" }));
    captions.clear();
    for (const menufile::Entry& e : menufile::entries(dir.path(), "RTF", "PDF"))
        captions << e.caption;
    // Two extensions give one merged list: c, the PDF, stands among the RTF files and not after
    // them.
    EXPECT_EQ(captions, (QStringList { "A", "b", "c", "Z&&Y" }));
    // Unlike the caption, the path keeps the extension and the case of the file on disk.
    EXPECT_EQ(menufile::entries(dir.path(), "RTF").first().path, dir.filePath("A.RTF"));
    EXPECT_TRUE(menufile::entries(dir.filePath("missing"), "RTF").isEmpty());
}

TEST(MainCommandRules, DocumentNamesAndCaptions)
{
    EXPECT_EQ(maincommands::newDocumentPath("/d", 0), "/d/Nuovo documento.KR6");
    // Number 0 gives the bare name, and a higher one is added in brackets before the extension.
    EXPECT_EQ(maincommands::newDocumentPath("/d", 2), "/d/Nuovo documento (2).KR6");
    EXPECT_TRUE(maincommands::isNewDocument("/d/Nuovo documento (1).KR6"));
    EXPECT_FALSE(maincommands::isNewDocument("/d/Villa.KR6"));
    EXPECT_EQ(maincommands::documentCaption("/d/x/Villa Rossi.KR6"), "Villa Rossi");
    EXPECT_EQ(maincommands::saveChangesQuestion("/any/Villa.KR6"), "Salvare le modifiche a Villa?");
    EXPECT_EQ(maincommands::withDocumentExtension("/d/Villa"), "/d/Villa.KR6");
    // An extension already there is kept as typed, so Villa.kr6 does not become Villa.kr6.KR6. An
    // empty name stays empty and does not turn into a file called .KR6.
    EXPECT_EQ(maincommands::withDocumentExtension("/d/Villa.kr6"), "/d/Villa.kr6");
    EXPECT_EQ(maincommands::withDocumentExtension(""), "");
}

TEST(MainCommandRules, BaseTextsAndHints)
{
    EXPECT_TRUE(maincommands::isComposableBaseText("/t/Lettera.rtf"));
    EXPECT_TRUE(maincommands::isComposableBaseText("/t/Delega.PDF"));
    EXPECT_FALSE(maincommands::isComposableBaseText("/t/Nota.DOC"));
    // Only the file's own extension counts: a folder called t.rtf does not make Nota a base text.
    EXPECT_FALSE(maincommands::isComposableBaseText("/t.rtf/Nota"));
    EXPECT_FALSE(maincommands::isComposableBaseText(""));
    EXPECT_EQ(maincommands::forwardedAction("btnImportaVisuraXML"), 47);
    // 0 stands for a command that is not forwarded to the case window.
    EXPECT_EQ(maincommands::forwardedAction("btnSalva"), 0);
    EXPECT_TRUE(maincommands::isHintShown("Salva"));
    EXPECT_TRUE(maincommands::isHintShown(""));
    // The refused hints are words joined by a semicolon; a plain word and the empty hint pass.
    EXPECT_FALSE(maincommands::isHintShown("TROVACAP;CAP"));
    EXPECT_FALSE(maincommands::isHintShown("CALCOLAVALOREIMMOBILE;RENDITA"));
}

TEST(SchemeNames, OnlyPlainFileNamesAreAccepted)
{
    for (const char* ok : { "Capannone", "Villa unifamiliare", "Uffici 2024", "Negozio (centro)", "Città" })
        EXPECT_TRUE(surfaceschemes::isAcceptableName(QString::fromUtf8(ok))) << ok;
    // Blank names, path separators and a leading dot are refused, the dot also after a space. Used
    // in a path, ../OPZIONI would lead to the parent folder.
    for (const char* bad : { "", "  ", "../OPZIONI", "a/b", "a\\b", ".x", " .x" })
        EXPECT_FALSE(surfaceschemes::isAcceptableName(QString::fromUtf8(bad))) << bad;
    // A single NUL character cannot stand in the list above, because fromUtf8 stops reading a C
    // string at the first NUL.
    EXPECT_FALSE(surfaceschemes::isAcceptableName(QString(1, QChar(0))));
    EXPECT_FALSE(surfaceschemes::isAcceptableName(QString(300, 'x')));
}
