/*
 * Serves a list of survey rows to a Qt view as a flat table: a check box in the first column,
 * read-only text in the others. setRows swaps the whole list under a model reset; after that only
 * the IMPORT flag of a row changes, and dataChanged announces it. A click in the view arrives at
 * setData, which hands it to setTicked. The ticks live in the stored rows themselves, so rows()
 * gives the current choice.
 */
#include "SurveyRowModel.h"

SurveyRowModel::SurveyRowModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void SurveyRowModel::setRows(QList<SurveyRow> rows)
{
    // The reset makes attached views drop indexes and selections that point into the old list.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void SurveyRowModel::setAllTicked(bool ticked)
{
    for (SurveyRow& row : m_rows)
        row.IMPORT = ticked;
    // One signal covers the whole column, from row 0 to size - 1. With an empty list the last row
    // would be -1, which gives no valid index.
    if (!m_rows.isEmpty())
        emit dataChanged(
            index(0, ImportColumn), index(int(m_rows.size()) - 1, ImportColumn), { Qt::CheckStateRole });
}

void SurveyRowModel::setTicked(int row, bool ticked)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].IMPORT = ticked;
    emit dataChanged(index(row, ImportColumn), index(row, ImportColumn), { Qt::CheckStateRole });
}

int SurveyRowModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children in a table model, so a valid parent must give 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SurveyRowModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SurveyRowModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const SurveyRow& row = m_rows.at(index.row());
    const int column = index.column();
    // Handled before the other roles, so the tick cell gives no text and no alignment.
    if (column == ImportColumn)
        return role == Qt::CheckStateRole ? QVariant(row.IMPORT ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role == Qt::TextAlignmentRole) {
        const bool number = column == FoglioColumn || column == MappaleColumn || column == SubColumn;
        return QVariant::fromValue(
            Qt::Alignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case ComuneColumn:
        return row.COMUNE;
    case CatastoColumn:
        return row.CATASTO;
    case FoglioColumn:
        return row.FOGLIO;
    case MappaleColumn:
        return row.MAPPALE;
    case SubColumn:
        return row.SUB;
    case CategoriaColumn:
        return row.CATEGORIA;
    default:
        return {};
    }
}

QVariant SurveyRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers fall to the base class, which numbers them from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ComuneColumn:
        return QStringLiteral("Comune");
    case CatastoColumn:
        return QStringLiteral("Catasto");
    case FoglioColumn:
        return QStringLiteral("Foglio");
    case MappaleColumn:
        return QStringLiteral("Mappale");
    case SubColumn:
        return QStringLiteral("Sub.");
    case CategoriaColumn:
        return QStringLiteral("Categoria");
    default:
        return QString();
    }
}

Qt::ItemFlags SurveyRowModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == ImportColumn)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool SurveyRowModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != ImportColumn || role != Qt::CheckStateRole
        || index.row() >= m_rows.size())
        return false;
    // Qt::PartiallyChecked also counts as unticked, as only Qt::Checked compares equal.
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}
