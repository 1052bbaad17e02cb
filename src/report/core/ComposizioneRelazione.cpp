/*
 * Writes the technical report of a case into a text control, saves it in the case folder and opens
 * it. ComponiRelazioneTX reads the letterhead, prepares its own copy of the case, lets
 * ScriviRelazioneTX fill the document, and then settles the format, name and saving. The writing
 * is done by one Composizione object, which works strictly from top to bottom: cover, page break,
 * chapters. Its methods share the insertion point pos, the counters n, m and q, and the pending
 * empty lines in m_spazio, so the order of the calls decides both the layout and the numbering.
 */
#include "ComposizioneRelazione.h"

#include "frame/core/CaseSnapshot.h"
#include "frame/core/DescrizioniPratica.h"
#include "frame/core/RoutineFile.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Seams.h"
#include "frame/core/TextRoutines.h"
#include "platform/dataset/DataSet.h"
#include "platform/picture/Picture.h"
#include "platform/textcontrol/TextControl.h"
#include "report/core/BlocchiRelazione.h"
#include "report/core/CapitoliRelazione.h"
#include "report/core/FascicoloPDF.h"
#include "report/core/IntestazioneStudio.h"
#include "report/core/OpzioniRelazione.h"
#include "report/core/PagineRelazione.h"
#include "report/core/StampaTesti.h"
#include "report/core/TestiCorpo.h"
#include "report/core/TindalRoutine.h"

#include <QBuffer>
#include <QImageReader>
#include <QTextBlock>
#include <algorithm>

using TestiCorpo::campo;
using textcontrol::CellAttribute;
using textcontrol::TextControl;

namespace {

constexpr int kGrigio = 12632256; // red, green and blue 192
// In twips. An A4 page is about 11906 twips wide, so 850 on each side leave 10206, just enough for
// the body tables, whose columns add up to at most 10200.
constexpr int kMargineLaterale = 850;
constexpr int kDimensioneTesto = 10;
const QString kEuro = QStringLiteral("€ ");

enum Allineamento { Sinistra = 0, Destra = 1, Centro = 2, Giustificato = 3 };
// The values are sums of one bit per side: 1 top, 2 right, 4 bottom, 8 left. So 5 is top and
// bottom, 13 = 8 + 4 + 1 leaves the right side open, and 15 closes the cell.
enum Bordi {
    Nessuno = 0,
    Sopra = 1,
    SopraDestraSotto = 7,
    SopraSotto = 5,
    SopraSottoSinistra = 13,
    Tutti = 15
};

/// Upper case of the letters a to z only: accented letters stay as typed.
QString maiuscoleAZ(QString text)
{
    // The text is a copy, so the caller's string keeps its case. For 'b' the sum is 98 - 97 + 65 =
    // 66, which is 'B'.
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return text;
}

/// The writing state of one composition. Paragraphs end with CR LF; the empty lines asked for
/// between two pieces of text are written once, as many as the largest request, before the next
/// piece, so that the end of a list and the end of a chapter do not add up.
class Composizione
{
public:
    // Everything passed in is held by reference, with dati as the one row kept by value, so the
    // object must not outlive its arguments. It is meant for a single call of scrivi.
    Composizione(TextControl& control, const ComposizioneInput& input, const CaseSnapshot& snapshot,
        const SnapshotRow& letterhead, ReportSession& session)
        : c(control)
        , input(input)
        , snapshot(snapshot)
        , letterhead(letterhead)
        , session(session)
        , dati(snapshot.record(QStringLiteral("DATI")))
        , riferimenti { input.options.allegati, input.cArchivioPath, session.slAllegati, L, q }
    {
    }

