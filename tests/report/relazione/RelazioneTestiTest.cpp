/*
 * Checks the text side of a printed report on display lists: a ReportCanvas records what is drawn,
 * and the tests read its pages back as texts, text runs and pictures. Case data comes from small
 * tables built with SnapshotRows and put into a CaseSnapshot. The page tests work through a
 * PagineRelazione, which shares its session, snapshot and options with the test, so chapter titles
 * printed on the canvas can also be checked in the session's index. In those tests a canvas is
 * first prepared for body or cover, then begun, and only then printed on. Positions and widths are
 * in millimetres, with y growing down the page.
 */
#include "frame/core/CaseSnapshot.h"
#include "platform/reportcanvas/ReportCanvas.h"
#include "report/core/CapitoliRelazione.h"
#include "report/core/PagineRelazione.h"
#include "report/core/SegnapostoTitoli.h"
#include "report/core/StampaTesti.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------------------------------------
// Title placeholders

struct TitleCase
{
    // Becomes the suffix of the test name, so it must be unique in the list and hold just letters,
    // digits and underscores.
    const char* name;
    const char* titolo1;
    const char* sottotitolo1;
    const char* titolo2;
    const char* text;
    const char* expected;
};

// GoogleTest finds this by argument type and prints the case name on a failure instead of the raw
// bytes of the struct.
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class SegnapostoTitoliTest : public ::testing::TestWithParam<TitleCase>
{
};

