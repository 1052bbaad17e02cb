#include "platform/dataset/XmlPacketReader.h"

#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataPacketText.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringDecoder>
#include <QTime>
#include <charconv>
#include <cstring>
#include <limits>
#include <vector>

namespace dataset {

namespace {

    constexpr std::size_t kMaxDepth = 64;
    constexpr qsizetype kMaxFields = 4096;
    constexpr qsizetype kMaxValues = 8 * 1024 * 1024;

    // Thrown inside the parser, caught by readXmlPacket.
    struct PacketError
    {
        QString detail;
    };

    [[noreturn]] void fail(const QString& detail) { throw PacketError { detail }; }

    [[noreturn]] void failTruncated() { fail(QStringLiteral("fine del file inattesa")); }

    struct Span
    {
        const char* b = nullptr;
        const char* e = nullptr;

        qsizetype size() const { return e - b; }
        bool isEmpty() const { return b == e; }
        QByteArray raw() const { return QByteArray::fromRawData(b, e - b); }
    };

    inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    inline char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

    bool equalsNoCase(Span a, Span b)
    {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (lower(a.b[i]) != lower(b.b[i]))
                return false;
        }
        return true;
    }

    bool equalsNoCase(Span s, const char* literal)
    {
        const std::size_t n = std::strlen(literal);
        if (std::size_t(s.size()) != n)
            return false;
        for (std::size_t i = 0; i < n; ++i) {
            if (lower(s.b[i]) != lower(literal[i]))
                return false;
        }
        return true;
    }

    Span trimmed(Span s)
    {
        while (s.b < s.e && isSpace(*s.b))
            ++s.b;
        while (s.e > s.b && isSpace(s.e[-1]))
            --s.e;
        return s;
    }

    enum class Elem { DataPacket, Metadata, Fields, Field, Params, RowData, Row, Other };

    struct Attr
    {
        Span name;
        Span value;
    };

    class Reader
    {
    public:
        Reader(const char* begin, const char* end, bool utf8)
            : m_p(begin)
            , m_end(end)
            , m_utf8(utf8)
        {
        }

        void parse(DataPacket& out);

    private:
        void skipPast(const char* terminator);
        Span readName();
        bool readAttributes(); // returns true when the tag closes itself
        Elem classify(Span name) const;
        void addField(DataPacket& out);
        void readParams(DataPacket& out);
        void addRow(DataPacket& out);
        int fieldIndex(Span name, int guess);

        QString decodeText(Span value, bool ansi) const;
        QByteArray asciiValue(Span value) const;
        QVariant decodeValue(int field, Span value) const;
        [[noreturn]] void failValue(int field) const;

        const char* m_p;
        const char* m_end;
        bool m_utf8;
        std::vector<Attr> m_attrs;
        struct Open
        {
            Elem kind;
            Span name;
        };
        std::vector<Open> m_stack;
        QList<FieldDef> m_fields;
        std::vector<FieldType> m_types;
        std::vector<QByteArray> m_rawNames; // attrname as written, for the ROW attributes
        QHash<QByteArray, int> m_byRawName;
        QHash<QByteArray, int> m_byLowerName;
        bool m_hasRowStateField = false;
    };

    void Reader::skipPast(const char* terminator)
    {
        const std::size_t n = std::strlen(terminator);
        const char* hit = static_cast<const char*>(memmem(m_p, m_end - m_p, terminator, n));
        if (!hit)
            failTruncated();
        m_p = hit + n;
    }

    Span Reader::readName()
    {
        Span name { m_p, m_p };
        while (m_p < m_end && !isSpace(*m_p) && *m_p != '/' && *m_p != '>' && *m_p != '=')
            ++m_p;
        name.e = m_p;
        if (m_p >= m_end)
            failTruncated();
        if (name.isEmpty())
            fail(QStringLiteral("nome mancante in un elemento"));
        return name;
    }

