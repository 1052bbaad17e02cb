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
    /// Scratch number for one operation over many records (its position in a list).
    mutable quint32 mark = 0;
    /// Where the record last was in its dataset's physical list (a hint, checked before use).
    mutable size_t slot = 0;
    /// Deleted, still in the physical list until the dataset compacts it.
    mutable bool erased = false;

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

    friend bool operator==(const KeyPart&, const KeyPart&) = default;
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

/// The keys of many records as byte strings, for sorting them at once: the plain byte order of
/// two keys is the order compareKeys() gives the two records, and equal keys are equal bytes.
/// A record whose key cannot be written so (a text outside printable ASCII) has none and is
/// compared with compareKeys().
struct ByteKeys
{
    std::unique_ptr<unsigned char[]> bytes;
    std::vector<qsizetype> starts; ///< key i is bytes[starts[i], starts[i + 1])
    std::vector<bool> made; ///< whether record i has a key

    bool has(size_t i) const { return made[i]; }
    int compare(size_t i, size_t j) const;
    /// The first eight bytes of key i as a number, zeros after its end: two keys whose prefixes
    /// differ are in the order of their prefixes.
    quint64 prefix(size_t i) const;
};

/// Makes the byte keys of \a records (in that order) into \a keys. Returns false, with \a keys
/// in no particular state, when the key parts do not allow them: a descending part, a type other
/// than text, integer, boolean and date, or a collator that does not order ASCII in the usual way.
bool makeByteKeys(const QList<KeyPart>& parts, const std::vector<Record*>& records, ByteKeys& keys);

} // namespace dataset::detail
