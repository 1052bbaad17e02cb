#pragma once

#include "platform/dataset/FieldDef.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <functional>

namespace dataset {

class DataSet;

/// One field of a DataSet: its definition and typed access to its value in the current record.
///
/// A Field belongs to its dataset, which creates and destroys it (see DataSet: fields defined by
/// the program live as long as the dataset; fields taken from a loaded packet live until close()).
///
/// Reading: value() is the canonical QVariant of the field type (valueMetaType()), or an invalid
/// QVariant for null. With no current record every field reads as null. The typed readers convert
/// as the program expects: null gives 0, false, an empty string or an invalid date; text is parsed
/// in the locale first and in the C locale second; a text that is not a number makes asInteger()
/// and asDouble() throw DataSetError (InvalidValue).
///
/// Writing is allowed only in edit or insert state (DataSetError NotEditing otherwise), and not on
/// a read-only field (ReadOnly). Auto-increment fields are read-only unless setReadOnly(false) is
/// called; an explicit value then survives the post. Every write converts to the field type:
/// - text is cut to the field size: wide text counts UTF-16 code units (a surrogate pair is never
///   split), ANSI text counts cp1252 bytes and characters outside cp1252 become "?";
/// - an empty text or an empty byte array stores null;
/// - Bcd values are rounded half away from zero to size() decimals (2.55 * 3 stores 7.65);
/// - integers out of the range of a 16-bit or 8-bit field throw InvalidValue;
/// - text is parsed as by the typed readers, dates as "dd/MM/yyyy" or ISO "yyyy-MM-dd".
/// Each write runs the change handler, if one is set, after the value is stored.
///
/// Text for people: asString() is the plain text of the value (numbers with the locale decimal
/// separator and no grouping, dates "dd/MM/yyyy", booleans "True"/"False"); text() is the text an
/// editor starts from and displayText() the text a view shows. Both go through the get-text
/// handler when one is set and otherwise equal asString() (displayText() of a blob or picture is
/// "(BLOB)" or "(GRAPHIC)"). setText() stores a text typed by the user, through the set-text
/// handler when one is set, otherwise like setAsString().
class Field
{
public:
    using ChangeHandler = std::function<void(Field&)>;
    /// Returns the text of \a field; \a displayText is false for the text an editor starts from.
    using GetTextHandler = std::function<QString(const Field& field, bool displayText)>;
    using SetTextHandler = std::function<void(Field& field, const QString& text)>;

    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;
    ~Field();

    DataSet* dataSet() const { return m_dataSet; }
    /// Position in the dataset's field list (0-based).
    int index() const { return m_index; }
    const FieldDef& def() const { return m_def; }
    const QString& name() const { return m_def.name; }
    FieldType type() const { return m_def.type; }
    int size() const { return m_def.size; }

    bool isAutoInc() const { return m_def.type == FieldType::AutoInc; }
    bool isText() const { return isTextType(m_def.type); }
    /// True for the floating-point and fixed-point types (Float, Currency, Single, Bcd).
    bool isFloat() const;
    /// The longest text an editor should accept: the size of a WideString or String field, else 0.
    int maxLength() const;

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    QVariant value() const;
    bool isNull() const { return !value().isValid(); }
    QString asString() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    double asDouble() const;
    bool asBoolean() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;

    void setValue(const QVariant& value);
    void clear() { setValue(QVariant()); }
    void setAsString(const QString& text);
    void setAsInteger(qint64 value) { setValue(QVariant::fromValue(value)); }
    void setAsDouble(double value) { setValue(QVariant(value)); }
    void setAsBoolean(bool value) { setValue(QVariant(value)); }
    void setAsDate(QDate value) { setValue(value.isValid() ? QVariant(value) : QVariant()); }
    void setAsTime(QTime value) { setValue(value.isValid() ? QVariant(value) : QVariant()); }
    void setAsDateTime(const QDateTime& value) { setValue(value.isValid() ? QVariant(value) : QVariant()); }
    void setAsBytes(const QByteArray& value) { setValue(QVariant(value)); }

    QString text() const;
    QString displayText() const;
    void setText(const QString& text);

    /// The value \a value becomes when stored in this field (canonical type, text cut, Bcd
    /// rounded), without storing it. Throws DataSetError (InvalidValue) when it does not convert.
    QVariant convert(const QVariant& value) const;

    const ChangeHandler& onChange() const { return m_onChange; }
    void setOnChange(ChangeHandler handler) { m_onChange = std::move(handler); }
    const GetTextHandler& onGetText() const { return m_onGetText; }
    void setOnGetText(GetTextHandler handler) { m_onGetText = std::move(handler); }
    const SetTextHandler& onSetText() const { return m_onSetText; }
    void setOnSetText(SetTextHandler handler) { m_onSetText = std::move(handler); }

private:
    friend class DataSet;
    friend class DataSetPrivate;
    Field(DataSet* dataSet, int index, const FieldDef& def);

    DataSet* m_dataSet;
    int m_index;
    FieldDef m_def;
    bool m_readOnly;
    ChangeHandler m_onChange;
    GetTextHandler m_onGetText;
    SetTextHandler m_onSetText;
};

/// The value \a value takes in a field defined by \a def (see Field::convert()); errors name
/// \a def's field.
QVariant convertValue(const FieldDef& def, const QVariant& value);

/// True when \a value is already what convertValue(\a def, \a value) returns (null, or of the
/// canonical type with its text within the field size, its integer within range, and so on), so
/// that it may be stored as it is. It may answer false for some such values (fixed-point numbers,
/// for one); the caller then converts. Never throws.
bool isStoredForm(const FieldDef& def, const QVariant& value);

/// The plain text of a canonical value of \a type (see Field::asString()).
QString valueToString(FieldType type, const QVariant& value);

/// \a value rounded half away from zero to \a decimals places, after it has been rounded to 15
/// significant digits so that binary noise (7.6499999999999995) does not decide the rounding.
double roundDecimal(double value, int decimals);

} // namespace dataset
