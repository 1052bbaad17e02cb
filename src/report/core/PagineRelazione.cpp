/*
 * Draws the fixed parts of the report on a ReportCanvas: covers, index, chapter headings and the
 * header and footer of body pages. preparaTitoli() puts the expanded titles into the session, and
 * the covers and page headers print them from there, so it has to run first. preparaCorpo() and
 * preparaFrontespizio() hook the handlers that set the font and store the printable size in the
 * session. Each chapter heading adds an entry to the session's index, which StampaIndice() later
 * prints, so the chapters must be laid out before the index.
 */
#include "PagineRelazione.h"

#include "frame/core/DescrizioniPratica.h"
#include "frame/core/RoutineVarie.h"
#include "frame/core/TextRoutines.h"
#include "platform/reportcanvas/ReportCanvas.h"
#include "report/core/SegnapostoTitoli.h"
#include "report/core/StampaTesti.h"

#include <QImage>
#include <algorithm>

namespace {

const double kInset = ReportColumn::engineInsetToMm(5);
const QColor kGrey(128, 128, 128);

ReportPen pen(const QColor& color, int engineWidth)
{
    return ReportPen { color, ReportPen::engineWidthToMm(engineWidth) };
}

// Returns a null image for empty or undecodable bytes. The second attempt runs only when the first
// fails, so a picture stored without a header is decoded from its full data.
QImage pictureOf(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    QImage image = QImage::fromData(bytes);
    // Bitmaps stored by the Windows program may carry an 8-byte graphic header.
    if (image.isNull() && bytes.size() > 8)
        image = QImage::fromData(bytes.mid(8));
    return image;
}

} // namespace

// Placeholders are expanded once here, so covers and page headers print the finished text and do
// not read the title fields again.
void preparaTitoli(ReportSession& session, const CaseSnapshot& snapshot)
{
    const SnapshotRow options = snapshot.record(QStringLiteral("OPZIONISTAMPA"));
    const auto expanded = [&](const char* field) {
        return SostituisciSegnapostoTitoli(snapshot, options.text(QLatin1String(field)));
    };
    session.cTitolo1 = expanded("TITOLO1");
    session.cSottoTitolo1 = expanded("SOTTOTITOLO1");
    session.cTitolo2 = expanded("TITOLO2");
    session.cTitolo3 = expanded("TITOLO3");
    session.cIntestazione = expanded("INTESTAZIONE");
}

PagineRelazione::PagineRelazione(ReportSession& session, const CaseSnapshot& snapshot,
    const SnapshotRow& intestazione, const ReportPrintOptions& options)
    : m_session(session)
    , m_snapshot(snapshot)
    , m_intestazione(intestazione)
    , m_options(options)
{
}

// The handlers capture this object, so it must stay alive for as long as the canvas can call them.
void PagineRelazione::preparaCorpo(ReportCanvas& report)
{
    report.setMargins(15, 15, 15, 15);
    report.setOnStart([this](ReportCanvas& r) { RvSystem1BeforePrint(r); });
    report.setOnNewPage([this](ReportCanvas& r) { RvSystem1NewPage(r); });
}

// No new-page handler is set here, so cover and index pages get no running header or page number
// from this class.
void PagineRelazione::preparaFrontespizio(ReportCanvas& report)
{
    report.setMargins(15, 15, 15, 15);
    report.setOnStart([this](ReportCanvas& r) { RvSystem2BeforePrint(r); });
}

// The width stored here is the one used by the page header, the footer and the body column, so
// this has to run before the first of them is set.
void PagineRelazione::RvSystem1BeforePrint(ReportCanvas& report)
{
    m_session.nAreaStampa = report.printableWidth();
    m_session.nAreaStampaV = report.printableHeight();
    ReportFont font;
    font.family = m_options.fontName;
    font.sizePt = 11;
    report.setFont(font);
}

void PagineRelazione::impostaColonnaCorpo(ReportCanvas& report) const
{
    report.setColumns({ ReportColumn { report.marginLeft(), m_session.nAreaStampa, TextAlign::Left } });
}

