/*
 * Records text, lines, rectangles and pictures as display items on A4 pages laid out in
 * millimetres, then replays them into PDF bytes. Drawing calls reach the current page through
 * page(), which starts the document on first use, so the start and new-page events may run inside
 * the first drawing call. Text goes through placeText() or printWrappedLine() to addText(), which
 * stores a run with a fixed position, or with a deferred one when the total page count is still
 * unknown. Finishing works in a fixed order: begin if needed, resolve the deferred runs, then
 * render. Rendering only reads the page list, which lets several threads share it for long
 * documents.
 */
#include "ReportCanvas.h"

#include "PdfPostProcessing.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// Layout and output share one resolution, so that a width measured while laying out is the width
// drawn into the PDF.
constexpr int kDpi = 1200;
constexpr double kMmPerDot = 25.4 / kDpi;
constexpr double kDotsPerMm = kDpi / 25.4;

// A one-pixel image that exists only to give QFontMetricsF its resolution. 1200 dpi becomes 1200 /
// 0.0254 = 47244 dots per metre, the unit QImage takes, so the metrics come out in the same dots
// as the PDF writer's.
const QImage& measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = int(std::lround(kDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

// Must agree with the A4 page that layoutOf() gives the PDF writer, since positions computed from
// this size are drawn there without further scaling to the page.
QSizeF pageSizeMm(PageOrientation orientation)
{
    return orientation == PageOrientation::Portrait ? QSizeF(210, 297) : QSizeF(297, 210);
}

QPointF toDots(const QPointF& mm) { return mm * kDotsPerMm; }

QRectF toDots(const QRectF& mm) { return QRectF(mm.topLeft() * kDotsPerMm, mm.size() * kDotsPerMm); }

// Flat caps end a line exactly at its end points. Qt's default square cap would extend it by half
// the pen width and make cell rules stick out of their cells.
QPen toQPen(const ReportPen& pen)
{
    QPen p(pen.color);
    p.setWidthF(pen.widthMm * kDotsPerMm);
    p.setStyle(pen.style);
    p.setCapStyle(Qt::FlatCap);
    return p;
}

// Returns the x where a text of the given width starts. Between 15 and 195, a centred text 40 wide
// starts at (210 - 40) / 2 = 85. With left equal to right the pair acts as an anchor point:
// centred on 105, a text 20 wide starts at 95. Justify starts at the left edge, as its extra room
// goes into the word spacing.
double alignedX(TextAlign align, double left, double right, double width)
{
    switch (align) {
    case TextAlign::Center:
        return (left + right - width) / 2;
    case TextAlign::Right:
        return right - width;
    case TextAlign::Left:
    case TextAlign::Justify:
        break;
    }
    return left;
}

// Cuts at CR LF, CR or LF and keeps empty paragraphs, so the result has one entry more than there
// are breaks: "a\r\nb\n" gives "a", "b" and "".
QStringList splitParagraphs(const QString& text)
{
    QStringList paragraphs;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            paragraphs.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    paragraphs.append(text.mid(start));
    return paragraphs;
}

} // namespace

QFont ReportFont::toQFont() const
{
    QFont f(family);
    f.setPointSizeF(sizePt);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    // With kerning and shaping off, the width of a text is the sum of its characters' advances.
    // wrap() relies on this when it adds word widths, and cutToWidth() when it bisects.
    f.setKerning(false);
    f.setStyleStrategy(QFont::PreferNoShaping);
    // Hinting would fit glyph advances to a pixel grid; without it they scale with the font size.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QStringList PageRecord::texts() const
{
    QStringList result;
    for (const DisplayItem& item : items)
        if (const auto* run = std::get_if<TextRun>(&item))
            result.append(run->text);
    return result;
}

QVector<TextRun> PageRecord::textRuns() const
{
    QVector<TextRun> result;
    for (const DisplayItem& item : items)
        if (const auto* run = std::get_if<TextRun>(&item))
            result.append(*run);
    return result;
}

// Compares the whole text of a run, not a part of it, and returns a copy of the first match in
// drawing order.
std::optional<TextRun> PageRecord::findText(const QString& text) const
{
    for (const DisplayItem& item : items)
        if (const auto* run = std::get_if<TextRun>(&item); run && run->text == text)
            return *run;
    return std::nullopt;
}

ReportCanvas::ReportCanvas()
{
    // The metrics must come first, because home() places the baseline from the ascent and leading.
    updateMetrics();
    home();
}

ReportCanvas::~ReportCanvas() = default;

void ReportCanvas::setMargins(double left, double top, double right, double bottom)
{
    m_marginLeft = left;
    m_marginTop = top;
    m_marginRight = right;
    m_marginBottom = bottom;
    // Once the document has begun the cursor stays where it is; new margins then show at the next
    // home(), line feed or page.
    if (!m_begun)
        home();
}

void ReportCanvas::setOrientation(PageOrientation orientation) { m_nextOrientation = orientation; }

QString ReportCanvas::totalPagesPlaceholder() { return QStringLiteral("\uE000"); }

void ReportCanvas::begin()
{
    if (m_begun)
        return;
    // Set before the start event, so that a begin() called from inside it returns at once instead
    // of running the event again.
    m_begun = true;
    if (m_onStart)
        m_onStart(*this);
    // startPage() calls home(), so the first page takes up the margins and font that the start
    // event has set.
    startPage();
}

void ReportCanvas::newPage(bool keepColumns)
{
    if (!m_begun) {
        begin();
        return;
    }
    // Copied before startPage(), because the new-page event may replace the columns to print its
    // header.
    const QVector<ReportColumn> kept = m_columns;
    startPage();
    if (keepColumns) {
        m_columns = kept;
        m_columnIndex = 0;
    }
}

void ReportCanvas::startPage()
{
    PageRecord record;
    record.orientation = m_nextOrientation;
    record.size = pageSizeMm(m_nextOrientation);
    // Appending can move the records in memory, so a reference obtained from page() must not be
    // kept across a page start.
    m_pages.append(record);
    home();
    m_columnIndex = 0;
    // The flag stops recursion: a newPage() from inside the event still adds a page and resets the
    // cursor, but does not fire the event again.
    if (m_onNewPage && !m_inPageEvent) {
        m_inPageEvent = true;
        m_onNewPage(*this);
        m_inPageEvent = false;
    }
}

// Callers that read the cursor, font or columns call this first, because the events of a first
// page may change them.
PageRecord& ReportCanvas::page()
{
    if (!m_begun)
        begin();
    return m_pages.last();
}

PageOrientation ReportCanvas::orientation() const
{
    return m_pages.isEmpty() ? m_nextOrientation : m_pages.last().orientation;
}

double ReportCanvas::pageWidth() const { return pageSizeMm(orientation()).width(); }

double ReportCanvas::pageHeight() const { return pageSizeMm(orientation()).height(); }

// Half of the leading lies above the ascent and half below the descent, so the line's top is
// exactly the top margin. lineTop() undoes the same sum.
void ReportCanvas::home()
{
    m_x = m_marginLeft;
    m_y = m_marginTop + m_leading / 2 + m_ascent;
}

double ReportCanvas::lineHeight() const { return m_ascent + m_descent + m_leading; }

double ReportCanvas::ascent() const { return m_ascent; }

double ReportCanvas::descent() const { return m_descent; }

double ReportCanvas::lineTop() const { return m_y - m_ascent - m_leading / 2; }

// Only moves the cursor; it neither checks the bottom margin nor starts a page, so the caller asks
// linesLeft() first. A negative count moves up.
void ReportCanvas::lineFeed(int count)
{
    m_y += lineHeight() * count;
    m_x = m_marginLeft;
    m_columnIndex = 0;
}

int ReportCanvas::linesLeft() const
{
    const double room = pageHeight() - m_marginBottom - lineTop();
    // The small addition keeps a line that fits exactly from being lost to rounding, when the
    // quotient comes out as 2.9999999999 instead of 3. With 267 mm of room and 5 mm lines, 53.4
    // gives 53. A cursor below the margin gives 0, not a negative count.
    return std::max(0, int(std::floor(room / lineHeight() + 1e-9)));
}

double ReportCanvas::footerLineY() const
{
    return pageHeight() - m_marginBottom - lineHeight() + m_leading / 2 + m_ascent;
}

// Points m_measuring at the cache entry for the current font, creating it on first use, and
// converts the font's metrics to millimetres. The colour is not in the key because it does not
// affect widths.
void ReportCanvas::updateMetrics()
{
    // The entry is held by pointer in a map that is never emptied here, so m_measuring stays valid
    // when other fonts are added.
    std::unique_ptr<MeasuredFont>& measured
        = m_measured[{ m_font.family, m_font.sizePt, m_font.bold, m_font.italic, m_font.underline }];
    if (!measured)
        measured.reset(new MeasuredFont { QFontMetricsF(m_font.toQFont(), &measuringDevice()), {} });
    m_measuring = measured.get();
    const QFontMetricsF& metrics = m_measuring->metrics;
    m_ascent = metrics.ascent() * kMmPerDot;
    m_descent = metrics.descent() * kMmPerDot;
    m_leading = metrics.leading() * kMmPerDot;
}

void ReportCanvas::setFont(const ReportFont& font)
{
    if (font == m_font)
        return;
    // A change of colour alone keeps the current metrics and skips the lookup. The cursor does not
    // move in either case: the baseline stays and lineTop() follows the new font.
    const bool metricsChange = font.family != m_font.family || font.sizePt != m_font.sizePt
        || font.bold != m_font.bold || font.italic != m_font.italic || font.underline != m_font.underline;
    m_font = font;
    if (metricsChange)
        updateMetrics();
}

void ReportCanvas::setFontFamily(const QString& family)
{
    ReportFont f = m_font;
    f.family = family;
    setFont(f);
}

void ReportCanvas::setFontSize(double points)
{
    ReportFont f = m_font;
    f.sizePt = points;
    setFont(f);
}

void ReportCanvas::setBold(bool on)
{
    ReportFont f = m_font;
    f.bold = on;
    setFont(f);
}

void ReportCanvas::setItalic(bool on)
{
    ReportFont f = m_font;
    f.italic = on;
    setFont(f);
}

void ReportCanvas::setUnderline(bool on)
{
    ReportFont f = m_font;
    f.underline = on;
    setFont(f);
}

void ReportCanvas::setFontColor(const QColor& color) { m_font.color = color; }

void ReportCanvas::popFont()
{
    if (!m_fontStack.isEmpty())
        setFont(m_fontStack.takeLast());
}

double ReportCanvas::textWidth(const QString& text) const
{
    // Words and cell texts repeat a lot in a report; long texts are not worth keeping.
    if (text.size() > 48)
        return m_measuring->metrics.horizontalAdvance(text) * kMmPerDot;
    QHash<QString, double>& widths = m_measuring->widths;
    const auto it = widths.constFind(text);
    if (it != widths.constEnd())
        return *it;
    // Bounds the memory used for each font: when there are more than 20000 widths all are dropped,
    // and the texts still in use are measured again.
    if (widths.size() > 20000)
        widths.clear();
    const double width = m_measuring->metrics.horizontalAdvance(text) * kMmPerDot;
    widths.insert(text, width);
    return width;
}

// Measures in a font other than the current one without touching the cache; resolveDeferred()
// needs it because each run carries its own font.
double ReportCanvas::textWidth(const ReportFont& font, const QString& text)
{
    return QFontMetricsF(font.toQFont(), &measuringDevice()).horizontalAdvance(text) * kMmPerDot;
}

QString ReportCanvas::cutToWidth(const QString& text, double width) const
{
    if (textWidth(text) <= width)
        return text;
    // Without shaping the width of a start of the text grows with its length: bisect.
    qsizetype low = 0;
    // The whole text is already known not to fit, so the answer is at most one character less. The
    // loop keeps this rule: a start of `low` characters fits or is empty, and one longer than
    // `high` does not fit.
    qsizetype high = text.size() - 1;
    while (low < high) {
        // Rounded up so that `low = mid` always makes progress. With 10 characters of which 7 fit,
        // the range goes from 0-9 to 5-9, 7-9 and 7-7.
        const qsizetype mid = (low + high + 1) / 2;
        if (textWidth(text.left(mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    // Never split a surrogate pair.
    if (low > 0 && text.at(low - 1).isHighSurrogate())
        --low;
    return text.left(low);
}

void ReportCanvas::addText(double x, double baseline, const QString& text, double width, double wordSpacing,
    std::optional<TextRun::Deferred> deferred)
{
    if (text.isEmpty())
        return;
    // The run takes a copy of the current font, so later font changes do not affect text already
    // placed.
    TextRun run;
    run.x = x;
    run.baseline = baseline;
    run.text = text;
    run.font = m_font;
    run.wordSpacing = wordSpacing;
    // The stored width includes the extra spacing: 44 mm with 3 blanks widened by 2 mm each is 50
    // mm.
    run.width = width + wordSpacing * text.count(QLatin1Char(' '));
    run.deferred = deferred;
    page().items.append(run);
}

// Shared by the print functions and the cells. `left` and `right` are either the edges of a cell,
// with `cut` set, or one and the same anchor point, with `cut` off so that the text keeps its full
// length.
void ReportCanvas::placeText(const QString& text, double left, double right, TextAlign align, bool cut)
{
    page();
    if (text.isEmpty())
        return;
    // The final width depends on the number of digits in the total, so the alignment and limits
    // are stored with the run and applied by resolveDeferred().
    if (text.contains(totalPagesPlaceholder())) {
        addText(left, m_y, text, 0, 0, TextRun::Deferred { align, left, right, cut });
        return;
    }
    QString shown = text;
    double width = textWidth(text);
    if (cut && width > right - left) {
        shown = cutToWidth(text, right - left);
        width = textWidth(shown);
    }
    double spacing = 0;
    // Only a cell has room to spread into. Text 44 mm wide with 3 blanks in 50 mm gets 2 mm more
    // for each blank; a single word has no blank to widen and stays at the left.
    if (align == TextAlign::Justify && cut) {
        const qsizetype blanks = shown.count(QLatin1Char(' '));
        if (blanks > 0 && width < right - left)
            spacing = (right - left - width) / double(blanks);
    }
    addText(alignedX(align, left, right, width), m_y, shown, width, spacing);
}

void ReportCanvas::printLeft(double x, const QString& text) { placeText(text, x, x, TextAlign::Left, false); }

void ReportCanvas::printCenter(double x, const QString& text)
{
    placeText(text, x, x, TextAlign::Center, false);
}

void ReportCanvas::printRight(double x, const QString& text)
{
    placeText(text, x, x, TextAlign::Right, false);
}

void ReportCanvas::printAt(double x, double y, const QString& text, TextAlign align)
{
    // Starts the document before the cursor is saved; otherwise the first page's home() would be
    // undone when the old y is put back.
    page();
    const double saved = m_y;
    m_y = y;
    placeText(text, x, x, align == TextAlign::Justify ? TextAlign::Left : align, false);
    m_y = saved;
}

void ReportCanvas::print(const QString& text)
{
    // Needed before the next line, which reads m_x to pass it on: the first page's events may have
    // moved it.
    page();
    placeText(text, m_x, m_x, TextAlign::Left, false);
    m_x += textWidth(text);
}

void ReportCanvas::printLn(const QString& text)
{
    print(text);
    lineFeed();
}

void ReportCanvas::drawLine(double x1, double y1, double x2, double y2)
{
    page().items.append(LineShape { QPointF(x1, y1), QPointF(x2, y2), m_pen });
}

void ReportCanvas::drawRect(const QRectF& rect)
{
    page().items.append(RectShape { rect, std::nullopt, m_pen });
}

void ReportCanvas::fillRect(const QRectF& rect, const QColor& color)
{
    page().items.append(RectShape { rect, color, std::nullopt });
}

void ReportCanvas::drawPicture(const QRectF& rect, const QImage& image)
{
    if (image.isNull() || rect.width() <= 0 || rect.height() <= 0)
        return;
    page().items.append(PictureShape { rect, image });
}

void ReportCanvas::setColumns(const QVector<ReportColumn>& columns)
{
    m_columns = columns;
    m_columnIndex = 0;
}

void ReportCanvas::clearColumns()
{
    m_columns.clear();
    m_columnIndex = 0;
}

void ReportCanvas::restoreColumns()
{
    // An empty stack leaves no columns, so printCell() goes back to printing at the cursor.
    m_columns = m_columnStack.isEmpty() ? QVector<ReportColumn>() : m_columnStack.takeLast();
    m_columnIndex = 0;
}

// Items are painted in the order they are recorded, so the shading goes first, the text over it
// and the rules last. An empty text still uses up its column and draws the shading and rules.
void ReportCanvas::printCell(const QString& text)
{
    page(); // the first page's event may move the cursor and set columns
    if (m_columns.isEmpty()) {
        print(text);
        return;
    }
    if (m_columnIndex >= m_columns.size())
        return;
    const ReportColumn col = m_columns.at(m_columnIndex++);
    const QRectF cell(col.x, lineTop(), col.width, lineHeight());
    if (col.shadePercent > 0) {
        // Percentage of black turned into a grey level: 20 gives 255 × 0.8 = 204, 100 gives 0.
        // Values above 100 count as 100.
        const int grey = int(std::lround(255.0 * (1.0 - std::clamp(col.shadePercent, 0, 100) / 100.0)));
        fillRect(cell, QColor(grey, grey, grey));
    }
    // The inset narrows the text only; shading and rules use the full cell. A column at 15, 30
    // wide with an inset of 1, holds text from 16 to 44.
    placeText(text, col.x + col.insetMm, col.x + col.width - col.insetMm, col.align, true);
    if (col.rules & Rule::Left)
        drawLine(cell.left(), cell.top(), cell.left(), cell.bottom());
    if (col.rules & Rule::Right)
        drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
    if (col.rules & Rule::Top)
        drawLine(cell.left(), cell.top(), cell.right(), cell.top());
    if (col.rules & Rule::Bottom)
        drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
}

// Fills lines greedily, one paragraph at a time, adding up word widths instead of measuring each
// growing line. The widths are those of the current font, so the lines must be printed in that
// same font.
QVector<WrappedLine> ReportCanvas::wrap(const QString& text, double width) const
{
    QVector<WrappedLine> lines;
    if (text.isEmpty())
        return lines;
    const double blank = textWidth(QStringLiteral(" "));
    for (const QString& paragraph : splitParagraphs(text)) {
        const QStringList words = QString(paragraph)
                                      .replace(QLatin1Char('\t'), QLatin1Char(' '))
                                      .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString current;
        double currentWidth = 0;
        for (QString word : words) {
            double wordWidth = textWidth(word);
            // With a width of 50, a line of 30, a blank of 1 and a word of 20 make 51, so the word
            // starts a new line.
            if (!current.isEmpty() && currentWidth + blank + wordWidth <= width) {
                current += QLatin1Char(' ') + word;
                currentWidth += blank + wordWidth;
                continue;
            }
            if (!current.isEmpty())
                lines.append({ current, false });
            // A word that alone is wider than the line is cut into pieces that fit.
            while (wordWidth > width && word.size() > 1) {
                QString piece = cutToWidth(word, width);
                // Takes something even when not one character fits, so that the word gets shorter
                // on each turn and the loop ends.
                if (piece.isEmpty())
                    piece = word.left(word.at(0).isHighSurrogate() && word.size() > 2 ? 2 : 1);
                lines.append({ piece, false });
                word = word.mid(piece.size());
                wordWidth = textWidth(word);
            }
            // The rest of a cut word opens the next line, and following words can still join it.
            current = word;
            currentWidth = wordWidth;
        }
        // Runs for each paragraph, even one without words, so "a\n\nb" gives three lines with an
        // empty one in the middle.
        lines.append({ current, true });
    }
    return lines;
}

// An empty line draws nothing and does not move the cursor; the caller feeds the line.
void ReportCanvas::printWrappedLine(const WrappedLine& line, double left, double right, TextAlign align)
{
    page();
    if (line.text.isEmpty())
        return;
    if (align != TextAlign::Justify) {
        placeText(line.text, left, right, align, false);
        return;
    }
    const double width = textWidth(line.text);
    const qsizetype blanks = line.text.count(QLatin1Char(' '));
    double spacing = 0;
    // The last line of a paragraph keeps normal blanks, as does a line that already fills the
    // width.
    if (!line.paragraphEnd && blanks > 0 && width < right - left)
        spacing = (right - left - width) / double(blanks);
    addText(left, m_y, line.text, width, spacing);
}

// Runs once the number of pages is final. It replaces the placeholder in the waiting runs, then
// cuts and aligns them with their real width, as placeText() does at once for other text.
void ReportCanvas::resolveDeferred()
{
    const QString total = QString::number(m_pages.size());
    for (PageRecord& record : m_pages) {
        for (DisplayItem& item : record.items) {
            auto* run = std::get_if<TextRun>(&item);
            if (!run || !run->deferred)
                continue;
            const TextRun::Deferred d = *run->deferred;
            QString text = run->text;
            text.replace(totalPagesPlaceholder(), total);
            if (d.cut) {
                QFontMetricsF fm(run->font.toQFont(), &measuringDevice());
                while (!text.isEmpty() && fm.horizontalAdvance(text) * kMmPerDot > d.right - d.left)
                    text.chop(1);
            }
            run->text = text;
            run->width = textWidth(run->font, text);
            // The alignment is worked out only now: a text 20 mm wide ending at 195 starts at 175.
            run->x = alignedX(d.align, d.left, d.right, run->width);
            // The run is now like any other, and a second finish passes over it.
            run->deferred.reset();
        }
    }
}

namespace {

// Zero margins put the painter's origin at the corner of the paper, the same origin the display
// items use.
QPageLayout layoutOf(const PageRecord& record)
{
    return QPageLayout(QPageSize(QPageSize::A4),
        record.orientation == PageOrientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
        QMarginsF(0, 0, 0, 0));
}

/// Replays `count` pages from `first` into a PDF of their own; empty on failure.
QByteArray renderPages(
    const QVector<PageRecord>& pages, qsizetype first, qsizetype count, const DocumentInfo& info)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        // The block ends the writer's life before the bytes are returned, while the buffer it
        // writes to still exists.
        QPdfWriter writer(&buffer);
        writer.setResolution(kDpi);
        writer.setTitle(info.title);
        writer.setCreator(info.creator);
        // The layout has to be set before the painter begins, and for later pages before
        // newPage(), to apply to the page being started.
        writer.setPageLayout(layoutOf(pages.at(first)));
        QPainter painter;
        if (!painter.begin(&writer))
            return {};
        // These two remember what the painter is set to, so that runs in the same font or colour
        // do not set it again. An empty value means unknown and forces the next text to set it.
        std::optional<ReportFont> currentFont;
        std::optional<QColor> currentColor;
        QVector<QLineF> lines;
        for (qsizetype i = first; i < first + count; ++i) {
            const PageRecord& record = pages.at(i);
            if (i > first) {
                writer.setPageLayout(layoutOf(record));
                writer.newPage();
                currentColor.reset();
            }
            const QVector<DisplayItem>& items = record.items;
            for (qsizetype k = 0; k < items.size(); ++k) {
                const DisplayItem& item = items.at(k);
                if (const auto* run = std::get_if<TextRun>(&item)) {
                    if (!currentFont || !(*currentFont == run->font) || run->wordSpacing != 0) {
                        QFont f = run->font.toQFont();
                        if (run->wordSpacing != 0)
                            f.setWordSpacing(run->wordSpacing * kDotsPerMm);
                        painter.setFont(f);
                        // The word spacing belongs to the run and not to its ReportFont, so after
                        // a spaced run the font is forgotten; otherwise the next run in the same
                        // font would inherit the spacing.
                        currentFont = run->wordSpacing != 0 ? std::nullopt : std::optional(run->font);
                    }
                    if (currentColor != run->font.color) {
                        painter.setPen(run->font.color);
                        currentColor = run->font.color;
                    }
                    painter.drawText(toDots(QPointF(run->x, run->baseline)), run->text);
                } else if (const auto* line = std::get_if<LineShape>(&item)) {
                    // Consecutive lines with one pen go out as one path.
                    lines.clear();
                    lines.append(QLineF(toDots(line->from), toDots(line->to)));
                    while (k + 1 < items.size()) {
                        const auto* next = std::get_if<LineShape>(&items.at(k + 1));
                        if (!next || !(next->pen == line->pen))
                            break;
                        lines.append(QLineF(toDots(next->from), toDots(next->to)));
                        // Moves the outer loop past the lines already collected. Only neighbours
                        // are joined, so the painting order stays as recorded.
                        ++k;
                    }
                    painter.setPen(toQPen(line->pen));
                    // Lines and frames change the painter's pen, which also colours text, so the
                    // next run must set its colour again.
                    currentColor.reset();
                    painter.drawLines(lines);
                } else if (const auto* rect = std::get_if<RectShape>(&item)) {
                    if (rect->fill)
                        painter.fillRect(toDots(rect->rect), *rect->fill);
                    if (rect->frame) {
                        painter.setPen(toQPen(*rect->frame));
                        currentColor.reset();
                        painter.setBrush(Qt::NoBrush);
                        painter.drawRect(toDots(rect->rect));
                    }
                } else if (const auto* picture = std::get_if<PictureShape>(&item)) {
                    painter.drawImage(toDots(picture->rect), picture->image);
                }
            }
        }
        painter.end();
    }
    return pdf;
}

} // namespace

QByteArray ReportCanvas::renderPdf(const DocumentInfo& info)
{
    QList<std::pair<QByteArray, QString>> entries;
    if (!info.author.isEmpty())
        entries.append({ QByteArrayLiteral("Author"), info.author });
    if (!info.producer.isEmpty())
        entries.append({ QByteArrayLiteral("Producer"), info.producer });

    // Compressing the pages' content is most of the writing: a long document is written in
    // parts side by side, which are then joined. Each part embeds its own subset of the fonts,
    // so short documents stay in one part.
    const qsizetype pageCount = m_pages.size();
    // At least 16 pages for each part, and no more parts than the machine's ideal thread count or
    // 8. 31 pages give 1 and stay whole; 100 pages on 8 cores give 6.
    const int threads = int(std::min<qsizetype>({ QThread::idealThreadCount(), pageCount / 16, 8 }));
    if (threads < 2) {
        QByteArray pdf = renderPages(m_pages, 0, pageCount, info);
        // An empty result is passed on as a failure. Title and creator were already set by the
        // writer, so the extra step is needed only for an author or producer.
        if (pdf.isEmpty() || entries.isEmpty() || setPdfDocumentInfo(pdf, entries, &m_error))
            return pdf;
        return {};
    }

    // Given its full size before any thread starts, so that each worker fills its own element and
    // the list does not grow meanwhile.
    QList<QByteArray> parts(threads);
    std::vector<std::thread> workers;
    // Rounded up, so the last part takes what is left: 100 pages in 6 parts give five of 17 and
    // one of 15.
    const qsizetype perPart = (pageCount + threads - 1) / threads;
    for (int t = 1; t < threads; ++t) {
        const qsizetype first = t * perPart;
        const qsizetype count = std::min(perPart, pageCount - first);
        if (count > 0)
            workers.emplace_back(
                [&, t, first, count] { parts[t] = renderPages(m_pages, first, count, info); });
    }
    // The calling thread writes the first part itself, so one worker fewer is started.
    parts[0] = renderPages(m_pages, 0, std::min(perPart, pageCount), info);
    // The workers refer to local variables and to the page list, so they must all end before the
    // parts are read or the function returns.
    for (std::thread& worker : workers)
        worker.join();
    parts.removeIf([](const QByteArray& part) { return part.isEmpty(); });
    // An empty part means its pages failed. The whole document then fails, as joining the others
    // would leave out pages.
    if (parts.size() != qsizetype(workers.size()) + 1)
        return {};

    // The joined document gets its title and creator from these entries. Prepending creator and
    // then title puts the title first.
    entries.prepend({ QByteArrayLiteral("Creator"), info.creator });
    entries.prepend({ QByteArrayLiteral("Title"), info.title });
    if (info.producer.isEmpty())
        entries.append({ QByteArrayLiteral("Producer"), QStringLiteral("Qt " QT_VERSION_STR) });
    return joinPdfs(parts, entries, &m_error);
}

QByteArray ReportCanvas::finishToPdf(const DocumentInfo& info)
{
    m_error.clear();
    // A document without any drawing still gets one page; renderPages() needs at least one to read
    // its layout from.
    if (!m_begun)
        begin();
    resolveDeferred();
    QByteArray pdf = renderPdf(info);
    // Keeps a more precise reason if a post-processing step has left one.
    if (pdf.isEmpty() && m_error.isEmpty())
        m_error = QStringLiteral("Impossibile creare il documento PDF.");
    return pdf;
}

bool ReportCanvas::finish(const QString& fileName, const DocumentInfo& info)
{
    const QByteArray pdf = finishToPdf(info);
    if (pdf.isEmpty())
        return false;
    QSaveFile out(fileName);
    // QSaveFile replaces the target only on commit(). If opening, writing or committing fails, a
    // file already there keeps its content.
    if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size() || !out.commit()) {
        m_error = QStringLiteral("Impossibile scrivere il file %1: %2").arg(fileName, out.errorString());
        return false;
    }
    return true;
}
