/*
 * Loads the letterhead table from the system folder and hands its single record to the caller as a
 * snapshot row.
 */
#include "IntestazioneStudio.h"

#include "frame/core/CaseFolder.h"
#include "frame/core/CaseSnapshot.h"
#include "platform/dataset/DataSet.h"

#include <QFileInfo>

bool LeggiIntestazioneStudio(const QString& systemPath, SnapshotRow& intestazione, QString* error)
{
    const QString path = casefolder::findFileIgnoringCase(systemPath, QStringLiteral("INTESTAZIONE.CDS"));
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        // The message names the expected path, because the path found is empty when nothing
        // matched.
        if (error)
            *error = QStringLiteral("Impossibile trovare la tabella dell'intestazione %1")
                         .arg(systemPath + QStringLiteral("/INTESTAZIONE.CDS"));
        return false;
    }
    dataset::DataSet table;
    try {
        table.loadFromFile(path);
    } catch (const dataset::DataSetError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    // Assigned only after the load has succeeded, which is what keeps the caller's row unchanged
    // on both failures.
    intestazione = CaseSnapshot::fromDataSets(
        { { QStringLiteral("INTESTAZIONE"),
            &table } }).record(QStringLiteral("INTESTAZIONE"));
    return true;
}