    void scrivi();

private:
    // Writing primitives.
    void fase()
    {
        // The callback is optional, and calling an empty std::function would throw.
        if (input.phase)
            input.phase();
    }
    /// The caret set beyond the end lands on it.
    void allaFine()
    {
        // Reading the caret back gives the real end of the text, whatever was inserted since pos
        // was last set.
        c.setSelStart(c.textLength() + 10000);
        pos = c.selStart();
    }
    // Writes the lines at once, unlike spazio, so successive calls add up. They are set at the
    // body size, so that their height does not depend on a title size of 18 or 25 in force at the
    // moment; that size is put back afterwards.
    void righeVuote(int count)
    {
        const double size = c.fontSize();
        for (int i = 0; i < count; ++i) {
            c.setSelStart(pos);
            c.setFontSize(kDimensioneTesto);
            pos = Routine::InserisciTestoTX(c, QStringLiteral("\r\n"), pos);
        }
        c.setFontSize(size);
    }
    // Records a request without writing it. A list item asks for 1 line and the next chapter title
    // for 2: the maximum is 2, so 2 lines appear and not 3.
    void spazio(int lines) { m_spazio = std::max(m_spazio, lines); }
    // The request is cleared once written, otherwise the same lines would come back before the
    // next paragraph.
    void scriviSpazio()
    {
        righeVuote(m_spazio);
        m_spazio = 0;
    }
    // Pending empty lines go in first, because pos must already stand after them when the text is
    // inserted. An empty text still produces a paragraph, so callers that want nothing for an
    // empty field test it beforehand.
    void paragrafo(const QString& text)
    {
        scriviSpazio();
        pos = Routine::InserisciTestoTX(c, TestiCorpo::testoStampabile(text) + QStringLiteral("\r\n"), pos);
    }
    void sottolineato(const QString& text)
    {
        c.setFontUnderline(true);
        paragrafo(text);
        c.setFontUnderline(false);
    }
    /// An unnumbered sub-heading: underlined, one empty line after.
    void sottotitolo(const QString& text)
    {
        sottolineato(text);
        spazio(1);
    }
    /// A numbered sub-chapter "n.m. NAME" of the chapter just written.
    void sottoCapitolo(const char* name)
    {
        // titoloCapitolo has already moved n on to the next chapter, hence n - 1. Inside chapter
        // 5, n is 6 and m is 1, which gives "5.1. "; m then grows for the next sub-chapter.
        sottotitolo(QStringLiteral("%1.%2. ").arg(n - 1).arg(m) + QString::fromUtf8(name));
        ++m;
    }
    /// One item of a list, one empty line after it.
    void voce(const QString& text)
    {
        paragrafo(text);
        spazio(1);
    }
    /// The notes of a chapter, followed by an empty line when a list follows.
    void note(const QString& notes, bool list)
    {
        // With no notes nothing is written and no space is asked for, so the list follows directly
        // under whatever came before.
        if (notes.isEmpty())
            return;
        paragrafo(notes);
        if (list)
            spazio(1);
    }
    int tabella(int rows, int columns, std::initializer_list<int> widths);
    // Rows and columns count from 1. The text goes in with the font weight and size set by the
    // caller, and pos is not updated: dopoTabella has to follow the last cell.
    void cella(
        int table, int row, int column, int alignment, int borders, const QString& text, bool grigio = false)
    {
        if (grigio)
            c.setTableCellAttribute(table, row, column, CellAttribute::Background, kGrigio);
        Routine::ScriviCellaTabellaTX(c, table, row, column, alignment, borders, 1, text);
    }
    // Ends a table: headings and totals may have left bold on, and pos still refers to a place
    // before or inside the table. Without this call the next paragraph would go there instead of
    // after the table.
    void dopoTabella()
    {
        c.setFontBold(false);
        allaFine();
    }
    void immagine(const QByteArray& field, int size);

    // The cover.
    void frontespizio();
    QString testoIntestazione() const;
    void firma();

    // The body.
    void titoloCapitolo(const QString& title);
    void giudizio(const char* suffix);
    bool costiRegolarizzazione(int idAnalisi);
    // Common start of an analysis chapter: the judgement first, then the table of costs. The extra
    // line is asked for only if there is a table, since giudizio has already asked for its own.
    void aperturaAnalisi(const char* suffix, int idAnalisi)
    {
        giudizio(suffix);
        if (costiRegolarizzazione(idAnalisi))
            spazio(1);
    }
    bool calcoloSuperfici();
    bool conformitaECosti();
    void identificazione();
    void legale();
    void servitu();
    void ipocatastale();
    void urbanistica();
    void vincoli();
    void documentale(const CapitoliComuni::AnalisiDocumentale& a);
    void conclusioni();
    QString testo(const char* field) const { return campo(dati, QLatin1String(field)); }
    const SnapshotTable& righe(const char* table) const { return snapshot.table(QLatin1String(table)); }
    QString riferimento(const SnapshotRow& record, const char* prefix)
    {
        return riferimenti.riferimento(record, QLatin1String(prefix));
    }