    bool Reader::readAttributes()
    {
        m_attrs.clear();
        for (;;) {
            while (m_p < m_end && isSpace(*m_p))
                ++m_p;
            if (m_p >= m_end)
                failTruncated();
            if (*m_p == '>') {
                ++m_p;
                return false;
            }
            if (*m_p == '/') {
                ++m_p;
                if (m_p < m_end && *m_p == '>') {
                    ++m_p;
                    return true;
                }
                fail(QStringLiteral("elemento malformato"));
            }
            const Span name = readName();
            while (m_p < m_end && isSpace(*m_p))
                ++m_p;
            if (m_p >= m_end)
                failTruncated();
            if (*m_p != '=')
                fail(QStringLiteral("attributo malformato"));
            ++m_p;
            while (m_p < m_end && isSpace(*m_p))
                ++m_p;
            if (m_p >= m_end)
                failTruncated();
            const char quote = *m_p;
            if (quote != '"' && quote != '\'')
                fail(QStringLiteral("attributo malformato"));
            ++m_p;
            const char* close = static_cast<const char*>(std::memchr(m_p, quote, m_end - m_p));
            if (!close)
                failTruncated();
            m_attrs.push_back({ name, { m_p, close } });
            m_p = close + 1;
        }
    }

    Elem Reader::classify(Span name) const
    {
        const Elem parent = m_stack.back().kind;
        switch (parent) {
        case Elem::DataPacket:
            if (equalsNoCase(name, "METADATA"))
                return Elem::Metadata;
            if (equalsNoCase(name, "ROWDATA"))
                return Elem::RowData;
            break;
        case Elem::Metadata:
            if (equalsNoCase(name, "FIELDS"))
                return Elem::Fields;
            if (equalsNoCase(name, "PARAMS"))
                return Elem::Params;
            break;
        case Elem::Fields:
            if (equalsNoCase(name, "FIELD"))
                return Elem::Field;
            break;
        case Elem::RowData:
            if (equalsNoCase(name, "ROW"))
                return Elem::Row;
            break;
        default:
            break;
        }
        return Elem::Other;
    }

    void Reader::parse(DataPacket& out)
    {
        bool rootClosed = false;
        while (!rootClosed) {
            const char* lt = static_cast<const char*>(std::memchr(m_p, '<', m_end - m_p));
            if (!lt)
                break;
            m_p = lt + 1;
            if (m_p >= m_end)
                failTruncated();
            const char c = *m_p;
            if (c == '?') {
                skipPast("?>");
                continue;
            }
            if (c == '!') {
                const qsizetype left = m_end - m_p;
                if (left >= 3 && std::memcmp(m_p, "!--", 3) == 0) {
                    skipPast("-->");
                } else if (left >= 8 && std::memcmp(m_p, "![CDATA[", 8) == 0) {
                    skipPast("]]>");
                } else if (left >= 8 && equalsNoCase({ m_p, m_p + 8 }, "!DOCTYPE")) {
                    fail(QStringLiteral("dichiarazione DOCTYPE non ammessa"));
                } else {
                    fail(QStringLiteral("dichiarazione non ammessa"));
                }
                continue;
            }
            if (c == '/') {
                ++m_p;
                const Span name = readName();
                while (m_p < m_end && isSpace(*m_p))
                    ++m_p;
                if (m_p >= m_end)
                    failTruncated();
                if (*m_p != '>')
                    fail(QStringLiteral("elemento malformato"));
                ++m_p;
                if (m_stack.empty())
                    fail(QStringLiteral("elemento di chiusura inatteso"));
                const Span open = m_stack.back().name;
                if (!equalsNoCase(name, open))
                    fail(QStringLiteral("elemento %1 non chiuso")
                             .arg(QString::fromLatin1(open.b, open.size())));
                m_stack.pop_back();
                rootClosed = m_stack.empty();
                continue;
            }

            const Span name = readName();
            const bool selfClosing = readAttributes();
            Elem kind;
            if (m_stack.empty()) {
                if (!equalsNoCase(name, "DATAPACKET"))
                    fail(QStringLiteral("elemento DATAPACKET mancante"));
                kind = Elem::DataPacket;
            } else {
                kind = classify(name);
            }
            switch (kind) {
            case Elem::Field:
                addField(out);
                break;
            case Elem::Params:
                readParams(out);
                break;
            case Elem::Row:
                addRow(out);
                break;
            default:
                break;
            }
            if (selfClosing) {
                rootClosed = m_stack.empty();
            } else {
                if (m_stack.size() >= kMaxDepth)
                    fail(QStringLiteral("troppi livelli di elementi"));
                m_stack.push_back({ kind, name });
            }
        }
        if (!rootClosed) {
            if (m_stack.empty())
                fail(QStringLiteral("elemento DATAPACKET mancante"));
            failTruncated();
        }
        out.fields = m_fields;
    }

