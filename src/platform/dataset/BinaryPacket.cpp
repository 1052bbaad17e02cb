/*
 * Converts a DataPacket to and from a little-endian binary table format: a fixed header, column
 * descriptions, packet properties, then the rows. On reading, a Cursor walks the bytes strictly
 * forward; each column description becomes a FieldDef for the caller and a Column that tells
 * readValue how many bytes to take. On writing, columnFor chooses the Column, writeColumn
 * describes it and valueBytes encodes each value to match, so these three must stay in step with
 * readColumn and readValue. Rows carry no length of their own, so one wrongly sized value would
 * shift everything after it. Read errors travel as PacketError up to readBinaryPacket, while a
 * value that cannot be written becomes null.
 */
#include "platform/dataset/BinaryPacket.h"

#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataPacketText.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace dataset {

namespace {

    // Stored low byte first, so a packet begins with the bytes 96 19 E0 BD, which isBinaryPacket
    // looks for.
    constexpr quint32 kMagic = 0xBDE01996;
    // The sum of the fixed fields: 4 + 2 + 2 + 4 + 2 + 4 + 4 + 2 = 24 bytes. Column descriptions
    // follow at once.
    constexpr int kHeaderSize = 24;
    // The reader refuses packets with more columns, and the writer leaves out the fields past this
    // count, so its own output stays within the reader's limit.
    constexpr qsizetype kMaxFields = 4096;
    // Limit on rows times columns when reading. With 100 columns it allows 83886 rows.
    constexpr qsizetype kMaxValues = 8 * 1024 * 1024;
    // One byte for the digit count, one for sign and scale, and 32 bytes with two digits each,
    // which gives the 64 of kBcdMaxDigits.
    constexpr int kBcdSize = 34;
    constexpr int kBcdMaxDigits = 64;
    // Day counts in the packet start at 1 for 0001-01-01. For example, 2000-01-01 has julian day
    // 2451545 and is stored as 730120.
    constexpr qint64 kJulianDayBeforeYearOne = 1721425; // QDate julian day of 0001-01-01 is 1721426
    constexpr double kMsecsPerDay = 86400000.0;

    enum Kind : quint16 {
        KindInt = 1,
        KindUInt = 2,
        KindBool = 3,
        KindFloat = 4,
        KindBcd = 5,
        KindDate = 6,
        KindTime = 7,
        KindTimestamp = 8,
        KindAnsi = 9,
        KindUnicode = 10,
        KindBytes = 11,
    };
    // The type word holds the kind in its low six bits and flags above them: 0x49 is kVarying plus
    // 9, a KindAnsi column whose values have a length prefix.
    constexpr quint16 kKindMask = 0x3F;
    constexpr quint16 kVarying = 0x40;
    constexpr quint16 kArray = 0x80;

    enum Attribute : quint16 {
        AttrHidden = 1,
        AttrReadOnly = 2,
        AttrRequired = 4,
    };

    // Thrown by fail from any depth of the reading code and caught in readBinaryPacket, which
    // turns the detail into the message for its caller. It must not escape from there.
    struct PacketError
    {
        QString detail;
    };

    // Being noreturn lets callers end a branch with it without returning a value, as the damaged
    // lambda in readValue does.
    [[noreturn]] void fail(const QString& detail) { throw PacketError { detail }; }

    [[noreturn]] void failDamaged() { fail(QStringLiteral("pacchetto binario danneggiato")); }

    // Bounds-checked little-endian reading.
    class Cursor
    {
    public:
        // The bytes are not copied, so the buffer must outlive the cursor and every pointer that
        // take returns.
        Cursor(const char* data, qsizetype size)
            : m_p(reinterpret_cast<const unsigned char*>(data))
            , m_end(m_p + size)
        {
        }

        qsizetype left() const { return m_end - m_p; }
        // All reading goes through here, which makes it the single place where the end of the data
        // is checked. The position moves only after the check, and the returned pointer refers to
        // the original buffer.
        const char* take(qsizetype n)
        {
            if (n < 0 || n > left())
                failDamaged();
            const char* at = reinterpret_cast<const char*>(m_p);
            m_p += n;
            return at;
        }
        // Builds the number from the last byte down, so the result does not depend on the byte
        // order or alignment of the host. The size may be at most 8; with more, the upper bytes
        // would be shifted out.
        quint64 unsignedInt(int size)
        {
            const auto* p = reinterpret_cast<const unsigned char*>(take(size));
            quint64 v = 0;
            for (int i = size - 1; i >= 0; --i)
                v = (v << 8) | p[i];
            return v;
        }
        qint64 signedInt(int size)
        {
            const quint64 v = unsignedInt(size);
            if (size >= 8)
                return qint64(v);
            // Sign extension without a branch: flipping the sign bit and subtracting it again. For
            // one byte 0xFF, 0xFF ^ 0x80 is 0x7F, and 0x7F - 0x80 is -1; for 0x05 it gives 0x85 -
            // 0x80 = 5.
            const quint64 sign = quint64(1) << (size * 8 - 1);
            return qint64((v ^ sign) - sign);
        }
        quint8 u8() { return quint8(unsignedInt(1)); }
        quint16 u16() { return quint16(unsignedInt(2)); }
        quint32 u32() { return quint32(unsignedInt(4)); }
        QByteArray bytes(qsizetype n)
        {
            const char* p = take(n);
            return QByteArray(p, n);
        }
        // A name is one length byte and that many characters without a terminator, so it has at
        // most 255 bytes and may be empty.
        QByteArray shortName()
        {
            const int n = u8();
            return bytes(n);
        }

