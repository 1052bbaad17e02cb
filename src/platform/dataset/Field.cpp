/*
 * Converts values between what callers supply and the one stored form a field type has, and turns
 * stored values back into text or typed results. convertValue() maps null and empty input to an
 * invalid QVariant, cuts, rounds or range-checks the rest, and throws an InvalidValue error for
 * what does not fit; isStoredForm() tells when a value can skip that work. Field reads and writes
 * its value through the dataset by index, and its typed getters reuse the same text parsers.
 * Numbers in text are tried in the default locale first and in the C locale second.
 */
#include "platform/dataset/Field.h"

#include "platform/dataset/DataPacketText.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetError.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace dataset {

namespace {

    // The text as an ANSI field keeps it: one cp1252 byte per character, "?" for the others.
    QString toCp1252Text(const QString& text, int maxBytes)
    {
        QString out;
        out.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            // One character out is one byte, so the length of out is the byte count; a limit of 0
            // means no limit.
            if (maxBytes > 0 && out.size() >= maxBytes)
                break;
            const QChar c = text.at(i);
            // A surrogate pair is one character, so it becomes a single "?": an emoji between a
            // and b gives "a?b", three bytes.
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                out.append(QLatin1Char('?'));
                ++i;
            } else {
                out.append(inCp1252(c.unicode()) ? c : QLatin1Char('?'));
            }
        }
        return out;
    }

    // Counts UTF-16 units, and a limit of 0 or less means none.
    QString cutWide(const QString& text, int maxUnits)
    {
        if (maxUnits <= 0 || text.size() <= maxUnits)
            return text;
        qsizetype n = maxUnits;
        // A cut between the two halves of a pair would leave a broken character, so the pair goes
        // as a whole. With limit 3 and a pair at units 2 and 3, two units remain.
        if (text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate())
            --n;
        return text.left(n);
    }

    // Being noreturn, it can end a branch of a function that must return a value. Both texts are
    // filled in by one arg() call, so a "%2" inside the value is not replaced.
    [[noreturn]] void invalidValue(const FieldDef& def, const QString& shown)
    {
        throw DataSetError(DataSetError::Kind::InvalidValue,
            QStringLiteral("'%1' non è un valore valido per il campo '%2'").arg(shown, def.name));
    }

    // The default locale without thousands separators: 1234.5 is written "1234,5" under an Italian
    // locale, not "1.234,5".
    QLocale plainLocale()
    {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale;
    }

    // Bool is left out on purpose of the callers' branches, which treat it separately.
    bool isIntegerMeta(int id)
    {
        switch (id) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return true;
        default:
            return false;
        }
    }

    bool isFloatMeta(int id) { return id == QMetaType::Double || id == QMetaType::Float; }

    // The order of the two locales decides ambiguous text: under an Italian locale "1.234" is
    // 1234, because the point is taken as a thousands separator before the C locale is tried.
    bool parseInteger(const QString& text, qint64& out)
    {
        const QString t = text.trimmed();
        bool ok = false;
        out = QLocale().toLongLong(t, &ok);
        if (!ok)
            out = QLocale::c().toLongLong(t, &ok);
        return ok;
    }

    // Under an Italian locale "1,5" is read at the first try, and "1.5" fails there as a misplaced
    // separator and is read as 1.5 by the C locale.
    bool parseDouble(const QString& text, double& out)
    {
        const QString t = text.trimmed();
        bool ok = false;
        out = QLocale().toDouble(t, &ok);
        if (!ok)
            out = QLocale::c().toDouble(t, &ok);
        // Qt also accepts "inf" and "nan" as numbers, and these are turned away here.
        return ok && std::isfinite(out);
    }

    // Accepts Italian and English words in any case; out is left untouched when the word is
    // unknown.
    bool parseBool(const QString& text, bool& out)
    {
        const QString t = text.trimmed().toLower();
        static const QStringList yes { QStringLiteral("true"), QStringLiteral("t"), QStringLiteral("1"),
            QStringLiteral("si"), QStringLiteral("sì"), QStringLiteral("s"), QStringLiteral("vero"),
            QStringLiteral("yes"), QStringLiteral("y") };
        static const QStringList no { QStringLiteral("false"), QStringLiteral("f"), QStringLiteral("0"),
            QStringLiteral("no"), QStringLiteral("n"), QStringLiteral("falso") };
        if (yes.contains(t)) {
            out = true;
            return true;
        }
        if (no.contains(t)) {
            out = false;
            return true;
        }
        return false;
    }

    QDate parseDate(const QString& text)
    {
        const QString t = text.trimmed();
        // The text must match a format in full, so a two-digit year fails the first three formats
        // and reaches the last two.
        for (const char* format : { "dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd", "dd/MM/yy", "d/M/yy" }) {
            QDate date = QDate::fromString(t, QLatin1String(format));
            if (date.isValid()) {
                // Qt places two-digit years in 1900-1999, so those below 50 move on a century: 24
                // becomes 2024, 49 becomes 2049 and 50 stays 1950. The slash in the test matters,
                // since "yyyy" ends in "yy" too.
                if (QLatin1String(format).endsWith(QLatin1String("/yy")) && date.year() < 1950)
                    date = date.addYears(100);
                return date;
            }
        }
        return {};
    }

    // Seconds may be missing and count as zero; a null time means no format matched.
    QTime parseTime(const QString& text)
    {
        const QString t = text.trimmed();
        for (const char* format : { "hh:mm:ss", "h:mm:ss", "hh:mm", "h:mm", "hh:mm:ss.zzz" }) {
            const QTime time = QTime::fromString(t, QLatin1String(format));
            if (time.isValid())
                return time;
        }
        return {};
    }

    QDateTime parseDateTime(const QString& text)
    {
        const QString t = text.trimmed();
        const qsizetype space = t.indexOf(QLatin1Char(' '));
        const qsizetype tee = t.indexOf(QLatin1Char('T'));
        // A space is preferred as the separator, and the T covers ISO text such as
        // "2024-03-05T10:30:00".
        const qsizetype split = space > 0 ? space : tee;
        // A date alone means midnight, which matches valueToString(), where a midnight time is
        // left out.
        if (split < 0) {
            const QDate date = parseDate(t);
            return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
        }
        const QDate date = parseDate(t.left(split));
        const QTime time = parseTime(t.mid(split + 1));
        // One bad half rejects the whole text, so a mistyped time is not silently taken as
        // midnight.
        if (!date.isValid() || !time.isValid())
            return {};
        return QDateTime(date, time);
    }

    // Both ends belong to the range.
    struct IntRange
    {
        qint64 low;
        qint64 high;
    };

    IntRange rangeOf(FieldType type)
    {
        switch (type) {
        case FieldType::SmallInt:
            return { -32768, 32767 };
        case FieldType::ShortInt:
            return { -128, 127 };
        case FieldType::Byte:
            return { 0, 255 };
        case FieldType::Word:
            return { 0, 65535 };
        case FieldType::LongWord:
            return { 0, 4294967295LL };
        case FieldType::LargeInt:
            return { std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max() };
        // Integer and AutoInc land here with the 32-bit range.
        default:
            return { std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max() };
        }
    }

    // Plain text of a value of any type, used when a value of another type goes into a text field.
    QString variantText(const QVariant& value)
    {
        const int id = value.metaType().id();
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 comes out as 0.3, with the
        // locale's decimal sign.
        if (isFloatMeta(id))
            return plainLocale().toString(value.toDouble(), 'g', 15);
        if (id == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        if (id == QMetaType::QDateTime)
            return valueToString(FieldType::DateTime, value);
        if (id == QMetaType::QTime)
            return value.toTime().toString(QStringLiteral("hh:mm:ss"));
        if (id == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        if (id == QMetaType::QByteArray)
            return QString::fromUtf8(value.toByteArray());
        return value.toString();
    }

    // Brings any accepted source to a qint64 first and checks the field's range once at the end,
    // so numbers, booleans and text obey the same limits.
    QVariant toInteger(const FieldDef& def, const QVariant& value)
    {
        const int id = value.metaType().id();
        qint64 n = 0;
        if (isIntegerMeta(id)) {
            // A larger unsigned value would turn negative in toLongLong() and could then pass the
            // range check.
            if (id == QMetaType::ULongLong
                && value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
                invalidValue(def, value.toString());
            n = value.toLongLong();
        } else if (isFloatMeta(id)) {
            const double v = value.toDouble();
            // The bound lies just below 2^63, about 9.223e18, so llround() cannot overflow.
            if (!std::isfinite(v) || std::fabs(v) > 9.2e18)
                invalidValue(def, value.toString());
            // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
            n = std::llround(v);
        } else if (id == QMetaType::Bool) {
            n = value.toBool() ? 1 : 0;
        } else if (id == QMetaType::QString) {
            // Blank text clears the field rather than storing zero or failing.
            if (value.toString().trimmed().isEmpty())
                return {};
            if (!parseInteger(value.toString(), n))
                invalidValue(def, value.toString());
        } else {
            invalidValue(def, variantText(value));
        }
        const IntRange range = rangeOf(def.type);
        // For a SmallInt field 32767 passes and 40000 throws; nothing is clipped to the limit.
        if (n < range.low || n > range.high) {
            throw DataSetError(DataSetError::Kind::InvalidValue,
                QStringLiteral("Il valore %1 non è nell'intervallo ammesso per il campo '%2'")
                    .arg(n)
                    .arg(def.name));
        }
        // The QVariant must carry exactly the type valueMetaType() names, because isStoredForm()
        // compares types without converting.
        if (valueMetaType(def.type) == QMetaType::fromType<qint64>())
            return QVariant::fromValue(n);
        return QVariant(int(n));
    }

    QVariant toFloat(const FieldDef& def, const QVariant& value)
    {
        const int id = value.metaType().id();
        double v = 0;
        if (isFloatMeta(id) || isIntegerMeta(id)) {
            v = value.toDouble();
        } else if (id == QMetaType::Bool) {
            v = value.toBool() ? 1 : 0;
        } else if (id == QMetaType::QString) {
            if (value.toString().trimmed().isEmpty())
                return {};
            if (!parseDouble(value.toString(), v))
                invalidValue(def, value.toString());
        } else {
            invalidValue(def, variantText(value));
        }
        // A double handed in directly has not passed parseDouble(), so infinity and NaN are caught
        // here.
        if (!std::isfinite(v))
            invalidValue(def, value.toString());
        // For Bcd the size is the number of decimals, so 1.005 with size 2 becomes 1.01. Single
        // goes through float and back, so the value kept has no more precision than the type: 0.1
        // becomes about 0.100000001.
        if (def.type == FieldType::Bcd)
            v = roundDecimal(v, qMax(0, def.size));
        else if (def.type == FieldType::Single)
            v = double(float(v));
        // Minus zero compares equal to 0, so this catches it; it arises, for example, when -0.004
        // is rounded to two decimals.
        if (v == 0)
            v = 0; // no negative zero
        return QVariant(v);
    }

} // namespace

// Rounds halves away from zero, judging the half by the decimal digits rather than by the binary
// value.
double roundDecimal(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, decimals);
    const double product = value * scale;
    // Going through 15 significant digits moves a product below 1e8 by less than 1e-7, so it
    // only matters near a half: elsewhere the product rounds as it is.
    if (std::abs(product) < 1e8 && std::abs(product - std::floor(product) - 0.5) > 1e-6)
        return std::round(product) / scale;
    // 1.005 * 100 is 100.49999999999999 in binary, which plain rounding would take down to 100.
    // Written with 15 digits it is 100.5, which rounds to 101 and gives 1.01.
    const double scaled = QByteArray::number(product, 'g', 15).toDouble();
    return std::round(scaled) / scale;
}

// Returns an invalid QVariant for null, and either the stored form or an exception for everything
// else. Nothing is written to a dataset here, so a failed conversion changes nothing.
QVariant convertValue(const FieldDef& def, const QVariant& value)
{
    if (!value.isValid() || value.metaType().id() == QMetaType::Nullptr)
        return {};
    const int id = value.metaType().id();
    switch (def.type) {
    case FieldType::WideString:
    case FieldType::WideMemo: {
        QString text = id == QMetaType::QString ? value.toString() : variantText(value);
        // The size limits WideString only; a memo keeps its full text.
        if (def.type == FieldType::WideString)
            text = cutWide(text, def.size);
        // Empty text becomes null, so a text field does not hold an empty string distinct from
        // null.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case FieldType::String:
    case FieldType::Memo: {
        const QString source = id == QMetaType::QString ? value.toString() : variantText(value);
        // The replacement by "?" comes with the cut, so the limit counts bytes as stored; Memo
        // passes 0 for no limit.
        const QString text = toCp1252Text(source, def.type == FieldType::String ? def.size : 0);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::ShortInt:
    case FieldType::Byte:
    case FieldType::Word:
    case FieldType::LongWord:
    case FieldType::LargeInt:
        return toInteger(def, value);
    case FieldType::Boolean: {
        if (id == QMetaType::Bool)
            return value;
        if (isIntegerMeta(id) || isFloatMeta(id))
            return QVariant(value.toDouble() != 0);
        if (id == QMetaType::QString) {
            if (value.toString().trimmed().isEmpty())
                return {};
            bool b = false;
            if (parseBool(value.toString(), b))
                return QVariant(b);
        }
        // Reached for unknown words and for types such as dates. The call does not return, so
        // control cannot run on into the Date case.
        invalidValue(def, variantText(value));
    }
    case FieldType::Date: {
        // Stays invalid when the source type fits none of the branches, so the single check below
        // rejects wrong types and unreadable text alike. A date-time loses its time part.
        QDate date;
        if (id == QMetaType::QDate)
            date = value.toDate();
        else if (id == QMetaType::QDateTime)
            date = value.toDateTime().date();
        else if (id == QMetaType::QString) {
            if (value.toString().trimmed().isEmpty())
                return {};
            date = parseDate(value.toString());
        }
        if (!date.isValid())
            invalidValue(def, variantText(value));
        return QVariant(date);
    }
    case FieldType::Time: {
        // Follows the same pattern as Date, here keeping only the time part of a date-time.
        QTime time;
        if (id == QMetaType::QTime)
            time = value.toTime();
        else if (id == QMetaType::QDateTime)
            time = value.toDateTime().time();
        else if (id == QMetaType::QString) {
            if (value.toString().trimmed().isEmpty())
                return {};
            time = parseTime(value.toString());
        }
        if (!time.isValid())
            invalidValue(def, variantText(value));
        return QVariant(time);
    }
    case FieldType::DateTime: {
        // A plain date is taken as midnight of that day, while a plain time is rejected because it
        // has no day.
        QDateTime dateTime;
        if (id == QMetaType::QDateTime)
            dateTime = value.toDateTime();
        else if (id == QMetaType::QDate)
            dateTime = QDateTime(value.toDate(), QTime(0, 0));
        else if (id == QMetaType::QString) {
            if (value.toString().trimmed().isEmpty())
                return {};
            dateTime = parseDateTime(value.toString());
        }
        if (!dateTime.isValid())
            invalidValue(def, variantText(value));
        return QVariant(dateTime);
    }
    case FieldType::Bcd:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Single:
        return toFloat(def, value);
    case FieldType::Graphic:
    case FieldType::Blob:
    case FieldType::FormattedMemo: {
        // Text is stored as its UTF-8 bytes; numbers, dates and other types are refused rather
        // than written out as text.
        QByteArray bytes;
        if (id == QMetaType::QByteArray)
            bytes = value.toByteArray();
        else if (id == QMetaType::QString)
            bytes = value.toString().toUtf8();
        else
            invalidValue(def, variantText(value));
        return bytes.isEmpty() ? QVariant() : QVariant(bytes);
    }
    }
    return {};
}

// True means convertValue() would leave the value as it is, so conversion can be skipped. False is
// not an error: it only means the value has to go through convertValue().
bool isStoredForm(const FieldDef& def, const QVariant& value)
{
    if (!value.isValid())
        return true;
    // The casts below read the QVariant's storage directly, so the exact type must be settled
    // first.
    if (value.metaType() != valueMetaType(def.type))
        return false;
    switch (def.type) {
    case FieldType::WideString:
    case FieldType::WideMemo: {
        const auto& text = *static_cast<const QString*>(value.constData());
        // Empty text is not a stored form because convertValue() turns it into null; the same
        // holds for the ANSI and binary types below.
        return !text.isEmpty()
            && (def.type == FieldType::WideMemo || def.size <= 0 || text.size() <= def.size);
    }
    case FieldType::String:
    case FieldType::Memo: {
        const auto& text = *static_cast<const QString*>(value.constData());
        if (text.isEmpty() || (def.type == FieldType::String && def.size > 0 && text.size() > def.size))
            return false;
        // A character outside cp1252 would become "?", so such text still needs converting.
        return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return inCp1252(c.unicode()); });
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::ShortInt:
    case FieldType::Byte:
    case FieldType::Word:
    case FieldType::LongWord:
    case FieldType::LargeInt: {
        // Integers are kept either as qint64 or as int, as toInteger() returns them, and the
        // storage must be read with the matching width.
        const qint64 n = value.metaType() == QMetaType::fromType<qint64>()
            ? *static_cast<const qint64*>(value.constData())
            : *static_cast<const int*>(value.constData());
        const IntRange range = rangeOf(def.type);
        return n >= range.low && n <= range.high;
    }
    case FieldType::Boolean:
        return true;
    case FieldType::Date:
        return static_cast<const QDate*>(value.constData())->isValid();
    case FieldType::Time:
        return static_cast<const QTime*>(value.constData())->isValid();
    case FieldType::Graphic:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
        return !static_cast<const QByteArray*>(value.constData())->isEmpty();
    // The floating types and DateTime end here, so they take the full conversion each time,
    // rounding included.
    default:
        return false;
    }
}

// Dates and times have fixed formats that the parsers above accept; floating numbers follow the
// default locale. Fractions of a second are not written.
QString valueToString(FieldType type, const QVariant& value)
{
    if (!value.isValid())
        return {};
    switch (type) {
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::Time:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case FieldType::DateTime: {
        const QDateTime dt = value.toDateTime();
        QString text = dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        // Midnight is left out: "05/03/2024" for a bare day, "05/03/2024 10:30:00" otherwise.
        if (dt.time() != QTime(0, 0))
            text += QLatin1Char(' ') + dt.time().toString(QStringLiteral("hh:mm:ss"));
        return text;
    }
    case FieldType::Bcd:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Single:
        return plainLocale().toString(value.toDouble(), 'g', 15);
    case FieldType::Graphic:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
        // Latin-1 maps one byte to one character, so arbitrary bytes pass without decoding errors.
        return QString::fromLatin1(value.toByteArray());
    default:
        return value.toString();
    }
}

// An AutoInc field starts out read-only even when its definition does not say so.
Field::Field(DataSet* dataSet, int index, const FieldDef& def)
    : m_dataSet(dataSet)
    , m_index(index)
    , m_def(def)
    , m_readOnly(def.readOnly || def.type == FieldType::AutoInc)
{
}

Field::~Field() = default;

bool Field::isFloat() const
{
    switch (m_def.type) {
    case FieldType::Bcd:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Single:
        return true;
    default:
        return false;
    }
}

// Zero means no limit. The unit is UTF-16 units for WideString and bytes, one per character, for
// String.
int Field::maxLength() const
{
    if (m_def.type == FieldType::WideString || m_def.type == FieldType::String)
        return qMax(0, m_def.size);
    return 0;
}

// Asks the dataset at each call instead of keeping a copy, so the result follows the record the
// dataset reads from.
QVariant Field::value() const { return m_dataSet->readFieldValue(m_index); }

QString Field::asString() const { return valueToString(m_def.type, value()); }

// Null reads as 0, so a caller who must tell the two apart has to test for null first. Fractions
// are rounded, and text that is not a whole number throws, as do dates.
qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0;
    const int id = v.metaType().id();
    if (isIntegerMeta(id))
        return v.toLongLong();
    if (isFloatMeta(id))
        return std::llround(v.toDouble());
    if (id == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    qint64 n = 0;
    if (id == QMetaType::QString && parseInteger(v.toString(), n))
        return n;
    invalidValue(m_def, asString());
}

int Field::asInteger() const
{
    const qint64 n = asLargeInt();
    // A value beyond 32 bits throws instead of wrapping: 3000000000 can be read with asLargeInt()
    // but not here.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        invalidValue(m_def, asString());
    return int(n);
}

double Field::asDouble() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0;
    const int id = v.metaType().id();
    if (isIntegerMeta(id) || isFloatMeta(id))
        return v.toDouble();
    if (id == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    double d = 0;
    // Text is parsed at each read by the rules used for input, so the result can depend on the
    // default locale.
    if (id == QMetaType::QString && parseDouble(v.toString(), d))
        return d;
    invalidValue(m_def, asString());
}

// Null reads as false and a nonzero number as true; text must be one of the words parseBool()
// knows.
bool Field::asBoolean() const
{
    const QVariant v = value();
    if (!v.isValid())
        return false;
    const int id = v.metaType().id();
    if (id == QMetaType::Bool)
        return v.toBool();
    if (isIntegerMeta(id) || isFloatMeta(id))
        return v.toDouble() != 0;
    bool b = false;
    if (id == QMetaType::QString && parseBool(v.toString(), b))
        return b;
    invalidValue(m_def, asString());
}

// Null gives an invalid QDate without an error, whereas a value that cannot be read as a date
// throws.
QDate Field::asDate() const
{
    const QVariant v = value();
    if (!v.isValid())
        return {};
    const int id = v.metaType().id();
    if (id == QMetaType::QDate)
        return v.toDate();
    if (id == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (id == QMetaType::QString) {
        const QDate date = parseDate(v.toString());
        if (date.isValid())
            return date;
    }
    invalidValue(m_def, asString());
}

QTime Field::asTime() const
{
    const QVariant v = value();
    if (!v.isValid())
        return {};
    const int id = v.metaType().id();
    if (id == QMetaType::QTime)
        return v.toTime();
    if (id == QMetaType::QDateTime)
        return v.toDateTime().time();
    // Only text that is a time alone is accepted here; text holding both date and time throws.
    if (id == QMetaType::QString) {
        const QTime time = parseTime(v.toString());
        if (time.isValid())
            return time;
    }
    invalidValue(m_def, asString());
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (!v.isValid())
        return {};
    const int id = v.metaType().id();
    if (id == QMetaType::QDateTime)
        return v.toDateTime();
    // Same rule as in convertValue(): a day without a time means its midnight.
    if (id == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (id == QMetaType::QString) {
        QDateTime dt = parseDateTime(v.toString());
        if (dt.isValid())
            return dt;
    }
    invalidValue(m_def, asString());
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    if (!v.isValid())
        return {};
    if (v.metaType().id() == QMetaType::QByteArray)
        return v.toByteArray();
    // Other types give the UTF-8 bytes of their text, so the integer 12 yields the two characters
    // "12".
    return asString().toUtf8();
}

// Lets a caller obtain or test the stored form for this field without changing the record.
QVariant Field::convert(const QVariant& value) const { return convertValue(m_def, value); }

void Field::setValue(const QVariant& value) { m_dataSet->writeFieldValue(*this, value); }

// Goes past any set-text handler, unlike setText().
void Field::setAsString(const QString& text) { setValue(QVariant(text)); }

// The flag passed to the handler is false for text to be edited and true in displayText(), so one
// handler can serve both.
QString Field::text() const
{
    if (m_onGetText)
        return m_onGetText(*this, false);
    return asString();
}

QString Field::displayText() const
{
    if (m_onGetText)
        return m_onGetText(*this, true);
    // Binary contents are replaced by a fixed marker for display; text() still returns them as
    // characters.
    switch (m_def.type) {
    case FieldType::Graphic:
        return isNull() ? QString() : QStringLiteral("(GRAPHIC)");
    case FieldType::Blob:
        return isNull() ? QString() : QStringLiteral("(BLOB)");
    case FieldType::FormattedMemo:
        return isNull() ? QString() : QStringLiteral("(FMTMEMO)");
    default:
        return asString();
    }
}

void Field::setText(const QString& text)
{
    // A handler replaces the default entirely, so it has to store the value itself. It should use
    // setValue() or setAsString(), because calling setText() again would recurse without end.
    if (m_onSetText)
        m_onSetText(*this, text);
    else
        setAsString(text);
}

} // namespace dataset
