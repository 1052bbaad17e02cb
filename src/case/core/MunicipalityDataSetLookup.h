#pragma once

#include "case/core/Codfis.h"

namespace dataset {
class DataSet;
}

/// The municipalities of a dataset (the main window's `ClientDataSetCOMUNI`, fields COMUNE and
/// CODICE) as the tax code's lookup: the first row in the dataset's order whose COMUNE equals the
/// name without regard to case. The dataset's cursor does not move. A null or closed dataset, or
/// one without those fields, finds nothing.
class MunicipalityDataSetLookup final : public MunicipalityCodeLookup
{
public:
    /// @p comuni is not owned and may be null.
    explicit MunicipalityDataSetLookup(const dataset::DataSet* comuni);
    std::optional<QString> codiceComune(const QString& name) const override;

private:
    const dataset::DataSet* m_comuni;
};
