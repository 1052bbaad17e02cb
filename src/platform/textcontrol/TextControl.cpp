/*
 * Implements a text control on top of a QTextDocument, one cursor and a current input format. Text
 * and pictures go in at the cursor, replacing the selection, and character settings change the
 * input format and also the selected text if there is any. Tables are reached by a one-based id
 * into a list that tableInsert extends, and their rows and columns count from one too. Exact twips
 * and encoded picture bytes are stored as extra properties on the formats, beside the pixel values
 * Qt draws with, so that the RTF writer can give them back without loss.
 */
#include "platform/textcontrol/TextControl.h"

#include "platform/textcontrol/RtfReader.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageReader>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QUrl>

namespace textcontrol {

namespace {

    // Highest id tableInsert hands out; once the list is this long, further tables are refused.
    constexpr int kMaxTableId = 32767;
    constexpr int kMaxTableCells = 100000;

    // Goes by the signature at the start of the bytes. An empty result means neither PNG nor JPEG,
    // and makePictureFormat then converts the picture to PNG.
    QString pictureType(const QByteArray& bytes)
    {
        if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
            return QStringLiteral("png");
        if (bytes.startsWith("\xff\xd8\xff"))
            return QStringLiteral("jpeg");
        return QString();
    }

    /// Inserts \a text at the cursor, ending paragraphs at line breaks and starting a new page at
    /// form feeds.
    void insertPlainText(QTextCursor& cursor, const QString& text, const QTextCharFormat& format)
    {
        QString run;
        // Plain characters are gathered and inserted as one run, which has to happen before every
        // new block so that the text lands in the paragraph it belongs to.
        auto flush = [&] {
            if (!run.isEmpty())
                cursor.insertText(run, format);
            run.clear();
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == u'\r' || c == u'\n') {
                flush();
                // A carriage return followed by a line feed counts as one break, so "a\r\nb" gives
                // two paragraphs and not three.
                if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                    ++i;
                QTextBlockFormat block = cursor.blockFormat();
                // The new paragraph copies the format of the current one. Without this, each
                // paragraph after a form feed would start a page of its own.
                block.clearProperty(QTextFormat::PageBreakPolicy);
                cursor.insertBlock(block, format);
            } else if (c == u'\f') {
                flush();
                QTextBlockFormat block = cursor.blockFormat();
                block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                cursor.insertBlock(block, format);
            } else if (c == u'\t' || c >= u' ') {
                // Control characters other than tab and the breaks above are dropped.
                run.append(c);
            }
        }
        flush();
    }

}