    private:
        const unsigned char* m_p;
        const unsigned char* m_end;
    };

    QString fromUtf16Le(const char* data, qsizetype size)
    {
        // An odd last byte is ignored, since it cannot form a unit.
        const qsizetype units = size / 2;
        QString s(units, Qt::Uninitialized);
        QChar* out = s.data();
        const auto* p = reinterpret_cast<const unsigned char*>(data);
        for (qsizetype i = 0; i < units; ++i)
            out[i] = QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
        return s;
    }

    QString fromUtf16Le(const QByteArray& bytes) { return fromUtf16Le(bytes.constData(), bytes.size()); }

    QByteArray toUtf16Le(QStringView s)
    {
        QByteArray bytes(s.size() * 2, Qt::Uninitialized);
        char* out = bytes.data();
        for (qsizetype i = 0; i < s.size(); ++i) {
            const char16_t u = s[i].unicode();
            out[2 * i] = char(u & 0xFF);
            out[2 * i + 1] = char(u >> 8);
        }
        return bytes;
    }

    // Removes whole characters only. With a unit of 2, the text "A" stored as 41 00 00 00 becomes
    // 41 00; cutting byte by byte would also take the high half of the "A".
    QByteArray withoutTrailingZeros(QByteArray bytes, int unit)
    {
        while (bytes.size() >= unit
            && std::all_of(bytes.end() - unit, bytes.end(), [](char c) { return c == 0; }))
            bytes.chop(unit);
        return bytes;
    }

    struct Property
    {
        QByteArray name;
        quint16 type = 0;
        QByteArray value;
    };

    // The size comes before the type in the packet, but the value follows both, so the size has to
    // be kept until the type is read. Columns and the packet itself use this same layout.
    Property readProperty(Cursor& in)
    {
        Property p;
        p.name = in.shortName();
        const quint16 size = in.u16();
        p.type = in.u16();
        p.value = in.bytes(size);
        return p;
    }

    // The property value as text; false for types that have no text form here.
    bool propertyText(const Property& p, QString& text)
    {
        const int size = int(p.value.size());
        Cursor c(p.value.constData(), size);
        switch (p.type & kKindMask) {
        case KindInt:
            if (size == 1 || size == 2 || size == 4 || size == 8) {
                text = QString::number(c.signedInt(size));
                return true;
            }
            return false;
        case KindUInt:
            if (size == 1 || size == 2 || size == 4 || size == 8) {
                text = QString::number(c.unsignedInt(size));
                return true;
            }
            return false;
        case KindBool:
            // Any non-zero byte makes it TRUE. An empty value has no truth value and is reported
            // as having no text.
            text = p.value.count('\0') == size ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
            return size > 0;
        case KindAnsi:
            text = fromCp1252(withoutTrailingZeros(p.value, 1));
            return true;
        case KindUnicode:
            text = fromUtf16Le(withoutTrailingZeros(p.value, 2));
            return true;
        default:
            return false;
        }
    }

    // Goes through the text form, so an unsigned 8-byte number above the signed range is refused
    // instead of turning negative. For a property that is not an integer, value keeps what the
    // caller put there, which lets readColumn use -1 for "not given".
    bool propertyInt(const Property& p, qint64& value)
    {
        QString text;
        if ((p.type & kKindMask) != KindInt && (p.type & kKindMask) != KindUInt)
            return false;
        if (!propertyText(p, text))
            return false;
        bool ok = false;
        value = text.toLongLong(&ok);
        return ok;
    }

    bool nameIs(const QByteArray& name, const char* literal)
    {
        return name.compare(literal, Qt::CaseInsensitive) == 0;
    }

    // How one column's values are stored.
    struct Column
    {
        // The kind and size alone do not fix the type: a 4-byte KindInt may be Integer or AutoInc,
        // and KindBytes serves five types. That is why readValue switches on this field and not on
        // kind.
        FieldType type = FieldType::WideString;
        quint16 kind = 0;
        bool varying = false;
        int size = 0; // fixed size, or the width of the length prefix
    };