    // Field definitions --------------------------------------------------------------------------

    int parseSmallInt(Span s, int fallback)
    {
        s = trimmed(s);
        int value = 0;
        const auto [ptr, ec] = std::from_chars(s.b, s.e, value);
        return (ec == std::errc() && ptr == s.e) ? value : fallback;
    }

    bool isTrue(Span s)
    {
        s = trimmed(s);
        return !s.isEmpty() && (lower(*s.b) == 't' || *s.b == '1');
    }

    void Reader::addField(DataPacket& out)
    {
        if (m_fields.size() >= kMaxFields)
            fail(QStringLiteral("troppi campi"));
        if (!out.rows.isEmpty())
            fail(QStringLiteral("definizione di campo dopo le righe"));
        FieldDef def;
        Span rawName;
        bool hasName = false;
        Span typeName;
        Span subtype;
        qsizetype subtypeSlot = -1;
        int width = -1;
        int decimals = -1;
        for (const Attr& a : m_attrs) {
            if (equalsNoCase(a.name, "attrname")) {
                rawName = a.value;
                hasName = true;
                def.name = decodeText(a.value, false);
            } else if (equalsNoCase(a.name, "fieldtype")) {
                typeName = trimmed(a.value);
            } else if (equalsNoCase(a.name, "WIDTH")) {
                width = parseSmallInt(a.value, -1);
            } else if (equalsNoCase(a.name, "DECIMALS")) {
                decimals = parseSmallInt(a.value, -1);
            } else if (equalsNoCase(a.name, "readonly")) {
                def.readOnly = isTrue(a.value);
            } else if (equalsNoCase(a.name, "required")) {
                def.required = isTrue(a.value);
            } else {
                if (equalsNoCase(a.name, "SUBTYPE")) {
                    subtype = trimmed(a.value);
                    subtypeSlot = def.extraAttributes.size();
                }
                def.extraAttributes.append(
                    { QString::fromLatin1(a.name.b, a.name.size()), decodeText(a.value, false) });
            }
        }
        if (!hasName || def.name.isEmpty())
            fail(QStringLiteral("campo senza nome"));

        bool subtypeUsed = false;
        auto sub = [&](const char* s) {
            if (subtypeSlot >= 0 && equalsNoCase(subtype, s)) {
                subtypeUsed = true;
                return true;
            }
            return false;
        };
        if (equalsNoCase(typeName, "string.uni")) {
            def.type = FieldType::WideString;
            def.size = width > 0 ? (width + 1) / 2 : 0;
        } else if (equalsNoCase(typeName, "string")) {
            def.type = FieldType::String;
            def.size = width > 0 ? width : 0;
        } else if (equalsNoCase(typeName, "bin.hex")) {
            if (sub("WideText"))
                def.type = FieldType::WideMemo;
            else if (sub("Text"))
                def.type = FieldType::Memo;
            else if (sub("Graphics"))
                def.type = FieldType::Graphic;
            else if (sub("Formatted"))
                def.type = FieldType::FormattedMemo;
            else {
                sub("Binary");
                def.type = FieldType::Blob;
            }
        } else if (equalsNoCase(typeName, "i4")) {
            def.type = sub("Autoinc") ? FieldType::AutoInc : FieldType::Integer;
        } else if (equalsNoCase(typeName, "i2")) {
            def.type = FieldType::SmallInt;
        } else if (equalsNoCase(typeName, "i1")) {
            def.type = FieldType::ShortInt;
        } else if (equalsNoCase(typeName, "i8")) {
            def.type = FieldType::LargeInt;
        } else if (equalsNoCase(typeName, "ui1")) {
            def.type = FieldType::Byte;
        } else if (equalsNoCase(typeName, "ui2")) {
            def.type = FieldType::Word;
        } else if (equalsNoCase(typeName, "ui4")) {
            def.type = FieldType::LongWord;
        } else if (equalsNoCase(typeName, "boolean")) {
            def.type = FieldType::Boolean;
        } else if (equalsNoCase(typeName, "date")) {
            def.type = FieldType::Date;
        } else if (equalsNoCase(typeName, "time")) {
            def.type = FieldType::Time;
        } else if (equalsNoCase(typeName, "dateTime") || equalsNoCase(typeName, "SQLdateTime")) {
            def.type = FieldType::DateTime;
        } else if (equalsNoCase(typeName, "r8")) {
            def.type = sub("Money") ? FieldType::Currency : FieldType::Float;
        } else if (equalsNoCase(typeName, "r4")) {
            def.type = FieldType::Single;
        } else if (equalsNoCase(typeName, "fixed") || equalsNoCase(typeName, "fixedFMT")) {
            def.type = FieldType::Bcd;
            def.size = decimals >= 0 ? decimals : 0;
            def.precision = width > 0 ? width : 32;
        } else {
            fail(QStringLiteral("tipo di campo \"%1\" non supportato")
                     .arg(QString::fromLatin1(typeName.b, typeName.size())));
        }
        if (subtypeUsed)
            def.extraAttributes.removeAt(subtypeSlot);

        const int index = int(m_fields.size());
        m_fields.append(def);
        m_types.push_back(def.type);
        QByteArray raw(rawName.b, rawName.size());
        m_byRawName.insert(raw, index);
        const QByteArray lowerName = def.name.toLower().toUtf8();
        if (m_byLowerName.contains(lowerName))
            fail(QStringLiteral("campo %1 ripetuto").arg(def.name));
        m_byLowerName.insert(lowerName, index);
        m_rawNames.push_back(raw);
        if (def.name.compare(QLatin1String("RowState"), Qt::CaseInsensitive) == 0)
            m_hasRowStateField = true;
    }