// Draws header and footer, then leaves the canvas ready for body text. It can run in the middle of
// a chapter, whenever the text reaches the end of a page, so the font size has to come out as it
// went in.
void PagineRelazione::RvSystem1NewPage(ReportCanvas& report)
{
    const double left = report.marginLeft();
    const double width = m_session.nAreaStampa;
    // The size is changed by a difference and given back below, so a break inside 11 point text
    // prints the header at 8 and goes on at 11, while a break inside a 12 point heading goes on at
    // 12.
    report.setFontSize(report.font().sizePt - 3);
    report.saveColumns();

    report.setColumns({ ReportColumn { left, width, TextAlign::Left, Rule::Bottom, 0, kInset } });
    report.printCell(m_session.cIntestazione);
    report.lineFeed();

    report.setY(report.footerLineY());
    // Two halves of the same width: with 180 mm printable, the studio name has the left 90 mm and
    // the page number, aligned right, the other 90 mm.
    report.setColumns({ ReportColumn { left, width / 2, TextAlign::Left, Rule::Top, 0, kInset },
        ReportColumn { left + width / 2, width / 2, TextAlign::Right, Rule::Top, 0, kInset } });
    report.printCell(m_intestazione.text(QStringLiteral("RAGIONESOCIALE")));
    // The number of pages is not known while a page is being drawn, so the canvas's placeholder is
    // printed in its place.
    report.printCell(QStringLiteral("Pagina %1 di %2")
                         .arg(report.pageNumber())
                         .arg(ReportCanvas::totalPagesPlaceholder()));

    // The restore matches saveColumns() above, but its columns are then replaced: after a page
    // break the text goes on in the single body column, whatever columns were set before.
    report.restoreColumns();
    report.clearColumns();
    impostaColonnaCorpo(report);
    report.setFontSize(report.font().sizePt + 3);
    report.setX(left);
    // Body text begins 10 mm below the top margin, clear of the header line: at 25 mm with the 15
    // mm margin of preparaCorpo().
    report.setY(report.marginTop() + 10);
}

void PagineRelazione::RvSystem2BeforePrint(ReportCanvas& report)
{
    ReportFont font;
    font.family = m_options.fontName;
    font.sizePt = 15;
    report.setFont(font);
    m_session.nAreaStampa = report.printableWidth();
    m_session.nAreaStampaV = report.printableHeight();
}

void PagineRelazione::RvSystem2Print(ReportCanvas& report)
{
    StampaFrontespizio(report, m_session.cDescrizioneAllegati, m_session.cTitoloAllegati);
    if (m_session.lStampaIndice) {
        // Cleared before the index is drawn, so one request prints one index even when this method
        // runs again for another cover.
        m_session.lStampaIndice = false;
        StampaIndice(report);
    }
}

// Prints into whatever column the caller has set. The name and the two address lines are printed
// in every case, the others only when their field has a value. A postcode 23900, town Lecco and
// province LC give "23900 - Lecco (LC)".
void PagineRelazione::stampaIntestazioneStudio(ReportCanvas& report)
{
    const auto field = [this](const char* name) { return m_intestazione.text(QLatin1String(name)); };
    const auto line = [&report](const QString& text) {
        report.printCell(text);
        report.lineFeed();
    };
    report.setFontSize(11);
    report.setBold(true);
    line(field("RAGIONESOCIALE"));
    report.setFontSize(10);
    report.setBold(false);
    line(field("ISEDELEG") + QStringLiteral(", ") + field("NCIVICOSEDELEG"));
    line(field("CAPSEDELEG") + QStringLiteral(" - ") + field("LSEDELEG") + QStringLiteral(" (")
        + field("PSEDELEG") + QLatin1Char(')'));
    if (!field("PIVA").isEmpty())
        line(QStringLiteral("Partita IVA: ") + field("PIVA"));
    if (!field("CODFIS").isEmpty())
        line(QStringLiteral("Codice fiscale: ") + field("CODFIS"));
    QString phones;
    if (!field("NUMTEL").isEmpty())
        phones += QStringLiteral("Telefono: ") + field("NUMTEL");
    if (!field("FAX").isEmpty())
        phones += QStringLiteral("- Fax: ") + field("FAX");
    if (!phones.isEmpty())
        line(phones);
    if (!field("EMAIL").isEmpty())
        line(QStringLiteral("e-mail: ") + field("EMAIL").toLower());
    if (!field("PEC").isEmpty())
        line(QStringLiteral("PEC: ") + field("PEC").toLower());
    if (!field("SITOWEB").isEmpty())
        line(field("SITOWEB").toLower());
}