// A Windows colour holds red in the lowest byte: 0x0000FF is red and 0xFF0000 is blue. Bits above
// the third byte are ignored.
QColor colorFromWindows(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

// The reverse of colorFromWindows; transparency is lost.
int colorToWindows(const QColor& color) { return color.red() | (color.green() << 8) | (color.blue() << 16); }

// Decodes the picture, registers it as a resource of the document and returns a format that refers
// to it. On failure the format is empty, which callers detect by the missing PictureData property.
QTextImageFormat makePictureFormat(QTextDocument& document, const QByteArray& bytes, int scaleX, int scaleY)
{
    QByteArray encoded = bytes;
    QString type = pictureType(bytes);
    QBuffer buffer(&encoded);
    QImageReader reader(&buffer);
    // The size is read from the picture's header before decoding, so an oversized picture is
    // refused without allocating its pixels.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > 20000 || size.height() > 20000)
        return {};
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (type.isEmpty()) {
        // Cleared only now that the image is decoded, because the reader takes its data from this
        // array.
        encoded.clear();
        QBuffer out(&encoded);
        out.open(QIODevice::WriteOnly);
        if (!image.save(&out, "PNG"))
            return {};
        type = QStringLiteral("png");
    }
    scaleX = qBound(1, scaleX, 10000);
    scaleY = qBound(1, scaleY, 10000);
    // The name is a hash of the encoded bytes, so inserting the same picture again reuses one
    // resource name. The scale is kept on the format and may differ from one use to the next.
    const QString name = QStringLiteral("picture:")
        + QString::fromLatin1(QCryptographicHash::hash(encoded, QCryptographicHash::Sha1).toHex());
    document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    // The scale is in percent: 200 pixels at 50 give a shown width of 100.
    format.setWidth(image.width() * scaleX / 100.0);
    format.setHeight(image.height() * scaleY / 100.0);
    format.setProperty(PictureData, encoded);
    format.setProperty(PictureType, type);
    format.setProperty(PicturePixelWidth, image.width());
    format.setProperty(PicturePixelHeight, image.height());
    format.setProperty(PictureScaleX, scaleX);
    format.setProperty(PictureScaleY, scaleY);
    return format;
}

// Builds a borderless table format from the column widths. A width of zero becomes a variable
// column that Qt sizes itself, and the list in twips is kept unchanged because the pixel
// constraints may not convert back exactly.
QTextTableFormat tableFormat(const QVariantList& widthsTwips)
{
    QTextTableFormat format;
    format.setBorder(0);
    format.setBorderCollapse(true);
    format.setCellPadding(0);
    format.setCellSpacing(0);
    format.setAlignment(Qt::AlignLeft);
    QList<QTextLength> lengths;
    for (const QVariant& w : widthsTwips)
        lengths << (w.toInt() > 0 ? QTextLength(QTextLength::FixedLength, w.toInt() / kTwipsPerPixel)
                                  : QTextLength(QTextLength::VariableLength, 0));
    format.setProperty(ColumnWidthsTwips, widthsTwips);
    format.setColumnWidthConstraints(lengths);
    return format;
}

// The side is itself the property id under which the exact twips are kept; the pixel width and
// solid style are what Qt draws. The left side is handled by the default branch.
void setCellBorder(QTextTableCellFormat& format, int side, int twips)
{
    format.setProperty(side, twips);
    const qreal px = twips / kTwipsPerPixel;
    switch (side) {
    case CellBorderTopTwips:
        format.setTopBorder(px);
        format.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        break;
    case CellBorderRightTwips:
        format.setRightBorder(px);
        format.setRightBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        break;
    case CellBorderBottomTwips:
        format.setBottomBorder(px);
        format.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        break;
    default:
        format.setLeftBorder(px);
        format.setLeftBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        break;
    }
}

// Rebuilds missing image resources from the encoded bytes on the formats. Resources already
// present are kept, so it can be run again at no harm to them.
void restorePictureResources(QTextDocument& document)
{
    for (const QTextFormat& format : document.allFormats()) {
        if (!format.isImageFormat() || !format.hasProperty(PictureData))
            continue;
        const QUrl url(format.toImageFormat().name());
        if (document.resource(QTextDocument::ImageResource, url).isValid())
            continue;
        QImage image;
        if (image.loadFromData(format.property(PictureData).toByteArray()))
            document.addResource(QTextDocument::ImageResource, url, image);
    }
}

TextControl::TextControl()
    : m_document(std::make_unique<QTextDocument>())
    , m_cursor(m_document.get())
{
    // No undo history is kept, so edits made through the control cannot be taken back with the
    // document's undo.
    m_document->setUndoRedoEnabled(false);
    m_document->setDocumentMargin(0);
    QFont font = m_document->defaultFont();
    font.setFamily(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    m_document->setDefaultFont(font);
    // Matches the default font of the document, so new text looks the same as text without font
    // properties of its own.
    m_input.setFontFamilies({ QStringLiteral("Arial") });
    m_input.setFontPointSize(10);
}

TextControl::~TextControl() = default;

// Exchanges width and height only; the margins stay as they are.
void TextControl::setA4(bool portrait)
{
    m_page.width = portrait ? kA4WidthTwips : kA4HeightTwips;
    m_page.height = portrait ? kA4HeightTwips : kA4WidthTwips;
}

// Qt counts the final paragraph mark too, so an empty document has a count of 1 and a length of 0.
int TextControl::textLength() const { return qMax(0, m_document->characterCount() - 1); }

int TextControl::selStart() const { return m_cursor.selectionStart(); }

// Clamps to the text and moves the anchor along, which drops any selection.
void TextControl::moveCaret(int position) { m_cursor.setPosition(qBound(0, position, textLength())); }

void TextControl::setSelStart(int position) { moveCaret(position); }

int TextControl::selLength() const { return m_cursor.selectionEnd() - m_cursor.selectionStart(); }

// Puts the anchor at the start of the selection first, since the caret may lie at either end. The
// end is clipped to the text: from position 3 in a text of 5 characters, a length of 10 selects 2.
void TextControl::setSelLength(int length)
{
    const int start = m_cursor.selectionStart();
    m_cursor.setPosition(start);
    m_cursor.setPosition(qBound(start, start + qMax(0, length), textLength()), QTextCursor::KeepAnchor);
}

// A paragraph end is one character in the document but two in this result, so the string can be
// longer than selLength.
QString TextControl::selText() const
{
    QString text = m_cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return text;
}

// The new text takes the input format, not the format of the text it replaces. Afterwards nothing
// is selected and the caret stands behind the insertion.
void TextControl::setSelText(const QString& text)
{
    m_cursor.beginEditBlock();
    m_cursor.removeSelectedText();
    insertPlainText(m_cursor, text, m_input);
    m_cursor.endEditBlock();
}

// All character setters pass through here with a format holding just the property they change, so
// merging leaves the other properties of a mixed selection alone. The matching getters read the
// input format, which moveCaret does not update from the text at the new position.
void TextControl::mergeCharFormat(const QTextCharFormat& modifier)
{
    m_input.merge(modifier);
    if (m_cursor.hasSelection())
        m_cursor.mergeCharFormat(modifier);
}

QString TextControl::fontName() const
{
    const QStringList families = m_input.fontFamilies().toStringList();
    return families.isEmpty() ? m_document->defaultFont().family() : families.first();
}

void TextControl::setFontName(const QString& name)
{
    QTextCharFormat f;
    f.setFontFamilies({ name });
    mergeCharFormat(f);
}

double TextControl::fontSize() const
{
    return m_input.hasProperty(QTextFormat::FontPointSize) ? m_input.fontPointSize()
                                                           : m_document->defaultFont().pointSizeF();
}

void TextControl::setFontSize(double points)
{
    // Zero and negative sizes are ignored and the old size stays.
    if (points <= 0)
        return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    mergeCharFormat(f);
}

bool TextControl::fontBold() const { return m_input.fontWeight() >= QFont::Bold; }

void TextControl::setFontBold(bool bold)
{
    QTextCharFormat f;
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    mergeCharFormat(f);
}

bool TextControl::fontItalic() const { return m_input.fontItalic(); }

void TextControl::setFontItalic(bool italic)
{
    QTextCharFormat f;
    f.setFontItalic(italic);
    mergeCharFormat(f);
}

bool TextControl::fontUnderline() const { return m_input.fontUnderline(); }

void TextControl::setFontUnderline(bool underline)
{
    QTextCharFormat f;
    f.setFontUnderline(underline);
    mergeCharFormat(f);
}

int TextControl::foreColor() const
{
    return m_input.hasProperty(QTextFormat::ForegroundBrush) ? colorToWindows(m_input.foreground().color())
                                                             : 0;
}

void TextControl::setForeColor(int windowsColor)
{
    QTextCharFormat f;
    f.setForeground(colorFromWindows(windowsColor));
    mergeCharFormat(f);
}

// Read from the paragraph at the caret, unlike the character settings. A paragraph without an
// alignment counts as left.
int TextControl::alignment() const
{
    const Qt::Alignment a = m_cursor.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignRight)
        return int(Alignment::Right);
    if (a & Qt::AlignHCenter)
        return int(Alignment::Center);
    if (a & Qt::AlignJustify)
        return int(Alignment::Justify);
    return int(Alignment::Left);
}

void TextControl::setAlignment(int alignment)
{
    Qt::Alignment a;
    switch (alignment) {
    case int(Alignment::Left):
        // The absolute flag keeps left and right fixed on the page; without it Qt mirrors them in
        // right-to-left paragraphs.
        a = Qt::AlignLeft | Qt::AlignAbsolute;
        break;
    case int(Alignment::Right):
        a = Qt::AlignRight | Qt::AlignAbsolute;
        break;
    case int(Alignment::Center):
        a = Qt::AlignHCenter;
        break;
    case int(Alignment::Justify):
        a = Qt::AlignJustify;
        break;
    default:
        return;
    }
    QTextBlockFormat f;
    f.setAlignment(a);
    // Applies to every paragraph the selection touches, or to the caret's paragraph when nothing
    // is selected.
    m_cursor.mergeBlockFormat(f);
}

// Returns the id of the new table, or 0 when it is refused. A negative position means the caret;
// in either case the selection is dropped and its text kept.
int TextControl::tableInsert(int rows, int columns, int position)
{
    // The product is taken in 64 bits, because 70000 rows by 70000 columns would overflow an int
    // and could slip under the limit.
    if (rows < 1 || columns < 1 || qint64(rows) * columns > kMaxTableCells || m_tables.size() >= kMaxTableId)
        return 0;
    if (position >= 0)
        moveCaret(position);
    else
        m_cursor.clearSelection();
    QVariantList widths;
    // Zero marks a width as not set; the RTF writer shares the free page width among such columns.
    for (int c = 0; c < columns; ++c)
        widths << 0;
    QTextTable* table = m_cursor.insertTable(rows, columns, tableFormat(widths));
    // A table starts with its first cell in the current character format.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            QTextCursor cc = table->cellAt(r, c).firstCursorPosition();
            cc.setBlockCharFormat(m_input);
        }
    m_tables.append(table);
    // The id is the list size after appending, so the first table has id 1 and sits at index 0.
    return int(m_tables.size());
}

