#pragma once

/// \file
/// The in-memory client dataset: a table of records with a cursor, indexes, ranges, filters, a
/// change log and events, saved to and loaded from data packet files.
///
/// Contract in short (each member says more):
/// - **Fields.** Defined before the dataset opens, either by the program (setFieldDefs(),
///   addField(), then createDataSet()) or by the first packet loaded into a dataset that has none
///   (fromPacket(), loadFromFile()). Lookup by name ignores case; fieldByName() throws, findField()
///   returns null. Program-defined fields live as long as the dataset; packet-defined fields live
///   until close(). Value conversion, text cutting and Bcd rounding: see Field.
/// - **Records** are kept in physical order: appends go to the end; insert() with no active index
///   puts the record before the current one; with an active index an inserted record also goes to
///   the end physically and takes its key position in the view. toPacket() and saveToFile() write
///   every posted record in physical order, whatever index, range or filter is active.
/// - **Cursor.** States Inactive, Browse, Edit, Insert. Field writes go to a record buffer that
///   post() commits and cancel() drops. Navigation, locate(), index, range and filter changes first
///   post a modified buffer and cancel an unmodified one (checkBrowseMode()). bof() is set by
///   first() and by prior() on the first record, eof() by last() and by next() on the last one;
///   both are set on an empty view. recNo() is 1-based; rows of the view API are 0-based.
/// - **Auto-increment** fields get the persisted counter (autoIncValue()) at the post of an insert
///   when they are null; the counter only grows, so a value is never reused after a delete, an undo,
///   a merge or a save and load.
/// - **Indexes** are named, on ";"-separated fields, with the options primary, unique, descending
///   and case-insensitive. Strings sort in Italian collation, with apostrophes and hyphens ignored
///   except as a tie-break (D'Amico sorts with Damiani, Dell'Acqua with Dellacqua); nulls sort
///   first; equal keys keep the order in which they were posted. A post or an addIndex() that
///   would duplicate a unique key throws DataSetError (KeyViolation). A record whose key changes
///   moves to its new place and stays current.
/// - **Range** (setRange()) on the leading fields of the active index and **filter** (setFilter(),
///   setFiltered()) restrict the view; see setFilter() for the expressions.
/// - **Change log** (on by default): every post and delete is one entry; undoLastChange() cancels a
///   pending edit and reverts the last entry; mergeChangeLog() forgets the entries.
/// - **Events** are Qt signals, emitted on the thread that owns the dataset, after the change they
///   report. Slots must not throw. Slots may use the dataset, except from the view signals (see
///   "View signals" below), whose slots must only read.
/// - **Controls.** disableControls()/enableControls() form a nesting counter; while it is above
///   zero the view signals are not emitted (dataset events still are), and the last
///   enableControls() emits one viewReset().
/// - **Errors**: every operation that cannot be carried out throws DataSetError with an Italian
///   message and leaves the dataset as it was.
///
/// Not thread-safe: use a dataset from one thread.

#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDef.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

namespace dataset {

enum class DataSetState {
    Inactive,
    Browse,
    Edit,
    Insert,
};

enum class IndexOption {
    Primary = 0x1,
    Unique = 0x2,
    Descending = 0x4, ///< every field descending (see IndexDef::descFields for some only)
    CaseInsensitive = 0x8, ///< every text field ignoring case (see IndexDef::caseInsFields)
};
Q_DECLARE_FLAGS(IndexOptions, IndexOption)

/// A named index. \c fields, \c descFields and \c caseInsFields are ";"-separated field names.
/// A primary index is unique.
struct IndexDef
{
    QString name;
    QString fields;
    IndexOptions options;
    QString descFields;
    QString caseInsFields;
};

enum class LocateOption {
    CaseInsensitive = 0x1,
    PartialKey = 0x2, ///< a text value matches a field that begins with it
};
Q_DECLARE_FLAGS(LocateOptions, LocateOption)

enum class FilterOption {
    CaseInsensitive = 0x1,
    NoPartialCompare = 0x2, ///< a trailing "*" in a text literal is taken literally
};
Q_DECLARE_FLAGS(FilterOptions, FilterOption)

/// A position that survives posts, deletes of other records and index changes. Null when taken
/// on an empty dataset. Valid (DataSet::bookmarkValid()) while its record exists and is in view.
class Bookmark
{
public:
    Bookmark() = default;
    bool isNull() const { return m_id == 0; }
    friend bool operator==(const Bookmark&, const Bookmark&) = default;

private:
    friend class DataSet;
    explicit Bookmark(quint64 id)
        : m_id(id)
    {
    }
    quint64 m_id = 0;
};

class DataSetPrivate;

/// The client dataset. See the file comment for the contract.
class DataSet : public QObject
{
    Q_OBJECT

public:
    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    /// \name Field definitions
    /// Defining fields is allowed only while the dataset is inactive (DataSetError Definition
    /// otherwise, and for an empty or repeated name). Field pointers stay valid until the field
    /// list is replaced or cleared, or, for fields taken from a packet, until close().
    ///@{
    void setFieldDefs(const QList<FieldDef>& defs);
    void addField(const FieldDef& def);
    void clearFields();
    QList<FieldDef> fieldDefs() const;
    /// Changes the definition of the field \a name in place, also while open in browse state;
    /// every record's value is converted to the new definition (a widened text keeps its text).
    void redefineField(const QString& name, const FieldDef& def);
    int fieldCount() const;
    Field* field(int index) const;
    /// The field named \a name, ignoring case; throws DataSetError (FieldNotFound).
    Field* fieldByName(const QString& name) const;
    /// The field named \a name, ignoring case, or nullptr.
    Field* findField(const QString& name) const;
    /// The fields of a ";"-separated list; throws DataSetError (FieldNotFound).
    QList<Field*> fieldList(const QString& names) const;
    ///@}

