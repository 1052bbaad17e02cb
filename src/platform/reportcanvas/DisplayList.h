#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>
#include <variant>

/// The value types of the report canvas and the display list it records for each page.
///
/// Units: millimetres from the top-left corner of the page, Y downwards; font sizes in points.

enum class TextAlign { Left, Center, Right, Justify };

enum class PageOrientation { Portrait, Landscape };

/// Font of the canvas. Text is always drawn without ligatures, kerning or hinting, so that the
/// measured widths do not depend on the output resolution and extracted text stays plain.
struct ReportFont
{
    QString family = QStringLiteral("Arial");
    double sizePt = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;

    bool operator==(const ReportFont&) const = default;

    /// The Qt font: point size, styles and the no-shaping, no-hinting, no-kerning strategy.
    QFont toQFont() const;
};

/// Pen of lines, frames and column rules. A width of 0 is a hairline (the thinnest line the
/// output device draws).
struct ReportPen
{
    QColor color = Qt::black;
    double widthMm = 0;
    Qt::PenStyle style = Qt::SolidLine;

    bool operator==(const ReportPen&) const = default;

    /// The pen widths of the old report engine were in 1/1000 inch; 1 or less is a hairline.
    static double engineWidthToMm(int width) { return width <= 1 ? 0.0 : width * 0.0254; }
};

/// Sides of a column that get a rule.
enum class Rule : unsigned { None = 0, Left = 1, Right = 2, Top = 4, Bottom = 8, All = 15 };
constexpr Rule operator|(Rule a, Rule b) { return Rule(unsigned(a) | unsigned(b)); }
constexpr bool operator&(Rule a, Rule b) { return (unsigned(a) & unsigned(b)) != 0; }

/// A column (tab stop) of the current line: text printed into it is aligned inside its inset and
/// cut, character by character, to its width; its shading fills the cell behind the text and its
/// rules run along the cell's edges over the height of the line.
struct ReportColumn
{
    double x = 0; ///< left edge, mm from the left edge of the page
    double width = 0; ///< mm
    TextAlign align = TextAlign::Left;
    Rule rules = Rule::None;
    int shadePercent = 0; ///< grey level: 0 none, 100 black
    double insetMm = 0; ///< space kept free on the left and right inside the column

    bool operator==(const ReportColumn&) const = default;

    /// Column insets of the old report engine were in 1/100 inch.
    static double engineInsetToMm(int inset) { return inset * 0.254; }
};

/// A run of text with its baseline at `baseline`, starting at `x`.
struct TextRun
{
    double x = 0;
    double baseline = 0;
    QString text;
    ReportFont font;
    double width = 0; ///< measured width, mm (word spacing included)
    double wordSpacing = 0; ///< extra space added to every blank (justified lines), mm
    /// Set while the text holds the total-pages placeholder: where it goes once the total is known.
    struct Deferred
    {
        TextAlign align = TextAlign::Left;
        double left = 0; ///< text area, mm
        double right = 0; ///< text area, mm
        bool cut = false; ///< cut to the text area
    };
    std::optional<Deferred> deferred;
};

struct LineShape
{
    QPointF from;
    QPointF to;
    ReportPen pen;
};

/// A rectangle, filled and/or framed.
struct RectShape
{
    QRectF rect;
    std::optional<QColor> fill;
    std::optional<ReportPen> frame;
};

/// A picture stretched into a rectangle.
struct PictureShape
{
    QRectF rect;
    QImage image;
};

using DisplayItem = std::variant<TextRun, LineShape, RectShape, PictureShape>;

/// One page: its orientation and size and what is drawn on it, in drawing order.
struct PageRecord
{
    PageOrientation orientation = PageOrientation::Portrait;
    QSizeF size; ///< mm
    QVector<DisplayItem> items;

    /// The texts of the page in drawing order.
    QStringList texts() const;
    /// The text runs of the page in drawing order.
    QVector<TextRun> textRuns() const;
    /// The first text run whose text equals `text`, if any.
    std::optional<TextRun> findText(const QString& text) const;
};
