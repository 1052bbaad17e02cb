#include "platform/dataset/RecordKey.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cstring>

namespace dataset::detail {

namespace {

    // The characters that the Windows "word sort" passes over, so that D'Amico sorts with Damiani
    // and Co-op with Coop.
    bool isSortIgnorable(QChar c)
    {
        const char16_t u = c.unicode();
        return u == u'\'' || u == u'-' || u == 0x2019;
    }

    QString stripForSort(const QString& text)
    {
        qsizetype i = 0;
        while (i < text.size() && !isSortIgnorable(text.at(i)))
            ++i;
        if (i == text.size())
            return text;
        QString out;
        out.reserve(text.size());
        for (QChar c : text) {
            if (!isSortIgnorable(c))
                out.append(c);
        }
        return out;
    }

    QCollator makeCollator(bool caseInsensitive)
    {
        QCollator c(QLocale(QLocale::Italian, QLocale::Italy));
        c.setCaseSensitivity(caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        c.setNumericMode(false);
        c.setIgnorePunctuation(false);
        return c;
    }

    template <typename T> int threeWay(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

    int sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

    // Printable ASCII is compared without the collator: each of these characters has one
    // collation element, the same accent weight, and case as the only tertiary difference, so
    // comparing weight by weight gives the collator's answer at a small fraction of its cost.
    // The weights are read from the collator itself; a collator that does not behave that way on
    // a few multi-character probes leaves every comparison to the collator.
    constexpr char16_t kFirstFast = 0x20;
    constexpr char16_t kLastFast = 0x7E;

    struct AsciiWeights
    {
        bool valid = false;
        quint8 primary[128] {};
        quint8 tertiary[128] {};
    };

    enum class Ignorables { Skip, Keep };

    // The collator's order of two texts when both are printable ASCII (apart from the characters
    // passed over with Ignorables::Skip); nullopt otherwise.
    std::optional<int> asciiCompare(
        const AsciiWeights& w, QStringView a, QStringView b, bool caseInsensitive, Ignorables ignorables)
    {
        const bool skip = ignorables == Ignorables::Skip;
        const QChar* p = a.data();
        const QChar* const pEnd = p + a.size();
        const QChar* q = b.data();
        const QChar* const qEnd = q + b.size();
        int tertiary = 0;
        for (;;) {
            if (skip) {
                while (p != pEnd && isSortIgnorable(*p))
                    ++p;
                while (q != qEnd && isSortIgnorable(*q))
                    ++q;
            }
            if (p == pEnd || q == qEnd)
                break;
            const char16_t x = p->unicode();
            const char16_t y = q->unicode();
            if (x < kFirstFast || x > kLastFast || y < kFirstFast || y > kLastFast)
                return std::nullopt;
            if (w.primary[x] != w.primary[y])
                return w.primary[x] < w.primary[y] ? -1 : 1;
            if (tertiary == 0 && w.tertiary[x] != w.tertiary[y])
                tertiary = w.tertiary[x] < w.tertiary[y] ? -1 : 1;
            ++p;
            ++q;
        }
        // The longer text decides only if what is left of it is printable ASCII too (anything
        // else might be ignorable for the collator).
        const QChar* rest = p != pEnd ? p : q;
        const QChar* const restEnd = p != pEnd ? pEnd : qEnd;
        bool longer = false;
        for (; rest != restEnd; ++rest) {
            if (skip && isSortIgnorable(*rest))
                continue;
            if (rest->unicode() < kFirstFast || rest->unicode() > kLastFast)
                return std::nullopt;
            longer = true;
        }
        if (longer)
            return p != pEnd ? 1 : -1;
        return caseInsensitive ? 0 : tertiary;
    }

    AsciiWeights deriveAsciiWeights()
    {
        const QCollator& sensitive = collator(false);
        const QCollator& insensitive = collator(true);
        const auto text = [](char16_t c) { return QString(QChar(c)); };
        std::vector<char16_t> chars;
        for (char16_t c = kFirstFast; c <= kLastFast; ++c)
            chars.push_back(c);
        std::stable_sort(chars.begin(), chars.end(),
            [&](char16_t a, char16_t b) { return sensitive.compare(text(a), text(b)) < 0; });
        AsciiWeights w;
        int rank = 1;
        int inGroup = 0;
        for (size_t i = 0; i < chars.size(); ++i) {
            if (i > 0 && insensitive.compare(text(chars[i - 1]), text(chars[i])) != 0) {
                ++rank;
                inGroup = 0;
            } else if (i > 0) {
                ++inGroup;
                // Only a lower-case letter and its capital may share a primary weight.
                if (inGroup > 1 || QChar(chars[i]).toLower() != QChar(chars[i - 1]))
                    return {};
            }
            w.primary[chars[i]] = quint8(rank);
            w.tertiary[chars[i]] = quint8(inGroup);
        }
        w.valid = true;

        static const char* const probes[][2] = {
            { "ab", "Ab" },
            { "aB", "Ab" },
            { "Ab", "b" },
            { "a b", "ab" },
            { "a", "a " },
            { "A", "ab" },
            { "1a", "a1" },
            { "x-y", "xy" },
            { "Co.", "co" },
            { "ZZ", "zz z" },
        };
        for (const auto& probe : probes) {
            const QString a = QString::fromLatin1(probe[0]);
            const QString b = QString::fromLatin1(probe[1]);
            for (const bool ci : { false, true }) {
                for (const auto& [x, y] : { std::pair { a, b }, std::pair { b, a } }) {
                    const std::optional<int> fast = asciiCompare(w, x, y, ci, Ignorables::Keep);
                    if (!fast || *fast != sign(collator(ci).compare(x, y)))
                        return {};
                }
            }
        }
        return w;
    }

    const AsciiWeights& asciiWeights()
    {
        static const AsciiWeights weights = deriveAsciiWeights();
        return weights;
    }

    std::optional<int> fastCompare(QStringView a, QStringView b, bool caseInsensitive, Ignorables ignorables)
    {
        const AsciiWeights& w = asciiWeights();
        if (!w.valid)
            return std::nullopt;
        return asciiCompare(w, a, b, caseInsensitive, ignorables);
    }

    const QCollatorSortKey& sortKeyOf(const Record& record, int field, bool caseInsensitive)
    {
        if (!record.sortKeys)
            record.sortKeys
                = std::make_unique<std::vector<std::optional<QCollatorSortKey>>>(record.values.size() * 2);
        std::optional<QCollatorSortKey>& slot
            = (*record.sortKeys)[size_t(field) * 2 + (caseInsensitive ? 1 : 0)];
        if (!slot)
            slot.emplace(collator(caseInsensitive).sortKey(stripForSort(record.values.at(field).toString())));
        return *slot;
    }

    // The text of a text value without a copy (values of text fields hold a QString).
    const QString& textOf(const QVariant& value, QString& scratch)
    {
        if (value.metaType().id() == QMetaType::QString)
            return *static_cast<const QString*>(value.constData());
        scratch = value.toString();
        return scratch;
    }

    bool isTextKey(FieldType type) { return isTextType(type); }

} // namespace

const QCollator& collator(bool caseInsensitive)
{
    static const QCollator sensitive = makeCollator(false);
    static const QCollator insensitive = makeCollator(true);
    return caseInsensitive ? insensitive : sensitive;
}

int compareText(const QString& a, const QString& b, bool caseInsensitive)
{
    const QCollator& c = collator(caseInsensitive);
    std::optional<int> primary = fastCompare(a, b, caseInsensitive, Ignorables::Skip);
    if (!primary)
        primary = sign(c.compare(stripForSort(a), stripForSort(b)));
    if (*primary != 0)
        return *primary;
    if (a == b)
        return 0;
    if (const std::optional<int> full = fastCompare(a, b, caseInsensitive, Ignorables::Keep))
        return *full;
    return sign(c.compare(a, b));
}

int compareValues(FieldType type, const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    const bool nullA = !a.isValid();
    const bool nullB = !b.isValid();
    if (nullA || nullB)
        return nullA == nullB ? 0 : (nullA ? -1 : 1);
    switch (type) {
    case FieldType::WideString:
    case FieldType::String:
    case FieldType::WideMemo:
    case FieldType::Memo:
        return compareText(a.toString(), b.toString(), caseInsensitive);
    case FieldType::Boolean:
        return threeWay(a.toBool(), b.toBool());
    case FieldType::Date:
        return threeWay(a.toDate(), b.toDate());
    case FieldType::Time:
        return threeWay(a.toTime(), b.toTime());
    case FieldType::DateTime:
        return threeWay(a.toDateTime(), b.toDateTime());
    case FieldType::Bcd:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Single:
        return threeWay(a.toDouble(), b.toDouble());
    case FieldType::Graphic:
    case FieldType::Blob:
    case FieldType::FormattedMemo: {
        const QByteArray x = a.toByteArray();
        const QByteArray y = b.toByteArray();
        const int c = x.compare(y);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    default:
        return threeWay(a.toLongLong(), b.toLongLong());
    }
}

int compareKeys(const QList<KeyPart>& parts, const Record& a, const Record& b, int partCount)
{
    const qsizetype n = partCount < 0 ? parts.size() : qMin<qsizetype>(partCount, parts.size());
    for (qsizetype i = 0; i < n; ++i) {
        const KeyPart& part = parts.at(i);
        const QVariant& x = a.values.at(part.field);
        const QVariant& y = b.values.at(part.field);
        int c = 0;
        if (isTextKey(part.type) && x.isValid() && y.isValid()) {
            QString scratchX;
            QString scratchY;
            const QString& sx = textOf(x, scratchX);
            const QString& sy = textOf(y, scratchY);
            if (const std::optional<int> fast = fastCompare(sx, sy, part.caseInsensitive, Ignorables::Skip))
                c = *fast;
            else
                c = sign(sortKeyOf(a, part.field, part.caseInsensitive)
                             .compare(sortKeyOf(b, part.field, part.caseInsensitive)));
            if (c == 0 && sx != sy) {
                if (const std::optional<int> full
                    = fastCompare(sx, sy, part.caseInsensitive, Ignorables::Keep))
                    c = *full;
                else
                    c = sign(collator(part.caseInsensitive).compare(sx, sy));
            }
        } else {
            c = compareValues(part.type, x, y, part.caseInsensitive);
        }
        if (c != 0)
            return part.descending ? -c : c;
    }
    return 0;
}

namespace {

    // Byte key of a text: the primary weights, then (case-sensitive) the case weights, of the
    // text without the ignorable characters and then of the whole text, each run closed by 0x01
    // (weights are written from 0x02 on); at most 4 * (size + 1) bytes. Returns false for a text
    // the fast order cannot take.
    bool writeTextKey(unsigned char*& out, const AsciiWeights& w, QStringView text, bool caseInsensitive)
    {
        qsizetype kept = 0;
        for (const QChar ch : text) {
            if (ch.unicode() < kFirstFast || ch.unicode() > kLastFast)
                return false;
            if (!isSortIgnorable(ch))
                ++kept;
        }
        const qsizetype levels = caseInsensitive ? 1 : 2;
        unsigned char* strippedPrimary = out;
        unsigned char* strippedCase = strippedPrimary + kept + 1;
        unsigned char* fullPrimary = strippedPrimary + levels * (kept + 1);
        unsigned char* fullCase = fullPrimary + text.size() + 1;
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            const unsigned char primary = w.primary[c] + 1;
            const unsigned char tertiary = w.tertiary[c] + 2;
            *fullPrimary++ = primary;
            if (!caseInsensitive)
                *fullCase++ = tertiary;
            if (!isSortIgnorable(ch)) {
                *strippedPrimary++ = primary;
                if (!caseInsensitive)
                    *strippedCase++ = tertiary;
            }
        }
        *strippedPrimary = 1;
        *fullPrimary = 1;
        if (!caseInsensitive) {
            *strippedCase = 1;
            *fullCase = 1;
        }
        out += levels * (kept + 1) + levels * (text.size() + 1);
        return true;
    }

    void writeInteger(unsigned char*& out, qint64 n)
    {
        const quint64 u = quint64(n) ^ (quint64(1) << 63);
        for (int shift = 56; shift >= 0; shift -= 8)
            *out++ = (u >> shift) & 0xFF;
    }

} // namespace

quint64 ByteKeys::prefix(size_t i) const
{
    const qsizetype length = std::min<qsizetype>(starts[i + 1] - starts[i], 8);
    quint64 p = 0;
    for (qsizetype k = 0; k < 8; ++k)
        p = (p << 8) | (k < length ? bytes[starts[i] + k] : 0);
    return p;
}

int ByteKeys::compare(size_t i, size_t j) const
{
    const qsizetype lengthI = starts[i + 1] - starts[i];
    const qsizetype lengthJ = starts[j + 1] - starts[j];
    const int c
        = std::memcmp(bytes.get() + starts[i], bytes.get() + starts[j], size_t(std::min(lengthI, lengthJ)));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return lengthI < lengthJ ? -1 : (lengthI > lengthJ ? 1 : 0);
}

bool makeByteKeys(const QList<KeyPart>& parts, const std::vector<Record*>& records, ByteKeys& keys)
{
    const AsciiWeights& w = asciiWeights();
    if (!w.valid)
        return false;
    for (const KeyPart& part : parts) {
        if (part.descending)
            return false;
        switch (part.type) {
        case FieldType::Bcd:
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::Single:
        case FieldType::Time:
        case FieldType::DateTime:
        case FieldType::Graphic:
        case FieldType::Blob:
        case FieldType::FormattedMemo:
            return false;
        default:
            break;
        }
    }
    QString scratch;
    size_t bound = 0;
    for (const Record* r : records) {
        for (const KeyPart& part : parts) {
            const QVariant& v = r->values.at(part.field);
            bound += 9;
            if (v.isValid() && isTextType(part.type))
                bound += 4 * size_t(textOf(v, scratch).size() + 1);
        }
    }
    keys.bytes = std::make_unique_for_overwrite<unsigned char[]>(std::max<size_t>(bound, 1));
    keys.starts.assign(1, 0);
    keys.starts.reserve(records.size() + 1);
    keys.made.assign(records.size(), true);
    unsigned char* const begin = keys.bytes.get();
    unsigned char* out = begin;
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& r = *records[i];
        for (const KeyPart& part : parts) {
            const QVariant& v = r.values.at(part.field);
            // Nulls first.
            if (!v.isValid()) {
                *out++ = 1;
                continue;
            }
            *out++ = 2;
            if (isTextType(part.type)) {
                if (!writeTextKey(out, w, textOf(v, scratch), part.caseInsensitive)) {
                    keys.made[i] = false;
                    break;
                }
            } else if (part.type == FieldType::Boolean) {
                *out++ = v.toBool() ? 1 : 0;
            } else if (part.type == FieldType::Date) {
                writeInteger(out, v.toDate().toJulianDay());
            } else {
                writeInteger(out,
                    v.metaType() == QMetaType::fromType<int>()
                        ? qint64(*static_cast<const int*>(v.constData()))
                        : v.toLongLong());
            }
        }
        if (!keys.made[i])
            out = begin + keys.starts.back();
        keys.starts.push_back(out - begin);
    }
    return true;
}

} // namespace dataset::detail