    void Reader::readParams(DataPacket& out)
    {
        for (const Attr& a : m_attrs) {
            if (equalsNoCase(a.name, "AUTOINCVALUE")) {
                const Span v = trimmed(a.value);
                qint64 n = 0;
                const auto [ptr, ec] = std::from_chars(v.b, v.e, n);
                if (ec == std::errc() && ptr == v.e)
                    out.autoIncValue = n;
            } else if (equalsNoCase(a.name, "CHANGE_LOG") || equalsNoCase(a.name, "DATASET_DELTA")) {
                continue;
            } else {
                out.params.append(
                    { QString::fromLatin1(a.name.b, a.name.size()), decodeText(a.value, false) });
            }
        }
    }

    // Rows ---------------------------------------------------------------------------------------

    int Reader::fieldIndex(Span name, int guess)
    {
        if (guess < int(m_rawNames.size())) {
            const QByteArray& expected = m_rawNames[std::size_t(guess)];
            if (expected.size() == name.size()
                && std::memcmp(expected.constData(), name.b, std::size_t(name.size())) == 0)
                return guess;
        }
        const auto exact = m_byRawName.constFind(name.raw());
        if (exact != m_byRawName.constEnd())
            return exact.value();
        if (!m_hasRowStateField && equalsNoCase(name, "RowState"))
            return -2;
        const auto loose = m_byLowerName.constFind(decodeText(name, false).toLower().toUtf8());
        if (loose != m_byLowerName.constEnd())
            return loose.value();
        return (m_hasRowStateField && equalsNoCase(name, "RowState")) ? -2 : -1;
    }

