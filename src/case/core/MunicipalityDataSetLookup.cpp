/*
 * Finds a municipality's code by scanning the view rows of a borrowed dataset, which must outlive
 * the lookup.
 */
#include "case/core/MunicipalityDataSetLookup.h"

#include "platform/dataset/DataSet.h"

MunicipalityDataSetLookup::MunicipalityDataSetLookup(const dataset::DataSet* comuni)
    : m_comuni(comuni)
{
}

std::optional<QString> MunicipalityDataSetLookup::codiceComune(const QString& name) const
{
    if (!m_comuni || !m_comuni->isActive())
        return std::nullopt;
    const dataset::Field* comune = m_comuni->findField(QStringLiteral("COMUNE"));
    const dataset::Field* codice = m_comuni->findField(QStringLiteral("CODICE"));
    if (!comune || !codice)
        return std::nullopt;
    // Rows of the view, so that the cursor of the shared table stays where it is.
    const int rows = m_comuni->viewRowCount();
    for (int row = 0; row < rows; ++row) {
        // Compares the whole name, so "Roma" finds "ROMA" but not "ROMANO"; a match with an empty
        // CODICE still returns a value, the empty text.
        if (m_comuni->valueAt(row, comune->index()).toString().compare(name, Qt::CaseInsensitive) == 0)
            return m_comuni->valueAt(row, codice->index()).toString();
    }
    return std::nullopt;
}
