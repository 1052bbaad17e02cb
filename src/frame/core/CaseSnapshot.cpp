/*
 * Turns the tables of a case into plain rows that are read by field name. Whether they come from
 * open datasets or from the files of a folder, the records pass through a temporary DataSet, which
 * gets the indexes of its case file and is then walked once from first to last. Table and field
 * names are upper-cased both when stored and when looked up. Looking up an unknown name gives an
 * empty result.
 */
#include "CaseSnapshot.h"

#include "frame/core/CaseFolder.h"
#include "frame/core/CaseSchema.h"
#include "frame/core/PraticaVuota.h"
#include "platform/dataset/DataSet.h"

#include <QFileInfo>

namespace {

// Case and a trailing ".XML" are dropped, so "dati.xml", "Dati" and "DATI" all lead to the key
// "DATI".
QString tableKey(const QString& name)
{
    QString key = name.toUpper();
    if (key.endsWith(QLatin1String(".XML")))
        key.chop(4);
    return key;
}

// SnapshotRow::date() compares with a strict "greater than", so this day and everything before it
// read as no date.
const QDate kZeroDate(1899, 12, 30);

SnapshotTable rowsOf(dataset::DataSet& copy)
{
    // One map serves every row of the table, so a row carries only its values; they must be
    // appended in the same field order.
    auto fields = std::make_shared<QHash<QString, int>>();
    for (int i = 0; i < copy.fieldCount(); ++i)
        fields->insert(copy.field(i)->name().toUpper(), i);
    SnapshotTable rows;
    rows.reserve(copy.recordCount());
    for (copy.first(); !copy.eof(); copy.next()) {
        QVariantList values;
        values.reserve(copy.fieldCount());
        for (int i = 0; i < copy.fieldCount(); ++i)
            values.append(copy.field(i)->value());
        rows.append(SnapshotRow(fields, std::move(values)));
    }
    return rows;
}

// Has to run before rowsOf(), which takes the records in the order the dataset then has. A name
// that is no case file keeps the order of the copy.
void orderAsLoaded(dataset::DataSet& copy, const QString& key)
{
    if (const caseschema::CaseFileSchema* schema = caseschema::findCaseFile(key + QLatin1String(".XML")))
        defineCaseIndexes(copy, *schema);
}

} // namespace

SnapshotRow::SnapshotRow(std::shared_ptr<const QHash<QString, int>> fields, QVariantList values)
    : m_fields(std::move(fields))
    , m_values(std::move(values))
{
}

QVariant SnapshotRow::value(const QString& field) const
{
    if (!m_fields)
        return {};
    const auto it = m_fields->constFind(field.toUpper());
    if (it == m_fields->constEnd() || *it >= m_values.size())
        return {};
    return m_values.at(*it);
}

QString SnapshotRow::text(const QString& field) const
{
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

QDate SnapshotRow::date(const QString& field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return {};
    const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    return d.isValid() && d > kZeroDate ? d : QDate();
}

bool SnapshotRow::flag(const QString& field) const { return value(field).toBool(); }

double SnapshotRow::number(const QString& field) const { return value(field).toDouble(); }

int SnapshotRow::integer(const QString& field) const { return value(field).toInt(); }

QByteArray SnapshotRow::bytes(const QString& field) const { return value(field).toByteArray(); }

bool SnapshotRow::hasField(const QString& field) const
{
    return m_fields && m_fields->contains(field.toUpper());
}

SnapshotRow SnapshotRow::with(const QString& field, const QVariant& value) const
{
    // The map is shared with the other rows of the table, so the new row gets its own before a
    // name is added.
    auto fields = m_fields ? std::make_shared<QHash<QString, int>>(*m_fields)
                           : std::make_shared<QHash<QString, int>>();
    QVariantList values = m_values;
    const QString key = field.toUpper();
    const auto it = fields->constFind(key);
    if (it != fields->constEnd()) {
        values[*it] = value;
    } else {
        fields->insert(key, int(values.size()));
        values.append(value);
    }
    return SnapshotRow(std::move(fields), std::move(values));
}

CaseSnapshot CaseSnapshot::fromDataSets(const QList<std::pair<QString, const dataset::DataSet*>>& sets)
{
    CaseSnapshot snapshot;
    for (const auto& [name, source] : sets) {
        // Skipped sets leave no table at all, so hasTable() is false for them, while an absent
        // file in readTable() leaves an empty table and hasTable() true.
        if (!source || !source->isActive())
            continue;
        const QString key = tableKey(name);
        dataset::DataSet copy;
        copy.fromDataSet(*source);
        orderAsLoaded(copy, key);
        snapshot.m_tables.insert(key, rowsOf(copy));
    }
    return snapshot;
}

bool CaseSnapshot::fromFolder(const QString& folder, CaseSnapshot& snapshot, QString* error)
{
    // Filled apart and moved out at the end, so a failure halfway leaves the caller's snapshot as
    // it was.
    CaseSnapshot result;
    for (const caseschema::CaseFileSchema& file : caseschema::caseFiles())
        if (!result.readTable(folder, file.fileName, error))
            return false;
    if (!result.readTable(folder, caseschema::attachmentRegister().fileName, error))
        return false;
    snapshot = std::move(result);
    return true;
}

bool CaseSnapshot::readTable(const QString& folder, const QString& fileName, QString* error)
{
    const QString key = tableKey(fileName);
    const QString path = casefolder::findFileIgnoringCase(folder, fileName);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        m_tables.insert(key, {});
        return true;
    }
    dataset::DataSet copy;
    // An error from loading or from indexing ends here; the table is inserted only afterwards, so
    // a failure keeps the previous rows.
    try {
        copy.loadFromFile(path);
        orderAsLoaded(copy, key);
    } catch (const dataset::DataSetError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    m_tables.insert(key, rowsOf(copy));
    return true;
}

const SnapshotTable& CaseSnapshot::table(const QString& name) const
{
    static const SnapshotTable empty;
    const auto it = m_tables.constFind(tableKey(name));
    return it == m_tables.constEnd() ? empty : *it;
}

SnapshotRow CaseSnapshot::record(const QString& name) const
{
    const SnapshotTable& rows = table(name);
    return rows.isEmpty() ? SnapshotRow() : rows.first();
}

void CaseSnapshot::setTable(const QString& name, SnapshotTable rows)
{
    m_tables.insert(tableKey(name), std::move(rows));
}

bool CaseSnapshot::hasTable(const QString& name) const { return m_tables.contains(tableKey(name)); }

SnapshotRows::SnapshotRows(const QStringList& fields)
{
    auto map = std::make_shared<QHash<QString, int>>();
    // The position is the count of names so far, 0 and 1 for two names, so the names must differ
    // in more than case.
    for (const QString& f : fields)
        map->insert(f.toUpper(), int(map->size()));
    m_count = int(fields.size());
    m_fields = std::move(map);
}

SnapshotRows& SnapshotRows::add(const QVariantList& values)
{
    // Short lists are filled up with nulls: one value for three fields becomes that value and two
    // nulls.
    QVariantList v = values;
    while (v.size() < m_count)
        v.append(QVariant());
    m_rows.append(SnapshotRow(m_fields, std::move(v)));
    return *this;
}
