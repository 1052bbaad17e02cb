#pragma once

#include "case/core/CompanionExchange.h"

#include <QString>

namespace dataset {
class DataSet;
}

/// The technicians table PROFESSIONISTI.CDS of the system folder, as its dialog edits it: ordered
/// by name, picked into a case, filled from the companion program. No widgets.
namespace technicianstable {

/// Loads \a path into \a table ordered by "COGNOME-RAGSOC;NOME;IDUNICO"; the first row becomes
/// current. Throws dataset::DataSetError.
void loadTechnicians(dataset::DataSet& table, const QString& path);

/// Posts a pending edit, merges the change log and writes \a table to \a path (binary, atomic).
void saveTechnicians(dataset::DataSet& table, const QString& path);

/// Appends and posts "Nuovo soggetto" with the tax code computed automatically.
void appendTechnician(dataset::DataSet& table);

/// Copies the current technician of \a table into \a professionista (the case's technician):
/// every field of the same name but auto-increment ones; the case record is made when missing.
void pickTechnician(dataset::DataSet& table, dataset::DataSet& professionista);

/// Appends the technicians of the exchange file \a exchangeFile to \a table, writes the table to
/// \a path and loads it again in name order. Nothing is written when the file gave nothing.
companionexchange::Result importFromCompanion(
    dataset::DataSet& table, const QString& exchangeFile, const QString& path);

} // namespace technicianstable