// Places the logo in the top right corner at absolute positions, so it does not depend on the
// canvas's current line. Without a readable picture nothing is drawn.
void PagineRelazione::stampaLogo(ReportCanvas& report)
{
    const QImage logo = pictureOf(m_intestazione.bytes(QStringLiteral("FIGURA")));
    if (logo.isNull())
        return;
    // Pixels are converted to millimetres at 96 per inch, whatever resolution the picture itself
    // declares: 192 pixels become 50.8 mm.
    const double width = logo.width() / 96.0 * 25.4;
    const double height = logo.height() / 96.0 * 25.4;
    const double right = report.pageWidth() - report.marginRight();
    const double top = int(report.marginTop());
    if (width >= 40 || height >= 40) {
        // The smaller ratio keeps the proportions inside a 40 mm square. A logo of 50.8 by 25.4 mm
        // is scaled to 40 by 20 mm and centred, so it starts 10 mm below the top of the square.
        // Smaller logos are not enlarged.
        const double scale = std::min(40 / width, 40 / height);
        const double w = width * scale;
        const double h = height * scale;
        const double boxLeft = int(right - 40);
        report.drawPicture(QRectF(boxLeft + (40 - w) / 2, top + (40 - h) / 2, w, h), logo);
    } else {
        report.drawPicture(QRectF(right - width, top, width, height), logo);
    }
}

// Works at a fixed height of 270 mm, whatever was printed above, so the caller has to end its own
// text before that line.
void PagineRelazione::stampaSezioneFirma(ReportCanvas& report)
{
    const double half = m_session.nAreaStampa / 2;
    const SnapshotRow technician = m_snapshot.record(QStringLiteral("PROFESSIONISTA"));
    report.setY(270);
    // With 180 mm printable, the place and date start at 15 mm and the name is centred between 105
    // and 175 mm, under a rule.
    report.setColumns({ ReportColumn { 15, half, TextAlign::Left, Rule::None, 0, kInset },
        ReportColumn { 15 + half, half - 20, TextAlign::Center, Rule::Top, 0, kInset } });
    report.printCell(MethodsGenerali::LuogoSedeOResidenza(technician) + QStringLiteral(", ")
        + Routine::DataInLettere(m_options.printDate));
    report.lineFeed();
    // The empty cell fills the left column, so that the name lands in the right one.
    report.printCell(QString());
    report.printCell(Routine::trimBlanks(technician.text(QStringLiteral("TITOLOPROFESSIONALE"))
        + QLatin1Char(' ') + technician.text(QStringLiteral("NOME")) + QLatin1Char(' ')
        + technician.text(QStringLiteral("COGNOME-RAGSOC"))));
    report.lineFeed();
    // This flag of the case governs only the signature picture; whether the section appears at all
    // is decided by the caller. The picture's height on the page is taken from the current line,
    // so adding or removing a line above would move it.
    if (m_snapshot.record(QStringLiteral("OPZIONISTAMPA")).flag(QStringLiteral("STAMPAFIRMA")))
        StampaImmagineCampo(report, technician.bytes(QStringLiteral("FIRMA")), report.marginLeft() + half,
            report.y() - 40, half - 20, 50, 70, 50);
    report.clearColumns();
}

