#include "Workbook.h"

#include <cmath>
#include <utility>

namespace {
qint64 cellKey(int row, int column) { return qint64(row) * 65536 + column; }
}

Sheet::Sheet(QString name)
    : m_name(std::move(name))
{
}

Cell& Sheet::cell(int row, int column) { return m_cells[cellKey(row, column)]; }

const Cell* Sheet::findCell(int row, int column) const
{
    const auto it = m_cells.find(cellKey(row, column));
    return it == m_cells.end() ? nullptr : &it->second;
}

void Sheet::setColumnWidthPixels(int column, int pixels)
{
    // The same rounding as the spreadsheet programs: characters to two decimals, then 1/256.
    const double characters = std::floor(std::max(0, pixels - 5) / 7.0 * 100.0 + 0.5) / 100.0;
    m_columnWidths[column] = int(std::lround(characters * 256.0));
}

int Sheet::columnWidth(int column) const
{
    const auto it = m_columnWidths.find(column);
    return it == m_columnWidths.end() ? -1 : it->second;
}

Sheet& Workbook::addSheet(const QString& name) { return m_sheets.emplace_back(name); }
