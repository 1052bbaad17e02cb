#pragma once

#include <QColor>
#include <QString>
#include <QVariant>
#include <QVector>
#include <deque>
#include <map>
#include <vector>

/// In-memory spreadsheet: sheets of formatted cells, merged areas and column widths, as far as the
/// program's exports need them. `XlsWriter` turns it into an ".XLS" (BIFF8) file.
///
/// Rows and columns count from 0. The limits of the file format (65536 rows, 256 columns, 32767
/// characters per text) are checked by the writer, not here.

enum class HorizontalAlignment {
    General, ///< text left, numbers right
    Left,
    Center,
    Right,
    Fill,
    Justify,
    CenterAcross,
};

enum class VerticalAlignment { Top, Center, Bottom, Justify };

/// Line styles of a cell border; the values are those of the file format.
enum class BorderStyle {
    None = 0,
    Thin = 1,
    Medium = 2,
    Dashed = 3,
    Dotted = 4,
    Thick = 5,
    Double = 6,
    Hair = 7,
    MediumDashed = 8,
    DashDot = 9,
    MediumDashDot = 10,
    DashDotDot = 11,
    MediumDashDotDot = 12,
    SlantDashDot = 13,
};

struct CellFont
{
    QString name = QStringLiteral("Arial");
    double sizePt = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color; ///< invalid: the automatic (window text) colour

    bool operator==(const CellFont&) const = default;
};

struct CellBorders
{
    BorderStyle left = BorderStyle::None;
    BorderStyle right = BorderStyle::None;
    BorderStyle top = BorderStyle::None;
    BorderStyle bottom = BorderStyle::None;
    QColor color; ///< invalid: black

    bool operator==(const CellBorders&) const = default;
};

struct CellFormat
{
    CellFont font;
    QColor fill; ///< invalid: no background
    HorizontalAlignment horizontal = HorizontalAlignment::General;
    VerticalAlignment vertical = VerticalAlignment::Bottom;
    bool wrap = false;
    CellBorders borders;
    /// Built-in number format of the file format (0 General, 1 "0", 2 "0.00", 3 "#,##0",
    /// 4 "#,##0.00", ... up to 49); used when `numberFormat` is empty.
    int builtinNumberFormat = 0;
    /// A format code of our own, e.g. "#,#0.0"; overrides `builtinNumberFormat` when not empty.
    QString numberFormat;

    bool operator==(const CellFormat&) const = default;
};

/// One cell: a value (invalid QVariant: blank, QString: text, double: number) and its format.
struct Cell
{
    QVariant value;
    CellFormat format;
};

/// A rectangle of cells, both corners included.
struct CellRange
{
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;

    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool operator==(const CellRange&) const = default;
};

class Sheet
{
public:
    explicit Sheet(QString name = QString());

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    /// The cell at (row, column), created blank with the default format when missing. The
    /// reference stays valid while the sheet lives, whatever cells are added later.
    Cell& cell(int row, int column);
    /// The cell at (row, column), or nullptr when it was never created.
    const Cell* findCell(int row, int column) const;

    /// A created cell of a row: its column and where `at()` finds it.
    struct CellRef
    {
        int column;
        quint32 index;
    };
    /// The rows that have cells, ordered; the cells of each row ordered by column.
    const std::map<int, std::vector<CellRef>>& rows() const { return m_rows; }
    const Cell& at(const CellRef& ref) const { return m_cells[ref.index]; }
    /// Number of created cells.
    qsizetype cellCount() const { return qsizetype(m_cells.size()); }

    /// Merges the range; the value and format of its top-left cell are what the file shows.
    void mergeCells(const CellRange& range) { m_merges.append(range); }
    const QVector<CellRange>& mergedRanges() const { return m_merges; }

    /// Column width in 1/256 of the width of the digit "0" of the default font.
    void setColumnWidth(int column, int units) { m_columnWidths[column] = units; }
    /// Column width in screen pixels at the default font (a digit is 7 pixels wide, plus 5
    /// pixels of padding), converted to the unit of `setColumnWidth`.
    void setColumnWidthPixels(int column, int pixels);
    /// Width in 1/256 of a digit, or -1 when the column keeps the default width.
    int columnWidth(int column) const;
    const std::map<int, int>& columnWidths() const { return m_columnWidths; }

    /// Fixed height of a row in points. Rows without one get a height fitted to their fonts and
    /// wrapped lines.
    void setRowHeight(int row, double points) { m_rowHeights[row] = points; }
    const std::map<int, double>& rowHeights() const { return m_rowHeights; }

private:
    QString m_name;
    // The cells in the order they were created (a deque keeps them in place as it grows), and
    // per row their columns in order.
    std::deque<Cell> m_cells;
    std::map<int, std::vector<CellRef>> m_rows;
    QVector<CellRange> m_merges;
    std::map<int, int> m_columnWidths;
    std::map<int, double> m_rowHeights;
};

class Workbook
{
public:
    /// Appends a sheet; the reference stays valid while the workbook lives.
    Sheet& addSheet(const QString& name);
    int sheetCount() const { return int(m_sheets.size()); }
    Sheet& sheet(int index) { return m_sheets.at(size_t(index)); }
    const Sheet& sheet(int index) const { return m_sheets.at(size_t(index)); }

private:
    std::deque<Sheet> m_sheets;
};
