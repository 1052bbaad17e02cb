/*
 * Saves one sample document under different file names and checks what lands on disk. The fixture
 * fills a control and owns a temporary folder; a test calls saveDocument with a path in that
 * folder, where the extension picks the format, then reads the bytes back. Native and RTF files
 * are compared with the output of writeRtf, while PDF, Word and one RTF test hand the file to
 * external programs and search the text they print. Tests that need such a program are skipped
 * when it is not installed.
 */
#include "platform/textcontrol/DocumentFile.h"

#include "SampleDocument.h"
#include "platform/textcontrol/RtfReader.h"
#include "platform/textcontrol/RtfWriter.h"
#include "support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace textcontrol;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so a missing
// output shows up as a failed content check in the caller.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Does no bounds check: the caller must know that four bytes exist at the offset. The header test
// asserts the file size before its first call.
qint32 int32At(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

/// Runs a test oracle; its standard output.
QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits up to three minutes. A program that fails to start or runs over the limit gives an
    // empty string, so the caller's text searches fail.
    if (!process.waitForFinished(180000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct ExtensionCase
{
    // Becomes the suffix of the generated test name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    const char* fileName;
    SaveFormat format;
};

class SaveFormatByName : public ::testing::TestWithParam<ExtensionCase>
{
};

}

TEST_P(SaveFormatByName, ChoosesTheFormat)
{
    EXPECT_EQ(saveFormatForFileName(QString::fromUtf8(GetParam().fileName)), GetParam().format);
}

// Case does not matter, and unknown, missing or too short extensions fall back to Native. Note
// that "relazione.docx" is expected to be Native, not Word, while ".tml" counts as Html just as
// ".HTML" does.
INSTANTIATE_TEST_SUITE_P(Save, SaveFormatByName,
    ::testing::Values(ExtensionCase { "Rtf", "a/relazione.rtf", SaveFormat::Rtf },
        ExtensionCase { "Htm", "relazione.htm", SaveFormat::Html },
        ExtensionCase { "Html", "relazione.HTML", SaveFormat::Html },
        ExtensionCase { "Tml", "relazione.tml", SaveFormat::Html },
        ExtensionCase { "Txt", "relazione.txt", SaveFormat::Text },
        ExtensionCase { "DocMixedCase", "relazione.Doc", SaveFormat::Word },
        ExtensionCase { "Docx", "relazione.docx", SaveFormat::Native },
        ExtensionCase { "Pdf", "relazione.pdf", SaveFormat::Pdf },
        ExtensionCase { "Vel", "relazione.vel", SaveFormat::Native },
        ExtensionCase { "Short", "ab", SaveFormat::Native },
        ExtensionCase { "NoExtension", "relazione", SaveFormat::Native }),
    [](const auto& info) { return std::string(info.param.name); });

class DocumentSave : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so changes to the control or the folder never
    // reach the next test.
    void SetUp() override { sample::fill(control); }
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    // Removes the folder and what the test saved in it when the fixture is destroyed.
    QTemporaryDir dir;
    TextControl control;
};

TEST_F(DocumentSave, NativeFileIsTheHeaderThenOurRtf)
{
    NativeHeader header;
    const SaveResult result = saveDocument(control, path("relazione.vel"), 7, &header);
    ASSERT_TRUE(result.ok);
    const QByteArray bytes = readAll(path("relazione.vel"));
    ASSERT_GT(bytes.size(), kNativeHeaderSize);
    // The first four bytes are the version, lowest byte first: bc 02 00 00 is 0x02BC, or 700, the
    // value header.version must show below. The 07 after it is the flag passed to saveDocument.
    EXPECT_EQ(bytes.left(6),
        QByteArray::fromHex("bc020000"
                            "07"
                            "01"));
    // Lengths are in twips, 1440 to the inch. The sample sets the left and right margins to 850,
    // about 15 mm, and leaves the other two at their default; the page height comes before the
    // width.
    EXPECT_EQ(int32At(bytes, 6), 850);
    EXPECT_EQ(int32At(bytes, 10), kDefaultMarginTwips);
    EXPECT_EQ(int32At(bytes, 14), 850);
    EXPECT_EQ(int32At(bytes, 18), kDefaultMarginTwips);
    EXPECT_EQ(int32At(bytes, 22), 16837);
    EXPECT_EQ(int32At(bytes, 26), 11906);
    EXPECT_EQ(bytes.mid(30, 2), QByteArray(2, '\0'));
    // Holds only while writeRtf gives identical bytes for the same document and layout.
    EXPECT_EQ(bytes.mid(kNativeHeaderSize), writeRtf(control.document(), control.pageLayout()));
    EXPECT_EQ(header.state, 0);
    EXPECT_EQ(header.flag, 7);
    EXPECT_EQ(header.version, 700);
    EXPECT_EQ(header.marginLeft, 850);
    EXPECT_EQ(header.pageHeight, 16837);
    EXPECT_EQ(header.pageWidth, 11906);
    // Serializing the header handed back must give the bytes in the file, so the out parameter and
    // the file cannot drift apart.
    EXPECT_EQ(nativeHeaderBytes(header), bytes.left(kNativeHeaderSize));
}

TEST_F(DocumentSave, FailureLeavesNoFileAndTheHeaderAsItWas)
{
    NativeHeader header;
    // A value that a successful save would overwrite with 0, so it reveals whether a failed save
    // touched the header.
    header.state = 9;
    // The parent folder does not exist; the save has to fail rather than create it.
    EXPECT_FALSE(saveDocument(control, path("missing/relazione.vel"), 0, &header).ok);
    EXPECT_FALSE(saveDocument(control, QString(), 0, &header).ok);
    EXPECT_EQ(header.state, 9);
    EXPECT_FALSE(QFile::exists(path("missing")));
}

TEST_F(DocumentSave, FailedSaveKeepsThePreviousFile)
{
    // A folder in the way of the file cannot be replaced; what was there stays.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("relazione.rtf")));
    EXPECT_FALSE(saveDocument(control, path("relazione.rtf")).ok);
    EXPECT_TRUE(QFileInfo(path("relazione.rtf")).isDir());
}

TEST_F(DocumentSave, TextHtmlAndRtfFiles)
{
    ASSERT_TRUE(saveDocument(control, path("r.txt")).ok);
    const QString text = QString::fromUtf8(readAll(path("r.txt")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("RELAZIONE TECNICA\n") + sample::kAccented + u'\n'))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(sample::kBeyondCp1252));
    // QTextDocument marks an inline picture with this character. The sample has two pictures, and
    // neither mark may leak into the text file.
    EXPECT_FALSE(text.contains(QChar::ObjectReplacementCharacter));

    ASSERT_TRUE(saveDocument(control, path("r.htm")).ok);
    const QString html = QString::fromUtf8(readAll(path("r.htm")));
    EXPECT_TRUE(html.contains(sample::kAccented.toHtmlEscaped())) << qPrintable(html.left(2000));
    // Both the PNG and the JPEG are embedded as data URIs, so the page needs no picture files
    // beside it.
    EXPECT_EQ(html.count(QStringLiteral("src=\"data:image/")), 2);

    ASSERT_TRUE(saveDocument(control, path("r.RTF")).ok);
    // Unlike the native file, an .rtf file has no header before the RTF.
    EXPECT_EQ(readAll(path("r.RTF")), writeRtf(control.document(), control.pageLayout()));
}

