/*
 * Turns a Workbook into a BIFF8 record stream and wraps that in an OLE compound file. Work goes
 * over the cells twice: the first pass collects distinct formats, fonts, colours and texts and
 * notes for each cell which record it needs, the second writes the records from those notes. The
 * palette is fixed between the two passes, because fonts and formats refer to colours by index.
 * Sheet positions are unknown when the sheet list is written, so they are patched in as each sheet
 * begins. An empty result means failure, with a message for the user in errorString when one is
 * given.
 */
#include "XlsWriter.h"

#include "Workbook.h"

#include <QHash>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kMaxRecordData = 8224;
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;
constexpr int kMaxTextLength = 32767;
// With 16 records ahead of them, the collected formats take XF indices 16 to 4015.
constexpr int kMaxCellFormats = 4000;
constexpr int kFirstCustomFont = 5; // font index 4 does not exist in the format
constexpr int kFirstCustomFormat = 164;
// Indices 0 to 14 are style records and 15 is the default cell format; workbookStream() must write
// exactly that many records before the collected ones.
constexpr int kFirstCellXf = 16;
constexpr int kDefaultCellXf = 15;
constexpr quint16 kAutomaticColor = 0x7FFF;

namespace Rec {
    constexpr quint16 Bof = 0x0809;
    constexpr quint16 Eof = 0x000A;
    constexpr quint16 CodePage = 0x0042;
    constexpr quint16 Window1 = 0x003D;
    constexpr quint16 DateMode = 0x0022;
    constexpr quint16 Font = 0x0031;
    constexpr quint16 Format = 0x041E;
    constexpr quint16 Xf = 0x00E0;
    constexpr quint16 Style = 0x0293;
    constexpr quint16 Palette = 0x0092;
    constexpr quint16 BoundSheet = 0x0085;
    constexpr quint16 Sst = 0x00FC;
    constexpr quint16 Continue = 0x003C;
    constexpr quint16 ExtSst = 0x00FF;
    constexpr quint16 DefColWidth = 0x0055;
    constexpr quint16 ColInfo = 0x007D;
    constexpr quint16 Dimensions = 0x0200;
    constexpr quint16 Row = 0x0208;
    constexpr quint16 LabelSst = 0x00FD;
    constexpr quint16 Number = 0x0203;
    constexpr quint16 Blank = 0x0201;
    constexpr quint16 Window2 = 0x023E;
    constexpr quint16 MergedCells = 0x00E5;
}

// The default palette of the format, colour indices 8 to 63.
constexpr QRgb kDefaultPalette[56] = {
    0x000000,
    0xFFFFFF,
    0xFF0000,
    0x00FF00,
    0x0000FF,
    0xFFFF00,
    0xFF00FF,
    0x00FFFF,
    0x800000,
    0x008000,
    0x000080,
    0x808000,
    0x800080,
    0x008080,
    0xC0C0C0,
    0x808080,
    0x9999FF,
    0x993366,
    0xFFFFCC,
    0xCCFFFF,
    0x660066,
    0xFF8080,
    0x0066CC,
    0xCCCCFF,
    0x000080,
    0xFF00FF,
    0xFFFF00,
    0x00FFFF,
    0x800080,
    0x800000,
    0x008080,
    0x0000FF,
    0x00CCFF,
    0xCCFFFF,
    0xCCFFCC,
    0xFFFF99,
    0x99CCFF,
    0xFF99CC,
    0xCC99FF,
    0xFFCC99,
    0x3366FF,
    0x33CCCC,
    0x99CC00,
    0xFFCC00,
    0xFF9900,
    0xFF6600,
    0x666699,
    0x969696,
    0x003366,
    0x339966,
    0x003300,
    0x333300,
    0x993300,
    0x993366,
    0x333399,
    0x333333,
};

/// Little-endian byte builder.
class Bytes
{
public:
    void u8(quint8 v) { m_data.append(char(v)); }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_data.append(b, 2);
    }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_data.append(b, 4);
    }
    void f64(double v)
    {
        // The bits go through an integer of the same size so that the byte order conversion
        // applies to them unchanged.
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        char b[8];
        qToLittleEndian(bits, b);
        m_data.append(b, 8);
    }
    void raw(const QByteArray& b) { m_data.append(b); }
    void raw(const char* b, qsizetype n) { m_data.append(b, n); }
    void reserve(qsizetype n) { m_data.reserve(n); }

    /// A string with a 1-byte (short) or 2-byte character count and the option flags byte:
    /// Latin-1 when every character fits in a byte, else UTF-16.
    void unicode(const QString& s, bool shortCount)
    {
        // The count is a single byte, so the caller must shorten the text to 255 characters first;
        // 256 would be stored as 0.
        if (shortCount)
            u8(quint8(s.size()));
        else
            u16(quint16(s.size()));
        const bool wide = !fitsLatin1(s);
        u8(wide ? 1 : 0);
        chars(s, wide);
    }
    // With wide false just the low byte of each character is kept, so the caller must have checked
    // the text with fitsLatin1().
    void chars(QStringView s, bool wide)
    {
        const qsizetype start = m_data.size();
        m_data.resize(start + s.size() * (wide ? 2 : 1));
        char* out = m_data.data() + start;
        for (QChar c : s) {
            if (wide) {
                qToLittleEndian(c.unicode(), out);
                out += 2;
            } else {
                *out++ = char(quint8(c.unicode()));
            }
        }
    }

    static bool fitsLatin1(QStringView s)
    {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    }

    int size() const { return int(m_data.size()); }
    QByteArray& data() { return m_data; }
    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

