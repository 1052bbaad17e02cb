/*
 * Checks the file names that tie an attachment to its record, and the functions that look up,
 * rename and delete such files. A name is a prefix, the record number padded to at least three
 * digits, a hyphen and the name shown to the user. The parameterised table covers reading such
 * names, the plain tests building them. The rename fixture gives each test a fresh folder with one
 * attachment, and its tests compare both the returned result and the folder listing.
 */
#include "case/core/AttachmentFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using attachments::RenameResult;

namespace {

struct OwnerCase
{
    const char* name;
    const char* fileName;
    qint64 id;
    bool belongs;
    const char* shown;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on a failure;
// without it the struct would be dumped as bytes.
void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }

class OwnerTest : public ::testing::TestWithParam<OwnerCase>
{
};

TEST_P(OwnerTest, AFileBelongsToTheRecordItsNameNumbers)
{
    const OwnerCase& p = GetParam();
    const QString name = QString::fromUtf8(p.fileName);
    EXPECT_EQ(attachments::belongsTo(name, QStringLiteral("$ATT$"), p.id), p.belongs);
    EXPECT_EQ(attachments::shownName(name, QStringLiteral("$ATT$")), QString::fromUtf8(p.shown));
}

// The number counts as a whole: $ATT$1000-x.pdf belongs to 1000, not to 100. Fewer than three
// digits do not count as a number, so $ATT$07-x.pdf belongs to no record and is shown in full.
const OwnerCase kOwners[] = {
    { "padded", "$ATT$007-rogito.pdf", 7, true, "rogito.pdf" },
    { "not_seventy", "$ATT$070-rogito.pdf", 7, false, "rogito.pdf" },
    { "not_seven_hundred", "$ATT$700-rogito.pdf", 7, false, "rogito.pdf" },
    { "prefix_ignoring_case", "$att$007-rogito.pdf", 7, true, "rogito.pdf" },
    { "other_prefix", "$URB$007-rogito.pdf", 7, false, "$URB$007-rogito.pdf" },
    { "hundred_not_thousand", "$ATT$1000-x.pdf", 100, false, "x.pdf" },
    { "thousand_whole", "$ATT$1000-x.pdf", 1000, true, "x.pdf" },
    { "scan", "$ATT$012-PAG001.PDF", 12, true, "PAG001.PDF" },
    { "two_digits_only", "$ATT$07-x.pdf", 7, false, "$ATT$07-x.pdf" },
    { "register_file", "relazione.pdf", 0, false, "relazione.pdf" },
    { "number_in_own_name", "$ATT$004-contratto 004.pdf", 4, true, "contratto 004.pdf" },
};

INSTANTIATE_TEST_SUITE_P(Names, OwnerTest, ::testing::ValuesIn(kOwners),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AttachmentNamesTest, NamesArePaddedToThreeDigits)
{
    EXPECT_EQ(attachments::attachmentFileName(QStringLiteral("$ATT$"), 7, QStringLiteral("rogito.pdf")),
        QStringLiteral("$ATT$007-rogito.pdf"));
    // Three digits is a minimum width, so 1234 is neither cut nor padded.
    EXPECT_EQ(attachments::ownerCode(QStringLiteral("$SOG$"), 1234), QStringLiteral("$SOG$1234"));
    EXPECT_EQ(attachments::photoFileName(12), QStringLiteral("$DOC$012.JPG"));
    EXPECT_EQ(attachments::proposedName(QStringLiteral("pianta.tar.pdf")), QStringLiteral("pianta.tar"));
}

TEST(AttachmentNamesTest, ThePhotoIsFoundIgnoringCase)
{
    QTemporaryDir dir;
    QFile(dir.filePath(QStringLiteral("$doc$003.jpg"))).open(QIODevice::WriteOnly);
    // The path comes back as spelled on disk, in lower case, although photoFileName builds
    // upper-case names.
    EXPECT_EQ(attachments::photoOf(dir.path(), 3), dir.filePath(QStringLiteral("$doc$003.jpg")));
    EXPECT_TRUE(attachments::photoOf(dir.path(), 4).isEmpty());
}

// --- Renaming ------------------------------------------------------------------------------------

class RenameTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // A work folder whose own name is the shown name of the file in it.
    QString folder;

