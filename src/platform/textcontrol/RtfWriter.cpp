/*
 * Serialises a QTextDocument to RTF in one pass over its frame tree. The body is collected first,
 * because walking it is what fills the font and colour tables; the header, both tables and the
 * page layout are then put in front of it. Frames lead to paragraphs or tables, paragraphs to
 * character runs and pictures, and table cells go back through the same paragraph code with an
 * in-table flag. The body buffer and both tables are shared state that only grows, so a writer
 * serves a single run.
 */
#include "platform/textcontrol/RtfWriter.h"

#include "platform/textcontrol/CodePage.h"

#include <QBuffer>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <cmath>
#include <functional>

namespace textcontrol {

namespace {

    // Rounds to the nearest twip instead of truncating, so small fractions from pixel conversion
    // do not shift a value that came from whole twips.
    int twipsOf(qreal pixels) { return int(std::lround(pixels * kTwipsPerPixel)); }

    class Writer
    {
    public:
        // Registers the default family before anything else, so that it becomes font 0, the one
        // \deff0 in the header names.
        Writer(const QTextDocument& document, const PageLayout& page)
            : m_document(document)
            , m_page(page)
        {
            m_defaultFamily = document.defaultFont().family();
            fontIndex(m_defaultFamily);
        }

        QByteArray run(int language)
        {
            // Must come before the header is built: the indexes written into the body are handed
            // out during this walk, and the tables below list what it registered.
            writeFrame(m_document.rootFrame());
            QByteArray out;
            out.reserve(m_body.size() + 1024);
            out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\\deflang" + QByteArray::number(language)
                + "\n{\\fonttbl";
            // The list position is the number used by \fN in the body, so the order must stay that
            // of registration.
            for (qsizetype i = 0; i < m_fonts.size(); ++i) {
                out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
                appendText(out, m_fonts.at(i));
                out += ";}";
            }
            // The lone semicolon is entry 0, the automatic colour. Real colours therefore start at
            // 1, which colorIndex counts on.
            out += "}\n{\\colortbl;";
            for (const QColor& c : m_colors)
                out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green())
                    + "\\blue" + QByteArray::number(c.blue()) + ";";
            out += "}\n";
            out += "\\paperw" + QByteArray::number(m_page.width) + "\\paperh"
                + QByteArray::number(m_page.height) + "\\margl" + QByteArray::number(m_page.marginLeft)
                + "\\margr" + QByteArray::number(m_page.marginRight) + "\\margt"
                + QByteArray::number(m_page.marginTop) + "\\margb" + QByteArray::number(m_page.marginBottom)
                + "\n";
            out += m_body;
            out += "}\n";
            return out;
        }

    private:
        // Returns the table position of a family, adding it at first use. The list holds the order
        // for output and the hash makes the lookup quick; both must change together.
        int fontIndex(const QString& family)
        {
            auto it = m_fontIndex.constFind(family);
            if (it != m_fontIndex.cend())
                return *it;
            m_fonts.append(family);
            return m_fontIndex[family] = int(m_fonts.size() - 1);
        }

        // Works like fontIndex but one-based: the size after appending is the index, so the first
        // colour gets 1 and 0 stays the automatic colour. The key is the RGB value without regard
        // to transparency, which RTF colours lack.
        int colorIndex(const QColor& color)
        {
            const QRgb key = color.rgb();
            auto it = m_colorIndex.constFind(key);
            if (it != m_colorIndex.cend())
                return *it;
            m_colors.append(color);
            return m_colorIndex[key] = int(m_colors.size());
        }

        // Escapes text for both the body and the font names. The order of the tests matters: tab
        // has to be handled before control characters are dropped, and line separator and no-break
        // space before the code page lookup.
        static void appendText(QByteArray& out, QStringView text)
        {
            for (const QChar qc : text) {
                const char16_t c = qc.unicode();
                if (c == u'\\' || c == u'{' || c == u'}') {
                    out += '\\';
                    out += char(c);
                } else if (c == u'\t') {
                    out += "\\tab ";
                } else if (c == QChar::LineSeparator) {
                    out += "\\line ";
                } else if (c == QChar::Nbsp) {
                    out += "\\~";
                } else if (c < 0x20 || c == QChar::ObjectReplacementCharacter) {
                    // Object replacement characters stand for pictures, which writeParagraph
                    // writes itself, so here they are dropped along with the remaining control
                    // characters.
                    continue;
                } else if (c < 0x80) {
                    out += char(c);
                } else if (const int b = cp1252Byte(c); b >= 0) {
                    // Two hex digits, high half first: é is byte 0xE9 and becomes \'e9.
                    static const char hex[] = "0123456789abcdef";
                    out += "\\'";
                    out += hex[b >> 4];
                    out += hex[b & 15];
                } else {
                    out += "\\u" + QByteArray::number(int(qint16(c))) + '?';
                }
            }
        }