    /// \name Opening and closing
    ///@{
    /// Opens the dataset empty with its fields (those a loaded packet defined become its own);
    /// any data it held is dropped and the auto-increment counter starts at 1. Throws
    /// DataSetError (Definition) without fields.
    void createDataSet();
    /// Opens a dataset closed by close() again, empty, with its program-defined fields.
    /// Throws DataSetError (Definition) when it has no fields. Does nothing when open.
    void open();
    /// Drops the records, the change log and the range, and the fields a packet defined; keeps
    /// the program's fields, the index definitions, the filter and the read-only flag.
    void close();
    bool isActive() const;
    DataSetState state() const;
    /// Deletes every record without logging; the auto-increment counter is kept.
    void emptyDataSet();
    bool isReadOnly() const;
    /// A read-only dataset refuses edit(), append(), insert() and deleteRecord().
    void setReadOnly(bool readOnly);
    ///@}

    /// \name Packets and files
    ///@{
    /// Every posted record in physical order (a pending edit is left out), the field
    /// definitions, the auto-increment counter and the parameters kept from the last load.
    DataPacket toPacket() const;
    /// Replaces the content with \a packet and opens the dataset in browse state on its first
    /// record, with an empty change log. It closes the dataset first, so the fields an earlier
    /// packet brought are gone. Without fields the packet's become the dataset's;
    /// otherwise values go to the fields of the same name (converted to their definition) and
    /// packet fields the dataset lacks are added at the end, so that a save writes them back.
    /// The auto-increment counter becomes the packet's, or the highest auto-increment value plus
    /// one when that is higher. Throws DataSetError (InvalidValue) for a value that does not
    /// convert; the dataset is then closed.
    void fromPacket(const DataPacket& packet);
    /// The same as fromPacket(source.toPacket()), at a fraction of the cost: the values are
    /// shared with \a source rather than converted again, and where this dataset ends up with
    /// the same fields as \a source, an index on the same key that \a source has sorted (and
    /// not changed since) is taken over rather than sorted again, as long as the records of this
    /// dataset do not change. The two datasets are independent afterwards: an edit of either
    /// never shows in the other.
    void fromDataSet(const DataSet& source);
    /// Reads a packet file in any form (detected by its first bytes) with fromPacket().
    /// Throws DataSetError (File) with the reader's message.
    void loadFromFile(const QString& path);
    /// Writes toPacket() to \a path atomically; a Binary request for a name ending in ".XML" (any
    /// case) writes plain XML. Throws DataSetError (File) on failure.
    void saveToFile(const QString& path, PacketFormat format = PacketFormat::Binary) const;
    /// The next auto-increment value.
    qint64 autoIncValue() const;
    /// Sets the counter; it never goes below the highest auto-increment value plus one.
    void setAutoIncValue(qint64 value);
    ///@}

    /// \name Navigation
    /// Each first posts or cancels a pending edit (checkBrowseMode()) and emits afterScroll().
    ///@{
    void first();
    void last();
    void next();
    void prior();
    /// Moves \a distance records (negative: back) within the view; returns the distance moved.
    int moveBy(int distance);
    bool bof() const;
    bool eof() const;
    /// True when the view holds no posted record.
    bool isEmpty() const;
    /// Posted records in view (range and filter applied; a pending insert does not count).
    int recordCount() const;
    /// 1-based position of the current record in the view, 0 when there is none.
    int recNo() const;
    void setRecNo(int recNo);
    ///@}

