/*
 * Checks the RTF writer and reader against each other, against literal RTF and against the unrtf
 * program. The sample document goes through writeRtf and back through readRtf, and text outlines
 * of both documents are compared. A table of small inputs covers character decoding, skipped
 * groups and malformed text; separate tests cover nesting, rejection, pictures and tables. The
 * last test writes the same inputs out as fuzzing seeds, so a case added to the table becomes a
 * seed too.
 */
#include "DocumentDump.h"
#include "SampleDocument.h"
#include "platform/textcontrol/RtfReader.h"
#include "platform/textcontrol/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextTable>
#include <gtest/gtest.h>

using namespace textcontrol;

namespace {

QString plain(const QTextDocument& d) { return d.toPlainText(); }

// Looks only at direct children of the root frame, so a table nested in a cell is not found. The
// document owns the result, which is null when there is no table.
QTextTable* firstTable(const QTextDocument& d)
{
    // currentFrame() is null while the iterator stands on a paragraph; qobject_cast passes that
    // null on and the loop continues.
    for (auto it = d.rootFrame()->begin(); !it.atEnd(); ++it)
        if (auto* t = qobject_cast<QTextTable*>(it.currentFrame()))
            return t;
    return nullptr;
}

}

// What the writer puts out comes back from the reader with the same structure and formats.
TEST(Rtf, WriterOutputReadsBackTheSame)
{
    TextControl control;
    sample::fill(control);
    const QByteArray rtf = writeRtf(control.document(), control.pageLayout());

    QTextDocument back;
    // Starts from values unlike the sample's, so the comparison below shows that the reader filled
    // in the layout.
    PageLayout page { 1, 1, 1, 1, 1, 1 };
    ASSERT_TRUE(readRtf(rtf, back, &page));
    EXPECT_EQ(dump::document(back).toStdString(), dump::document(control.document()).toStdString());
    EXPECT_EQ(page, control.pageLayout());
    // Written again, the text is the same byte for byte.
    EXPECT_EQ(writeRtf(back, page).toStdString(), rtf.toStdString());
}

TEST(Rtf, TablesKeepExactWidthsAndPerCellBorders)
{
    TextControl control;
    sample::fill(control);
    const QByteArray rtf = writeRtf(control.document(), control.pageLayout());
    // Cumulative right edges of 6150, 2700 and 1350 twips.
    EXPECT_TRUE(rtf.contains("\\cellx6150\n")) << rtf.constData();
    // Each edge adds the next column's width: 6150 + 2700 = 8850, and 8850 + 1350 = 10200.
    EXPECT_TRUE(rtf.contains("\\cellx8850\n"));
    EXPECT_TRUE(rtf.contains("\\cellx10200\n"));
    // The heading row: all four borders of 1 twip and the grey background (colour 1 or later).
    EXPECT_TRUE(rtf.contains("\\clbrdrt\\brdrs\\brdrw1\\clbrdrl\\brdrs\\brdrw1\\clbrdrb\\brdrs\\brdrw1"
                             "\\clbrdrr\\brdrs\\brdrw1\\clcbpat"));
    // The last row: top, bottom and left on the first cell; none on the second; right 20 on the third.
    EXPECT_TRUE(
        rtf.contains("\\clbrdrt\\brdrs\\brdrw1\\clbrdrl\\brdrs\\brdrw1\\clbrdrb\\brdrs\\brdrw1\\cellx6150"));
    // Cell properties in RTF apply to the next \cellx. The bare \cellx8850 therefore shows that
    // the middle cell takes no border from either neighbour.
    EXPECT_TRUE(rtf.contains(
        "\\trowd\\trgaph0\\trleft0\n\\clbrdrt\\brdrs\\brdrw1\\clbrdrl\\brdrs\\brdrw1"
        "\\clbrdrb\\brdrs\\brdrw1\\cellx6150\n\\cellx8850\n\\clbrdrr\\brdrs\\brdrw20\\cellx10200"));

    QTextDocument back;
    ASSERT_TRUE(readRtf(rtf, back));
    QTextTable* table = firstTable(back);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 3);
    // The reader has to turn the edges back into widths by subtraction, without rounding them to
    // pixels.
    EXPECT_EQ(table->format().property(ColumnWidthsTwips).toList(), (QVariantList { 6150, 2700, 1350 }));
}

