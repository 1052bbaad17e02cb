/*
 * Translates between the formatting stored in a QTextDocument and the plain values a format bar
 * works with. Reading starts in selectionFormat, which folds the styles of the selected fragments
 * together through hasStyle and maps the alignment with alignmentOf. For the other direction,
 * styleFormat and qtAlignment build values that the caller applies; nothing here changes a
 * document.
 */
#include "frame/core/RichEditFormat.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace richedit {

namespace {

    // The styles start true because add() combines them with AND: one fragment without a style
    // turns it off for good. `any` tells a real "all true" from a scan that met no text.
    struct StyleScan
    {
        bool bold = true;
        bool italic = true;
        bool underline = true;
        bool any = false;

        void add(const QTextCharFormat& format)
        {
            any = true;
            bold = bold && hasStyle(format, FontStyle::Bold);
            italic = italic && hasStyle(format, FontStyle::Italic);
            underline = underline && hasStyle(format, FontStyle::Underline);
        }
    };

    // Every fragment of text overlapping [start, end); QTextCharFormat of a single character
    // would tell only of the first one.
    StyleScan scanSelection(const QTextDocument& document, int start, int end)
    {
        StyleScan scan;
        for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
             block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid())
                    continue;
                const int fragmentEnd = fragment.position() + fragment.length();
                // Both ranges are half-open, so a fragment that merely touches the selection is
                // skipped: with start 5, a fragment at 2 of length 3 ends at 5 and does not count.
                if (fragmentEnd <= start || fragment.position() >= end)
                    continue;
                scan.add(fragment.charFormat());
                // No later fragment can turn a style back on, so the scan may stop here.
                if (!scan.bold && !scan.italic && !scan.underline)
                    return scan;
            }
        }
        return scan;
    }

} // namespace

bool hasStyle(const QTextCharFormat& format, FontStyle style)
{
    switch (style) {
    case FontStyle::Bold:
        return format.fontWeight() >= QFont::DemiBold;
    case FontStyle::Italic:
        return format.fontItalic();
    case FontStyle::Underline:
        // fontUnderline() alone misses dashed or wavy lines, so the style property is read too.
        // The spell checker's mark is not formatting and does not count.
        return format.fontUnderline()
            || (format.hasProperty(QTextFormat::TextUnderlineStyle)
                && format.underlineStyle() != QTextCharFormat::NoUnderline
                && format.underlineStyle() != QTextCharFormat::SpellCheckUnderline);
    }
    return false;
}

QTextCharFormat styleFormat(FontStyle style, bool on)
{
    // A merge overwrites just the properties present in the format, so switching off must store an
    // explicit value (Normal, false) instead of leaving the property out.
    QTextCharFormat format;
    switch (style) {
    case FontStyle::Bold:
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        break;
    case FontStyle::Italic:
        format.setFontItalic(on);
        break;
    case FontStyle::Underline:
        format.setFontUnderline(on);
        break;
    }
    return format;
}

SelectionFormat selectionFormat(const QTextCursor& cursor)
{
    SelectionFormat state;
    state.alignment = alignmentOf(cursor.blockFormat().alignment());
    StyleScan scan;
    if (cursor.hasSelection() && cursor.document())
        scan = scanSelection(*cursor.document(), cursor.selectionStart(), cursor.selectionEnd());
    // A selection of nothing but paragraph breaks also ends here. Without this fallback the
    // initial true values would show all three styles as set.
    if (!scan.any) {
        scan = StyleScan {};
        scan.add(cursor.charFormat());
    }
    state.bold = scan.bold;
    state.italic = scan.italic;
    state.underline = scan.underline;
    return state;
}

ParagraphAlignment alignmentOf(Qt::Alignment alignment)
{
    // Vertical flags are masked out first. When several horizontal flags are set the first test
    // that matches wins, and a value with none of them counts as Left.
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignJustify)
        return ParagraphAlignment::Justify;
    if (horizontal & Qt::AlignHCenter)
        return ParagraphAlignment::Center;
    if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
        return ParagraphAlignment::Right;
    return ParagraphAlignment::Left;
}

Qt::Alignment qtAlignment(ParagraphAlignment alignment)
{
    switch (alignment) {
    case ParagraphAlignment::Left:
        return Qt::AlignLeft | Qt::AlignAbsolute;
    case ParagraphAlignment::Center:
        return Qt::AlignHCenter;
    case ParagraphAlignment::Right:
        return Qt::AlignRight | Qt::AlignAbsolute;
    case ParagraphAlignment::Justify:
        return Qt::AlignJustify;
    }
    return Qt::AlignLeft | Qt::AlignAbsolute;
}

const QList<TextColor>& textColors()
{
    static const QList<TextColor> colors {
        { QStringLiteral("Nero"), 0 },
        { QStringLiteral("Marrone"), 128 },
        { QStringLiteral("Verde"), 32768 },
        { QStringLiteral("Verde oliva"), 32896 },
        { QStringLiteral("Blu scuro"), 8388608 },
        { QStringLiteral("Viola"), 8388736 },
        { QStringLiteral("Verde azzuro"), 8421376 },
        { QStringLiteral("Grigio"), 8421504 },
        { QStringLiteral("Argento"), 12632256 },
        { QStringLiteral("Rosso"), 255 },
        { QStringLiteral("Verde limone"), 65280 },
        { QStringLiteral("Giallo"), 65535 },
        { QStringLiteral("Blu"), 16711680 },
        { QStringLiteral("Fucsia"), 16711935 },
        { QStringLiteral("Celeste"), 16776960 },
        { QStringLiteral("Bianco"), 16777215 },
    };
    return colors;
}

// Example: 8388736 is 0x800080, which gives red 128, green 0 and blue 128. Bits above the third
// byte are ignored.
QColor colorFromTag(int tag) { return QColor(tag & 0xFF, (tag >> 8) & 0xFF, (tag >> 16) & 0xFF); }

} // namespace richedit
