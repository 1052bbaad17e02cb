/*
 * Builds whole PDF reports with CreaFascicoloPDF in a temporary case folder and checks what a
 * reader would see. The fixture supplies the system folder, the case and a snapshot; a test
 * adjusts these, passes input() with a new ReportSession, then reads the resulting file back
 * through external PDF tools. Page 1 is the cover and page 2 the index, so body page N is PDF page
 * N + 2. Expected texts come from the fixture's data, and the file name comes from the fixed
 * clock. Later tests cover the reference text, a failed run and a repeated run.
 */
#include "report/core/FascicoloPDF.h"

#include "RelazioneFixture.h"
#include "platform/reportcanvas/ReportCanvas.h"
#include "support/ScriptedSeams.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

namespace {

class FascicoloPDFTest : public RelazioneFixture
{
protected:
    // The input holds the address of m_snapshot, so changes to the fixture's tables must be made
    // before CreaFascicoloPDF is called. printDate is the date written on the cover (1° marzo
    // 2026) and differs from the clock's date, which shows that the two are not mixed up.
    FascicoloInput input() const
    {
        FascicoloInput in;
        in.snapshot = &m_snapshot;
        in.cArchivioPath = m_case.path();
        in.systemPath = m_system.path();
        in.options.fontName = QStringLiteral("Arial");
        in.options.firmaFrontespizio = true;
        in.options.printDate = QDate(2026, 3, 1);
        return in;
    }

    // About 80 characters a sentence times 140 gives over 11,000 characters, enough to fill more
    // than one body page and move the second chapter off page 1.
    QString longScope() const
    {
        QStringList sentences;
        for (int i = 1; i <= 140; ++i)
            sentences << QStringLiteral(
                "Frase numero %1 dello scopo della due diligence, abbastanza lunga da "
                "andare a capo.")
                             .arg(i);
        return sentences.join(QLatin1Char(' '));
    }

    // Fixes the day used in the file name: 27 December 2026 gives "2026.12.27. Relazione
    // tecnica.PDF". With the real date the expected names would change daily.
    FixedClock m_clock { QDate(2026, 12, 27) };
};

struct IndexRow
{
    QString title;
    // The number printed in the index, counted from the first body page and not from the start of
    // the PDF.
    int page = 0;
};

QList<IndexRow> indexRows(const QString& text)
{
    QList<IndexRow> rows;
    // Matches a numbered title, a space, at least three leader dots and the page number. "2.
    // COMMITTENTI ........ 4" gives the title "2. COMMITTENTI" and page 4; the INDICE heading has
    // no such tail and is skipped.
    const QRegularExpression re(QStringLiteral("^\\s*(\\d+\\. .*?) \\.{3,}\\s*(\\d+)\\s*$"));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = re.match(line);
        if (m.hasMatch())
            rows.append({ m.captured(1), m.captured(2).toInt() });
    }
    return rows;
}

