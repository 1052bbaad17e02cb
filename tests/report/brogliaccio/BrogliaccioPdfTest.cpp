/*
 * Checks the printed list of properties on two paths that start from the same snapshot.
 * EseguiStampaBrogliaccioImmobili runs the whole job: it reads the letterhead from the system
 * folder, writes the PDF to the work folder and opens it through the recorded shell, and pdftotext
 * then gives back the text. The draw helper stops at the ReportCanvas, whose page records give
 * exact positions, fonts and lines that the extracted text cannot show. The quota cases go below
 * both and test the row data alone.
 */
#include "BrogliaccioFixture.h"
#include "platform/reportcanvas/ReportCanvas.h"
#include "report/core/StampaBrogliaccioImmobili.h"

#include <QFile>

namespace {

using Brogliaccio = BrogliaccioFixture;

// Tolerance for coordinates that went through floating point arithmetic.
const double kEps = 1e-6;

/// The text of a page above its rows: header, labels ("Valore" above and "Catastale" below the
/// others).
const QStringList kTableHead { QStringLiteral("BROGLIACCIO IMMOBILI Studio Tecnico Verdi"),
    QStringLiteral("Valore"),
    QStringLiteral("# Comune Sez FGL Num Sub Ubicazione ZC CAT CL Consis ... Rendita Quota"),
    QStringLiteral("Catastale") };

/// The rows a page prints: the lines of its text that begin with a row number.
QStringList rowLines(const QStringList& lines)
{
    // The header, the labels and the footer begin with a letter or "#", so a leading digit is
    // enough to tell a row. The check for an empty line has to come before at(0).
    QStringList rows;
    for (const QString& line : lines)
        if (!line.isEmpty() && line.at(0).isDigit())
            rows << line;
    return rows;
}

/// Draws the list of \a snapshot on \a report as the PDF run does, without writing it.
void draw(ReportCanvas& report, const CaseSnapshot& snapshot)
{
    // The order matters: the letterhead and the page setup are in place before begin(), and the
    // pages are inspected only after finishToPdf() has closed the report. The letterhead is passed
    // in directly, so this path does not read INTESTAZIONE.CDS.
    TStampaBrogliaccioImmobiliForm form(snapshot, 1);
    form.setIntestazione(SnapshotRows({ "RAGIONESOCIALE" }).add({ "Studio Tecnico Verdi" }).rows().first());
    form.preparaReport(report);
    report.begin();
    form.RvSystem1Print(report);
    ASSERT_FALSE(report.finishToPdf(DocumentInfo {}).isEmpty()) << report.errorString().toStdString();
}

TEST_F(Brogliaccio, ThePdfListsThePropertiesInTheirOrderAndOpens)
{
    // The two LECCO rows stand apart so that any sorting or grouping by town would change the
    // result. The quotas cover 1/2, a zero denominator (1/0 prints as 1/1) and both parts zero
    // (0/1).
    const CaseSnapshot snapshot = pratica({
        { QStringLiteral("LECCO"), QStringLiteral("Via Roma 1"), 1234.56, 1, 2, 129628.8 },
        { QStringLiteral("COMO"), QStringLiteral("Piazza Duomo"), 0, 1, 0, 0 },
        { QStringLiteral("LECCO"), QStringLiteral("Via Milano 3"), 98.7, 0, 0, 10363.5 },
    });
    EseguiStampaBrogliaccioImmobili(snapshot, 1);

    const QString pdf = workFile(QStringLiteral("BROGLIACCIO IMMOBILI.PDF"));
    // Comparing the whole list also proves that the file was opened exactly once.
    EXPECT_EQ(m_shell.opened(), QStringList { pdf });
    EXPECT_TRUE(m_boxes.shown().isEmpty()) << m_boxes.texts().join(QLatin1Char('|')).toStdString();
    // "Consistenza" is wider than its column allows and is shortened.
    const QStringList lines = pageLines(pdf, 1);
    EXPECT_EQ(lines,
        QStringList(kTableHead)
            << QStringLiteral("1 LECCO B 10 100 1 Via Roma 1 1 A/2 3 5 vani 1.234,56 1/2 129.628,80")
            << QStringLiteral("2 COMO B 11 101 2 Piazza Duomo 1 A/2 3 5 vani 0,00 1/1 0,00")
            << QStringLiteral("3 LECCO B 12 102 3 Via Milano 3 1 A/2 3 5 vani 98,70 0/1 10.363,50")
            << QStringLiteral("Pagina 1 di 1"))
        << lines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Brogliaccio, EveryPageCarriesTheFrameLinesAndLabelsWhereTheyBelong)
{
    ReportCanvas report;
    draw(report, pratica(molti(1)));
    ASSERT_EQ(report.pages().size(), 1);
    const PageRecord& page = report.pages().first();
    EXPECT_EQ(page.orientation, PageOrientation::Landscape);

    QVector<RectShape> frames;
    QList<double> verticals;
    QList<double> horizontals;
    for (const DisplayItem& item : page.items) {
        if (const auto* rect = std::get_if<RectShape>(&item))
            frames << *rect;
        if (const auto* line = std::get_if<LineShape>(&item)) {
            // Keeps only vertical lines that run the full height of the frame, from 20 to 190, and
            // notes their x position.
            if (std::abs(line->from.x() - line->to.x()) < kEps && std::abs(line->from.y() - 20) < kEps
                && std::abs(line->to.y() - 190) < kEps)
                verticals << line->from.x();
            // Of the lines lying on the rule below the labels only the length is kept, to be
            // compared with the width of the frame.
            if (std::abs(line->from.y() - 30) < kEps && std::abs(line->to.y() - 30) < kEps)
                horizontals << line->to.x() - line->from.x();
        }
    }
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].rect, QRectF(15, 20, 267, 170));
    // Thirteen lines split the frame, which runs from 15 to 282, into fourteen columns. The
    // comparison includes the order, so they must be drawn from left to right.
    EXPECT_EQ(verticals, QList<double>({ 23, 75, 85, 95, 105, 115, 177, 187, 197, 207, 227, 247, 262 }));
    EXPECT_EQ(horizontals, QList<double> { 267 });

    // The lambda returns a value and so cannot use ASSERT. For a missing text it records the
    // failure and hands back an empty run, so the checks that follow fail without crashing.
    const auto run = [&page](const char* text) {
        const std::optional<TextRun> r = page.findText(QString::fromUtf8(text));
        EXPECT_TRUE(r.has_value()) << text;
        return r.value_or(TextRun {});
    };
    EXPECT_NEAR(run("Rendita").baseline, 26, kEps);
    EXPECT_TRUE(run("Rendita").font.bold);
    // The two halves of the label in the last column sit 2 above and 2 below the baseline of 26
    // that "Rendita" uses.
    EXPECT_NEAR(run("Valore").baseline, 24, kEps);
    EXPECT_NEAR(run("Catastale").baseline, 28, kEps);
    // Centred between the lines at 227 and 247.
    EXPECT_NEAR(run("Rendita").x + run("Rendita").width / 2, 237, 0.6);

    const TextRun header = run("BROGLIACCIO IMMOBILI");
    EXPECT_EQ(header.font.sizePt, 6);
    EXPECT_EQ(header.font.color, QColor(128, 128, 128));
    const TextRun firstRow = run("Via Roma 1");
    // The first row stands 4 below the rule at 30.
    EXPECT_NEAR(firstRow.baseline, 34, kEps);
    EXPECT_EQ(firstRow.font.sizePt, 8);
    EXPECT_FALSE(firstRow.font.bold);
    EXPECT_EQ(firstRow.font.color, QColor(Qt::black));
    EXPECT_GT(run("Pagina 1 di 1").baseline, 190);
}

