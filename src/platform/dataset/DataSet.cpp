#include "platform/dataset/DataSet.h"

#include "platform/dataset/FilterExpression.h"
#include "platform/dataset/RecordKey.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <vector>

namespace dataset {

using detail::KeyPart;
using detail::Record;
using RecordPtr = std::shared_ptr<Record>;
using Kind = DataSetError::Kind;

namespace {

    [[noreturn]] void fail(Kind kind, const QString& message) { throw DataSetError(kind, message); }

    QStringList splitNames(const QString& names)
    {
        QStringList out;
        for (const QString& part : names.split(QLatin1Char(';'))) {
            const QString name = part.trimmed();
            if (!name.isEmpty())
                out.append(name);
        }
        return out;
    }

    QString upperName(const QString& name) { return name.trimmed().toUpper(); }

    QString notEditingMessage()
    {
        return QStringLiteral("Il dataset non è in modalità di modifica o inserimento");
    }

} // namespace

struct IndexData
{
    IndexDef def;
    QList<KeyPart> parts;
    bool resolved = false;
    bool built = false;
    /// \c sorted is the stable sort of the physical order, not changed since.
    bool pristine = false;
    // A deque: deleting rows in key order takes them from the front.
    std::deque<Record*> sorted;

    bool unique() const { return def.options.testAnyFlags(IndexOption::Primary | IndexOption::Unique); }
    QString label() const { return def.name.isEmpty() ? def.fields : def.name; }
};

enum class ChangeKind { Insert, Modify, Delete };

struct LogEntry
{
    ChangeKind kind;
    RecordPtr record;
    QVariantList oldValues;
    size_t physicalPos = 0;
};

class DataSetPrivate
{
public:
    explicit DataSetPrivate(DataSet* owner)
        : q(owner)
    {
    }

    DataSet* q;

    std::vector<std::unique_ptr<Field>> fields;
    QHash<QString, int> fieldByName;
    size_t programFieldCount = 0;

    bool active = false;
    DataSetState state = DataSetState::Inactive;
    bool readOnly = false;

    // Deleted records leave \c physical lazily: deleteRecord() only marks them (Record::erased)
    // and settle() removes them all in one pass before anything else reads the list, so that
    // deleting many rows costs no more than one pass. Const readers settle too, hence mutable.
    mutable std::vector<RecordPtr> physical;
    struct PendingDelete
    {
        size_t logIndex; ///< the Delete entry of the change log, or npos when none was written
        size_t slot; ///< the record's place in \c physical while marked
    };
    mutable std::vector<PendingDelete> pendingDeletes;
    /// The records of \c physical by id; made on first use after a load (most loaded tables are
    /// never asked for one).
    mutable QHash<quint64, Record*> byId;
    mutable bool byIdMade = true;
    quint64 nextId = 1;
    qint64 autoInc = 1;
    QList<QPair<QString, QString>> params;

    std::vector<std::unique_ptr<IndexData>> indexes;
    std::unique_ptr<IndexData> adhoc;
    /// Sorted orders handed over by fromDataSet(), by key; valid while the records are unchanged.
    mutable std::vector<std::pair<QList<KeyPart>, std::vector<Record*>>> readyOrders;
    IndexData* activeIndex = nullptr;

    bool hasRange = false;
    Record rangeLow;
    Record rangeHigh;
    int rangeLowParts = 0;
    int rangeHighParts = 0;

    QString filterText;
    bool filtered = false;
    FilterOptions filterOptions;
    detail::FilterExpression filter;
    bool filterBound = false;

    // A deque: deleting every row from the first one takes them from the front.
    std::deque<Record*> view;
    int cur = -1;
    bool bof = true;
    bool eof = true;

    QVariantList buffer;
    bool modified = false;
    RecordPtr pending;
    quint64 insertBeforeId = 0;
    int returnRow = -1;

    bool logChanges = true;
    mutable std::vector<LogEntry> log; // settle() fills in the positions of pending deletes

    int disableCount = 0;
    const QVariantList* readOverride = nullptr;

    // ---- basics

    int fieldCount() const { return int(fields.size()); }
    bool editing() const { return state == DataSetState::Edit || state == DataSetState::Insert; }
    bool notifying() const { return disableCount == 0; }

    // ---- lazy deletion

    // The place of \a r in \c physical, marked records included (a deleted-but-unsettled list).
    size_t slotOf(const Record* r) const
    {
        if (r->slot < physical.size() && physical[r->slot].get() == r)
            return r->slot;
        for (size_t i = 0; i < physical.size(); ++i)
            physical[i]->slot = i;
        return r->slot < physical.size() && physical[r->slot].get() == r ? r->slot : physical.size();
    }

    // Removes the records marked by deleteRecord() from \c physical, and gives each one's change
    // log entry its position as it was when the record was deleted (what undo puts it back at).
    void settle() const
    {
        if (pendingDeletes.empty())
            return;
        // Position at deletion = slot minus the marked slots before it deleted earlier; a
        // Fenwick tree counts them.
        std::vector<quint32> earlier(physical.size() + 1, 0);
        for (const PendingDelete& p : pendingDeletes) {
            size_t before = 0;
            for (size_t i = p.slot; i > 0; i &= i - 1)
                before += earlier[i];
            if (p.logIndex < log.size())
                log[p.logIndex].physicalPos = p.slot - before;
            for (size_t i = p.slot + 1; i < earlier.size(); i += i & (~i + 1))
                ++earlier[i];
        }
        size_t kept = 0;
        for (size_t i = 0; i < physical.size(); ++i) {
            if (physical[i]->erased) {
                physical[i]->erased = false;
                continue;
            }
            if (kept != i)
                physical[kept] = std::move(physical[i]);
            ++kept;
        }
        physical.resize(kept);
        pendingDeletes.clear();
    }

    void checkActive() const
    {
        if (!active)
            fail(Kind::Inactive, QStringLiteral("Operazione non consentita su un dataset chiuso"));
    }

    void checkCanModify() const
    {
        if (readOnly)
            fail(Kind::ReadOnly, QStringLiteral("Impossibile modificare un dataset di sola lettura"));
    }

    void checkInactive() const
    {
        if (active)
            fail(Kind::Definition,
                QStringLiteral("I campi non possono essere definiti con il dataset aperto"));
    }

    int fieldIndex(const QString& name) const { return fieldByName.value(upperName(name), -1); }

    void rebuildNameMap()
    {
        fieldByName.clear();
        for (size_t i = 0; i < fields.size(); ++i) {
            fields[i]->m_index = int(i);
            fieldByName.insert(upperName(fields[i]->name()), int(i));
        }
    }

    void checkNewFieldName(const QString& name, const QHash<QString, int>& taken) const
    {
        if (name.trimmed().isEmpty())
            fail(Kind::Definition, QStringLiteral("Nome di campo mancante"));
        if (taken.contains(upperName(name)))
            fail(Kind::Definition, QStringLiteral("Campo '%1' duplicato").arg(name));
    }

    QVariantList nullValues() const { return QVariantList(fieldCount()); }

    const QVariantList* currentValues() const
    {
        if (editing())
            return &buffer;
        if (cur >= 0 && size_t(cur) < view.size())
            return &view[size_t(cur)]->values;
        return nullptr;
    }

    const QVariantList& rowValues(int row) const
    {
        if (row == cur && editing())
            return buffer;
        return view[size_t(row)]->values;
    }

    bool validRow(int row) const { return row >= 0 && size_t(row) < view.size(); }

    // ---- notifications

    void aboutToReset()
    {
        if (notifying())
            emit q->viewAboutToReset();
    }

    void didReset()
    {
        if (notifying()) {
            emit q->viewReset();
            emit q->viewCurrentChanged(cur);
        }
    }

    void currentMoved()
    {
        if (notifying())
            emit q->viewCurrentChanged(cur);
    }

    void scrolled()
    {
        currentMoved();
        emit q->afterScroll();
    }

