/*
 * Feeds archives built with the rawzip helpers to extractArchive and listArchive, then turns round
 * and reads the output of AtomicArchiveWriter back through rawzip, through the reader itself and,
 * where installed, through the command line tools. Tables of cases for refused archives, entry
 * names and system errors each drive one parameterised test body, so a new case is a new table
 * row. Each test that touches the disk works in its own QTemporaryDir, so the tests share no
 * files. Writing takes two steps: write() fills a temporary file and commit() puts it at the
 * target, and a writer destroyed before its commit must leave the target as it was.
 */
#include "platform/zip/ZipArchive.h"

#include "RawZip.h"
#include "platform/zip/EntryName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace zipfile;

namespace {

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this helper, not the
// calling test, which goes on with the failure recorded.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The byte count is compared as well, so a short write fails here and not later as a puzzling
    // archive error.
    ASSERT_EQ(f.write(data), data.size());
}

// An unreadable file and an empty one both give an empty array, so only a comparison with
// non-empty contents also proves that the file exists.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden and System entries are included so that dot files and broken links show up too. The fixed
// order by name lets two listings be compared with ==. Subfolders are named but not entered.
QStringList listing(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The base entry of most cases: one stored byte under the given name, whose single fields a case
// then spoils.
rawzip::Entry plain(const QByteArray& name, const QByteArray& data = "x", bool deflated = false)
{
    rawzip::Entry e;
    e.name = name;
    e.data = data;
    e.deflated = deflated;
    return e;
}

// --- Hostile archives --------------------------------------------------------------------------

struct HostileCase
{
    const char* name;
    std::function<QByteArray()> archive;
    // An empty initialiser in the table means the default limits of the reader.
    ReadLimits limits;
    bool foundByListing = true; // false: only reading the data shows the fault
    const char* error = ""; // the start of the message, where it matters
};

// GoogleTest prints the parameter of a failing case through this operator; without it the report
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const HostileCase& c) { return os << c.name; }

// Small enough for tiny archives to break them: four entries exceed the 3 allowed, and two entries
// of 600 bytes make 1,200 against 1,000 although each fits alone.
ReadLimits smallLimits()
{
    ReadLimits l;
    l.maxEntries = 3;
    l.maxTotalSize = 1000;
    return l;
}

// A ratio of 100 counts from 10,000 bytes (the program's own: 1,000 from 100 MiB).
ReadLimits ratioLimits()
{
    // The "zeros" case inflates to 200,000 bytes, well past the floor of 10,000. At a ratio of 100
    // it would need at least 2,000 compressed bytes, and deflate packs a run of zeros into far
    // fewer.
    ReadLimits l;
    l.ratioFloor = 10000;
    l.maxRatio = 100;
    return l;
}

