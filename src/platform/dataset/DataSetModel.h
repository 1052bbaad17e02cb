#pragma once

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QList>
#include <QPointer>
#include <QStringList>

namespace dataset {

class DataSet;

/// A table model over the view of a DataSet: one row per view row (index order, range and filter
/// applied, a pending insert included), one column per chosen field.
///
/// - Columns: every field in field order, titled with the field name, unless setColumns() or
///   addColumn() chose some; columns are found by field name again whenever the dataset resets,
///   so a model may be made before the dataset is loaded.
/// - Roles: DisplayRole is the field's display text (get-text handler included, empty for
///   Boolean fields, which give CheckStateRole instead); EditRole is the text for editing when
///   the field has a get-text handler, else the typed value; ValueRole is the stored value
///   (invalid for null); numbers are right-aligned.
/// - Editing: setData() makes the row current, puts the dataset in edit state and stores the
///   value (a text through the field's set-text handler); with postOnEdit() (the default) it then
///   posts. A DataSetError is caught: the edit is cancelled, errorOccurred() carries the message
///   and setData() returns false. Read-only datasets and fields give no ItemIsEditable.
/// - The model follows the dataset's view signals, so it stands still while the dataset's
///   controls are disabled and resets once when they are enabled again.
/// - bindSelectionModel() keeps a selection model's current row and the dataset's cursor in step
///   both ways (a view click moves the cursor, a dataset move selects the row).
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        ValueRole = Qt::UserRole + 1,
    };

    explicit DataSetModel(DataSet* dataSet, QObject* parent = nullptr);
    ~DataSetModel() override;

    DataSet* dataSet() const;

    /// Shows the fields \a fieldNames, titled with their names.
    void setColumns(const QStringList& fieldNames);
    /// Adds a column for \a fieldName titled \a title (the field name when empty).
    void addColumn(const QString& fieldName, const QString& title = {});
    /// Back to one column per field.
    void resetColumns();
    QString columnField(int column) const;
    /// The column of \a fieldName (ignoring case), -1 when it has none.
    int columnOf(const QString& fieldName) const;

    bool postOnEdit() const { return m_postOnEdit; }
    void setPostOnEdit(bool post) { m_postOnEdit = post; }

    void bindSelectionModel(QItemSelectionModel* selection);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(
        int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void errorOccurred(const QString& message);

private:
    struct Column
    {
        QString field;
        QString title;
        int fieldIndex = -1;
    };

    void resolveColumns();
    int fieldIndexAt(int column) const;
    void selectCurrent();
    void moveCursorTo(int row);
    void onSelectionCurrentChanged(const QModelIndex& current);

    QPointer<DataSet> m_dataSet;
    QList<Column> m_columns;
    bool m_allFields = true;
    int m_rowCount = 0;
    int m_changing = 0;
    bool m_postOnEdit = true;
    bool m_syncing = false;
    QPointer<QItemSelectionModel> m_selection;
};

} // namespace dataset
