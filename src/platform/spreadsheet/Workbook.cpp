/*
 * Stores cells in creation order in a deque, while each row keeps a column-sorted list of indices
 * into it. Lookups search the row's list; insertions shift those small references, not the cells.
 */
#include "Workbook.h"

#include <algorithm>
#include <cmath>
#include <utility>

Sheet::Sheet(QString name)
    : m_name(std::move(name))
{
}

Cell& Sheet::cell(int row, int column)
{
    // Sheets are mostly filled row by row, left to right: the last row and column come first.
    const auto last = m_rows.empty() ? m_rows.end() : std::prev(m_rows.end());
    std::vector<CellRef>& cells = last != m_rows.end() && last->first == row ? last->second : m_rows[row];
    auto it = cells.end();
    // A column beyond the last one is appended without a search. With columns 0, 1 and 5 present,
    // asking for 3 inserts before 5.
    if (!cells.empty() && cells.back().column >= column) {
        it = std::lower_bound(
            cells.begin(), cells.end(), column, [](const CellRef& ref, int c) { return ref.column < c; });
        if (it != cells.end() && it->column == column)
            return m_cells[it->index];
    }
    // The index is the deque's size before the cell is appended, so this must precede
    // emplace_back.
    cells.insert(it, CellRef { column, quint32(m_cells.size()) });
    return m_cells.emplace_back();
}

const Cell* Sheet::findCell(int row, int column) const
{
    const auto r = m_rows.find(row);
    if (r == m_rows.end())
        return nullptr;
    const auto it = std::lower_bound(
        r->second.begin(), r->second.end(), column, [](const CellRef& ref, int c) { return ref.column < c; });
    return it != r->second.end() && it->column == column ? &m_cells[it->index] : nullptr;
}

void Sheet::setColumnWidthPixels(int column, int pixels)
{
    // The same rounding as the spreadsheet programs: characters to two decimals, then 1/256.
    const double characters = std::floor(std::max(0, pixels - 5) / 7.0 * 100.0 + 0.5) / 100.0;
    // Example: 64 pixels give 59 / 7 = 8.43 characters, stored as 2158.
    m_columnWidths[column] = int(std::lround(characters * 256.0));
}

int Sheet::columnWidth(int column) const
{
    const auto it = m_columnWidths.find(column);
    return it == m_columnWidths.end() ? -1 : it->second;
}

Sheet& Workbook::addSheet(const QString& name) { return m_sheets.emplace_back(name); }