// Each row is one reason to refuse an archive. Names holding a NUL are given with an explicit
// length, since QByteArray would otherwise stop at the NUL and the case would test a harmless
// name. The "truncated" row keeps 3,000 bytes of an archive with 5,000 bytes of stored data, so
// the central directory at the end is gone.
const HostileCase kHostile[] = {
    { "zip_slip",
        [] {
            // The first entry is acceptable on purpose: one bad name must refuse the whole
            // archive, and ok.txt must not be left in the work folder.
            return rawzip::build({ plain("ok.txt"), plain("../evil.txt") });
        },
        {} },
    { "zip_slip_backslash", [] { return rawzip::build({ plain("..\\evil.txt") }); }, {} },
    { "absolute_path", [] { return rawzip::build({ plain("/tmp/evil.txt") }); }, {} },
    { "drive_letter", [] { return rawzip::build({ plain("C:evil.txt") }); }, {} },
    { "subfolder", [] { return rawzip::build({ plain("sub/file.txt") }); }, {} },
    { "folder_entry", [] { return rawzip::build({ plain("sub/", "") }); }, {} },
    { "dot_dot", [] { return rawzip::build({ plain("..") }); }, {} },
    { "control_character", [] { return rawzip::build({ plain("a\x01.txt") }); }, {} },
    { "nul_in_name", [] { return rawzip::build({ plain(QByteArray("a.txt\0/../../evil", 18)) }); }, {} },
    { "nul_before_extension", [] { return rawzip::build({ plain(QByteArray("DATI.XML\0.pdf", 13)) }); }, {},
        true, "carattere di controllo nel nome \"DATI.XML\\x00.pdf\"" },
    { "symlink", [] { return rawzip::build({ rawzip::unixEntry("link", "/etc/passwd", S_IFLNK | 0777) }); },
        {} },
    { "character_device", [] { return rawzip::build({ rawzip::unixEntry("tty", "", S_IFCHR | 0666) }); },
        {} },
    { "fifo", [] { return rawzip::build({ rawzip::unixEntry("pipe", "", S_IFIFO | 0666) }); }, {} },
    { "dos_folder_attribute",
        [] {
            auto e = plain("folder");
            // 0x10 is the folder bit of the DOS attributes. The name has no trailing slash, so the
            // attribute alone has to give the folder away.
            e.externalAttributes = 0x10;
            return rawzip::build({ e });
        },
        {} },
    { "duplicate_ignoring_case",
        [] {
            // The names differ only in case, so on a file system that ignores case the second
            // would land on the first.
            return rawzip::build({ plain("Foto.JPG"), plain("foto.jpg") });
        },
        {} },
    { "duplicate_exact",
        [] {
            return rawzip::build({ plain("DATI.XML"), plain("DATI.XML") });
        },
        {}, true, "nome ripetuto nell'archivio: \"DATI.XML\"" },
    { "encrypted",
        [] {
            auto e = plain("secret.txt");
            // Bit 0 of the flags marks an entry as encrypted. The data here is not encrypted, so
            // the refusal has to come from the flag.
            e.flags = 1;
            return rawzip::build({ e });
        },
        {} },
    { "unknown_method",
        [] {
            auto e = plain("odd.bin");
            // Neither 0 (stored) nor 8 (deflated), the two methods the writer tests expect.
            e.method = 77;
            return rawzip::build({ e });
        },
        {} },
    { "bomb_total_size",
        [] {
            // Neither entry breaks the limit of 1,000 bytes alone; only the running sum of 1,200
            // does.
            return rawzip::build(
                { plain("a", QByteArray(600, 'a'), true), plain("b", QByteArray(600, 'b'), true) });
        },
        smallLimits() },
    { "bomb_lying_size",
        [] {
            auto e = plain("bomb", QByteArray(100000, '\0'), true);
            // The directory promises 10 bytes while the data inflates to 100,000. Listing sees
            // just the promise and succeeds, so the excess has to be caught while inflating.
            e.declaredSize = 10;
            return rawzip::build({ e });
        },
        {}, false },
    { "inflates_beyond_ratio",
        [] { return rawzip::build({ plain("zeros", QByteArray(200000, '\0'), true) }); }, ratioLimits(), true,
        "rapporto di compressione non plausibile per \"zeros\"" },
    { "too_many_entries",
        [] {
            return rawzip::build({ plain("1"), plain("2"), plain("3"), plain("4") });
        },
        smallLimits() },
    { "bad_crc",
        [] {
            auto e = plain("bad.txt", "some text", true);
            e.declaredCrc = 12345;
            // The good entry stands before the bad one, so this also covers the removal of a file
            // that was already unpacked when the checksum of a later one fails.
            return rawzip::build({ plain("good.txt"), e });
        },
        {}, false },
    { "not_a_zip", [] { return QByteArray("<?xml version=\"1.0\"?><DATAPACKET/>"); }, {} },
    { "truncated", [] { return rawzip::build({ plain("a.txt", QByteArray(5000, 'z')) }).left(3000); }, {} },
    { "empty_file", [] { return QByteArray(); }, {} },
};