TEST(Rtf, CharactersOutsideTheCodePageGoOutAsUnicode)
{
    TextControl control;
    control.setSelText(QStringLiteral("à€Ł𝄞"));
    const QByteArray rtf = writeRtf(control.document(), control.pageLayout());
    // In Windows-1252 à is E0 and € is 80, so both go out as hex escapes. Ł is U+0141, or 321. The
    // clef lies beyond U+FFFF and becomes the surrogates D834 and DD1E, written as signed 16-bit
    // numbers: 55348 - 65536 = -10188 and 56606 - 65536 = -8930. Each ? is the fallback for
    // readers without Unicode.
    EXPECT_TRUE(rtf.contains("\\'e0\\'80\\u321?\\u-10188?\\u-8930?")) << rtf.constData();
    // Pure ASCII output cannot change meaning with the code page a reader assumes.
    for (char c : rtf)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80);
}

struct ReaderCase
{
    const char* name;
    // Ends at the first zero byte, because it is turned into a QByteArray without a length.
    const char* rtf;
    const char* text; // plain text of the document read
};

class RtfReaderCases : public ::testing::TestWithParam<ReaderCase>
{
};

TEST_P(RtfReaderCases, ReadsTheText)
{
    QTextDocument document;
    ASSERT_TRUE(readRtf(QByteArray(GetParam().rtf), document));
    EXPECT_EQ(plain(document), QString::fromUtf8(GetParam().text));
}

const ReaderCase kReaderCases[] = {
    ReaderCase { "UnicodeWithFallback", R"({\rtf1\ansi\uc1 a\u8364?b\uc2\u321\'4c\'4cc\par})", "a€bŁc" },
    ReaderCase { "UnicodeFallbackEndsAtGroup", R"({\rtf1{\uc3\u8364}xyz\par})", "€xyz" },
    ReaderCase { "SurrogatePair", R"({\rtf1\u-10188?\u-8930?\par})", "𝄞" },
    ReaderCase { "HexInDocumentCodePage", R"({\rtf1\ansi\ansicpg1252 perch\'e9 \'80\par})", "perché €" },
    ReaderCase { "HexInFontCharset",
        R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1\fcharset238 Arial CE;}}\f1 \'a3\'f3d\'9f\f0 \'e8\par})",
        "Łódźè" },
    ReaderCase { "RawEightBitBytes", "{\\rtf1\\ansi caf\xe9\\par}", "café" },
    ReaderCase { "UnknownStarredDestinationSkipped",
        R"({\rtf1 a{\*\unknownthing {nested} text}b{\*\shppict c}\par})", "abc" },
    ReaderCase { "HeadersAndInfoSkipped",
        R"({\rtf1{\info{\title T}}{\header H}{\footer F}{\stylesheet{\s0 Normal;}}body\par})", "body" },
    ReaderCase {
        "FieldResultKept", R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}\par})", "link" },
    ReaderCase { "NonShapePictureSkipped", R"({\rtf1 a{\nonshppict{\pict\wmetafile8 0102}}b\par})", "ab" },
    ReaderCase { "BinarySkippedOutsidePicture", "{\\rtf1 a\\bin3 }}}b\\par}", "ab" },
    ReaderCase { "EscapesAndSymbols", R"({\rtf1 \{x\}\\ \emdash\~\lquote q\rquote\tab t\line l\par})",
        "{x}\\ — ‘q’\tt\nl" },
    ReaderCase { "ParagraphsAndPage", R"({\rtf1 one\par two\page three\par})", "one\ntwo\nthree" },
    ReaderCase { "ListTextKept", R"({\rtf1{\pntext 1.\tab}item\par})", "1.\titem" },
    ReaderCase { "UnbalancedClosing", R"({\rtf1 a}}}b\par)", "ab" },
    ReaderCase { "MissingClosing", R"({\rtf1 a{\b b)", "ab" },
    ReaderCase { "HugeNumbers", R"({\rtf1\fs99999999999999\li-99999999999 x\u99999999999?\par})", "x\uffff" },
};

