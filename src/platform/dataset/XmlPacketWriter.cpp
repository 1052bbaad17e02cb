/*
 * Turns a DataPacket into the bytes of an XML data packet: a declaration, then field definitions
 * and parameters, then one ROW element per record. All text is appended to a single QByteArray,
 * through a Writer that holds a reference to it and in places directly, so output order is simply
 * call order. Field types select both the FIELD attributes and the text form of each value, and
 * these two choices must stay in step. Anything beyond ASCII leaves as a numeric character
 * reference, so the body is plain ASCII in either format. There is no error result: a value that
 * cannot be written is left out of its row.
 */
#include "platform/dataset/XmlPacketWriter.h"

#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataPacketText.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace dataset {

namespace {

    // Names written as attribute names must be XML names, or the file would not read back.
    bool isXmlName(const QString& name)
    {
        if (name.isEmpty())
            return false;
        for (qsizetype i = 0; i < name.size(); ++i) {
            const char16_t c = name[i].unicode();
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
            const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
            // Digits, hyphen and dot are allowed only after the first character, so "A1" passes
            // and "1A" does not. Only ASCII is accepted, which is what keeps the toLatin1() call
            // in Writer::attribute lossless.
            if (!letter && !(i > 0 && other))
                return false;
        }
        return true;
    }

    // Appends to a buffer owned by the caller, which must outlive the Writer. Because it keeps no
    // position or state of its own, callers may also append to or truncate that buffer between
    // calls.
    class Writer
    {
    public:
        explicit Writer(QByteArray& out)
            : m_out(out)
        {
        }

        // Both overloads append without escaping, so they are for markup, digits and base64. Text
        // that can hold quotes or angle brackets has to go through wide() or ansi().
        void raw(const char* s) { m_out.append(s); }
        void raw(const QByteArray& s) { m_out.append(s); }
        void number(qint64 n)
        {
            // The longest qint64, -9223372036854775808, takes 20 characters, so the conversion
            // cannot run out of room. to_chars adds no terminator, hence the explicit length in
            // the append.
            char buf[24];
            const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, n);
            m_out.append(buf, ptr - buf);
        }
        // Fills the digits from the right, so padded(7, 3) gives "007". The number must not be
        // negative and the width must not exceed the 16-byte buffer; digits beyond the width are
        // lost, so 12345 at width 4 becomes "2345".
        void padded(int n, int width)
        {
            char buf[16];
            int i = width;
            while (i-- > 0) {
                buf[i] = char('0' + n % 10);
                n /= 10;
            }
            m_out.append(buf, width);
        }

        void wide(QStringView text);
        void ansi(QStringView text);
        // The value is escaped but the name is not, so a name that comes from data must pass
        // isXmlName first.
        void attribute(const QString& name, const QString& value)
        {
            m_out.append(' ');
            m_out.append(name.toLatin1());
            m_out.append("=\"");
            wide(value);
            m_out.append('"');
        }
        // The value is written exactly as given; callers pass only literals and formatted numbers
        // here.
        void attribute(const char* name, const QByteArray& value)
        {
            m_out.append(' ');
            m_out.append(name);
            m_out.append("=\"");
            m_out.append(value);
            m_out.append('"');
        }

    private:
        // Appends the escape of an ASCII character that cannot stand as itself; false if it can.
        bool escapeAscii(char16_t c)
        {
            switch (c) {
            case '<':
                m_out.append("&lt;");
                return true;
            case '>':
                m_out.append("&gt;");
                return true;
            case '&':
                m_out.append("&amp;");
                return true;
            case '\'':
                m_out.append("&apos;");
                return true;
            case '"':
                m_out.append("&quot;");
                return true;
            case '\\':
                m_out.append("&#092;");
                return true;
            default:
                // Control characters become three-digit references, a tab being "&#009;" and a
                // line feed "&#010;". Written literally, tabs and line breaks in an attribute
                // value would be turned into blanks by a standard XML parser.
                if (c < 0x20) {
                    m_out.append("&#");
                    padded(c, 3);
                    m_out.append(';');
                    return true;
                }
                return false;
            }
        }