/// The stream under construction: records of a type, a length and at most 8224 data bytes.
class RecordStream
{
public:
    void record(quint16 type, const Bytes& body) { record(type, body.data()); }
    void record(quint16 type, const QByteArray& body)
    {
        // This is checked in debug builds only. A caller with variable-sized data must split it
        // beforehand, as writeSst() and the merged areas in writeSheet() do.
        Q_ASSERT(body.size() <= kMaxRecordData);
        m_out.u16(type);
        m_out.u16(quint16(body.size()));
        m_out.raw(body);
    }
    /// A record whose header and data are already laid out in \a bytes.
    void rawRecord(const char* bytes, qsizetype size) { m_out.raw(bytes, size); }
    void reserve(qsizetype size) { m_out.reserve(size); }
    int pos() const { return m_out.size(); }
    QByteArray& data() { return m_out.data(); }

    // Overwrites four bytes already written; the offset counts from the start of the stream, and
    // nothing moves.
    void patchU32(int offset, quint32 v) { qToLittleEndian(v, m_out.data().data() + offset); }

private:
    Bytes m_out;
};

// Opens a substream, which an EOF record must close. The kind is 0x0005 for the workbook's global
// part and 0x0010 for a sheet.
void writeBof(RecordStream& s, quint16 kind)
{
    Bytes b;
    b.u16(0x0600); // BIFF8
    b.u16(kind);
    b.u16(0x0DBB); // build
    b.u16(0x07CC); // year
    b.u32(0); // file history
    b.u32(0x06); // lowest version that can read the file
    s.record(Rec::Bof, b);
}

QString cut(const QString& s, int max) { return s.size() > max ? s.left(max) : s; }

/// A hash of every field that `CellFormat::operator==` compares, cheap rather than thorough: a
/// workbook has few distinct formats, and equal formats always hash alike.
struct CellFormatHash
{
    // The shift feeds the upper bits of the previous hash back into the lower ones, so fields
    // mixed in early still count after the multiplications.
    static size_t mix(size_t h, quint64 v) { return (h ^ v) * 0x9E3779B97F4A7C15ULL + (h >> 29); }
    static quint64 bitsOf(double v)
    {
        if (v == 0)
            return 0; // 0 and -0 are equal
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    }
    // Equal colours have the same colour model and components, so the same RGBA.
    static quint64 colorOf(const QColor& c) { return c.isValid() ? quint64(c.rgba()) : 1ULL << 32; }
    // Packs the length and the first and last characters. "Arial" and "Anvil" therefore collide,
    // which costs one comparison and no wrong result. The empty case comes first because front()
    // and back() need a character.
    static quint64 textOf(const QString& s)
    {
        return s.isEmpty()
            ? 0
            : quint64(s.size()) << 32 | quint64(s.front().unicode()) << 16 | s.back().unicode();
    }

    size_t operator()(const CellFormat& f) const
    {
        // Each field has its own bits: the five switches in 0 to 4, horizontal alignment from 8,
        // vertical from 12, and the four borders from 16, 20, 24 and 28. Four bits suffice for
        // each, since the largest border value is 13. The number format starts at bit 32, clear of
        // them all.
        const quint64 flags = quint64(f.font.bold) | quint64(f.font.italic) << 1
            | quint64(f.font.underline) << 2 | quint64(f.font.strikeOut) << 3 | quint64(f.wrap) << 4
            | quint64(f.horizontal) << 8 | quint64(f.vertical) << 12 | quint64(f.borders.left) << 16
            | quint64(f.borders.right) << 20 | quint64(f.borders.top) << 24 | quint64(f.borders.bottom) << 28
            | quint64(quint32(f.builtinNumberFormat)) << 32;
        size_t h = mix(0, flags);
        h = mix(h, textOf(f.font.name));
        h = mix(h, textOf(f.numberFormat));
        h = mix(h, bitsOf(f.font.sizePt));
        h = mix(h, colorOf(f.font.color));
        h = mix(h, colorOf(f.fill));
        return mix(h, colorOf(f.borders.color));
    }
};

/// Collects the distinct fonts, number formats, cell formats and colours of the workbook.
class StyleTable
{
public:
    // The default format is entered in advance as XF 15, so cells without formatting add nothing
    // to m_xfs and do not count towards the limit.
    StyleTable() { m_xfIndex.emplace(CellFormat(), quint16(kDefaultCellXf)); }

