#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QVector>
#include <memory>

/// A headless word-processing document: the operations the composed report needs, on a
/// QTextDocument. Nothing here shows a widget.
///
/// Units: page sizes, margins, column widths and border widths are twips (1/1440 inch) and are
/// kept exactly as given, so the writers put out the very numbers they were set to. Inside the
/// QTextDocument lengths are pixels at 96 dpi (15 twips each). Colours are Windows colour values
/// (red in the low byte, then green, then blue).
///
/// Positions are character positions of the QTextDocument, 0-based; a paragraph break counts
/// one. A caret set beyond the end of the text is clamped to the end.
namespace textcontrol {

inline constexpr int kA4WidthTwips = 11906;
inline constexpr int kA4HeightTwips = 16837;
/// Top and bottom margin of a new document, and left and right until set.
inline constexpr int kDefaultMarginTwips = 1440;
inline constexpr double kTwipsPerPixel = 15.0;

/// The properties the layer keeps on Qt formats, beyond Qt's own.
enum FormatProperty {
    /// On a table format: QVariantList of the column widths in twips (0: not set).
    ColumnWidthsTwips = QTextFormat::UserProperty + 0x100,
    /// On a table cell format: border widths in twips (absent: no border).
    CellBorderTopTwips,
    CellBorderRightTwips,
    CellBorderBottomTwips,
    CellBorderLeftTwips,
    /// On an image format: the encoded picture (PNG or JPEG bytes), its type ("png" or "jpeg"),
    /// its size in pixels and the horizontal and vertical scale in percent.
    PictureData,
    PictureType,
    PicturePixelWidth,
    PicturePixelHeight,
    PictureScaleX,
    PictureScaleY,
};

/// Page size and margins, twips.
struct PageLayout
{
    int width = kA4WidthTwips;
    int height = kA4HeightTwips;
    int marginLeft = kDefaultMarginTwips;
    int marginTop = kDefaultMarginTwips;
    int marginRight = kDefaultMarginTwips;
    int marginBottom = kDefaultMarginTwips;

    bool operator==(const PageLayout&) const = default;
};

/// Paragraph alignment, numbered as the report routines pass it.
enum class Alignment { Left = 0, Right = 1, Center = 2, Justify = 3 };

/// Table cell attributes, numbered as the report routines pass them.
enum class CellAttribute {
    ColumnWidth = 1, ///< twips; row 0 or any row: the whole column
    AllBorders = 2, ///< width in twips of the four borders
    Background = 4, ///< Windows colour value
    LeftBorder = 5,
    TopBorder = 6,
    RightBorder = 7,
    BottomBorder = 8,
};

/// Converts between a Windows colour value and a QColor.
QColor colorFromWindows(int value);
int colorToWindows(const QColor& color);

/// The format of a table: no border or spacing of its own (cells carry the borders), the column
/// widths \a widthsTwips kept in twips and laid out in pixels (0: as wide as the text needs).
QTextTableFormat tableFormat(const QVariantList& widthsTwips);

/// Gives \a format a solid border of \a twips on the side of \a side (one of the
/// CellBorder...Twips properties), kept in twips and shown in pixels.
void setCellBorder(QTextTableCellFormat& format, int side, int twips);

/// Adds to \a document the image resources its picture formats name, from the encoded bytes the
/// formats carry (after a clone or a fragment copy the resources may be missing).
void restorePictureResources(QTextDocument& document);

/// Makes a picture format for the encoded \a bytes (PNG or JPEG; anything else QImage reads is
/// re-encoded as PNG) shown at \a scaleX and \a scaleY percent. A format without PictureData
/// when the bytes are no picture. The resource named by the format is added to \a document.
QTextImageFormat makePictureFormat(QTextDocument& document, const QByteArray& bytes, int scaleX, int scaleY);

class TextControl
{
public:
    TextControl();
    ~TextControl();
    TextControl(const TextControl&) = delete;
    TextControl& operator=(const TextControl&) = delete;

    QTextDocument& document() { return *m_document; }
    const QTextDocument& document() const { return *m_document; }