// Gives null for an id outside the list; the methods below test for that and return 0, an invalid
// cell or false.
QTextTable* TextControl::table(int tableId) const
{
    if (tableId < 1 || tableId > m_tables.size())
        return nullptr;
    return m_tables.at(tableId - 1).data();
}

int TextControl::tableRows(int tableId) const
{
    const QTextTable* t = table(tableId);
    return t ? t->rows() : 0;
}

int TextControl::tableColumns(int tableId) const
{
    const QTextTable* t = table(tableId);
    return t ? t->columns() : 0;
}

// Turns one-based row and column into the zero-based ones of Qt. Anything out of range gives an
// invalid cell, which callers check with isValid.
QTextTableCell TextControl::cell(int tableId, int row, int column) const
{
    const QTextTable* t = table(tableId);
    if (!t || row < 1 || column < 1 || row > t->rows() || column > t->columns())
        return {};
    return t->cellAt(row - 1, column - 1);
}

// The result is one-based, while selStart counts from zero; 0 means there is no such cell.
int TextControl::tableCellStart(int tableId, int row, int column) const
{
    const QTextTableCell c = cell(tableId, row, column);
    return c.isValid() ? c.firstPosition() + 1 : 0;
}

// Counts the characters between the first and last cursor position of the cell, with one for each
// inner paragraph break. An empty cell and a missing one both give 0.
int TextControl::tableCellLength(int tableId, int row, int column) const
{
    const QTextTableCell c = cell(tableId, row, column);
    return c.isValid() ? c.lastPosition() - c.firstPosition() : 0;
}

