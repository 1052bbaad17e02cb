/*
 * Turns the signals a dataset sends about its view into the begin and end calls Qt's model classes
 * need, and turns cell edits and selection moves back into cursor moves, edits and posts. After
 * construction the cached row count changes between a begin call and its end call, so attached
 * views see the count they were told. m_changing is above zero while such a change runs and
 * m_syncing is set while cursor and selection are being matched; both stop the two directions from
 * driving each other. A DataSetError raised on either path leaves as errorOccurred().
 */
#include "platform/dataset/DataSetModel.h"

#include "platform/dataset/DataSet.h"

#include <QItemSelectionModel>

namespace dataset {

DataSetModel::DataSetModel(DataSet* dataSet, QObject* parent)
    : QAbstractTableModel(parent)
    , m_dataSet(dataSet)
{
    Q_ASSERT(dataSet);
    // Read once before the first signal, so a model made over an open dataset shows its rows
    // without waiting for a reset.
    resolveColumns();
    m_rowCount = dataSet->viewRowCount();

    connect(dataSet, &DataSet::viewAboutToReset, this, [this] {
        // Raised before the begin call, because a selection model may react to that call by moving
        // its current row, which must not move the cursor.
        ++m_changing;
        beginResetModel();
    });
    connect(dataSet, &DataSet::viewReset, this, [this] {
        // Columns and row count must be current before endResetModel(), since views ask for them
        // again from inside that call.
        resolveColumns();
        m_rowCount = m_dataSet->viewRowCount();
        endResetModel();
        --m_changing;
    });
    connect(dataSet, &DataSet::viewRowsAboutToBeInserted, this, [this](int first, int last) {
        ++m_changing;
        beginInsertRows({}, first, last);
    });
    connect(dataSet, &DataSet::viewRowsInserted, this, [this] {
        m_rowCount = m_dataSet->viewRowCount();
        endInsertRows();
        --m_changing;
    });
    connect(dataSet, &DataSet::viewRowsAboutToBeRemoved, this, [this](int first, int last) {
        ++m_changing;
        beginRemoveRows({}, first, last);
    });
    connect(dataSet, &DataSet::viewRowsRemoved, this, [this] {
        m_rowCount = m_dataSet->viewRowCount();
        endRemoveRows();
        --m_changing;
    });
    connect(dataSet, &DataSet::viewRowAboutToBeMoved, this, [this](int from, int to) {
        ++m_changing;
        // Qt wants the row to insert before, counted as the rows stand before the move. Moving row
        // 2 down to 5 passes 6, moving row 5 up to 2 passes 2.
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    });
    connect(dataSet, &DataSet::viewRowMoved, this, [this] {
        endMoveRows();
        --m_changing;
    });
    connect(dataSet, &DataSet::viewRowChanged, this, [this](int row) {
        if (row >= 0 && row < m_rowCount && !m_columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    });
    connect(dataSet, &DataSet::viewFieldChanged, this, [this](Field*) {
        const int row = m_dataSet->currentRow();
        // Get-text handlers may read other fields, so the whole row is refreshed.
        if (row >= 0 && row < m_rowCount && !m_columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    });
    connect(dataSet, &DataSet::viewCurrentChanged, this, [this](int) { selectCurrent(); });
    // By the time this signal comes the QPointer is already null, so the model empties itself
    // without asking the dataset anything.
    connect(dataSet, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_rowCount = 0;
        m_columns.clear();
        endResetModel();
    });
}

DataSetModel::~DataSetModel() = default;

DataSet* DataSetModel::dataSet() const { return m_dataSet; }

// Changes the column list without telling views, so once views are attached it belongs between
// begin and end calls. Chosen columns keep their place when their field is missing, with index -1
// until a later call finds it.
void DataSetModel::resolveColumns()
{
    if (!m_dataSet)
        return;
    if (m_allFields) {
        QList<Column> columns;
        for (int i = 0; i < m_dataSet->fieldCount(); ++i) {
            const QString name = m_dataSet->field(i)->name();
            // A title set by setHeaderData() stays while the field does.
            QString title = name;
            for (const Column& old : std::as_const(m_columns)) {
                if (old.field.compare(name, Qt::CaseInsensitive) == 0)
                    title = old.title;
            }
            columns.append({ name, title, i });
        }
        // Assigned after the loop, which still reads the old titles from m_columns.
        m_columns = columns;
        return;
    }
    for (Column& c : m_columns) {
        const Field* f = m_dataSet->findField(c.field);
        c.fieldIndex = f ? f->index() : -1;
    }
}

void DataSetModel::setColumns(const QStringList& fieldNames)
{
    beginResetModel();
    m_allFields = false;
    m_columns.clear();
    for (const QString& name : fieldNames)
        m_columns.append({ name, name, -1 });
    resolveColumns();
    endResetModel();
}

void DataSetModel::addColumn(const QString& fieldName, const QString& title)
{
    // The first column chosen by hand drops the automatic ones in a reset of its own, so the
    // insert below starts from an empty list.
    if (m_allFields) {
        beginResetModel();
        m_allFields = false;
        m_columns.clear();
        endResetModel();
    }
    const int column = int(m_columns.size());
    beginInsertColumns({}, column, column);
    m_columns.append({ fieldName, title.isEmpty() ? fieldName : title, -1 });
    resolveColumns();
    endInsertColumns();
}

void DataSetModel::resetColumns()
{
    beginResetModel();
    m_allFields = true;
    // Emptying the list first makes the titles fall back to the field names, because
    // resolveColumns() finds no old ones to carry over.
    m_columns.clear();
    resolveColumns();
    endResetModel();
}

QString DataSetModel::columnField(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).field : QString();
}

int DataSetModel::columnOf(const QString& fieldName) const
{
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).field.compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// Gives -1 both for a column out of range and for one whose field was not found.
int DataSetModel::fieldIndexAt(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).fieldIndex : -1;
}

int DataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rowCount; }

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!m_dataSet || !index.isValid() || index.row() >= m_dataSet->viewRowCount())
        return {};
    const int fi = fieldIndexAt(index.column());
    const Field* f = m_dataSet->field(fi);
    if (!f)
        return {};
    const int row = index.row();
    const bool isBool = f->type() == FieldType::Boolean;
    switch (role) {
    case Qt::DisplayRole:
        // Keeps "True" or "False" from appearing beside the check box, while a handler's own text
        // is still shown.
        if (isBool && !f->onGetText())
            return {};
        return m_dataSet->displayTextAt(row, fi);
    case Qt::EditRole: {
        if (f->onGetText() || f->isText())
            return m_dataSet->textAt(row, fi);
        return m_dataSet->valueAt(row, fi);
    }
    case Qt::CheckStateRole:
        if (!isBool)
            return {};
        // A null also reads as unchecked, so this role cannot tell it from false; ValueRole can.
        return m_dataSet->valueAt(row, fi).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (!f->isText() && !isBool && valueMetaType(f->type()) != QMetaType::fromType<QDate>())
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    case ValueRole:
        return m_dataSet->valueAt(row, fi);
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole) && section >= 0
        && section < m_columns.size())
        return m_columns.at(section).title;
    // Row headers and sections out of range get Qt's default answer.
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool DataSetModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0
        || section >= m_columns.size())
        return false;
    m_columns[section].title = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !m_dataSet)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Field* f = m_dataSet->field(fieldIndexAt(index.column()));
    if (f && !f->isReadOnly() && !m_dataSet->isReadOnly()) {
        flags |= Qt::ItemIsEditable;
        if (f->type() == FieldType::Boolean)
            flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_dataSet || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    if (role != Qt::EditRole && role != Qt::CheckStateRole)
        return false;
    Field* f = m_dataSet->field(fieldIndexAt(index.column()));
    if (!f)
        return false;
    try {
        // The setters below act on the current record, so the cursor moves first. Leaving another
        // record with a pending edit may post it, and a failure of that post is caught here too.
        moveCursorTo(index.row());
        m_dataSet->edit();
        // A partially checked state counts as false. Text goes through setText() and so reaches a
        // set-text handler; other types go straight to setValue().
        if (role == Qt::CheckStateRole)
            f->setAsBoolean(value.toInt() == Qt::Checked);
        else if (value.metaType() == QMetaType::fromType<QString>())
            f->setText(value.toString());
        else
            f->setValue(value);
        // Without this post the record stays in edit state, and further cells of the same row join
        // the same pending edit.
        if (m_postOnEdit)
            m_dataSet->post();
        return true;
    } catch (const DataSetError& e) {
        // When edits are not posted one by one, the pending edit is kept, so changes made earlier
        // to other cells are not lost with the failed one.
        if (m_postOnEdit)
            m_dataSet->cancel();
        emit errorOccurred(e.message());
        return false;
    }
}

void DataSetModel::moveCursorTo(int row)
{
    // Returning here leaves a pending edit on the current row open.
    if (m_dataSet->currentRow() == row)
        return;
    // Posting a pending edit may move rows, so the target is held by its record.
    const Bookmark target = m_dataSet->bookmarkAt(row);
    // If the posted record sorts from row 0 to row 4, a target at row 3 slides to row 2; the
    // bookmark still finds it, and the row number serves only as a fallback.
    m_dataSet->checkBrowseMode();
    if (!target.isNull() && m_dataSet->bookmarkValid(target))
        m_dataSet->gotoBookmark(target);
    else if (row < m_dataSet->viewRowCount())
        m_dataSet->moveToRow(row);
}

// Serves one selection model at a time: the old one is disconnected first, and null just unbinds.
// The selection must belong to a view of this model, because selectCurrent() hands it this model's
// indexes.
void DataSetModel::bindSelectionModel(QItemSelectionModel* selection)
{
    if (m_selection)
        disconnect(m_selection, nullptr, this, nullptr);
    m_selection = selection;
    if (!selection)
        return;
    connect(selection, &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current, const QModelIndex&) { onSelectionCurrentChanged(current); });
    // At binding the dataset's cursor wins over whatever the selection had.
    selectCurrent();
}

void DataSetModel::selectCurrent()
{
    if (!m_selection || !m_dataSet || m_syncing || m_changing > 0)
        return;
    const int row = m_dataSet->currentRow();
    if (row < 0 || row >= m_rowCount || m_columns.isEmpty())
        return;
    if (m_selection->currentIndex().row() == row)
        return;
    // Keeps the user's column where it can: no current index (-1) becomes 0, and column 5 of a
    // three-column model becomes 2.
    const int column = qMax(0, m_selection->currentIndex().column());
    // setCurrentIndex() emits currentRowChanged at once, and the flag keeps that from moving the
    // cursor again.
    m_syncing = true;
    m_selection->setCurrentIndex(index(row, qMin(column, int(m_columns.size()) - 1)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
}

void DataSetModel::onSelectionCurrentChanged(const QModelIndex& current)
{
    if (m_syncing || m_changing > 0 || !m_dataSet || !current.isValid())
        return;
    if (current.row() == m_dataSet->currentRow())
        return;
    // Holds back selectCurrent() while the cursor moves; it must be cleared before the call at the
    // end, which would otherwise return at once.
    m_syncing = true;
    try {
        moveCursorTo(current.row());
    } catch (const DataSetError& e) {
        emit errorOccurred(e.message());
    }
    m_syncing = false;
    // The cursor may have landed elsewhere (a posted record moved, a failed post kept it).
    selectCurrent();
}

} // namespace dataset