// The name field becomes part of the test name, and also of the seed file name below, so it must
// be unique.
INSTANTIATE_TEST_SUITE_P(Rtf, RtfReaderCases, ::testing::ValuesIn(kReaderCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Rtf, DeepNestingIsSkippedWithoutExhaustingTheStack)
{
    QByteArray rtf = "{\\rtf1 a";
    // Recursion per brace could overflow the stack at this depth. The reader must still match the
    // closing braces, or the b after them would be lost with the skipped text.
    rtf += QByteArray(100000, '{') + "deep" + QByteArray(100000, '}');
    rtf += "b\\par}";
    QTextDocument document;
    ASSERT_TRUE(readRtf(rtf, document));
    EXPECT_EQ(plain(document), QStringLiteral("ab"));
}

TEST(Rtf, RejectsWhatIsNotRtf)
{
    QTextDocument document;
    // Text already in the document shows that a refused input leaves the target untouched.
    document.setPlainText(QStringLiteral("kept"));
    // RTF control words are case-sensitive, so an upper-case \RTF1 is no valid opening.
    EXPECT_FALSE(readRtf("{\\RTF1 x}", document));
    EXPECT_FALSE(readRtf("plain text", document));
    EXPECT_FALSE(readRtf(QByteArray(), document));
    EXPECT_EQ(plain(document), QStringLiteral("kept"));
    EXPECT_TRUE(isRtf("  \r\n{\\rtf1}"));
}

TEST(Rtf, PicturesFromHexAndBinary)
{
    const QByteArray png = sample::pictureBytes("PNG", QSize(40, 20), Qt::red);
    // The goal of 600 by 300 twips is 40 by 20 pixels at 15 twips each, and the 50% scale shows it
    // as 20 by 10. The second picture gives no goal or scale and stays at 100%; its \bin length
    // must equal the raw byte count, since the data may contain braces.
    const QByteArray rtf
        = "{\\rtf1{\\pict\\pngblip\\picw40\\pich20\\picwgoal600\\pichgoal300\\picscalex50\\picscaley50 "
        + png.toHex() + "}{\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png
        + "}{\\pict\\wmetafile8 0102}\\par}";
    QTextDocument document;
    ASSERT_TRUE(readRtf(rtf, document));
    const QString outline = dump::document(document);
    EXPECT_EQ(outline.count(QStringLiteral("[img png 40x20 50%/50% shown 20x10]")), 1) << qPrintable(outline);
    EXPECT_EQ(outline.count(QStringLiteral("[img png 40x20 100%/100% shown 40x20]")), 1)
        << qPrintable(outline);
    // Counts every picture, so the metafile must have been dropped.
    EXPECT_EQ(outline.count(QStringLiteral("[img")), 2);
}

TEST(Rtf, TableCellsRowsAndBordersFromAnotherWriter)
{
    // As word processors write it: row properties repeated on every row, \brdrnone, shading.
    const QByteArray rtf = R"({\rtf1{\colortbl;\red192\green192\blue192;}
before\par
\trowd\clbrdrt\brdrs\brdrw15\clbrdrb\brdrnone\clcbpat1\cellx2000\cellx5000
\pard\intbl A1\cell A2\par second line\cell\row
\trowd\cellx2000\cellx5000\pard\intbl B1\cell B2\cell\row
\pard after\par})";
    QTextDocument document;
    ASSERT_TRUE(readRtf(rtf, document));
    // The default family depends on the machine, so it is read from the document. The size is
    // RTF's default of 24 half-points, or 12 points.
    const std::string font = "{" + document.defaultFont().family().toStdString() + " 12}";
    // Edges 2000 and 5000 give widths 2000 and 3000. \brdrnone counts as no border, and \clcbpat1
    // is the first colour after the automatic one: 192 is hex c0. The second \trowd clears the
    // first row's border and shading, so row 1 has neither.
    EXPECT_EQ(dump::document(document).toStdString(),
        "P(a1)" + font
            + "before\n"
              "TABLE widths 2000 3000\n"
              " cell 0,0 borders 15 - - - bg #c0c0c0: P(a1)"
            + font
            + "A1\n"
              " cell 0,1 borders - - - -: P(a1)"
            + font + "A2\nP(a1)" + font
            + "second line\n"
              " cell 1,0 borders - - - -: P(a1)"
            + font
            + "B1\n"
              " cell 1,1 borders - - - -: P(a1)"
            + font
            + "B2\n"
              "P(a1)"
            + font + "after\n");
}