TEST_F(DocumentSave, PdfHasThePageSizeAndTheText)
{
    // Saved before the tools are looked up, so a machine without them still checks that the save
    // succeeds.
    ASSERT_TRUE(saveDocument(control, path("r.pdf")).ok);
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdftotext.isEmpty() || pdfinfo.isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    const QString info = runTool(pdfinfo, { path("r.pdf") });
    // 11906 x 16837 twips, A4; two pages, the second after the form feed.
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << qPrintable(info);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << qPrintable(info);
    const QString text
        = runTool(pdftotext, { QStringLiteral("-layout"), path("r.pdf"), QStringLiteral("-") });
    EXPECT_TRUE(text.contains(QStringLiteral("RELAZIONE TECNICA")));
    EXPECT_TRUE(text.contains(QStringLiteral("COSTI PER LA REGOLARIZZAZIONE")));
    const qsizetype formFeed = text.indexOf(u'\f');
    EXPECT_GT(text.indexOf(QStringLiteral("Seconda pagina")), formFeed);
    // Needed beside the check above: without a form feed indexOf gives -1, and any text found
    // would then count as lying after it.
    EXPECT_GT(formFeed, 0);
}

TEST_F(DocumentSave, WithoutLibreOfficeWordFailsWithAMessage)
{
    const QTemporaryDir emptyBin;
    // An empty folder as the whole PATH hides an installed LibreOffice. The trailing underscore
    // keeps the variable from hiding the fixture's path(), which is called below.
    ScopedEnvironment path_("PATH", emptyBin.path().toLocal8Bit());
    EXPECT_FALSE(isWordFormatAvailable());
    const SaveResult result = saveDocument(control, path("r.doc"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, kTestoWordNonDisponibile);
    EXPECT_FALSE(QFile::exists(path("r.doc")));
}

class LibreOfficeSave : public DocumentSave
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running. The base SetUp has to be called
        // by hand, or the control would stay empty.
        if (!isWordFormatAvailable())
            GTEST_SKIP() << "LibreOffice is not installed";
        DocumentSave::SetUp();
    }
};

