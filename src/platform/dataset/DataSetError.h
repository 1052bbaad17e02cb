#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace dataset {

/// The error every dataset operation throws when it cannot be carried out: a key violation, an
/// operation in the wrong state, a field that does not exist, a value that does not fit its field,
/// a file that cannot be read or written.
///
/// message() is the text the program shows to the user as it is (Italian); kind() lets a caller
/// tell the errors apart without looking at the text.
class DataSetError : public std::exception
{
public:
    enum class Kind {
        KeyViolation, ///< a post or an index would give two records the same unique key
        NotEditing, ///< a field assigned or a record posted outside edit or insert state
        Inactive, ///< an operation on a closed dataset
        EmptyDataSet, ///< an operation that needs a current record on an empty dataset
        ReadOnly, ///< a change to a read-only dataset or field
        FieldNotFound, ///< fieldByName() or a field list named a field the dataset lacks
        InvalidValue, ///< a value that cannot be converted to the field's type or is out of range
        RequiredField, ///< a required field left null at post
        IndexNotFound, ///< an index name that is not defined
        NoIndex, ///< a range or a key search without an active index
        InvalidFilter, ///< a filter text outside the supported expressions
        RecordNotFound, ///< a bookmark whose record no longer exists or is hidden
        Definition, ///< a field definition that is invalid or made while the dataset is open
        File, ///< a file that cannot be read or written
    };

    DataSetError(Kind kind, QString message)
        : m_kind(kind)
        , m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    {
    }

    Kind kind() const noexcept { return m_kind; }
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    Kind m_kind;
    QString m_message;
    QByteArray m_utf8;
};

} // namespace dataset