QString TextControl::tableCellText(int tableId, int row, int column) const
{
    const QTextTableCell c = cell(tableId, row, column);
    if (!c.isValid())
        return {};
    QTextCursor cc = c.firstCursorPosition();
    cc.setPosition(c.lastPosition(), QTextCursor::KeepAnchor);
    return cc.selectedText().replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
}

bool TextControl::setTableCellText(int tableId, int row, int column, const QString& text)
{
    const QTextTableCell c = cell(tableId, row, column);
    if (!c.isValid())
        return false;
    // Selects the contents with the control's own cursor and lets setSelText replace them, so the
    // previous selection is lost and the caret ends up in the cell. The selection stays within the
    // cell, which leaves the table structure intact.
    m_cursor.setPosition(c.firstPosition());
    m_cursor.setPosition(c.lastPosition(), QTextCursor::KeepAnchor);
    setSelText(text);
    return true;
}

// Row 0 stands for all rows of the column. A column width applies to the whole column whatever the
// row, and widths and borders must not be negative.
bool TextControl::setTableCellAttribute(int tableId, int row, int column, CellAttribute attribute, int value)
{
    QTextTable* t = table(tableId);
    if (!t || row < 0 || column < 1 || row > t->rows() || column > t->columns())
        return false;
    if (attribute == CellAttribute::ColumnWidth) {
        if (value < 0)
            return false;
        QVariantList widths = t->format().property(ColumnWidthsTwips).toList();
        // The stored list may be missing or short, so it is filled up with unset widths before the
        // column is indexed.
        while (widths.size() < t->columns())
            widths << 0;
        widths[column - 1] = value;
        QTextTableFormat format = t->format();
        // Only the constraints are taken from this new format. Setting it as a whole would reset
        // the table's other properties, such as its alignment and border.
        const QTextTableFormat sized = tableFormat(widths);
        format.setProperty(ColumnWidthsTwips, widths);
        format.setColumnWidthConstraints(sized.columnWidthConstraints());
        t->setFormat(format);
        return true;
    }
    QList<int> properties;
    switch (attribute) {
    case CellAttribute::AllBorders:
        properties = { CellBorderTopTwips, CellBorderRightTwips, CellBorderBottomTwips, CellBorderLeftTwips };
        break;
    case CellAttribute::LeftBorder:
        properties = { CellBorderLeftTwips };
        break;
    case CellAttribute::TopBorder:
        properties = { CellBorderTopTwips };
        break;
    case CellAttribute::RightBorder:
        properties = { CellBorderRightTwips };
        break;
    case CellAttribute::BottomBorder:
        properties = { CellBorderBottomTwips };
        break;
    case CellAttribute::Background:
        break;
    default:
        return false;
    }
    if (value < 0 && attribute != CellAttribute::Background)
        return false;
    // Row 0 spans from 0 to the last row; row 3 gives the single index 2.
    const int firstRow = row == 0 ? 0 : row - 1;
    const int lastRow = row == 0 ? t->rows() - 1 : row - 1;
    for (int r = firstRow; r <= lastRow; ++r) {
        QTextTableCell c = t->cellAt(r, column - 1);
        // Starts from the cell's present format, because setFormat replaces it whole and the other
        // sides and the background have to survive.
        QTextTableCellFormat format = c.format().toTableCellFormat();
        if (attribute == CellAttribute::Background) {
            format.setBackground(colorFromWindows(value));
        } else {
            for (int p : properties)
                setCellBorder(format, p, value);
        }
        c.setFormat(format);
    }
    return true;
}