    // Page.
    const PageLayout& pageLayout() const { return m_page; }
    void setPageLayout(const PageLayout& page) { m_page = page; }
    /// A4, portrait or landscape; the margins stay.
    void setA4(bool portrait);
    /// Language of the document, a Windows language number (1040 Italian).
    int language() const { return m_language; }
    void setLanguage(int language) { m_language = language; }

    // Caret and selection.
    /// Number of characters of the document (its last position).
    int textLength() const;
    int selStart() const;
    /// Moves the caret (clamped to the text) and drops the selection.
    void setSelStart(int position);
    int selLength() const;
    /// Selects \a length characters from the caret (clamped to the end of the text).
    void setSelLength(int length);
    QString selText() const;
    /// Replaces the selection by \a text in the current character format. CR LF, a lone CR or a
    /// lone LF end a paragraph; a form feed starts a new paragraph on a new page; other control
    /// characters but the tab are dropped. The caret ends after the text.
    void setSelText(const QString& text);

    // Character format: the format of text inserted next. With a selection, setting a
    // property applies it to the selected text as well.
    QString fontName() const;
    void setFontName(const QString& name);
    double fontSize() const;
    void setFontSize(double points);
    bool fontBold() const;
    void setFontBold(bool bold);
    bool fontItalic() const;
    void setFontItalic(bool italic);
    bool fontUnderline() const;
    void setFontUnderline(bool underline);
    int foreColor() const;
    void setForeColor(int windowsColor);
    QTextCharFormat inputFormat() const { return m_input; }
    /// Replaces the format of text inserted next, leaving any selected text as it is.
    void setInputFormat(const QTextCharFormat& format) { m_input = format; }

    // Paragraph format of the paragraphs the selection (or the caret) touches.
    int alignment() const;
    void setAlignment(int alignment);

    // Tables. Rows and columns are 1-based; a table id is 1 to 32767, 0 when none was made.
    /// Inserts an empty table at \a position (-1: the caret) and puts the caret in its first cell.
    int tableInsert(int rows, int columns, int position = -1);
    int tableRows(int tableId) const;
    int tableColumns(int tableId) const;
    /// 1-based position of the cell's first character; 0 for no such cell.
    int tableCellStart(int tableId, int row, int column) const;
    /// Length of the cell's text; 0 for no such cell.
    int tableCellLength(int tableId, int row, int column) const;
    QString tableCellText(int tableId, int row, int column) const;
    /// Replaces the cell's text as setSelText() would. False for no such cell.
    bool setTableCellText(int tableId, int row, int column, const QString& text);
    /// Sets a cell attribute; \a row 0 sets it on every row of the column. False for no such
    /// cell or attribute, or a negative width.
    bool setTableCellAttribute(int tableId, int row, int column, CellAttribute attribute, int value);
    QTextTable* table(int tableId) const;

    // Pictures.
    /// Inserts the encoded picture \a bytes at \a position (-1: the caret) as a character, at
    /// \a scaleX and \a scaleY percent of its pixel size. False when the bytes are no picture.
    bool insertPicture(const QByteArray& bytes, int scaleX, int scaleY, int position = -1);
    bool insertImage(const QImage& image, int scaleX, int scaleY, int position = -1);

    // Rich text.
    /// Reads \a rtf with the RTF reader and inserts it at the caret, replacing the selection
    /// when \a atSelection (otherwise replacing the whole document). False, and nothing changed,
    /// when the text is not RTF.
    bool loadRtf(const QByteArray& rtf, bool atSelection);

    QTextCursor& cursor() { return m_cursor; }

private:
    QTextTableCell cell(int tableId, int row, int column) const;
    void mergeCharFormat(const QTextCharFormat& modifier);
    void moveCaret(int position);

    std::unique_ptr<QTextDocument> m_document;
    QTextCursor m_cursor;
    QTextCharFormat m_input;
    PageLayout m_page;
    int m_language = 1040;
    QVector<QPointer<QTextTable>> m_tables;
};

}
