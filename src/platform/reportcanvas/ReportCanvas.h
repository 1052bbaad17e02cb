#pragma once

#include "DisplayList.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QString>
#include <QVector>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

/// Entries of the PDF's document information.
struct DocumentInfo
{
    QString title;
    QString author;
    QString creator;
    QString producer; ///< empty: the PDF library's own
};

/// One line of a wrapped text.
struct WrappedLine
{
    QString text;
    /// True on the last line of a paragraph (before a hard break or at the end of the text):
    /// a justified paragraph leaves it left-aligned.
    bool paragraphEnd = true;

    bool operator==(const WrappedLine&) const = default;
};

/// A line-oriented page model for printed outputs: A4 pages in millimetres, written to PDF.
///
/// Coordinates are millimetres from the top-left corner of the page, Y downwards. The cursor's
/// Y is the **baseline** of the current line; the line occupies, from `lineTop()`, the line
/// height of the current font (its ascent, descent and leading). Font sizes are points.
///
/// Flow of a document:
/// @code
/// ReportCanvas canvas;
/// canvas.setOnNewPage([](ReportCanvas& c) { ...header and footer... });
/// canvas.begin();                 // start event, first page, new-page event
/// canvas.printCell(QStringLiteral("text")); canvas.lineFeed();
/// if (canvas.linesLeft() < 2) canvas.newPage();
/// canvas.finish(fileName, info);  // "di m" filled in, pages written to the PDF
/// @endcode
///
/// Every page is kept as a display list (`pages()`) and only written to the PDF by `finish()`,
/// so that a text holding `totalPagesPlaceholder()` ("Pagina 3 di " + placeholder) gets the
/// number of pages of the whole document. Tests read the display list directly.
///
/// Needs a QGuiApplication (fonts). Not thread-safe: use it from one thread.
class ReportCanvas
{
public:
    using Event = std::function<void(ReportCanvas&)>;

    ReportCanvas();
    ~ReportCanvas();
    ReportCanvas(const ReportCanvas&) = delete;
    ReportCanvas& operator=(const ReportCanvas&) = delete;

    // --- Document and pages -------------------------------------------------------------------

    /// Margins of every page, mm (15 on every side unless set). Set them before `begin()`.
    void setMargins(double left, double top, double right, double bottom);
    /// Orientation of the pages begun from now on: the first page when called before `begin()`,
    /// else the next `newPage()`. The current page keeps its orientation.
    void setOrientation(PageOrientation orientation);

    /// Called once by `begin()` before the first page (fonts and widths of the document).
    void setOnStart(Event event) { m_onStart = std::move(event); }
    /// Called at the start of every page, the first included, with the cursor at `home()`
    /// (running header and footer). A `newPage()` from inside it does not call it again.
    void setOnNewPage(Event event) { m_onNewPage = std::move(event); }

    /// Starts the document: the start event, then the first page. Calling it again does nothing.
    void begin();
    /// Ends the current page and begins the next one. With `keepColumns` the columns in use are
    /// saved before the new-page event and restored after it (a table going on across the break);
    /// otherwise the columns are those the event leaves.
    void newPage(bool keepColumns = false);

    /// The text that stands for the total number of pages until `finish()` replaces it. A text
    /// holding it is placed (aligned and cut) once the total is known.
    static QString totalPagesPlaceholder();

    /// Ends the document and writes it as PDF to `fileName` (through a temporary file renamed
    /// over it). Replaces the placeholder in the display lists, then replays every page into the
    /// PDF; author and producer are set in a post-processing step. A long document (32 pages or
    /// more) is written in up to eight parts side by side, which are then joined; each part
    /// carries its own subset of the fonts. Returns false with the reason in `errorString()`.
    bool finish(const QString& fileName, const DocumentInfo& info);
    /// The same, returning the PDF bytes (empty on failure).
    QByteArray finishToPdf(const DocumentInfo& info);
    QString errorString() const { return m_error; }

    /// The pages drawn so far (after `finish()`, with the total filled in).
    const QVector<PageRecord>& pages() const { return m_pages; }
    /// Number of the current page, from 1 (0 before `begin()`).
    int pageNumber() const { return int(m_pages.size()); }

    // --- Geometry of the current page ---------------------------------------------------------

    PageOrientation orientation() const;
    double pageWidth() const;
    double pageHeight() const;
    double marginLeft() const { return m_marginLeft; }
    double marginTop() const { return m_marginTop; }
    double marginRight() const { return m_marginRight; }
    double marginBottom() const { return m_marginBottom; }
    /// Page width minus the left and right margins.
    double printableWidth() const { return pageWidth() - m_marginLeft - m_marginRight; }
    /// Page height minus the top and bottom margins.
    double printableHeight() const { return pageHeight() - m_marginTop - m_marginBottom; }

    // --- Cursor -------------------------------------------------------------------------------

    double x() const { return m_x; }
    double y() const { return m_y; }
    void setX(double x) { m_x = x; }
    /// Sets the baseline of the current line.
    void setY(double y) { m_y = y; }
    /// Left margin, and the baseline of the first line whose top is the top margin.
    void home();
    /// Line height of the current font, mm.
    double lineHeight() const;
    double ascent() const;
    double descent() const;
    /// Top of the current line: baseline minus ascent minus half the leading.
    double lineTop() const;
    /// Moves `count` lines down; X returns to the left margin and to the first column.
    void lineFeed(int count = 1);
    /// Lines of the current font, the current one included, that fit above the bottom margin.
    int linesLeft() const;
    /// Baseline of the last whole line of the current font above the bottom margin.
    double footerLineY() const;