    // ---- indexes

    std::vector<IndexData*> allIndexes() const
    {
        std::vector<IndexData*> out;
        for (const auto& ix : indexes)
            out.push_back(ix.get());
        if (adhoc)
            out.push_back(adhoc.get());
        return out;
    }

    IndexData* findIndex(const QString& name) const
    {
        for (const auto& ix : indexes) {
            if (ix->def.name.compare(name, Qt::CaseInsensitive) == 0)
                return ix.get();
        }
        return nullptr;
    }

    void resolveIndex(IndexData& ix) const
    {
        if (ix.resolved)
            return;
        const QStringList names = splitNames(ix.def.fields);
        if (names.isEmpty())
            fail(Kind::Definition, QStringLiteral("L'indice '%1' non ha campi").arg(ix.label()));
        QStringList desc;
        for (const QString& n : splitNames(ix.def.descFields))
            desc.append(upperName(n));
        QStringList caseIns;
        for (const QString& n : splitNames(ix.def.caseInsFields))
            caseIns.append(upperName(n));
        QList<KeyPart> parts;
        for (const QString& name : names) {
            const int i = fieldIndex(name);
            if (i < 0)
                fail(Kind::FieldNotFound, QStringLiteral("Campo '%1' non trovato").arg(name));
            KeyPart part;
            part.field = i;
            part.type = fields[size_t(i)]->type();
            part.descending = desc.isEmpty() ? ix.def.options.testFlag(IndexOption::Descending)
                                             : desc.contains(upperName(name));
            part.caseInsensitive = caseIns.isEmpty() ? ix.def.options.testFlag(IndexOption::CaseInsensitive)
                                                     : caseIns.contains(upperName(name));
            parts.append(part);
        }
        ix.parts = parts;
        ix.resolved = true;
    }

    [[noreturn]] void keyViolation(const IndexData& ix) const
    {
        fail(Kind::KeyViolation, QStringLiteral("Violazione di chiave nell'indice '%1'").arg(ix.label()));
    }