    /// The XF index of \a f, added when new; -1 beyond the limit of distinct formats.
    int add(const CellFormat& f)
    {
        if (const auto it = m_xfIndex.find(f); it != m_xfIndex.end())
            return it->second;
        // The limit is tested before anything is stored, so a refused format leaves the tables
        // unchanged.
        if (m_xfs.size() >= kMaxCellFormats)
            return -1;
        // The index comes from the size before the append: the first new format gets 16, the next
        // 17. Entry n of xfs() is therefore XF 16 + n, and the records must be written in that
        // order.
        const quint16 index = quint16(kFirstCellXf + m_xfs.size());
        m_xfIndex.emplace(f, index);
        m_xfs.append(f);
        // The default font is left out because it has fixed index 0 and is written separately.
        if (!(f.font == defaultFont()) && !m_fonts.contains(f.font))
            m_fonts.append(f.font);
        if (!f.numberFormat.isEmpty() && !m_formats.contains(f.numberFormat))
            m_formats.append(f.numberFormat);
        useColor(f.font.color);
        useColor(f.fill);
        // A border colour takes up a palette slot only when at least one side has a line. An unset
        // colour then counts as black, the same substitution writeCellXf() makes.
        if (f.borders.left != BorderStyle::None || f.borders.right != BorderStyle::None
            || f.borders.top != BorderStyle::None || f.borders.bottom != BorderStyle::None)
            useColor(f.borders.color.isValid() ? f.borders.color : QColor(Qt::black));
        return index;
    }

    /// Assigns palette slots: a colour of the default palette keeps its index, any other
    /// replaces a default entry from the end of the palette.
    void buildPalette()
    {
        std::copy(std::begin(kDefaultPalette), std::end(kDefaultPalette), m_palette);
        bool taken[56] = {};
        QVector<QRgb> pending;
        // Colours of the default palette claim their slots first, and the others wait in pending.
        // Done in one pass, a foreign colour could replace an entry that a later colour still
        // needs.
        for (QRgb c : std::as_const(m_colors)) {
            // Some colours occur twice in the default palette; the search yields the first place.
            // Blue, 0x0000FF, is found at position 4 and gets index 12.
            const auto* it = std::find(std::begin(kDefaultPalette), std::end(kDefaultPalette), c);
            if (it != std::end(kDefaultPalette) && !taken[it - kDefaultPalette]) {
                taken[it - kDefaultPalette] = true;
                m_colorIndex.insert(c, quint16(8 + (it - kDefaultPalette)));
            } else if (it == std::end(kDefaultPalette)) {
                pending.append(c);
            }
        }
        // Replacement runs from the end: the first foreign colour takes slot 55, index 63, if that
        // is free, the next one the closest free slot below. At most 48 entries can be replaced,
        // slots 8 to 55.
        int slot = 55;
        for (QRgb c : std::as_const(pending)) {
            while (slot >= 8 && taken[slot]) // the first eight colours stay as they are
                --slot;
            if (slot < 8) {
                // By now slots 8 to 55 are all taken, so the palette no longer changes and the
                // closest colour found here remains the closest.
                m_colorIndex.insert(c, nearest(c));
                continue;
            }
            taken[slot] = true;
            m_palette[slot] = c;
            m_colorIndex.insert(c, quint16(8 + slot));
            m_paletteChanged = true;
        }
    }

    // Needs buildPalette() to have run. A colour that was never collected yields 8, black; this
    // happens for the black that writeCellXf() looks up when no cell uses it.
    quint16 colorIndex(const QColor& c) const { return m_colorIndex.value(c.rgb() & 0xFFFFFF, 8); }

    quint16 fontIndex(const CellFont& f) const
    {
        if (f == defaultFont())
            return 0;
        // The first collected font has index 5, the second 6. The font must have come in through
        // add(), as otherwise indexOf() gives -1 and the result would be the index that does not
        // exist.
        return quint16(kFirstCustomFont + m_fonts.indexOf(f));
    }
    quint16 formatIndex(const CellFormat& f) const
    {
        if (!f.numberFormat.isEmpty())
            return quint16(kFirstCustomFormat + m_formats.indexOf(f.numberFormat));
        // Numbers outside the built-in range are pulled to its ends, so 60 becomes 49 and -1
        // becomes 0.
        return quint16(std::clamp(f.builtinNumberFormat, 0, 49));
    }
    const QVector<CellFont>& fonts() const { return m_fonts; }
    const QStringList& formats() const { return m_formats; }
    const QVector<CellFormat>& xfs() const { return m_xfs; }
    bool paletteChanged() const { return m_paletteChanged; }
    const QRgb* palette() const { return m_palette; }

