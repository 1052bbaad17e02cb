#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <Qt>

class QTextCursor;

/// The character and paragraph state a rich-text format bar shows and changes, worked out on a
/// QTextCursor so that it runs headless.
namespace richedit {

/// A style the format bar switches on and off.
enum class FontStyle { Bold, Italic, Underline };

/// Paragraph alignment as the format bar shows it. Leading and absolute left are Left, trailing
/// and absolute right are Right.
enum class ParagraphAlignment { Left, Center, Right, Justify };

/// What the buttons of a format bar show for a selection.
struct SelectionFormat
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    ParagraphAlignment alignment = ParagraphAlignment::Left;

    friend bool operator==(const SelectionFormat&, const SelectionFormat&) = default;
};

/// The state of \a cursor's selection. A style holds only when every selected character has it
/// (paragraph breaks and table-cell boundaries are not characters); without a selection it is
/// the style text typed at the caret gets. The alignment is that of the paragraph holding the
/// caret. Example: "ab" with only "a" bold, both selected: bold false; "a" selected: bold true.
SelectionFormat selectionFormat(const QTextCursor& cursor);

/// Whether \a style is set in the character format \a format.
bool hasStyle(const QTextCharFormat& format, FontStyle style);
/// A format that merged into a selection sets \a style (\a on) or clears it, and nothing else.
QTextCharFormat styleFormat(FontStyle style, bool on);

ParagraphAlignment alignmentOf(Qt::Alignment alignment);
/// The Qt alignment a paragraph gets for \a alignment (left and right are absolute, as the RTF
/// writer reads them).
Qt::Alignment qtAlignment(ParagraphAlignment alignment);

/// One item of the text colour menu: its caption and its Windows colour value (red in the low
/// byte, then green, then blue).
struct TextColor
{
    QString caption;
    int tag = 0;
};

/// The sixteen text colours, in menu order: "Nero" 0, "Marrone" 128, ... "Bianco" 16777215.
const QList<TextColor>& textColors();

/// The colour of a Windows colour value: 255 is pure red, 16711680 pure blue.
QColor colorFromTag(int tag);

} // namespace richedit