// One snapshot is built per case: the stored titles vary, the subjects and the address stay the
// same.
TEST_P(SegnapostoTitoliTest, ExpandsInOrder)
{
    const TitleCase& c = GetParam();
    CaseSnapshot snapshot;
    // Two subjects that differ in TIPO: the "clients" case expects $COMMITTENTI$ to give ROSSI
    // Mario alone, so the row with TIPO 2 must be left out.
    snapshot.setTable(QStringLiteral("SOGGETTI"),
        SnapshotRows({ "NATURA", "COGNOME-RAGSOC", "NOME", "TIPO" })
            .add({ "PERSONA FISICA", "ROSSI", "Mario", 1 })
            .add({ "PERSONA FISICA", "NERI", "Ugo", 2 })
            .rows());
    snapshot.setTable(QStringLiteral("DATI"),
        SnapshotRows({ "COMUNE", "PROVINCIA", "INDIRIZZO", "NCIVICO" })
            .add({ "COMO", "CO", "Via Roma", "1" })
            .rows());
    // TITOLO3 is fixed to the address placeholder, so a text with $TITOLO3$ needs two steps: first
    // the stored title, then the address inside it.
    snapshot.setTable(QStringLiteral("OPZIONISTAMPA"),
        SnapshotRows({ "TITOLO1", "SOTTOTITOLO1", "TITOLO2", "TITOLO3" })
            .add({ QString::fromUtf8(c.titolo1), QString::fromUtf8(c.sottotitolo1),
                QString::fromUtf8(c.titolo2), QStringLiteral("$INDIRIZZO-IMMOBILE$") })
            .rows());
    EXPECT_EQ(
        SostituisciSegnapostoTitoli(snapshot, QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
}

// The results depend on the order of replacement. In "two_title_cycle" $TITOLO1$ becomes "A
// $TITOLO2$", then "A B $TITOLO1$", and the last placeholder stays because the first title has had
// its turn; this is what ends a cycle. In "subtitle_closes_bracket" the subtitle is replaced
// before the title it contains, giving "(Relazione - )", and the dash left hanging before the
// bracket is dropped.
INSTANTIATE_TEST_SUITE_P(Vectors, SegnapostoTitoliTest,
    ::testing::Values(TitleCase { "clients", "Due diligence - $COMMITTENTI$", "", "", "$TITOLO1$",
                          "Due diligence - ROSSI Mario" },
        TitleCase {
            "subtitle_closes_bracket", "Relazione", "($TITOLO1$ - )", "", "$SOTTOTITOLO1$", "(Relazione)" },
        TitleCase { "title_equal_to_its_placeholder", "", "", "$TITOLO2$", "$TITOLO2$", "$TITOLO2$" },
        TitleCase { "no_placeholder", "x", "", "", "Relazione tecnica", "Relazione tecnica" },
        TitleCase { "address_through_title3", "", "", "", "Immobile sito in $TITOLO3$",
            "Immobile sito in Como (CO), Via Roma n. 1" },
        TitleCase { "self_reference_expands_once", "Relazione $TITOLO1$", "", "", "$TITOLO1$",
            "Relazione $TITOLO1$" },
        TitleCase { "two_title_cycle", "A $TITOLO2$", "", "B $TITOLO1$", "$TITOLO1$", "A B $TITOLO1$" },
        TitleCase { "header_of_a_new_case", "RELAZIONE DI", "DUE DILIGENCE", "Immobile sito in",
            "$TITOLO1$ $SOTTOTITOLO1$ ($TITOLO2$ $TITOLO3$)",
            "RELAZIONE DI DUE DILIGENCE (Immobile sito in Como (CO), Via Roma n. 1)" }),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Text primitives, on the display list

class StampaTestiTest : public ::testing::Test
{
protected:
    // The 11-point font fixes the line height that the tests below use to place the cursor and to
    // measure how far the text moved it.
    void SetUp() override
    {
        report.begin();
        ReportFont font;
        font.sizePt = 11;
        report.setFont(font);
        report.home();
    }

    // Joins the pages in order, so a text counts the same whichever page it fell on; tests that
    // care about the page read report.pages() directly.
    QStringList texts() const
    {
        QStringList all;
        for (const PageRecord& page : report.pages())
            all += page.texts();
        return all;
    }

    ReportCanvas report;
};

// Just whole "\r\n" pairs at the end go: the first text loses two of them and keeps the one
// between a and b, while a lone "\n" is not a pair and stays.
TEST_F(StampaTestiTest, TogliACapoFinaliDropsTrailingPairsOnly)
{
    using StampaTesti::TogliACapoFinali;
    EXPECT_EQ(TogliACapoFinali(QStringLiteral("a\r\nb\r\n\r\n")), QStringLiteral("a\r\nb"));
    EXPECT_EQ(TogliACapoFinali(QStringLiteral("a\n")), QStringLiteral("a\n"));
    EXPECT_EQ(TogliACapoFinali(QStringLiteral("\r\n")), QString());
}

TEST_F(StampaTestiTest, JustifiedTextPrintsNoLinesForTrailingBreaks)
{
    // Three trailing breaks would move the cursor by four lines if they were printed; the test
    // expects exactly one.
    const double y = report.y();
    StampaTesti::StampaTestoRientrato(report, 180, QStringLiteral("Una riga.\r\n\r\n\r\n"), 0);
    EXPECT_EQ(texts(), QStringList { QStringLiteral("Una riga.") });
    EXPECT_NEAR(report.y() - y, report.lineHeight(), 1e-9);
}

TEST_F(StampaTestiTest, JustifiedTextBreaksThePageWhenFewerThanThreeLinesAreLeft)
{
    // A line still fits on the footer line itself, so one line height above it leaves two lines.
    // The two-line text would just fit, yet the rule asks for three, and both lines must move to
    // page 2 together.
    report.setY(report.footerLineY() - report.lineHeight()); // two lines left
    StampaTesti::StampaTestoRientrato(report, 180, QStringLiteral("Prima\r\nSeconda"), 0);
    ASSERT_EQ(report.pages().size(), 2);
    EXPECT_EQ(
        report.pages().at(1).texts(), QStringList({ QStringLiteral("Prima"), QStringLiteral("Seconda") }));
}

TEST_F(StampaTestiTest, WrappedLinesLoseTheirFinalHyphenAndLongWordsDoNotStall)
{
    // One left-aligned column that starts at 15 and is 180 wide, the same width that is passed to
    // the first call.
    report.setColumns({ ReportColumn { 15, 180, TextAlign::Left } });
    StampaTesti::StampaTestoACapo(report, QStringLiteral("Immobile -"), 180);
    EXPECT_EQ(texts(), QStringList { QStringLiteral("Immobile") });

    // A word of 120 letters has no space to wrap at, so it must be cut inside; a loop that waits
    // for a space would never advance.
    const QString word(120, QLatin1Char('W'));
    StampaTesti::StampaTestoACapo(report, word + QStringLiteral(" fine"), 60);
    // Skips "Immobile", printed by the first call on the same canvas.
    const QStringList lines = texts().mid(1);
    ASSERT_GE(lines.size(), 2);
    // Joining the pieces without their spaces shows that cutting neither lost nor repeated a
    // letter, wherever the cuts fell.
    EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')), word + QStringLiteral("fine"));
    for (const QString& line : lines)
        EXPECT_LE(StampaTesti::larghezzaCanvas(report, line), 60.0) << line.toStdString();
    // A width of zero prints nothing and returns: the total is still the wrapped lines plus the
    // earlier "Immobile".
    StampaTesti::StampaTestoACapo(report, QStringLiteral("nulla"), 0);
    EXPECT_EQ(texts().size(), lines.size() + 1);
}

// The flag chooses between one line for the photographs and one line for each of them.
TEST(ElencoAllegatiTest, ListsTheRegisterAndCollapsesPhotographs)
{
    CaseSnapshot snapshot;
    snapshot.setTable(QStringLiteral("ALLEGATI"),
        SnapshotRows({ "CAPITOLO", "PARAGRAFO", "TIPO", "DESCRIZIONE" })
            .add({ "A", 1, "$SOG$", "Carta d'identità" })
            .add({ "B", 1, "$DOC$", "Facciata" })
            .add({ "B", 2, "$DOC$", "Retro" })
            .add({ "C", 1, "$ATT$", "Rogito" })
            .rows());
    // The two rows of chapter B shrink to one line, which has the chapter letter but no paragraph
    // number. The lines are joined by "\r\n" with none at the end.
    EXPECT_EQ(StampaTesti::ElencoAllegati(snapshot, true),
        QString::fromUtf8("A.1 - Carta d'identità\r\nB. - Documentazione fotografica\r\nC.1 - Rogito"));
    EXPECT_EQ(StampaTesti::ElencoAllegati(snapshot, false),
        QString::fromUtf8("A.1 - Carta d'identità\r\nB.1 - Facciata\r\nB.2 - Retro\r\nC.1 - Rogito"));
    // A snapshot without the ALLEGATI table gives an empty list, not an error.
    EXPECT_EQ(StampaTesti::ElencoAllegati(CaseSnapshot(), true), QString());
}

// ---------------------------------------------------------------------------------------------
// Chapter titles, index and cover on the display list

class PagineRelazioneTest : public ::testing::Test
{
protected:
    // Supplies the professional's place and a fixed print date; together they make the cover's
    // date line "Como, 4 maggio 2026", whatever day the tests run.
    PagineRelazioneTest()
    {
        snapshot.setTable(QStringLiteral("PROFESSIONISTA"),
            SnapshotRows({ "TITOLOPROFESSIONALE", "NOME", "COGNOME-RAGSOC", "LDIRES" })
                .add({ "Ing.", "Anna", "Neri", "COMO" })
                .rows());
        options.printDate = QDate(2026, 5, 4);
    }

    // The declaration order matters: members are initialised from top to bottom, and pagine is
    // built from the four above it, so it must stay last. It sees later changes to them, which is
    // why a test may set an option or replace a table after construction.
    CaseSnapshot snapshot;
    SnapshotRow letterhead = SnapshotRows({ "RAGIONESOCIALE" }).add({ "Studio" }).rows().first();
    ReportPrintOptions options;
    ReportSession session;
    PagineRelazione pagine { session, snapshot, letterhead, options };
};

// Pins the limit from both sides: five lines left keep the title on the page, four send it to the
// next.
TEST_F(PagineRelazioneTest, ChapterTitleWithFourLinesLeftBeginsANewPage)
{
    ReportCanvas report;
    pagine.preparaCorpo(report);
    report.begin();
    report.setY(report.footerLineY() - 4 * report.lineHeight()); // five lines left
    pagine.StampaTitoloCapitolo(report, QStringLiteral("1. PRIMO"));
    EXPECT_EQ(report.pageNumber(), 1);
    // Sets the cursor again because the first title has moved it; what counts is the distance from
    // the footer, not what was printed before.
    report.setY(report.footerLineY() - 3 * report.lineHeight()); // four lines left
    pagine.StampaTitoloCapitolo(report, QStringLiteral("2. SECONDO"));
    EXPECT_EQ(report.pageNumber(), 2);
    // The last value of an entry is the page the title really landed on, so the second one must
    // hold 2, the page after the break.
    EXPECT_EQ(session.aIndice,
        (QVector<ItemIndice> {
            { QStringLiteral("1. PRIMO"), 1, 1 }, { QStringLiteral("2. SECONDO"), 1, 2 } }));
    const std::optional<TextRun> title = report.pages().at(1).findText(QStringLiteral("2. SECONDO"));
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->font.bold);
    EXPECT_DOUBLE_EQ(title->font.sizePt, 12);
    // The outline position is the distance from the bottom of a 297 mm page, made negative: a
    // baseline at 27 mm would be stored as -270.
    EXPECT_DOUBLE_EQ(session.aCapitoliOutlinePos.at(1), -(297 - title->baseline));
    // The title is bold and 12 points; the body font must be back afterwards, or the following
    // paragraphs would be printed like titles.
    EXPECT_DOUBLE_EQ(report.font().sizePt, 11);
    EXPECT_FALSE(report.font().bold);
}

// Covers the three ways a chapter can behave: printed with a number, left out by its condition, or
// printed without a title as a continuation of the one before.
TEST_F(PagineRelazioneTest, ChaptersLeftOutCloseUpTheNumbersOfTheFollowingOnes)
{
    // The helpers return callables that hold their own QString, so they stay valid after the
    // helper has returned.
    const auto title
        = [](const char* text) { return [t = QString::fromUtf8(text)](const CorpoRelazione&) { return t; }; };
    const auto paragraph = [](const char* text) {
        return [t = QString::fromUtf8(text)](CorpoRelazione& body) { body.paragrafo(t); };
    };
    const auto never = [](const CorpoRelazione&) { return false; };
    // An empty condition means the chapter is printed, and an empty title means it takes no
    // number. So the excluded second chapter and the untitled third one use up none, and TERZO
    // becomes 2.
    const QVector<CapitoloRelazione> chapters = {
        { title("PRIMO"), {}, paragraph("Testo primo."), PrimaDelCapitolo::Niente },
        { title("ANALISI ESCLUSA"), never, paragraph("Mai."), PrimaDelCapitolo::RigaVuota },
        { {}, {}, paragraph("Seguito del primo."), PrimaDelCapitolo::RigaVuota },
        { title("TERZO"), {}, paragraph("Testo terzo."), PrimaDelCapitolo::RigaVuota },
    };
    ReportCanvas report;
    pagine.preparaCorpo(report);
    report.begin();
    CorpoRelazione body { report, pagine, snapshot, session, options };
    StampaCorpoRelazione(body, chapters);
    // The outline keeps the numbered titles in print order, separated by semicolons.
    EXPECT_EQ(session.cCapitoliOutline, QStringLiteral("1. PRIMO;2. TERZO"));
    EXPECT_EQ(body.n, 3);
    const QStringList texts = report.pages().at(0).texts();
    EXPECT_FALSE(texts.contains(QStringLiteral("Mai.")));
    EXPECT_LT(texts.indexOf(QStringLiteral("Seguito del primo.")), texts.indexOf(QStringLiteral("2. TERZO")));
    // A blank line before the third chapter: its title is two lines below the text before it.
    const TextRun before = *report.pages().at(0).findText(QStringLiteral("Seguito del primo."));
    const TextRun third = *report.pages().at(0).findText(QStringLiteral("2. TERZO"));
    EXPECT_NEAR(third.baseline - before.baseline, 2 * report.lineHeight(), 0.2);

    // Assigned in place, because pagine keeps working on this same session object. With
    // lSoloAllegati set, the same chapters must leave no title in the index.
    session = ReportSession {};
    session.lSoloAllegati = true;
    ReportCanvas attachmentsOnly;
    pagine.preparaCorpo(attachmentsOnly);
    attachmentsOnly.begin();
    CorpoRelazione nothing { attachmentsOnly, pagine, snapshot, session, options };
    StampaCorpoRelazione(nothing, chapters);
    EXPECT_TRUE(session.aIndice.isEmpty());
}

TEST_F(PagineRelazioneTest, IndexClipsLongTitlesAndKeepsTheirNumber)
{
    // The index is filled by hand, so no body has to be printed first; the 90 wide letters are
    // more than a line can hold.
    session.aIndice = { { QStringLiteral("1. BREVE"), 1, 1 }, { QString(90, QLatin1Char('X')), 1, 7 } };
    ReportCanvas report;
    pagine.preparaFrontespizio(report);
    report.begin();
    pagine.StampaIndice(report);
    // The index begins a page of its own after the one opened by begin(), so it is read at
    // position 1.
    ASSERT_EQ(report.pages().size(), 2);
    const QStringList texts = report.pages().at(1).texts();
    // The heading, then a title and a page number for each of the two entries.
    ASSERT_EQ(texts.size(), 5);
    EXPECT_EQ(texts.at(0), QStringLiteral("INDICE"));
    EXPECT_TRUE(texts.at(1).startsWith(QStringLiteral("1. BREVE ...")));
    EXPECT_EQ(texts.at(2), QStringLiteral("1"));
    // A short title is followed by dots up to the number; a clipped one fills the width and leaves
    // no room for them, but its number must still be printed.
    EXPECT_FALSE(texts.at(3).contains(QLatin1Char('.')));
    EXPECT_LT(texts.at(3).size(), 90);
    EXPECT_EQ(texts.at(4), QStringLiteral("7"));
}

TEST_F(PagineRelazioneTest, LongCoverNotesStopAboveTheSignatureSection)
{
    QStringList notes;
    for (int i = 0; i < 40; ++i)
        notes << QStringLiteral("Nota %1").arg(i);
    // The notes are one field with "\r\n" between lines, set after pagine was built and still seen
    // by it.
    snapshot.setTable(
        QStringLiteral("DATI"), SnapshotRows({ "NOTE" }).add({ notes.join(QStringLiteral("\r\n")) }).rows());
    // The same notes are printed with and without the signature section, to show that the section
    // is what limits them.
    for (const bool signature : { true, false }) {
        options.firmaFrontespizio = signature;
        ReportCanvas report;
        pagine.preparaFrontespizio(report);
        report.begin();
        pagine.StampaFrontespizio(report, QString(), QString());
        // Baselines grow down the page, so the largest is the lowest note. signatureY stays 0 if
        // the date line is not found, which the second pass relies on.
        double lowestNote = 0;
        double signatureY = 0;
        for (const TextRun& run : report.pages().at(0).textRuns()) {
            if (run.text.startsWith(QLatin1String("Nota ")))
                lowestNote = std::max(lowestNote, run.baseline);
            if (run.text == QStringLiteral("Como, 4 maggio 2026"))
                signatureY = run.baseline;
        }
        if (signature) {
            EXPECT_DOUBLE_EQ(signatureY, 270);
            // Ten points are 10 / 72 * 25.4, about 3.5 mm.
            EXPECT_LT(lowestNote, 270 - 3.5); // at least one 10-point line above it
        } else {
            EXPECT_EQ(signatureY, 0);
            // Forty notes do run past 270 when nothing stops them; without this the check above
            // could pass simply because the notes were too few.
            EXPECT_GT(lowestNote, 270);
        }
    }
}

} // namespace

namespace {

// The buffer writes straight into bytes, which therefore holds the finished PNG once save()
// returns.
QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Returns the first picture in drawing order, or nothing if the page has none, so that the test
// can stop before reading a rectangle.
std::optional<QRectF> pictureRect(const PageRecord& page)
{
    for (const DisplayItem& item : page.items)
        if (const auto* picture = std::get_if<PictureShape>(&item))
            return picture->rect;
    return std::nullopt;
}

struct LogoCase
{
    const char* name;
    int widthPx; ///< at 96 dpi: 96 pixels are 25.4 mm
    int heightPx;
    // Left, top, width and height on the page, in millimetres.
    QRectF expected;
};

void PrintTo(const LogoCase& c, std::ostream* os) { *os << c.name; }

class CoverLogoTest : public ::testing::TestWithParam<LogoCase>
{
};

TEST_P(CoverLogoTest, SmallLogosKeepTheirSizeLargeOnesFitTheBox)
{
    const LogoCase& c = GetParam();
    // The logo travels as PNG bytes in the FIGURA column of the letterhead row.
    const SnapshotRow letterhead = SnapshotRows({ "RAGIONESOCIALE", "FIGURA" })
                                       .add({ "Studio", pngBytes(c.widthPx, c.heightPx) })
                                       .rows()
                                       .first();
    CaseSnapshot snapshot;
    ReportPrintOptions options;
    ReportSession session;
    PagineRelazione pagine(session, snapshot, letterhead, options);
    ReportCanvas report;
    pagine.preparaFrontespizio(report);
    report.begin();
    pagine.StampaFrontespizio(report, QString(), QString());
    const std::optional<QRectF> rect = pictureRect(report.pages().at(0));
    ASSERT_TRUE(rect);
    EXPECT_NEAR(rect->left(), c.expected.left(), 1e-6);
    EXPECT_NEAR(rect->top(), c.expected.top(), 1e-6);
    EXPECT_NEAR(rect->width(), c.expected.width(), 1e-6);
    EXPECT_NEAR(rect->height(), c.expected.height(), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CoverLogoTest,
    ::testing::Values(LogoCase { "small_at_natural_size", 96, 48, QRectF(195 - 25.4, 15, 25.4, 12.7) },
        LogoCase { "wide_reduced_to_forty", 192, 96, QRectF(155, 25, 40, 20) },
        LogoCase { "tall_reduced_to_forty", 96, 192, QRectF(165, 15, 20, 40) }),
    [](const auto& info) { return std::string(info.param.name); });

// A list too long for one cover must continue on the next page without losing or repeating a line
// at the break.
TEST_F(PagineRelazioneTest, ChapterCoverListGoesOnUnderTheTitleFollowedBySegue)
{
    QStringList list;
    // Both %1 marks are filled by the same number, as in "B.7 - Documento 7".
    for (int i = 1; i <= 60; ++i)
        list << QStringLiteral("B.%1 - Documento %1").arg(i);
    ReportCanvas report;
    pagine.preparaFrontespizio(report);
    report.begin();
    pagine.StampaFrontespizio(
        report, list.join(QStringLiteral("\r\n")), QStringLiteral("B. ATTI DI PROVENIENZA"));
    ASSERT_GE(report.pages().size(), 2);
    QStringList printed;
    for (const PageRecord& page : report.pages())
        for (const QString& text : page.texts())
            if (text.startsWith(QLatin1String("B.")) && text.contains(QLatin1String(" - Documento ")))
                printed << text;
    EXPECT_EQ(printed, list); // every line once, in order
    const QStringList first = report.pages().at(0).texts();
    EXPECT_TRUE(first.contains(QStringLiteral("B. ATTI DI PROVENIENZA")));
    EXPECT_TRUE(first.contains(QStringLiteral("B.1 - Documento 1")));
    EXPECT_FALSE(first.contains(QStringLiteral("B.60 - Documento 60")));
    EXPECT_EQ(report.pages().at(1).texts().value(0), QStringLiteral("B. ATTI DI PROVENIENZA (segue)"));
}

} // namespace