    // --- Font and pen -------------------------------------------------------------------------

    const ReportFont& font() const { return m_font; }
    void setFont(const ReportFont& font);
    void setFontFamily(const QString& family);
    void setFontSize(double points);
    void setBold(bool on);
    void setItalic(bool on);
    void setUnderline(bool on);
    void setFontColor(const QColor& color);
    void pushFont() { m_fontStack.append(m_font); }
    /// Restores the last pushed font (nothing happens when none was pushed).
    void popFont();

    const ReportPen& pen() const { return m_pen; }
    void setPen(const ReportPen& pen) { m_pen = pen; }

    /// Width of the text in the current font, mm.
    double textWidth(const QString& text) const;
    /// Width of the text in `font`, mm.
    static double textWidth(const ReportFont& font, const QString& text);
    /// The longest start of `text` that is at most `width` mm wide in the current font.
    QString cutToWidth(const QString& text, double width) const;

    // --- Free drawing -------------------------------------------------------------------------

    /// Text at `x` on the current line (left-aligned, centred on `x`, or ending at `x`).
    void printLeft(double x, const QString& text);
    void printCenter(double x, const QString& text);
    void printRight(double x, const QString& text);
    /// Text with its baseline at `y`, aligned on `x` as above (Justify places it like Left).
    void printAt(double x, double y, const QString& text, TextAlign align = TextAlign::Left);
    /// Text at the cursor, which then moves past it.
    void print(const QString& text);
    void printLn(const QString& text);

    void drawLine(double x1, double y1, double x2, double y2);
    /// A frame with the current pen.
    void drawRect(const QRectF& rect);
    void fillRect(const QRectF& rect, const QColor& color);
    /// The picture stretched into `rect` (mm). A null image draws nothing.
    void drawPicture(const QRectF& rect, const QImage& image);

    // --- Columns ------------------------------------------------------------------------------

    void setColumns(const QVector<ReportColumn>& columns);
    void addColumn(const ReportColumn& column) { m_columns.append(column); }
    void clearColumns();
    const QVector<ReportColumn>& columns() const { return m_columns; }
    /// The column `index` for changes in place (alignment, rules, shading between lines).
    ReportColumn& column(int index) { return m_columns[index]; }
    /// Pushes a copy of the columns; `restoreColumns()` pops it (no columns when none is saved).
    void saveColumns() { m_columnStack.append(m_columns); }
    void restoreColumns();
    /// Index of the column the next `printCell()` prints into.
    int columnIndex() const { return m_columnIndex; }

    /// Prints into the next column of the current line: its shading, the text aligned inside the
    /// inset and cut to it (characters that do not fit are dropped, so nothing hidden remains in
    /// the PDF), then its rules. Without columns the text goes at the cursor like `print()`;
    /// past the last column nothing is printed.
    void printCell(const QString& text);

    // --- Wrapped text -------------------------------------------------------------------------

    /// Word-wraps `text` to `width` mm in the current font. CR LF, LF and CR are hard breaks;
    /// runs of blanks between words become one; a word wider than the line is cut where it
    /// stops fitting (at least one character per line). An empty text gives no line.
    QVector<WrappedLine> wrap(const QString& text, double width) const;
    /// Prints one wrapped line on the current line between `left` and `right`. Justify spreads
    /// the words to both edges except on a paragraph's last line, which stays left-aligned.
    void printWrappedLine(const WrappedLine& line, double left, double right, TextAlign align);

private:
    void startPage();
    void updateMetrics();
    void addText(double x, double baseline, const QString& text, double width, double wordSpacing = 0,
        std::optional<TextRun::Deferred> deferred = std::nullopt);
    void placeText(const QString& text, double left, double right, TextAlign align, bool cut);
    PageRecord& page();
    void resolveDeferred();
    QByteArray renderPdf(const DocumentInfo& info);

    QVector<PageRecord> m_pages;
    bool m_begun = false;
    bool m_inPageEvent = false;
    PageOrientation m_nextOrientation = PageOrientation::Portrait;
    double m_marginLeft = 15;
    double m_marginTop = 15;
    double m_marginRight = 15;
    double m_marginBottom = 15;

    double m_x = 15;
    double m_y = 15;

    ReportFont m_font;
    QVector<ReportFont> m_fontStack;
    /// The metrics of a font and the widths of short texts measured in it.
    struct MeasuredFont
    {
        QFontMetricsF metrics;
        QHash<QString, double> widths;
    };
    // Every font used so far, so that going back to a font (a header in another size, a bold
    // label) keeps its measured widths.
    std::map<std::tuple<QString, double, bool, bool, bool>, std::unique_ptr<MeasuredFont>> m_measured;
    MeasuredFont* m_measuring = nullptr;
    double m_ascent = 0;
    double m_descent = 0;
    double m_leading = 0;
    ReportPen m_pen;

    QVector<ReportColumn> m_columns;
    QVector<QVector<ReportColumn>> m_columnStack;
    int m_columnIndex = 0;

    Event m_onStart;
    Event m_onNewPage;
    QString m_error;
};
