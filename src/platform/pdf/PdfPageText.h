#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

/**
 * One text run of a PDF page: the string drawn by one text-showing operator (Tj, ', ", TJ).
 *
 * Coordinates are in points (1/72 inch) of the page's default user space, measured from the left and
 * the bottom edge of the page box (the crop box, which defaults to the media box). The page's /Rotate
 * is ignored: x always runs along the unrotated page's width.
 */
struct PdfTextRun
{
    double x = 0; ///< origin of the run's first glyph, from the left edge of the page box
    double y = 0; ///< origin of the run's first glyph, from the bottom edge of the page box
    quint32 rgb = 0; ///< fill colour as 0xRRGGBB
    double size = 0; ///< effective font size (text matrix and transformation applied), in points
    QString font; ///< BaseFont name as the PDF writes it (subset tag included); empty when there is none
    QString text; ///< Unicode text of the run, as the font's encoding maps it
};

/// Caps on the text read from one document; 0 means no cap.
struct PdfTextLimits
{
    int maxPages = 0;
    qsizetype maxLines = 0;
};

/**
 * Text of PDF pages as runs, one line per run, in the page's drawing order.
 *
 * Line format (six comma-separated fields, the same for every run):
 *
 *     x,y,#RRGGBB,size,"font","text"
 *
 * - x, y: the run's origin (see PdfTextRun), rounded to two decimals, "." as decimal point, no grouping;
 * - #RRGGBB: the fill colour, upper-case hex digits;
 * - size: the effective font size with two decimals;
 * - font: the BaseFont without its subset tag ("ABCDEF+"), every "," and '"' replaced by "-";
 * - text: the run's text; control characters (C0, DEL, C1) become blanks and every '"' is written
 *   as a backslash and a quote.
 *
 * Example: `drawString(116, 500, "12")` in Helvetica 8, black, gives
 * `116.00,500.00,#000000,8.00,"Helvetica","12"`.
 *
 * A run that draws no glyph (an empty string) gives no line. Runs inside form XObjects come where the
 * form is drawn; annotations are not read. Runs are never merged or split, and no layout analysis takes
 * place: this is not the reading order that text extraction tools give.
 *
 * A document that needs a password to open, or that is not a PDF, fails to open. A page without text
 * (a scanned image) has no lines.
 */
class PdfPageText
{
public:
    PdfPageText();
    ~PdfPageText();
    PdfPageText(const PdfPageText&) = delete;
    PdfPageText& operator=(const PdfPageText&) = delete;

    /// Opens a PDF file; false (and errorString()) when it cannot be read as a PDF without a password.
    bool open(const QString& fileName);
    /// Opens a PDF held in memory; the bytes are copied.
    bool openData(const QByteArray& data);
    bool isOpen() const;
    /// A short English description of why the last open failed, for logs and developer tools.
    QString errorString() const;

    /// Number of pages of the open document, 0 when none is open.
    int pageCount() const;
    /// Runs of page `index` (0-based) in drawing order; empty for an index out of range.
    QList<PdfTextRun> pageRuns(int index) const;
    /// The runs of page `index` as lines in the format above.
    QStringList pageLines(int index) const;

    /**
     * The lines of every page, in page order. Returns false, with `lines` emptied, when the document has
     * more pages or more lines than `limits` allow (reading stops as soon as a cap is passed).
     */
    bool allLines(QStringList* lines, const PdfTextLimits& limits = {}) const;

    /// Formats one run as a line (see the class description).
    static QString formatLine(const PdfTextRun& run);
    /// The font name as it appears in a line: subset tag removed, "," and '"' replaced by "-".
    static QString lineFontName(const QString& baseFont);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