bool TextControl::insertPicture(const QByteArray& bytes, int scaleX, int scaleY, int position)
{
    // Done before the caret moves or anything is removed, so bytes that cannot be decoded leave
    // text and selection as they were.
    const QTextImageFormat format = makePictureFormat(*m_document, bytes, scaleX, scaleY);
    if (!format.hasProperty(PictureData))
        return false;
    if (position >= 0)
        moveCaret(position);
    // Has an effect only for a negative position, as moveCaret has already dropped the selection
    // otherwise.
    m_cursor.removeSelectedText();
    m_cursor.insertImage(format);
    return true;
}

// Encodes as PNG and takes the same way as insertPicture, so the format carries its bytes here
// too.
bool TextControl::insertImage(const QImage& image, int scaleX, int scaleY, int position)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return false;
    return insertPicture(bytes, scaleX, scaleY, position);
}

// Reads into a separate document first, so a text that is refused changes nothing here. The page
// layout in the RTF is not taken over, since readRtf gets no place to store it.
bool TextControl::loadRtf(const QByteArray& rtf, bool atSelection)
{
    QTextDocument source;
    if (!readRtf(rtf, source))
        return false;
    if (!atSelection) {
        // Selecting everything makes the insertion below replace the whole text. The table list is
        // emptied because the tables it refers to go with that text.
        m_cursor.select(QTextCursor::Document);
        m_tables.clear();
    }
    m_cursor.beginEditBlock();
    m_cursor.insertFragment(QTextDocumentFragment(&source));
    m_cursor.endEditBlock();
    // Has to follow the insertion, because it looks through the formats the document holds by
    // then.
    restorePictureResources(*m_document);
    return true;
}

}
