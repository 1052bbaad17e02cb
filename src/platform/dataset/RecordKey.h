#pragma once

// Internal to the dataset layer: records and the comparison rules of index keys.

#include "platform/dataset/FieldDef.h"

#include <QCollator>
#include <QList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace dataset::detail {

/// One record: its values in field order (invalid QVariant = null) and an identity that is never
/// reused within a dataset (bookmarks hold it).
struct Record : std::enable_shared_from_this<Record>
{
    QVariantList values;
    quint64 id = 0;

    /// Collation keys of text values, made on first comparison and dropped when values change.
    mutable std::unique_ptr<std::vector<std::optional<QCollatorSortKey>>> sortKeys;

    void valuesChanged() { sortKeys.reset(); }
};

/// One field of an index key.
struct KeyPart
{
    int field = -1;
    FieldType type = FieldType::Integer;
    bool descending = false;
    bool caseInsensitive = false;
};

/// The Italian collator used for text keys (case-sensitive or not).
const QCollator& collator(bool caseInsensitive);

/// Compares two texts as index keys do: apostrophes and hyphens are ignored first and decide only
/// between texts that are otherwise equal.
int compareText(const QString& a, const QString& b, bool caseInsensitive);

/// Compares two values of a field of \a type as an ascending key part; nulls come first.
int compareValues(FieldType type, const QVariant& a, const QVariant& b, bool caseInsensitive);

/// Compares the first \a partCount parts (all when negative) of the keys of two records.
int compareKeys(const QList<KeyPart>& parts, const Record& a, const Record& b, int partCount = -1);

} // namespace dataset::detail
