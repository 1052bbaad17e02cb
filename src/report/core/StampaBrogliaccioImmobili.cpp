/*
 * Prints the list of a case's properties, as a landscape PDF or as a spreadsheet. The records of
 * IMMOBILI become rows once, in the constructor, and both outputs read those rows and the column
 * table kColonne. CreaBrogliaccio loads the letterhead, then takes the PDF path for format 1 and
 * the spreadsheet path for any other value. In the PDF the page event draws the header, footer,
 * frame and headings and sets the columns, so RvSystem1Print only fills cells and asks for new
 * pages. EseguiStampaBrogliaccioImmobili runs it all and opens the result or shows the error.
 */
#include "StampaBrogliaccioImmobili.h"

#include "case/core/SurfaceExport.h"
#include "frame/core/RoutineFile.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/RoutineVarie.h"
#include "frame/core/Settaggi.h"
#include "frame/core/WaitCursor.h"
#include "platform/reportcanvas/ReportCanvas.h"
#include "platform/spreadsheet/Workbook.h"
#include "platform/spreadsheet/XlsWriter.h"
#include "report/core/IntestazioneStudio.h"

#include <QDir>
#include <QLocale>
#include <array>
#include <optional>

namespace {

const double kInset = ReportColumn::engineInsetToMm(5);
const QColor kGrey(128, 128, 128);
const QColor kLabelBackground(217, 224, 242);
constexpr int kThousandsTwoDecimals = 4; // "#,##0.00"

/// A column of the list: its labels in the PDF and in the spreadsheet (empty: not in the
/// spreadsheet), its width in the PDF and its alignments.
struct Colonna
{
    // Both labels must point to a string, if only an empty one: the code reads their first
    // character to tell whether a column is in the spreadsheet.
    const char* etichettaPdf;
    const char* etichettaFoglio;
    double larghezza;
    TextAlign allineamentoPdf;
    HorizontalAlignment allineamentoFoglio;
    bool numero; ///< a money value: formatted in the PDF, a number in the spreadsheet
};

constexpr auto R = TextAlign::Right;
constexpr auto L = TextAlign::Left;
constexpr auto XR = HorizontalAlignment::Right;
constexpr auto XL = HorizontalAlignment::Left;

// The widths add up to the printable width of an A4 landscape page with margins of 15 mm.
const std::array<Colonna, 14> kColonne { {
    { "#", "#", 8, R, XR, false },
    { "Comune", "", 52, L, XL, false },
    { "Sez", "Sez", 10, L, XR, false },
    { "FGL", "FGL", 10, R, XR, false },
    { "Num", "Num.", 10, R, XR, false },
    { "Sub", "Sub", 10, R, XR, false },
    { "Ubicazione", "Ubicazione", 62, L, XL, false },
    { "ZC", "ZC", 10, R, XR, false },
    { "CAT", "CAT", 10, R, XR, false },
    { "CL", "CL", 10, R, XR, false },
    { "Consistenza", "Consistenza", 20, R, XR, false },
    { "Rendita", "Rendita", 20, R, XR, true },
    { "Quota", "Quota", 15, R, XR, false },
    { "Valore", "Valore catastale", 20, R, XR, true },
} };

/// Spreadsheet column widths, in pixels of the default font.
const std::array<int, 13> kLarghezzeFoglio { 40, 40, 40, 40, 40, 300, 40, 40, 40, 100, 100, 100, 150 };

/// The values of a row in the order of kColonne, money values as \a money writes them.
template <typename Money> std::array<QString, 14> valori(const RigaBrogliaccio& r, Money money)
{
    // Callers pair these values with kColonne by index, so a column added there needs its value at
    // the same place here. The money values sit at 11 (Rendita) and 13 (Valore).
    return { QString::number(r.numero), r.comune, r.sezione, r.foglio, r.mappale, r.sub, r.ubicazione, r.zona,
        r.categoria, r.classe, r.consistenza, money(r.rendita), r.quota, money(r.valoreCatastale) };
}

/// Two columns of half the printable width with \a rules, the first left- and the second
/// right-aligned, printed with \a left and \a right.
void rigaDueMeta(ReportCanvas& report, double area, Rule rules, const QString& left, const QString& right)
{
    // The two columns replace those in force, so a caller that still needs its own must save them
    // first.
    const double x = report.marginLeft();
    report.setColumns({ ReportColumn { x, area / 2, TextAlign::Left, rules, 0, kInset },
        ReportColumn { x + area / 2, area / 2, TextAlign::Right, rules, 0, kInset } });
    report.printCell(left);
    report.printCell(right);
}

} // namespace