    /// \name Editing
    ///@{
    /// Adds a record at the end of the view in insert state (emits beforeInsert, afterInsert,
    /// afterScroll).
    void append();
    /// Adds a record before the current one in insert state.
    void insert();
    /// Puts the current record in edit state; on an empty dataset does insert(); nothing in edit
    /// or insert state.
    void edit();
    /// Commits the record buffer: checks required fields and unique indexes (DataSetError
    /// RequiredField, KeyViolation; the buffer then stays for correction), assigns
    /// auto-increment values, logs the change, moves the record to its key position and emits
    /// afterPost(). Throws DataSetError (NotEditing) in browse state.
    void post();
    /// Drops the record buffer (a pending insert disappears); nothing in browse state.
    void cancel();
    /// Deletes the current record (in insert state: cancel()); the next record becomes current,
    /// or the previous one after the last. Throws DataSetError (EmptyDataSet) with no record.
    void deleteRecord();
    /// In edit or insert state: post() when a field was assigned, otherwise cancel().
    void checkBrowseMode();
    /// True when a field of the buffer was assigned since edit(), append() or insert().
    bool isModified() const;
    ///@}

    /// \name Bookmarks
    ///@{
    Bookmark bookmark() const;
    /// Makes the bookmarked record current; throws DataSetError (RecordNotFound) when it is no
    /// longer valid.
    void gotoBookmark(const Bookmark& bookmark);
    bool bookmarkValid(const Bookmark& bookmark) const;
    ///@}

    /// \name Searching
    /// Values are given as one QVariant for one field, or as a QVariantList for several; each is
    /// converted to its field's type first. A null value matches a null field; a null text field
    /// equals "".
    ///@{
    /// Makes the first record of the view (in view order) whose \a fields equal \a values
    /// current; returns false and stays put when there is none.
    bool locate(const QString& fields, const QVariant& values, LocateOptions options = {});
    /// The \a resultFields (";"-separated; a QVariantList for several) of the first record whose
    /// \a keyFields equal \a keyValues, or an invalid QVariant; the cursor does not move.
    QVariant lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields) const;
    /// Makes current the first record whose leading active-index fields equal \a values (with
    /// the index's case rule); returns false and stays put when there is none. Throws
    /// DataSetError (NoIndex) without an active index.
    bool findKey(const QVariantList& values);
    /// Makes current the first record whose key is not below \a values (the last record when
    /// every key is below).
    void findNearest(const QVariantList& values);
    ///@}

    /// \name Indexes
    ///@{
    /// Defines an index; throws DataSetError (KeyViolation) when the index is unique and the
    /// records already hold a duplicate key, (Definition) for a repeated name, (FieldNotFound)
    /// for an unknown field (checked once the fields exist).
    void addIndex(const QString& name, const QString& fields, IndexOptions options = {},
        const QString& descFields = {}, const QString& caseInsFields = {});
    void deleteIndex(const QString& name);
    /// Removes every index definition; the view returns to physical order.
    void clearIndexes();
    QList<IndexDef> indexDefs() const;
    /// Makes the named index active ("" for physical order); the current record stays current
    /// and a range is cancelled.
    void setIndexName(const QString& name);
    QString indexName() const;
    /// Makes an unnamed ascending index on \a fields active ("" for physical order).
    void setIndexFieldNames(const QString& fields);
    QString indexFieldNames() const;
    /// Fields of the active index (named or unnamed), empty for physical order.
    QList<Field*> indexFields() const;
    ///@}

    /// \name Range
    ///@{
    /// Shows only the records whose leading active-index fields lie between \a low and \a high
    /// (inclusive, compared with the index's rules) and moves to the first of them.
    void setRange(const QVariantList& low, const QVariantList& high);
    void cancelRange();
    bool hasRange() const;
    ///@}

    /// \name Filter
    /// The filter text is a boolean expression over fields: comparisons `FIELD op literal` with
    /// op one of = <> < > <= >=, `FIELD IS NULL`, `FIELD IS NOT NULL`, joined by AND, OR, NOT and
    /// parentheses. A field is a name of letters, digits and "_", or any name in square brackets
    /// ([COGNOME-RAGSOC]). A literal is a text in single quotes ('' for a quote), a number
    /// (C locale), TRUE, FALSE or NULL; it is converted to the field's type, so "TIPO='11'"
    /// works on an integer field. Text equality is exact (see FilterOptions); a text literal
    /// ending in "*" matches a prefix. A null text field equals ''; any other null compares
    /// false. setFilter() throws DataSetError (InvalidFilter) for other texts. Changing the text
    /// while filtered, or switching filtering, moves to the first record.
    ///@{
    void setFilter(const QString& expression);
    QString filter() const;
    void setFiltered(bool filtered);
    bool isFiltered() const;
    void setFilterOptions(FilterOptions options);
    FilterOptions filterOptions() const;
    ///@}