class HostileArchive : public ::testing::TestWithParam<HostileCase>
{
};

TEST_P(HostileArchive, IsRefusedWithNothingWritten)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Two levels below the root, so that the work folder has a parent of its own inside the
    // temporary folder.
    const QString work = root.filePath("work/1");
    ASSERT_TRUE(QDir().mkpath(work));
    const QString document = root.filePath("doc.KR6");
    writeFile(document, GetParam().archive());
    // Taken after the document and the work folder exist, so that any difference later on comes
    // from the extraction.
    const QStringList before = listing(root.path());

    QStringList created;
    QString error;
    // The list of created files must come back empty after a failure, as a caller could otherwise
    // take its names for files that are there.
    EXPECT_FALSE(extractArchive(document, work, &created, &error, GetParam().limits));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(GetParam().error))) << qPrintable(error);
    EXPECT_TRUE(created.isEmpty());
    EXPECT_EQ(listing(work), QStringList());
    EXPECT_EQ(listing(root.path()), before);
    // The target of the "absolute_path" case lies outside the temporary root, where the listings
    // cannot see it. A file of that name left there by something else would fail every case.
    EXPECT_FALSE(QFile::exists("/tmp/evil.txt"));

    QList<EntryInfo> entries;
    // Listing reads no entry data, so it must succeed exactly for the cases marked false: a wrong
    // size or checksum shows only when the data is read.
    EXPECT_EQ(listArchive(document, entries, nullptr, GetParam().limits), !GetParam().foundByListing);
}

// The name of the case becomes part of the test name, so it has to be unique and made of ASCII
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(ZipArchive, HostileArchive, ::testing::ValuesIn(kHostile),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZipArchive, ExtractsPlainFilesWithoutExecBits)
{
    QTemporaryDir root;
    const QString document = root.filePath("doc.zip");
    // The three entries cover a Unix entry with mode 0755, a deflated one whose CR LF must survive
    // unchanged, and one without data.
    writeFile(document,
        rawzip::build({ rawzip::unixEntry("script.sh", "#!/bin/sh\n", S_IFREG | 0755),
            plain("DATI.XML", "<x/>\r\n", true), plain("empty.txt", "") }));
    const QString work = root.filePath("w");
    QDir().mkpath(work);
    QStringList created;
    QString error;
    QList<int> progress;
    ASSERT_TRUE(extractArchive(document, work, &created, &error, {}, [&](int p) { progress.append(p); }))
        << qPrintable(error);
    // The created names come in the order of the archive, not sorted.
    EXPECT_EQ(created, (QStringList { "script.sh", "DATI.XML", "empty.txt" }));
    EXPECT_EQ(readFile(work + "/DATI.XML"), QByteArray("<x/>\r\n"));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(work + "/script.sh").constData(), &st), 0);
    // The mode 0755 stored in the archive is not taken over: the file is readable and writable for
    // its owner and nothing else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Has to stop the test when it fails, since last() on an empty list is not allowed.
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 100);
}

TEST(ZipArchive, RefusesToUnpackOverAnExistingFileOrLink)
{
    QTemporaryDir root;
    const QString document = root.filePath("doc.zip");
    // The entry a.txt comes first and meets no obstacle; target.txt then meets the link. The
    // failure must therefore also undo what was already unpacked.
    writeFile(document, rawzip::build({ plain("a.txt", "new"), plain("target.txt", "new") }));
    const QString work = root.filePath("w");
    QDir().mkpath(work);
    writeFile(root.filePath("outside.txt"), "outside");
    ASSERT_TRUE(QFile::link(root.filePath("outside.txt"), work + "/target.txt"));
    QStringList created;
    EXPECT_FALSE(extractArchive(document, work, &created));
    // Opening the link for writing would have followed it and changed the file outside the work
    // folder.
    EXPECT_EQ(readFile(root.filePath("outside.txt")), QByteArray("outside"));
    EXPECT_FALSE(QFile::exists(work + "/a.txt")); // removed again
}