    void Reader::addRow(DataPacket& out)
    {
        const int count = int(m_fields.size());
        QVariantList row(count);
        int rowState = 0;
        int guess = 0;
        for (const Attr& a : m_attrs) {
            const int index = fieldIndex(a.name, guess);
            if (index == -2) {
                rowState = parseSmallInt(a.value, 0);
                continue;
            }
            if (index < 0)
                continue;
            guess = index + 1;
            row[index] = decodeValue(index, a.value);
        }
        if (rowState & (1 | 2 | 32))
            return;
        if ((out.rows.size() + 1) * qMax(count, 1) > kMaxValues)
            fail(QStringLiteral("troppi dati"));
        out.rows.append(std::move(row));
    }

    // Values -------------------------------------------------------------------------------------

    // Decodes one UTF-8 sequence of a file already checked to be valid UTF-8.
    inline char32_t nextUtf8(const unsigned char*& p)
    {
        const unsigned char c = *p++;
        if (c < 0xE0)
            return char32_t(c & 0x1F) << 6 | (*p++ & 0x3F);
        if (c < 0xF0) {
            char32_t cp = char32_t(c & 0x0F) << 12;
            cp |= char32_t(*p++ & 0x3F) << 6;
            return cp | (*p++ & 0x3F);
        }
        char32_t cp = char32_t(c & 0x07) << 18;
        cp |= char32_t(*p++ & 0x3F) << 12;
        cp |= char32_t(*p++ & 0x3F) << 6;
        return cp | (*p++ & 0x3F);
    }

    // Parses a reference after "&" at p; on success returns the number and moves p past ";".
    bool parseReference(const char*& p, const char* end, char32_t& code, char16_t& named)
    {
        const char* q = p;
        named = 0;
        if (q < end && *q == '#') {
            ++q;
            const bool hex = q < end && (*q == 'x' || *q == 'X');
            if (hex)
                ++q;
            const char* digits = q;
            char32_t value = 0;
            while (q < end) {
                const char c = *q;
                int d;
                if (c >= '0' && c <= '9')
                    d = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    d = c - 'A' + 10;
                else
                    break;
                value = value * (hex ? 16 : 10) + char32_t(d);
                if (value > 0x10FFFF)
                    value = 0x110000; // stays out of range, never overflows
                ++q;
            }
            if (q == digits || q >= end || *q != ';')
                return false;
            code = value;
            p = q + 1;
            return true;
        }
        static constexpr struct
        {
            const char* name;
            std::size_t len;
            char16_t ch;
        } entities[] = { { "lt;", 3, '<' }, { "gt;", 3, '>' }, { "amp;", 4, '&' }, { "apos;", 5, '\'' },
            { "quot;", 5, '"' } };
        for (const auto& e : entities) {
            if (std::size_t(end - q) >= e.len && std::memcmp(q, e.name, e.len) == 0) {
                named = e.ch;
                p = q + e.len;
                return true;
            }
        }
        return false;
    }

    QString Reader::decodeText(Span value, bool ansi) const
    {
        const char* b = value.b;
        const char* e = value.e;
        bool plain = true;
        bool high = false;
        for (const char* p = b; p < e; ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c == '&') {
                plain = false;
                break;
            }
            if (c >= 0x80)
                high = true;
        }
        if (plain) {
            if (!high)
                return QString::fromLatin1(b, e - b);
            return m_utf8 ? QString::fromUtf8(b, e - b) : fromCp1252(b, e - b);
        }

        QString result(e - b, Qt::Uninitialized);
        QChar* out = result.data();
        char16_t pendingHigh = 0;
        auto flushPending = [&] {
            if (pendingHigh) {
                *out++ = QChar(QChar::ReplacementCharacter);
                pendingHigh = 0;
            }
        };
        auto emitUnit = [&](char16_t unit) {
            if (pendingHigh) {
                if (QChar::isLowSurrogate(unit)) {
                    *out++ = QChar(pendingHigh);
                    *out++ = QChar(unit);
                    pendingHigh = 0;
                    return;
                }
                flushPending();
            }
            if (QChar::isHighSurrogate(unit))
                pendingHigh = unit;
            else if (QChar::isLowSurrogate(unit))
                *out++ = QChar(QChar::ReplacementCharacter);
            else
                *out++ = QChar(unit);
        };