TEST_F(Brogliaccio, ALongListGoesOnOverPagesThatRepeatTheTableAndKeepCounting)
{
    ReportCanvas report;
    draw(report, pratica(molti(130)));
    const int pages = int(report.pages().size());
    // At least three pages, so that there is one in the middle that is neither first nor last.
    ASSERT_GE(pages, 3);

    int expected = 1;
    for (int p = 0; p < pages; ++p) {
        const PageRecord& page = report.pages()[p];
        EXPECT_TRUE(page.findText(QStringLiteral("Ubicazione")).has_value()) << p;
        EXPECT_TRUE(page.findText(QStringLiteral("Pagina %1 di %2").arg(p + 1).arg(pages)).has_value()) << p;
        QList<int> numbers;
        for (const TextRun& r : page.textRuns())
            // Row numbers only: the first column, below the labels, above the bottom margin.
            if (r.x < 23 && r.baseline > 30 && r.baseline < 195)
                numbers << r.text.toInt();
        ASSERT_FALSE(numbers.isEmpty()) << p;
        EXPECT_EQ(numbers.first(), expected) << p;
        // With the first number right, the last one must match the count: 40 rows starting at 41
        // have to end at 80. A skipped number would break this.
        EXPECT_EQ(numbers.last(), expected + int(numbers.size()) - 1) << p;
        expected += int(numbers.size());
    }
    // One past the last row, so all 130 rows were printed across the pages.
    EXPECT_EQ(expected, 131);
}