QVector<RigaBrogliaccio> righeBrogliaccio(const SnapshotTable& immobili)
{
    QVector<RigaBrogliaccio> righe;
    righe.reserve(immobili.size());
    for (const SnapshotRow& p : immobili) {
        const auto text = [&p](const char* field) { return p.text(QLatin1String(field)); };
        RigaBrogliaccio r;
        r.numero = int(righe.size()) + 1;
        r.comune = text("COMUNE");
        r.sezione = text("SEZIONE");
        r.foglio = text("FOGLIO");
        r.mappale = text("MAPPALE");
        r.sub = text("SUB");
        r.ubicazione = text("UBICAZIONE");
        r.zona = text("ZONA");
        r.categoria = text("CATEGORIA");
        r.classe = text("CLASSE");
        r.consistenza = text("CONSISTENZA");
        r.rendita = p.number(QStringLiteral("RENDITA"));
        // A divisor of 0 is shown as 1, so DIVENDO 1 with DIVORE 0 reads "1/1".
        const int divore = p.integer(QStringLiteral("DIVORE"));
        r.quota = QString::number(p.integer(QStringLiteral("DIVENDO"))) + QLatin1Char('/')
            + QString::number(divore == 0 ? 1 : divore);
        r.valoreCatastale = p.number(QStringLiteral("VALORECATASTALE"));
        righe.append(r);
    }
    return righe;
}

Workbook foglioBrogliaccio(const QVector<RigaBrogliaccio>& righe)
{
    Workbook book;
    Sheet& sheet = book.addSheet(QStringLiteral("Brogliaccio immobili"));
    constexpr auto none = BorderStyle::None;
    constexpr auto thin = BorderStyle::Thin;
    const QColor black(Qt::black);
    const QColor white(Qt::white);

    // One format per column for the value cells: 10 points, thin borders, vertically centred.
    std::array<CellFormat, 13> formatiValori;
    {
        int column = 0;
        for (const Colonna& c : kColonne) {
            // Comune has no spreadsheet label because it becomes the title of a block instead.
            // Skipping it without advancing the counter leaves 13 formats for the 14 entries of
            // kColonne.
            if (!*c.etichettaFoglio)
                continue;
            CellFormat& f = formatiValori[size_t(column++)];
            f.font.sizePt = 10;
            f.horizontal = c.allineamentoFoglio;
            f.vertical = VerticalAlignment::Center;
            f.borders = CellBorders { thin, thin, thin, thin, QColor() };
            f.builtinNumberFormat = c.numero ? kThousandsTwoDecimals : 0;
        }
    }

    int r = 0;
    // Without a value at first, it differs from whatever the first row holds, so even an empty
    // Comune gets its heading.
    std::optional<QString> comuneIntestato;
    for (const RigaBrogliaccio& riga : righe) {
        // A block starts whenever Comune differs from the row before; rows are not sorted here, so
        // a Comune that comes back later gets a second block. From r = 0 the title is written with
        // row 1, the labels with row 3 and the values from row 4. After two value rows r is 6, and
        // the next block has 7, 9 and 10.
        if (riga.comune != comuneIntestato) {
            comuneIntestato = riga.comune;
            int column = 0;
            ScriviCellaFoglio(book, 0, QStringLiteral("COMUNE DI ") + riga.comune, r + 1, column,
                HorizontalAlignment::Left, black, 10, FontStyle::Bold, white, 0, none, none, none, none, true,
                12, 0, thin, true);
            // The label loop has no increment of its own and relies on ScriviCellaFoglio to
            // advance the column, hence the reset after the title cell.
            column = 0;
            for (const Colonna& c : kColonne)
                if (*c.etichettaFoglio)
                    ScriviCellaFoglio(book, 0, QString::fromUtf8(c.etichettaFoglio), r + 3, column,
                        HorizontalAlignment::Center, black, 10, FontStyle::Bold, kLabelBackground, 0, thin,
                        thin, thin, thin, false, 0, 0, none, false);
            r += 4;
        }
        // The values straight into their cells: numbers as numbers (blank for 0), the rest as text.
        const std::array<QString, 14> testi = valori(riga, [](double) { return QString(); });
        // Must list the money values in the order of the money columns in kColonne. The index
        // moves on at each such column, even when the value is 0 and the cell stays blank.
        const double numeri[] = { riga.rendita, riga.valoreCatastale };
        int column = 0;
        int numero = 0;
        for (size_t i = 0; i < kColonne.size(); ++i) {
            if (!*kColonne[i].etichettaFoglio)
                continue;
            Cell& cell = sheet.cell(r, column);
            // The format is set before the value is tested, so blank cells have their borders too.
            cell.format = formatiValori[size_t(column)];
            if (!kColonne[i].numero) {
                if (!testi[i].isEmpty())
                    cell.value = testi[i];
            } else if (const double value = numeri[numero++]; value != 0) {
                cell.value = value;
            }
            ++column;
        }
        ++r;
    }
    for (int c = 0; c < int(kLarghezzeFoglio.size()); ++c)
        sheet.setColumnWidthPixels(c, kLarghezzeFoglio[size_t(c)]);
    return book;
}