    static const CellFont& defaultFont()
    {
        static const CellFont font;
        return font;
    }

private:
    void useColor(const QColor& c)
    {
        if (!c.isValid())
            return;
        // The alpha byte is dropped because the palette table has none. colorIndex() masks in the
        // same way; the two must agree or lookups would miss.
        const QRgb rgb = c.rgb() & 0xFFFFFF;
        if (!m_colors.contains(rgb))
            m_colors.append(rgb);
    }
    quint16 nearest(QRgb c) const
    {
        int best = 0;
        int bestDistance = INT_MAX;
        for (int i = 0; i < 56; ++i) {
            const int dr = qRed(m_palette[i]) - qRed(c);
            const int dg = qGreen(m_palette[i]) - qGreen(c);
            const int db = qBlue(m_palette[i]) - qBlue(c);
            const int d = dr * dr + dg * dg + db * db;
            // Distance is the sum of squared channel differences, at most 3 * 255 * 255 = 195075,
            // well within an int. The strict comparison lets the lower index win a tie.
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return quint16(8 + best);
    }

    std::unordered_map<CellFormat, quint16, CellFormatHash> m_xfIndex;
    // The order of this list and of m_fonts and m_formats below is the order in the file; indices
    // already handed out depend on it, so entries are only appended.
    QVector<CellFormat> m_xfs;
    QVector<CellFont> m_fonts;
    QStringList m_formats;
    // Distinct colours in order of first use, so when free slots run out the colours met first
    // keep their exact shade.
    QVector<QRgb> m_colors;
    QHash<QRgb, quint16> m_colorIndex;
    // Entry i is colour index 8 + i in the file.
    QRgb m_palette[56] = {};
    bool m_paletteChanged = false;
};

void writeFont(RecordStream& s, const CellFont& f, const StyleTable& styles)
{
    Bytes b;
    // Heights are stored in twentieths of a point: 10 pt becomes 200. The clamp keeps the size
    // between 1 and 409.55 pt.
    b.u16(quint16(std::clamp(std::lround(f.sizePt * 20.0), 20L, 8191L)));
    // Bits 0 and 2 (bold, underline) are the older versions' flags; readers still look at them.
    b.u16(quint16(
        (f.bold ? 0x01 : 0) | (f.italic ? 0x02 : 0) | (f.underline ? 0x04 : 0) | (f.strikeOut ? 0x08 : 0)));
    b.u16(f.color.isValid() ? styles.colorIndex(f.color) : kAutomaticColor);
    b.u16(f.bold ? 700 : 400);
    b.u16(0); // no super- or subscript
    b.u8(f.underline ? 1 : 0);
    b.u8(0); // family
    b.u8(0); // character set
    b.u8(0);
    b.unicode(cut(f.name, 255), true);
    s.record(Rec::Font, b);
}

// The codes are spelled out instead of cast from the enum, so reordering the enum cannot change
// the file. A value outside the enum falls back to General.
quint8 horizontalCode(HorizontalAlignment a)
{
    switch (a) {
    case HorizontalAlignment::General:
        return 0;
    case HorizontalAlignment::Left:
        return 1;
    case HorizontalAlignment::Center:
        return 2;
    case HorizontalAlignment::Right:
        return 3;
    case HorizontalAlignment::Fill:
        return 4;
    case HorizontalAlignment::Justify:
        return 5;
    case HorizontalAlignment::CenterAcross:
        return 6;
    }
    return 0;
}

quint8 verticalCode(VerticalAlignment a)
{
    switch (a) {
    case VerticalAlignment::Top:
        return 0;
    case VerticalAlignment::Center:
        return 1;
    case VerticalAlignment::Bottom:
        return 2;
    case VerticalAlignment::Justify:
        return 3;
    }
    // A value outside the enum gets the bottom code, matching the default of CellFormat.
    return 2;
}

void writeStyleXf(RecordStream& s, quint16 font, quint8 usedAttributes)
{
    Bytes b;
    b.u16(font);
    b.u16(0);
    b.u16(0xFFF5); // locked, style record, no parent
    b.u8(0x20); // bottom aligned
    b.u8(0);
    b.u8(0);
    b.u8(usedAttributes);
    b.u32(0);
    b.u32(0);
    // The foreground index sits in bits 0 to 6 and the background from bit 7: 64 + 65 * 128 =
    // 0x20C0.
    b.u16(64 | (65 << 7)); // system foreground and background
    s.record(Rec::Xf, b);
}

void writeCellXf(RecordStream& s, const CellFormat& f, const StyleTable& styles)
{
    Bytes b;
    b.u16(styles.fontIndex(f.font));
    b.u16(styles.formatIndex(f));
    b.u16(0x0001); // locked, cell record, parent style 0
    // Horizontal code in bits 0 to 2, wrap in bit 3, vertical code from bit 4. Centred, wrapped
    // and bottom aligned gives 0x02 + 0x08 + 0x20 = 0x2A.
    b.u8(quint8(horizontalCode(f.horizontal) | (f.wrap ? 0x08 : 0) | (verticalCode(f.vertical) << 4)));
    b.u8(0); // rotation
    b.u8(0); // indent
    b.u8(0xFC); // number, font, alignment, border, pattern and protection are its own
    const CellBorders& br = f.borders;
    const quint32 lineColor = styles.colorIndex(br.color.isValid() ? br.color : QColor(Qt::black));
    // A side without a line gets colour 0, so a border colour that is set but not used leaves no
    // trace in the record.
    auto colorOf = [lineColor](BorderStyle st) { return st == BorderStyle::None ? 0u : lineColor; };
    // Four line styles of 4 bits each, then the left and right colours of 7 bits each. A thin
    // black left side alone gives 1 + (8 << 16) = 0x00080001. The top and bottom colours go into
    // the next field.
    quint32 sides = quint32(br.left) | (quint32(br.right) << 4) | (quint32(br.top) << 8)
        | (quint32(br.bottom) << 12) | (colorOf(br.left) << 16) | (colorOf(br.right) << 23);
    b.u32(sides);
    const bool filled = f.fill.isValid();
    quint32 more = colorOf(br.top) | (colorOf(br.bottom) << 7) | (quint32(filled ? 1 : 0) << 26);
    b.u32(more);
    // A solid pattern is painted in the foreground colour, so the cell's fill goes there and not
    // into the background.
    const quint16 fore = filled ? styles.colorIndex(f.fill) : 64;
    b.u16(quint16(fore | (65 << 7)));
    s.record(Rec::Xf, b);
}

/// Writes the shared string table, split into CONTINUE records, and its EXTSST index.
void writeSst(RecordStream& s, const QStringList& strings, quint32 totalReferences)
{
    // Strings per index entry, chosen to keep the entries at 128 or fewer: 2000 strings give 16
    // per bucket and 125 buckets. The index then takes at most 2 + 128 * 8 = 1026 bytes and fits
    // in one record.
    const int perBucket = std::max(8, int(strings.size() + 127) / 128);
    struct Bucket
    {
        // The position of the bucket's first string, once from the start of the stream and once
        // from the header of the record that holds it.
        quint32 streamPos;
        quint16 recordOffset;
    };
    QVector<Bucket> buckets;

    Bytes current;
    current.u32(totalReferences);
    current.u32(quint32(strings.size()));
    bool first = true;
    int recordStart = s.pos(); // stream position of the current record's header
    // Ends the current record and begins the next. The first one out is the SST itself, later ones
    // its continuations; recordStart has to move on after the write, because bucket positions are
    // computed from it.
    auto flush = [&]() {
        s.record(first ? Rec::Sst : Rec::Continue, current);
        first = false;
        recordStart = s.pos();
        current = Bytes();
    };

    for (int i = 0; i < strings.size(); ++i) {
        const QString str = strings.at(i);
        const bool wide = !Bytes::fitsLatin1(str);
        // A string's 3-byte header and its first character must share a record. With 8220 bytes
        // used, a Latin-1 string still fits exactly; with 8221 it moves to a new record.
        if (current.size() + 3 + (wide ? 2 : 1) > kMaxRecordData)
            flush();
        // Taken after the possible flush, so it points to where the string really begins. The 4 is
        // the record header: the very first string, behind the two counters, has record offset 4 +
        // 8 = 12.
        if (i % perBucket == 0)
            buckets.append({ quint32(recordStart + 4 + current.size()), quint16(4 + current.size()) });
        // The length of the whole string, even when its characters continue in later records.
        current.u16(quint16(str.size()));
        current.u8(wide ? 1 : 0);
        const int charSize = wide ? 2 : 1;
        qsizetype done = 0;
        while (done < str.size()) {
            // Room in characters. The division leaves an odd last byte unused, so a two-byte
            // character is never split; after the repeated flags byte a continuation holds 8223
            // narrow or 4111 wide characters.
            const qsizetype room = (kMaxRecordData - current.size()) / charSize;
            const qsizetype n = std::min(room, str.size() - done);
            current.chars(QStringView(str).mid(done, n), wide);
            done += n;
            if (done < str.size()) {
                flush();
                current.u8(wide ? 1 : 0); // a continued string repeats its flags
            }
        }
    }
    // Writes the last record, and for a workbook without texts an SST with both counters at zero.
    flush();

    Bytes ext;
    ext.u16(quint16(perBucket));
    for (const Bucket& bucket : std::as_const(buckets)) {
        ext.u32(bucket.streamPos);
        ext.u16(bucket.recordOffset);
        ext.u16(0);
    }
    s.record(Rec::ExtSst, ext);
}

// Types not listed are written as text; a bool, for instance, appears as "true" or "false".
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

/// The text of a cell that is neither a number nor blank, without converting a string.
QString textOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString)
        return cut(*static_cast<const QString*>(v.constData()), kMaxTextLength);
    return cut(v.toString(), kMaxTextLength);
}