        // Every paragraph ends with \par, the last one too, as word processors write it; the
        // reader takes a final \par as the end of the text.
        void writeFrame(const QTextFrame* frame)
        {
            for (auto it = frame->begin(); !it.atEnd(); ++it) {
                if (QTextFrame* child = it.currentFrame()) {
                    // Tables end their own rows with \row and need no \par. Other child frames
                    // have no counterpart here, so their paragraphs are written in line with the
                    // surrounding text.
                    if (auto* table = qobject_cast<QTextTable*>(child))
                        writeTable(table);
                    else
                        writeFrame(child);
                    continue;
                }
                writeParagraph(it.currentBlock(), false);
                m_body += "\\par\n";
            }
        }

        // Writes the paragraph without its end mark; the caller adds \par or \cell, depending on
        // where the paragraph stands.
        void writeParagraph(const QTextBlock& block, bool inTable)
        {
            const QTextBlockFormat f = block.blockFormat();
            if (!inTable && (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
                m_body += "\\page\n";
            // \pard and \plain reset what the paragraph before has set. That is why values of zero
            // can be left out below, and why \intbl has to be repeated for each paragraph of a
            // cell.
            m_body += inTable ? "\\pard\\intbl\\plain" : "\\pard\\plain";
            const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
            if (a & Qt::AlignRight)
                m_body += "\\qr";
            else if (a & Qt::AlignHCenter)
                m_body += "\\qc";
            else if (a & Qt::AlignJustify)
                m_body += "\\qj";
            else
                m_body += "\\ql";
            if (const int v = twipsOf(f.leftMargin()))
                m_body += "\\li" + QByteArray::number(v);
            if (const int v = twipsOf(f.rightMargin()))
                m_body += "\\ri" + QByteArray::number(v);
            // Negative values pass the test as well and give a hanging indent.
            if (const int v = twipsOf(f.textIndent()))
                m_body += "\\fi" + QByteArray::number(v);
            if (const int v = twipsOf(f.topMargin()))
                m_body += "\\sb" + QByteArray::number(v);
            if (const int v = twipsOf(f.bottomMargin()))
                m_body += "\\sa" + QByteArray::number(v);
            for (const QTextOption::Tab& tab : f.tabPositions()) {
                // The kind word applies to the \tx that follows it, so it must come first. Left
                // tabs are the default and have no word.
                if (tab.type == QTextOption::RightTab)
                    m_body += "\\tqr";
                else if (tab.type == QTextOption::CenterTab)
                    m_body += "\\tqc";
                else if (tab.type == QTextOption::DelimiterTab)
                    m_body += "\\tqdec";
                m_body += "\\tx" + QByteArray::number(twipsOf(tab.position));
            }
            // The space ends the last control word and is not part of the text; without it, a
            // following letter or digit would be read as part of that word.
            m_body += ' ';
            // An empty paragraph still carries its font size, which sets its height: the format of
            // its paragraph mark, outside any group.
            if (block.length() <= 1)
                writeCharFormat(block.charFormat(), QString(), false);
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid())
                    continue;
                const QTextCharFormat format = fragment.charFormat();
                if (format.isImageFormat()) {
                    // Equal pictures side by side share one fragment with one character for each,
                    // so the fragment length is the number of pictures to write.
                    for (qsizetype i = 0; i < fragment.length(); ++i)
                        writePicture(format.toImageFormat());
                    continue;
                }
                writeCharFormat(format, fragment.text());
            }
        }