    // Reads one column description and fills both the definition and the storage layout. All its
    // properties are read before the type is decided, because WIDTH, DECIMALS and SUBTYPE
    // influence that choice and may come in any order.
    Column readColumn(Cursor& in, FieldDef& def)
    {
        const QByteArray name = in.shortName();
        def.name = fromCp1252(name);
        Column col;
        col.size = in.u16();
        const quint16 typeWord = in.u16();
        const quint16 attributes = in.u16();
        const int propertyCount = in.u16();
        col.kind = typeWord & kKindMask;
        col.varying = typeWord & kVarying;
        def.readOnly = attributes & AttrReadOnly;
        def.required = attributes & AttrRequired;

        qint64 width = -1;
        qint64 decimals = -1;
        QString subtype;
        // Position of SUBTYPE in extraAttributes. It stays valid because the loop only appends; if
        // the property is repeated, the last one counts.
        qsizetype subtypeSlot = -1;
        for (int i = 0; i < propertyCount; ++i) {
            const Property p = readProperty(in);
            if (nameIs(p.name, "WIDTH")) {
                propertyInt(p, width);
            } else if (nameIs(p.name, "DECIMALS")) {
                propertyInt(p, decimals);
            } else {
                QString text;
                // A property without a text form is dropped. Its bytes have already been consumed,
                // so the next property still starts in the right place.
                if (!propertyText(p, text))
                    continue;
                if (nameIs(p.name, "SUBTYPE")) {
                    subtype = text;
                    subtypeSlot = def.extraAttributes.size();
                }
                def.extraAttributes.append({ fromCp1252(p.name), text });
            }
        }
        if (def.name.isEmpty())
            fail(QStringLiteral("campo senza nome"));

        bool subtypeUsed = false;
        // Tests the subtype and, on a match, also records that the field type now expresses it.
        // Such a subtype is removed from extraAttributes at the end, while an unknown one is kept
        // as an ordinary attribute.
        auto sub = [&](const char* s) {
            if (subtypeSlot >= 0 && subtype.compare(QLatin1String(s), Qt::CaseInsensitive) == 0) {
                subtypeUsed = true;
                return true;
            }
            return false;
        };
        const int size = col.size;
        // Collects every objection to the layout, so that one failure message with the field name
        // serves them all. Array columns are refused from the start.
        bool ok = !(typeWord & kArray);
        // readValue copies or decodes exactly these sizes, so a fixed-size kind with another size,
        // or with a length prefix, must be refused here.
        auto fixedSize = [&](std::initializer_list<int> sizes) {
            ok = ok && !col.varying && std::find(sizes.begin(), sizes.end(), size) != sizes.end();
        };
        switch (col.kind) {
        case KindInt:
            fixedSize({ 1, 2, 4, 8 });
            def.type = size == 1 ? FieldType::ShortInt
                : size == 2      ? FieldType::SmallInt
                : size == 8      ? FieldType::LargeInt
                : sub("Autoinc") ? FieldType::AutoInc
                                 : FieldType::Integer;
            break;
        case KindUInt:
            fixedSize({ 1, 2, 4 });
            def.type = size == 1 ? FieldType::Byte : size == 2 ? FieldType::Word : FieldType::LongWord;
            break;
        case KindBool:
            fixedSize({ 1, 2, 4 });
            def.type = FieldType::Boolean;
            break;
        case KindFloat:
            fixedSize({ 4, 8 });
            def.type = size == 4 ? FieldType::Single : sub("Money") ? FieldType::Currency : FieldType::Float;
            break;
        case KindBcd:
            // Two bytes are the least that decodeBcd needs, as it reads the digit count and the
            // scale without checking the size first.
            ok = ok && !col.varying && size >= 2;
            def.type = FieldType::Bcd;
            // For this type size means the number of decimals. Six bits hold the scale in a
            // record, hence the limit of 0x3F; a missing or out-of-range value gives 0 decimals,
            // and 32 digits for the precision.
            def.size = decimals >= 0 && decimals <= 0x3F ? int(decimals) : 0;
            def.precision = width > 0 && width <= 64 ? int(width) : 32;
            break;
        case KindDate:
            fixedSize({ 4 });
            def.type = FieldType::Date;
            break;
        case KindTime:
            fixedSize({ 4 });
            def.type = FieldType::Time;
            break;
        case KindTimestamp:
            fixedSize({ 8 });
            def.type = FieldType::DateTime;
            break;
        case KindAnsi:
        case KindUnicode:
            def.type = col.kind == KindAnsi ? FieldType::String : FieldType::WideString;
            // Without a usable WIDTH, a varying column gets 0 for "unknown", because its size is
            // only that of the length prefix; a fixed column uses its real size.
            if (width < 0 || width > 0x7FFFFFFF)
                width = col.varying ? 0 : size;
            // WIDTH counts bytes and def.size counts characters, so a Unicode width of 40 gives
            // 20, and an odd 41 is rounded up to 21.
            def.size = col.kind == KindAnsi ? int(width) : int((width + 1) / 2);
            break;
        case KindBytes:
            if (sub("WideText"))
                def.type = FieldType::WideMemo;
            else if (sub("Text"))
                def.type = FieldType::Memo;
            else if (sub("Graphics"))
                def.type = FieldType::Graphic;
            else if (sub("Formatted"))
                def.type = FieldType::FormattedMemo;
            else {
                // Called for its side effect: a "Binary" subtype is marked as used and leaves
                // extraAttributes, because Blob already implies it. With no subtype or an unknown
                // one the type is Blob too.
                sub("Binary");
                def.type = FieldType::Blob;
            }
            break;
        default:
            ok = false;
            break;
        }
        // In a varying column the size is the width of the length prefix, so only the integer
        // widths 1, 2 and 4 make sense.
        if (col.varying && size != 1 && size != 2 && size != 4)
            ok = false;
        if (!ok)
            fail(QStringLiteral("tipo di campo non supportato (campo %1)").arg(def.name));
        if (subtypeUsed)
            def.extraAttributes.removeAt(subtypeSlot);
        col.type = def.type;
        return col;
    }

    QDate dateFromDays(qint64 days) { return QDate::fromJulianDay(days + kJulianDayBeforeYearOne); }

    qint64 daysFromDate(const QDate& date) { return date.toJulianDay() - kJulianDayBeforeYearOne; }

