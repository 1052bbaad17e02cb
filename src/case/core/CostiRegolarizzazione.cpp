/*
 * Keeps the cost rows of one analysis editable while the whole file stays in memory. load must
 * come first: it opens or creates the dataset, orders it and ranges it to m_idAnalisi. The editing
 * methods then hand this dataset to shared record helpers, and save writes it back to the path
 * that load settled on.
 */
#include "case/core/CostiRegolarizzazione.h"

#include "case/core/RecordEditing.h"
#include "frame/core/CaseFolder.h"
#include "frame/core/CaseSchema.h"
#include "frame/core/RoutineDataset.h"
#include "platform/dataset/DataSetError.h"

#include <QDir>
#include <cmath>

CostiRegolarizzazione::CostiRegolarizzazione(const QString& folder, int idAnalisi)
    : m_folder(folder)
    , m_path(QDir(folder).filePath(QStringLiteral("REGOLARIZZAZIONI.XML")))
    , m_idAnalisi(idAnalisi)
{
}

bool CostiRegolarizzazione::load(QString* error)
{
    try {
        const QString existing
            = casefolder::findFileIgnoringCase(m_folder, QStringLiteral("REGOLARIZZAZIONI.XML"));
        if (!existing.isEmpty()) {
            // Saving goes back to the name found on disk; keeping the constructor's upper-case
            // name could create a second file beside a lower-case one where the file system
            // regards case.
            m_path = existing;
            m_data.loadFromFile(m_path);
        } else {
            // Builds the empty table in memory; the file itself appears only with save.
            m_data.setFieldDefs(caseschema::findCaseFile(QStringLiteral("REGOLARIZZAZIONI.XML"))->fields);
            m_data.createDataSet();
        }
        m_data.clearIndexes();
        m_data.addIndex(QStringLiteral("PrimaryIndex"), QStringLiteral("IDANALISI;ORDINE;IDUNICO"),
            dataset::IndexOption::Primary | dataset::IndexOption::Unique);
        m_data.setIndexName(QStringLiteral("PrimaryIndex"));
        // The range limits IDANALISI, the first field of the index, so that index has to be
        // current before the range is set.
        m_data.setRange({ m_idAnalisi }, { m_idAnalisi });
        m_data.first();
    } catch (const dataset::DataSetError& e) {
        if (error)
            *error
                = QStringLiteral("Impossibile leggere i costi per la regolarizzazione: %1").arg(e.message());
        return false;
    }
    return true;
}

bool CostiRegolarizzazione::save(QString* error)
{
    try {
        m_data.checkBrowseMode();
        m_data.mergeChangeLog();
        // Comes last, so an error in the two steps above leaves the file as it was.
        m_data.saveToFile(m_path, dataset::PacketFormat::XmlPlain);
    } catch (const dataset::DataSetError& e) {
        if (error)
            *error
                = QStringLiteral("Impossibile salvare i costi per la regolarizzazione: %1").arg(e.message());
        return false;
    }
    return true;
}

void CostiRegolarizzazione::appendi()
{
    recordediting::appendOrdered(m_data, { { QStringLiteral("IDANALISI"), m_idAnalisi } });
}

void CostiRegolarizzazione::inserisci()
{
    recordediting::insertOrdered(m_data, { { QStringLiteral("IDANALISI"), m_idAnalisi } });
}

bool CostiRegolarizzazione::duplica() { return Routine::DuplicaRecord(m_data); }

bool CostiRegolarizzazione::sposta(bool up)
{
    return recordediting::moveOrdered(m_data, up, QStringLiteral("IDANALISI"));
}

int CostiRegolarizzazione::elimina(const QList<dataset::Bookmark>& rows)
{
    // The rows are settled before the first deletion, because deleting moves the current record,
    // on which the choice may depend.
    const QList<dataset::Bookmark> toDelete = recordediting::rowsToActOn(m_data, rows);
    for (const dataset::Bookmark& b : toDelete) {
        m_data.gotoBookmark(b);
        m_data.deleteRecord();
    }
    return int(toDelete.size());
}

qint64 CostiRegolarizzazione::totaleCentesimi() const
{
    qint64 cents = 0;
    int column = -1;
    const QList<dataset::FieldDef> defs = m_data.fieldDefs();
    for (int i = 0; i < defs.size(); ++i) {
        if (defs[i].name.compare(QLatin1String("TOTALE"), Qt::CaseInsensitive) == 0)
            column = i;
    }
    if (column < 0)
        return 0;
    for (int row = 0; row < m_data.viewRowCount(); ++row) {
        const QVariant v = m_data.valueAt(row, column);
        // Each row is rounded to cents before it is added: 19.99 * 100 comes out just under 1999
        // as a double, and llround still gives 1999 where a cast would give 1998.
        if (!v.isNull())
            cents += std::llround(v.toDouble() * 100.0);
    }
    return cents;
}