    /// \name Change log
    ///@{
    bool logChanges() const;
    /// While off, posts and deletes are not logged; entries already logged stay.
    void setLogChanges(bool on);
    /// Entries in the change log: one per post and per delete.
    int changeCount() const;
    /// Cancels a pending edit, then reverts the last entry (a modification gets its old values,
    /// an insertion is removed, a deletion comes back); emits no afterPost() or afterDelete().
    /// With \a followChange the reverted record becomes current where it still exists; otherwise
    /// the current record stays current where it still exists. Returns false when the log is
    /// empty (the pending edit is still cancelled).
    bool undoLastChange(bool followChange = false);
    /// Reverts every entry.
    void cancelUpdates();
    void mergeChangeLog();
    ///@}

    /// \name Controls
    ///@{
    void disableControls();
    void enableControls();
    bool controlsDisabled() const;
    ///@}

    /// \name View access
    /// For item models and other views: the rows of the view in order, 0-based, including the
    /// record of a pending insert. Reading a row runs the get-text handlers as if that row were
    /// current, without moving the cursor (handlers may read other fields, never move).
    ///@{
    int viewRowCount() const;
    /// Row of the current record, -1 when there is none.
    int currentRow() const;
    /// Moves to \a row like setRecNo(row + 1).
    void moveToRow(int row);
    QVariant valueAt(int row, int fieldIndex) const;
    QString textAt(int row, int fieldIndex) const;
    QString displayTextAt(int row, int fieldIndex) const;
    Bookmark bookmarkAt(int row) const;
    ///@}

signals:
    /// \name Dataset events (emitted also while controls are disabled)
    ///@{
    void afterOpen();
    void afterClose();
    void beforeInsert();
    void afterInsert();
    void beforeEdit();
    void afterEdit();
    void beforePost();
    void afterPost();
    void afterCancel();
    void beforeDelete();
    void afterDelete();
    void afterScroll();
    void stateChanged();
    /// At the start of every post, also an implicit one: bound editors write their pending text.
    void updateRecord();
    ///@}

    /// \name View signals (not emitted while controls are disabled)
    /// The "about to" signals come before the change, the others after it; rows are view rows.
    /// A move gives the row before the move and the row after it.
    ///@{
    void viewAboutToReset();
    void viewReset();
    void viewRowsAboutToBeInserted(int first, int last);
    void viewRowsInserted();
    void viewRowsAboutToBeRemoved(int first, int last);
    void viewRowsRemoved();
    void viewRowAboutToBeMoved(int from, int to);
    void viewRowMoved();
    /// Values of \a row changed (a post in place, a cancel, an undo).
    void viewRowChanged(int row);
    /// A field of the current record buffer was assigned.
    void viewFieldChanged(dataset::Field* field);
    void viewCurrentChanged(int row);
    ///@}

private:
    friend class Field;
    friend class DataSetPrivate;
    void load(const DataPacket& packet, const DataSet* donor);
    QVariant readFieldValue(int index) const;
    void writeFieldValue(Field& field, const QVariant& value);

    std::unique_ptr<DataSetPrivate> d;
};

/// Disables the controls of a dataset for the lifetime of the object.
class ControlsDisabler
{
public:
    explicit ControlsDisabler(DataSet& dataSet)
        : m_dataSet(dataSet)
    {
        m_dataSet.disableControls();
    }
    ~ControlsDisabler() { m_dataSet.enableControls(); }
    ControlsDisabler(const ControlsDisabler&) = delete;
    ControlsDisabler& operator=(const ControlsDisabler&) = delete;

private:
    DataSet& m_dataSet;
};

/// Edits the current record of a dataset; commit() posts, and leaving the scope without commit()
/// cancels.
class EditScope
{
public:
    explicit EditScope(DataSet& dataSet)
        : m_dataSet(dataSet)
    {
        m_dataSet.edit();
    }
    ~EditScope()
    {
        if (!m_committed)
            m_dataSet.cancel();
    }
    void commit()
    {
        m_dataSet.post();
        m_committed = true;
    }
    EditScope(const EditScope&) = delete;
    EditScope& operator=(const EditScope&) = delete;

private:
    DataSet& m_dataSet;
    bool m_committed = false;
};

} // namespace dataset

Q_DECLARE_OPERATORS_FOR_FLAGS(dataset::IndexOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(dataset::LocateOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(dataset::FilterOptions)
