/*
 * Checks how the printed report is joined with its attachments: the places of the photographs, the
 * pictures that are left out, the page each outline title leads to, and the finished PDF. The
 * first tests call single functions with small inputs. The others fill a case folder with PDFs,
 * one of them damaged, and photographs, run CreaFascicoloPDF and read pages, outlines and session
 * back. With dividers on, each attachment chapter has a cover before its files; without them the
 * files follow the order of session.slAllegati, except that the photographs stay together.
 */
#include "report/core/FascicoloAllegati.h"

#include "RelazioneFixture.h"
#include "platform/reportcanvas/ReportCanvas.h"
#include "report/core/DocumentazioneFotografica.h"
#include "report/core/FascicoloPDF.h"
#include "support/ScriptedSeams.h"
#include "support/TestPdfs.h"
#include "support/TestPictures.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// --- Photo slots ------------------------------------------------------------------------------

struct SlotCase
{
    const char* name;
    const char* photos; // one letter per photo: h half page, p whole page portrait, l whole page landscape
    // Each place reads as page, landscape or not, and slot: 1 and 2 are the halves of a page, 0 is
    // a whole page.
    QVector<PostoFoto> expected;
};

class PostiFotografieTest : public ::testing::TestWithParam<SlotCase>
{
};

TEST_P(PostiFotografieTest, Places)
{
    QVector<FotoDocumentazione> fotos;
    for (const char* c = GetParam().photos; *c; ++c) {
        FotoDocumentazione f;
        // Only the proportions tell a landscape photo from a portrait one: 400 by 300 against 300
        // by 400.
        f.paginaIntera = *c != 'h';
        f.width = *c == 'l' ? 400 : 300;
        f.height = *c == 'l' ? 300 : 400;
        fotos.append(f);
    }
    NumeraFotografie(fotos);
    // Two halves share a page, but a whole-page photo never does. For "hph" the first half takes
    // page 1, the whole one page 2, and the last half opens page 3 in slot 1, so the second slot
    // of page 1 stays empty.
    EXPECT_EQ(PostiFotografie(fotos), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Photos, PostiFotografieTest,
    ::testing::Values(
        SlotCase { "three_halves", "hhh", { { 1, false, 1 }, { 1, false, 2 }, { 2, false, 1 } } },
        SlotCase { "half_whole_half", "hph", { { 1, false, 1 }, { 2, false, 0 }, { 3, false, 1 } } },
        SlotCase { "landscape_first", "lhh", { { 1, true, 0 }, { 2, false, 1 }, { 2, false, 2 } } },
        SlotCase { "two_halves_whole_two_halves", "hhphh",
            { { 1, false, 1 }, { 1, false, 2 }, { 2, false, 0 }, { 3, false, 1 }, { 3, false, 2 } } }),
    [](const ::testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

TEST(DocumentazioneFotograficaTest, LeavesOutMissingAndUnreadablePhotosWithoutTakingTheirSlot)
{
    QTemporaryDir dir;
    // The ASSERT returns from the lambda only, so the test goes on even if a file could not be
    // written.
    const auto write = [&dir](const char* name, const QByteArray& bytes) {
        ASSERT_TRUE(testpictures::writeFile(dir.filePath(QLatin1String(name)), bytes));
    };
    write("$DOC$001.JPG", testpictures::encode(testpictures::makeImage(40, 30), "JPEG"));
    write("$doc$003.jpg", testpictures::encode(testpictures::makeImage(30, 40), "PNG")); // a PNG by content
    write("$DOC$004.JPG", "non è una fotografia");
    write("$DOC$005.JPG", testpictures::encode(testpictures::makeImage(40, 30), "JPEG"));
    ReportSession session;
    // The three lists run in parallel by index: code, caption and whole-page flag. $DOC$002 has no
    // file and $DOC$004 is no picture, so F1, F3 and F5 remain.
    session.slCodAllegati = { "$DOC$001", "$DOC$002", "$DOC$003", "$DOC$004", "$DOC$005" };
    session.slDescFotografie = { "F1", "F2", "F3", "F4", "F5" };
    session.slPaginaIntera = { "0", "0", "0", "0", "1" };
    QStringList skipped;
    const QVector<FotoDocumentazione> fotos = FotografieDaStampare(session, dir.path(), &skipped);
    ASSERT_EQ(fotos.size(), 3);
    EXPECT_EQ(fotos.at(0).descrizione, QStringLiteral("F1"));
    EXPECT_EQ(fotos.at(1).descrizione, QStringLiteral("F3"));
    EXPECT_EQ(fotos.at(1).progressivo, 2); // the missing photograph's slot is not taken
    // These two bytes open every JPEG, so the PNG must have been encoded anew.
    EXPECT_TRUE(fotos.at(1).jpeg.startsWith("\xFF\xD8"));
    EXPECT_TRUE(fotos.at(2).paginaIntera);
    // Only the unreadable file is reported; the missing one is dropped without a word.
    EXPECT_EQ(skipped, QStringList({ "$DOC$004.JPG" }));

    ReportCanvas canvas;
    ReportFont font;
    font.family = QStringLiteral("Arial");
    font.sizePt = 10;
    // Widths are measured with the canvas font, so it has to be set before the caption is split.
    canvas.setFont(font);
    const QStringList lines
        = RigheDidascalia(canvas, QStringLiteral("uno\r\ndue\r\ntre lunga\r\nquattro\r\ncinque"), 180);
    // At most three lines are kept. The third shows that text was cut: "tre lunga" gives up its
    // last four characters for " ...".
    EXPECT_EQ(lines, QStringList({ "uno", "due", "tre l ..." }));
}

TEST(PagineOutlineTest, TakesTheLastPageHoldingTheTitleWithWhiteSpaceCollapsed)
{
    // Results are indices from 0. The first title is last seen on page 5, in an attachment that
    // quotes it, and the second on page 4, its continuation. A title found nowhere falls back to
    // 2, the page after cover and index.
    const QStringList pages = { "RELAZIONE", "INDICE 1. PREMESSA ....", "1. PREMESSA testo",
        "A. ANALISI\n  LEGALE", "A. ANALISI LEGALE (segue)", "allegato che cita 1. PREMESSA" };
    EXPECT_EQ(PagineOutline(pages, { "1. PREMESSA", "A. ANALISI LEGALE", "Nessuna pagina" }),
        QVector<int>({ 5, 4, 2 }));
}

// --- The bundle ---------------------------------------------------------------------------------

class FascicoloAllegatiTest : public RelazioneFixture
{
protected:
    void SetUp() override
    {
        RelazioneFixture::SetUp();
        // Deed 7 has two good files and deed 8 a damaged one. Both are marked for printing, so
        // both enter the register.
        m_snapshot.setTable(QStringLiteral("ATTI"),
            SnapshotRows({ "IDUNICO", "STAMPAALLEGATI", "TIPOLOGIA", "DESCRIZIONE" })
                .add({ 7, true, "Altro", "Rogito di acquisto" })
                .add({ 8, true, "Altro", "Atto danneggiato" })
                .rows());
        m_snapshot.setTable(QStringLiteral("DOCFOTO"),
            SnapshotRows({ "IDUNICO", "STAMPAALLEGATI", "PAGINAINTERA", "NOTE" })
                .add({ 1, true, false, "Facciata nord" })
                .add({ 2, true, true, "Vista dal cortile" })
                .rows());
        ASSERT_TRUE(testpdfs::make(file("$ATT$007-b rogito.pdf"), "plain", 2, "Rogito B"));
        // Written after the other file of deed 7, but first by name. Its extension is in capitals,
        // and its form field must survive the joining.
        ASSERT_TRUE(testpdfs::make(file("$ATT$007-A nota.PDF"), "form", 1, "Nota A"));
        // Four digits after the code: this file must not be taken for one of deed 7.
        ASSERT_TRUE(testpdfs::make(file("$ATT$0070-estraneo.pdf"), "plain", 1, "Estraneo"));
        ASSERT_TRUE(testpictures::writeFile(file("$ATT$008-danneggiato.pdf"), "%PDF-1.4\nrotto"));
        ASSERT_TRUE(testpictures::writeFile(
            file("$DOC$001.JPG"), testpictures::encode(testpictures::makeImage(400, 300), "JPEG")));
        ASSERT_TRUE(testpictures::writeFile(
            file("$DOC$002.JPG"), testpictures::encode(testpictures::makeImage(600, 400), "JPEG")));
    }

    QString file(const char* name) const { return m_case.filePath(QString::fromUtf8(name)); }

    // The input points to the fixture's own snapshot, so tables may still be changed until
    // CreaFascicoloPDF is called.
    FascicoloInput input(bool divisori) const
    {
        FascicoloInput in;
        in.snapshot = &m_snapshot;
        in.cArchivioPath = m_case.path();
        in.systemPath = m_system.path();
        in.options.allegati = true;
        in.options.divisori = divisori;
        in.options.printDate = QDate(2026, 3, 1);
        return in;
    }

    /// The text of each page, simplified.
    QStringList firstLines(const QString& pdf) const
    {
        QStringList out;
        const int pages = pageCount(pdf);
        for (int p = 1; p <= pages; ++p)
            out << pageText(pdf, p).simplified();
        return out;
    }

    FixedClock m_clock { QDate(2026, 12, 27) };
};

TEST_F(FascicoloAllegatiTest, DividerModeGivesEachChapterItsCoverFilesAndOutline)
{
    ReportSession session;
    // Names only one of the two files of deed 7, yet both are expected: with dividers the chapter
    // is not limited to this list.
    session.slAllegati = { file("$ATT$007-b rogito.pdf") };
    QString path;
    QString error;
    ASSERT_TRUE(CreaFascicoloPDF(input(true), session, &path, &error)) << error.toStdString();
    // ARDEVO_KEEP_BUNDLE=<file> keeps a copy of the bundle to look at.
    if (const QString keep = qEnvironmentVariable("ARDEVO_KEEP_BUNDLE"); !keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(path, keep);
    }

    const QStringList pages = firstLines(path);
    ASSERT_GE(pages.size(), 9) << pages.join(QLatin1Char('\n')).toStdString();
    // QStringList::indexOf wants the expression to match the whole page text, hence the ".*" at
    // both ends.
    const int a
        = int(pages.indexOf(QRegularExpression(QStringLiteral(".*A\\. ANALISI LEGALE ED AMMINISTRATIVA.*"))));
    // Indices 0 to 2 are the cover, the index and the first page of the body, so a match there
    // would not be the divider.
    ASSERT_GT(a, 2) << pages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(pages.at(a + 1).startsWith(QLatin1String("Nota A pagina 1")));
    EXPECT_TRUE(pages.at(a + 2).startsWith(QLatin1String("Rogito B pagina 1")));
    EXPECT_TRUE(pages.at(a + 3).startsWith(QLatin1String("Rogito B pagina 2")));
    EXPECT_TRUE(pages.at(a + 4).contains(QLatin1String("B. DOCUMENTAZIONE FOTOGRAFICA")));
    EXPECT_TRUE(pages.at(a + 5).contains(QLatin1String("Fotografia B.1 - Facciata nord")));
    EXPECT_TRUE(pages.at(a + 6).contains(QLatin1String("Fotografia B.2 - Vista dal cortile")));
    // One cover and three pages for the deeds, one cover and two pages for the photographs make
    // seven, so the damaged file has added no page.
    EXPECT_EQ(pages.size(), a + 7);
    EXPECT_FALSE(pages.join(QString()).contains(QLatin1String("Estraneo")));

    const QStringList outlines = testpdfs::outlines(path);
    EXPECT_EQ(outlines.value(0), QStringLiteral("RELAZIONE -> 1"));
    EXPECT_EQ(outlines.value(1), QStringLiteral("  INDICE -> 2"));
    // Outline pages count from 1 while the list counts from 0: the cover at index a is page a + 1,
    // and the second cover, at a + 4, is page a + 5.
    EXPECT_TRUE(outlines.contains(QStringLiteral("  A. ANALISI LEGALE ED AMMINISTRATIVA -> %1").arg(a + 1)))
        << outlines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(outlines.contains(QStringLiteral("  B. DOCUMENTAZIONE FOTOGRAFICA -> %1").arg(a + 5)));
    EXPECT_EQ(testpdfs::formFields(path), QStringList({ "campo" }));
    EXPECT_EQ(
        testpdfs::catalogEntry(path, QStringLiteral("/PageMode")).toString(), QStringLiteral("/UseOutlines"));
    // A damaged attachment does not stop the run. It is left out and noted in the session with its
    // name and a reason in brackets.
    ASSERT_EQ(session.allegatiNonInseriti.size(), 1);
    EXPECT_TRUE(session.allegatiNonInseriti.first().startsWith(QLatin1String("$ATT$008-danneggiato.pdf (")));

    // The register the run wrote lists the two chapters.
    CaseSnapshot written;
    ASSERT_TRUE(written.readTable(m_case.path(), QStringLiteral("ALLEGATI.XML"), &error));
    // Two deeds and two photographs. The damaged deed keeps its entry although its file was not
    // inserted.
    EXPECT_EQ(written.table(QStringLiteral("ALLEGATI")).size(), 4);
}

TEST_F(FascicoloAllegatiTest, ALongChapterListGoesOnOnContinuationCoversAndItsOutlinePointsToTheLast)
{
    SnapshotRows deeds({ "IDUNICO", "STAMPAALLEGATI", "TIPOLOGIA", "DESCRIZIONE" });
    // The deeds get the ids 101 to 180, for which the folder has no files, and their list is too
    // long for one cover.
    for (int i = 1; i <= 80; ++i)
        deeds.add({ 100 + i, true, "Altro", QStringLiteral("Documento numero %1").arg(i) });
    m_snapshot.setTable(QStringLiteral("ATTI"), deeds.rows());
    // Without photographs no second chapter follows, so the last continuation cover is also the
    // last page.
    m_snapshot.setTable(QStringLiteral("DOCFOTO"), {});
    ReportSession session;
    session.slAllegati = { file("$ATT$007-b rogito.pdf") };
    QString path;
    QString error;
    ASSERT_TRUE(CreaFascicoloPDF(input(true), session, &path, &error)) << error.toStdString();
    const QStringList pages = firstLines(path);
    const qsizetype last = pages.lastIndexOf(
        QRegularExpression(QStringLiteral(".*A\\. ANALISI LEGALE ED AMMINISTRATIVA \\(segue\\).*")));
    ASSERT_GT(last, 3) << pages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(pages.at(last).contains(QLatin1String("A.80 - Documento numero 80")));
    EXPECT_EQ(pages.size(), last + 1); // no attachment file belongs to these deeds
    // The title stands on every cover of the chapter, and the outline takes the last page that
    // holds it, as in the PagineOutline test above.
    EXPECT_TRUE(testpdfs::outlines(path).contains(
        QStringLiteral("  A. ANALISI LEGALE ED AMMINISTRATIVA -> %1").arg(last + 1)));
}

TEST_F(FascicoloAllegatiTest, PlainModePutsThePhotosWhereTheFirstPictureStands)
{
    ReportSession session;
    // Mixes the order on purpose of the checks below: the files must keep this sequence and not be
    // sorted by name. Both photographs go where the first one stands, so the second does not come
    // after the missing file.
    session.slAllegati = { file("$ATT$007-b rogito.pdf"), file("$DOC$001.JPG"), file("mancante.pdf"),
        file("$DOC$002.JPG"), file("$ATT$007-A nota.PDF") };
    QString path;
    QString error;
    ASSERT_TRUE(CreaFascicoloPDF(input(false), session, &path, &error)) << error.toStdString();
    const QStringList pages = firstLines(path);
    const int first = int(pages.indexOf(QRegularExpression(QStringLiteral("^Rogito B pagina 1.*"))));
    ASSERT_GT(first, 2) << pages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(pages.at(first + 1).startsWith(QLatin1String("Rogito B pagina 2")));
    EXPECT_TRUE(pages.at(first + 2).contains(QLatin1String("Fotografia B.1")));
    EXPECT_TRUE(pages.at(first + 3).contains(QLatin1String("Fotografia B.2")));
    EXPECT_TRUE(pages.at(first + 4).startsWith(QLatin1String("Nota A pagina 1")));
    EXPECT_EQ(pages.size(), first + 5);
    // A file that does not exist is passed over without a note, unlike the damaged one in divider
    // mode.
    EXPECT_TRUE(session.allegatiNonInseriti.isEmpty());
    EXPECT_EQ(testpdfs::outlines(path).mid(0, 2), QStringList({ "RELAZIONE -> 1", "  INDICE -> 2" }));
}

TEST_F(FascicoloAllegatiTest, WithoutCollectedAttachmentsThereAreNoOutlinesButThePageModeIsSet)
{
    // Nothing marked for printing: the body collects no file.
    m_snapshot.setTable(QStringLiteral("ATTI"),
        SnapshotRows({ "IDUNICO", "STAMPAALLEGATI", "TIPOLOGIA", "DESCRIZIONE" })
            .add({ 7, false, "Altro", "Rogito di acquisto" })
            .rows());
    // The table has its fields but no rows, so no photograph is collected either.
    m_snapshot.setTable(
        QStringLiteral("DOCFOTO"), SnapshotRows({ "IDUNICO", "STAMPAALLEGATI", "NOTE" }).rows());
    ReportSession session;
    QString path;
    QString error;
    ASSERT_TRUE(CreaFascicoloPDF(input(true), session, &path, &error)) << error.toStdString();
    // With dividers on but nothing to attach, not even the entries for the report and its index
    // are written.
    EXPECT_TRUE(testpdfs::outlines(path).isEmpty());
    EXPECT_EQ(
        testpdfs::catalogEntry(path, QStringLiteral("/PageMode")).toString(), QStringLiteral("/UseOutlines"));
    EXPECT_FALSE(pageText(path, pageCount(path)).contains(QLatin1String("Rogito")));
}

} // namespace
