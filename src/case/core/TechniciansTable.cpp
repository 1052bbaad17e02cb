/*
 * Backs the editing of the technicians table: it loads and saves the file, adds rows, copies one
 * into a case and takes in rows from an exchange file. The routines share no state beyond the
 * dataset they are given, and loadTechnicians() has to fill it before the others work on it.
 */
#include "case/core/TechniciansTable.h"

#include "frame/core/RoutineDataset.h"
#include "platform/dataset/DataSet.h"

using dataset::DataSet;

namespace technicianstable {

void loadTechnicians(DataSet& table, const QString& path)
{
    table.loadFromFile(path);
    table.clearIndexes();
    // IDUNICO comes last to tell namesakes apart, since the index must be unique.
    table.addIndex(QStringLiteral("PrimaryIndex"), QStringLiteral("COGNOME-RAGSOC;NOME;IDUNICO"),
        dataset::IndexOption::Primary | dataset::IndexOption::Unique);
    table.setIndexName(QStringLiteral("PrimaryIndex"));
    table.first();
}

void saveTechnicians(DataSet& table, const QString& path)
{
    // A pending edit has to be posted first, or it would be missing from the merged data.
    table.checkBrowseMode();
    table.mergeChangeLog();
    table.saveToFile(path, dataset::PacketFormat::Binary);
}

void appendTechnician(DataSet& table)
{
    table.append();
    table.fieldByName(QStringLiteral("COGNOME-RAGSOC"))->setValue(QStringLiteral("Nuovo soggetto"));
    if (dataset::Field* calc = table.findField(QStringLiteral("CALCCODICE")))
        calc->setAsBoolean(true);
    table.post();
}

void pickTechnician(DataSet& table, DataSet& professionista)
{
    if (table.isEmpty())
        return;
    table.checkBrowseMode();
    // An empty case dataset gets a new record; otherwise its current one is overwritten.
    Routine::CopiaRecord(table, professionista, professionista.isEmpty(), true);
}

companionexchange::Result importFromCompanion(
    DataSet& table, const QString& exchangeFile, const QString& path)
{
    table.checkBrowseMode();
    const companionexchange::Result result = companionexchange::importTechnicians(exchangeFile, table);
    if (result.outcome != companionexchange::Outcome::Imported)
        return result;
    saveTechnicians(table, path);
    // Loading again rebuilds the name order and returns to the first row.
    loadTechnicians(table, path);
    return result;
}

} // namespace technicianstable