        QByteArray& m_out;
    };

    // Works on UTF-16 code units, not code points. U+1F600 therefore comes out as two references,
    // "&#55357;&#56832;", which readXmlPacket joins again as a surrogate pair.
    void Writer::wide(QStringView text)
    {
        const char16_t* p = reinterpret_cast<const char16_t*>(text.data());
        const char16_t* end = p + text.size();
        while (p < end) {
            const char16_t c = *p++;
            if (c >= 0x80) {
                m_out.append("&#");
                number(c);
                m_out.append(';');
            } else if (!escapeAscii(c)) {
                m_out.append(char(c));
            }
        }
    }

    // References here hold cp1252 byte values, not Unicode ones: the euro sign is written
    // "&#128;", where wide() would give "&#8364;". The choice between the two must follow the
    // field type, since the reader interprets the number by that type.
    void Writer::ansi(QStringView text)
    {
        const QByteArray bytes = toCp1252(text);
        for (const char ch : bytes) {
            // Plain char may be signed; without the cast a byte such as 0x80 would be negative and
            // fail the test below.
            const auto c = static_cast<unsigned char>(ch);
            if (c >= 0x80) {
                m_out.append("&#");
                number(c);
                m_out.append(';');
            } else if (!escapeAscii(c)) {
                m_out.append(ch);
            }
        }
    }

    // How a field type is spelled in a FIELD element. Both pointers refer to string literals, so
    // nothing is freed, and a null subtype means that no SUBTYPE attribute is written.
    struct TypeForm
    {
        const char* fieldtype;
        const char* subtype;
    };

    // Several types share a fieldtype and differ only by subtype: Integer and AutoInc are both
    // "i4", Float and Currency both "r8". Dropping the subtype would make them indistinguishable
    // on reading.
    TypeForm typeForm(FieldType type)
    {
        switch (type) {
        case FieldType::WideString:
            return { "string.uni", nullptr };
        case FieldType::String:
            return { "string", nullptr };
        case FieldType::WideMemo:
            return { "bin.hex", "WideText" };
        case FieldType::Memo:
            return { "bin.hex", "Text" };
        case FieldType::Graphic:
            return { "bin.hex", "Graphics" };
        case FieldType::Blob:
            return { "bin.hex", "Binary" };
        case FieldType::FormattedMemo:
            return { "bin.hex", "Formatted" };
        case FieldType::SmallInt:
            return { "i2", nullptr };
        case FieldType::Integer:
            return { "i4", nullptr };
        case FieldType::AutoInc:
            return { "i4", "Autoinc" };
        case FieldType::ShortInt:
            return { "i1", nullptr };
        case FieldType::Byte:
            return { "ui1", nullptr };
        case FieldType::Word:
            return { "ui2", nullptr };
        case FieldType::LongWord:
            return { "ui4", nullptr };
        case FieldType::LargeInt:
            return { "i8", nullptr };
        case FieldType::Boolean:
            return { "boolean", nullptr };
        case FieldType::Date:
            return { "date", nullptr };
        case FieldType::Time:
            return { "time", nullptr };
        case FieldType::DateTime:
            return { "dateTime", nullptr };
        case FieldType::Float:
            return { "r8", nullptr };
        case FieldType::Currency:
            return { "r8", "Money" };
        case FieldType::Single:
            return { "r4", nullptr };
        case FieldType::Bcd:
            return { "fixed", nullptr };
        }
        return { "string.uni", nullptr };
    }

    void writeField(Writer& w, const FieldDef& field)
    {
        const TypeForm form = typeForm(field.type);
        w.raw("<FIELD");
        w.attribute(QStringLiteral("attrname"), field.name);
        w.attribute("fieldtype", form.fieldtype);
        // An auto-increment field is marked read-only whatever its own flag says.
        if (field.readOnly || field.type == FieldType::AutoInc)
            w.attribute("readonly", "true");
        if (field.required)
            w.attribute("required", "true");
        if (form.subtype)
            w.attribute("SUBTYPE", form.subtype);
        switch (field.type) {
        case FieldType::WideString:
            // The size counts characters while WIDTH counts bytes, two per character: size 20
            // gives WIDTH 40. Widening before the multiplication keeps a large size from
            // overflowing. A size of zero or less writes no WIDTH.
            if (field.size > 0)
                w.attribute("WIDTH", QByteArray::number(qint64(field.size) * 2));
            break;
        case FieldType::String:
            if (field.size > 0)
                w.attribute("WIDTH", QByteArray::number(field.size));
            break;
        case FieldType::Bcd:
            // For this type the size is the number of decimals, the same number writeValue passes
            // to formatFixed. A missing precision is written as 32, the value the reader assumes
            // when WIDTH is absent.
            w.attribute("DECIMALS", QByteArray::number(field.size));
            w.attribute("WIDTH", QByteArray::number(field.precision > 0 ? field.precision : 32));
            break;
        default:
            break;
        }
        for (const auto& [name, value] : field.extraAttributes) {
            static const char* const reserved[]
                = { "attrname", "fieldtype", "readonly", "required", "WIDTH", "DECIMALS" };
            // An element may not carry the same attribute twice, so extras that clash with those
            // written above are dropped, ignoring case as the reader does. SUBTYPE is dropped only
            // when the type supplies one; on a "string.uni" field, for example, an extra SUBTYPE
            // is kept.
            bool skip = !isXmlName(name)
                || (form.subtype && name.compare(QLatin1String("SUBTYPE"), Qt::CaseInsensitive) == 0);
            for (const char* r : reserved)
                skip = skip || name.compare(QLatin1String(r), Qt::CaseInsensitive) == 0;
            if (!skip)
                w.attribute(name, value);
        }
        w.raw("/>");
    }

    // Dates have exactly four year digits, so year 10000 would be cut to "0000" by padded() and a
    // negative year would not give digits at all.
    bool validYear(const QDate& d) { return d.isValid() && d.year() >= 1 && d.year() <= 9999; }

    void writeDate(Writer& w, const QDate& d)
    {
        w.padded(d.year(), 4);
        w.padded(d.month(), 2);
        w.padded(d.day(), 2);
    }

    // Milliseconds follow the seconds with no separator: 9:05:03.007 is written "09:05:03007".
    void writeTime(Writer& w, const QTime& t)
    {
        w.padded(t.hour(), 2);
        w.raw(":");
        w.padded(t.minute(), 2);
        w.raw(":");
        w.padded(t.second(), 2);
        w.padded(t.msec(), 3);
    }

    // Writes ` NAME="value"` for a non-null value; nothing when the value cannot be written.
    void writeValue(
        Writer& w, QByteArray& out, const QByteArray& name, const FieldDef& field, const QVariant& value)
    {
        if (!value.isValid())
            return;
        // The name is appended before the value is known to be writable, so this position is kept
        // for undoing it. That works only if the buffer passed here is the one the Writer appends
        // to.
        const qsizetype mark = out.size();
        out.append(name);
        bool ok = true;
        switch (field.type) {
        case FieldType::WideString:
        case FieldType::WideMemo:
            w.wide(value.toString());
            break;
        case FieldType::String:
        case FieldType::Memo:
            w.ansi(value.toString());
            break;
        case FieldType::Graphic:
        case FieldType::Blob:
        case FieldType::FormattedMemo:
            w.raw(value.toByteArray().toBase64());
            break;
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::AutoInc:
        case FieldType::ShortInt:
        case FieldType::Byte:
        case FieldType::Word:
        case FieldType::LongWord:
        case FieldType::LargeInt: {
            const qint64 n = value.toLongLong(&ok);
            if (ok)
                w.number(n);
            break;
        }
        case FieldType::Boolean:
            w.raw(value.toBool() ? "TRUE" : "FALSE");
            break;
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::Single: {
            const double d = value.toDouble(&ok);
            // NaN and the infinities are treated as unwritable, so the attribute is omitted and
            // the value reads back as null.
            ok = ok && std::isfinite(d);
            if (ok) {
                char buf[64];
                // to_chars gives the shortest text that reads back to the same number and ignores
                // the locale. Narrowing to float first matters for Single: 0.1f held in a double
                // would otherwise be written as 0.10000000149011612 instead of 0.1.
                const auto [ptr, ec] = field.type == FieldType::Single
                    ? std::to_chars(buf, buf + sizeof buf, float(d))
                    : std::to_chars(buf, buf + sizeof buf, d);
                out.append(buf, ptr - buf);
            }
            break;
        }
        case FieldType::Bcd: {
            const QByteArray text = formatFixed(value.toDouble(&ok), field.size);
            ok = ok && !text.isEmpty();
            w.raw(text);
            break;
        }
        case FieldType::Date: {
            const QDate d = value.toDate();
            ok = validYear(d);
            if (ok)
                writeDate(w, d);
            break;
        }
        case FieldType::Time: {
            const QTime t = value.toTime();
            ok = t.isValid();
            if (ok)
                writeTime(w, t);
            break;
        }
        case FieldType::DateTime: {
            const QDateTime dt = value.toDateTime();
            ok = dt.isValid() && validYear(dt.date());
            if (ok) {
                writeDate(w, dt.date());
                w.raw("T");
                writeTime(w, dt.time());
            }
            break;
        }
        }
        // Either the quote opened by the prefix is closed, or name and partial value are both
        // removed, so a row never holds a half-written attribute.
        if (ok)
            out.append('"');
        else
            out.truncate(mark);
    }

} // namespace