    void SetUp() override
    {
        // The full path holds pianta.pdf twice, so a plain text replacement over it would alter
        // the folder as well as the file.
        folder = dir.filePath(QStringLiteral("pianta.pdf"));
        ASSERT_TRUE(QDir().mkpath(folder));
        touch(QStringLiteral("$SOG$007-pianta.pdf"), "original");
    }
    void touch(const QString& name, const QByteArray& content = "x") const
    {
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QString path(const QString& name) const { return QDir(folder).filePath(name); }
    QStringList names() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    RenameResult rename(const QString& typed, QString* newPath = nullptr) const
    {
        return attachments::renameAttachment(
            path(QStringLiteral("$SOG$007-pianta.pdf")), QStringLiteral("pianta.pdf"), typed, newPath);
    }
};

TEST_F(RenameTest, OnlyTheShownNameChangesAlsoWhenTheFolderHasThatName)
{
    QString newPath;
    EXPECT_EQ(rename(QStringLiteral("planimetria"), &newPath), RenameResult::Renamed);
    EXPECT_EQ(newPath, path(QStringLiteral("$SOG$007-planimetria.pdf")));
    EXPECT_EQ(names(), QStringList({ QStringLiteral("$SOG$007-planimetria.pdf") }));
}

TEST_F(RenameTest, AChangeOfCaseOnlyIsARename)
{
    EXPECT_EQ(rename(QStringLiteral("Pianta")), RenameResult::Renamed);
    // Where the file system ignores case, the new name already seems to exist, so the file must
    // not be taken for an obstacle to its own renaming.
    EXPECT_EQ(names(), QStringList({ QStringLiteral("$SOG$007-Pianta.pdf") }));
}

TEST_F(RenameTest, TheSameNameChangesNothing)
{
    // The typed name has no extension; the old one is kept, so pianta becomes pianta.pdf and
    // equals the current name.
    EXPECT_EQ(rename(QStringLiteral("pianta")), RenameResult::Unchanged);
    EXPECT_EQ(names(), QStringList({ QStringLiteral("$SOG$007-pianta.pdf") }));
}

TEST_F(RenameTest, AnExistingFileIsNeverReplacedInAnyCase)
{
    touch(QStringLiteral("$SOG$007-Visura.PDF"), "other");
    EXPECT_EQ(rename(QStringLiteral("visura")), RenameResult::TargetExists);
    // QDir::Name sorts by case, so the capital V comes before the small p.
    EXPECT_EQ(names(),
        QStringList({ QStringLiteral("$SOG$007-Visura.PDF"), QStringLiteral("$SOG$007-pianta.pdf") }));
    QFile other(path(QStringLiteral("$SOG$007-Visura.PDF")));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("other"));
}

struct BadName
{
    const char* name;
    QString typed;
};

void PrintTo(const BadName& c, std::ostream* os) { *os << c.name; }

class BadNameTest : public RenameTest, public ::testing::WithParamInterface<BadName>
{
};

TEST_P(BadNameTest, IsRefusedAndNothingChanges)
{
    EXPECT_EQ(rename(GetParam().typed), RenameResult::InvalidName);
    EXPECT_EQ(names(), QStringList({ QStringLiteral("$SOG$007-pianta.pdf") }));
    // The work folder is a directory and so is not listed here; an entry would mean that a rename
    // had moved the file one level up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList()) << "nothing left the folder";
}

// The two length cases end up equal in bytes: $SOG$007- adds 9 and .pdf adds 4, so 250 letters
// give 263. 125 è are 250 bytes in UTF-8 and also give 263, though only 138 characters. Both
// exceed 255 bytes, a common limit for one file name.
const BadName kBadNames[] = {
    { "empty", QString() }, { "slash", QStringLiteral("../../evil") },
    { "backslash", QStringLiteral("a\\b") }, { "newline", QStringLiteral("riga\nseconda") },
    { "tab", QStringLiteral("a\tb") }, { "dot", QStringLiteral(".") }, { "dot_dot", QStringLiteral("..") },
    { "too_long", QString(250, QLatin1Char('a')) },
    { "too_long_in_bytes", QString(125, QChar(0x00E8)) }, // "è" is two bytes
};

INSTANTIATE_TEST_SUITE_P(Names, BadNameTest, ::testing::ValuesIn(kBadNames),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenameTest, AFileThatIsGoneFails)
{
    QFile::remove(path(QStringLiteral("$SOG$007-pianta.pdf")));
    // The typed name is valid, so a missing source is reported apart from InvalidName.
    EXPECT_EQ(rename(QStringLiteral("planimetria")), RenameResult::Failed);
    EXPECT_TRUE(names().isEmpty());
}

TEST(DeleteFilesTest, ReturnsOnlyWhatWasDeleted)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.pdf"));
    QFile(a).open(QIODevice::WriteOnly);
    // The missing path is left out of the result, so a caller can tell which files really went.
    EXPECT_EQ(
        attachments::deleteFiles({ a, dir.filePath(QStringLiteral("missing.pdf")) }), QStringList({ a }));
}

} // namespace