        // When grouped, braces confine the format to this run and the next run starts from the
        // state set by \plain. Ungrouped, the format stays in force up to the paragraph mark, as
        // an empty paragraph needs.
        void writeCharFormat(const QTextCharFormat& format, const QString& text, bool grouped = true)
        {
            const QStringList families = format.fontFamilies().toStringList();
            const QString family = families.isEmpty() ? m_defaultFamily : families.first();
            const qreal points = format.hasProperty(QTextFormat::FontPointSize)
                ? format.fontPointSize()
                : m_document.defaultFont().pointSizeF();
            m_body += grouped ? "{\\f" : "\\f";
            // \fs counts half points: 10.5 points become \fs21. The lower bound keeps the size
            // from becoming zero or negative.
            m_body += QByteArray::number(fontIndex(family)) + "\\fs"
                + QByteArray::number(qMax(1, int(std::lround(points * 2))));
            if (format.fontWeight() >= QFont::Bold)
                m_body += "\\b";
            if (format.fontItalic())
                m_body += "\\i";
            if (format.fontUnderline())
                m_body += "\\ul";
            if (format.fontStrikeOut())
                m_body += "\\strike";
            if (format.hasProperty(QTextFormat::ForegroundBrush)
                && format.foreground().style() != Qt::NoBrush)
                m_body += "\\cf" + QByteArray::number(colorIndex(format.foreground().color()));
            m_body += ' ';
            appendText(m_body, text);
            if (grouped)
                m_body += '}';
        }

        // Uses the encoded bytes that makePictureFormat keeps on the format, so a PNG or JPEG is
        // written without being encoded again. A picture without them is taken from the document's
        // resources as PNG, and is left out when there is no image either.
        void writePicture(const QTextImageFormat& format)
        {
            QByteArray data = format.property(PictureData).toByteArray();
            QString type = format.property(PictureType).toString();
            int pixelWidth = format.property(PicturePixelWidth).toInt();
            int pixelHeight = format.property(PicturePixelHeight).toInt();
            if (data.isEmpty()) {
                const QVariant resource
                    = m_document.resource(QTextDocument::ImageResource, QUrl(format.name()));
                const QImage image = resource.value<QImage>();
                if (image.isNull())
                    return;
                QBuffer buffer(&data);
                buffer.open(QIODevice::WriteOnly);
                image.save(&buffer, "PNG");
                type = QStringLiteral("png");
                pixelWidth = image.width();
                pixelHeight = image.height();
            }
            // An absent property reads as 0, and the scale is then derived from the shown size:
            // 150 pixels shown of 200 give 75 percent. With no shown size it is 100.
            int scaleX = format.property(PictureScaleX).toInt();
            int scaleY = format.property(PictureScaleY).toInt();
            if (scaleX <= 0)
                scaleX = format.width() > 0 && pixelWidth > 0
                    ? int(std::lround(format.width() * 100 / pixelWidth))
                    : 100;
            if (scaleY <= 0)
                scaleY = format.height() > 0 && pixelHeight > 0
                    ? int(std::lround(format.height() * 100 / pixelHeight))
                    : 100;
            m_body += type == QLatin1String("jpeg") ? "{\\pict\\jpegblip" : "{\\pict\\pngblip";
            // The goal is the size before scaling, and readers multiply it by the scale, so goal
            // and scale have to be written as a matching pair.
            m_body += "\\picw" + QByteArray::number(pixelWidth) + "\\pich" + QByteArray::number(pixelHeight)
                + "\\picwgoal" + QByteArray::number(goalTwips(format.width(), pixelWidth, scaleX))
                + "\\pichgoal" + QByteArray::number(goalTwips(format.height(), pixelHeight, scaleY))
                + "\\picscalex" + QByteArray::number(scaleX) + "\\picscaley" + QByteArray::number(scaleY)
                + '\n';
            const QByteArray hex = data.toHex();
            // Breaks the hex into lines of 128 digits, which is 64 bytes each; the last line may
            // be shorter.
            for (qsizetype i = 0; i < hex.size(); i += 128) {
                m_body += hex.mid(i, 128);
                m_body += '\n';
            }
            m_body += '}';
        }

        // The unscaled size in twips: the shown size divided by the scale.
        static int goalTwips(qreal shownPixels, int pixels, int scale)
        {
            // With no shown size the picture counts as shown at its own pixel size, and the scale
            // plays no part. Otherwise 100 pixels shown at 50 percent give the twips of 200
            // pixels.
            if (shownPixels <= 0)
                return pixels * int(kTwipsPerPixel);
            return int(std::lround(shownPixels * kTwipsPerPixel * 100 / scale));
        }