// An empty cTitolo gives the cover of the report itself; any other gives an attachments cover,
// with cDescrizione as its list, one item per CR LF line. A list too long for the cover goes on
// over further pages. The caller's font is saved at the start and restored at the end.
void PagineRelazione::StampaFrontespizio(
    ReportCanvas& report, const QString& cDescrizione, const QString& cTitolo)
{
    report.pushFont();
    m_session.nAreaStampa = report.printableWidth();
    const double area = m_session.nAreaStampa;
    const double left = report.marginLeft();
    const double right = left + area;
    const SnapshotRow printOptions = m_snapshot.record(QStringLiteral("OPZIONISTAMPA"));
    const QByteArray coverPicture = printOptions.bytes(QStringLiteral("IMMAGINEFSPZ"));
    const bool reportCover = cTitolo.isEmpty();
    // With neither a picture nor a list the heading can sit lower, at 95 mm under a rule at 80;
    // otherwise it moves up to 75 under a rule at 70 to leave room.
    const bool plainCover = coverPicture.isEmpty() && cDescrizione.isEmpty();

    report.setColumns({ ReportColumn { left, area / 2, TextAlign::Left, Rule::None, 0, kInset } });
    stampaIntestazioneStudio(report);

    report.setPen(pen(kGrey, 65));
    const double ruleY = plainCover ? 80 : 70;
    report.drawLine(left, ruleY, right, ruleY);
    report.setPen(pen(Qt::black, 1));

    report.setColumns({ ReportColumn { left, area, TextAlign::Center, Rule::None, 0, kInset } });
    report.setY(plainCover ? 95 : 75);
    report.setFontSize(25);
    report.setBold(true);
    report.lineFeed();

    const auto line = [&report](const QString& text) {
        report.printCell(text);
        report.lineFeed();
    };
    int listLinesLeftOver = 0;
    QStringList listLines;
    if (reportCover) {
        line(m_session.cTitolo1.toUpper());
        if (!m_session.cSottoTitolo1.isEmpty())
            line(m_session.cSottoTitolo1.toUpper());
        report.setFontSize(20);
        report.lineFeed();
        StampaTesti::StampaTestoACapo(report, m_session.cTitolo2, area);
        // Together the two moves go down 1 mm. The attachments cover makes the same moves with a
        // rule drawn between them, so both covers keep the same spacing.
        report.setY(report.y() - 7);
        report.setY(report.y() + 8);
        StampaTesti::StampaTestoACapo(report, m_session.cTitolo3, area);
        report.setPen(pen(kGrey, 25));
        if (coverPicture.isEmpty()) {
            report.drawLine(left, 165, right, 165);
        } else {
            report.drawLine(left, 240, right, 240);
            StampaImmagineCampo(report, coverPicture, int(left), 140, int(area), 85, 0, 0);
        }
    } else {
        line(QStringLiteral("ALLEGATI ALLA ") + m_session.cTitolo1);
        if (!m_session.cSottoTitolo1.isEmpty()) {
            report.setFontSize(15);
            line(m_session.cSottoTitolo1);
        }
        report.setFontSize(20);
        report.lineFeed();
        StampaTesti::StampaTestoACapo(report, m_session.cTitolo2, area);
        report.setY(report.y() - 7);
        report.setPen(pen(Qt::black, 1));
        report.drawLine(left + 15, report.y(), right - 15, report.y());
        report.setY(report.y() + 8);
        StampaTesti::StampaTestoACapo(report, m_session.cTitolo3, area);
        report.setY(report.y() + 8);
        StampaTesti::StampaTestoACapo(report, cTitolo, area);

        report.setBold(false);
        report.setItalic(true);
        report.setFontSize(10);
        report.setY(report.y() + 8);
        listLines = cDescrizione.split(QStringLiteral("\r\n"));
        // Eight lines are held back for what follows the list, whose closing rule is drawn 20 mm
        // lower. With 30 items and 25 lines left, 17 are printed here and 13 go to the next pages;
        // with 8 lines left or fewer, all of them do.
        const int fit = std::max(0, std::min<int>(int(listLines.size()), report.linesLeft() - 8));
        report.setColumns({ ReportColumn { left + 15, area - 30, TextAlign::Left } });
        for (int i = 0; i < fit; ++i)
            line(listLines.at(i));
        listLinesLeftOver = int(listLines.size()) - fit;
        // The printed items are cut off so that the list and the count of lines left over stay in
        // step; the loop at the end reads items from index 0 and relies on it.
        listLines = listLines.mid(fit);

        report.setBold(true);
        report.setItalic(false);
        report.setFontSize(20);
        report.setPen(pen(kGrey, 25));
        report.drawLine(left, report.y() + 20, right, report.y() + 20);
    }

    report.setPen(pen(Qt::black, 1));
    report.setFontSize(10);
    report.setBold(false);
    report.setItalic(false);
    const bool signature = reportCover ? m_options.firmaFrontespizio : m_options.firmaFrontespizioAllegati;
    if (reportCover) {
        report.lineFeed();
        // The notes start 10 mm under the rule drawn above, at 165 mm without a picture and at 240
        // with one.
        report.setY(coverPicture.isEmpty() ? 175 : 250);
        // With the signature section the notes end on the line above it rather than under it.
        const double lastBaseline = signature ? 270 - report.lineHeight() : 0;
        report.setColumns({ ReportColumn { left, area, TextAlign::Left } });
        StampaTesti::StampaParagrafo(report, area,
            m_snapshot.record(QStringLiteral("DATI")).text(QStringLiteral("NOTE")), lastBaseline);
    }
    stampaLogo(report);
    // Has to come before the loop below, whose page breaks would otherwise put the signature on a
    // continuation page.
    if (signature)
        stampaSezioneFirma(report);

    while (listLinesLeftOver > 0) {
        report.newPage();
        report.home();
        // Columns and font are set again on each turn, because the list items of the previous page
        // leave their own behind.
        report.setColumns({ ReportColumn { 15, area, TextAlign::Center, Rule::Bottom, 0, kInset } });
        report.setFontSize(14);
        report.setBold(true);
        report.setItalic(false);
        line(cTitolo + QStringLiteral(" (segue)"));
        report.lineFeed();
        report.clearColumns();
        report.setColumns({ ReportColumn { left + 15, area - 30, TextAlign::Left } });
        report.setFontSize(11);
        report.setBold(false);
        report.setItalic(true);
        // At least one item is printed per page, so the loop ends even when the canvas reports
        // hardly any room. With 100 items left and 46 lines free after the heading, the pages take
        // 45, 45 and 10.
        const int fit = std::max(1, std::min(listLinesLeftOver, report.linesLeft() - 1));
        for (int i = 0; i < fit; ++i)
            line(listLines.at(i));
        listLines = listLines.mid(fit);
        listLinesLeftOver -= fit;
    }
    report.clearColumns();
    report.popFont();
}