    void buildIndex(IndexData& ix) const
    {
        resolveIndex(ix);
        if (ix.built)
            return;
        const QList<KeyPart>& parts = ix.parts;
        const auto ready = std::find_if(readyOrders.begin(), readyOrders.end(),
            [&parts](const auto& order) { return order.first == parts; });
        if (ready != readyOrders.end()) {
            if (ix.unique()) {
                for (size_t i = 1; i < ready->second.size(); ++i) {
                    if (detail::compareKeys(parts, *ready->second[i - 1], *ready->second[i]) == 0)
                        keyViolation(ix);
                }
            }
            ix.sorted.assign(ready->second.begin(), ready->second.end());
            readyOrders.erase(ready);
            ix.built = true;
            ix.pristine = true;
            return;
        }
        settle();
        std::vector<Record*> sorted;
        sorted.reserve(physical.size());
        for (const RecordPtr& r : physical)
            sorted.push_back(r.get());
        detail::ByteKeys keys;
        if (detail::makeByteKeys(parts, sorted, keys)) {
            // One sort over byte keys made once per record.
            struct Entry
            {
                quint64 prefix;
                quint32 index;
                bool keyed;
            };
            std::vector<Entry> order(sorted.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = { keys.has(i) ? keys.prefix(i) : 0, quint32(i), keys.has(i) };
            const auto compare = [&](const Entry& a, const Entry& b) {
                if (!a.keyed || !b.keyed)
                    return detail::compareKeys(parts, *sorted[a.index], *sorted[b.index]);
                if (a.prefix != b.prefix)
                    return a.prefix < b.prefix ? -1 : 1;
                return keys.compare(a.index, b.index);
            };
            // A merge sort: equal keys keep physical order, and it stays in bounds whatever the
            // comparison answers.
            std::stable_sort(order.begin(), order.end(),
                [&compare](const Entry& a, const Entry& b) { return compare(a, b) < 0; });
            if (ix.unique()) {
                for (size_t i = 1; i < order.size(); ++i) {
                    if (compare(order[i - 1], order[i]) == 0)
                        keyViolation(ix);
                }
            }
            std::vector<Record*> byKey(sorted.size());
            for (size_t i = 0; i < order.size(); ++i)
                byKey[i] = sorted[order[i].index];
            sorted = std::move(byKey);
        } else {
            std::stable_sort(sorted.begin(), sorted.end(), [&parts](const Record* a, const Record* b) {
                return detail::compareKeys(parts, *a, *b) < 0;
            });
            if (ix.unique()) {
                for (size_t i = 1; i < sorted.size(); ++i) {
                    if (detail::compareKeys(parts, *sorted[i - 1], *sorted[i]) == 0)
                        keyViolation(ix);
                }
            }
        }
        ix.sorted.assign(sorted.begin(), sorted.end());
        ix.built = true;
        ix.pristine = true;
    }

    void invalidateIndexes(bool unresolve)
    {
        readyOrders.clear();
        for (IndexData* ix : allIndexes()) {
            ix->built = false;
            ix->sorted.clear();
            ix->sorted.shrink_to_fit();
            if (unresolve)
                ix->resolved = false;
        }
    }

    // The sorted orders of \a donor, whose physical records correspond one to one, in order, to
    // \a records, become ready orders of this dataset.
    void takeOrders(const DataSetPrivate& donor, const std::vector<RecordPtr>& records)
    {
        readyOrders.clear();
        donor.settle();
        if (donor.physical.size() != records.size())
            return;
        bool marked = false;
        for (IndexData* ix : donor.allIndexes()) {
            if (!ix->built || !ix->pristine || !ix->resolved || ix->sorted.size() != records.size())
                continue;
            if (std::any_of(readyOrders.begin(), readyOrders.end(),
                    [ix](const auto& order) { return order.first == ix->parts; }))
                continue;
            if (!marked) {
                for (size_t i = 0; i < records.size(); ++i)
                    donor.physical[i]->mark = quint32(i);
                marked = true;
            }
            std::vector<Record*> order;
            order.reserve(records.size());
            for (const Record* r : ix->sorted)
                order.push_back(records[r->mark].get());
            readyOrders.emplace_back(ix->parts, std::move(order));
        }
    }

    bool maintained(const IndexData& ix) const { return &ix == activeIndex || ix.unique(); }

    static std::deque<Record*>::iterator findIn(
        std::deque<Record*>& sorted, const QList<KeyPart>& parts, Record* r)
    {
        auto it
            = std::lower_bound(sorted.begin(), sorted.end(), r, [&parts](const Record* e, const Record* key) {
                  return detail::compareKeys(parts, *e, *key) < 0;
              });
        for (auto scan = it; scan != sorted.end() && detail::compareKeys(parts, **scan, *r) == 0; ++scan) {
            if (*scan == r)
                return scan;
        }
        return std::find(sorted.begin(), sorted.end(), r);
    }

    void indexInsert(Record* r)
    {
        readyOrders.clear();
        for (IndexData* ix : allIndexes()) {
            if (!ix->built)
                continue;
            ix->pristine = false;
            if (!maintained(*ix)) {
                ix->built = false;
                ix->sorted.clear();
                continue;
            }
            const QList<KeyPart>& parts = ix->parts;
            auto it = std::upper_bound(
                ix->sorted.begin(), ix->sorted.end(), r, [&parts](const Record* key, const Record* e) {
                    return detail::compareKeys(parts, *key, *e) < 0;
                });
            ix->sorted.insert(it, r);
        }
    }

    void indexRemove(Record* r)
    {
        readyOrders.clear();
        for (IndexData* ix : allIndexes()) {
            if (!ix->built)
                continue;
            ix->pristine = false;
            if (!maintained(*ix)) {
                ix->built = false;
                ix->sorted.clear();
                continue;
            }
            auto it = findIn(ix->sorted, ix->parts, r);
            if (it != ix->sorted.end())
                ix->sorted.erase(it);
        }
    }

    void checkUnique(const QVariantList& values, const Record* self) const
    {
        Record probe;
        probe.values = values;
        for (IndexData* ix : allIndexes()) {
            if (!ix->unique())
                continue;
            buildIndex(*ix);
            const QList<KeyPart>& parts = ix->parts;
            auto it = std::lower_bound(
                ix->sorted.begin(), ix->sorted.end(), &probe, [&parts](const Record* e, const Record* key) {
                    return detail::compareKeys(parts, *e, *key) < 0;
                });
            for (; it != ix->sorted.end() && detail::compareKeys(parts, **it, probe) == 0; ++it) {
                if (*it != self)
                    keyViolation(*ix);
            }
        }
    }

    // ---- view

    bool passesRange(const Record& r) const
    {
        if (!hasRange || !activeIndex)
            return true;
        const QList<KeyPart>& parts = activeIndex->parts;
        return detail::compareKeys(parts, r, rangeLow, rangeLowParts) >= 0
            && detail::compareKeys(parts, r, rangeHigh, rangeHighParts) <= 0;
    }

    bool passesFilter(const QVariantList& values) const
    {
        if (!filtered || !filterBound || filter.isEmpty())
            return true;
        return filter.matches(values, filterOptions.testFlag(FilterOption::CaseInsensitive),
            !filterOptions.testFlag(FilterOption::NoPartialCompare));
    }

    bool visible(const Record& r) const { return passesRange(r) && passesFilter(r.values); }

    void resetFilter()
    {
        filter = detail::FilterExpression::parse(filterText);
        filterBound = false;
    }

    void bindFilter()
    {
        if (filterBound || !filtered)
            return;
        detail::FilterExpression expression = detail::FilterExpression::parse(filterText);
        expression.bind([this](const QString& name, FieldDef* def) {
            const int i = fieldIndex(name);
            if (i >= 0)
                *def = fields[size_t(i)]->def();
            return i;
        });
        filter = std::move(expression);
        filterBound = true;
    }

    // Everything that can throw before the view is rebuilt: the active index and the filter.
    void prepareView()
    {
        bindFilter();
        if (activeIndex)
            buildIndex(*activeIndex);
    }

    void rebuildView()
    {
        settle();
        view.clear();
        if (activeIndex) {
            buildIndex(*activeIndex);
            for (Record* r : activeIndex->sorted) {
                if (visible(*r))
                    view.push_back(r);
            }
        } else {
            for (const RecordPtr& r : physical) {
                if (passesFilter(r->values))
                    view.push_back(r.get());
            }
        }
    }

    static int realRow(int pos, int skip) { return (skip >= 0 && pos >= skip) ? pos + 1 : pos; }

    // Binary search over the view with row \a skip left out: the first position (in the view
    // without that row) whose record does not satisfy \a before.
    template <typename Before> int boundInView(int skip, Before before) const
    {
        int lo = 0;
        int hi = int(view.size()) - (skip >= 0 ? 1 : 0);
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (before(*view[size_t(realRow(mid, skip))]))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

    int positionOf(const Record* r) const
    {
        if (!r)
            return -1;
        if (pending && r == pending.get())
            return state == DataSetState::Insert ? cur : -1;
        const int skip = state == DataSetState::Insert ? cur : -1;
        if (activeIndex && activeIndex->resolved) {
            const QList<KeyPart>& parts = activeIndex->parts;
            const int n = int(view.size()) - (skip >= 0 ? 1 : 0);
            int pos
                = boundInView(skip, [&](const Record& e) { return detail::compareKeys(parts, e, *r) < 0; });
            for (; pos < n; ++pos) {
                const Record* e = view[size_t(realRow(pos, skip))];
                if (e == r)
                    return realRow(pos, skip);
                if (detail::compareKeys(parts, *e, *r) != 0)
                    break;
            }
            return -1;
        }
        const auto it = std::find(view.begin(), view.end(), r);
        return it == view.end() ? -1 : int(it - view.begin());
    }

    // Rebuilds the view after an index, range, filter or data change; the record \a keep stays
    // current when it is still in view, otherwise the cursor goes to the first record.
    void refreshView(const Record* keep, bool toFirst)
    {
        aboutToReset();
        rebuildView();
        int pos = toFirst ? -1 : positionOf(keep);
        const bool found = pos >= 0;
        if (!found)
            pos = view.empty() ? -1 : 0;
        cur = pos;
        bof = view.empty() || !found;
        eof = view.empty();
        didReset();
    }

    Record* currentRecord() const
    {
        if (state == DataSetState::Insert || !validRow(cur))
            return nullptr;
        return view[size_t(cur)];
    }

    size_t physicalIndexOf(const Record* r) const
    {
        settle();
        for (size_t i = 0; i < physical.size(); ++i) {
            if (physical[i].get() == r)
                return i;
        }
        return physical.size();
    }

    const QHash<quint64, Record*>& recordsById() const
    {
        if (!byIdMade) {
            settle();
            byId.reserve(qsizetype(physical.size()));
            for (const RecordPtr& r : physical)
                byId.insert(r->id, r.get());
            byIdMade = true;
        }
        return byId;
    }

    Record* recordById(quint64 id) const { return recordsById().value(id); }

    void idAdded(Record* r)
    {
        if (byIdMade)
            byId.insert(r->id, r);
    }

    void idRemoved(const Record* r)
    {
        if (byIdMade)
            byId.remove(r->id);
    }

    void clearIds()
    {
        byId.clear();
        byIdMade = true;
    }

    bool alive(const Record* r) const { return recordById(r->id) == r; }

    void removeFromStore(Record* r)
    {
        const size_t pos = physicalIndexOf(r);
        indexRemove(r);
        idRemoved(r);
        if (pos < physical.size())
            physical.erase(physical.begin() + qsizetype(pos));
    }

    Record* revert(const LogEntry& entry)
    {
        settle();
        Record* r = entry.record.get();
        switch (entry.kind) {
        case ChangeKind::Insert:
            if (alive(r))
                removeFromStore(r);
            return nullptr;
        case ChangeKind::Modify:
            if (!alive(r))
                return nullptr;
            indexRemove(r);
            r->values = entry.oldValues;
            r->valuesChanged();
            indexInsert(r);
            return r;
        case ChangeKind::Delete:
            if (!alive(r)) {
                const size_t pos = std::min(entry.physicalPos, physical.size());
                physical.insert(physical.begin() + qsizetype(pos), entry.record);
                idAdded(r);
                indexInsert(r);
            }
            return r;
        }
        return nullptr;
    }

    qint64 highestAutoInc() const
    {
        settle();
        qint64 high = 0;
        for (const auto& f : fields) {
            if (!f->isAutoInc())
                continue;
            for (const RecordPtr& r : physical) {
                const QVariant& v = r->values.at(f->index());
                if (v.isValid())
                    high = std::max(high, v.toLongLong());
            }
        }
        return high;
    }

    // ---- keys given by the caller

    Record keyRecord(const QVariantList& values, const QList<KeyPart>& parts) const
    {
        if (values.size() > parts.size())
            fail(Kind::InvalidValue, QStringLiteral("Troppi valori per i campi dell'indice"));
        Record key;
        key.values = nullValues();
        for (qsizetype i = 0; i < values.size(); ++i) {
            const int f = parts.at(i).field;
            key.values[f] = fields[size_t(f)]->convert(values.at(i));
        }
        return key;
    }

    struct Condition
    {
        int field;
        FieldType type;
        QVariant value;
        bool isNull;
    };

    std::vector<Condition> conditions(const QString& names, const QVariant& values) const
    {
        const QStringList list = splitNames(names);
        QVariantList vals;
        if (values.metaType() == QMetaType::fromType<QVariantList>())
            vals = values.toList();
        else
            vals.append(values);
        if (list.isEmpty() || list.size() != vals.size())
            fail(Kind::InvalidValue,
                QStringLiteral("Il numero dei valori non corrisponde al numero dei campi"));
        std::vector<Condition> out;
        for (qsizetype i = 0; i < list.size(); ++i) {
            const Field* f = q->fieldByName(list.at(i));
            Condition c { f->index(), f->type(), {}, false };
            const QVariant& v = vals.at(i);
            if (isTextType(f->type())) {
                c.value = v.isValid() ? QVariant(v.metaType().id() == QMetaType::QString
                                  ? v.toString()
                                  : valueToString(FieldType::WideMemo, f->convert(v)))
                                      : QVariant();
                c.isNull = c.value.toString().isEmpty();
            } else {
                c.value = f->convert(v);
                c.isNull = !c.value.isValid();
            }
            out.push_back(c);
        }
        return out;
    }

    static bool matches(
        const std::vector<Condition>& conds, const QVariantList& values, LocateOptions options)
    {
        const Qt::CaseSensitivity cs
            = options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        for (const Condition& c : conds) {
            const QVariant& v = values.at(c.field);
            if (isTextType(c.type)) {
                const QString text = v.toString();
                const QString wanted = c.value.toString();
                if (c.isNull) {
                    if (!text.isEmpty() && !options.testFlag(LocateOption::PartialKey))
                        return false;
                    continue;
                }
                const bool ok = options.testFlag(LocateOption::PartialKey) ? text.startsWith(wanted, cs)
                                                                           : text.compare(wanted, cs) == 0;
                if (!ok)
                    return false;
            } else if (c.isNull) {
                if (v.isValid())
                    return false;
            } else if (!v.isValid() || detail::compareValues(c.type, v, c.value, false) != 0) {
                return false;
            }
        }
        return true;
    }

    int findRow(const std::vector<Condition>& conds, LocateOptions options) const
    {
        for (size_t row = 0; row < view.size(); ++row) {
            if (pending && view[row] == pending.get())
                continue;
            if (matches(conds, view[row]->values, options))
                return int(row);
        }
        return -1;
    }

    // ---- opening

    void openEmpty()
    {
        if (fields.empty())
            fail(Kind::Definition, QStringLiteral("Nessun campo definito per il dataset"));
        active = true;
        state = DataSetState::Browse;
        autoInc = 1;
        try {
            resetFilter();
            prepareView();
        } catch (...) {
            q->close();
            throw;
        }
        aboutToReset();
        rebuildView();
        cur = -1;
        bof = eof = true;
        didReset();
        emit q->stateChanged();
        emit q->afterOpen();
        emit q->afterScroll();
    }
};

// ---------------------------------------------------------------------------------------------

DataSet::DataSet(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<DataSetPrivate>(this))
{
}

DataSet::~DataSet() = default;

// ---- fields

void DataSet::setFieldDefs(const QList<FieldDef>& defs)
{
    d->checkInactive();
    QHash<QString, int> taken;
    for (const FieldDef& def : defs) {
        d->checkNewFieldName(def.name, taken);
        taken.insert(upperName(def.name), 0);
    }
    d->fields.clear();
    for (const FieldDef& def : defs)
        d->fields.push_back(std::unique_ptr<Field>(new Field(this, int(d->fields.size()), def)));
    d->programFieldCount = d->fields.size();
    d->rebuildNameMap();
    d->invalidateIndexes(true);
}

void DataSet::addField(const FieldDef& def)
{
    d->checkInactive();
    d->checkNewFieldName(def.name, d->fieldByName);
    d->fields.push_back(std::unique_ptr<Field>(new Field(this, int(d->fields.size()), def)));
    d->programFieldCount = d->fields.size();
    d->rebuildNameMap();
    d->invalidateIndexes(true);
}

void DataSet::clearFields()
{
    d->checkInactive();
    d->fields.clear();
    d->programFieldCount = 0;
    d->rebuildNameMap();
    d->invalidateIndexes(true);
}

QList<FieldDef> DataSet::fieldDefs() const
{
    QList<FieldDef> defs;
    defs.reserve(qsizetype(d->fields.size()));
    for (const auto& f : d->fields)
        defs.append(f->def());
    return defs;
}

void DataSet::redefineField(const QString& name, const FieldDef& def)
{
    const int i = d->fieldIndex(name);
    if (i < 0)
        fail(Kind::FieldNotFound, QStringLiteral("Campo '%1' non trovato").arg(name));
    if (d->editing())
        fail(Kind::Definition,
            QStringLiteral("Il campo '%1' non può essere ridefinito durante la modifica").arg(name));
    FieldDef newDef = def;
    if (newDef.name.trimmed().isEmpty())
        newDef.name = d->fields[size_t(i)]->name();
    const int other = d->fieldIndex(newDef.name);
    if (other >= 0 && other != i)
        fail(Kind::Definition, QStringLiteral("Campo '%1' duplicato").arg(newDef.name));

    d->settle();
    std::vector<QVariant> converted;
    converted.reserve(d->physical.size());
    for (const RecordPtr& r : d->physical)
        converted.push_back(convertValue(newDef, r->values.at(i)));

    Record* keep = d->currentRecord();
    if (d->active)
        d->aboutToReset();
    Field& field = *d->fields[size_t(i)];
    field.m_def = newDef;
    field.m_readOnly = newDef.readOnly || newDef.type == FieldType::AutoInc;
    for (size_t k = 0; k < d->physical.size(); ++k) {
        d->physical[k]->values[i] = converted[k];
        d->physical[k]->valuesChanged();
    }
    d->rebuildNameMap();
    d->invalidateIndexes(true);
    d->resetFilter();
    if (!d->active)
        return;
    std::exception_ptr error;
    try {
        d->prepareView();
    } catch (...) {
        error = std::current_exception();
        d->activeIndex = nullptr;
        d->filtered = false;
    }
    d->rebuildView();
    int pos = d->positionOf(keep);
    if (pos < 0)
        pos = d->view.empty() ? -1 : 0;
    d->cur = pos;
    d->bof = d->eof = d->view.empty();
    d->didReset();
    if (error)
        std::rethrow_exception(error);
}

int DataSet::fieldCount() const { return d->fieldCount(); }

Field* DataSet::field(int index) const
{
    if (index < 0 || index >= d->fieldCount())
        return nullptr;
    return d->fields[size_t(index)].get();
}

Field* DataSet::fieldByName(const QString& name) const
{
    Field* f = findField(name);
    if (!f)
        fail(Kind::FieldNotFound, QStringLiteral("Campo '%1' non trovato").arg(name));
    return f;
}

Field* DataSet::findField(const QString& name) const
{
    const int i = d->fieldIndex(name);
    return i < 0 ? nullptr : d->fields[size_t(i)].get();
}

QList<Field*> DataSet::fieldList(const QString& names) const
{
    QList<Field*> out;
    for (const QString& name : splitNames(names))
        out.append(fieldByName(name));
    return out;
}

// ---- opening and closing

void DataSet::createDataSet()
{
    if (d->fields.empty())
        fail(Kind::Definition, QStringLiteral("Nessun campo definito per il dataset"));
    // Fields a loaded packet brought become the dataset's own, so close() keeps them.
    d->programFieldCount = d->fields.size();
    close();
    d->invalidateIndexes(true);
    d->openEmpty();
}

void DataSet::open()
{
    if (d->active)
        return;
    d->openEmpty();
}

void DataSet::close()
{
    if (!d->active)
        return;
    d->aboutToReset();
    d->pending.reset();
    d->buffer.clear();
    d->modified = false;
    d->view.clear();
    d->settle();
    d->physical.clear();
    d->clearIds();
    d->log.clear();
    d->cur = -1;
    d->bof = d->eof = true;
    d->hasRange = false;
    d->invalidateIndexes(true);
    if (d->fields.size() > d->programFieldCount) {
        d->fields.resize(d->programFieldCount);
        d->rebuildNameMap();
    }
    d->resetFilter();
    d->active = false;
    d->state = DataSetState::Inactive;
    d->autoInc = 1;
    d->params.clear();
    d->didReset();
    emit stateChanged();
    emit afterClose();
}

bool DataSet::isActive() const { return d->active; }

DataSetState DataSet::state() const { return d->state; }

void DataSet::emptyDataSet()
{
    d->checkActive();
    if (d->editing())
        cancel();
    d->aboutToReset();
    d->view.clear();
    d->settle();
    d->physical.clear();
    d->clearIds();
    d->log.clear();
    d->readyOrders.clear();
    for (IndexData* ix : d->allIndexes()) {
        ix->sorted.clear();
        ix->built = ix->resolved;
        ix->pristine = ix->built;
    }
    d->cur = -1;
    d->bof = d->eof = true;
    d->didReset();
    emit afterScroll();
}

bool DataSet::isReadOnly() const { return d->readOnly; }

void DataSet::setReadOnly(bool readOnly) { d->readOnly = readOnly; }

// ---- packets

DataPacket DataSet::toPacket() const
{
    DataPacket packet;
    packet.fields = fieldDefs();
    d->settle();
    packet.rows.reserve(qsizetype(d->physical.size()));
    for (const RecordPtr& r : d->physical)
        packet.rows.append(r->values);
    packet.autoIncValue = d->autoInc;
    packet.params = d->params;
    return packet;
}

void DataSet::fromPacket(const DataPacket& packet) { load(packet, nullptr); }

void DataSet::fromDataSet(const DataSet& source)
{
    if (&source == this) {
        fromPacket(toPacket());
        return;
    }
    load(source.toPacket(), &source);
}

namespace {

    /// isStoredForm(), and also a number that the conversion leaves as it is (finite, no negative
    /// zero, already rounded to the field's decimals or to single precision).
    bool keepsAsIs(const FieldDef& def, const QVariant& value)
    {
        switch (def.type) {
        case FieldType::Bcd:
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::Single: {
            if (value.metaType() != QMetaType::fromType<double>())
                return isStoredForm(def, value);
            const double v = *static_cast<const double*>(value.constData());
            if (!std::isfinite(v) || (v == 0 && std::signbit(v)))
                return false;
            if (def.type == FieldType::Bcd)
                return v == roundDecimal(v, qMax(0, def.size));
            return def.type != FieldType::Single || v == double(float(v));
        }
        default:
            return isStoredForm(def, value);
        }
    }

} // namespace

// Loads \a packet; \a donor, when given, is the dataset the packet was taken from, whose values
// need no conversion and whose sorted orders can be taken over where the fields are the same.
void DataSet::load(const DataPacket& packet, const DataSet* donor)
{
    close();

    // Work out fields and values first, so that a bad packet leaves the dataset untouched.
    const int base = d->fieldCount();
    QHash<QString, int> names = d->fieldByName;
    QList<FieldDef> added;
    QList<int> map;
    for (const FieldDef& pf : packet.fields) {
        if (pf.name.trimmed().isEmpty())
            fail(Kind::Definition, QStringLiteral("Campo senza nome nel pacchetto dati"));
        const QString key = upperName(pf.name);
        int index = names.value(key, -1);
        if (index < 0) {
            index = base + int(added.size());
            added.append(pf);
            names.insert(key, index);
        } else if (index >= base || map.contains(index)) {
            fail(Kind::Definition, QStringLiteral("Campo '%1' ripetuto nel pacchetto dati").arg(pf.name));
        }
        map.append(index);
    }
    const int total = base + int(added.size());
    auto defAt = [&](int index) -> const FieldDef& {
        return index < base ? d->fields[size_t(index)]->def() : added.at(index - base);
    };

    // A row whose values are already in stored form, in the dataset's field order, is shared
    // with the packet rather than converted value by value.
    bool sameOrder = map.size() == total;
    for (qsizetype j = 0; sameOrder && j < map.size(); ++j)
        sameOrder = map.at(j) == j;
    std::vector<const FieldDef*> defs;
    std::vector<int> autoIncs;
    for (int index = 0; index < total; ++index) {
        defs.push_back(&defAt(index));
        if (defs.back()->type == FieldType::AutoInc)
            autoIncs.push_back(index);
    }

    // A donor's values are of its fields already; with the same fields they are taken as they are.
    bool sameFields = donor && sameOrder;
    for (qsizetype j = 0; sameFields && j < total; ++j)
        sameFields = *defs[size_t(j)] == packet.fields.at(j);

    std::vector<RecordPtr> records;
    records.reserve(size_t(packet.rows.size()));
    qint64 highest = 0;
    for (const QVariantList& row : packet.rows) {
        auto r = std::make_shared<Record>();
        bool stored = sameOrder && row.size() == total;
        for (qsizetype j = 0; stored && !sameFields && j < total; ++j)
            stored = keepsAsIs(*defs[size_t(j)], row.at(j));
        if (stored) {
            r->values = row;
        } else {
            r->values = QVariantList(total);
            const qsizetype n = std::min(row.size(), map.size());
            for (qsizetype j = 0; j < n; ++j) {
                const int index = map.at(j);
                r->values[index] = convertValue(*defs[size_t(index)], row.at(j));
            }
        }
        for (const int index : autoIncs) {
            const QVariant& v = r->values.at(index);
            if (v.isValid())
                highest = std::max(highest,
                    v.metaType() == QMetaType::fromType<int>()
                        ? qint64(*static_cast<const int*>(v.constData()))
                        : v.toLongLong());
        }
        records.push_back(std::move(r));
    }

    d->aboutToReset();
    for (const FieldDef& def : added)
        d->fields.push_back(std::unique_ptr<Field>(new Field(this, int(d->fields.size()), def)));
    d->rebuildNameMap();
    d->invalidateIndexes(true);
    for (RecordPtr& r : records)
        r->id = d->nextId++;
    d->byId.clear();
    d->byIdMade = false;
    if (sameFields)
        d->takeOrders(*donor->d, records);
    d->physical = std::move(records);
    d->autoInc = std::max({ packet.autoIncValue, highest + 1, qint64(1) });
    d->params = packet.params;
    d->active = true;
    d->state = DataSetState::Browse;
    d->log.clear();
    std::exception_ptr error;
    IndexData* const wantedIndex = d->activeIndex;
    try {
        d->resetFilter();
        d->prepareView();
    } catch (...) {
        error = std::current_exception();
        d->activeIndex = nullptr;
        d->filterBound = false;
    }
    d->rebuildView();
    d->cur = d->view.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->view.empty();
    d->didReset();
    if (error) {
        close();
        d->activeIndex = wantedIndex;
        std::rethrow_exception(error);
    }
    emit stateChanged();
    emit afterOpen();
    emit afterScroll();
}

qint64 DataSet::autoIncValue() const { return d->autoInc; }

void DataSet::setAutoIncValue(qint64 value)
{
    d->autoInc = std::max({ value, d->highestAutoInc() + 1, qint64(1) });
}

// ---- navigation

void DataSet::first()
{
    d->checkActive();
    checkBrowseMode();
    d->cur = d->view.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->view.empty();
    d->scrolled();
}

void DataSet::last()
{
    d->checkActive();
    checkBrowseMode();
    d->cur = int(d->view.size()) - 1;
    d->eof = true;
    d->bof = d->view.empty();
    d->scrolled();
}

void DataSet::next() { moveBy(1); }

void DataSet::prior() { moveBy(-1); }

int DataSet::moveBy(int distance)
{
    d->checkActive();
    checkBrowseMode();
    int moved = 0;
    if (distance > 0 && !d->eof) {
        d->bof = d->eof = false;
        while (distance > 0) {
            if (d->cur + 1 < int(d->view.size())) {
                ++d->cur;
                ++moved;
                --distance;
            } else {
                d->eof = true;
                break;
            }
        }
        d->scrolled();
    } else if (distance < 0 && !d->bof) {
        d->bof = d->eof = false;
        while (distance < 0) {
            if (d->cur > 0) {
                --d->cur;
                --moved;
                ++distance;
            } else {
                d->bof = true;
                break;
            }
        }
        d->scrolled();
    }
    return moved;
}

bool DataSet::bof() const { return d->bof; }

bool DataSet::eof() const { return d->eof; }

bool DataSet::isEmpty() const { return recordCount() == 0; }

int DataSet::recordCount() const { return int(d->view.size()) - (d->state == DataSetState::Insert ? 1 : 0); }

int DataSet::recNo() const { return d->cur + 1; }

void DataSet::setRecNo(int recNo)
{
    d->checkActive();
    checkBrowseMode();
    if (d->view.empty())
        return;
    d->cur = std::clamp(recNo, 1, int(d->view.size())) - 1;
    d->bof = d->eof = false;
    d->scrolled();
}

// ---- editing

void DataSet::append()
{
    d->checkActive();
    d->checkCanModify();
    checkBrowseMode();
    emit beforeInsert();
    const int row = int(d->view.size());
    d->returnRow = d->cur;
    d->insertBeforeId = 0;
    d->pending = std::make_shared<Record>();
    d->pending->id = d->nextId++;
    d->pending->values = d->nullValues();
    if (d->notifying())
        emit viewRowsAboutToBeInserted(row, row);
    d->view.push_back(d->pending.get());
    d->cur = row;
    d->state = DataSetState::Insert;
    d->buffer = d->nullValues();
    d->modified = false;
    d->bof = false;
    d->eof = true;
    if (d->notifying())
        emit viewRowsInserted();
    d->currentMoved();
    emit stateChanged();
    emit afterInsert();
    emit afterScroll();
}

void DataSet::insert()
{
    d->checkActive();
    d->checkCanModify();
    checkBrowseMode();
    emit beforeInsert();
    const int row = d->cur < 0 ? 0 : d->cur;
    d->returnRow = d->cur;
    d->insertBeforeId = d->validRow(d->cur) ? d->view[size_t(d->cur)]->id : 0;
    d->pending = std::make_shared<Record>();
    d->pending->id = d->nextId++;
    d->pending->values = d->nullValues();
    if (d->notifying())
        emit viewRowsAboutToBeInserted(row, row);
    d->view.insert(d->view.begin() + row, d->pending.get());
    d->cur = row;
    d->state = DataSetState::Insert;
    d->buffer = d->nullValues();
    d->modified = false;
    d->bof = d->eof = false;
    if (d->notifying())
        emit viewRowsInserted();
    d->currentMoved();
    emit stateChanged();
    emit afterInsert();
    emit afterScroll();
}

void DataSet::edit()
{
    d->checkActive();
    if (d->editing())
        return;
    d->checkCanModify();
    if (!d->validRow(d->cur)) {
        insert();
        return;
    }
    emit beforeEdit();
    d->buffer = d->view[size_t(d->cur)]->values;
    d->modified = false;
    d->state = DataSetState::Edit;
    emit stateChanged();
    emit afterEdit();
}

void DataSet::post()
{
    d->checkActive();
    if (!d->editing())
        fail(Kind::NotEditing, notEditingMessage());
    emit updateRecord();
    emit beforePost();
    if (!d->editing())
        return;

    const bool inserting = d->state == DataSetState::Insert;
    QVariantList values = d->buffer;

    qint64 counter = d->autoInc;
    for (const auto& f : d->fields) {
        if (!f->isAutoInc())
            continue;
        QVariant& v = values[f->index()];
        if (!v.isValid()) {
            if (inserting) {
                if (counter > std::numeric_limits<int>::max())
                    fail(Kind::InvalidValue,
                        QStringLiteral("Contatore del campo '%1' esaurito").arg(f->name()));
                v = QVariant(int(counter));
                ++counter;
            }
        } else {
            counter = std::max(counter, v.toLongLong() + 1);
        }
    }
    for (const auto& f : d->fields) {
        if (f->def().required && !values.at(f->index()).isValid())
            fail(Kind::RequiredField, QStringLiteral("Il campo '%1' deve avere un valore").arg(f->name()));
    }
    Record* self = inserting ? d->pending.get() : d->view[size_t(d->cur)];
    d->checkUnique(values, inserting ? nullptr : self);

    const int oldRow = d->cur;
    Record probe;
    probe.values = values;
    const bool show = d->passesRange(probe) && d->passesFilter(values);
    int newRow = -1;
    if (show) {
        if (d->activeIndex) {
            const QList<KeyPart>& parts = d->activeIndex->parts;
            newRow = d->boundInView(
                oldRow, [&](const Record& e) { return detail::compareKeys(parts, e, probe) <= 0; });
        } else {
            newRow = oldRow;
        }
    }

    const bool notify = d->notifying();
    if (notify) {
        if (!show)
            emit viewRowsAboutToBeRemoved(oldRow, oldRow);
        else if (newRow != oldRow)
            emit viewRowAboutToBeMoved(oldRow, newRow);
    }

    if (inserting) {
        RecordPtr r = std::move(d->pending);
        r->values = std::move(values);
        r->valuesChanged();
        d->settle();
        size_t at = d->physical.size();
        if (!d->activeIndex && d->insertBeforeId != 0) {
            if (Record* before = d->recordById(d->insertBeforeId))
                at = d->physicalIndexOf(before);
        }
        d->physical.insert(d->physical.begin() + qsizetype(at), r);
        d->idAdded(r.get());
        d->indexInsert(r.get());
        if (d->logChanges)
            d->log.push_back({ ChangeKind::Insert, r, {}, 0 });
    } else {
        QVariantList old = self->values;
        d->indexRemove(self);
        self->values = std::move(values);
        self->valuesChanged();
        d->indexInsert(self);
        if (d->logChanges)
            d->log.push_back({ ChangeKind::Modify, self->shared_from_this(), std::move(old), 0 });
    }
    d->autoInc = counter;

    d->view.erase(d->view.begin() + oldRow);
    if (show) {
        d->view.insert(d->view.begin() + newRow, self);
        d->cur = newRow;
    } else {
        d->cur = d->view.empty() ? -1 : std::min(oldRow, int(d->view.size()) - 1);
    }
    d->bof = d->eof = d->view.empty();
    d->state = DataSetState::Browse;
    d->buffer.clear();
    d->modified = false;

    if (notify) {
        if (!show) {
            emit viewRowsRemoved();
        } else {
            if (newRow != oldRow)
                emit viewRowMoved();
            emit viewRowChanged(newRow);
        }
    }
    d->currentMoved();
    emit stateChanged();
    emit afterPost();
    if (!show)
        emit afterScroll();
}

void DataSet::cancel()
{
    if (!d->active || !d->editing())
        return;
    if (d->state == DataSetState::Edit) {
        d->buffer.clear();
        d->modified = false;
        d->state = DataSetState::Browse;
        if (d->notifying())
            emit viewRowChanged(d->cur);
        emit stateChanged();
        emit afterCancel();
        return;
    }
    const int row = d->cur;
    if (d->notifying())
        emit viewRowsAboutToBeRemoved(row, row);
    d->view.erase(d->view.begin() + row);
    d->pending.reset();
    d->buffer.clear();
    d->modified = false;
    d->state = DataSetState::Browse;
    d->cur = d->view.empty() ? -1 : std::clamp(d->returnRow, 0, int(d->view.size()) - 1);
    d->bof = d->eof = d->view.empty();
    if (d->notifying())
        emit viewRowsRemoved();
    d->currentMoved();
    emit stateChanged();
    emit afterCancel();
    emit afterScroll();
}

void DataSet::deleteRecord()
{
    d->checkActive();
    d->checkCanModify();
    if (d->state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (!d->validRow(d->cur))
        fail(Kind::EmptyDataSet, QStringLiteral("Operazione non consentita su un dataset vuoto"));
    emit beforeDelete();
    const bool wasEditing = d->editing();
    const int row = d->cur;
    Record* r = d->view[size_t(row)];
    if (d->notifying())
        emit viewRowsAboutToBeRemoved(row, row);
    const size_t slot = d->slotOf(r);
    d->indexRemove(r);
    d->idRemoved(r);
    d->view.erase(d->view.begin() + row);
    size_t logIndex = std::numeric_limits<size_t>::max();
    if (slot < d->physical.size()) {
        if (d->logChanges) {
            logIndex = d->log.size();
            d->log.push_back({ ChangeKind::Delete, d->physical[slot], {}, slot });
        }
        r->erased = true;
        d->pendingDeletes.push_back({ logIndex, slot });
    }
    d->state = DataSetState::Browse;
    d->buffer.clear();
    d->modified = false;
    d->cur = d->view.empty() ? -1 : std::min(row, int(d->view.size()) - 1);
    d->bof = d->view.empty();
    d->eof = d->view.empty() || size_t(row) >= d->view.size();
    if (d->notifying())
        emit viewRowsRemoved();
    d->currentMoved();
    if (wasEditing)
        emit stateChanged();
    emit afterDelete();
    emit afterScroll();
}

void DataSet::checkBrowseMode()
{
    if (!d->active || !d->editing())
        return;
    emit updateRecord();
    if (!d->editing())
        return;
    if (d->modified)
        post();
    else
        cancel();
}

bool DataSet::isModified() const { return d->editing() && d->modified; }

// ---- bookmarks

Bookmark DataSet::bookmark() const
{
    const Record* r = d->currentRecord();
    return r ? Bookmark(r->id) : Bookmark();
}

void DataSet::gotoBookmark(const Bookmark& bookmark)
{
    d->checkActive();
    checkBrowseMode();
    const Record* r = bookmark.isNull() ? nullptr : d->recordById(bookmark.m_id);
    const int pos = d->positionOf(r);
    if (pos < 0)
        fail(Kind::RecordNotFound, QStringLiteral("Record non trovato"));
    d->cur = pos;
    d->bof = d->eof = false;
    d->scrolled();
}

bool DataSet::bookmarkValid(const Bookmark& bookmark) const
{
    if (!d->active || bookmark.isNull())
        return false;
    return d->positionOf(d->recordById(bookmark.m_id)) >= 0;
}

// ---- searching

bool DataSet::locate(const QString& fields, const QVariant& values, LocateOptions options)
{
    d->checkActive();
    checkBrowseMode();
    const auto conds = d->conditions(fields, values);
    const int row = d->findRow(conds, options);
    if (row < 0)
        return false;
    d->cur = row;
    d->bof = d->eof = false;
    d->scrolled();
    return true;
}

QVariant DataSet::lookup(
    const QString& keyFields, const QVariant& keyValues, const QString& resultFields) const
{
    d->checkActive();
    const auto conds = d->conditions(keyFields, keyValues);
    const QList<Field*> results = fieldList(resultFields);
    const int row = d->findRow(conds, {});
    if (row < 0)
        return {};
    const QVariantList& values = d->view[size_t(row)]->values;
    if (results.size() == 1)
        return values.at(results.first()->index());
    QVariantList out;
    for (const Field* f : results)
        out.append(values.at(f->index()));
    return QVariant(out);
}

bool DataSet::findKey(const QVariantList& values)
{
    d->checkActive();
    if (!d->activeIndex)
        fail(Kind::NoIndex, QStringLiteral("Nessun indice attivo"));
    checkBrowseMode();
    d->buildIndex(*d->activeIndex);
    const QList<KeyPart>& parts = d->activeIndex->parts;
    const Record key = d->keyRecord(values, parts);
    const int n = int(values.size());
    const int pos
        = d->boundInView(-1, [&](const Record& e) { return detail::compareKeys(parts, e, key, n) < 0; });
    if (!d->validRow(pos) || detail::compareKeys(parts, *d->view[size_t(pos)], key, n) != 0)
        return false;
    d->cur = pos;
    d->bof = d->eof = false;
    d->scrolled();
    return true;
}

void DataSet::findNearest(const QVariantList& values)
{
    d->checkActive();
    if (!d->activeIndex)
        fail(Kind::NoIndex, QStringLiteral("Nessun indice attivo"));
    checkBrowseMode();
    d->buildIndex(*d->activeIndex);
    const QList<KeyPart>& parts = d->activeIndex->parts;
    const Record key = d->keyRecord(values, parts);
    const int n = int(values.size());
    if (d->view.empty())
        return;
    const int pos
        = d->boundInView(-1, [&](const Record& e) { return detail::compareKeys(parts, e, key, n) < 0; });
    d->cur = std::min(pos, int(d->view.size()) - 1);
    d->bof = d->eof = false;
    d->scrolled();
}

// ---- indexes

void DataSet::addIndex(const QString& name, const QString& fields, IndexOptions options,
    const QString& descFields, const QString& caseInsFields)
{
    if (name.trimmed().isEmpty())
        fail(Kind::Definition, QStringLiteral("Nome dell'indice mancante"));
    if (d->findIndex(name))
        fail(Kind::Definition, QStringLiteral("Indice '%1' già definito").arg(name));
    auto ix = std::make_unique<IndexData>();
    ix->def = { name, fields, options, descFields, caseInsFields };
    if (!d->fields.empty())
        d->resolveIndex(*ix);
    if (d->active && ix->unique())
        d->buildIndex(*ix);
    d->indexes.push_back(std::move(ix));
}

void DataSet::deleteIndex(const QString& name)
{
    IndexData* ix = d->findIndex(name);
    if (!ix)
        fail(Kind::IndexNotFound, QStringLiteral("Indice '%1' non trovato").arg(name));
    if (d->activeIndex == ix)
        setIndexName(QString());
    d->indexes.erase(
        std::find_if(d->indexes.begin(), d->indexes.end(), [ix](const auto& p) { return p.get() == ix; }));
}

void DataSet::clearIndexes()
{
    if (d->activeIndex && d->activeIndex != d->adhoc.get())
        setIndexName(QString());
    d->indexes.clear();
}

QList<IndexDef> DataSet::indexDefs() const
{
    QList<IndexDef> defs;
    for (const auto& ix : d->indexes)
        defs.append(ix->def);
    return defs;
}

void DataSet::setIndexName(const QString& name)
{
    IndexData* target = nullptr;
    if (!name.trimmed().isEmpty()) {
        target = d->findIndex(name);
        if (!target)
            fail(Kind::IndexNotFound, QStringLiteral("Indice '%1' non trovato").arg(name));
    }
    if (d->active) {
        checkBrowseMode();
        if (target)
            d->buildIndex(*target);
    }
    const Record* keep = d->currentRecord();
    d->activeIndex = target;
    d->adhoc.reset();
    d->hasRange = false;
    if (d->active)
        d->refreshView(keep, false);
}

QString DataSet::indexName() const
{
    return d->activeIndex && d->activeIndex != d->adhoc.get() ? d->activeIndex->def.name : QString();
}

void DataSet::setIndexFieldNames(const QString& fields)
{
    std::unique_ptr<IndexData> ix;
    if (!fields.trimmed().isEmpty()) {
        ix = std::make_unique<IndexData>();
        ix->def.fields = fields;
        if (!d->fields.empty())
            d->resolveIndex(*ix);
    }
    if (d->active) {
        checkBrowseMode();
        if (ix)
            d->buildIndex(*ix);
    }
    const Record* keep = d->currentRecord();
    d->adhoc = std::move(ix);
    d->activeIndex = d->adhoc.get();
    d->hasRange = false;
    if (d->active)
        d->refreshView(keep, false);
}

QString DataSet::indexFieldNames() const
{
    return d->activeIndex && d->activeIndex == d->adhoc.get() ? d->adhoc->def.fields : QString();
}

QList<Field*> DataSet::indexFields() const
{
    QList<Field*> out;
    if (!d->activeIndex)
        return out;
    d->resolveIndex(*d->activeIndex);
    for (const KeyPart& part : d->activeIndex->parts)
        out.append(d->fields[size_t(part.field)].get());
    return out;
}

// ---- range

void DataSet::setRange(const QVariantList& low, const QVariantList& high)
{
    d->checkActive();
    if (!d->activeIndex)
        fail(Kind::NoIndex, QStringLiteral("Nessun indice attivo per l'intervallo"));
    checkBrowseMode();
    d->buildIndex(*d->activeIndex);
    const QList<KeyPart>& parts = d->activeIndex->parts;
    Record lowKey = d->keyRecord(low, parts);
    Record highKey = d->keyRecord(high, parts);
    d->rangeLow = std::move(lowKey);
    d->rangeHigh = std::move(highKey);
    d->rangeLowParts = int(low.size());
    d->rangeHighParts = int(high.size());
    d->hasRange = true;
    d->refreshView(nullptr, true);
    emit afterScroll();
}

void DataSet::cancelRange()
{
    if (!d->hasRange)
        return;
    if (!d->active) {
        d->hasRange = false;
        return;
    }
    checkBrowseMode();
    const Record* keep = d->currentRecord();
    d->hasRange = false;
    d->refreshView(keep, false);
    if (d->currentRecord() != keep)
        emit afterScroll();
}

bool DataSet::hasRange() const { return d->hasRange; }

// ---- filter

void DataSet::setFilter(const QString& expression)
{
    detail::FilterExpression parsed = detail::FilterExpression::parse(expression);
    const bool apply = d->active && d->filtered;
    if (apply)
        checkBrowseMode();
    const QString old = d->filterText;
    d->filterText = expression;
    d->filter = std::move(parsed);
    d->filterBound = false;
    if (!apply)
        return;
    try {
        d->bindFilter();
    } catch (...) {
        d->filterText = old;
        d->resetFilter();
        d->bindFilter();
        throw;
    }
    d->refreshView(nullptr, true);
    emit afterScroll();
}

QString DataSet::filter() const { return d->filterText; }

void DataSet::setFiltered(bool filtered)
{
    if (filtered == d->filtered)
        return;
    if (!d->active) {
        d->filtered = filtered;
        return;
    }
    checkBrowseMode();
    d->filtered = filtered;
    d->filterBound = false;
    try {
        d->bindFilter();
    } catch (...) {
        d->filtered = !filtered;
        throw;
    }
    d->refreshView(nullptr, true);
    emit afterScroll();
}

bool DataSet::isFiltered() const { return d->filtered; }

void DataSet::setFilterOptions(FilterOptions options)
{
    if (options == d->filterOptions)
        return;
    if (d->active && d->filtered)
        checkBrowseMode();
    d->filterOptions = options;
    if (d->active && d->filtered) {
        d->refreshView(nullptr, true);
        emit afterScroll();
    }
}

FilterOptions DataSet::filterOptions() const { return d->filterOptions; }

// ---- change log

bool DataSet::logChanges() const { return d->logChanges; }

void DataSet::setLogChanges(bool on) { d->logChanges = on; }

int DataSet::changeCount() const { return int(d->log.size()); }

bool DataSet::undoLastChange(bool followChange)
{
    d->checkActive();
    if (d->editing())
        cancel();
    if (d->log.empty())
        return false;
    d->settle();
    const LogEntry entry = std::move(d->log.back());
    d->log.pop_back();
    const Record* keep = d->currentRecord();
    const int oldRow = d->cur;
    d->aboutToReset();
    const Record* changed = d->revert(entry);
    d->rebuildView();
    const Record* target = (followChange && changed) ? changed : keep;
    int pos = d->positionOf(target);
    if (pos < 0 && followChange)
        pos = d->positionOf(keep);
    if (pos < 0)
        pos = d->view.empty() ? -1 : std::clamp(oldRow, 0, int(d->view.size()) - 1);
    d->cur = pos;
    d->bof = d->eof = d->view.empty();
    d->didReset();
    if (d->currentRecord() != keep)
        emit afterScroll();
    return true;
}

void DataSet::cancelUpdates()
{
    d->checkActive();
    if (d->editing())
        cancel();
    if (d->log.empty())
        return;
    const Record* keep = d->currentRecord();
    const int oldRow = d->cur;
    d->settle();
    std::vector<LogEntry> entries = std::move(d->log);
    d->log.clear();
    d->aboutToReset();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        d->revert(*it);
    d->rebuildView();
    int pos = d->positionOf(keep);
    if (pos < 0)
        pos = d->view.empty() ? -1 : std::clamp(oldRow, 0, int(d->view.size()) - 1);
    d->cur = pos;
    d->bof = d->eof = d->view.empty();
    d->didReset();
    if (d->currentRecord() != keep)
        emit afterScroll();
}

void DataSet::mergeChangeLog()
{
    d->settle();
    d->log.clear();
}

// ---- controls

void DataSet::disableControls() { ++d->disableCount; }

void DataSet::enableControls()
{
    if (d->disableCount == 0)
        return;
    if (--d->disableCount == 0) {
        emit viewAboutToReset();
        emit viewReset();
        emit viewCurrentChanged(d->cur);
    }
}

bool DataSet::controlsDisabled() const { return d->disableCount > 0; }

// ---- view access

int DataSet::viewRowCount() const { return int(d->view.size()); }

int DataSet::currentRow() const { return d->cur; }

void DataSet::moveToRow(int row) { setRecNo(row + 1); }

QVariant DataSet::valueAt(int row, int fieldIndex) const
{
    if (!d->validRow(row) || fieldIndex < 0 || fieldIndex >= d->fieldCount())
        return {};
    return d->rowValues(row).at(fieldIndex);
}

namespace {
    class ReadOverride
    {
    public:
        ReadOverride(const QVariantList*& slot, const QVariantList* values)
            : m_slot(slot)
            , m_saved(slot)
        {
            m_slot = values;
        }
        ~ReadOverride() { m_slot = m_saved; }
        ReadOverride(const ReadOverride&) = delete;
        ReadOverride& operator=(const ReadOverride&) = delete;

    private:
        const QVariantList*& m_slot;
        const QVariantList* m_saved;
    };
}

QString DataSet::textAt(int row, int fieldIndex) const
{
    if (!d->validRow(row) || fieldIndex < 0 || fieldIndex >= d->fieldCount())
        return {};
    ReadOverride scope(d->readOverride, &d->rowValues(row));
    return d->fields[size_t(fieldIndex)]->text();
}

QString DataSet::displayTextAt(int row, int fieldIndex) const
{
    if (!d->validRow(row) || fieldIndex < 0 || fieldIndex >= d->fieldCount())
        return {};
    ReadOverride scope(d->readOverride, &d->rowValues(row));
    return d->fields[size_t(fieldIndex)]->displayText();
}

Bookmark DataSet::bookmarkAt(int row) const
{
    if (!d->validRow(row))
        return {};
    const Record* r = d->view[size_t(row)];
    if (d->pending && r == d->pending.get())
        return {};
    return Bookmark(r->id);
}

// ---- field access

QVariant DataSet::readFieldValue(int index) const
{
    if (index < 0 || index >= d->fieldCount())
        return {};
    const QVariantList* values = d->readOverride ? d->readOverride : d->currentValues();
    if (!values || index >= values->size())
        return {};
    return values->at(index);
}

void DataSet::writeFieldValue(Field& field, const QVariant& value)
{
    d->checkActive();
    if (!d->editing())
        fail(Kind::NotEditing, notEditingMessage());
    if (field.isReadOnly())
        fail(Kind::ReadOnly, QStringLiteral("Il campo '%1' non può essere modificato").arg(field.name()));
    d->buffer[field.index()] = field.convert(value);
    d->modified = true;
    if (d->notifying())
        emit viewFieldChanged(&field);
    if (field.onChange()) {
        const Field::ChangeHandler handler = field.onChange();
        handler(field);
    }
}

} // namespace dataset