        // Gives one width above zero for each table column, so writeTable can index the list by
        // column. A stored width of zero, or a list that is too short, means the width is not set.
        QList<int> columnWidths(const QTextTable* table) const
        {
            const QVariantList set = table->format().property(ColumnWidthsTwips).toList();
            const int columns = table->columns();
            QList<int> widths(columns, 0);
            int used = 0;
            int unset = 0;
            for (int c = 0; c < columns; ++c) {
                widths[c] = c < set.size() ? qMax(0, set.at(c).toInt()) : 0;
                used += widths[c];
                unset += widths[c] == 0;
            }
            if (unset) {
                const int text = m_page.width - m_page.marginLeft - m_page.marginRight;
                // Columns without a width share what is left of the text width: with 9000 twips
                // and one of three columns set to 3000, the other two get 3000 each. The minimum
                // of 100 applies when the set columns already fill the page.
                const int each = qMax(100, (text - used) / unset);
                for (int& w : widths)
                    if (w == 0)
                        w = each;
            }
            return widths;
        }

        // \par goes between the paragraphs of a cell and \cell ends the last one, so two
        // paragraphs give a single \par. The flag is shared through the recursion, so paragraphs
        // of nested frames and tables join the same sequence.
        void writeCellContents(const QTextTableCell& cell)
        {
            bool first = true;
            std::function<void(QTextFrame::iterator)> walk = [&](QTextFrame::iterator it) {
                for (; !it.atEnd(); ++it) {
                    if (QTextFrame* child = it.currentFrame()) {
                        walk(child->begin());
                        continue;
                    }
                    if (!first)
                        m_body += "\\par\n";
                    writeParagraph(it.currentBlock(), true);
                    first = false;
                }
            };
            walk(cell.begin());
            // A cell that yielded no paragraph still needs its properties, so that its \cell
            // belongs to the table.
            if (first)
                m_body += "\\pard\\intbl\\plain ";
            m_body += "\\cell\n";
        }

        // Each row is complete in itself: first the definition with one \cellx per column, then
        // the same number of \cell, then \row.
        void writeTable(const QTextTable* table)
        {
            const QList<int> widths = columnWidths(table);
            static const struct
            {
                int property;
                const char* word;
            } sides[] = { { CellBorderTopTwips, "\\clbrdrt" }, { CellBorderLeftTwips, "\\clbrdrl" },
                { CellBorderBottomTwips, "\\clbrdrb" }, { CellBorderRightTwips, "\\clbrdrr" } };
            for (int r = 0; r < table->rows(); ++r) {
                m_body += "\\trowd\\trgaph0\\trleft0\n";
                int edge = 0;
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    const QTextTableCellFormat f = cell.format().toTableCellFormat();
                    // Borders and background belong to the next \cellx and so must precede it. A
                    // side without the property gets no border words.
                    for (const auto& side : sides)
                        if (f.hasProperty(side.property))
                            m_body += QByteArray(side.word) + "\\brdrs\\brdrw"
                                + QByteArray::number(f.intProperty(side.property));
                    if (f.background().style() != Qt::NoBrush)
                        m_body += "\\clcbpat" + QByteArray::number(colorIndex(f.background().color()));
                    // \cellx takes the right edge measured from the row start, not the width:
                    // columns of 1000 and 2000 twips give 1000 and 3000.
                    edge += widths.at(c);
                    m_body += "\\cellx" + QByteArray::number(edge) + '\n';
                }
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    // At a position covered by a merged cell, cellAt returns that cell with its
                    // own top left position. An empty cell is written there, which keeps the
                    // number of \cell equal to that of \cellx and stops the contents from
                    // appearing twice.
                    if (cell.row() != r || cell.column() != c)
                        m_body += "\\pard\\intbl\\plain \\cell\n";
                    else
                        writeCellContents(cell);
                }
                m_body += "\\row\n";
            }
        }

        // Held by reference, so the document must outlive the writer; the page layout is a copy.
        const QTextDocument& m_document;
        const PageLayout m_page;
        QString m_defaultFamily;
        QByteArray m_body;
        QStringList m_fonts;
        QHash<QString, int> m_fontIndex;
        // Entry i of this list is colour i + 1 in the output.
        QList<QColor> m_colors;
        QHash<QRgb, int> m_colorIndex;
    };

}

// Takes a fresh writer for each call, so body and tables start empty.
QByteArray writeRtf(const QTextDocument& document, const PageLayout& page, int language)
{
    return Writer(document, page).run(language);
}

}
