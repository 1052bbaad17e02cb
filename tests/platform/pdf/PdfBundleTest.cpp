/*
 * Exercises PdfBundle by building small PDFs in a temporary folder, joining them to a three-page
 * report and reading the result back from the bundle or from the saved file. The tests follow the
 * order the class is used in: openData first, then appends, deletions, outlines and document
 * information, then save. The parameterised part feeds appendFile with inputs it has to refuse and
 * checks that the report is still whole and can be saved. The last test does the same for a save
 * that fails.
 */
#include "platform/pdf/PdfBundle.h"

#include "support/TestPdfs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PdfBundleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(
            testpdfs::make(path("report.pdf"), QStringLiteral("plain"), 3, QStringLiteral("Relazione")));
    }

    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    // EXPECT is used here because a GoogleTest ASSERT needs a function that returns void. The path
    // comes back even after a failure, which is still recorded against the test.
    QString make(const char* name, const char* kind, int pages, const char* title) const
    {
        const QString file = path(name);
        EXPECT_TRUE(testpdfs::make(file, QLatin1String(kind), pages, QLatin1String(title)));
        return file;
    }

    QByteArray bytes(const QString& file) const
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // Gives the bundle the report's three pages from memory. Page numbers in the tests start from
    // these: the first appended page has index 3.
    void openReport(PdfBundle& bundle) const
    {
        QString error;
        ASSERT_TRUE(bundle.openData(bytes(path("report.pdf")), &error)) << error.toStdString();
    }

    // The folder and all the PDFs in it go away with the fixture, so tests can reuse names such as
    // "bundle.pdf".
    QTemporaryDir m_dir;
};

TEST_F(PdfBundleTest, AppendsPagesInOrderWithBlankPagesAndDeletions)
{
    PdfBundle bundle;
    openReport(bundle);
    ASSERT_TRUE(bundle.appendFile(make("a.pdf", "plain", 2, "Rogito")));
    bundle.appendBlankA4();
    ASSERT_TRUE(bundle.appendFile(make("b.pdf", "plain", 1, "Visura")));
    // The bundle holds 3 + 2 + 1 + 1 = 7 pages here. Index 0 removes "Relazione pagina 1"; index
    // 99 is past the end and has to change nothing, which leaves 6.
    bundle.deletePage(0);
    bundle.deletePage(99);
    EXPECT_EQ(bundle.pageCount(), 6);

    QStringList texts;
    // The blank page gives an empty string instead of being skipped, so a position in the list is
    // also a page index.
    ASSERT_TRUE(bundle.pageTexts(&texts));
    EXPECT_EQ(texts,
        QStringList({ "Relazione pagina 2", "Relazione pagina 3", "Rogito pagina 1", "Rogito pagina 2", "",
            "Visura pagina 1" }));

    const QString out = path("bundle.pdf");
    ASSERT_TRUE(bundle.save(out));
    EXPECT_EQ(testpdfs::pageCount(out), 6);
}

TEST_F(PdfBundleTest, KeepsFormFieldsButNotTheAttachmentsOwnOutlinesOrActions)
{
    PdfBundle bundle;
    openReport(bundle);
    ASSERT_TRUE(bundle.appendFile(make("form.pdf", "form", 2, "Modulo")));
    ASSERT_TRUE(bundle.appendFile(make("outlined.pdf", "outlined", 2, "Capitolato")));
    // Page indexes count from 0 while the outlines read back count from 1. With 3 + 2 + 2 = 7
    // pages, index 6 is the last page and reads as 7; index 40 is past the end and is brought back
    // to the last page, also 7. The two leading spaces in the expected list mark the child
    // entries.
    bundle.setOutlines({ { QStringLiteral("RELAZIONE"), 0, 0,
        { { QStringLiteral("INDICE"), 1, 0, {} }, { QStringLiteral("A. ALLEGATI"), 6, 10, {} },
            { QStringLiteral("Oltre la fine"), 40, -297, {} } } } });
    bundle.setPageModeUseOutlines();
    bundle.setInfo(QStringLiteral("Author"), QStringLiteral("Velmora"));
    const QString out = path("bundle.pdf");
    ASSERT_TRUE(bundle.save(out));

    // The field of "form.pdf" has to survive the append, while the outline list below must hold
    // the entries set here and none from "outlined.pdf".
    EXPECT_EQ(testpdfs::formFields(out), QStringList({ "campo" }));
    EXPECT_EQ(testpdfs::outlines(out),
        QStringList({ "RELAZIONE -> 1", "  INDICE -> 2", "  A. ALLEGATI -> 7", "  Oltre la fine -> 7" }));
    EXPECT_EQ(
        testpdfs::catalogEntry(out, QStringLiteral("/PageMode")).toString(), QStringLiteral("/UseOutlines"));
    EXPECT_TRUE(testpdfs::catalogEntry(out, QStringLiteral("/OpenAction")).isUndefined());
    EXPECT_TRUE(testpdfs::catalogEntry(out, QStringLiteral("/Names")).isUndefined());
}