    // Writes the digits out as decimal text and parses that, which gives the double nearest to the
    // decimal number. Digit count 4, scale 2 and bytes 12 34 give "12.34". The record must have at
    // least two bytes, which readColumn ensures.
    double decodeBcd(const QByteArray& raw, bool& ok)
    {
        const auto* b = reinterpret_cast<const unsigned char*>(raw.constData());
        const int precision = b[0];
        const bool negative = b[1] & 0x80;
        const int scale = b[1] & 0x3F;
        // The stated digits must fit both the text buffer and the bytes present, at two digits a
        // byte. This must precede the digit loop, which relies on it for its indexes.
        ok = precision <= kBcdMaxDigits && precision <= (raw.size() - 2) * 2;
        if (!ok)
            return 0;
        // Larger than needed: sign, point and 64 digits take 66 characters, and so do sign, "0."
        // and the at most 63 decimals.
        char text[kBcdMaxDigits + 72];
        int n = 0;
        if (negative)
            text[n++] = '-';
        const int whole = precision - scale;
        if (whole <= 0)
            text[n++] = '0';
        // With more decimals than digits, zeros fill the gap. One digit 5 with scale 2 has whole =
        // -1, so "0." and one zero are written before it: "0.05".
        if (scale > 0 && whole <= 0) {
            text[n++] = '.';
            for (int i = whole; i < 0; ++i)
                text[n++] = '0';
        }
        for (int i = 0; i < precision; ++i) {
            // The high half of each byte holds the earlier digit. With an odd count, the low half
            // of the last byte is not looked at.
            const int nibble = (i % 2 == 0) ? (b[2 + i / 2] >> 4) : (b[2 + i / 2] & 0x0F);
            if (nibble > 9) {
                ok = false;
                return 0;
            }
            // The point goes before the first decimal. When whole is 0 or less it has already been
            // written above, hence the second condition.
            if (i == whole && whole > 0)
                text[n++] = '.';
            text[n++] = char('0' + nibble);
        }
        if (n == (negative ? 1 : 0))
            text[n++] = '0';
        double value = 0;
        // from_chars ignores the locale, so the point is accepted even where the system writes
        // decimals with a comma.
        const auto [ptr, ec] = std::from_chars(text, text + n, value);
        ok = ec == std::errc() && ptr == text + n;
        return value;
    }

    // False when the value has more digits than the record holds.
    bool encodeBcd(double value, int scale, char* out)
    {
        if (scale < 0 || scale > 0x3F)
            return false;
        const QByteArray text = formatFixed(value, scale);
        if (text.isEmpty())
            return false;
        std::memset(out, 0, kBcdSize);
        QByteArray digits;
        for (const char c : text) {
            if (c >= '0' && c <= '9')
                digits.append(c);
        }
        // formatFixed writes one leading "0" for values below 1; it is not a digit of the number.
        if (digits.size() > 1 && digits.size() > scale && digits[0] == '0')
            digits.remove(0, 1);
        if (digits.size() > kBcdMaxDigits)
            return false;
        out[0] = char(digits.size());
        out[1] = char((text.startsWith('-') ? 0x80 : 0) | (scale & 0x3F));
        for (qsizetype i = 0; i < digits.size(); ++i) {
            const int d = digits[i] - '0';
            out[2 + i / 2] = char(out[2 + i / 2] | (i % 2 == 0 ? d << 4 : d));
        }
        return true;
    }

    // The length of a fixed-size string up to its first terminator.
    qsizetype terminatedLength(const char* data, qsizetype size, int unit)
    {
        for (qsizetype i = 0; i + unit <= size; i += unit) {
            if (data[i] == 0 && (unit == 1 || data[i + 1] == 0))
                return i;
        }
        return size / unit * unit;
    }

    // Short texts that repeat down a column (province codes, postal codes) share one string,
    // which saves an allocation per value. A column whose short texts rarely repeat stops using
    // it.
    class ShortTextCache
    {
    public:
        // Seven bytes are the most that fit into a 64-bit key beside the length.
        static constexpr qsizetype kMaxBytes = 7;

        // One cache must be used with one decoder only, because the key holds just the raw bytes:
        // the same bytes mean different texts in Windows-1252 and in UTF-16.
        template <typename Decode> QString text(const char* data, qsizetype size, Decode decode)
        {
            if (m_off || size > kMaxBytes)
                return decode(data, size);
            // The length fills the top byte and the text the rest, so a text and the same text
            // followed by zero bytes get different keys. "MI" gives 0x020000000000494D.
            quint64 key = quint64(size) << 56;
            for (qsizetype i = 0; i < size; ++i)
                key |= quint64(uchar(data[i])) << (8 * i);
            ++m_lookups;
            const auto it = m_texts.constFind(key);
            if (it != m_texts.constEnd()) {
                ++m_hits;
                return *it;
            }
            QString text = decode(data, size);
            // Judged on a miss, once 512 lookups have been made. With 127 hits out of 512 the
            // cache is given up for good, as 508 is below 512; with 128 it goes on.
            if (m_lookups >= 512 && m_hits * 4 < m_lookups) {
                m_off = true;
                m_texts.clear();
            } else {
                m_texts.insert(key, text);
            }
            return text;
        }

    private:
        QHash<quint64, QString> m_texts;
        qsizetype m_lookups = 0;
        qsizetype m_hits = 0;
        bool m_off = false;
    };

