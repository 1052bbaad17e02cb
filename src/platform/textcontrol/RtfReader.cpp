/*
 * Turns RTF bytes into a QTextDocument in two passes. Reader::parse scans the input once, keeping
 * a stack with one State per open group, and collects paragraphs and tables in m_items;
 * Reader::build then writes these items through a text cursor. Fonts and colours stay table
 * indexes until the second pass, so parse must have finished before build looks them up. readRtf
 * checks the input and runs both passes in that order. rtfBytes works the other way, making a
 * QString of RTF markup into pure ASCII bytes.
 */
#include "platform/textcontrol/RtfReader.h"

#include "platform/textcontrol/CodePage.h"

#include <QHash>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <cctype>
#include <string_view>
#include <variant>
#include <vector>

namespace textcontrol {

namespace {

    // Limits on what one input can make the reader allocate. Input above 64 MiB is refused by
    // readRtf; the other limits don't stop the reading, they only change how the excess is kept or
    // dropped.
    constexpr qsizetype kMaxInput = 64 * 1024 * 1024;
    constexpr int kMaxDepth = 200;
    constexpr int kMaxTableEntries = 4096;
    constexpr int kMaxCellsPerRow = 256;
    // Counted over the whole document, since m_cells is not reset between tables.
    constexpr int kMaxCells = 200000;

    // Where the text of the current group goes. It is part of State, so a nested group inherits it
    // and the closing brace brings back the enclosing one.
    enum class Dest { Text, Skip, FontTable, ColorTable, Picture };

    // Character format of a run. font is an RTF font number, with -1 for none chosen; color
    // indexes the colour table, where 0 means no colour of its own. The default of 24 half-points
    // is 12 pt. The comparison lets appendText join neighbouring text of equal format, so a new
    // field must take part in it.
    struct CharState
    {
        int font = -1;
        int halfPoints = 24;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strike = false;
        int color = 0;
        bool operator==(const CharState&) const = default;
    };

    // Paragraph format, with lengths in twips except for tabs, whose positions are converted to
    // the document's unit as they are read. \pard puts it all back to these defaults, inTable
    // included.
    struct ParaState
    {
        int align = 0; // 0 left, 1 right, 2 centre, 3 justified
        int left = 0;
        int right = 0;
        int first = 0;
        int before = 0;
        int after = 0;
        bool pageBreakBefore = false;
        bool inTable = false;
        QList<QTextOption::Tab> tabs;
    };

    // What an RTF group saves and restores. openGroup pushes a copy and closeGroup pops it, so a
    // change made inside braces ends with them.
    struct State
    {
        Dest dest = Dest::Text;
        CharState chr;
        ParaState para;
        int uc = 1;
    };

    // A stretch of text in one format, or a single picture. For a picture the text is just the
    // object replacement character, and emitParagraph inserts the picture format instead.
    struct Run
    {
        QString text;
        CharState chr;
        QTextImageFormat picture;
        bool isPicture = false;
    };

    struct Para
    {
        ParaState fmt;
        QList<Run> runs;
        CharState mark; // the character format at the paragraph's end
        // Set by a preceding \page, whereas fmt.pageBreakBefore comes from \pagebb; blockFormat
        // treats either one as a break.
        bool pageBreakBefore = false;
        bool hasContent() const { return !runs.isEmpty(); }
    };

    // One cell's layout from the row definition. right is the cell's right edge in twips, not its
    // width. background is a colour table index, and like -1 an index of 0 paints nothing.
    struct CellDef
    {
        int right = 0;
        int border[4] = { -1, -1, -1, -1 }; // top, right, bottom, left; -1 none
        int background = -1;
    };

    // A finished row. cells holds each cell's paragraphs, and defs is a copy of the definitions in
    // force at \row; the two lists may differ in length, so readers must check both.
    struct Row
    {
        QList<QList<Para>> cells;
        QList<CellDef> defs;
    };

    // Rows gathered until something outside the table arrives. endTable stores it only with at
    // least one row, and endRow adds no row without cells, which emitTable relies on.
    struct Table
    {
        QList<Row> rows;
    };

    using Item = std::variant<Para, Table>;

    // A font table entry. A codePage of 0 means the font names none, and codePage() then falls
    // back on the document's.
    struct Font
    {
        QString name;
        int codePage = 0;
    };

    // The picture being read. type stays empty unless a PNG or JPEG word is seen, and
    // finishPicture drops a picture without it. nibble holds the first hex digit of an unfinished
    // byte, or -1. Goal sizes are twips and scales are percentages.
    struct PictureState
    {
        QByteArray type;
        QByteArray data;
        int nibble = -1;
        int goalWidth = 0;
        int goalHeight = 0;
        int scaleX = 100;
        int scaleY = 100;
        int depth = 0;
    };