// --- Entry names ------------------------------------------------------------------------------

struct NameCase
{
    const char* name;
    rawzip::Entry entry;
    // Both the name that listing reports and the name of the file that extraction creates.
    QString expected;
};

// Bit 0x800 in flags declares the name to be UTF-8. The extra bytes go in as given, which lets a
// case add a Unicode path field, matching or not.
rawzip::Entry named(const QByteArray& raw, quint16 flags = 0, const QByteArray& extra = {})
{
    auto e = plain(raw);
    e.flags = flags;
    e.extra = extra;
    return e;
}

// Its accented letters exist in CP850 as well, so the same text serves the UTF-8 and the CP850
// cases. It has to stand before kNames, which reads it while the globals of this file are
// initialised in order.
const QString kPerche = QStringLiteral("perch\u00e9 citt\u00e0.pdf");

// The rows fix how a name is decoded. Flagged names are UTF-8; a Unicode path field replaces the
// raw name only if its checksum matches; other names are CP850. Entries made on Unix are first
// tried as UTF-8: the bytes C3 A8 give one letter there but two CP850 characters otherwise, while
// a lone 8A is not valid UTF-8 and falls back to CP850.
const NameCase kNames[] = {
    { "ascii", named("DATI.XML"), "DATI.XML" },
    { "utf8_flagged", named(kPerche.toUtf8(), 0x800), kPerche },
    { "cp850_plain", named(encodeCp850(kPerche)), kPerche },
    { "cp850_with_unicode_field",
        named(encodeCp850(QStringLiteral("perch\u00e9.pdf")), 0,
            rawzip::unicodePathField(
                encodeCp850(QStringLiteral("perch\u00e9.pdf")), QStringLiteral("perch\u00e9 \u20ac.pdf"))),
        QStringLiteral("perch\u00e9 \u20ac.pdf") },
    { "unicode_field_with_wrong_crc_is_ignored",
        named(encodeCp850(kPerche), 0, rawzip::unicodePathField(encodeCp850(kPerche), "other.pdf", 42)),
        kPerche },
    { "unflagged_utf8_bytes_are_oem", named(QByteArray("\xc3\xa8.txt")), QStringLiteral("\u251c\u00bf.txt") },
    { "unflagged_utf8_made_on_unix", rawzip::unixEntry("\xc3\xa8.txt", "x", S_IFREG | 0644),
        QStringLiteral("\u00e8.txt") },
    { "oem_bytes_made_on_unix", rawzip::unixEntry("\x8a.txt", "x", S_IFREG | 0644),
        QStringLiteral("\u00e8.txt") },
};

class EntryNames : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(EntryNames, AreDecoded)
{
    QTemporaryDir root;
    const QString document = root.filePath("doc.zip");
    writeFile(document, rawzip::build({ GetParam().entry }));
    QList<EntryInfo> entries;
    QString error;
    ASSERT_TRUE(listArchive(document, entries, &error)) << qPrintable(error);
    // Guards the index access in the next check.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, GetParam().expected);