/// What the records of a cell need, worked out once while the styles and strings are collected.
struct CellPlan
{
    // The values index the types and sizes tables in writeSheet(), so the order here and there
    // must stay the same.
    enum Kind : quint8 { Blank, Number, Text };
    quint16 xf = kDefaultCellXf;
    Kind kind = Blank;
    quint32 sst = 0; ///< index into the shared strings, for a text
};

/// The cells of one sheet in the order of `Sheet::rows()`.
using SheetPlan = std::vector<CellPlan>;

double cellHeight(const Cell& c)
{
    // Counts explicit line breaks only, not those a narrow column would cause. One line at 10 pt
    // gives 12.75 points; a wrapped text with two line breaks gives 38.25.
    int lines = 1;
    if (c.format.wrap && c.value.typeId() == QMetaType::QString)
        lines = int(static_cast<const QString*>(c.value.constData())->count(QLatin1Char('\n'))) + 1;
    return c.format.font.sizePt * 1.275 * lines;
}

// The type decides how many bytes are written, so callers name it: put<quint16> writes two bytes,
// where an int argument left to deduction would write four.
template <typename T> char* put(char* out, T v)
{
    qToLittleEndian(v, out);
    return out + sizeof(T);
}

void writeSheet(RecordStream& s, const Sheet& sheet, bool selected, const SheetPlan& plan)
{
    writeBof(s, 0x0010);

    Bytes defWidth;
    defWidth.u16(8);
    s.record(Rec::DefColWidth, defWidth);
    for (const auto& [column, width] : sheet.columnWidths()) {
        Bytes b;
        // First and last column of the record's span; each record here covers a single column.
        b.u16(quint16(column));
        b.u16(quint16(column));
        b.u16(quint16(std::clamp(width, 0, 65535)));
        b.u16(kDefaultCellXf);
        b.u16(0x0002); // width set by the user
        b.u16(0);
        s.record(Rec::ColInfo, b);
    }

    const std::map<int, std::vector<Sheet::CellRef>>& rows = sheet.rows();
    // The last values start at -1 so that a sheet without cells yields the empty area 0 to 0 once
    // 1 is added below.
    int firstRow = 0, lastRow = -1, firstColumn = 0, lastColumn = -1;
    if (!rows.empty()) {
        firstRow = rows.begin()->first;
        lastRow = rows.rbegin()->first;
        firstColumn = kMaxColumns;
        for (const auto& [row, cells] : rows) {
            if (cells.empty())
                continue;
            firstColumn = std::min(firstColumn, cells.front().column);
            lastColumn = std::max(lastColumn, cells.back().column);
        }
    }
    Bytes dim;
    dim.u32(quint32(firstRow));
    // The ends are one past the last used row and column: rows 2 to 5 are written as 2 and 6.
    dim.u32(quint32(lastRow + 1));
    dim.u16(quint16(lastColumn < 0 ? 0 : firstColumn));
    dim.u16(quint16(lastColumn + 1));
    dim.u16(0);
    s.record(Rec::Dimensions, dim);

    // Row records, then the cells, row by row.
    for (const auto& [row, cells] : rows) {
        if (cells.empty())
            continue;
        double fitted = 0;
        for (const Sheet::CellRef& ref : cells)
            fitted = std::max(fitted, cellHeight(sheet.at(ref)));
        const auto fixed = sheet.rowHeights().find(row);
        const bool isFixed = fixed != sheet.rowHeights().end();
        // A height set by the caller wins; otherwise the tallest cell decides, and 12.75 stands in
        // when the fonts give no positive height.
        const double points = isFixed ? fixed->second : fitted > 0 ? fitted : 12.75;
        // 4 header bytes and 16 data bytes. Row and cell records are by far the most numerous, so
        // they are laid out on the stack without a Bytes object for each.
        char b[20];
        char* out = put<quint16>(b, Rec::Row);
        out = put<quint16>(out, 16);
        out = put<quint16>(out, quint16(row));
        out = put<quint16>(out, quint16(cells.front().column));
        out = put<quint16>(out, quint16(cells.back().column + 1));
        // Twentieths of a point again: 12.75 becomes 255.
        out = put<quint16>(out, quint16(std::clamp(std::lround(points * 20.0), 1L, 8192L)));
        out = put<quint16>(out, 0);
        out = put<quint16>(out, 0);
        // Bit 0x0040 marks a height set by hand, which tells readers not to refit the row.
        out = put<quint16>(out, quint16(0x0100 | (isFixed ? 0x0040 : 0)));
        out = put<quint16>(out, kDefaultCellXf);
        s.rawRecord(b, out - b);
    }
    // The plan has no coordinates and is matched by position alone. This loop must visit the cells
    // in the same order as the collecting loop in workbookStream(), or values would get other
    // cells' formats.
    auto step = plan.begin();
    for (const auto& [row, cells] : rows) {
        for (const Sheet::CellRef& ref : cells) {
            const CellPlan& p = *step++;
            static constexpr quint16 types[] = { Rec::Blank, Rec::Number, Rec::LabelSst };
            // Row, column and XF take 6 bytes; a number adds 8 and a string index 4. With the
            // 4-byte header the longest record is 18 bytes, the size of the buffer below.
            static constexpr quint16 sizes[] = { 6, 14, 10 };
            char b[18];
            char* out = put<quint16>(b, types[p.kind]);
            out = put<quint16>(out, sizes[p.kind]);
            out = put<quint16>(out, quint16(row));
            out = put<quint16>(out, quint16(ref.column));
            out = put<quint16>(out, p.xf);
            if (p.kind == CellPlan::Number) {
                const double value = sheet.at(ref).value.toDouble();
                quint64 bits;
                std::memcpy(&bits, &value, sizeof bits);
                out = put<quint64>(out, bits);
            } else if (p.kind == CellPlan::Text) {
                out = put<quint32>(out, p.sst);
            }
            s.rawRecord(b, out - b);
        }
    }

    Bytes win;
    win.u16(selected ? 0x06B6 : 0x00B6); // grid, headers, zeros, outline symbols; selected and shown
    win.u16(0);
    win.u16(0);
    win.u16(64);
    win.u16(0);
    win.u16(0);
    win.u16(0);
    win.u32(0);
    s.record(Rec::Window2, win);

    const QVector<CellRange>& merges = sheet.mergedRanges();
    // One record holds 2 + 1026 * 8 = 8210 bytes, just within the limit. 1500 merged areas are
    // written as 1026 and 474.
    for (qsizetype i = 0; i < merges.size(); i += 1026) {
        const qsizetype n = std::min<qsizetype>(1026, merges.size() - i);
        Bytes b;
        b.u16(quint16(n));
        for (qsizetype k = i; k < i + n; ++k) {
            b.u16(quint16(merges[k].firstRow));
            b.u16(quint16(merges[k].lastRow));
            b.u16(quint16(merges[k].firstColumn));
            b.u16(quint16(merges[k].lastColumn));
        }
        s.record(Rec::MergedCells, b);
    }

    s.record(Rec::Eof, QByteArray());
}