        const char* p = b;
        while (p < e) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c == '&') {
                const char* q = p + 1;
                char32_t code = 0;
                char16_t named = 0;
                if (parseReference(q, e, code, named)) {
                    p = q;
                    if (named) {
                        flushPending();
                        *out++ = QChar(named);
                    } else if (ansi && code < 0x100) {
                        flushPending();
                        *out++ = QChar(cp1252ToUnicode(static_cast<unsigned char>(code)));
                    } else if (code <= 0xFFFF) {
                        emitUnit(char16_t(code));
                    } else if (code <= 0x10FFFF) {
                        flushPending();
                        *out++ = QChar(QChar::highSurrogate(code));
                        *out++ = QChar(QChar::lowSurrogate(code));
                    } else {
                        flushPending();
                        *out++ = QChar(QChar::ReplacementCharacter);
                    }
                    continue;
                }
                flushPending();
                *out++ = QChar(u'&');
                ++p;
                continue;
            }
            flushPending();
            if (c < 0x80) {
                *out++ = QChar(char16_t(c));
                ++p;
            } else if (m_utf8) {
                const auto* u = reinterpret_cast<const unsigned char*>(p);
                const char32_t cp = nextUtf8(u);
                p = reinterpret_cast<const char*>(u);
                if (cp > 0xFFFF) {
                    *out++ = QChar(QChar::highSurrogate(cp));
                    *out++ = QChar(QChar::lowSurrogate(cp));
                } else {
                    *out++ = QChar(char16_t(cp));
                }
            } else {
                *out++ = QChar(cp1252ToUnicode(c));
                ++p;
            }
        }
        flushPending();
        result.truncate(out - result.constData());
        return result;
    }

    // The value as ASCII bytes, references decoded (numbers never need them, but a writer may use
    // them anyway).
    QByteArray Reader::asciiValue(Span value) const
    {
        if (!std::memchr(value.b, '&', std::size_t(value.size())))
            return value.raw();
        return decodeText(value, false).toLatin1();
    }

    [[noreturn]] void Reader::failValue(int field) const
    {
        fail(QStringLiteral("valore non valido per il campo %1").arg(m_fields.at(field).name));
    }

    bool parseInteger(Span s, qint64& value)
    {
        s = trimmed(s);
        if (s.b < s.e && *s.b == '+')
            ++s.b;
        const auto [ptr, ec] = std::from_chars(s.b, s.e, value);
        return ec == std::errc() && ptr == s.e && s.b != s.e;
    }

    template <typename Real> bool parseDouble(Span s, Real& value)
    {
        s = trimmed(s);
        if (s.b < s.e && *s.b == '+')
            ++s.b;
        const auto [ptr, ec] = std::from_chars(s.b, s.e, value);
        return ec == std::errc() && ptr == s.e && s.b != s.e;
    }

    // Collects up to \a max digits, skipping anything else.
    int collectDigits(Span s, int* digits, int max)
    {
        int n = 0;
        for (const char* p = s.b; p < s.e && n < max; ++p) {
            if (*p >= '0' && *p <= '9')
                digits[n++] = *p - '0';
        }
        return n;
    }

    int number(const int* d, int count)
    {
        int v = 0;
        for (int i = 0; i < count; ++i)
            v = v * 10 + d[i];
        return v;
    }

    QDate parseDate(const int* d, int n)
    {
        if (n < 8)
            return {};
        return QDate(number(d, 4), number(d + 4, 2), number(d + 6, 2));
    }

    // hh mm [SS [mmm]]; returns an invalid time when fewer than four digits are there.
    QTime parseTime(const int* d, int n)
    {
        if (n < 4)
            return {};
        const int s = n >= 6 ? number(d + 4, 2) : 0;
        const int ms = n >= 9 ? number(d + 6, 3) : 0;
        return QTime(number(d, 2), number(d + 2, 2), s, ms);
    }

    QVariant Reader::decodeValue(int field, Span value) const
    {
        const FieldType type = m_types[std::size_t(field)];
        switch (type) {
        case FieldType::WideString:
        case FieldType::WideMemo:
            return decodeText(value, false);
        case FieldType::String:
        case FieldType::Memo:
            return decodeText(value, true);
        default:
            break;
        }

        const QByteArray ascii = asciiValue(value);
        const Span v = trimmed({ ascii.constData(), ascii.constData() + ascii.size() });
        if (v.isEmpty())
            return {};
        switch (type) {
        case FieldType::Graphic:
        case FieldType::Blob:
        case FieldType::FormattedMemo:
            return QByteArray::fromBase64(v.raw());
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::AutoInc:
        case FieldType::ShortInt:
        case FieldType::Byte:
        case FieldType::Word: {
            qint64 n = 0;
            if (!parseInteger(v, n) || n < std::numeric_limits<int>::min()
                || n > std::numeric_limits<int>::max())
                failValue(field);
            return int(n);
        }
        case FieldType::LongWord:
        case FieldType::LargeInt: {
            qint64 n = 0;
            if (!parseInteger(v, n))
                failValue(field);
            return n;
        }
        case FieldType::Bcd:
        case FieldType::Float:
        case FieldType::Currency: {
            double d = 0;
            if (!parseDouble(v, d))
                failValue(field);
            return d;
        }
        case FieldType::Single: {
            float f = 0;
            if (!parseDouble(v, f))
                failValue(field);
            return double(f);
        }
        case FieldType::Boolean: {
            const char c = lower(*v.b);
            if (c == 't' || c == '1')
                return true;
            if (c == 'f' || c == '0')
                return false;
            failValue(field);
        }
        case FieldType::Date: {
            int d[8];
            const QDate date = parseDate(d, collectDigits(v, d, 8));
            if (!date.isValid())
                failValue(field);
            return date;
        }
        case FieldType::Time: {
            int d[9];
            const QTime time = parseTime(d, collectDigits(v, d, 9));
            if (!time.isValid())
                failValue(field);
            return time;
        }
        case FieldType::DateTime: {
            int d[17];
            const int n = collectDigits(v, d, 17);
            const QDate date = parseDate(d, n);
            const QTime time = n > 8 ? parseTime(d + 8, n - 8) : QTime(0, 0);
            if (!date.isValid() || !time.isValid())
                failValue(field);
            return QDateTime(date, time);
        }
        default:
            break;
        }
        return {};
    }

} // namespace