TStampaBrogliaccioImmobiliForm::TStampaBrogliaccioImmobiliForm(const CaseSnapshot& pratica, int formato)
    : nFormatoStampa(formato)
    , m_righe(righeBrogliaccio(pratica.table(QStringLiteral("IMMOBILI"))))
{
}

bool TStampaBrogliaccioImmobiliForm::CreaBrogliaccio(QString* outputPath, QString* error)
{
    // The letterhead is read before the format is chosen, so a failure here ends the run before a
    // file is written.
    if (!LeggiIntestazioneStudio(Settaggi::cSystemPath, m_intestazione, error))
        return false;
    return nFormatoStampa == 1 ? stampaPdf(outputPath, error) : EsportaBrogliaccioXLS(outputPath, error);
}

bool TStampaBrogliaccioImmobiliForm::stampaPdf(QString* outputPath, QString* error)
{
    ReportCanvas report;
    // The event handlers have to be in place before begin(), since the page furniture and the body
    // columns come from them.
    preparaReport(report);
    report.begin();
    RvSystem1Print(report);
    const QString path
        = NomeDocumentoUnivoco(QDir(Settaggi::cTempPath).filePath(QStringLiteral("BROGLIACCIO IMMOBILI")),
            QStringLiteral("PDF"), true);
    if (!report.finish(path, DocumentInfo {})) {
        if (error)
            *error = report.errorString();
        return false;
    }
    if (outputPath)
        *outputPath = path;
    return true;
}

void TStampaBrogliaccioImmobiliForm::preparaReport(ReportCanvas& report)
{
    report.setOrientation(PageOrientation::Landscape);
    report.setMargins(15, 15, 15, 15);
    report.setOnStart([this](ReportCanvas& c) { RvSystem1BeforePrint(c); });
    report.setOnNewPage([this](ReportCanvas& c) { RvSystem1NewPage(c); });
}

void TStampaBrogliaccioImmobiliForm::RvSystem1BeforePrint(ReportCanvas& report)
{
    // The page event measures its header, footer and frame with this width, so it must be set
    // before the first page is drawn.
    nAreaStampa = report.printableWidth();
    ReportFont font;
    font.family = QStringLiteral("Arial");
    font.sizePt = 8;
    report.setFont(font);
}

