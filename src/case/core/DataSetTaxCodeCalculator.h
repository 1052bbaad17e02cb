#pragma once

#include "frame/core/HintCommands.h"

/// The tax code of the hint command "CALCOLACF;": TCodiceFiscale with the municipalities of the
/// main window's table (MunicipalityDataSetLookup). A birth date that is not a date is reported
/// in an error box ("Data non valida") and the code comes back without its date parts.
///
/// The calculator holds no state; forms that carry the command hand instance() to the hint
/// commands through MethodsGenerali::ReferenceTables::taxCode.
class DataSetTaxCodeCalculator final : public MethodsGenerali::TaxCodeCalculator
{
public:
    QString calcolaCodiceFiscale(
        const MethodsGenerali::TaxCodeInput& input, const dataset::DataSet* comuni) const override;

    static const DataSetTaxCodeCalculator& instance();
};