    // Value of a hex digit in either case, or -1, which callers use to tell digits from the line
    // breaks and spaces between them.
    int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Control words whose group is dropped up to its closing brace, because its content is not
    // body text. For a field this removes the instruction while the result is still read;
    // \nonshppict is dropped because it repeats the picture given in \shppict.
    const QSet<QByteArray>& skippedDestinations()
    {
        static const QSet<QByteArray> words = {
            "stylesheet",
            "info",
            "header",
            "headerl",
            "headerr",
            "headerf",
            "footer",
            "footerl",
            "footerr",
            "footerf",
            "footnote",
            "annotation",
            "atnid",
            "atnauthor",
            "nonshppict",
            "objdata",
            "fldinst",
            "pn",
            "xe",
            "tc",
            "txe",
            "rxe",
            "template",
            "listtable",
            "listoverridetable",
            "revtbl",
            "rsidtbl",
            "filetbl",
            "pgdsctbl",
            "datastore",
            "themedata",
            "colorschememapping",
            "latentstyles",
            "generator",
            "nonesttables",
            "ftnsep",
            "ftnsepc",
            "aftnsep",
            "aftnsepc",
            "ftncn",
            "aftncn",
            "private",
            "userprops",
            "docvar",
            "xmlnstbl",
            "bkmkstart",
            "bkmkend",
            "blipuid",
            "pnseclvl",
            "mmathPr",
            "wgrffmtfilter",
            "protusertbl",
            "comment",
            "do",
        };
        return words;
    }

    /// The \* destinations read rather than skipped.
    const QSet<QByteArray>& readStarredDestinations()
    {
        static const QSet<QByteArray> words = { "shppict", "ud" };
        return words;
    }

    // Holds the state of one reading. parse and build are each meant to run once, in that order,
    // and the input is kept by reference, so it must outlive the reader.
    class Reader
    {
    public:
        Reader(const QByteArray& input, QTextDocument& document)
            : m_in(input)
            , m_document(document)
        {
        }

        void parse(PageLayout* page);
        void build();

    private:
        State& st() { return m_stack.back(); }
        void openGroup();
        void closeGroup();
        void controlWord(QByteArrayView word, bool hasParam, int param);
        void controlSymbol(char c);
        void textByte(char c);
        void appendText(QStringView text);
        void appendChar(char16_t c) { appendText(QStringView(&c, 1)); }
        void flushBytes();
        void endParagraph();
        void endCell();
        void endRow();
        void endTable();
        void finishPicture();
        int codePage() const;
        void commitFont();
        bool consumeSkip();

        QTextCharFormat charFormat(const CharState& chr) const;
        QTextBlockFormat blockFormat(const Para& para) const;
        void emitParagraph(QTextCursor& cursor, const Para& para, bool& first) const;
        void emitTable(QTextCursor& cursor, const Table& table) const;

        const QByteArray& m_in;
        qsizetype m_pos = 0;
        QTextDocument& m_document;
        std::vector<State> m_stack;
        // Number of open groups beyond kMaxDepth. They are counted rather than stacked, so that
        // their closing braces don't pop outer groups; while it is above zero, their text and
        // control words are ignored.
        int m_overflow = 0;
        // Set by \* and taken by the next control word, which is then a destination that may be
        // skipped if unknown.
        bool m_star = false;
        int m_skipChars = 0;

        // Bytes waiting to be decoded, all in m_bytesCodePage. They are collected because a
        // character may take two bytes in an East Asian code page.
        QByteArray m_bytes;
        int m_bytesCodePage = 1252;
        int m_ansiCodePage = 1252;
        int m_defaultFont = 0;

        QHash<int, Font> m_fonts;
        // The font entry being read; -1 means no \f has opened one yet.
        int m_fontId = -1;
        int m_fontCharset = -1;
        QString m_fontName;
        QList<QColor> m_colors;
        int m_red = -1, m_green = -1, m_blue = -1;
        PictureState m_picture;

        std::vector<Item> m_items;
        Para m_para;
        // Set by \page and handed to the next paragraph that endParagraph finishes.
        bool m_pendingPageBreak = false;
        QList<Para> m_cellParas;
        Row m_row;
        // Definitions from the latest \trowd. They are kept after \row, so a following row without
        // its own \trowd uses the same ones.
        QList<CellDef> m_rowDefs;
        CellDef m_cellDef;
        // Carries two things between control words: 0 to 3 is the cell border that \brdrw or
        // \brdrnone will change, and -2 to -4 the kind of the next tab stop (right, centre,
        // decimal). -1 means neither.
        int m_borderSide = -1;
        Table m_table;
        int m_cells = 0;
    };

    // Code page for the bytes at this point: that of the current font if it has one, otherwise the
    // \ansicpg value. It changes with \f, so it must be asked for each byte.
    int Reader::codePage() const
    {
        const int font = m_stack.empty() ? -1 : m_stack.back().chr.font;
        const auto it = m_fonts.constFind(font);
        if (it != m_fonts.cend() && it->codePage > 0)
            return it->codePage;
        return m_ansiCodePage;
    }

    // Decodes the pending bytes and adds them in the current format. It must run before anything
    // that changes the format, the group or the text order, or those bytes would land in the wrong
    // run or after later characters.
    void Reader::flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        const QString text = decodeCodePage(m_bytes, m_bytesCodePage);
        m_bytes.clear();
        appendText(text);
    }

    bool Reader::consumeSkip()
    {
        if (m_skipChars <= 0)
            return false;
        --m_skipChars;
        return true;
    }

