#pragma once

#include "importers/core/SurveyRow.h"

#include <QAbstractTableModel>
#include <QList>

/**
 * The rows read from a survey as the survey dialog lists them, one line per row in PROG order:
 * the tick (IMPORT, user-checkable), "Comune", "Catasto", "Foglio", "Mappale", "Sub." and
 * "Categoria", the three numbers right-aligned. Only the tick can be changed, and a change is
 * stored in the row at once. Rows are neither added nor removed by the view.
 */
class SurveyRowModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        ImportColumn,
        ComuneColumn,
        CatastoColumn,
        FoglioColumn,
        MappaleColumn,
        SubColumn,
        CategoriaColumn,
        ColumnCount,
    };

    explicit SurveyRowModel(QObject* parent = nullptr);

    /// Replaces the rows (the reading of a survey).
    void setRows(QList<SurveyRow> rows);
    const QList<SurveyRow>& rows() const { return m_rows; }

    /// Ticks (true) or unticks every row.
    void setAllTicked(bool ticked);
    /// Ticks or unticks one row (0-based).
    void setTicked(int row, bool ticked);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    QList<SurveyRow> m_rows;
};
