#include "platform/dataset/RecordKey.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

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
    const int primary = c.compare(stripForSort(a), stripForSort(b));
    if (primary != 0)
        return primary < 0 ? -1 : 1;
    if (a == b)
        return 0;
    const int full = c.compare(a, b);
    return full < 0 ? -1 : (full > 0 ? 1 : 0);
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
            c = sortKeyOf(a, part.field, part.caseInsensitive)
                    .compare(sortKeyOf(b, part.field, part.caseInsensitive));
            c = c < 0 ? -1 : (c > 0 ? 1 : 0);
            if (c == 0) {
                const QString sx = x.toString();
                const QString sy = y.toString();
                if (sx != sy) {
                    const int full = collator(part.caseInsensitive).compare(sx, sy);
                    c = full < 0 ? -1 : (full > 0 ? 1 : 0);
                }
            }
        } else {
            c = compareValues(part.type, x, y, part.caseInsensitive);
        }
        if (c != 0)
            return part.descending ? -c : c;
    }
    return 0;
}

} // namespace dataset::detail