    // The value is decoded in place from the packet bytes: no copy of its bytes is made unless
    // the value is a byte field.
    QVariant readValue(Cursor& in, const Column& col, const FieldDef& def, ShortTextCache& texts)
    {
        qsizetype size = col.size;
        if (col.varying) {
            const quint64 length = in.unsignedInt(col.size);
            // Compared as unsigned 64-bit before the conversion, so a huge length cannot turn into
            // a small or negative size.
            if (length > quint64(in.left()))
                failDamaged();
            size = qsizetype(length);
        }
        const char* const data = in.take(size);
        // A second cursor confined to this value, so the decoding below cannot run into the next
        // one.
        Cursor v(data, size);
        // Declared to return a QVariant only so that it fits the return statements and conditional
        // expressions below; it leaves by exception.
        auto damaged
            = [&]() -> QVariant { fail(QStringLiteral("valore non valido per il campo %1").arg(def.name)); };
        switch (col.type) {
        case FieldType::ShortInt:
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::AutoInc:
            return int(v.signedInt(col.size));
        case FieldType::LargeInt:
            return v.signedInt(8);
        case FieldType::Byte:
        case FieldType::Word:
            return int(v.unsignedInt(col.size));
        case FieldType::LongWord:
            // Widened to 64 bits because the upper half of the range does not fit an int:
            // 0xFFFFFFFF must stay 4294967295.
            return qint64(v.unsignedInt(4));
        case FieldType::Boolean:
            return std::any_of(data, data + size, [](char c) { return c != 0; });
        case FieldType::Single: {
            float f;
            // Copied with memcpy because values lie at arbitrary offsets in the packet and need
            // not be aligned for a float. readColumn has fixed the size at 4, or at 8 for the
            // doubles below.
            std::memcpy(&f, data, 4);
            return double(f);
        }
        case FieldType::Float:
        case FieldType::Currency: {
            double d;
            std::memcpy(&d, data, 8);
            return d;
        }
        case FieldType::Bcd: {
            bool ok = false;
            // fromRawData only wraps the packet bytes, which is enough because decodeBcd keeps
            // nothing of them.
            const double d = decodeBcd(QByteArray::fromRawData(data, size), ok);
            return ok ? QVariant(d) : damaged();
        }
        case FieldType::Date: {
            const QDate d = dateFromDays(qint32(v.u32()));
            return d.isValid() ? QVariant(d) : damaged();
        }
        case FieldType::Time: {
            const qint32 ms = qint32(v.u32());
            if (ms < 0 || ms >= 86400000)
                return damaged();
            return QTime::fromMSecsSinceStartOfDay(ms);
        }
        case FieldType::DateTime: {
            // Milliseconds as a double, counted so that day 1 is 0001-01-01. Noon of 2000-01-01 is
            // 730120 * 86400000 + 43200000 = 63082411200000.
            double ms;
            std::memcpy(&ms, data, 8);
            // This has to come before llround, whose result is unspecified for infinities, NaN and
            // numbers beyond the 64-bit range.
            if (!std::isfinite(ms) || std::fabs(ms) > 1e17)
                return damaged();
            const qint64 total = qint64(std::llround(ms));
            const qint64 days = total / 86400000;
            const QDate d = dateFromDays(days);
            // Negative totals are refused because division and remainder round towards zero, which
            // would give a negative time of day.
            if (!d.isValid() || total < 0)
                return damaged();
            return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(total % 86400000)));
        }
        case FieldType::String:
        case FieldType::Memo:
            // A length prefix is taken at its word, so a varying text may contain zero characters;
            // a fixed one ends at its first terminator.
            return texts.text(data, col.varying ? size : terminatedLength(data, size, 1),
                [](const char* d, qsizetype n) { return fromCp1252(d, n); });
        case FieldType::WideString:
        case FieldType::WideMemo:
            return texts.text(data, col.varying ? size : terminatedLength(data, size, 2),
                [](const char* d, qsizetype n) { return fromUtf16Le(d, n); });
        case FieldType::Graphic:
        case FieldType::Blob:
        case FieldType::FormattedMemo:
            // A deep copy, so that the value does not depend on the packet buffer after reading.
            return QByteArray(data, size);
        }
        return {};
    }

    // Writing -----------------------------------------------------------------------------------

    class Out
    {
    public:
        void u8(quint8 v) { m_bytes.append(char(v)); }
        void u16(quint16 v) { le(v, 2); }
        void u32(quint32 v) { le(v, 4); }
        void le(quint64 v, int size)
        {
            for (int i = 0; i < size; ++i)
                m_bytes.append(char((v >> (8 * i)) & 0xFF));
        }
        void raw(const char* p, qsizetype n) { m_bytes.append(p, n); }
        void raw(const QByteArray& b) { m_bytes.append(b); }
        void shortName(const QString& name)
        {
            // The length has to fit one byte, so longer names are cut to 255 characters, which in
            // Windows-1252 are as many bytes.
            const QByteArray bytes = toCp1252(name).left(255);
            u8(quint8(bytes.size()));
            raw(bytes);
        }
        void property(const char* name, quint16 type, const QByteArray& value)
        {
            shortName(QString::fromLatin1(name));
            u16(quint16(value.size()));
            u16(type);
            raw(value);
        }
        void property(const QString& name, const QString& text)
        {
            // 0xFFFE is the largest even size a 16-bit length can state, so a long text is cut to
            // 32767 whole UTF-16 units.
            const QByteArray value = toUtf16Le(text).left(0xFFFE);
            shortName(name);
            u16(quint16(value.size()));
            u16(KindUnicode);
            raw(value);
        }
        void intProperty(const char* name, qint64 value)
        {
            // Four bytes when the value fits, otherwise eight. propertyText accepts both sizes.
            const int size
                = (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max())
                ? 4
                : 8;
            QByteArray bytes;
            for (int i = 0; i < size; ++i)
                bytes.append(char((quint64(value) >> (8 * i)) & 0xFF));
            property(name, KindInt, bytes);
        }
        QByteArray& bytes() { return m_bytes; }

    private:
        QByteArray m_bytes;
    };

    // Bytes needed for a length prefix that can count up to the declared width: 255 gives 1, 256
    // gives 2 and 65536 gives 4. An unknown width gets the widest prefix.
    int prefixFor(qint64 widthBytes)
    {
        if (widthBytes <= 0)
            return 4;
        return widthBytes <= 0xFF ? 1 : widthBytes <= 0xFFFF ? 2 : 4;
    }

    // The writer's choice of layout for each type. The sizes must be those that valueBytes
    // produces and readColumn accepts, because fixed-size values are written without any length.
    Column columnFor(const FieldDef& def)
    {
        Column col;
        col.type = def.type;
        switch (def.type) {
        case FieldType::ShortInt:
            col = { def.type, KindInt, false, 1 };
            break;
        case FieldType::SmallInt:
            col = { def.type, KindInt, false, 2 };
            break;
        case FieldType::Integer:
        case FieldType::AutoInc:
            col = { def.type, KindInt, false, 4 };
            break;
        case FieldType::LargeInt:
            col = { def.type, KindInt, false, 8 };
            break;
        case FieldType::Byte:
            col = { def.type, KindUInt, false, 1 };
            break;
        case FieldType::Word:
            col = { def.type, KindUInt, false, 2 };
            break;
        case FieldType::LongWord:
            col = { def.type, KindUInt, false, 4 };
            break;
        case FieldType::Boolean:
            col = { def.type, KindBool, false, 2 };
            break;
        case FieldType::Single:
            col = { def.type, KindFloat, false, 4 };
            break;
        case FieldType::Float:
        case FieldType::Currency:
            col = { def.type, KindFloat, false, 8 };
            break;
        case FieldType::Bcd:
            col = { def.type, KindBcd, false, kBcdSize };
            break;
        case FieldType::Date:
            col = { def.type, KindDate, false, 4 };
            break;
        case FieldType::Time:
            col = { def.type, KindTime, false, 4 };
            break;
        case FieldType::DateTime:
            col = { def.type, KindTimestamp, false, 8 };
            break;
        case FieldType::String:
            col = { def.type, KindAnsi, true, prefixFor(def.size) };
            break;
        case FieldType::WideString:
            // The prefix counts bytes, two for each character: 127 characters (254 bytes) need one
            // byte, 128 (256 bytes) need two.
            col = { def.type, KindUnicode, true, prefixFor(qint64(def.size) * 2) };
            break;
        case FieldType::WideMemo:
        case FieldType::Memo:
        case FieldType::Graphic:
        case FieldType::Blob:
        case FieldType::FormattedMemo:
            col = { def.type, KindBytes, true, 4 };
            break;
        }
        return col;
    }

    // Names the types that kind and size cannot tell apart. The texts must match those readColumn
    // tests, or the field would come back as another type; nullptr means that no subtype is
    // needed.
    const char* subtypeFor(FieldType type)
    {
        switch (type) {
        case FieldType::AutoInc:
            return "Autoinc";
        case FieldType::Currency:
            return "Money";
        case FieldType::WideMemo:
            return "WideText";
        case FieldType::Memo:
            return "Text";
        case FieldType::Graphic:
            return "Graphics";
        case FieldType::FormattedMemo:
            return "Formatted";
        case FieldType::Blob:
            return "Binary";
        default:
            return nullptr;
        }
    }

    void writeColumn(Out& out, const FieldDef& def, const Column& col)
    {
        out.shortName(def.name);
        out.u16(quint16(col.size));
        out.u16(quint16(col.kind | (col.varying ? kVarying : 0)));
        quint16 attributes = 0;
        // An AutoInc column is marked read-only whatever its definition says.
        if (def.readOnly || def.type == FieldType::AutoInc)
            attributes |= AttrReadOnly;
        if (def.required)
            attributes |= AttrRequired;
        out.u16(attributes);

        const char* subtype = subtypeFor(def.type);
        QList<QPair<QString, QString>> extras;
        for (const auto& attribute : def.extraAttributes) {
            const QString& name = attribute.first;
            static const char* const reserved[]
                = { "WIDTH", "DECIMALS", "attrname", "fieldtype", "readonly", "required" };
            // A SUBTYPE among the extra attributes is dropped only when the type writes its own,
            // which avoids two in one column. Otherwise it passes through, as readColumn keeps the
            // ones it does not know.
            bool skip = name.isEmpty()
                || (subtype && name.compare(QLatin1String("SUBTYPE"), Qt::CaseInsensitive) == 0);
            for (const char* r : reserved)
                skip = skip || name.compare(QLatin1String(r), Qt::CaseInsensitive) == 0;
            if (!skip)
                extras.append(attribute);
        }
        // The count goes out before the properties, so it must foresee exactly what the branches
        // below write. One too many or too few and a reader would take the following bytes for
        // something else.
        int count = int(extras.size()) + (subtype ? 1 : 0);
        if (def.type == FieldType::Bcd)
            count += 2;
        else if (def.type == FieldType::String || def.type == FieldType::WideString)
            count += def.size > 0 ? 1 : 0;
        out.u16(quint16(count));
        if (def.type == FieldType::Bcd) {
            // The default of 32 is the same one readColumn assumes for a missing precision.
            out.intProperty("WIDTH", def.precision > 0 ? def.precision : 32);
            out.intProperty("DECIMALS", def.size);
        } else if (def.size > 0 && def.type == FieldType::String) {
            out.intProperty("WIDTH", def.size);
        } else if (def.size > 0 && def.type == FieldType::WideString) {
            // In bytes, the reverse of the halving in readColumn: 20 characters are written as 40
            // and read back as (40 + 1) / 2 = 20.
            out.intProperty("WIDTH", qint64(def.size) * 2);
        }
        if (subtype)
            out.property("SUBTYPE", KindAnsi, QByteArray(subtype));
        for (const auto& [name, value] : extras)
            out.property(name, value);
    }

    // The value's bytes as stored; false when it cannot be written (then the field is null).
    bool valueBytes(const QVariant& value, const FieldDef& def, const Column& col, QByteArray& bytes)
    {
        bool ok = true;
        auto little = [&](quint64 v, int size) {
            bytes.resize(size);
            for (int i = 0; i < size; ++i)
                bytes[i] = char((v >> (8 * i)) & 0xFF);
        };
        switch (def.type) {
        case FieldType::ShortInt:
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::AutoInc:
        case FieldType::LargeInt:
        case FieldType::Byte:
        case FieldType::Word:
        case FieldType::LongWord: {
            const qint64 n = value.toLongLong(&ok);
            little(quint64(n), col.size);
            break;
        }
        case FieldType::Boolean:
            little(value.toBool() ? 1 : 0, 2);
            break;
        case FieldType::Single: {
            const float f = float(value.toDouble(&ok));
            bytes = QByteArray(reinterpret_cast<const char*>(&f), 4);
            break;
        }
        case FieldType::Float:
        case FieldType::Currency: {
            const double d = value.toDouble(&ok);
            bytes = QByteArray(reinterpret_cast<const char*>(&d), 8);
            break;
        }
        case FieldType::Bcd:
            bytes.resize(kBcdSize);
            ok = encodeBcd(value.toDouble(&ok), def.size, bytes.data()) && ok;
            break;
        case FieldType::Date: {
            const QDate d = value.toDate();
            // Only the years 1 to 9999 are stored; a date outside them becomes null.
            ok = d.isValid() && d.year() >= 1 && d.year() <= 9999;
            little(quint64(daysFromDate(d)), 4);
            break;
        }
        case FieldType::Time: {
            const QTime t = value.toTime();
            ok = t.isValid();
            little(quint64(t.msecsSinceStartOfDay()), 4);
            break;
        }
        case FieldType::DateTime: {
            const QDateTime dt = value.toDateTime();
            ok = dt.isValid() && dt.date().year() >= 1 && dt.date().year() <= 9999;
            // The same count of milliseconds that readValue splits again. Up to the year 9999 it
            // stays below 3.2e14, where a double still holds every whole number exactly.
            const double ms
                = double(daysFromDate(dt.date())) * kMsecsPerDay + dt.time().msecsSinceStartOfDay();
            bytes = QByteArray(reinterpret_cast<const char*>(&ms), 8);
            break;
        }
        case FieldType::String:
        case FieldType::Memo:
            bytes = toCp1252(value.toString());
            break;
        case FieldType::WideString:
        case FieldType::WideMemo:
            bytes = toUtf16Le(value.toString());
            break;
        case FieldType::Graphic:
        case FieldType::Blob:
        case FieldType::FormattedMemo:
            bytes = value.toByteArray();
            break;
        }
        if (ok && col.varying) {
            // The limit is what the prefix can state, not the declared width. A String of width 20
            // has a one-byte prefix, so 30 characters are stored whole and 300 are cut to 255.
            const qint64 max = col.size == 1 ? 0xFF : col.size == 2 ? 0xFFFF : 0x7FFFFFFF;
            if (bytes.size() > max) {
                qint64 cut = max;
                if (def.type == FieldType::WideString || def.type == FieldType::WideMemo) {
                    // UTF-16 text must end on a whole unit, so a limit of 255 bytes becomes 254.
                    cut &= ~qint64(1);
                    // Never leave half a surrogate pair at the end.
                    if (cut >= 2
                        && QChar::isHighSurrogate(
                            char16_t(uchar(bytes[cut - 2]) | (uchar(bytes[cut - 1]) << 8))))
                        cut -= 2;
                }
                bytes.truncate(cut);
            }
        }
        return ok;
    }

} // namespace