    TextControl& c;
    const ComposizioneInput& input;
    const CaseSnapshot& snapshot;
    const SnapshotRow& letterhead;
    ReportSession& session;
    const SnapshotRow dati;
    // Methods that insert text must leave it after what they wrote, since the next insertion
    // relies on it.
    int pos = 0; ///< where the next text goes
    int n = 1; ///< number of the next chapter
    int m = 1; ///< number of the next sub-chapter of the chapter just written
    QChar L = QChar(64); ///< the letter before "A"
    // Set back to 1 before each list whose items carry attachment references, while L is never
    // reset in this class.
    int q = 1;
    // Must stay declared after L and q: members are initialised in the order of declaration, and
    // this one is built from both.
    CapitoliComuni::RiferimentiAllegati riferimenti;
    // Empty lines asked for and not yet written; paragrafo, tabella and titoloCapitolo write them
    // out.
    int m_spazio = 0;
};

// Appends a table at the end of the document and returns the number by which cells are addressed.
// The width list must have one entry per column, because the loop below goes by the list and not
// by columns.
int Composizione::tabella(int rows, int columns, std::initializer_list<int> widths)
{
    scriviSpazio();
    allaFine();
    // Qt puts a table after the paragraph the caret is in; an empty paragraph there would stand
    // as one more empty line before the table, so it is merged into the one before it.
    const QTextBlock before = c.document().findBlock(pos);
    const QTextBlock previous = before.previous();
    // A length of 1 means that the block holds nothing but its end mark. The merge is skipped when
    // the previous block lies in a table, which has to stay separate from the text after it, or
    // when either block carries a page break, which joining could lose.
    const bool merge = before.isValid() && before.length() == 1 && previous.isValid()
        && !QTextCursor(previous).currentTable() && previous.blockFormat().pageBreakPolicy() == 0
        && before.blockFormat().pageBreakPolicy() == 0;
    // The decision to merge is taken before this insertion, while the blocks around pos are still
    // neighbours of each other.
    const int table = c.tableInsert(rows, columns, pos);
    if (merge) {
        // Deleting one character at the end of the previous block removes its paragraph mark,
        // which joins the empty block to it.
        QTextCursor join(previous);
        join.movePosition(QTextCursor::EndOfBlock);
        join.deleteChar();
    }
    // Columns start without borders; each cell then draws its own sides through cella.
    int column = 1;
    for (int width : widths)
        Routine::ImpostaBordiColonnaTX(c, table, column++, width, Nessuno, 0);
    return table;
}

// Inserts a picture at the caret, scaled so that its longer side comes to about size pixels, and
// leaves pos two empty lines below it. When the picture cannot be used, nothing is written and pos
// stays where it was.
void Composizione::immagine(const QByteArray& field, int size)
{
    const QByteArray bytes = picture::fieldPictureBytes(field);
    QBuffer buffer;
    buffer.setData(bytes);
    const QSize pixels = QImageReader(&buffer).size();
    // A picture that does not decode is left out; a very long one is shown at 1 % at least.
    if (!pixels.isValid() || pixels.isEmpty())
        return;
    const int side = pixels.height() < pixels.width() ? pixels.width() : pixels.height();
    // The scale is a whole percentage, rounded down: 1600 x 1200 pixels with size 560 give 56000 /
    // 1600 = 35 %. Smaller pictures are enlarged by the same rule, so 100 pixels with size 170
    // give 170 %. The side cannot be zero here, as empty sizes have already returned.
    const int scale = std::max(1, size * 100 / side);
    if (!c.insertPicture(bytes, scale, scale))
        return;
    // The caret after the insertion, not the old pos, marks where the picture ends.
    pos = Routine::InserisciTestoTX(c, QStringLiteral("\r\n"), c.selStart());
    righeVuote(2);
}

QString Composizione::testoIntestazione() const
{
    const auto f = [this](const char* name) { return letterhead.text(QLatin1String(name)); };
    const QString crlf = QStringLiteral("\r\n");
    QString s = f("RAGIONESOCIALE") + crlf + f("ISEDELEG") + QStringLiteral(", ") + f("NCIVICOSEDELEG") + crlf
        + f("CAPSEDELEG") + QStringLiteral(" - ") + f("LSEDELEG") + QStringLiteral(" (") + f("PSEDELEG")
        + QLatin1Char(')') + crlf;
    // From here on a line appears only if its field is filled, so that no label stands without a
    // value.
    if (!f("PIVA").isEmpty())
        s += QStringLiteral("Partita IVA: ") + f("PIVA") + crlf;
    if (!f("CODFIS").isEmpty())
        s += QStringLiteral("Codice fiscale: ") + f("CODFIS") + crlf;
    // Telephone and fax share one line, so neither adds a line end; the one after them closes the
    // line for both.
    if (!f("NUMTEL").isEmpty())
        s += QStringLiteral("Telefono: ") + f("NUMTEL");
    if (!f("FAX").isEmpty())
        s += QStringLiteral(" - Fax: ") + f("FAX");
    s += crlf;
    if (!f("EMAIL").isEmpty())
        s += QStringLiteral("e-mail: ") + f("EMAIL").toLower() + crlf;
    if (!f("PEC").isEmpty())
        s += QStringLiteral("PEC: ") + f("PEC").toLower() + crlf;
    if (!f("SITOWEB").isEmpty())
        s += f("SITOWEB").toLower() + crlf;
    return TestiCorpo::testoStampabile(s);
}

// Place and date go in the upper left cell, the name in the lower right one, and the other two
// stay empty. The date is the print date of the options, whereas the file name uses today's.
void Composizione::firma()
{
    const SnapshotRow technician = snapshot.record(QStringLiteral("PROFESSIONISTA"));
    c.setFontSize(kDimensioneTesto);
    const int t = tabella(2, 2, { 6000, 3500 });
    cella(t, 1, 1, Giustificato, Nessuno,
        TestiCorpo::testoStampabile(MethodsGenerali::LuogoSedeOResidenza(technician) + QStringLiteral(", ")
            + Routine::DataInLettere(input.options.printDate)));
    const auto f = [&technician](const char* name) { return campo(technician, QLatin1String(name)); };
    // The only border drawn in this table is the one above the name. Trimming removes the leading
    // blank left when the title is missing.
    cella(t, 2, 2, Centro, Sopra,
        (f("TITOLOPROFESSIONALE") + QLatin1Char(' ') + f("NOME") + QLatin1Char(' ') + f("COGNOME-RAGSOC"))
            .trimmed());
    dopoTabella();
}

// Lays out the cover with righeVuote rather than spazio, because its gaps are fixed and have to
// add up instead of being reduced to the largest.
void Composizione::frontespizio()
{
    const SnapshotRow options = snapshot.record(QStringLiteral("OPZIONISTAMPA"));
    c.setFontName(input.options.fontName);
    c.setFontSize(kDimensioneTesto);
    c.setFontBold(false);

    const int letterheadTable = tabella(1, 2, { 7364, 3025 });
    cella(letterheadTable, 1, 1, Giustificato, Nessuno, testoIntestazione());
    const QByteArray logo = letterhead.bytes(QStringLiteral("FIGURA"));
    if (!logo.isEmpty()) {
        // The picture is inserted at the caret, so the caret has to be inside the second cell
        // first. This leaves pos within the table until dopoTabella moves it to the end.
        c.setSelStart(c.tableCellStart(letterheadTable, 1, 2) - 1);
        c.setAlignment(Destra);
        immagine(logo, 170);
    }
    dopoTabella();
    righeVuote(2);

    c.setForeColor(0);
    const int titles = tabella(4, 1, { 10489 });
    c.setFontBold(true);
    c.setFontSize(25);
    cella(titles, 1, 1, Centro, Nessuno, maiuscoleAZ(session.cTitolo1));
    cella(titles, 2, 1, Centro, Nessuno, maiuscoleAZ(session.cSottoTitolo1));
    c.setFontSize(18);
    // The line break inside the cell separates the smaller titles from the two large ones above.
    cella(titles, 3, 1, Centro, Nessuno, QStringLiteral("\r\n") + session.cTitolo2);
    cella(titles, 4, 1, Centro, Nessuno, session.cTitolo3);
    dopoTabella();
    c.setFontSize(kDimensioneTesto);
    righeVuote(2);
    c.setForeColor(0);

    const QByteArray cover = options.bytes(QStringLiteral("IMMAGINEFSPZ"));
    if (cover.isEmpty()) {
        // Without a picture, 28 empty lines take up its space, so that the signature still falls
        // low on the page.
        righeVuote(28);
    } else {
        // Alignment applies to the paragraph of the caret, so the caret is moved before centring.
        c.setSelStart(pos);
        c.setAlignment(Centro);
        immagine(cover, 560);
        righeVuote(4);
    }
    if (input.options.firmaFrontespizio) {
        firma();
        righeVuote(1);
    }
}

// Opens a chapter: closes the previous one, writes the number and title in a grey cell, and
// prepares size, alignment and counters for the body. Numbers are given out here, when a chapter
// is really written, so omitted chapters leave no gaps.
void Composizione::titoloCapitolo(const QString& title)
{
    // Every chapter ends with two empty lines.
    if (n > 1)
        spazio(2);
    // The lines are written now rather than by tabella, so that the size and alignment set next
    // affect the paragraph where the table will go and not the gap before it.
    scriviSpazio();
    allaFine();
    c.setFontSize(11);
    c.setSelStart(pos);
    c.setAlignment(Sinistra);
    // A chapter that is left out makes no call, so a progress display may end before
    // kFasiComposizione.
    fase();
    const int t = tabella(1, 1, { 10200 });
    c.setFontBold(true);
    cella(t, 1, 1, Sinistra, Nessuno, QString::number(n) + QStringLiteral(". ") + title, true);
    dopoTabella();
    righeVuote(1);
    // From here n is the number of the next chapter; code that needs the current one uses n - 1.
    ++n;
    m = 1;
    c.setFontSize(kDimensioneTesto);
    c.setSelStart(pos);
    c.setAlignment(Sinistra);
}

// The suffix completes the field name: "LEGALE" reads ATTESTAZIONELEGALE from the case data.
void Composizione::giudizio(const char* suffix)
{
    c.setFontBold(true);
    paragrafo(QStringLiteral("Giudizio di conformità: ")
        + TestiCorpo::giudizio(dati.integer(QStringLiteral("ATTESTAZIONE") + QLatin1String(suffix))));
    c.setFontBold(false);
    spazio(1);
}

// Writes the costs of one analysis and returns whether there were any, so that the caller can ask
// for space after the table. With no rows, not even the heading appears.
bool Composizione::costiRegolarizzazione(int idAnalisi)
{
    const SnapshotTable rows = BlocchiRelazione::costiRegolarizzazione(snapshot, idAnalisi);
    if (rows.isEmpty())
        return false;
    spazio(1);
    // Two rows more than the costs: the heading and the total. Three costs make a table of 5 rows,
    // and row is 5 when the loop ends.
    const int t = tabella(int(rows.size()) + 2, 3, { 6150, 2700, 1350 });
    c.setFontBold(true);
    cella(t, 1, 1, Centro, Tutti, QStringLiteral("COSTI PER LA REGOLARIZZAZIONE"), true);
    cella(t, 1, 2, Centro, Tutti, QStringLiteral("TEMPI"), true);
    cella(t, 1, 3, Centro, Tutti, QStringLiteral("IMPORTO"), true);
    c.setFontBold(false);
    qint64 total = 0;
    int row = 2;
    for (const SnapshotRow& cost : rows) {
        // Amounts become whole cents before they are added, so the total matches the figures
        // shown: 0.10 and 0.20 are summed as 10 + 20 = 30, without the error of binary fractions.
        const qint64 cents = TestiCorpo::inCentesimi(cost.number(QStringLiteral("TOTALE")));
        cella(t, row, 1, Sinistra, Tutti, campo(cost, QStringLiteral("DESCRIZIONE")));
        cella(t, row, 2, Sinistra, Tutti, campo(cost, QStringLiteral("TEMPI")));
        cella(t, row, 3, Destra, Tutti, kEuro + TestiCorpo::centesimiInTesto(cents));
        total += cents;
        ++row;
    }
    c.setFontBold(true);
    // The first cell is open on the right and the second on both sides, so the two look like one
    // wide cell up to the amount.
    cella(t, row, 1, Sinistra, SopraSottoSinistra, QStringLiteral("Totale"), true);
    cella(t, row, 2, Sinistra, SopraSotto, QString(), true);
    cella(t, row, 3, Destra, Tutti, kEuro + TestiCorpo::centesimiInTesto(total), true);
    dopoTabella();
    return true;
}

bool Composizione::calcoloSuperfici()
{
    const SnapshotTable rows = BlocchiRelazione::superfici(snapshot);
    if (rows.isEmpty())
        return false;
    spazio(2);
    const int t = tabella(int(rows.size()) + 2, 4, { 6150, 1350, 1350, 1350 });
    c.setFontBold(true);
    int column = 1;
    for (const char* heading :
        { "CALCOLO SUPERFICIE COMMERCIALE", "Sup. lorda", "Percentuale", "Sup. comm." })
        cella(t, 1, column++, Centro, Tutti, QString::fromUtf8(heading), true);
    c.setFontBold(false);
    int row = 2;
    for (const SnapshotRow& part : rows) {
        cella(t, row, 1, Sinistra, Tutti, campo(part, QStringLiteral("DESCRIZIONE")));
        cella(t, row, 2, Destra, Tutti, TestiCorpo::importo(part.number(QStringLiteral("SUPLORDA"))));
        cella(t, row, 3, Destra, Tutti,
            TestiCorpo::numeroGenerale(part.number(QStringLiteral("COEFFICIENTE"))) + QLatin1Char('%'));
        cella(t, row, 4, Destra, Tutti, TestiCorpo::importo(part.number(QStringLiteral("SUPCOMM"))));
        ++row;
    }
    c.setFontBold(true);
    cella(t, row, 1, Sinistra, SopraSottoSinistra, QStringLiteral("Superficie commerciale totale, m²"), true);
    cella(t, row, 2, Sinistra, SopraSotto, QString(), true);
    cella(t, row, 3, Sinistra, SopraDestraSotto, QString(), true);
    // The total is the SUPERFICIE field of the case, not a sum of the rows above. The cell has no
    // left border of its own because the third cell already draws that line.
    cella(t, row, 4, Destra, SopraDestraSotto, TestiCorpo::importo(dati.number(QStringLiteral("SUPERFICIE"))),
        true);
    dopoTabella();
    return true;
}

bool Composizione::conformitaECosti()
{
    const QVector<BlocchiRelazione::VoceConformita> items = BlocchiRelazione::vociConformita(dati);
    if (items.isEmpty())
        return false;
    // The total is needed before the table exists, since it decides the number of rows: four items
    // with one cost above zero make 5 rows, four items without costs make 4.
    qint64 total = 0;
    for (const auto& item : items)
        total += item.centesimi;
    spazio(1);
    const int t = tabella(int(items.size()) + (total > 0 ? 1 : 0), 3, { 4500, 4350, 1350 });
    c.setFontBold(false);
    int row = 1;
    for (const auto& item : items) {
        cella(t, row, 1, Sinistra, Tutti, QStringLiteral("Conformità ") + item.nome);
        // A judgement of 0 and a cost of 0 leave their cells blank, while the item keeps its row.
        cella(
            t, row, 2, Sinistra, Tutti, item.giudizio != 0 ? TestiCorpo::giudizio(item.giudizio) : QString());
        cella(t, row, 3, Destra, Tutti,
            item.centesimi > 0 ? kEuro + TestiCorpo::centesimiInTesto(item.centesimi) : QString());
        ++row;
    }
    if (total > 0) {
        cella(t, row, 1, Sinistra, Tutti, QStringLiteral("Costo totale previsto per la regolarizzazione "));
        cella(t, row, 2, Sinistra, Tutti, QString());
        cella(t, row, 3, Destra, Tutti, kEuro + TestiCorpo::centesimiInTesto(total));
    }
    dopoTabella();
    return true;
}

void Composizione::identificazione()
{
    paragrafo(TestiCorpo::fraseUbicazione(dati));
    spazio(2);
    if (!testo("IMMOBILIDESCRIZIONECONFINI").isEmpty()) {
        sottotitolo(QStringLiteral("DESCRIZIONE E CONFINI"));
        voce(testo("IMMOBILIDESCRIZIONECONFINI"));
    }
    const SnapshotTable& properties = righe("IMMOBILI");
    if (!properties.isEmpty()) {
        sottotitolo(QStringLiteral("DATI CATASTALI"));
        for (const SnapshotRow& property : properties)
            voce(TestiCorpo::fraseImmobile(property));
    }
    // The two lines asked for here and the two of the next chapter title count once, so the gap
    // stays at two.
    if (calcoloSuperfici())
        spazio(2);
}

void Composizione::legale()
{
    aperturaAnalisi("LEGALE", 3);
    if (!testo("NOTEATTIPROVENIENZA").isEmpty()) {
        paragrafo(testo("NOTEATTIPROVENIENZA"));
        spazio(1);
    }
    q = 1;
    sottotitolo(QStringLiteral("INTESTAZIONE"));
    // With the flag set, the shares are printed as typed in QUOTETESTO; otherwise the text is
    // built from the case.
    paragrafo(dati.flag(QStringLiteral("QUOTEUNIVOCHE")) ? testo("QUOTETESTO")
                                                         : MethodsGenerali::DescriviQuoteImmobili(snapshot));
    spazio(1);
    const SnapshotTable& deeds = righe("ATTI");
    if (!deeds.isEmpty()) {
        sottotitolo(QStringLiteral("ATTI DI PROVENIENZA - TITOLI DI PROPRIETA'"));
        for (const SnapshotRow& deed : deeds)
            voce(TestiCorpo::fraseAtto(deed) + riferimento(deed, "$ATT$"));
    }
    if (dati.flag(QStringLiteral("IMMOBILELOCATO"))) {
        sottolineato(TestiCorpo::fraseLocazione(dati));
        spazio(1);
    }
}

// Has to run right after legale, within the same chapter. The headings of legale are unnumbered
// and leave m at 1, so this becomes the first numbered sub-chapter.
void Composizione::servitu()
{
    sottoCapitolo("SERVITU'");
    if (!testo("NOTESERVITU").isEmpty()) {
        paragrafo(testo("NOTESERVITU"));
        spazio(1);
    }
    for (const CapitoliComuni::GruppoServitu& group : CapitoliComuni::kGruppiServitu) {
        const SnapshotTable rows = CapitoliComuni::servitu(snapshot, group.kind);
        if (rows.isEmpty())
            continue;
        paragrafo(QString::fromUtf8(group.heading));
        spazio(1);
        for (const SnapshotRow& row : rows)
            voce(TestiCorpo::fraseDescrizioneENote(row, QStringLiteral("MANUTENZIONE")));
    }
}

// Splits the IPOCATASTALE rows into four groups by TIPO, 1 to 4; a row with another value is not
// printed. The reset of q comes before the loop, so it is not repeated for each group.
void Composizione::ipocatastale()
{
    aperturaAnalisi("IPOCATASTALE", 1);
    q = 1;
    for (int k = 1; k <= 4; ++k) {
        SnapshotTable rows;
        for (const SnapshotRow& row : righe("IPOCATASTALE"))
            if (row.integer(QStringLiteral("TIPO")) == k)
                rows.append(row);
        const QString notes = campo(dati, QStringLiteral("NOTEIPOCATASTALI%1").arg(k));
        // Notes alone are enough to print a group. A skipped one uses up no number: with only
        // types 1 and 3 filled, they become sub-chapters 1 and 2.
        if (rows.isEmpty() && notes.isEmpty())
            continue;
        sottoCapitolo(CapitoliComuni::kTipiIpocatastali[k - 1]);
        note(notes, !rows.isEmpty());
        for (const SnapshotRow& row : rows)
            voce(TestiCorpo::fraseIpocatastale(row) + riferimento(row, "$IPO$"));
    }
}

void Composizione::urbanistica()
{
    aperturaAnalisi("URBANISTICA", 2);
    const SnapshotTable& permits = righe("URBANISTICA");
    note(testo("NOTEURBANISTICA"), !permits.isEmpty());
    q = 1;
    for (const SnapshotRow& permit : permits)
        voce(TestiCorpo::fraseUrbanistica(permit) + riferimento(permit, "$URB$"));
}

void Composizione::vincoli()
{
    sottoCapitolo("VINCOLI");
    const SnapshotTable& constraints = righe("VINCOLI");
    note(testo("NOTEVINCOLI"), !constraints.isEmpty());
    for (const SnapshotRow& row : constraints)
        voce(TestiCorpo::fraseDescrizioneENote(row, QStringLiteral("NOTE")));
}

// One routine serves all the entries of kDocumentali: the entry supplies the judgement suffix, the
// cost id, the table, the notes field and the attachment prefix.
void Composizione::documentale(const CapitoliComuni::AnalisiDocumentale& a)
{
    aperturaAnalisi(a.suffix, a.idAnalisi);
    const SnapshotTable& rows = righe(a.table);
    note(testo(a.notes), !rows.isEmpty());
    if (!rows.isEmpty())
        sottotitolo(QStringLiteral("DOCUMENTAZIONE ACQUISITA"));
    q = 1;
    for (const SnapshotRow& row : rows)
        voce(TestiCorpo::fraseDocumento(row) + riferimento(row, a.prefix));
}

void Composizione::conclusioni()
{
    // Variables are replaced before the test, so a text that comes out empty leaves no blank
    // paragraph.
    const QString text = MethodsGenerali::SostituisciVariabiliProfessionista(snapshot, testo("CONCLUSIONI"));
    if (!text.isEmpty()) {
        paragrafo(text);
        spazio(1);
    }
    conformitaECosti();
    // Room to sign. It prevails over the smaller requests still pending, and firma writes it out
    // through tabella.
    spazio(5);
    firma();
}

void Composizione::scrivi()
{
    // The general page setup comes first; the layout is then read back and only the side margins
    // are changed, so the other page settings are kept.
    Routine::ImpostaPaginaTX(c, true);
    textcontrol::PageLayout page = c.pageLayout();
    page.marginLeft = kMargineLaterale;
    page.marginRight = kMargineLaterale;
    c.setPageLayout(page);
    fase();

    frontespizio();
    // The form feed separates the cover from the body. No space is pending here, as the cover
    // never calls spazio.
    pos = Routine::InserisciTestoTX(c, QStringLiteral("\f"), pos);
    c.setFontName(input.options.fontName);
    n = 1;

    using namespace CapitoliComuni;
    const auto capitolo = [this](const char* title) { titoloCapitolo(QString::fromUtf8(title)); };

    capitolo("SCOPO DELLA DUE DILIGENCE");
    paragrafo(testo("SCOPODUEDILIGENCE"));
    capitolo("COMMITTENTI");
    paragrafo(
        MethodsGenerali::DescriviSoggetti(snapshot, false, input.options.indicaEE, true) + QLatin1Char('.'));
    capitolo("TECNICO REDATTORE");
    paragrafo(QStringLiteral("- ") + MethodsGenerali::DescriviProfessionista(snapshot, false, false, false)
        + QLatin1Char('.'));
    capitolo("IDENTIFICAZIONE DELL'IMMOBILE");
    identificazione();

    if (conSopralluoghi(snapshot)) {
        capitolo("ACCERTAMENTI SVOLTI");
        const SnapshotTable& visits = righe("SOPRALLUOGHI");
        note(testo("NOTESOPRALLUOGHI"), !visits.isEmpty());
        q = 1;
        for (const SnapshotRow& visit : visits)
            voce(TestiCorpo::fraseSopralluogo(visit) + riferimento(visit, "$SOP$"));
    }
    if (analisiSvolta(snapshot, "LEGALE")) {
        capitolo("ANALISI LEGALE ED AMMINISTRATIVA");
        legale();
        // Nested in the legal analysis: easements are left out when that analysis was not carried
        // out, even if the case holds some. The constraints depend on the planning analysis in the
        // same way.
        if (conServitu(snapshot))
            servitu();
    }
    if (analisiSvolta(snapshot, "IPOCATASTALE")) {
        capitolo("ANALISI CATASTALE E IPOTECARIA");
        ipocatastale();
    }
    if (analisiSvolta(snapshot, "URBANISTICA")) {
        capitolo("ANALISI URBANISTICA ED EDILIZIA");
        urbanistica();
        if (conVincoli(snapshot))
            vincoli();
    }
    for (const AnalisiDocumentale& a : kDocumentali) {
        if (!analisiSvolta(snapshot, a.suffix))
            continue;
        capitolo(a.title);
        documentale(a);
    }
    if (!righe("ALTRO").isEmpty()) {
        capitolo("ALTRA DOCUMENTAZIONE");
        q = 1;
        for (const SnapshotRow& row : righe("ALTRO"))
            voce(TestiCorpo::fraseAltro(row) + riferimento(row, "$ALT$"));
    }
    capitolo("CONCLUSIONI");
    conclusioni();
    if (conAllegati(snapshot, input.options.allegati)) {
        session.slAllegati += fileRegolari(input.cArchivioPath, QStringLiteral("$DOC$*.*"));
        capitolo("ALLEGATI");
        paragrafo(StampaTesti::ElencoAllegati(snapshot, true));
    }
    spazio(2);
    // No paragraph follows to write the pending lines, so they are written explicitly.
    scriviSpazio();
}

/// TIPOWP of the options table of \a systemPath, read afresh.
bool leggiTipoWP(const QString& systemPath, QString* tipoWP, QString* error)
{
    OpzioniRelazione options;
    if (!options.load(systemPath, error))
        return false;
    // A missing or null field counts as an empty choice and still returns true; false means that
    // the options could not be loaded.
    const dataset::Field* field = options.dataSet()->fieldByName(QStringLiteral("TIPOWP"));
    *tipoWP = field && !field->isNull() ? field->asString().trimmed() : QString();
    return true;
}

} // namespace

