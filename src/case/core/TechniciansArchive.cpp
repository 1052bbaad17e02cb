/*
 * Puts a case's technician into the technicians archive on disk. The store routine first makes
 * sure there is somebody to store, then loads the whole archive into memory, checks it for the
 * same tax code, appends the row and saves. The save is the last step, so the returns before it
 * leave the file as it was.
 */
#include "case/core/TechniciansArchive.h"

#include "frame/core/CaseFolder.h"
#include "frame/core/RoutineDataset.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"

#include <QDir>

namespace techniciansarchive {

namespace {
    const QString kArchiveName = QStringLiteral("PROFESSIONISTI.CDS");
    const QString kCodFis = QStringLiteral("CODFIS");
}

QString archivePath()
{
    const QString found = casefolder::findFileIgnoringCase(Settaggi::cSystemPath, kArchiveName);
    return found.isEmpty() ? QDir(Settaggi::cSystemPath).filePath(kArchiveName) : found;
}

bool hasTechnician(const dataset::DataSet& professionista)
{
    if (!professionista.isActive() || professionista.isEmpty())
        return false;
    // One non-blank field is enough, so a record with just CODFIS counts, while one holding only
    // spaces in these fields does not. A field the dataset lacks is skipped.
    for (const char* name : { "COGNOME-RAGSOC", "NOME", "CODFIS" }) {
        const dataset::Field* f = professionista.findField(QLatin1String(name));
        if (f && !f->asString().trimmed().isEmpty())
            return true;
    }
    return false;
}

Result InserisciArchivioProfessionista(dataset::DataSet& professionista, const QString& archiveFile)
{
    if (!hasTechnician(professionista))
        return { Outcome::NoTechnician, {} };
    try {
        dataset::DataSet archive;
        archive.loadFromFile(archiveFile);
        archive.clearIndexes();
        // IDUNICO completes the key so that two rows with the same CODFIS can both be kept, which
        // the user may choose below.
        archive.addIndex(QStringLiteral("PrimaryIndex"), QStringLiteral("CODFIS;IDUNICO"),
            dataset::IndexOption::Primary | dataset::IndexOption::Unique);
        archive.setIndexName(QStringLiteral("PrimaryIndex"));

        const dataset::Field* codfis = professionista.findField(kCodFis);
        const QString code = codfis ? codfis->asString() : QString();
        // The order matters: an empty code ends the test at once, so neither the search nor the
        // question happens.
        if (!code.isEmpty() && archive.locate(kCodFis, code)
            && !ChiediOkAnnulla(kDomandaGiaEsistente, MessageButton::Cancel))
            return { Outcome::Declined, {} };

        Routine::CopiaRecord(professionista, archive, true, true);
        archive.mergeChangeLog();
        archive.saveToFile(archiveFile, dataset::PacketFormat::Binary);
        return { Outcome::Stored, {} };
    } catch (const dataset::DataSetError& e) {
        // Only dataset errors become a Failed result; other exceptions reach the caller.
        return { Outcome::Failed, e.message() };
    }
}

} // namespace techniciansarchive