void TStampaBrogliaccioImmobiliForm::RvSystem1NewPage(ReportCanvas& report)
{
    const double left = report.marginLeft();
    const double top = report.marginTop();
    // The frame ends 5 mm above the bottom margin. On A4 landscape, 210 high with margins of 15,
    // it runs from 20 to 190, with the rule under the headings at 30 and the first baseline at 34.
    const double frameBottom = report.pageHeight() - report.marginBottom() - 5;

    // Header and footer are 2 points smaller than the body, 6 instead of 8. The same 2 points are
    // added back below; if the two steps differed, the body font would change with every page.
    report.setFontSize(report.font().sizePt - 2);
    report.setFontColor(kGrey);
    report.saveColumns();
    rigaDueMeta(report, nAreaStampa, Rule::Bottom, QStringLiteral("BROGLIACCIO IMMOBILI"),
        m_intestazione.text(QStringLiteral("RAGIONESOCIALE")));
    report.lineFeed();
    report.setY(report.footerLineY());
    rigaDueMeta(report, nAreaStampa, Rule::Top, QString(),
        QStringLiteral("Pagina %1 di %2")
            .arg(report.pageNumber())
            .arg(ReportCanvas::totalPagesPlaceholder()));
    report.restoreColumns();
    report.clearColumns();
    report.setFontColor(Qt::black);
    report.setFontSize(report.font().sizePt + 2);

    report.drawRect(QRectF(left, top + 5, nAreaStampa, frameBottom - (top + 5)));
    report.lineFeed();
    double x = left;
    // Stops before the last column, whose right edge is the frame itself: 14 columns need 13
    // lines.
    for (size_t i = 0; i + 1 < kColonne.size(); ++i) {
        x += kColonne[i].larghezza;
        report.drawLine(x, top + 5, x, frameBottom);
    }
    report.drawLine(left, top + 15, left + nAreaStampa, top + 15);

    report.setBold(true);
    x = left;
    for (size_t i = 0; i < kColonne.size(); ++i) {
        // The last heading ends at the frame's edge and not at a sum of widths, so rounding cannot
        // shift it.
        const double right = i + 1 == kColonne.size() ? left + nAreaStampa : x + kColonne[i].larghezza;
        if (i + 1 == kColonne.size()) {
            // This heading is split over two lines, 2 mm above and below the baseline of the
            // others, and its label in kColonne is not used here.
            StampaTestoInColonna(report, QStringLiteral("Valore"), 2, x, right, top + 9, false, true);
            StampaTestoInColonna(report, QStringLiteral("Catastale"), 2, x, right, top + 13, false, true);
        } else {
            StampaTestoInColonna(
                report, QString::fromUtf8(kColonne[i].etichettaPdf), 2, x, right, top + 11, false, true);
        }
        x = right;
    }

    QVector<ReportColumn> columns;
    x = left;
    for (const Colonna& c : kColonne) {
        // Each column starts where the one before ends: with a left margin of 15 the first three
        // start at 15, 23 and 75.
        columns.append(ReportColumn { x, c.larghezza, c.allineamentoPdf, Rule::None, 0, kInset });
        x += c.larghezza;
    }
    report.setColumns(columns);
    report.setBold(false);
    report.setX(left);
    // Has to come last, as the header, footer and headings have moved the position; the rows start
    // from here.
    report.setY(top + 19);
}

void TStampaBrogliaccioImmobiliForm::RvSystem1Print(ReportCanvas& report)
{
    const QLocale locale;
    // Zero is printed with its two decimals here, whereas the spreadsheet leaves the cell blank.
    const auto money = [&locale](double value) { return locale.toString(value, 'f', 2); };
    for (const RigaBrogliaccio& riga : m_righe) {
        // A row needs at least 3 lines left on the page. The new page runs the page event, which
        // sets columns and position again, so the row starts in the first column below the
        // headings.
        if (report.linesLeft() < 3)
            report.newPage();
        for (const QString& text : valori(riga, money))
            report.printCell(text);
        report.lineFeed();
    }
}

bool TStampaBrogliaccioImmobiliForm::EsportaBrogliaccioXLS(QString* outputPath, QString* error)
{
    const Workbook book = foglioBrogliaccio(m_righe);
    const QString path = surfaces::exportFileName(
        QDir(Settaggi::cTempPath).filePath(QStringLiteral("Brogliaccio Immobili")), QStringLiteral("XLS"));
    if (!XlsWriter::write(book, path, error))
        return false;
    // The path is handed out only once the file is written, so after a failure the caller's string
    // is unchanged.
    if (outputPath)
        *outputPath = path;
    return true;
}

void EseguiStampaBrogliaccioImmobili(const CaseSnapshot& pratica, int nFormatoStampa)
{
    TStampaBrogliaccioImmobiliForm form(pratica, nFormatoStampa);
    QString path;
    QString error;
    WaitCursor wait;
    const bool done = form.CreaBrogliaccio(&path, &error);
    // The normal cursor comes back before the error message or the opened file appears, not at the
    // end of the function.
    wait.restore();
    if (!done) {
        MostraErrore(error);
        return;
    }
    ApriFileAssociato(path);
}
