#pragma once

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>

namespace dataset {

/// The field types of a client dataset.
///
/// The first group is what the case files and system tables are made of; the second group are
/// the other types a data packet may carry (system tables of other installations, the dataset
/// browser). Each type has one canonical QVariant type for its values (see valueMetaType()):
///
/// | FieldType   | XML fieldtype                            | value            |
/// |-------------|------------------------------------------|------------------|
/// | WideString  | string.uni, WIDTH = 2 * size              | QString          |
/// | String      | string, WIDTH = size (cp1252 bytes)       | QString          |
/// | WideMemo    | bin.hex SUBTYPE="WideText"               | QString          |
/// | SmallInt    | i2                                       | int              |
/// | Integer     | i4                                       | int              |
/// | AutoInc     | i4 SUBTYPE="Autoinc"                     | int              |
/// | Boolean     | boolean                                  | bool             |
/// | Date        | date                                     | QDate            |
/// | Bcd         | fixed DECIMALS=size WIDTH=precision      | double           |
/// | Graphic     | bin.hex SUBTYPE="Graphics"               | QByteArray       |
/// | Float       | r8                                       | double           |
/// | Currency    | r8 SUBTYPE="Money"                       | double           |
/// | Single      | r4                                       | double           |
/// | ShortInt    | i1                                       | int              |
/// | Byte        | ui1                                      | int              |
/// | Word        | ui2                                      | int              |
/// | LongWord    | ui4                                      | qint64           |
/// | LargeInt    | i8                                       | qint64           |
/// | Time        | time                                     | QTime            |
/// | DateTime    | dateTime / SQLdateTime                   | QDateTime        |
/// | Memo        | bin.hex SUBTYPE="Text" (ANSI memo)        | QString          |
/// | Blob        | bin.hex (SUBTYPE "Binary" or none)       | QByteArray       |
/// | FormattedMemo | bin.hex SUBTYPE="Formatted"            | QByteArray       |
enum class FieldType {
    WideString,
    String,
    WideMemo,
    SmallInt,
    Integer,
    AutoInc,
    Boolean,
    Date,
    Bcd,
    Graphic,
    Float,
    Currency,
    Single,
    ShortInt,
    Byte,
    Word,
    LongWord,
    LargeInt,
    Time,
    DateTime,
    Memo,
    Blob,
    FormattedMemo,
};

/// The QVariant type that values of \a type have inside a dataset and a DataPacket.
QMetaType valueMetaType(FieldType type);

/// True for the text types (WideString, String, WideMemo, Memo).
bool isTextType(FieldType type);

/// One field definition.
///
/// \c size is, for WideString the maximum length in UTF-16 code units, for String the maximum
/// length in cp1252 bytes, for Bcd the number of decimals (2 for the case files); 0 elsewhere.
/// \c precision is the total number of digits of a Bcd field (the packet's WIDTH; 32 by default).
/// \c extraAttributes keeps FIELD attributes a packet carried that have no member here, so that a
/// loaded file can be written back with them.
struct FieldDef
{
    QString name;
    FieldType type = FieldType::WideString;
    int size = 0;
    int precision = 0;
    bool readOnly = false;
    bool required = false;
    QList<QPair<QString, QString>> extraAttributes {};

    friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

/// Shorthands used by the schema tables of the program.
inline FieldDef makeField(const QString& name, FieldType type, int size = 0, int precision = 0)
{
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    def.precision = precision;
    return def;
}
inline FieldDef wideString(const QString& name, int size)
{
    return makeField(name, FieldType::WideString, size);
}
inline FieldDef ansiString(const QString& name, int size) { return makeField(name, FieldType::String, size); }
inline FieldDef wideMemo(const QString& name) { return makeField(name, FieldType::WideMemo); }
inline FieldDef smallInt(const QString& name) { return makeField(name, FieldType::SmallInt); }
inline FieldDef integer(const QString& name) { return makeField(name, FieldType::Integer); }
inline FieldDef autoInc(const QString& name) { return makeField(name, FieldType::AutoInc); }
inline FieldDef boolean(const QString& name) { return makeField(name, FieldType::Boolean); }
inline FieldDef date(const QString& name) { return makeField(name, FieldType::Date); }
inline FieldDef dec2(const QString& name) { return makeField(name, FieldType::Bcd, 2, 32); }
inline FieldDef picture(const QString& name) { return makeField(name, FieldType::Graphic); }

} // namespace dataset