void ScriviRelazioneTX(TextControl& control, const ComposizioneInput& input, const CaseSnapshot& snapshot,
    const SnapshotRow& letterhead, ReportSession& session)
{
    // The titles come first because the cover takes them from the session.
    preparaTitoli(session, snapshot);
    Composizione(control, input, snapshot, letterhead, session).scrivi();
}

QString estensioneTipoWP(const QString& tipoWP)
{
    if (tipoWP.startsWith(QLatin1Char('1')))
        return QStringLiteral("VEL");
    if (tipoWP.startsWith(QLatin1Char('2')))
        return QStringLiteral("DOC");
    if (tipoWP.startsWith(QLatin1Char('3')))
        return QStringLiteral("RTF");
    return QString();
}

QString nomeRelazioneComposta(const QString& cArchivioPath, const QString& tipoWP)
{
    // Checked before NomeDocumentoUnivoco is called, so an unknown format returns without touching
    // an older document.
    const QString extension = estensioneTipoWP(tipoWP);
    if (extension.isEmpty())
        return QString();
    return NomeDocumentoUnivoco(
        cArchivioPath + QLatin1Char('/') + DataPerNomeFile(Oggi()) + QStringLiteral(". Relazione tecnica"),
        extension, true);
}

bool ComponiRelazioneTX(
    const ComposizioneInput& input, ReportSession& session, QString* outputPath, QString* error)
{
    QString localError;
    // Refers to the caller's string or to the local one, so the steps below can report a reason
    // without testing for null.
    QString& err = error ? *error : localError;
    err.clear();
    if (outputPath)
        outputPath->clear();

    SnapshotRow letterhead;
    if (!LeggiIntestazioneStudio(input.systemPath, letterhead, &err))
        return false;
    // input.snapshot must not be null. The tables are completed on a local copy, and the caller's
    // case stays as it was.
    CaseSnapshot snapshot = *input.snapshot;
    if (!PreparaCopiaRelazione(snapshot, input.cArchivioPath, &err))
        return false;

    TextControl control;
    // From here the session already holds the titles and attachments, even if a later step returns
    // false.
    ScriviRelazioneTX(control, input, snapshot, letterhead, session);

    QString tipoWP;
    if (!leggiTipoWP(input.systemPath, &tipoWP, &err))
        return false;
    const QString name = nomeRelazioneComposta(input.cArchivioPath, tipoWP);
    Routine::TestataDocumentoTX header;
    // The save reports its own failure; the composition then says that no document was made.
    if (!Routine::SalvaDocumentoTX(name, 0, control, header)) {
        MostraMessaggio(QStringLiteral("Errore durante la creazione documento"));
        return false;
    }
    // Set only after a successful save; on failure it stays empty.
    if (outputPath)
        *outputPath = name;
    // Opening the document comes last and does not affect the result: the report counts as made
    // once it is saved.
    ApriFileAssociato(name);
    return true;
}