QByteArray writeXmlPacket(const DataPacket& packet, PacketFormat format)
{
    QByteArray out;
    // Only an estimate to limit reallocations: 1000 rows of 10 fields reserve 512 + 1000 * 128 =
    // 128512 bytes. Longer content still grows the buffer.
    out.reserve(512 + packet.rows.size() * (packet.fields.size() * 12 + 8));
    Writer w(out);
    // The format changes nothing but this declaration, since the ASCII body is valid under both.
    w.raw(format == PacketFormat::XmlUtf8 ? R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                                          : R"(<?xml version="1.0" standalone="yes"?>)");
    w.raw(R"(  <DATAPACKET Version="2.0"><METADATA><FIELDS>)");
    for (const FieldDef& field : packet.fields)
        writeField(w, field);
    w.raw("</FIELDS><PARAMS");
    // The counter means something only to a table with an auto-increment field.
    const bool hasAutoInc = std::any_of(packet.fields.cbegin(), packet.fields.cend(),
        [](const FieldDef& field) { return field.type == FieldType::AutoInc; });
    if (hasAutoInc)
        w.attribute("AUTOINCVALUE", QByteArray::number(packet.autoIncValue));
    for (const auto& [name, value] : packet.params) {
        // AUTOINCVALUE comes from its own member above, so a copy among the parameters would
        // duplicate the attribute. The other two are also dropped by the reader.
        const bool reserved = name.compare(QLatin1String("AUTOINCVALUE"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("CHANGE_LOG"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("DATASET_DELTA"), Qt::CaseInsensitive) == 0;
        if (!reserved && isXmlName(name))
            w.attribute(name, value);
    }
    w.raw("/></METADATA><ROWDATA>");

    // The escaped ` NAME="` of each field, built once. A character that would end the attribute
    // name (a blank, "/", "=") is a reference too, so that no field name breaks the row.
    QList<QByteArray> prefixes;
    // The list runs parallel to packet.fields, and the row loop uses one index for both. A field
    // named "A B" gets the prefix ` A&#032;B="`, with the opening quote included.
    for (const FieldDef& field : packet.fields) {
        QByteArray prefix(" ");
        Writer pw(prefix);
        for (const QChar c : field.name) {
            if (c == QLatin1Char(' ') || c == QLatin1Char('/') || c == QLatin1Char('='))
                prefix.append("&#" + QByteArray::number(c.unicode(), 10).rightJustified(3, '0') + ';');
            else
                pw.wide(QStringView(&c, 1));
        }
        prefix.append("=\"");
        prefixes.append(prefix);
    }
    const qsizetype count = packet.fields.size();
    for (const QVariantList& row : packet.rows) {
        w.raw("<ROW");
        // A row shorter than the field list leaves its last fields absent, which means null;
        // values beyond the last field are ignored.
        const qsizetype n = qMin(count, row.size());
        for (qsizetype i = 0; i < n; ++i)
            writeValue(w, out, prefixes[i], packet.fields[i], row[i]);
        w.raw("/>");
    }
    w.raw("</ROWDATA></DATAPACKET>");
    return out;
}

} // namespace dataset
