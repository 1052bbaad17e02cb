#pragma once

#include <QString>

namespace dataset {
class DataSet;
}

/// Storing the case's technician in the technicians archive PROFESSIONISTI.CDS of the system
/// folder (a binary data packet ordered by COGNOME-RAGSOC; looked up here by CODFIS).
namespace techniciansarchive {

/// The archive file: PROFESSIONISTI.CDS in `Settaggi::cSystemPath`, found ignoring case (the
/// upper-case name when it is missing).
QString archivePath();

/// True when \a professionista (the case's technician dataset) holds a technician: it is open,
/// has a record, and that record's COGNOME-RAGSOC, NOME or CODFIS is not blank.
bool hasTechnician(const dataset::DataSet& professionista);

/// The question asked when the archive already holds the technician's tax code.
inline const QString kDomandaGiaEsistente
    = QStringLiteral("Il soggetto è già esistente all'interno dell'archivio. Procedere ugualmente?");

/// How storing the technician ended.
enum class Outcome {
    Stored, ///< a new archive row was appended and the archive written
    Declined, ///< the archive has that tax code and the user chose Cancel; nothing written
    NoTechnician, ///< the case has no technician; the archive was not touched
    Failed, ///< the archive could not be read or written (see Result::error)
};

struct Result
{
    Outcome outcome = Outcome::Failed;
    QString error; ///< the dataset layer's message for Failed
};

/// Appends the current record of \a professionista to the archive \a archiveFile: every field
/// of the same name but the auto-increment IDUNICO, which the archive assigns. When the
/// technician's CODFIS is not empty and an archive row has it already, ChiediOkAnnulla() asks
/// kDomandaGiaEsistente with Cancel as default first. The archive is written back whole, with its
/// change log merged, in the binary packet form, atomically (a temporary file renamed over it),
/// so a failed write leaves the old archive as it was. A technician with an empty tax code is
/// appended every time, without asking.
Result InserisciArchivioProfessionista(dataset::DataSet& professionista, const QString& archiveFile);

} // namespace techniciansarchive