TEST_F(FascicoloPDFTest, PrintsCoverIndexAndBodyWithTheirPageNumbers)
{
    setDati(QStringLiteral("SCOPODUEDILIGENCE"), longScope());
    ReportSession session;
    QString path;
    QString error;
    // Fatal, because the checks below read the file at path.
    ASSERT_TRUE(CreaFascicoloPDF(input(), session, &path, &error)) << error.toStdString();
    EXPECT_EQ(path, m_case.filePath(QStringLiteral("2026.12.27. Relazione tecnica.PDF")));
    EXPECT_EQ(QDir(m_case.path()).entryList({ QStringLiteral("*.PDF") }, QDir::Files).size(), 1);

    const int pages = pageCount(path);
    ASSERT_GE(pages, 5); // cover, index, a body of at least three pages
    // Five PDF pages, for example, leave three body pages, and the footers must then read "Pagina
    // 1 di 3" to "Pagina 3 di 3".
    const int bodyPages = pages - 2;

    const QString cover = pageText(path, 1);
    for (const char* expected :
        { "Studio Tecnico Verdi", "Piazza Pontida, 2/A", "24122 - Bergamo (BG)", "Telefono: 035 123456",
            "e-mail: studio@example.it", "RELAZIONE DI", "Immobile sito in", "Cantù (CO), Via Milano n. 8",
            "Note della copertina.", "Bergamo, 1° marzo 2026", "Geometra Luca Verdi" })
        EXPECT_TRUE(cover.contains(QString::fromUtf8(expected))) << expected << "\n" << cover.toStdString();
    // The cover carries no page footer; numbering starts with the body.
    EXPECT_FALSE(cover.contains(QLatin1String("Pagina")));

    const QString index = pageText(path, 2);
    EXPECT_TRUE(index.contains(QLatin1String("INDICE")));
    const QList<IndexRow> rows = indexRows(index);
    const QStringList titles = { "1. SCOPO DELLA DUE DILIGENCE", "2. COMMITTENTI", "3. TECNICO REDATTORE",
        "4. IDENTIFICAZIONE DELL'IMMOBILE", "5. CONCLUSIONI" };
    // Must stop the test on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(rows.size(), titles.size()) << index.toStdString();
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].title, titles[i]);
        EXPECT_EQ(rows[i].page, session.aIndice.value(i).Pagina);
        // The number is the body page whose text holds the title (the first holding it).
        int found = 0;
        // The search is case sensitive, so the lower-case "scopo della due diligence" of the
        // filler sentences does not count as the chapter title. If no page holds the title, found
        // stays 0.
        for (int body = 1; body <= bodyPages && !found; ++body)
            if (pageText(path, body + 2).contains(titles[i]))
                found = body;
        EXPECT_EQ(rows[i].page, found) << titles[i].toStdString();
    }
    EXPECT_EQ(rows.first().page, 1);
    EXPECT_GT(rows.at(1).page, 1); // the long scope pushed the clients onto a later page

    for (int body = 1; body <= bodyPages; ++body) {
        const QString text = pageText(path, body + 2);
        EXPECT_TRUE(text.contains(QStringLiteral("Pagina %1 di %2").arg(body).arg(bodyPages))) << body;
        EXPECT_TRUE(text.contains(QLatin1String("Studio Tecnico Verdi"))) << body;
        EXPECT_TRUE(text.contains(QString::fromUtf8("(Immobile sito in Cantù (CO), Via Milano n. 8)")))
            << body;
    }
    EXPECT_EQ(session.cCapitoliOutline, titles.join(QLatin1Char(';')));
    EXPECT_EQ(session.aCapitoliOutlinePos.size(), titles.size());

    // The grey rule of a cover without picture runs at Y 80 across the printable width.
    const QString png = m_case.filePath(QStringLiteral("cover"));
    // With -singlefile the tool adds just ".png" to the given name, with no page number. The
    // result of run is not examined here: a failed conversion shows up as a null image below.
    run(QStringLiteral("pdftoppm"),
        { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
            QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
            path, png });
    const QImage image(png + QStringLiteral(".png"));
    ASSERT_FALSE(image.isNull());
    // Millimetres to pixels at 100 dpi: 80 / 25.4 * 100 = 314.96, cut to row 314. The blank row
    // checked further down is 60 mm, row 236. Changing the -r value means changing both.
    const int y = int(80 / 25.4 * 100);
    const QColor rule = image.pixelColor(image.width() / 2, y);
    // Accepts 116 to 140, leaving room for edge smoothing in the rendering.
    EXPECT_NEAR(rule.red(), 128, 12);
    EXPECT_EQ(rule.red(), rule.blue());
    EXPECT_EQ(image.pixelColor(image.width() / 2, int(60 / 25.4 * 100)), QColor(Qt::white));
    // Lets a developer keep the PDF, which otherwise goes with the temporary folder. QFile::copy
    // does not overwrite, so the target must not exist yet.
    if (qEnvironmentVariableIsSet("ARDEVO_KEEP_REPORT"))
        QFile::copy(path, qEnvironmentVariable("ARDEVO_KEEP_REPORT"));
}