// LibreOffice, reading our RTF independently, sees its text and its table.
TEST_F(LibreOfficeSave, LibreOfficeReadsOurRtf)
{
    ASSERT_TRUE(saveDocument(control, path("r.rtf")).ok);
    // A profile of its own keeps this run apart from the user's settings and from a LibreOffice
    // that is already open.
    const QString profile = QUrl::fromLocalFile(path("profile")).toString();
    runTool(libreOfficeProgram(),
        { QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
            QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
            QStringLiteral("--outdir"), path("out"), path("r.rtf") });
    const QString text = QString::fromUtf8(readAll(path("out/r.txt")));
    for (const QString& expected :
        { QStringLiteral("RELAZIONE TECNICA"), sample::kAccented, sample::kBeyondCp1252,
            QStringLiteral("COSTI PER LA REGOLARIZZAZIONE"), QStringLiteral("€ 1.250,00") })
        EXPECT_TRUE(text.contains(expected)) << qPrintable(expected) << "\n" << qPrintable(text);
}

TEST_F(LibreOfficeSave, WordDocumentReadsBackWithAntiword)
{
    NativeHeader header;
    ASSERT_TRUE(saveDocument(control, path("relazione.DOC"), 0, &header).ok);
    EXPECT_EQ(header.state, 0);
    const QByteArray doc = readAll(path("relazione.DOC"));
    // The signature of an OLE compound file, the container of binary Word documents; RTF merely
    // named .DOC would fail here.
    ASSERT_TRUE(doc.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
    QString reader = QStandardPaths::findExecutable(QStringLiteral("antiword"));
    QStringList arguments = { QStringLiteral("-m"), QStringLiteral("UTF-8.txt"), path("relazione.DOC") };
    // catdoc stands in for antiword and needs different arguments to print UTF-8.
    if (reader.isEmpty()) {
        reader = QStandardPaths::findExecutable(QStringLiteral("catdoc"));
        arguments = { QStringLiteral("-d"), QStringLiteral("utf-8"), path("relazione.DOC") };
    }
    if (reader.isEmpty())
        GTEST_SKIP() << "neither antiword nor catdoc is installed";
    const QString text = runTool(reader, arguments);
    for (const char* expected : { "RELAZIONE TECNICA", "DATI CATASTALI", "COSTI PER LA REGOLARIZZAZIONE",
             "60 giorni", "Conformità", "perché" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << qPrintable(text);
    // The folder holds the document alone: the conversion worked elsewhere.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("relazione.DOC") });
}