    const QString work = root.filePath("w");
    QDir().mkpath(work);
    // Listing and extraction must agree on the name, so the same case is also looked up on disk.
    ASSERT_TRUE(extractArchive(document, work));
    EXPECT_TRUE(QFile::exists(work + "/" + GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(ZipArchive, EntryNames, ::testing::ValuesIn(kNames),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EntryName, Cp850CoversTheItalianLettersBothWays)
{
    const QString text = QStringLiteral(
        "\u00e0\u00e8\u00e9\u00ec\u00f2\u00f9\u00c0\u00c8\u00c9\u00cc\u00d2\u00d9\u00b0\u00e7");
    bool ok = false;
    const QByteArray bytes = encodeCp850(text, &ok);
    EXPECT_TRUE(ok);
    // Fourteen characters against fourteen bytes, one each in the same order.
    EXPECT_EQ(bytes, QByteArray("\x85\x8a\x82\x8d\x95\x97\xb7\xd4\x90\xde\xe3\xeb\xf8\x87"));
    EXPECT_EQ(decodeCp850(bytes), text);
    // CP850 has no euro sign. The flag is still true from the first call, so finding it false
    // proves that the function resets it.
    encodeCp850(QStringLiteral("\u20ac"), &ok);
    EXPECT_FALSE(ok);
}

// --- Writing ----------------------------------------------------------------------------------

class ArchiveWriting : public ::testing::Test
{
protected:
    // When this ASSERT fails, GoogleTest skips the body of the test.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // The inputs lie in a subfolder, so a listing of the root shows only the target and any
        // temporary file beside it, however many sources a test adds.
        m_source = m_root.filePath("src");
        QDir().mkpath(m_source);
    }
    // Writes an input file and returns its path, ready for a WriteEntry. Calling it again with the
    // same name overwrites the file.
    QString source(const QString& name, const QByteArray& data)
    {
        const QString path = m_source + "/" + name;
        writeFile(path, data);
        return path;
    }
    QString target() const { return m_root.filePath("Rossi.KR6"); }

    QTemporaryDir m_root;
    QString m_source;
};

// Three forms are expected. A plain ASCII name is stored bare; a name that fits CP850 is stored in
// CP850 with a Unicode path field beside it; any other name is stored as UTF-8 with flag 0x800.
// The reader must then turn all of them back into the original names.
TEST_F(ArchiveWriting, StoresNamesInTheFormWindowsUnzippersRead)
{
    const QString cp850 = QStringLiteral("$ALT$001-perch\u00e9.pdf");
    const QString euro = QStringLiteral("prezzo \u20ac.txt");
    const QString other = QStringLiteral("\u65e5\u672c.txt");
    // The fields are the name in the new archive, the file on disk, and for a copied entry the
    // source archive and the name inside it. An entry fills either the file or the last two.
    QList<WriteEntry> entries = {
        { "DATI.XML", source("DATI.XML", "<DATAPACKET/>\r\n"), {}, {} },
        { cp850, source("a.pdf", QByteArray(50000, 'p')), {}, {} },
        { euro, source("b.txt", "euro"), {}, {} },
        { other, source("c.txt", "kanji"), {}, {} },
    };
    AtomicArchiveWriter writer(target());
    ASSERT_TRUE(writer.write(entries)) << qPrintable(writer.errorString());
    ASSERT_TRUE(writer.commit(AtomicArchiveWriter::Replace::No)) << qPrintable(writer.errorString());

    const QList<rawzip::Stored> stored = rawzip::readCentralDirectory(readFile(target()));
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(stored[0].name, QByteArray("DATI.XML"));
    EXPECT_EQ(stored[0].flags & 0x800, 0);
    EXPECT_TRUE(stored[0].extra.isEmpty());

    EXPECT_EQ(stored[1].name, encodeCp850(cp850));
    EXPECT_EQ(stored[1].flags & 0x800, 0);
    // An extra field starts with a two-byte id and a two-byte length. The parsed map is keyed by
    // the id and holds the payload alone, so these four bytes are dropped.
    const QByteArray expectedField = rawzip::unicodePathField(encodeCp850(cp850), cp850).mid(4);
    EXPECT_EQ(stored[1].extra.value(0x7075), expectedField);
    // The local header has to carry the field as well, for readers that go through the file from
    // the front and not by the directory.
    EXPECT_EQ(stored[1].localExtra.value(0x7075), expectedField);

    EXPECT_EQ(stored[2].name, euro.toUtf8());
    EXPECT_EQ(stored[2].flags & 0x800, 0x800);
    EXPECT_EQ(stored[3].name, other.toUtf8());
    EXPECT_EQ(stored[3].flags & 0x800, 0x800);
    for (const rawzip::Stored& s : stored) {
        // Host 0 is MS-DOS, which makes the external attributes DOS ones, where 0x20 is the
        // archive bit. A Unix host would also change how an unflagged name is read, as the cases
        // of kNames show.
        EXPECT_EQ(s.madeByOs, 0) << s.name.constData();
        EXPECT_EQ(s.externalAttributes, 0x20u) << s.name.constData();
    }

    QList<EntryInfo> listed;
    ASSERT_TRUE(listArchive(target(), listed));
    QStringList names;
    for (const EntryInfo& e : listed)
        names << e.name;
    EXPECT_EQ(names, (QStringList { "DATI.XML", cp850, euro, other }));
}

TEST_F(ArchiveWriting, DeflatesDataAndStoresWhatIsCompressedAlready)
{
    AtomicArchiveWriter writer(target());
    // Both large inputs are a single repeated letter and would shrink to almost nothing, so
    // storing the second one shows that the choice does not come from its data.
    ASSERT_TRUE(writer.write({ { "DATI.XML", source("DATI.XML", QByteArray(20000, 'd')), {}, {} },
        { "$DOC$001.JPG", source("f.jpg", QByteArray(20000, 'j')), {}, {} },
        { "random.bin", source("r.bin", QByteArray("\x8f\x01\xe3")), {}, {} } }));
    ASSERT_TRUE(writer.commit(AtomicArchiveWriter::Replace::No));
    const QList<rawzip::Stored> stored = rawzip::readCentralDirectory(readFile(target()));
    ASSERT_EQ(stored.size(), 3);
    // Method 8 is deflate and method 0 is stored.
    EXPECT_EQ(stored[0].method, 8);
    EXPECT_EQ(stored[1].method, 0);
    EXPECT_EQ(stored[2].method, 0); // deflate would make it larger
}

TEST_F(ArchiveWriting, DeflatesAtTheLevelAskedFor)
{
    // Text of a small vocabulary in a pseudo-random order, on which the levels of zlib differ.
    QByteArray text;
    // The fixed seed makes the text the same on every run. The unsigned arithmetic wraps at 32
    // bits, which is well defined and part of the generator.
    quint32 state = 12345;
    const char* words[] = { "VIA ", "ROMA ", "foglio ", "particella ", "12 ", "345 ", "A/2 ", "vani\r\n" };
    while (text.size() < 300000) {
        state = state * 1103515245u + 12345u;
        // The upper bits pick the word because the lowest bits of such a generator repeat after a
        // few steps: the last three cycle through eight values.
        text += words[(state >> 16) % 8];
    }
    const QString file = source("IMMOBILI.XML", text);
    qint64 sizes[2] = {};
    for (int i = 0; i < 2; ++i) {
        // One file per level, since the commit refuses a target that exists.
        const QString path = m_root.filePath(QStringLiteral("level%1.KR6").arg(i));
        AtomicArchiveWriter writer(path);
        WriteOptions options;
        options.compressionLevel = i == 0 ? 1 : 9;
        ASSERT_TRUE(writer.write({ { "IMMOBILI.XML", file, {}, {} } }, options));
        ASSERT_TRUE(writer.commit(AtomicArchiveWriter::Replace::No));
        // value(0) gives an empty record when the directory has no entry, so the check fails
        // cleanly and does not read out of bounds.
        EXPECT_EQ(rawzip::readCentralDirectory(readFile(path)).value(0).method, 8);
        sizes[i] = QFileInfo(path).size();
    }
    // Level 9 must save more than 5 percent: if level 1 gave 100,000 bytes, level 9 would have to
    // stay below 95,000. With a level that is ignored the two sizes would be equal.
    EXPECT_LT(sizes[1], sizes[0] * 95 / 100);
}

TEST_F(ArchiveWriting, OutputIsReadByTheStandardUnzipper)
{
    const QString unzip = QStandardPaths::findExecutable("unzip");
    // The tool is optional, so its absence skips the test and does not fail it.
    if (unzip.isEmpty())
        GTEST_SKIP() << "unzip not installed";
    AtomicArchiveWriter writer(target());
    ASSERT_TRUE(writer.write({ { "DATI.XML", source("DATI.XML", QByteArray(20000, 'd')), {}, {} },
        { QStringLiteral("foto \u00e8.jpg"), source("f.jpg", "jpeg"), {}, {} } }));
    ASSERT_TRUE(writer.commit(AtomicArchiveWriter::Replace::No));
    QProcess p;
    // With -t the tool unpacks in memory and compares the checksums, writing no files.
    p.start(unzip, { "-t", target() });
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().constData();
}

TEST_F(ArchiveWriting, CopiesAnEntryOfAnotherArchiveAsItIs)
{
    const QString old = m_root.filePath("old.zip");
    writeFile(old,
        rawzip::build(
            { plain(encodeCp850(QStringLiteral("Foto \u00e8.JPG")), QByteArray(3000, 'f'), true) }));
    AtomicArchiveWriter writer(target());
    ASSERT_TRUE(
        writer.write({ { QStringLiteral("foto \u00e8.jpg"), {}, old, QStringLiteral("Foto \u00e8.JPG") } }))
        << qPrintable(writer.errorString());
    ASSERT_TRUE(writer.commit(AtomicArchiveWriter::Replace::No));
    const QString work = m_root.filePath("w");
    QDir().mkpath(work);
    ASSERT_TRUE(extractArchive(target(), work));
    EXPECT_EQ(readFile(work + QStringLiteral("/foto \u00e8.jpg")), QByteArray(3000, 'f'));
}

// Each block lets one writer fail in its own way and then destroys it, so the checks at the end
// cover the clean-up of all of them together.
TEST_F(ArchiveWriting, FailureLeavesTheTargetAndNoTemporaryFile)
{
    writeFile(target(), "previous");
    const QStringList before = listing(m_root.path());
    {
        AtomicArchiveWriter writer(target());
        EXPECT_FALSE(writer.write({ { "DATI.XML", m_source + "/missing.xml", {}, {} } }));
        EXPECT_FALSE(writer.errorString().isEmpty());
    }
    {
        AtomicArchiveWriter writer(target());
        WriteOptions options;
        // Asks to stop at the first query; the entry of 1 MiB gives the writer data to be
        // interrupted in.
        options.cancel = [] { return true; };
        EXPECT_FALSE(writer.write({ { "A", source("a", QByteArray(1 << 20, 'a')), {}, {} } }, options));
    }
    {
        AtomicArchiveWriter writer(target());
        // Two names that differ only in case are refused on writing, as they are on reading, and
        // so is a name with a colon.
        EXPECT_FALSE(
            writer.write({ { "a.txt", source("a", "1"), {}, {} }, { "A.TXT", source("b", "2"), {}, {} } }));
        EXPECT_FALSE(writer.write({ { "x:y", source("a", "1"), {}, {} } }));
    }
    {
        AtomicArchiveWriter writer(target());
        ASSERT_TRUE(writer.write({ { "A", source("a", "1"), {}, {} } }));
        // Between write() and commit() the complete archive exists only under its temporary name.
        EXPECT_TRUE(QFile::exists(writer.temporaryPath()));
        EXPECT_FALSE(writer.commit(AtomicArchiveWriter::Replace::No)); // the target exists
    } // destroyed uncommitted
    EXPECT_EQ(readFile(target()), QByteArray("previous"));
    // The listing includes hidden files, so a leftover temporary file in the target's folder would
    // show whatever it is called.
    EXPECT_EQ(listing(m_root.path()), before);
}

// An archive without entries still has its end record and must list successfully, unlike the file
// of zero bytes in kHostile, which is refused.
TEST_F(ArchiveWriting, EmptyArchiveIsAValidArchive)
{
    AtomicArchiveWriter writer(target());
    ASSERT_TRUE(writer.write({}));
    ASSERT_TRUE(writer.commit(AtomicArchiveWriter::Replace::No));
    QList<EntryInfo> entries;
    EXPECT_TRUE(listArchive(target(), entries));
    EXPECT_TRUE(entries.isEmpty());
}

TEST(ZipArchive, ReadsWhatTheZipToolWrites)
{
    const QString zip = QStandardPaths::findExecutable("zip");
    if (zip.isEmpty())
        GTEST_SKIP() << "zip not installed";
    QTemporaryDir root;
    const QString folder = root.filePath("case");
    QDir().mkpath(folder);
    const QString accented = QStringLiteral("$DOC$001-citt\u00e0.JPG");
    writeFile(folder + "/DATI.XML", "<DATAPACKET/>");
    writeFile(folder + "/" + accented, QByteArray(10000, 'j'));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tool interprets file names by the locale; a UTF-8 one keeps the accented name intact
    // whatever the machine is set to.
    env.insert("LC_ALL", "C.UTF-8");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    // Run inside the folder with "." so that the entries carry no folder prefix, which the reader
    // would refuse. The archive is written outside that folder and so does not take itself in.
    p.start(zip, { "-q", "-r", root.filePath("doc.KR6"), "." });
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0);
    const QString work = root.filePath("w");
    QDir().mkpath(work);
    QString error;
    ASSERT_TRUE(extractArchive(root.filePath("doc.KR6"), work, nullptr, &error)) << qPrintable(error);
    EXPECT_EQ(readFile(work + "/" + accented), QByteArray(10000, 'j'));
}

TEST(ZipArchive, DefaultCapsStopBombsButNotLargeCases)
{
    const ReadLimits limits;
    // The operand is widened before the shift: 4 << 30 is 4,294,967,296 and does not fit a 32-bit
    // int.
    EXPECT_EQ(limits.maxTotalSize, qint64(4) << 30);
    EXPECT_EQ(limits.ratioFloor, qint64(100) << 20);
    EXPECT_EQ(limits.maxRatio, 1000);
}

struct ErrnoCase
{
    const char* name;
    int errnum;
    const char* text;
};

std::ostream& operator<<(std::ostream& os, const ErrnoCase& c) { return os << c.name; }

// Two pairs share a text on purpose: a full disk and an exhausted quota, and the two codes for a
// denied operation.
const ErrnoCase kErrnos[] = {
    { "no_space", ENOSPC, "spazio su disco insufficiente" },
    { "quota", EDQUOT, "spazio su disco insufficiente" },
    { "read_only", EROFS, "il disco o la cartella sono di sola lettura" },
    { "permission", EACCES, "accesso negato" },
    { "not_permitted", EPERM, "accesso negato" },
    { "exists", EEXIST, "il file esiste già" },
    { "not_found", ENOENT, "file o cartella non trovati" },
    { "input_output", EIO, "errore di lettura o scrittura sul disco" },
};

class SystemErrors : public ::testing::TestWithParam<ErrnoCase>
{
};

TEST_P(SystemErrors, AreItalian)
{
    EXPECT_EQ(systemErrorText(GetParam().errnum), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(ZipArchive, SystemErrors, ::testing::ValuesIn(kErrnos),
    [](const auto& info) { return std::string(info.param.name); });

// A plain POSIX rename silently replaces an existing file, so an occupied target has to be
// reported as an error with both files untouched. The second rename also proves that the failed
// one left the source in place.
TEST(ZipArchive, RenameNoReplaceNeverReplaces)
{
    QTemporaryDir root;
    writeFile(root.filePath("a"), "a");
    writeFile(root.filePath("b"), "b");
    QString error;
    EXPECT_FALSE(renameNoReplace(root.filePath("a"), root.filePath("b"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(root.filePath("b")), QByteArray("b"));
    EXPECT_TRUE(renameNoReplace(root.filePath("a"), root.filePath("c")));
    EXPECT_EQ(readFile(root.filePath("c")), QByteArray("a"));
}

} // namespace
