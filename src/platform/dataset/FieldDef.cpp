/*
 * Classifies field types: which QVariant type holds a value, and which types are handled as text.
 */
#include "platform/dataset/FieldDef.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace dataset {

QMetaType valueMetaType(FieldType type)
{
    // There is no default label, so a compiler can warn about a FieldType added without a case
    // here; a value outside the enum drops to the invalid QMetaType below.
    switch (type) {
    case FieldType::WideString:
    case FieldType::String:
    case FieldType::WideMemo:
    case FieldType::Memo:
        return QMetaType::fromType<QString>();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::ShortInt:
    case FieldType::Byte:
    case FieldType::Word:
        return QMetaType::fromType<int>();
    // An unsigned 32-bit value such as 4294967295 exceeds the int maximum of 2147483647, so
    // LongWord shares qint64 with LargeInt.
    case FieldType::LongWord:
    case FieldType::LargeInt:
        return QMetaType::fromType<qint64>();
    case FieldType::Boolean:
        return QMetaType::fromType<bool>();
    case FieldType::Date:
        return QMetaType::fromType<QDate>();
    case FieldType::Time:
        return QMetaType::fromType<QTime>();
    case FieldType::DateTime:
        return QMetaType::fromType<QDateTime>();
    case FieldType::Bcd:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Single:
        return QMetaType::fromType<double>();
    case FieldType::Graphic:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
        return QMetaType::fromType<QByteArray>();
    }
    return {};
}

// FormattedMemo is left out because its values are QByteArray, not QString.
bool isTextType(FieldType type)
{
    return type == FieldType::WideString || type == FieldType::String || type == FieldType::WideMemo
        || type == FieldType::Memo;
}

} // namespace dataset