// One refused attachment: how to make the file and the reason appendFile must give for it.
struct RefusedCase
{
    const char* name;
    const char* kind; // a reportlab kind, or "garbage" / "truncated"
    PdfAppendFailure failure;
};

class PdfBundleRefusedTest : public PdfBundleTest, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(PdfBundleRefusedTest, LeavesTheBundleAsItWasWithAReason)
{
    const RefusedCase& c = GetParam();
    QString file = path("allegato.pdf");
    if (qstrcmp(c.kind, "garbage") == 0) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("GIF89a questo non è un PDF");
    } else if (qstrcmp(c.kind, "truncated") == 0) {
        // Keeps the start of a real PDF, header included, up to its first stream, so the file
        // looks right at first and then breaks off into junk.
        const QByteArray whole = bytes(make("whole.pdf", "plain", 2, "Intero"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(whole.left(whole.indexOf("stream")) + "\n%%garbage");
    } else if (qstrcmp(c.kind, "missing") == 0) {
        // Nothing is created under this name, so the path leads nowhere.
        file = path("nessuno.pdf");
    } else {
        make("allegato.pdf", c.kind, 2, "Cifrato");
    }
    PdfBundle bundle;
    openReport(bundle);
    QString error;
    // Starts at None, which no case expects, so a match proves that appendFile set the reason.
    PdfAppendFailure failure = PdfAppendFailure::None;
    EXPECT_FALSE(bundle.appendFile(file, &error, &failure));
    EXPECT_EQ(failure, c.failure);
    EXPECT_FALSE(error.isEmpty());
    // Still the report's 3 pages: a refused attachment may not leave some of its pages behind, and
    // the bundle must remain fit to save.
    EXPECT_EQ(bundle.pageCount(), 3);
    EXPECT_TRUE(bundle.save(path("bundle.pdf")));
    EXPECT_EQ(testpdfs::pageCount(path("bundle.pdf")), 3);
}

// The names become test name suffixes, so they must be unique and hold letters, digits and
// underscores alone.
INSTANTIATE_TEST_SUITE_P(Attachments, PdfBundleRefusedTest,
    ::testing::Values(RefusedCase { "user_password", "locked", PdfAppendFailure::Password },
        RefusedCase { "not_a_pdf", "garbage", PdfAppendFailure::Unreadable },
        RefusedCase { "truncated", "truncated", PdfAppendFailure::Unreadable },
        RefusedCase { "missing", "missing", PdfAppendFailure::NotFound }),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(PdfBundleTest, ReadsADocumentWithAnEmptyUserPasswordAndWritesItOpen)
{
    PdfBundle bundle;
    openReport(bundle);
    // This kind opens with an empty user password, so it needs none from the caller, unlike
    // "locked" above, which is refused with Password. Its 2 pages bring the report's 3 to 5.
    ASSERT_TRUE(bundle.appendFile(make("owner.pdf", "owner", 2, "Certificato")));
    const QString out = path("bundle.pdf");
    ASSERT_TRUE(bundle.save(out));
    EXPECT_EQ(testpdfs::pageCount(out), 5);
    QStringList texts;
    ASSERT_TRUE(bundle.pageTexts(&texts));
    EXPECT_EQ(texts.value(4), QStringLiteral("Certificato pagina 2"));
}

TEST_F(PdfBundleTest, AFailedSaveLeavesTheEarlierFile)
{
    PdfBundle bundle;
    openReport(bundle);
    const QString out = path("bundle.pdf");
    ASSERT_TRUE(bundle.save(out));
    const QByteArray before = bytes(out);
    PdfBundle empty; // nothing opened: nothing to write
    QString error;
    EXPECT_FALSE(empty.save(out, &error));
    EXPECT_FALSE(error.isEmpty());
    // Comparing the bytes, not just the existence of the file, shows that the failed save neither
    // emptied nor rewrote it.
    EXPECT_EQ(bytes(out), before);
}

} // namespace
