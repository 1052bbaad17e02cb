/*
 * Checks PdfPageText, which turns each text-showing operator of a page into one line of the form
 * x,y,#colour,size,"font","text". Most PDFs are drawn by reportlab from a JSON description through
 * testpdf::drawPdf; handMadePdf writes one byte by byte for the operators reportlab does not use.
 * After open or openData, the tests compare pageLines for single pages and allLines for the whole
 * document, including its limits. The last group calls formatLine directly on single runs, with no
 * PDF at all.
 */
#include "platform/pdf/PdfPageText.h"

#include "platform/pdf/QStringPrinter.h"
#include "platform/pdf/RunsToPdf.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A PDF written by hand, for operators that reportlab never emits: several Tj in one BT, TJ arrays,
// the ' and " operators, a form XObject, a font name with a subset tag and a comma.
QByteArray handMadePdf(const QByteArray& content, const QByteArray& form)
{
    // The position in this list sets the object number, index + 1, and the references inside the
    // text count on it: 1 is the catalog, 4 the content, 5 and 6 the fonts, 7 the form XObject.
    // Moving an entry breaks them. The lengths are taken from the arrays, so callers can pass
    // content of any size.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 842 595] /Contents 4 0 R /Resources << /Font << /F1 5 0 "
        "R "
        "/F2 6 0 R >> /XObject << /X1 7 0 R >> >> >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Arial,Bold /Encoding /WinAnsiEncoding >>",
        "<< /Type /XObject /Subtype /Form /BBox [0 0 500 500] /Resources << /Font << /F1 5 0 R >> >> /Length "
            + QByteArray::number(form.size()) + " >>\nstream\n" + form + "\nendstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // The offset is noted before the object is added, because the cross-reference table must
        // give the byte where "1 0 obj" and the others begin.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table has one entry more than there are objects, for the free entry 0. An entry is
    // exactly 20 bytes, counting the space before the newline: 10 digits, a space, 5 digits, a
    // space, the letter, a space and the newline. Readers compute positions from that length, so
    // the space must stay.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

class PdfPageTextFiles : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Draws a description to a new file. The counter goes up at every call, so a second drawing in
    // the same test gets its own name.
    QString draw(const QJsonObject& description)
    {
        const QString path = m_dir.filePath(QStringLiteral("fixture%1.pdf").arg(++m_count));
        QString error;
        EXPECT_TRUE(testpdf::drawPdf(description, path, &error)) << error.toStdString();
        return path;
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

// A run without font, size or colour. At the start of a page it comes out as black 8-point
// Helvetica, as the expected lines show; later it keeps what the run before it set.
QJsonObject run(double x, double y, const QString& text)
{
    return QJsonObject { { "x", x }, { "y", y }, { "text", text } };
}

} // namespace

TEST_F(PdfPageTextFiles, OneLinePerDrawStringInDrawingOrder)
{
    // Drawn right to left and bottom to top: the lines keep the drawing order, not the reading order.
    QJsonObject red = run(31.999, 300, QStringLiteral("Indirizzo"));
    red.insert("rgb", QJsonArray { 255, 0, 0 });
    red.insert("size", 10.5);
    // Colour and size are set again here because the red and the 10.5 points of the run before
    // would otherwise carry over.
    QJsonObject bold = run(50, 200, QStringLiteral("Euro 1.234,56"));
    bold.insert("font", "Times-Bold");
    bold.insert("rgb", QJsonArray { 0, 0, 0 });
    bold.insert("size", 8);
    const QJsonObject description { { "pagesize", QJsonArray { 842, 595 } },
        { "pages",
            QJsonArray {
                QJsonObject { { "runs",
                    QJsonArray { run(562, 100, QStringLiteral("VIA ROMA, 10; piano 2")), run(116, 500, "12"),
                        run(165.25, 500, QStringLiteral("say \"hi\" Città")), red, bold } } },
                QJsonObject { { "runs", QJsonArray { run(40, 40, QStringLiteral("second page")) } } },
            } } };
    PdfPageText pdf;
    ASSERT_TRUE(pdf.open(draw(description))) << pdf.errorString().toStdString();
    ASSERT_EQ(pdf.pageCount(), 2);
    const QStringList expected {
        QStringLiteral("562.00,100.00,#000000,8.00,\"Helvetica\",\"VIA ROMA, 10; piano 2\""),
        QStringLiteral("116.00,500.00,#000000,8.00,\"Helvetica\",\"12\""),
        QStringLiteral("165.25,500.00,#000000,8.00,\"Helvetica\",\"say \\\"hi\\\" Città\""),
        QStringLiteral("32.00,300.00,#FF0000,10.50,\"Helvetica\",\"Indirizzo\""),
        QStringLiteral("50.00,200.00,#000000,8.00,\"Times-Bold\",\"Euro 1.234,56\""),
    };
    EXPECT_EQ(pdf.pageLines(0), expected);
    EXPECT_EQ(pdf.pageLines(1),
        QStringList { QStringLiteral("40.00,40.00,#000000,8.00,\"Helvetica\",\"second page\"") });
    // The document has pages 0 and 1; a page past the end gives no lines instead of an error.
    EXPECT_TRUE(pdf.pageLines(2).isEmpty());

    QStringList all;
    ASSERT_TRUE(pdf.allLines(&all));
    EXPECT_EQ(all, expected + pdf.pageLines(1));
}

TEST_F(PdfPageTextFiles, CoordinatesFromThePageBoxOfAnUnrotatedPage)
{
    // Positions count from the lower left corner of the crop box: with the box at (10, 20), text
    // drawn at (40, 40) is reported at (30, 20). The second page is turned by 90 degrees, but its
    // text keeps the coordinates it was drawn with, (116, 40).
    const QJsonObject description { { "pagesize", QJsonArray { 842, 595 } },
        { "pages",
            QJsonArray {
                QJsonObject { { "cropbox", QJsonArray { 10, 20, 800, 580 } },
                    { "runs", QJsonArray { run(40, 40, "crop") } } },
                QJsonObject { { "rotate", 90 }, { "runs", QJsonArray { run(116, 40, "turned") } } },
            } } };
    PdfPageText pdf;
    ASSERT_TRUE(pdf.open(draw(description)));
    EXPECT_EQ(
        pdf.pageLines(0), QStringList { QStringLiteral("30.00,20.00,#000000,8.00,\"Helvetica\",\"crop\"") });
    EXPECT_EQ(pdf.pageLines(1),
        QStringList { QStringLiteral("116.00,40.00,#000000,8.00,\"Helvetica\",\"turned\"") });
}

TEST(PdfPageText, EveryTextOperatorIsOneRun)
{
    // Td moves from the start of the current line, so "second" is at 100 + 50 = 150. The -200 in
    // the TJ array is kerning and adds no space to "kern". With a leading of 12, ' goes from 460
    // to 448 and " to 436. The empty Tj gives no line. For "scaled", the cm shift of (50, 10) is
    // added to (20, 300), giving (70, 310), and the doubling matrix turns 9 points into 18.
    const QByteArray content = "BT /F1 8 Tf 100 500 Td (first) Tj 50 0 Td (second) Tj ET\n"
                               "BT /F1 8 Tf 100 480 Td [(ke) -200 (rn)] TJ ET\n"
                               "BT /F1 8 Tf 12 TL 100 460 Td (line1) Tj (apos) ' 1 2 (quote) \" ET\n"
                               "BT /F1 8 Tf 100 400 Td () Tj ET\n"
                               "q 1 0 0 1 50 10 cm BT /F2 9 Tf 2 0 0 2 20 300 Tm (scaled \"q\") Tj ET Q\n"
                               "q 1 0 0 1 200 100 cm /X1 Do Q\n"
                               "BT /F1 8 Tf 0.2 0.4 0.6 rg 100 200 Td (ab) Tj ET\n";
    // The content places this form at (200, 100), so its text at (5, 5) is reported at (205, 105),
    // in the place where Do is called.
    const QByteArray form = "BT /F1 8 Tf 5 5 Td (in form) Tj ET";
    PdfPageText pdf;
    ASSERT_TRUE(pdf.openData(handMadePdf(content, form))) << pdf.errorString().toStdString();
    // The last colour is 0.2, 0.4, 0.6 of 255, that is 51, 102 and 153, or #336699.
    const QStringList expected {
        QStringLiteral("100.00,500.00,#000000,8.00,\"Helvetica\",\"first\""),
        QStringLiteral("150.00,500.00,#000000,8.00,\"Helvetica\",\"second\""),
        QStringLiteral("100.00,480.00,#000000,8.00,\"Helvetica\",\"kern\""),
        QStringLiteral("100.00,460.00,#000000,8.00,\"Helvetica\",\"line1\""),
        QStringLiteral("100.00,448.00,#000000,8.00,\"Helvetica\",\"apos\""),
        QStringLiteral("100.00,436.00,#000000,8.00,\"Helvetica\",\"quote\""),
        QStringLiteral("70.00,310.00,#000000,18.00,\"Arial-Bold\",\"scaled \\\"q\\\"\""),
        QStringLiteral("205.00,105.00,#000000,8.00,\"Helvetica\",\"in form\""),
        QStringLiteral("100.00,200.00,#336699,8.00,\"Helvetica\",\"ab\""),
    };
    EXPECT_EQ(pdf.pageLines(0), expected);
}

TEST_F(PdfPageTextFiles, ScannedPageHasNoText)
{
    const QJsonObject description { { "pages", QJsonArray { QJsonObject { { "image", true } } } } };
    PdfPageText pdf;
    ASSERT_TRUE(pdf.open(draw(description)));
    // The old entry shows that allLines replaces the list. A page with an image and no text is a
    // success with an empty result, not a failure.
    QStringList lines { QStringLiteral("stale") };
    EXPECT_TRUE(pdf.allLines(&lines));
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(PdfPageTextFiles, WhatIsNotAPdfDoesNotOpen)
{
    const QString textFile = m_dir.filePath(QStringLiteral("survey.pdf"));
    QFile file(textFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content imitates a line of this class's own output, so neither that nor the .pdf
    // extension may make it pass.
    file.write("116.00,500.00,#000000,8.00,\"Helvetica\",\"12\"\r\nnot a PDF at all\r\n");
    // Closing writes the buffered bytes out before the file is opened again for reading.
    file.close();

    PdfPageText pdf;
    EXPECT_FALSE(pdf.open(textFile));
    EXPECT_FALSE(pdf.isOpen());
    EXPECT_FALSE(pdf.errorString().isEmpty());
    EXPECT_EQ(pdf.pageCount(), 0);
    // The same object is tried again after a failure; a missing file and empty data are refused
    // too.
    EXPECT_FALSE(pdf.open(m_dir.filePath(QStringLiteral("missing.pdf"))));
    EXPECT_FALSE(pdf.openData(QByteArray()));
}

TEST_F(PdfPageTextFiles, ReadingStopsEmptyBeyondTheLimits)
{
    const QJsonObject description { { "pages",
        QJsonArray { QJsonObject { { "runs", QJsonArray { run(10, 500, "a"), run(10, 490, "b") } } },
            QJsonObject { { "runs", QJsonArray { run(10, 500, "c") } } } } } };
    PdfPageText pdf;
    ASSERT_TRUE(pdf.open(draw(description)));
    QStringList lines;
    // The limits are pages, then lines. The document has 2 pages and 3 lines, so { 2, 3 } fits
    // exactly: a limit is the largest count allowed.
    EXPECT_TRUE(pdf.allLines(&lines, { 2, 3 }));
    EXPECT_EQ(lines.size(), 3);
    // The list still holds the 3 lines of the call before, so finding it empty proves that a
    // refusal clears it and hands over no partial result.
    EXPECT_FALSE(pdf.allLines(&lines, { 1, 0 }));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_FALSE(pdf.allLines(&lines, { 0, 2 }));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_FALSE(pdf.allLines(&lines, { 0, 1 }));
    EXPECT_TRUE(lines.isEmpty());
}

// One run and the exact line it must become.
struct FormatCase
{
    const char* name;
    // The braces in the cases fill it in this order: x, y, colour as 0xRRGGBB, size, font name,
    // text.
    PdfTextRun run;
    const char* line;
};

class PdfLineFormat : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(PdfLineFormat, Formats)
{
    // Numbers are rounded to two decimals: 114.506 gives 114.51 and a size of 7.999 gives 8.00.
    // -0.001 rounds to zero and must lose its minus sign, while -12.5 keeps it as -12.50.
    EXPECT_EQ(PdfPageText::formatLine(GetParam().run), QString::fromUtf8(GetParam().line));
}

// A subset tag is six capitals and a plus: "ABCDEF+" is dropped, but "AbCDEF+" has a small letter
// and stays. In font names a comma or a quote becomes a hyphen; in the text a quote gets a
// backslash. Control characters become one space each, so "b\r\nc" keeps two spaces between its
// letters. The literal is split after \x7f because the d that follows would be read as another hex
// digit.
INSTANTIATE_TEST_SUITE_P(Lines, PdfLineFormat,
    ::testing::Values(
        FormatCase { "rounded_not_truncated", { 31.999, 114.506, 0x000000, 7.999, "Helvetica", "x" },
            "32.00,114.51,#000000,8.00,\"Helvetica\",\"x\"" },
        FormatCase { "negative_zero", { -0.001, -12.5, 0x0A0B0C, 8, "F", "x" },
            "0.00,-12.50,#0A0B0C,8.00,\"F\",\"x\"" },
        FormatCase { "subset_tag_dropped", { 1, 2, 0xFFFFFF, 8, "ABCDEF+Arial,Bold", "x" },
            "1.00,2.00,#FFFFFF,8.00,\"Arial-Bold\",\"x\"" },
        FormatCase { "not_a_subset_tag", { 1, 2, 0, 8, "AbCDEF+Arial", "x" },
            "1.00,2.00,#000000,8.00,\"AbCDEF+Arial\",\"x\"" },
        FormatCase {
            "quote_in_font", { 1, 2, 0, 8, "Odd\"Name", "x" }, "1.00,2.00,#000000,8.00,\"Odd-Name\",\"x\"" },
        FormatCase { "quotes_escaped", { 1, 2, 0, 8, "F", "5\" \"A\"" },
            "1.00,2.00,#000000,8.00,\"F\",\"5\\\" \\\"A\\\"\"" },
        FormatCase { "controls_blank",
            { 1, 2, 0, 8, "F",
                QString::fromUtf8("a\tb\r\nc\x7f"
                                  "d\u0085e") },
            "1.00,2.00,#000000,8.00,\"F\",\"a b  c d e\"" },
        FormatCase { "no_font_name", { 1, 2, 0, 8, "", "Città" }, "1.00,2.00,#000000,8.00,\"\",\"Città\"" }),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });
