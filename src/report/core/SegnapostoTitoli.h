#pragma once

#include <QString>

class CaseSnapshot;

/// Expands the title placeholders of a report title line, in this order and matching case:
/// "$COMMITTENTI$" (the names of the TIPO 1 subjects joined by " - "), "$INDIRIZZO-IMMOBILE$"
/// (the property's location), "$TITOLO1$", "$TITOLO2$", "$TITOLO3$" and "$SOTTOTITOLO1$" (the
/// fields of OPZIONISTAMPA, themselves expanded first unless equal to the placeholder), then
/// every " - )" becomes ")".
///
/// A title that refers back to itself, directly ("Relazione $TITOLO1$" in TITOLO1) or through
/// another title, is expanded once: inside its own expansion the placeholder stays as written.
///
/// Example: TITOLO1 "Due diligence - $COMMITTENTI$" with one client ROSSI Mario gives
/// "Due diligence - ROSSI Mario".
QString SostituisciSegnapostoTitoli(const CaseSnapshot& snapshot, const QString& text);
