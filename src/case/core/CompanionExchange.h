#pragma once

#include <QString>

namespace dataset {
class DataSet;
}

/// The exchange file ZELTSTUDIO.XML that the companion studio-management program writes into the
/// work path, and what the program takes from it: subjects for a case, the case technician, or
/// technicians for the technicians table. No widgets.
namespace companionexchange {

/// Largest exchange file read; a bigger one is refused.
inline constexpr qint64 kMaxFileSize = 5 * 1024 * 1024;

/// ZELTSTUDIO.XML in `Settaggi::cTempPath`, found ignoring case (the upper-case name when missing).
QString exchangeFilePath();

enum class Outcome {
    NoFile, ///< no exchange file: nothing changed
    Empty, ///< the file holds no record: nothing changed
    Imported, ///< the records were taken
    Refused, ///< not a regular file of this user, too large, unreadable or lacking a field: nothing changed
};

struct Result
{
    Outcome outcome = Outcome::NoFile;
    int records = 0;
    QString error; ///< why the file was refused (for the log and the user)
};

/// Offers to stop the "DIDEDURA.EXE" utility, which disturbs the exchange, when it runs; true
/// when it does not run (any more), so that a request may be sent.
bool utilityStopped();

/// Loads the exchange file \a path into \a out. Only a regular file (not a link) owned by the
/// current user and at most kMaxFileSize bytes is read.
Result readExchangeFile(const QString& path, dataset::DataSet& out);

/// Appends one subject to \a soggetti (a case's SOGGETTI) per record of \a path, in file order:
/// natural persons with their birth and residence, legal persons with their seat and VAT
/// number, TIPO 1. The whole file is checked first, so a faulty one adds nothing.
Result importSubjects(const QString& path, dataset::DataSet& soggetti);

/// Overwrites the case technician \a professionista (its record is made when it has none) with
/// each record of \a path; the signature, identity document and other fields are kept.
Result importTechnician(const QString& path, dataset::DataSet& professionista);

/// Appends every record of \a path to the technicians table \a professionisti.
Result importTechnicians(const QString& path, dataset::DataSet& professionisti);

} // namespace companionexchange