    void Reader::appendText(QStringView text)
    {
        if (text.isEmpty())
            return;
        State& s = st();
        if (s.dest == Dest::FontTable) {
            for (const QChar c : text) {
                // A semicolon ends a font's name and so its entry.
                if (c == u';')
                    commitFont();
                else
                    m_fontName.append(c);
            }
            return;
        }
        if (s.dest != Dest::Text)
            return;
        if (!m_para.runs.isEmpty() && !m_para.runs.back().isPicture && m_para.runs.back().chr == s.chr) {
            m_para.runs.back().text.append(text);
            return;
        }
        m_para.runs.append(Run { text.toString(), s.chr, {} });
    }

    // Stores the font entry read so far. The entry's fields are reset even when nothing is stored,
    // so that a name without a number doesn't leak into the next entry.
    void Reader::commitFont()
    {
        if (m_fontId >= 0 && m_fonts.size() < kMaxTableEntries) {
            Font font;
            font.name = m_fontName.trimmed();
            font.codePage = m_fontCharset >= 0 ? codePageOfCharset(m_fontCharset) : 0;
            m_fonts.insert(m_fontId, font);
        }
        m_fontId = -1;
        m_fontCharset = -1;
        m_fontName.clear();
    }

    // Handles one plain input byte according to the current destination. Bytes from 0x80 up are
    // held back for decoding, while ASCII is added at once after what is pending.
    void Reader::textByte(char c)
    {
        const Dest dest = st().dest;
        if (dest == Dest::Skip)
            return;
        if (dest == Dest::Picture) {
            const int v = hexValue(c);
            if (v < 0)
                return;
            // Two digits make one byte: 4 is kept as the nibble, and a following a completes 0x4a.
            if (m_picture.nibble < 0) {
                m_picture.nibble = v;
            } else {
                m_picture.data.append(char((m_picture.nibble << 4) | v));
                m_picture.nibble = -1;
            }
            return;
        }
        // Line breaks in RTF source are only layout. Tested before consumeSkip, so they don't use
        // up a fallback character either.
        if (c == '\r' || c == '\n')
            return;
        if (dest == Dest::ColorTable) {
            if (c == ';' && m_colors.size() < kMaxTableEntries) {
                // An entry without components becomes an invalid colour, meaning the default one,
                // but still takes its index. For ";\red255\green0\blue0;" index 0 is invalid and
                // index 1 is red.
                m_colors.append(m_red < 0 && m_green < 0 && m_blue < 0
                        ? QColor()
                        : QColor(qBound(0, m_red, 255), qBound(0, m_green, 255), qBound(0, m_blue, 255)));
                m_red = m_green = m_blue = -1;
            }
            return;
        }
        if (consumeSkip())
            return;
        if (static_cast<unsigned char>(c) >= 0x80) {
            const int cp = codePage();
            if (!m_bytes.isEmpty() && cp != m_bytesCodePage)
                flushBytes();
            m_bytesCodePage = cp;
            m_bytes.append(c);
            return;
        }
        flushBytes();
        if (c == '\t')
            appendChar(u'\t');
        else if (static_cast<unsigned char>(c) >= 0x20)
            appendChar(c);
    }

    void Reader::openGroup()
    {
        flushBytes();
        m_skipChars = 0;
        if (m_overflow > 0 || m_stack.size() >= size_t(kMaxDepth)) {
            ++m_overflow;
            return;
        }
        m_stack.push_back(m_stack.back());
    }

    // Ends a group and restores the state before it. Pending bytes are flushed before the pop,
    // since they belong to the closing group's format and destination.
    void Reader::closeGroup()
    {
        flushBytes();
        m_skipChars = 0;
        m_star = false;
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        // The bottom state is never popped, so st() stays valid even with more closing braces than
        // opening ones.
        if (m_stack.size() <= 1)
            return;
        const State closing = m_stack.back();
        m_stack.pop_back();
        // Covers a last entry with no closing semicolon; after a semicolon nothing is pending and
        // this does nothing.
        if (closing.dest == Dest::FontTable && (m_fontId >= 0 || !m_fontName.isEmpty()))
            commitFont();
        // Groups nested inside a picture inherit its destination, so the picture is complete only
        // when the enclosing group is no longer one.
        if (closing.dest == Dest::Picture && st().dest != Dest::Picture)
            finishPicture();
    }

    // Adds the collected picture to the paragraph. It runs after the pop, so st() is the state
    // around the picture and supplies the run's format. A picture with no usable type or data, or
    // one makePictureFormat gives no PictureData for, leaves nothing in the text.
    void Reader::finishPicture()
    {
        PictureState pict = std::exchange(m_picture, PictureState {});
        if (pict.type.isEmpty() || pict.data.isEmpty() || st().dest != Dest::Text)
            return;
        const QTextImageFormat format = makePictureFormat(m_document, pict.data, pict.scaleX, pict.scaleY);
        if (!format.hasProperty(PictureData))
            return;
        QTextImageFormat shown = format;
        // The goal size is the size before scaling: a goal of 3000 twips at 50 percent is shown as
        // 1500 twips, converted to the document's unit. Without a goal, the size from
        // makePictureFormat stays.
        if (pict.goalWidth > 0)
            shown.setWidth(pict.goalWidth / kTwipsPerPixel * shown.intProperty(PictureScaleX) / 100.0);
        if (pict.goalHeight > 0)
            shown.setHeight(pict.goalHeight / kTwipsPerPixel * shown.intProperty(PictureScaleY) / 100.0);
        m_para.runs.append(Run { QString(QChar::ObjectReplacementCharacter), st().chr, shown, true });
    }

