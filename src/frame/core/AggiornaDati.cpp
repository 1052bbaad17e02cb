/*
 * Brings older data packets up to the current structure: load the file, compare its fields, change
 * the packet in memory and save only if something changed. A second run therefore finds nothing to
 * do and writes nothing.
 */
#include "frame/core/AggiornaDati.h"

#include "frame/core/CaseFolder.h"
#include "frame/core/CaseSchema.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataPacket.h"

#include <QDir>
#include <QMap>

using dataset::DataPacket;
using dataset::FieldDef;
using dataset::FieldType;

namespace {

// The pointer leads into packet.fields, so it must not be used after that list is appended to.
FieldDef* findField(DataPacket& packet, const QString& name)
{
    for (FieldDef& f : packet.fields) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

// Stored value 5 with ids 3 and 9 gives 10; without records or a stored value the result is 1.
qint64 nextAutoIncValue(const DataPacket& packet)
{
    qint64 next = qMax<qint64>(packet.autoIncValue, 1);
    for (qsizetype i = 0; i < packet.fields.size(); ++i) {
        if (packet.fields[i].type != FieldType::AutoInc)
            continue;
        for (const QVariantList& row : packet.rows) {
            // Skips null ids and rows that end before this column.
            if (i < row.size() && row[i].isValid())
                next = qMax(next, row[i].toLongLong() + 1);
        }
    }
    return next;
}

} // namespace

bool AggiornaStrutturaPratica(const QString& cArchivioPath, QString* cErrore)
{
    // Grouping by file name means a file with several widened fields is loaded and saved once.
    QMap<QString, QList<caseschema::WidenedField>> byFile;
    for (const caseschema::WidenedField& w : caseschema::widenedFields())
        byFile[w.fileName].append(w);

    for (auto it = byFile.cbegin(); it != byFile.cend(); ++it) {
        const QString path = casefolder::findFileIgnoringCase(cArchivioPath, it.key());
        if (path.isEmpty())
            continue;
        DataPacket packet;
        // The first failure ends the run; files saved before it stay upgraded and are passed over
        // next time.
        if (!dataset::loadPacketFile(path, packet, cErrore))
            return false;
        bool widened = false;
        for (const caseschema::WidenedField& w : it.value()) {
            FieldDef* field = findField(packet, w.field);
            // Sizes only grow: a MAPPALE of 10 becomes 12, while a wider field or one of another
            // type is kept.
            if (field && (field->type == FieldType::WideString || field->type == FieldType::String)
                && field->size < w.size) {
                field->size = w.size;
                widened = true;
            }
        }
        if (!widened)
            continue;
        packet.autoIncValue = nextAutoIncValue(packet);
        if (!dataset::savePacketFile(path, packet, dataset::PacketFormat::XmlUtf8, cErrore))
            return false;
    }
    return true;
}

bool AggiornaStrutturaIntestazione(QString* cErrore)
{
    const QString path
        = casefolder::findFileIgnoringCase(Settaggi::cSystemPath, QStringLiteral("INTESTAZIONE.CDS"));
    if (path.isEmpty())
        return true;
    DataPacket packet;
    if (!dataset::loadPacketFile(path, packet, cErrore))
        return false;
    if (findField(packet, QStringLiteral("PEC")))
        return true;
    packet.fields.append(dataset::ansiString(QStringLiteral("PEC"), 80));
    // Each row needs one value per field in field order, so the null goes last, like PEC.
    for (QVariantList& row : packet.rows)
        row.append(QVariant());
    return dataset::savePacketFile(path, packet, dataset::PacketFormat::Binary, cErrore);
}
