#pragma once

#include "case/core/ListDisplayTexts.h"
#include "platform/dataset/DataSetModel.h"

#include <QList>
#include <QString>
#include <QTableView>
#include <functional>

/// A dataset model whose columns may show a text composed from the row instead of the column's
/// own value (see listtexts).
class ListGridModel : public dataset::DataSetModel
{
    Q_OBJECT

public:
    using ColumnText = std::function<QString(const listtexts::FieldText&)>;

    using dataset::DataSetModel::DataSetModel;

    /// Adds a column for \a fieldName titled \a title, showing \a text when given.
    void addTextColumn(const QString& fieldName, const QString& title, ColumnText text = {});

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    /// Read-only: the record is edited in the detail group, and the print mark is toggled by the
    /// window's commands, not by a click on the check box.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<ColumnText> m_texts;
};

/// A list grid of a case page: a read-only QTableView named like the program's grid
/// (`cxGridATTI`; the grid and its table view are one widget here), whose dynamic property "tag"
/// holds the grid's tag. Rows are selected whole, several at a time.
class ListGrid : public QTableView
{
    Q_OBJECT

public:
    explicit ListGrid(const QString& gridName, QWidget* parent = nullptr);

    /// Shows \a model; for a dataset model also keeps the dataset's cursor and the current row in
    /// step.
    void setModel(QAbstractItemModel* model) override;

protected:
    /// Without rows the list shows the empty-list hint (paintEmptyListText()).
    void paintEvent(QPaintEvent* event) override;
};