    // Finishes the current paragraph with the format in force at its end, as RTF applies paragraph
    // properties at \par. Inside a table it waits in m_cellParas for \cell; otherwise it closes an
    // open table first, so that the table comes before it in m_items.
    void Reader::endParagraph()
    {
        State& s = st();
        m_para.fmt = s.para;
        m_para.mark = s.chr;
        if (m_pendingPageBreak) {
            m_para.pageBreakBefore = true;
            m_pendingPageBreak = false;
        }
        if (s.para.inTable && m_cells < kMaxCells) {
            m_cellParas.append(std::exchange(m_para, Para {}));
            return;
        }
        endTable();
        m_items.emplace_back(std::exchange(m_para, Para {}));
    }

    // Closes a cell. The text before \cell is the cell's last paragraph and is added even when
    // empty, so a cell always has a paragraph to carry its format.
    void Reader::endCell()
    {
        m_para.fmt = st().para;
        m_para.mark = st().chr;
        m_para.fmt.inTable = true;
        if (m_cells >= kMaxCells) {
            m_items.emplace_back(std::exchange(m_para, Para {}));
            return;
        }
        m_cellParas.append(std::exchange(m_para, Para {}));
        if (m_row.cells.size() < kMaxCellsPerRow) {
            m_row.cells.append(std::exchange(m_cellParas, {}));
            ++m_cells;
        } else {
            // Further cells of an overlong row are joined to its last cell, which keeps their text
            // without widening the table.
            m_row.cells.back().append(std::exchange(m_cellParas, {}));
        }
    }

    // Finishes a row, first closing a cell whose \cell is absent. A \row without any cell adds
    // nothing, so a stored row has at least one.
    void Reader::endRow()
    {
        if (!m_cellParas.isEmpty() || m_para.hasContent())
            endCell();
        if (m_row.cells.isEmpty())
            return;
        m_row.defs = m_rowDefs;
        m_table.rows.append(std::exchange(m_row, Row {}));
    }

    // Moves the table collected so far into m_items and does nothing when none is open, so it can
    // be called before each ordinary paragraph and at the end of input.
    void Reader::endTable()
    {
        if (!m_cellParas.isEmpty()) {
            // Paragraphs marked as in a table but never closed by \cell: keep them as paragraphs.
            for (Para& p : m_cellParas)
                m_items.emplace_back(std::move(p));
            m_cellParas.clear();
        }
        if (!m_row.cells.isEmpty())
            endRow();
        if (!m_table.rows.isEmpty())
            m_items.emplace_back(std::exchange(m_table, Table {}));
    }

