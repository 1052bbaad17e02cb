#include "report/core/ComposizioneRelazione.h"

#include "platform/dataset/DataSet.h"
#include "platform/textcontrol/DocumentFile.h"
#include "platform/textcontrol/RtfReader.h"
#include "platform/textcontrol/TextControl.h"
#include "report/ProgressBar.h"
#include "report/StampaRelazione.h"
#include "report/core/FascicoloPDF.h"
#include "report/relazione/RelazioneFixture.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedSeams.h"
#include "support/TestPdfs.h"
#include "support/TestPictures.h"

#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

using textcontrol::FormatProperty;

namespace {

/// The cell definitions of each table row of an RTF text: per row, per cell, the control words
/// before its \cellx and the \cellx value.
struct CellDef
{
    // For the first cell of a row this also takes in the row's own control words, since the match
    // starts right after \trowd.
    QString words;
    // Right edge of the cell in twips, measured along the row and not the cell's width: cells 7364
    // and 3025 wide have the edges 7364 and 10389.
    int edge = 0;
};
QVector<QVector<CellDef>> rtfRows(const QByteArray& rtf)
{
    QVector<QVector<CellDef>> rows;
    const QString text = QString::fromLatin1(rtf);
    // A row's definitions run from \trowd to the first \pard after it, so this relies on the
    // writer putting \pard before the cell contents. The dot has to match line breaks as well,
    // because control words may be spread over several lines.
    static const QRegularExpression row(
        QStringLiteral(R"(\\trowd(.*?)\\pard)"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cell(
        QStringLiteral(R"((.*?)\\cellx(\d+))"), QRegularExpression::DotMatchesEverythingOption);
    for (auto r = row.globalMatch(text); r.hasNext();) {
        QVector<CellDef> cells;
        const QString defs = r.next().captured(1);
        for (auto c = cell.globalMatch(defs); c.hasNext();) {
            const auto m = c.next();
            cells.append({ m.captured(1), m.captured(2).toInt() });
        }
        rows.append(cells);
    }
    return rows;
}

// The list of edges serves as the fingerprint of a table layout when rows are picked out of the
// whole document.
QVector<int> edges(const QVector<CellDef>& row)
{
    QVector<int> out;
    for (const CellDef& c : row)
        out << c.edge;
    return out;
}

/// The tables of a document in order.
QVector<QTextTable*> tables(const QTextDocument& document)
{
    // A table is met once for each block in its cells, so it is added the first time and skipped
    // afterwards. The pointers belong to the document and are valid as long as it lives.
    QVector<QTextTable*> out;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        if (QTextTable* t = QTextCursor(b).currentTable(); t && !out.contains(t))
            out << t;
    return out;
}

// Paragraph breaks inside the cell come back as U+2029, the way QTextCursor::selectedText() gives
// them, so expected texts must use that character and not a newline.
QString cellText(QTextTable* t, int row, int column)
{
    QTextCursor c = t->cellAt(row, column).firstCursorPosition();
    c.setPosition(t->cellAt(row, column).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText();
}

// Here side is one of the FormatProperty border ids. The test is whether the property is present,
// whatever its width.
bool hasBorder(QTextTable* t, int row, int column, int side)
{
    return t->cellAt(row, column).format().hasProperty(side);
}

/// unrtf writes its text in Latin-1.
QString unrtfText(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("unrtf"), { QStringLiteral("--text"), file });
    // The marker text makes a missing or failing unrtf visible in the output of the checks that
    // expect some text.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<unrtf failed>");
    return QString::fromLatin1(p.readAllStandardOutput());
}

// Shared ground for the report tests: a case that prints as RTF with a title holding a placeholder
// and no cover picture. Tests change that through the setters or add legalCase(), then compose.
class ComposizioneTest : public RelazioneFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, because setTipoWP edits an options file that must already exist and
        // setOpzioniStampa fills the snapshot.
        RelazioneFixture::SetUp();
        setTipoWP(QStringLiteral("3"));
        setOpzioniStampa(QStringLiteral("Due diligence - $COMMITTENTI$"), {});
    }

    // The output format is kept in an options file on disk and not in the snapshot, so the first
    // record is changed and the file saved again. post() ends the edit before the table is
    // written.
    void setTipoWP(const QString& value)
    {
        dataset::DataSet table;
        table.loadFromFile(optionsPath());
        table.first();
        table.edit();
        table.fieldByName(QStringLiteral("TIPOWP"))->setValue(value);
        table.post();
        table.saveToFile(optionsPath());
    }

    void setOpzioniStampa(const QString& titolo1, const QByteArray& cover)
    {
        // An empty cover is stored as a null value, so that the row stands for no picture at all
        // and not for a picture of zero bytes.
        m_snapshot.setTable(QStringLiteral("OPZIONISTAMPA"),
            SnapshotRows({ "TITOLO1", "SOTTOTITOLO1", "TITOLO2", "TITOLO3", "IMMAGINEFSPZ" })
                .add({ titolo1, QStringLiteral("relazione tecnica"), QStringLiteral("Immobile in Cantù"),
                    QStringLiteral("Perizia"), cover.isEmpty() ? QVariant() : QVariant(cover) })
                .rows());
    }

    /// The legal analysis done with a judgement 4, two costs and a deed marked for printing with
    /// a file; two surface rows; the other analyses left out.
    void legalCase()
    {
        setDati(QStringLiteral("CHECKANALISILEGALE"), 1);
        setDati(QStringLiteral("ATTESTAZIONELEGALE"), 4);
        // The sum of the two legal costs below, 1000 and 234.5.
        setDati(QStringLiteral("COSTILEGALE"), 1234.5);
        setDati(QStringLiteral("SCOPODUEDILIGENCE"), QStringLiteral("Verifica dell'immobile."));
        setDati(QStringLiteral("SUPERFICIE"), 95.5);
        m_snapshot.setTable(QStringLiteral("ATTI"),
            SnapshotRows({ "IDUNICO", "TIPOLOGIA", "NOTAIONOME", "STAMPAALLEGATI" })
                .add({ 1, QStringLiteral("Compravendita"), QStringLiteral("Neri"), true })
                .rows());
        // The costs are given against their ORDINE, 2 before 1, so that the report has to sort
        // them. The row with IDANALISI 1 belongs to another analysis and must not appear in the
        // legal chapter, whose rows carry 3.
        m_snapshot.setTable(QStringLiteral("REGOLARIZZAZIONI"),
            SnapshotRows({ "IDANALISI", "ORDINE", "IDUNICO", "DESCRIZIONE", "TEMPI", "TOTALE" })
                .add({ 3, 2, 2, QStringLiteral("Sanatoria"), QStringLiteral("60 giorni"), 1000.0 })
                .add({ 3, 1, 1, QStringLiteral("Aggiornamento catastale"), QStringLiteral("30 giorni"),
                    234.5 })
                .add({ 1, 1, 3, QStringLiteral("Altra analisi"), QString(), 5.0 })
                .rows());
        // The commercial surface is the gross one times the coefficient in percent: 22 at 25 gives
        // 5.5, and with the 90 of the dwelling the total is the 95.5 set as SUPERFICIE above.
        m_snapshot.setTable(QStringLiteral("SUPERFICI"),
            SnapshotRows({ "ORDINE", "IDUNICO", "DESCRIZIONE", "SUPLORDA", "COEFFICIENTE", "SUPCOMM" })
                .add({ 1, 1, QStringLiteral("Abitazione"), 90.0, 100.0, 90.0 })
                .add({ 2, 2, QStringLiteral("Balcone"), 22.0, 25.0, 5.5 })
                .rows());
        // A bare PDF header is enough where the file is just listed; a test that builds the
        // attachments PDF has to put a real one in its place. A failure here leaves this helper
        // but does not stop the calling test.
        ASSERT_TRUE(
            testpictures::writeFile(m_case.filePath(QStringLiteral("$ATT$001-Rogito.pdf")), "%PDF-1.4"));
    }

    // The result points to the fixture's snapshot and its callback captures the fixture, so it
    // must not outlive the test.
    ComposizioneInput input(bool allegati = false)
    {
        ComposizioneInput in;
        in.snapshot = &m_snapshot;
        in.cArchivioPath = m_case.path();
        in.systemPath = m_system.path();
        in.options.allegati = allegati;
        // Differs on purpose from the clock's 27 December: this date goes into the place and date
        // line, the clock's into the file name.
        in.options.printDate = QDate(2026, 12, 24);
        in.phase = [this] { ++m_phases; };
        return in;
    }

    /// Writes the report into \a control without saving it.
    void write(
        textcontrol::TextControl& control, const ComposizioneInput& in, const SnapshotRow& letterhead = {})
    {
        ScriviRelazioneTX(control, in, m_snapshot, letterhead, m_session);
    }

    bool compose(bool allegati = false)
    {
        // Cleared so that a failed run cannot leave the path of an earlier document behind.
        m_output.clear();
        return ComponiRelazioneTX(input(allegati), m_session, &m_output, &m_error);
    }

    // Reads the file at the path the last compose() gave, so it makes sense after a successful
    // one.
    QByteArray output() const { return testpictures::readFile(m_output); }

    // Today's date for the code under test, which gives file names beginning with 2026.12.27.
    FixedClock m_clock { QDate(2026, 12, 27) };
    RecordingShellOpen m_shell;
    ScriptedMessageBoxes m_boxes;
    // Carries slAllegati, the files the report refers to as attachments, from one call to the
    // next.
    ReportSession m_session;
    QString m_output;
    QString m_error;
    // Counts the calls of the phase callback made while the report is written.
    int m_phases = 0;
};

// The text is checked twice, by our reader and by unrtf, since a mistake shared by our writer and
// reader would go unnoticed with one of them alone.
TEST_F(ComposizioneTest, RtfHoldsTheChaptersTablesAndFilledPlaceholdersForOurReaderAndUnrtf)
{
    legalCase();
    // A subject's file: the composed clients chapter lists none, so the deed is still "A.1".
    ASSERT_TRUE(
        testpictures::writeFile(m_case.filePath(QStringLiteral("$SOG$000-Documento.pdf")), "%PDF-1.4"));
    ASSERT_TRUE(compose(true)) << m_error.toStdString();
    EXPECT_EQ(m_output, m_case.filePath(QStringLiteral("2026.12.27. Relazione tecnica.RTF")));
    EXPECT_EQ(m_shell.opened(), QStringList { m_output });
    EXPECT_TRUE(m_boxes.shown().isEmpty());
    const QByteArray rtf = output();
    ASSERT_TRUE(textcontrol::isRtf(rtf));
    // Set the variable to a path to have a copy of the document written there for a look in a word
    // processor.
    if (qEnvironmentVariableIsSet("ARDEVO_KEEP_DOCUMENT"))
        testpictures::writeFile(qEnvironmentVariable("ARDEVO_KEEP_DOCUMENT"), rtf);
    // A4 portrait in twips with side margins of 850, about 1.5 cm. That leaves 11906 - 1700 =
    // 10206 for the text, and the chapter tables end at 10200.
    EXPECT_TRUE(rtf.contains("\\paperw11906\\paperh16837\\margl850\\margr850"));

    QTextDocument read;
    ASSERT_TRUE(textcontrol::readRtf(rtf, read));
    const QString ours = read.toPlainText();
    const QString independent = unrtfText(m_output);
    for (const QString* text : { &ours, &independent }) {
        for (const char* expected : { "DUE DILIGENCE - BIANCHI ANNA - ROSSI MARIO", "RELAZIONE TECNICA",
                 "Studio Tecnico Verdi", "Telefono: 035 123456", "e-mail: studio@example.it",
                 "1. SCOPO DELLA DUE DILIGENCE", "Verifica dell'immobile.", "2. COMMITTENTI",
                 "3. TECNICO REDATTORE", "4. IDENTIFICAZIONE DELL'IMMOBILE", "Immobile sito in Cantù (CO)",
                 "CALCOLO SUPERFICIE COMMERCIALE", "Balcone", "25%", "5. ANALISI LEGALE ED AMMINISTRATIVA",
                 "Giudizio di conformità: NON CONFORME MA REGOLARIZZABILE", "COSTI PER LA REGOLARIZZAZIONE",
                 "Aggiornamento catastale", "€ 1.234,50", "INTESTAZIONE", "(Allegato A.1)", "6. CONCLUSIONI",
                 "Conformità legale ed amministrativa", "Geometra Luca Verdi", "Bergamo, 24 dicembre 2026" })
            // unrtf has no euro sign in its Latin-1 output.
            EXPECT_TRUE(text->contains(QString::fromUtf8(expected))
                || (text == &independent && QString::fromUtf8(expected).contains(QChar(0x20AC))))
                << expected;
        EXPECT_FALSE(text->contains(QLatin1String("$COMMITTENTI$")));
        EXPECT_FALSE(text->contains(QLatin1String("Altra analisi"))); // another analysis' cost
        EXPECT_FALSE(text->contains(QLatin1String("IL TECNICO")));
    }
    // Sanatoria comes first in the table but has ORDINE 2, so this order can only come from
    // sorting.
    EXPECT_LT(
        ours.indexOf(QLatin1String("Aggiornamento catastale")), ours.indexOf(QLatin1String("Sanatoria")))
        << "costs in ORDINE order";
    // The subject's file is not among the attachments although it lies in the same folder.
    EXPECT_EQ(m_session.slAllegati, QStringList { m_case.filePath(QStringLiteral("$ATT$001-Rogito.pdf")) });
}

TEST_F(ComposizioneTest, TablesKeepTheirWidthsAndBordersInTwips)
{
    legalCase();
    ASSERT_TRUE(compose());
    const QVector<QVector<CellDef>> rows = rtfRows(output());
    // Letterhead, titles (4 rows), 6 chapter titles, surfaces (4), costs (4), conformity (2),
    // signature (2).
    ASSERT_EQ(rows.size(), 1 + 4 + 6 + 4 + 4 + 2 + 2);
    EXPECT_EQ(edges(rows[0]), QVector<int>({ 7364, 7364 + 3025 }));
    EXPECT_EQ(edges(rows[1]), QVector<int>({ 10489 }));
    // Row 0 is the letterhead and rows 1 to 4 are the titles, so row 5 is the first chapter title.
    // It is shaded and has no borders.
    const QVector<CellDef>& firstTitle = rows[5];
    EXPECT_EQ(edges(firstTitle), QVector<int>({ 10200 }));
    EXPECT_TRUE(firstTitle[0].words.contains(QLatin1String("\\clcbpat")));
    EXPECT_FALSE(firstTitle[0].words.contains(QLatin1String("\\clbrdr")));

    // Rows are found by their edges, so the checks do not depend on where a table stands in the
    // document. The four layouts looked up below differ in at least one edge.
    const auto find = [&rows](const QVector<int>& e) {
        QVector<QVector<CellDef>> found;
        for (const auto& r : rows)
            if (edges(r) == e)
                found << r;
        return found;
    };
    const auto surfaces = find({ 6150, 7500, 8850, 10200 });
    const auto costs = find({ 6150, 8850, 10200 });
    const auto conformity = find({ 4500, 8850, 10200 });
    const auto signature = find({ 6000, 9500 });
    // A heading, two entries and a total make four rows in both tables, so index 3 is the total
    // row further down.
    ASSERT_EQ(surfaces.size(), 4);
    ASSERT_EQ(costs.size(), 4);
    ASSERT_EQ(conformity.size(), 2); // one analysis and the total
    ASSERT_EQ(signature.size(), 2);
    // Gives the sides drawn as a single line of width 1, in the fixed order top, right, bottom,
    // left: "trbl" is a full box and an empty string means no such border.
    const auto borders = [](const CellDef& c) {
        QString sides;
        for (const char* side : { "t", "r", "b", "l" })
            if (c.words.contains(QStringLiteral("\\clbrdr%1\\brdrs\\brdrw1").arg(QLatin1String(side))))
                sides += QLatin1String(side);
        return sides;
    };
    for (const auto& cell : costs[1])
        EXPECT_EQ(borders(cell), QStringLiteral("trbl"));
    EXPECT_EQ(borders(costs[3][0]), QStringLiteral("tbl")) << "total row: top, bottom, left";
    EXPECT_EQ(borders(costs[3][1]), QStringLiteral("tb"));
    EXPECT_EQ(borders(costs[3][2]), QStringLiteral("trbl"));
    EXPECT_TRUE(costs[0][0].words.contains(QLatin1String("\\clcbpat")));
    EXPECT_FALSE(costs[1][0].words.contains(QLatin1String("\\clcbpat")));
    EXPECT_EQ(borders(surfaces[3][2]), QStringLiteral("trb"));
    EXPECT_EQ(borders(surfaces[3][3]), QStringLiteral("trb"));
    EXPECT_EQ(borders(signature[0][0]), QString());
    EXPECT_EQ(borders(signature[1][1]), QStringLiteral("t")) << "the line to sign on";
    // A cell's \clcbpat holds just an index into the colour table, so the grey itself is looked
    // for among the table's entries.
    EXPECT_TRUE(output().contains("\\red192\\green192\\blue192"));
}

// Without legalCase() there are no analyses, which makes the conclusions chapter 5 instead of 6.
// The document is inspected in memory, where empty paragraphs and page breaks can be counted
// directly.
TEST_F(ComposizioneTest, MinimalCaseHasNoAnalysisNoConformityTableAndTheSignatureAfterFiveEmptyLines)
{
    textcontrol::TextControl control;
    write(control, input());
    const QString text = control.document().toPlainText();
    EXPECT_TRUE(text.contains(QLatin1String("5. CONCLUSIONI")));
    EXPECT_FALSE(text.contains(QLatin1String("ANALISI")));
    EXPECT_FALSE(text.contains(QLatin1String("Conformità")));
    EXPECT_FALSE(text.contains(QLatin1String("CALCOLO SUPERFICIE")));
    EXPECT_FALSE(text.contains(QLatin1String("(Allegato")));
    EXPECT_TRUE(m_session.slAllegati.isEmpty());
    // One call for each of the five chapters and one more.
    EXPECT_EQ(m_phases, 1 + 5);

    const QVector<QTextTable*> all = tables(control.document());
    ASSERT_FALSE(all.isEmpty());
    // The signature closes the report, so its table is the last one. Its lower right cell holds
    // the name under a top border, the line to sign on.
    QTextTable* signature = all.last();
    EXPECT_EQ(cellText(signature, 1, 1), QStringLiteral("Geometra Luca Verdi"));
    EXPECT_TRUE(hasBorder(signature, 1, 1, FormatProperty::CellBorderTopTwips));
    EXPECT_FALSE(hasBorder(signature, 1, 1, FormatProperty::CellBorderBottomTwips));
    // Five empty paragraphs between the conclusions (empty here) and the signature.
    QTextBlock b = signature->firstCursorPosition().block().previous();
    int empty = 0;
    // Counts backwards from the signature and stops at the first paragraph that has text or lies
    // in a table, here the title of the conclusions.
    for (; b.isValid() && b.text().isEmpty() && !QTextCursor(b).currentTable(); b = b.previous())
        ++empty;
    EXPECT_EQ(empty, 5);

    // The cover: no cover picture gives 28 empty lines after the titles' two; the option
    // without a signature table; the first chapter begins on a new page.
    QTextTable* titles = all.at(1);
    b = titles->lastCursorPosition().block().next();
    empty = 0;
    // Counting ends at the paragraph that asks for a page break, so the break has to be on the
    // 32nd paragraph after the titles.
    for (; b.isValid() && b.text().isEmpty() && b.blockFormat().pageBreakPolicy() == 0; b = b.next())
        ++empty;
    EXPECT_EQ(empty, 2 + 28 + 1) << "and the paragraph the page break ends";
    EXPECT_TRUE(b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    // The table right after the titles is already the first chapter, which shows that no signature
    // was put on the cover.
    EXPECT_EQ(cellText(all.at(2), 0, 0), QStringLiteral("1. SCOPO DELLA DUE DILIGENCE"));
}

TEST_F(ComposizioneTest, LetterheadAndCoverPicturesAreScaledSoTheLongerSideTakesTheSize)
{
    // The logo is wide and the cover tall, so the longer side is once the width and once the
    // height. Taken as percentages, 20 brings the logo's 850 to 170 and 28 brings the cover's 2000
    // to 560.
    const QByteArray logo = testpictures::encode(testpictures::makeImage(850, 425), "png");
    setOpzioniStampa(
        QStringLiteral("Titolo"), testpictures::encode(testpictures::makeImage(1000, 2000), "jpeg"));
    // Passed straight to write(), so no letterhead file is involved. Mail and web addresses are
    // given in capitals because the report is expected to print them in lower case.
    const SnapshotRow letterhead
        = SnapshotRows({ "RAGIONESOCIALE", "NUMTEL", "FAX", "EMAIL", "PEC", "SITOWEB", "FIGURA" })
              .add({ QStringLiteral("Studio"), QStringLiteral("1"), QStringLiteral("2"),
                  QStringLiteral("A@B.IT"), QStringLiteral("P@PEC.IT"), QStringLiteral("WWW.STUDIO.IT"),
                  logo })
              .rows()
              .first();
    ComposizioneInput in = input();
    in.options.firmaFrontespizio = true;
    textcontrol::TextControl control;
    write(control, in, letterhead);
    // As with the RTF document above, the variable names a path to save a copy to.
    if (qEnvironmentVariableIsSet("ARDEVO_KEEP_COVER"))
        textcontrol::saveDocument(control, qEnvironmentVariable("ARDEVO_KEEP_COVER"));

    // Pictures are fragments inside the paragraphs; walking the blocks in order gives the logo
    // before the cover.
    QVector<int> scales;
    for (QTextBlock b = control.document().begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                scales << it.fragment().charFormat().intProperty(FormatProperty::PictureScaleX);
    EXPECT_EQ(scales, QVector<int>({ 20, 28 }));

    const QString letterheadText = cellText(tables(control.document()).first(), 0, 0);
    EXPECT_TRUE(letterheadText.contains(QStringLiteral("Telefono: 1 - Fax: 2\u2029e-mail: a@b.it\u2029PEC: "
                                                       "p@pec.it\u2029www.studio.it")))
        << letterheadText.toStdString();
    // The cover signature table comes before the page break, the body's after the conclusions.
    int signatures = 0;
    // Adds one for each table of two rows and two columns, the shape of the signature table.
    for (QTextTable* t : tables(control.document()))
        signatures += t->columns() == 2 && t->rows() == 2;
    EXPECT_EQ(signatures, 2);
}

// One output format: the test's name, the value stored in TIPOWP and the extension expected in the
// file name, in capitals and without the dot.
struct FormatCase
{
    // Becomes part of the test's name, so it may hold nothing but letters and digits.
    const char* name;
    const char* tipoWP;
    const char* extension;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of FormatCase;
// without it the parameter would be printed as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class ComposizioneFormati : public ComposizioneTest, public ::testing::WithParamInterface<FormatCase>
{
};

TEST_P(ComposizioneFormati, TipoWPChoosesTheFormatAndAnEarlierFileOfTheDayIsReplaced)
{
    const FormatCase& c = GetParam();
    // The Word format depends on LibreOffice, so the case is skipped, not failed, on a machine
    // without it.
    if (QLatin1String(c.extension) == QLatin1String("DOC") && textcontrol::libreOfficeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    setTipoWP(QString::fromLatin1(c.tipoWP));
    const QString expected
        = m_case.filePath(QStringLiteral("2026.12.27. Relazione tecnica.") + QLatin1String(c.extension));
    // A file of the same name is already there. It must be overwritten, with no number added to
    // the new name.
    ASSERT_TRUE(testpictures::writeFile(expected, "earlier"));
    ASSERT_TRUE(compose()) << m_error.toStdString();
    EXPECT_EQ(m_output, expected);
    const QByteArray bytes = output();
    const QString extension = QLatin1String(c.extension);
    if (extension == QLatin1String("VEL")) {
        // Guards the fixed offsets read below, the last of which takes bytes 26 to 29.
        ASSERT_GT(bytes.size(), 32);
        EXPECT_EQ(bytes.left(6), QByteArray::fromHex("bc0200000001"));
        // The header's numbers are little-endian whatever the machine. The values expected are the
        // margins and page size of the RTF output, and the RTF text itself follows at byte 32.
        const auto int32At
            = [&bytes](int offset) { return qFromLittleEndian<qint32>(bytes.constData() + offset); };
        EXPECT_EQ(int32At(6), 850);
        EXPECT_EQ(int32At(14), 850);
        EXPECT_EQ(int32At(22), 16837);
        EXPECT_EQ(int32At(26), 11906);
        EXPECT_TRUE(textcontrol::isRtf(bytes.mid(32)));
    } else if (extension == QLatin1String("DOC")) {
        EXPECT_EQ(bytes.left(4), QByteArray::fromHex("d0cf11e0")) << "an OLE2 Word file";
        QProcess antiword;
        // A reader of its own for Word files, so the converted text is not judged by the program
        // that wrote it. The mapping file makes it print UTF-8, which the accented names need.
        antiword.start(
            QStringLiteral("antiword"), { QStringLiteral("-m"), QStringLiteral("UTF-8.txt"), expected });
        ASSERT_TRUE(antiword.waitForFinished(60000));
        const QString text = QString::fromUtf8(antiword.readAllStandardOutput());
        for (const char* title : { "1. SCOPO DELLA DUE DILIGENCE", "2. COMMITTENTI", "5. CONCLUSIONI",
                 "DUE DILIGENCE - BIANCHI ANNA - ROSSI MARIO", "Immobile sito in Cantù",
                 "Geometra Luca Verdi" })
            EXPECT_TRUE(text.contains(QString::fromUtf8(title))) << title << "\n" << text.toStdString();
    } else {
        EXPECT_TRUE(textcontrol::isRtf(bytes));
    }
    EXPECT_EQ(m_shell.opened(), QStringList { expected });
}

// "3 RTF" has text after the digit and must still choose the same format as the plain "3" used by
// the fixture.
INSTANTIATE_TEST_SUITE_P(Formati, ComposizioneFormati,
    ::testing::Values(FormatCase { "Native", "1", "VEL" }, FormatCase { "Word", "2", "DOC" },
        FormatCase { "Rtf", "3 RTF", "RTF" }),
    [](const auto& info) { return std::string(info.param.name); });

// Neither an empty TIPOWP nor "4" leads to a format that can be saved. The user hears of it
// through two boxes, the error and then the notice, and so m_error stays empty for the caller.
TEST_F(ComposizioneTest, SaveThatFailsIsReportedOnceAndNothingIsOpened)
{
    for (const QString& tipoWP : { QString(), QStringLiteral("4") }) {
        m_boxes.clear();
        setTipoWP(tipoWP);
        EXPECT_FALSE(compose());
        EXPECT_TRUE(m_error.isEmpty());
        // Fatal, because the checks below index both boxes.
        ASSERT_EQ(m_boxes.shown().size(), 2) << tipoWP.toStdString();
        EXPECT_EQ(m_boxes.shown()[0].kind, MessageKind::Error);
        EXPECT_TRUE(m_boxes.shown()[0].text.startsWith(QLatin1String("Errore nel salvare il file ")));
        EXPECT_EQ(m_boxes.shown()[1].kind, MessageKind::Information);
        EXPECT_EQ(m_boxes.shown()[1].text, QStringLiteral("Errore durante la creazione documento."));
    }
    // A case folder that is gone: the save fails the same way and leaves no file.
    setTipoWP(QStringLiteral("3"));
    m_boxes.clear();
    ComposizioneInput in = input();
    // The format is a valid one again, so the missing folder is the sole cause of the failure.
    in.cArchivioPath = m_case.filePath(QStringLiteral("missing"));
    EXPECT_FALSE(ComponiRelazioneTX(in, m_session, &m_output, &m_error));
    EXPECT_EQ(m_boxes.texts().size(), 2);
    EXPECT_TRUE(m_output.isEmpty());
    EXPECT_TRUE(m_shell.opened().isEmpty());
    EXPECT_EQ(QDir(m_case.path()).entryList({ QStringLiteral("*Relazione*") }, QDir::Files), QStringList());
}

// Here the failure is handed back in m_error and no box is shown, the reverse of a failed save.
TEST_F(ComposizioneTest, MissingLetterheadStopsBeforeAnythingIsWritten)
{
    ASSERT_TRUE(QFile::remove(m_system.filePath(QStringLiteral("INTESTAZIONE.CDS"))));
    EXPECT_FALSE(compose());
    EXPECT_TRUE(m_error.contains(QLatin1String("INTESTAZIONE.CDS")));
    EXPECT_TRUE(m_boxes.shown().isEmpty());
    EXPECT_TRUE(m_shell.opened().isEmpty());
}

TEST_F(ComposizioneTest, CostsAndSurfacesComeFromTheCaseFilesWhenTheCaseWindowGivesNone)
{
    legalCase();
    dataset::DataSet costs;
    const QString file = m_case.filePath(QStringLiteral("REGOLARIZZAZIONI.XML"));
    costs.loadFromFile(file);
    costs.append();
    // The same analysis number as the legal costs in legalCase(), so the new row falls in the
    // legal chapter.
    costs.fieldByName(QStringLiteral("IDANALISI"))->setValue(3);
    costs.fieldByName(QStringLiteral("DESCRIZIONE"))->setValue(QStringLiteral("Pratica in sanatoria"));
    costs.fieldByName(QStringLiteral("TOTALE"))->setValue(700.0);
    costs.post();
    costs.saveToFile(file, dataset::PacketFormat::XmlUtf8);
    // The case window's copy of the case has no table of either file.
    CaseSnapshot window;
    // Copies the tables except REGOLARIZZAZIONI and SUPERFICI. The costs set by legalCase() are
    // gone with them, so the text looked for can only come from the file changed above.
    for (const char* table : { "DATI", "SOGGETTI", "PROFESSIONISTA", "OPZIONISTAMPA", "ATTI" })
        window.setTable(QLatin1String(table), m_snapshot.table(QLatin1String(table)));
    m_snapshot = window;

    ASSERT_TRUE(compose()) << m_error.toStdString();
    QTextDocument read;
    ASSERT_TRUE(textcontrol::readRtf(output(), read));
    EXPECT_TRUE(read.toPlainText().contains(QStringLiteral("Pratica in sanatoria")));

    // The PDF dossier reads the same costs by a separate route, so it is checked with the same
    // reduced snapshot.
    FascicoloInput printed;
    printed.snapshot = &m_snapshot;
    printed.cArchivioPath = m_case.path();
    printed.systemPath = m_system.path();
    QString pdf;
    ASSERT_TRUE(CreaFascicoloPDF(printed, m_session, &pdf, &m_error)) << m_error.toStdString();
    EXPECT_TRUE(run(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") })
                    .contains(QStringLiteral("Pratica in sanatoria")));
}

// The parameter is the state of the attachments box.
class ComposizioneDialogo : public ComposizioneTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ComposizioneDialogo, OkComposesTheDocumentThenWithTheBoxTickedTheAttachmentsPdfBesideIt)
{
    const bool allegati = GetParam();
    legalCase();
    // legalCase() wrote a bare header under this name. With the box ticked the file's pages are
    // put into the attachments PDF, so it needs a real page with text to find again.
    const QString deedFile = m_case.filePath(QStringLiteral("$ATT$001-Rogito.pdf"));
    ASSERT_TRUE(QFile::remove(deedFile));
    ASSERT_TRUE(testpdfs::make(deedFile, QStringLiteral("plain"), 1, QStringLiteral("Rogito")));

    TStampaRelazioneForm form(nullptr, m_snapshot, m_case.path(), 2);
    // The dialog is not run modally, so FormShow() is called by hand before the box and the
    // button, found by their object names, are used.
    ASSERT_TRUE(form.FormShow());
    auto* box = form.findChild<QCheckBox*>(QStringLiteral("cxDBCheckBoxALLEGATI"));
    ASSERT_FALSE(box->isChecked());
    box->setChecked(allegati);
    form.findChild<QPushButton*>(QStringLiteral("cxButtonOK"))->click();

    EXPECT_EQ(form.result(), QDialog::Accepted);
    const QString document = m_case.filePath(QStringLiteral("2026.12.27. Relazione tecnica.RTF"));
    const QString attachments
        = m_case.filePath(QStringLiteral("2026.12.27. Allegati alla relazione tecnica.PDF"));
    EXPECT_EQ(form.documentPath(), document);
    EXPECT_TRUE(m_boxes.shown().isEmpty()) << m_boxes.texts().join(QLatin1Char('|')).toStdString();
    // The progress window and the wait cursor must be gone once OK has done its work.
    EXPECT_TRUE(ProgressBarForm.isNull());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    if (allegati) {
        // The document is opened first and the attachments after it; the order is part of the
        // check.
        EXPECT_EQ(m_shell.opened(), QStringList({ document, attachments }));
        EXPECT_TRUE(run(QStringLiteral("pdftotext"), { attachments, QStringLiteral("-") })
                        .contains(QLatin1String("Rogito pagina 1")));
        EXPECT_TRUE(unrtfText(document).contains(QLatin1String("(Allegato A.1)")));
    } else {
        EXPECT_EQ(m_shell.opened(), QStringList { document });
        EXPECT_FALSE(QFile::exists(attachments));
        EXPECT_FALSE(unrtfText(document).contains(QLatin1String("(Allegato")));
    }
}

// Bool() gives false and then true, and the names make the two runs readable in the test list.
INSTANTIATE_TEST_SUITE_P(Allegati, ComposizioneDialogo, ::testing::Bool(),
    [](const auto& info) { return std::string(info.param ? "BoxTicked" : "BoxUnticked"); });

} // namespace
