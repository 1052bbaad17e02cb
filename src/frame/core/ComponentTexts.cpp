/*
 * Holds one shared set of interface texts, built with the English defaults on first use and later
 * overwritten in place.
 */
#include "frame/core/ComponentTexts.h"

ComponentTexts& testiComponenti()
{
    static ComponentTexts texts;
    return texts;
}

void ImpostaTestiItalianiComponenti()
{
    // Must stay a reference: a copy would leave the shared texts in English.
    ComponentTexts& t = testiComponenti();
    t.noDataToDisplay = QStringLiteral("Nessun record inserito. Premere il pulsante Appendi [+].");
    t.deleteRecordQuestion = QStringLiteral("Eliminare il record selezionato?");
    t.valueOutOfBounds = QStringLiteral("Valore non consentito");
    t.dateToday = QStringLiteral("Oggi");
    t.invalidDate = QStringLiteral("Data non valida");
    t.dateClear = QStringLiteral("Annulla");
    t.dialogCancel = QStringLiteral("Annulla");
}