TEST_F(FascicoloPDFTest, SingleClientAndCoverWithoutSignature)
{
    // One client turns the chapter title into the singular COMMITTENTE. The row has no residence
    // columns, so the entry ends right after the name.
    m_snapshot.setTable(QStringLiteral("SOGGETTI"),
        SnapshotRows({ "NATURA", "COGNOME-RAGSOC", "NOME", "TIPO" })
            .add({ "PERSONA FISICA", "ROSSI", "Mario", 1 })
            .rows());
    FascicoloInput in = input();
    in.options.firmaFrontespizio = false;
    ReportSession session;
    QString path;
    ASSERT_TRUE(CreaFascicoloPDF(in, session, &path, nullptr));
    EXPECT_FALSE(pageText(path, 1).contains(QLatin1String("Geometra Luca Verdi")));
    const QString body = pageText(path, 3);
    EXPECT_TRUE(body.contains(QLatin1String("2. COMMITTENTE\n"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QLatin1String("- ROSSI Mario.")));
    EXPECT_TRUE(body.contains(QString::fromUtf8("Immobile sito in Cantù (CO), Via Milano n. 8.")));
    EXPECT_TRUE(body.contains(QLatin1String("Pagina 1 di 2")));
    // Fewer than 45 lines left: the conclusions begin the second body page.
    ASSERT_EQ(pageCount(path), 4);
    const QString last = pageText(path, 4);
    EXPECT_TRUE(last.contains(QLatin1String("5. CONCLUSIONI")));
    EXPECT_TRUE(
        last.contains(QLatin1String("Il sottoscritto Geometra Luca Verdi, con studio in Bergamo (BG)")));
    EXPECT_TRUE(last.contains(QLatin1String("Pagina 2 di 2")));
}

/// The whole text of a small report, page by page, against tests/report/data/relazione_minima.txt.
/// ARDEVO_REGENERATE_GOLDEN=1 writes the reference anew instead of comparing.
TEST_F(FascicoloPDFTest, SmallReportMatchesItsReferenceText)
{
    ReportSession session;
    QString path;
    ASSERT_TRUE(CreaFascicoloPDF(input(), session, &path, nullptr));
    QString text;
    // The marker line before each page makes a page break that moves show up as a text difference.
    for (int page = 1; page <= pageCount(path); ++page)
        text += QStringLiteral("=== pagina %1\n").arg(page) + pageText(path, page);
    const QString reference = QStringLiteral(ARDEVO_SOURCE_DIR "/tests/report/data/relazione_minima.txt");
    QFile file(reference);
    // Skipping after the write keeps a regenerating run from counting as a passed comparison. The
    // reference holds fixture values, so changing printed fixture data calls for a new one.
    if (qEnvironmentVariableIsSet("ARDEVO_REGENERATE_GOLDEN")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        GTEST_SKIP() << "reference written: " << reference.toStdString();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << reference.toStdString();
    const QStringList expected = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const QStringList actual = text.split(QLatin1Char('\n'));
    // Runs to the longer of the two lists; value(i) gives an empty string past the end, so extra
    // text on either side is caught. The fatal assertion stops at the first difference instead of
    // reporting every shifted line.
    for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i)
        ASSERT_EQ(actual.value(i), expected.value(i)) << "first difference at line " << i + 1;
}

TEST_F(FascicoloPDFTest, FailureLeavesTheEarlierReportAndNoPartialFile)
{
    // The same name the report would get, so a run that wrote straight to its target would destroy
    // this content.
    const QString name = m_case.filePath(QStringLiteral("2026.12.27. Relazione tecnica.PDF"));
    QFile earlier(name);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier report");
    earlier.close();
    const QStringList before = QDir(m_case.path()).entryList(QDir::Files);
    // The letterhead file is needed for the report; without it creation has to fail and name the
    // file in the error.
    ASSERT_TRUE(QFile::remove(m_system.filePath(QStringLiteral("INTESTAZIONE.CDS"))));

    ReportSession session;
    QString path;
    QString error;
    EXPECT_FALSE(CreaFascicoloPDF(input(), session, &path, &error));
    EXPECT_TRUE(error.contains(QLatin1String("INTESTAZIONE.CDS"))) << error.toStdString();
    EXPECT_TRUE(path.isEmpty());
    // An equal listing shows that no temporary or half-written file stays behind.
    EXPECT_EQ(QDir(m_case.path()).entryList(QDir::Files), before);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier report"));
}

TEST_F(FascicoloPDFTest, PrintingTwiceOnTheSameDayReplacesTheReport)
{
    ReportSession first;
    ReportSession second;
    QString path1;
    QString path2;
    ASSERT_TRUE(CreaFascicoloPDF(input(), first, &path1, nullptr));
    // The clock is fixed, so both runs arrive at the same name and the second must replace the
    // first file.
    ASSERT_TRUE(CreaFascicoloPDF(input(), second, &path2, nullptr));
    EXPECT_EQ(path1, path2);
    EXPECT_EQ(QDir(m_case.path()).entryList({ QStringLiteral("*.PDF") }, QDir::Files).size(), 1);
}

} // namespace