// Runs before anything is built, because the writing code narrows rows and columns to 16 bits
// unchecked: row 65536 would come out as row 0. Merged areas must also have their corners in
// order.
bool check(const Workbook& workbook, QString* errorString)
{
    for (int i = 0; i < workbook.sheetCount(); ++i) {
        const Sheet& sheet = workbook.sheet(i);
        bool ok = true;
        // The cells of a row are sorted by column, so testing the first and last covers the ones
        // between.
        for (const auto& [row, cells] : sheet.rows())
            ok = ok && row >= 0 && row < kMaxRows
                && (cells.empty() || (cells.front().column >= 0 && cells.back().column < kMaxColumns));
        for (const CellRange& r : sheet.mergedRanges())
            ok = ok && r.firstRow >= 0 && r.firstColumn >= 0 && r.lastRow < kMaxRows
                && r.lastColumn < kMaxColumns && r.firstRow <= r.lastRow && r.firstColumn <= r.lastColumn;
        for (const auto& [column, width] : sheet.columnWidths())
            ok = ok && column >= 0 && column < kMaxColumns;
        if (!ok) {
            if (errorString)
                *errorString = QStringLiteral("Il foglio \"%1\" supera il limite di %2 righe e %3 colonne.")
                                   .arg(sheet.name())
                                   .arg(kMaxRows)
                                   .arg(kMaxColumns);
            return false;
        }
    }
    return true;
}

} // namespace

// Returns the bare stream without its container. A successful result has at least 4096 bytes, so
// callers can take an empty one as failure.
QByteArray XlsWriter::workbookStream(const Workbook& workbook, QString* errorString)
{
    if (!check(workbook, errorString))
        return {};

    StyleTable styles;
    QStringList strings;
    QHash<QString, quint32> sstIndex;
    quint32 references = 0;
    std::vector<SheetPlan> plans(size_t(workbook.sheetCount()));
    qsizetype cellCount = 0;
    for (int i = 0; i < workbook.sheetCount(); ++i)
        cellCount += workbook.sheet(i).cellCount();
    // Room for the worst case, in which each cell holds a different text.
    sstIndex.reserve(cellCount);
    for (int i = 0; i < workbook.sheetCount(); ++i) {
        SheetPlan& plan = plans[size_t(i)];
        const Sheet& sheet = workbook.sheet(i);
        plan.reserve(size_t(sheet.cellCount()));
        for (const auto& [row, cells] : sheet.rows())
            for (const Sheet::CellRef& ref : cells) {
                const Cell& cell = sheet.at(ref);
                // Blank cells get an entry too; leaving them out would put writeSheet() out of
                // step.
                CellPlan& p = plan.emplace_back();
                const int xf = styles.add(cell.format);
                if (xf < 0) {
                    if (errorString)
                        *errorString
                            = QStringLiteral("Il foglio di lavoro ha più di %1 formati di cella diversi.")
                                  .arg(kMaxCellFormats);
                    return {};
                }
                p.xf = quint16(xf);
                if (isNumber(cell.value)) {
                    p.kind = CellPlan::Number;
                } else if (cell.value.isValid() && !cell.value.isNull()) {
                    const QString text = textOf(cell.value);
                    // Counts uses, not distinct texts: three cells reading "x" add 3 here and a
                    // single entry to strings.
                    ++references;
                    p.kind = CellPlan::Text;
                    auto it = sstIndex.constFind(text);
                    if (it == sstIndex.constEnd()) {
                        // The text's index is its position in strings, so the size must be read
                        // before the append.
                        it = sstIndex.insert(text, quint32(strings.size()));
                        strings.append(text);
                    }
                    p.sst = *it;
                }
            }
    }
    // Has to follow the last add(), which may bring new colours, and precede the first font or XF
    // record, which looks them up.
    styles.buildPalette();

    RecordStream s;
    // Cell and row records take at most 18 bytes a cell; the strings about what they hold.
    qsizetype textSize = 0;
    for (const QString& text : std::as_const(strings))
        textSize += 3 + text.size() * 2;
    // Only an estimate to avoid repeated reallocation; the buffer still grows if it falls short.
    s.reserve(cellCount * 20 + textSize + 65536);
    writeBof(s, 0x0005);
    Bytes codePage;
    codePage.u16(1200);
    s.record(Rec::CodePage, codePage);
    Bytes window;
    window.u16(0);
    window.u16(0);
    window.u16(0x4000);
    window.u16(0x2000);
    window.u16(0x0038); // scroll bars and sheet tabs shown
    window.u16(0);
    window.u16(0);
    window.u16(1);
    window.u16(600);
    s.record(Rec::Window1, window);
    Bytes dateMode;
    dateMode.u16(0);
    s.record(Rec::DateMode, dateMode);

    // Four copies fill font indices 0 to 3. As index 4 does not exist, the next font written is
    // number 5, as fontIndex() expects.
    for (int i = 0; i < 4; ++i)
        writeFont(s, StyleTable::defaultFont(), styles);
    for (const CellFont& f : styles.fonts())
        writeFont(s, f, styles);

    for (int i = 0; i < styles.formats().size(); ++i) {
        Bytes b;
        // Must match formatIndex(): the first custom code is 164, the second 165.
        b.u16(quint16(kFirstCustomFormat + i));
        b.unicode(cut(styles.formats().at(i), 255), false);
        s.record(Rec::Format, b);
    }

    // XF records are numbered by their order: one plus fourteen style records are 0 to 14, the
    // default cell format is 15, and the collected ones follow from 16.
    writeStyleXf(s, 0, 0x00);
    for (int i = 1; i < 15; ++i)
        writeStyleXf(s, 0, 0xF4);
    writeCellXf(s, CellFormat(), styles);
    for (const CellFormat& f : styles.xfs())
        writeCellXf(s, f, styles);

    Bytes style;
    style.u16(0x8000); // built-in style on XF 0
    style.u8(0); // "Normal"
    style.u8(0xFF);
    s.record(Rec::Style, style);

    if (styles.paletteChanged()) {
        Bytes b;
        b.u16(56);
        for (int i = 0; i < 56; ++i) {
            const QRgb c = styles.palette()[i];
            b.u8(quint8(qRed(c)));
            b.u8(quint8(qGreen(c)));
            b.u8(quint8(qBlue(c)));
            b.u8(0);
        }
        s.record(Rec::Palette, b);
    }

    QVector<int> sheetOffsetFields;
    for (int i = 0; i < workbook.sheetCount(); ++i) {
        Bytes b;
        b.u32(0); // patched below
        b.u8(0); // visible
        b.u8(0); // worksheet
        // Sheet names are limited to 31 characters. An unnamed sheet is numbered from 1 by its
        // position, so the second one becomes "Foglio2".
        QString name = cut(workbook.sheet(i).name(), 31);
        if (name.isEmpty())
            name = QStringLiteral("Foglio%1").arg(i + 1);
        b.unicode(name, true);
        // The offset field is the first thing in the record's body, 4 header bytes after the
        // current position, so this must be noted before the record is written.
        sheetOffsetFields.append(s.pos() + 4);
        s.record(Rec::BoundSheet, b);
    }

    // The string index stores absolute stream positions. They hold because later code only appends
    // or overwrites in place.
    writeSst(s, strings, references);
    s.record(Rec::Eof, QByteArray());

    for (int i = 0; i < workbook.sheetCount(); ++i) {
        // The current position is where this sheet's BOF is about to start, so the patch must come
        // before writeSheet().
        s.patchU32(sheetOffsetFields.at(i), quint32(s.pos()));
        writeSheet(s, workbook.sheet(i), i == 0, plans[size_t(i)]);
    }

    QByteArray out = s.data();
    // Compound files store streams shorter than 4096 bytes in a separate area of small blocks;
    // padding puts the stream in ordinary sectors. The zeros follow the last EOF record.
    if (out.size() < 4096)
        out.append(QByteArray(4096 - out.size(), '\0'));
    return out;
}