// Prints the entries in the order in which they were added to the session, on a new page, with the
// page numbers noted when the headings were drawn. The caller's font is restored at the end.
void PagineRelazione::StampaIndice(ReportCanvas& report)
{
    report.newPage();
    report.pushFont();
    m_session.nAreaStampa = report.printableWidth();
    const double left = report.marginLeft();
    const double area = m_session.nAreaStampa;
    report.home();
    report.setFontSize(16);
    report.setBold(true);
    report.setColumns({ ReportColumn { left, area, TextAlign::Left, Rule::Bottom, 0, kInset } });
    report.printCell(QStringLiteral("INDICE"));
    report.lineFeed();
    // With a left margin of 15 mm and 180 mm printable, titles take 150 mm and the numbers are
    // aligned right between 165 and 175 mm.
    report.setColumns({ ReportColumn { left, area - 30, TextAlign::Left, Rule::None, 0, kInset },
        ReportColumn { left + area - 30, 10, TextAlign::Right, Rule::None, 0, kInset } });
    for (const ItemIndice& entry : m_session.aIndice) {
        if (entry.Tipo == 1) {
            report.setFontSize(12);
            report.setBold(true);
            // A chapter entry takes two lines, a blank one and its title, so a new page is started
            // when both do not fit.
            if (report.linesLeft() < 2) {
                report.newPage(true);
                report.home();
            }
            report.lineFeed();
        }
        // Dots fill the text up to 200 characters and longer titles are cut there: "PREMESSA" and
        // its blank are followed by 191 dots.
        report.printCell((entry.Titolo + QLatin1Char(' ')).leftJustified(200, QLatin1Char('.'), true));
        report.printCell(QString::number(entry.Pagina));
        report.lineFeed();
    }
    report.clearColumns();
    report.popFont();
}

// Prints a shaded chapter heading and records it twice in the session: for the printed index and
// for the document outline.
void PagineRelazione::StampaTitoloCapitolo(ReportCanvas& report, const QString& title)
{
    // With four lines or fewer left the chapter starts on a new page, so a heading is not left
    // alone at the bottom. The body column is set only in the first case, since the new-page
    // handler sets it in the other.
    if (report.linesLeft() > 4)
        impostaColonnaCorpo(report);
    else
        report.newPage();
    // Recorded after the possible page break, so the index shows the page on which the heading
    // really stands.
    m_session.aIndice.append(ItemIndice { title, 1, report.pageNumber() });
    report.setFontSize(report.font().sizePt + 1);
    report.setBold(true);
    if (!report.columns().isEmpty())
        report.column(0).shadePercent = 10;
    report.printCell(title);
    // Titles are joined by semicolons and one position is added per title, so the two lists must
    // grow together to keep each name with its own position.
    if (!m_session.cCapitoliOutline.isEmpty())
        m_session.cCapitoliOutline += QLatin1Char(';');
    m_session.cCapitoliOutline += title;
    // The position is the distance from the bottom of the page, made negative: at 60 mm on a page
    // 297 mm high it is -237. It is read before the line feed, while the canvas is still on the
    // heading's line.
    m_session.aCapitoliOutlinePos.append(-(report.pageHeight() - report.y()));
    report.lineFeed(2);
    report.setBold(false);
    report.setFontSize(report.font().sizePt - 1);
    // The shading belongs to the column, not to the cell, so it has to be switched off or the
    // chapter's text would be shaded too.
    if (!report.columns().isEmpty())
        report.column(0).shadePercent = 0;
}