// A quick test of the first four bytes only; a packet that passes can still be refused by
// readBinaryPacket.
bool isBinaryPacket(const QByteArray& bytes) { return bytes.startsWith("\x96\x19\xE0\xBD"); }

// Returns false with a message in error, if one was given, when the packet cannot be read. The
// caller's packet then keeps its old content.
bool readBinaryPacket(const QByteArray& bytes, DataPacket& packet, QString* error)
{
    // Filled apart from the caller's packet and moved there only after the last row, so a failure
    // halfway leaves no partial result.
    DataPacket result;
    try {
        Cursor in(bytes.constData(), bytes.size());
        // The length test comes first so that the magic is read only when a whole header is
        // present.
        if (in.left() < kHeaderSize || in.u32() != kMagic)
            failDamaged();
        in.u16(); // major version
        in.u16(); // minor version
        in.u32(); // header size
        const int columnCount = in.u16();
        const quint32 rowCount = in.u32();
        in.u32(); // property flags
        in.u16(); // reserved
        if (columnCount > kMaxFields)
            fail(QStringLiteral("troppi campi"));

        std::vector<Column> columns;
        // Lower-case names, so fields that differ only in case count as repeated.
        QSet<QString> names;
        for (int i = 0; i < columnCount; ++i) {
            FieldDef def;
            columns.push_back(readColumn(in, def));
            const QString lowerName = def.name.toLower();
            if (names.contains(lowerName))
                fail(QStringLiteral("campo %1 ripetuto").arg(def.name));
            names.insert(lowerName);
            result.fields.append(def);
        }

        const int propertyCount = in.u16();
        for (int i = 0; i < propertyCount; ++i) {
            const Property p = readProperty(in);
            // The auto-increment value has its own place in the result, and CHANGE_LOG and
            // DATASET_DELTA are left out. Everything else with a text form becomes a parameter.
            if (nameIs(p.name, "AUTOINCVALUE")) {
                qint64 n = 0;
                if (propertyInt(p, n))
                    result.autoIncValue = n;
            } else if (!nameIs(p.name, "CHANGE_LOG") && !nameIs(p.name, "DATASET_DELTA")) {
                QString text;
                if (propertyText(p, text))
                    result.params.append({ fromCp1252(p.name), text });
            }
        }

        // Each row has two status bits per column, rounded up to whole bytes: 5 columns need 10
        // bits, so 2 bytes.
        const qsizetype statusBytes = (qsizetype(columnCount) * 2 + 7) / 8;
        // Each row takes at least its state byte and its status bytes, so a row count the
        // remaining data cannot hold is refused here, before memory is reserved for it.
        if (qint64(rowCount) * (1 + statusBytes) > in.left())
            failDamaged();
        // A packet without columns still counts one value per row, so its rows are limited too.
        if (qint64(rowCount) * qMax(columnCount, 1) > kMaxValues)
            fail(QStringLiteral("troppi dati"));
        result.rows.reserve(rowCount);
        // One cache per column, because columns differ in encoding and in how often their texts
        // repeat.
        std::vector<ShortTextCache> texts(static_cast<std::size_t>(columnCount));
        for (quint32 r = 0; r < rowCount; ++r) {
            const quint8 state = in.u8();
            const auto* status = reinterpret_cast<const unsigned char*>(in.take(statusBytes));
            // Starts as a list of invalid variants, which stand for null; only the values present
            // are filled in.
            QVariantList row(columnCount);
            QVariant* values = row.data();
            for (int i = 0; i < columnCount; ++i) {
                // Column 5 has its bits at position 10, that is byte 1, shifted by 2. Zero means
                // that a value follows in the row; any other code means null, with no bytes to
                // read.
                const int bits = (status[(2 * i) / 8] >> ((2 * i) % 8)) & 3;
                if (bits == 0)
                    values[i]
                        = readValue(in, columns[std::size_t(i)], result.fields[i], texts[std::size_t(i)]);
            }
            // Rows with one of these state bits are left out of the result, but only after
            // decoding: without a row length, reading the values is the only way to reach the next
            // row.
            if (!(state & (1 | 2 | 32)))
                result.rows.append(std::move(row));
        }
    } catch (const PacketError& e) {
        if (error)
            *error = invalidPacketMessage(e.detail);
        return false;
    } catch (const std::bad_alloc&) {
        if (error)
            *error = invalidPacketMessage(QStringLiteral("memoria insufficiente"));
        return false;
    }
    packet = std::move(result);
    return true;
}