    // Handles a backslash followed by a non-letter. Pending bytes are flushed before a character
    // is added, to keep the order of the text.
    void Reader::controlSymbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            if (!consumeSkip()) {
                flushBytes();
                appendChar(c);
            }
            break;
        case '~':
            flushBytes();
            appendChar(QChar::Nbsp);
            break;
        case '_':
            flushBytes();
            // The non-breaking hyphen.
            appendChar(0x2011);
            break;
        case '*':
            m_star = true;
            break;
        // A backslash before a line break means the same as \par.
        case '\r':
        case '\n':
            flushBytes();
            if (st().dest == Dest::Text)
                endParagraph();
            break;
        default: // \- (optional hyphen), \: and others add nothing
            break;
        }
    }

    // Acts on one control word. Which words count depends on the destination, so skipped groups,
    // font table, colour table and pictures are dealt with first and return; the rest is body
    // text. Unknown words are ignored.
    void Reader::controlWord(QByteArrayView wordBytes, bool hasParam, int param)
    {
        // Compared as a std::string_view, whose literals need no length computed at run time.
        const std::string_view word(wordBytes.data(), size_t(wordBytes.size()));
        State& s = st();
        // Taken before the test for a skipped group, so that a \* never carries over to a later
        // word.
        const bool star = std::exchange(m_star, false);
        if (s.dest == Dest::Skip)
            return;
        // RTF marks with \* the destinations a reader may ignore. Skipping the unknown ones keeps,
        // for example, an alternative font name out of m_fontName.
        if (star && !readStarredDestinations().contains(wordBytes.toByteArray())) {
            flushBytes();
            s.dest = Dest::Skip;
            return;
        }
        if (word != "u")
            m_skipChars = 0;
        flushBytes();
        // A word without a number counts as 1 for values and as on for switches: \b and \b1 turn
        // bold on, \b0 turns it off.
        const int value = hasParam ? param : 1;
        const bool on = !hasParam || param != 0;

        if (s.dest == Dest::FontTable) {
            // A new \f also ends an entry that had no semicolon.
            if (word == "f") {
                if (m_fontId >= 0 || !m_fontName.isEmpty())
                    commitFont();
                m_fontId = value;
            } else if (word == "fcharset") {
                m_fontCharset = value;
            } else if (word == "pict" || skippedDestinations().contains(wordBytes.toByteArray())) {
                s.dest = Dest::Skip;
            }
            return;
        }
        if (s.dest == Dest::ColorTable) {
            if (word == "red")
                m_red = value;
            else if (word == "green")
                m_green = value;
            else if (word == "blue")
                m_blue = value;
            return;
        }
        if (s.dest == Dest::Picture) {
            if (word == "pngblip")
                m_picture.type = "png";
            else if (word == "jpegblip")
                m_picture.type = "jpeg";
            else if (word == "picwgoal")
                m_picture.goalWidth = qBound(0, value, 1000000);
            else if (word == "pichgoal")
                m_picture.goalHeight = qBound(0, value, 1000000);
            else if (word == "picscalex")
                m_picture.scaleX = qBound(1, value, 10000);
            else if (word == "picscaley")
                m_picture.scaleY = qBound(1, value, 10000);
            else if (word == "wmetafile" || word == "emfblip" || word == "dibitmap" || word == "wbitmap"
                || word == "macpict" || word == "pmmetafile")
                m_picture.type.clear();
            return;
        }

        // Destinations.
        if (word == "fonttbl") {
            s.dest = Dest::FontTable;
            m_fontId = -1;
            m_fontName.clear();
            return;
        }
        if (word == "colortbl") {
            s.dest = Dest::ColorTable;
            m_colors.clear();
            return;
        }
        if (word == "pict") {
            s.dest = Dest::Picture;
            m_picture = PictureState {};
            return;
        }
        // Document.
        if (word == "ansicpg") {
            m_ansiCodePage = value;
        } else if (word == "deff") {
            m_defaultFont = value;
            // Also set on the current state, so that text before the first \plain or \f already
            // has the default font.
            s.chr.font = value;
        } else if (word == "uc") {
            s.uc = qBound(0, value, 10);
        } else if (word == "u") {
            const char16_t c = char16_t(qint16(qBound(-32768, param, 65535)));
            appendChar(c);
            m_skipChars = s.uc;
        }
        // Characters.
        else if (word == "plain") {
            s.chr = CharState {};
            s.chr.font = m_defaultFont;
        } else if (word == "f") {
            s.chr.font = value;
        } else if (word == "fs") {
            s.chr.halfPoints = qBound(2, value, 3276);
        } else if (word == "b") {
            s.chr.bold = on;
        } else if (word == "i") {
            s.chr.italic = on;
        } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" || word == "ulth"
            || word == "uldash" || word == "ulwave") {
            s.chr.underline = on;
        } else if (word == "ulnone") {
            s.chr.underline = false;
        } else if (word == "strike") {
            s.chr.strike = on;
        } else if (word == "cf") {
            s.chr.color = qMax(0, value);
        }
        // Special characters.
        else if (word == "par" || word == "sect") {
            // A section break is read as a plain paragraph end.
            endParagraph();
        } else if (word == "line" || word == "nestrow") {
            // Nested tables are not rebuilt: their cells are separated by tabs and their rows by
            // line breaks inside the outer cell.
            appendChar(QChar::LineSeparator);
        } else if (word == "tab" || word == "nestcell") {
            appendChar(u'\t');
        } else if (word == "page") {
            // The break belongs to the paragraph after it, so text already collected is finished
            // first. At the start of a paragraph no empty one is added.
            if (m_para.hasContent())
                endParagraph();
            m_pendingPageBreak = true;
        } else if (word == "emdash") {
            appendChar(0x2014);
        } else if (word == "endash") {
            appendChar(0x2013);
        } else if (word == "bullet") {
            appendChar(0x2022);
        } else if (word == "lquote") {
            appendChar(0x2018);
        } else if (word == "rquote") {
            appendChar(0x2019);
        } else if (word == "ldblquote") {
            appendChar(0x201C);
        } else if (word == "rdblquote") {
            appendChar(0x201D);
        } else if (word == "emspace" || word == "enspace" || word == "qmspace") {
            appendChar(u' ');
        }
        // Paragraphs.
        else if (word == "pard") {
            s.para = ParaState {};
        } else if (word == "ql") {
            s.para.align = 0;
        } else if (word == "qr") {
            s.para.align = 1;
        } else if (word == "qc") {
            s.para.align = 2;
        } else if (word == "qj" || word == "qd") {
            s.para.align = 3;
        } else if (word == "li" || word == "lin") {
            s.para.left = qBound(-100000, value, 100000);
        } else if (word == "ri" || word == "rin") {
            s.para.right = qBound(-100000, value, 100000);
        } else if (word == "fi") {
            s.para.first = qBound(-100000, value, 100000);
        } else if (word == "sb") {
            s.para.before = qBound(0, value, 100000);
        } else if (word == "sa") {
            s.para.after = qBound(0, value, 100000);
        } else if (word == "pagebb") {
            s.para.pageBreakBefore = on;
        } else if (word == "tqr" || word == "tqc" || word == "tqdec") {
            // The kind comes before the position in RTF, so it is remembered here until \tx uses
            // it and resets it to -1.
            m_borderSide = word == "tqr" ? -2 : word == "tqc" ? -3 : -4;
        } else if (word == "tx" || word == "tb") {
            if (s.para.tabs.size() < 64) {
                QTextOption::TabType type = QTextOption::LeftTab;
                if (m_borderSide == -2)
                    type = QTextOption::RightTab;
                else if (m_borderSide == -3)
                    type = QTextOption::CenterTab;
                else if (m_borderSide == -4)
                    type = QTextOption::DelimiterTab;
                s.para.tabs.append(QTextOption::Tab(qBound(0, value, 100000) / kTwipsPerPixel, type));
            }
            m_borderSide = -1;
        }
        // Tables.
        else if (word == "intbl") {
            s.para.inTable = true;
        } else if (word == "trowd") {
            m_rowDefs.clear();
            m_cellDef = CellDef {};
        } else if (word == "cellx") {
            // \cellx ends the definition of a cell: the borders and shading read before it belong
            // to it, and the next cell starts from a blank one.
            m_cellDef.right = qBound(0, value, 1000000);
            if (m_rowDefs.size() < kMaxCellsPerRow)
                m_rowDefs.append(m_cellDef);
            m_cellDef = CellDef {};
        } else if (word == "clbrdrt" || word == "clbrdrr" || word == "clbrdrb" || word == "clbrdrl") {
            // The numbers follow the order of CellDef::border, which emitTable maps to its
            // properties in the same order. A named border starts at 10 twips until \brdrw or
            // \brdrnone says otherwise.
            m_borderSide = word == "clbrdrt" ? 0 : word == "clbrdrr" ? 1 : word == "clbrdrb" ? 2 : 3;
            m_cellDef.border[m_borderSide] = 10;
        } else if (word == "brdrt" || word == "brdrb" || word == "brdrl" || word == "brdrr"
            || word == "box") {
            // A paragraph border follows, so its \brdrw must not change the cell border named
            // last.
            m_borderSide = -1;
        } else if (word == "brdrw") {
            if (m_borderSide >= 0)
                m_cellDef.border[m_borderSide] = qBound(0, value, 1000);
        } else if (word == "brdrnone" || word == "brdrnil") {
            if (m_borderSide >= 0)
                m_cellDef.border[m_borderSide] = -1;
        } else if (word == "clcbpat") {
            m_cellDef.background = qMax(0, value);
        } else if (word == "cell") {
            endCell();
        } else if (word == "row") {
            endRow();
        } else if (skippedDestinations().contains(wordBytes.toByteArray())) {
            s.dest = Dest::Skip;
        }
    }

    // Splits the input into braces, control words, symbols and text, and passes each on. Page
    // sizes and margins go straight to page, which may be null; values the input doesn't give are
    // left as they were. Broken or truncated input is read as far as it goes.
    void Reader::parse(PageLayout* page)
    {
        m_stack.push_back(State {});
        const qsizetype n = m_in.size();
        while (m_pos < n) {
            const char c = m_in.at(m_pos++);
            if (c == '{') {
                openGroup();
            } else if (c == '}') {
                closeGroup();
            } else if (c == '\\') {
                if (m_pos >= n)
                    break;
                const char d = m_in.at(m_pos);
                if (std::isalpha(static_cast<unsigned char>(d))) {
                    const qsizetype start = m_pos;
                    while (m_pos < n && std::isalpha(static_cast<unsigned char>(m_in.at(m_pos)))
                        && m_pos - start < 32)
                        ++m_pos;
                    const QByteArrayView word(m_in.constData() + start, m_pos - start);
                    bool hasParam = false;
                    bool negative = false;
                    qint64 value = 0;
                    if (m_pos < n && m_in.at(m_pos) == '-') {
                        negative = true;
                        ++m_pos;
                    }
                    int digits = 0;
                    while (m_pos < n && std::isdigit(static_cast<unsigned char>(m_in.at(m_pos)))) {
                        // Ten digits fit easily in 64 bits; further ones are consumed but not
                        // added, so the number can't overflow before it is clamped to the int
                        // range.
                        if (digits++ < 10)
                            value = value * 10 + (m_in.at(m_pos) - '0');
                        hasParam = true;
                        ++m_pos;
                    }
                    // One space after a control word is its delimiter, not text: in "\b word" the
                    // text starts at the w.
                    if (m_pos < n && m_in.at(m_pos) == ' ')
                        ++m_pos;
                    value = qBound<qint64>(qint64(INT32_MIN), negative ? -value : value, qint64(INT32_MAX));
                    // The bytes after \bin are raw and may hold braces or backslashes, so they are
                    // stepped over here, even in groups beyond the depth limit, where reading them
                    // as markup would upset the group count. The count is cut to what remains of
                    // the input.
                    if (word == "bin") {
                        const qsizetype count = qBound<qsizetype>(0, qsizetype(value), n - m_pos);
                        if (m_overflow == 0 && st().dest == Dest::Picture)
                            m_picture.data.append(m_in.constData() + m_pos, count);
                        m_pos += count;
                        m_skipChars = 0;
                        continue;
                    }
                    if (m_overflow > 0)
                        continue;
                    if (page && st().dest == Dest::Text) {
                        // A missing number gives 0, which is accepted for a margin but not for the
                        // paper's width or height.
                        const int v = int(qBound<qint64>(qint64(0), value, qint64(1000000)));
                        if (word == "paperw" && v > 0)
                            page->width = v;
                        else if (word == "paperh" && v > 0)
                            page->height = v;
                        else if (word == "margl")
                            page->marginLeft = v;
                        else if (word == "margr")
                            page->marginRight = v;
                        else if (word == "margt")
                            page->marginTop = v;
                        else if (word == "margb")
                            page->marginBottom = v;
                    }
                    controlWord(word, hasParam, int(value));
                } else if (d == '\'') {
                    ++m_pos;
                    const int hi = m_pos < n ? hexValue(m_in.at(m_pos)) : -1;
                    const int lo = m_pos + 1 < n ? hexValue(m_in.at(m_pos + 1)) : -1;
                    // Without two hex digits only the backslash and quote are dropped, and what
                    // follows is read as ordinary text.
                    if (hi < 0 || lo < 0)
                        continue;
                    m_pos += 2;
                    // The whole escape counts as one fallback character. consumeSkip stands last
                    // so that it isn't used up in ignored groups.
                    if (m_overflow > 0 || st().dest == Dest::Skip || consumeSkip())
                        continue;
                    const char byte = char((hi << 4) | lo);
                    if (st().dest == Dest::Text || st().dest == Dest::FontTable) {
                        // Values below 0x80 are collected too, as they can be the second byte of a
                        // two-byte character. A change of code page decodes the earlier bytes
                        // first.
                        const int cp = codePage();
                        if (!m_bytes.isEmpty() && cp != m_bytesCodePage)
                            flushBytes();
                        m_bytesCodePage = cp;
                        m_bytes.append(byte);
                    }
                } else {
                    // Stepped over even when ignored, so that an escaped brace is not taken for
                    // the start or end of a group.
                    ++m_pos;
                    if (m_overflow == 0 && st().dest != Dest::Skip)
                        controlSymbol(d);
                }
            } else if (m_overflow == 0) {
                textByte(c);
            }
        }
        // Closes groups left open by truncated input, which also completes a picture or font entry
        // that was being read.
        while (m_stack.size() > 1)
            closeGroup();
        flushBytes();
        // A final \par ends the text; anything after it is a last paragraph.
        if (m_para.hasContent() || m_pendingPageBreak)
            endParagraph();
        endTable();
    }

    // Resolves the font and colour numbers of a run. An unknown font sets no family, leaving the
    // document's default, and colour 0, an index outside the table or an invalid entry sets no
    // colour.
    QTextCharFormat Reader::charFormat(const CharState& chr) const
    {
        QTextCharFormat f;
        const auto font = m_fonts.constFind(chr.font);
        if (font != m_fonts.cend() && !font->name.isEmpty())
            f.setFontFamilies({ font->name });
        f.setFontPointSize(chr.halfPoints / 2.0);
        f.setFontWeight(chr.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(chr.italic);
        f.setFontUnderline(chr.underline);
        f.setFontStrikeOut(chr.strike);
        if (chr.color > 0 && chr.color < m_colors.size() && m_colors.at(chr.color).isValid())
            f.setForeground(m_colors.at(chr.color));
        return f;
    }

    QTextBlockFormat Reader::blockFormat(const Para& para) const
    {
        QTextBlockFormat f;
        // Indexed by ParaState::align. AlignAbsolute keeps left and right as written, where Qt
        // would otherwise mirror them in right-to-left paragraphs.
        static const Qt::Alignment alignments[] = { Qt::AlignLeft | Qt::AlignAbsolute,
            Qt::AlignRight | Qt::AlignAbsolute, Qt::AlignHCenter, Qt::AlignJustify };
        f.setAlignment(alignments[qBound(0, para.fmt.align, 3)]);
        if (para.fmt.left)
            f.setLeftMargin(para.fmt.left / kTwipsPerPixel);
        if (para.fmt.right)
            f.setRightMargin(para.fmt.right / kTwipsPerPixel);
        if (para.fmt.first)
            f.setTextIndent(para.fmt.first / kTwipsPerPixel);
        if (para.fmt.before)
            f.setTopMargin(para.fmt.before / kTwipsPerPixel);
        if (para.fmt.after)
            f.setBottomMargin(para.fmt.after / kTwipsPerPixel);
        if (!para.fmt.tabs.isEmpty())
            f.setTabPositions(para.fmt.tabs);
        if (para.pageBreakBefore || para.fmt.pageBreakBefore)
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        return f;
    }

    // Writes one paragraph at the cursor. When first is true the cursor already stands in an empty
    // block, which takes the format instead of a new block being inserted; otherwise the document
    // or cell would begin with an extra empty paragraph. first is then cleared for the caller.
    void Reader::emitParagraph(QTextCursor& cursor, const Para& para, bool& first) const
    {
        const QTextBlockFormat bf = blockFormat(para);
        // An empty paragraph has no run to take a format from, so the format at its mark is used
        // and sets the height of the empty line.
        const QTextCharFormat cf = charFormat(para.runs.isEmpty() ? para.mark : para.runs.front().chr);
        if (first) {
            cursor.setBlockFormat(bf);
            cursor.setBlockCharFormat(cf);
            first = false;
        } else {
            cursor.insertBlock(bf, cf);
        }
        for (const Run& run : para.runs) {
            if (run.isPicture) {
                cursor.insertImage(run.picture);
            } else {
                cursor.insertText(run.text, charFormat(run.chr));
            }
        }
    }

    // Writes a table at the cursor, as wide as its longest row. Column widths come from the first
    // row alone, while borders and shading come from each row's own definitions. The table must
    // have a row, which endTable ensures.
    void Reader::emitTable(QTextCursor& cursor, const Table& table) const
    {
        int columns = 0;
        for (const Row& row : table.rows)
            columns = qMax(columns, int(row.cells.size()));
        QVariantList widths;
        const QList<CellDef>& defs = table.rows.front().defs;
        int edge = 0;
        for (int c = 0; c < columns; ++c) {
            const int right = c < defs.size() ? defs.at(c).right : 0;
            // Right edges become widths: edges of 2000 and 5000 give 2000 and 3000. An edge that
            // is missing or lies left of the previous one gives 0 rather than a negative width.
            widths << qMax(0, right - edge);
            edge = qMax(edge, right);
        }
        QTextTable* t = cursor.insertTable(int(table.rows.size()), columns, tableFormat(widths));
        for (int r = 0; r < table.rows.size(); ++r) {
            const Row& row = table.rows.at(r);
            for (int c = 0; c < columns; ++c) {
                QTextTableCell cell = t->cellAt(r, c);
                if (c < row.cells.size()) {
                    QTextCursor cc = cell.firstCursorPosition();
                    bool first = true;
                    for (const Para& p : row.cells.at(c))
                        emitParagraph(cc, p, first);
                }
                // After the text: the cell's format lives on its first paragraph mark, which
                // writing the first paragraph sets.
                if (c < row.defs.size()) {
                    const CellDef& def = row.defs.at(c);
                    QTextTableCellFormat f = cell.format().toTableCellFormat();
                    static const int properties[4] = { CellBorderTopTwips, CellBorderRightTwips,
                        CellBorderBottomTwips, CellBorderLeftTwips };
                    for (int side = 0; side < 4; ++side) {
                        if (def.border[side] < 0)
                            continue;
                        setCellBorder(f, properties[side], def.border[side]);
                    }
                    if (def.background > 0 && def.background < m_colors.size()
                        && m_colors.at(def.background).isValid())
                        f.setBackground(m_colors.at(def.background));
                    cell.setFormat(f);
                }
            }
        }
        // Leaves the table for the block that Qt keeps after it, where the next item goes.
        cursor.movePosition(QTextCursor::End);
    }

    // Writes the collected items to the document in order. The font named by \deff becomes the
    // document's default font, so that text with an unknown font falls back on it.
    void Reader::build()
    {
        const auto font = m_fonts.constFind(m_defaultFont);
        if (font != m_fonts.cend() && !font->name.isEmpty()) {
            QFont f = m_document.defaultFont();
            f.setFamilies({ font->name });
            m_document.setDefaultFont(f);
        }
        QTextCursor cursor(&m_document);
        // One edit: Qt otherwise rescans every frame of the document after each table.
        cursor.beginEditBlock();
        bool first = true;
        for (const Item& item : m_items) {
            if (const Para* p = std::get_if<Para>(&item)) {
                emitParagraph(cursor, *p, first);
            } else {
                emitTable(cursor, std::get<Table>(item));
                // The block after the table already exists, so the next paragraph fills it instead
                // of adding another.
                first = true;
            }
        }
        cursor.endEditBlock();
    }

}