// An independent reader sees the text of our RTF: unrtf.
TEST(Rtf, UnrtfReadsOurOutput)
{
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (unrtf.isEmpty())
        GTEST_SKIP() << "unrtf is not installed";
    TextControl control;
    sample::fill(control);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.rtf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(writeRtf(control.document(), control.pageLayout()));
    // Closing flushes the buffered bytes to disk before the other process opens the file.
    file.close();
    QProcess process;
    process.start(unrtf, { QStringLiteral("--html"), QStringLiteral("--nopict"), path });
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    for (const char* text : { "RELAZIONE TECNICA", "DATI CATASTALI", "COSTI PER LA REGOLARIZZAZIONE",
             "60 giorni", "Seconda pagina", "{graffe}" })
        EXPECT_TRUE(html.contains(QLatin1String(text))) << text << "\n" << qPrintable(html);
    // unrtf writes characters beyond ASCII as HTML entities.
    EXPECT_TRUE(html.contains(QStringLiteral("Conformit&agrave;"))
        || html.contains(QStringLiteral("Conformit&#224;")) || html.contains(QStringLiteral("Conformità")))
        << qPrintable(html);
}

// Not a check: with ARDEVO_FUZZ_CORPUS_DIR set, writes the seeds of the reader's fuzzing corpus
// (fuzz/platform/rtf) from the sample document and the reader cases above.
TEST(Rtf, WritesTheFuzzingSeeds)
{
    const QString folder = qEnvironmentVariable("ARDEVO_FUZZ_CORPUS_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "ARDEVO_FUZZ_CORPUS_DIR is not set";
    ASSERT_TRUE(QDir().mkpath(folder));
    // ASSERT_TRUE returns only from the lambda: a file that cannot be opened fails the test, but
    // the remaining seeds are still written.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    TextControl control;
    sample::fill(control);
    write(QStringLiteral("sample.rtf"), writeRtf(control.document(), control.pageLayout()));
    // A small second document puts a table, a column width, cell borders and a picture into a
    // short seed.
    TextControl small;
    small.setSelText(QStringLiteral("Tabella\r\n"));
    const int id = small.tableInsert(2, 2);
    small.setTableCellText(id, 1, 1, QStringLiteral("a"));
    // Row 0 addresses the whole column.
    small.setTableCellAttribute(id, 0, 1, CellAttribute::ColumnWidth, 2000);
    small.setTableCellAttribute(id, 1, 2, CellAttribute::AllBorders, 1);
    small.insertPicture(sample::pictureBytes("PNG", QSize(2, 2), Qt::red), 50, 50, 0);
    write(QStringLiteral("table.rtf"), writeRtf(small.document(), small.pageLayout()));
    for (const ReaderCase& c : kReaderCases)
        write(QStringLiteral("case-%1.rtf").arg(QLatin1String(c.name)), QByteArray(c.rtf));
}