TEST_F(Brogliaccio, ACaseWithoutPropertiesPrintsOnePageWithItsTableAndNoRows)
{
    EseguiStampaBrogliaccioImmobili(pratica({}), 1);
    const QString pdf = workFile(QStringLiteral("BROGLIACCIO IMMOBILI.PDF"));
    ASSERT_EQ(m_shell.opened(), QStringList { pdf });
    const QStringList lines = pageLines(pdf, 1);
    // Comparing the complete text proves that no row, not even a blank numbered one, stands
    // between the labels and the footer.
    EXPECT_EQ(lines, QStringList(kTableHead) << QStringLiteral("Pagina 1 di 1"))
        << lines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Brogliaccio, ALongAddressIsCutToItsColumn)
{
    const QString address = QStringLiteral("Via dei Mille angolo Corso Giuseppe Garibaldi, scala B, "
                                           "piano terzo, interno 12");
    ReportCanvas report;
    // The fields left out take the defaults of Immobile, which give a quota of 1/1 and a value of
    // 0.
    draw(report, pratica({ { QStringLiteral("COMO"), address, 10 } }));
    const PageRecord& page = report.pages().first();
    std::optional<TextRun> printed;
    for (const TextRun& r : page.textRuns())
        if (r.text.startsWith(QLatin1String("Via dei Mille")))
            printed = r;
    ASSERT_TRUE(printed.has_value());
    EXPECT_LT(printed->text.size(), address.size());
    // The printed text has to be a plain beginning of the address, so nothing such as an ellipsis
    // may be added. It must also stay within the column from 115 to 177.
    EXPECT_TRUE(address.startsWith(printed->text));
    EXPECT_GE(printed->x, 115);
    EXPECT_LE(printed->x + printed->width, 177 + kEps);
}

TEST_F(Brogliaccio, AnExistingListIsReplaced)
{
    QFile old(workFile(QStringLiteral("BROGLIACCIO IMMOBILI.PDF")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Not a PDF, so no rows could be read from it if it were left in place.
    old.write("old");
    old.close();
    EseguiStampaBrogliaccioImmobili(pratica(molti(2)), 1);
    EXPECT_EQ(m_shell.opened(), QStringList { old.fileName() });
    EXPECT_EQ(rowLines(pageLines(old.fileName(), 1)).size(), 2);
}

TEST_F(Brogliaccio, WithoutTheLetterheadNothingIsWrittenAndTheReasonIsShown)
{
    // SetUp has written this file, so it has to be removed before the print starts.
    ASSERT_TRUE(QFile::remove(m_system.filePath(QStringLiteral("INTESTAZIONE.CDS"))));
    EseguiStampaBrogliaccioImmobili(pratica(molti(2)), 1);
    EXPECT_TRUE(m_shell.opened().isEmpty());
    // Stops the test if the box is missing, since the next checks index into the list.
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown()[0].kind, MessageKind::Error);
    EXPECT_TRUE(m_boxes.shown()[0].text.contains(QLatin1String("INTESTAZIONE.CDS")));
    // The failure must come before any output, so not even a partial PDF may lie in the work
    // folder.
    EXPECT_TRUE(QDir(m_work.path()).entryList(QDir::Files).isEmpty());
}

struct QuotaCase
{
    const char* name;
    // QVariant and not int, so that a case can also stand for a null field.
    QVariant divendo;
    QVariant divore;
    const char* quota;
};

class QuotaBrogliaccio : public ::testing::TestWithParam<QuotaCase>
{
};

// The numerator is printed as it is and only a zero denominator becomes 1, so 0 over 0 gives
// "0/1". Null fields count as zero. Shares are not reduced: 250/1000 stays as it is.
TEST_P(QuotaBrogliaccio, ShowsTheShareWithOneInPlaceOfAZeroDenominator)
{
    const QuotaCase& c = GetParam();
    const SnapshotTable immobili = SnapshotRows({ "DIVENDO", "DIVORE" }).add({ c.divendo, c.divore }).rows();
    // value(0) gives an empty row if none was produced, which fails the comparison and does not
    // crash.
    EXPECT_EQ(righeBrogliaccio(immobili).value(0).quota, QString::fromUtf8(c.quota));
}

INSTANTIATE_TEST_SUITE_P(Quote, QuotaBrogliaccio,
    ::testing::Values(QuotaCase { "half", 1, 2, "1/2" }, QuotaCase { "whole_over_zero", 1, 0, "1/1" },
        QuotaCase { "zero_over_zero", 0, 0, "0/1" },
        QuotaCase { "null_fields", QVariant(), QVariant(), "0/1" },
        QuotaCase { "thousandths", 250, 1000, "250/1000" }),
    [](const ::testing::TestParamInfo<QuotaCase>& info) { return std::string(info.param.name); });

} // namespace