// Looks only for the opening "{\rtf" after any leading white space; the version number and the
// rest are not checked.
bool isRtf(const QByteArray& text)
{
    qsizetype i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text.at(i))))
        ++i;
    return text.mid(i, 5) == "{\\rtf";
}

// Replaces the document's content with the RTF. The checks come before the clear, so on false the
// document and page are untouched. Past them the result is true even for damaged RTF, with
// whatever could be read.
bool readRtf(const QByteArray& rtf, QTextDocument& document, PageLayout* page)
{
    if (rtf.size() > kMaxInput || !isRtf(rtf))
        return false;
    document.clear();
    Reader reader(rtf, document);
    reader.parse(page);
    reader.build();
    return true;
}

QByteArray rtfBytes(const QString& rtf)
{
    QByteArray out;
    out.reserve(rtf.size());
    static const char hex[] = "0123456789abcdef";
    for (const QChar qc : rtf) {
        const char16_t c = qc.unicode();
        if (c < 0x80) {
            out += char(c);
        } else if (const int b = cp1252Byte(c); b >= 0) {
            out += "\\'";
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            // The signed cast follows RTF's 16-bit numbers: U+FF21 is written as -223. A character
            // outside the basic plane comes out as two such words, one for each surrogate.
            out += "\\uc1\\u" + QByteArray::number(int(qint16(c))) + '?';
        }
    }
    return out;
}

}