// Writes the header fields in the order in which readBinaryPacket reads them. It reports no
// errors: fields past kMaxFields are left out of both the columns and the rows.
QByteArray writeBinaryPacket(const DataPacket& packet)
{
    Out out;
    const qsizetype columnCount = qMin(packet.fields.size(), kMaxFields);
    out.u32(kMagic);
    out.u16(2);
    out.u16(0);
    out.u32(kHeaderSize);
    out.u16(quint16(columnCount));
    out.u32(quint32(packet.rows.size()));
    out.u32(0);
    out.u16(0);

    std::vector<Column> columns;
    for (qsizetype i = 0; i < columnCount; ++i) {
        columns.push_back(columnFor(packet.fields[i]));
        writeColumn(out, packet.fields[i], columns.back());
    }

    QList<QPair<QString, QString>> params;
    for (const auto& param : packet.params) {
        const QString& name = param.first;
        // These names are the ones the reader treats specially. AUTOINCVALUE is written from its
        // own member below, so a copy among the parameters would appear twice.
        if (!name.isEmpty() && name.compare(QLatin1String("AUTOINCVALUE"), Qt::CaseInsensitive) != 0
            && name.compare(QLatin1String("CHANGE_LOG"), Qt::CaseInsensitive) != 0
            && name.compare(QLatin1String("DATASET_DELTA"), Qt::CaseInsensitive) != 0)
            params.append(param);
    }
    // One more than the parameters, for AUTOINCVALUE, which is written in any case.
    out.u16(quint16(params.size() + 1));
    out.intProperty("AUTOINCVALUE", packet.autoIncValue);
    for (const auto& [name, value] : params)
        out.property(name, value);

    const qsizetype statusBytes = (columnCount * 2 + 7) / 8;
    QByteArray status;
    // Reused from row to row. Every value is encoded before anything of the row is written,
    // because the status bytes come first and encoding decides which fields are null.
    QList<QByteArray> values(columnCount);
    for (const QVariantList& row : packet.rows) {
        status.fill('\0', statusBytes);
        for (qsizetype i = 0; i < columnCount; ++i) {
            values[i].clear();
            // A row shorter than the field list gets nulls at its end, as do invalid variants and
            // values that valueBytes refuses.
            const bool present = i < row.size() && row[i].isValid()
                && valueBytes(row[i], packet.fields[i], columns[std::size_t(i)], values[i]);
            if (!present)
                status[(2 * i) / 8] = char(status[(2 * i) / 8] | (1 << ((2 * i) % 8)));
        }
        // State 0 has none of the bits that make readBinaryPacket leave a row out.
        out.u8(0);
        out.raw(status);
        for (qsizetype i = 0; i < columnCount; ++i) {
            if (status[(2 * i) / 8] & (1 << ((2 * i) % 8)))
                continue;
            const Column& col = columns[std::size_t(i)];
            // Only varying values carry their length. Its width must be the col.size announced in
            // the column description, and valueBytes has already cut the value to what that width
            // can state.
            if (col.varying)
                out.le(quint64(values[i].size()), col.size);
            out.raw(values[i]);
        }
    }
    return out.bytes();
}

} // namespace dataset