QByteArray XlsWriter::toXls(const Workbook& workbook, QString* errorString)
{
    const QByteArray stream = workbookStream(workbook, errorString);
    if (stream.isEmpty())
        return {};

    static std::once_flag gsfReady;
    // Initialises libgsf once per process, even when several threads export at the same time.
    std::call_once(gsfReady, [] { gsf_init(); });

    GsfOutput* memory = gsf_output_memory_new();
    GsfOutfile* ole = gsf_outfile_msole_new(memory);
    // Readers of BIFF8 files look for the stream under exactly this name.
    GsfOutput* child = gsf_outfile_new_child(ole, "Workbook", FALSE);
    bool ok = child
        && gsf_output_write(
            child, size_t(stream.size()), reinterpret_cast<const guint8*>(stream.constData()));
    if (child) {
        // The close stands before the && so that it also runs after a failed write. The child must
        // be closed before its container.
        ok = gsf_output_close(child) && ok;
        g_object_unref(child);
    }
    // Closing the container completes the compound file in memory, so the bytes may be fetched
    // only after this.
    ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
    g_object_unref(ole);

    QByteArray file;
    if (ok) {
        const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
        // The bytes belong to the memory output, so they are copied before it is released.
        file = QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(gsf_output_size(memory)));
    }
    if (!gsf_output_is_closed(memory))
        gsf_output_close(memory);
    g_object_unref(memory);
    if (!ok && errorString)
        *errorString = QStringLiteral("Impossibile comporre il file del foglio di lavoro.");
    return file;
}

bool XlsWriter::write(const Workbook& workbook, const QString& fileName, QString* errorString)
{
    const QByteArray file = toXls(workbook, errorString);
    if (file.isEmpty())
        return false;
    QSaveFile out(fileName);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure at any
    // step leaves an existing file as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size() || !out.commit()) {
        if (errorString)
            *errorString
                = QStringLiteral("Impossibile scrivere il file %1: %2").arg(fileName, out.errorString());
        return false;
    }
    return true;
}