bool readXmlPacket(const QByteArray& bytes, DataPacket& packet, QString* error)
{
    QByteArray converted;
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    bool forceUtf8 = false;
    const auto* u = reinterpret_cast<const unsigned char*>(begin);
    if (bytes.size() >= 2 && ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF))) {
        QStringDecoder decoder(u[0] == 0xFF ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        QString text = decoder(QByteArrayView(begin + 2, bytes.size() - 2));
        converted = text.toUtf8();
        begin = converted.constData();
        end = begin + converted.size();
        forceUtf8 = true;
    } else if (bytes.size() >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) {
        begin += 3;
    }

    // The declaration decides between UTF-8 and cp1252 for raw bytes above 0x7F.
    bool utf8 = forceUtf8;
    if (!utf8) {
        const char* p = begin;
        while (p < end && isSpace(*p))
            ++p;
        if (end - p >= 5 && std::memcmp(p, "<?xml", 5) == 0) {
            const char* close = static_cast<const char*>(memmem(p, end - p, "?>", 2));
            if (close) {
                const QByteArray decl = QByteArray(p, close - p).toLower();
                const qsizetype at = decl.indexOf("encoding");
                if (at >= 0) {
                    qsizetype i = at + 8;
                    while (i < decl.size() && (isSpace(decl[i]) || decl[i] == '='))
                        ++i;
                    if (i < decl.size() && (decl[i] == '"' || decl[i] == '\'')) {
                        const char quote = decl[i];
                        const qsizetype stop = decl.indexOf(quote, i + 1);
                        const QByteArray enc = decl.mid(i + 1, stop < 0 ? -1 : stop - i - 1).trimmed();
                        if (enc == "utf-8" || enc == "utf8")
                            utf8 = isValidUtf8(begin, end - begin);
                    }
                }
            }
        }
    }

    DataPacket result;
    try {
        Reader reader(begin, end, utf8);
        reader.parse(result);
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

} // namespace dataset
