/*
 * Fills a fresh TCodiceFiscale from the input on every call and returns what its Calcola gives,
 * showing its errors in message boxes.
 */
#include "case/core/DataSetTaxCodeCalculator.h"

#include "case/core/Codfis.h"
#include "case/core/MunicipalityDataSetLookup.h"
#include "frame/core/RoutineMessaggi.h"

QString DataSetTaxCodeCalculator::calcolaCodiceFiscale(
    const MethodsGenerali::TaxCodeInput& input, const dataset::DataSet* comuni) const
{
    // Declared before codice and so destroyed after it, which keeps the pointer given to codice
    // valid.
    const MunicipalityDataSetLookup municipalities(comuni);
    TCodiceFiscale codice;
    // Connected before the first setter, so that no message from the setters is missed.
    QObject::connect(
        &codice, &TCodiceFiscale::errorMessage, &codice, [](const QString& text) { MostraErrore(text); });
    codice.setDataSetCOMUNI(&municipalities);
    codice.setCognome(input.surname);
    codice.setNome(input.givenName);
    codice.setLuogodiNascita(input.birthplace);
    codice.setSesso(input.sex);
    codice.setDatadiNascita(input.birthDate);
    return codice.Calcola();
}

const DataSetTaxCodeCalculator& DataSetTaxCodeCalculator::instance()
{
    static const DataSetTaxCodeCalculator calculator;
    return calculator;
}
