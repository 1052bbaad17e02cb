#pragma once

#include <QString>
#include <optional>

/**
 * One row read from a cadastral survey: a building unit, a parcel joined to the unit before it, or a
 * land parcel. The survey readers (PDF page text, XML) fill a list of these; the survey dialog shows
 * them with a tick each, and the insertion turns the ticked ones into properties of the case.
 *
 * Members carry the names of the fields of the survey row table (`IMMOBILIVISURA`), so that the
 * insertion maps them one to one onto the case's `IMMOBILI` fields. Texts are never cut: a value
 * longer than the table's nominal size is kept whole. Money is in euros; an income the survey did
 * not give is empty (std::nullopt), which is not the same as 0.
 */
struct SurveyRow
{
    int PROG = 0; ///< row number from 1, the order of the rows in the dialog and at insertion
    QString CATASTO; ///< "CF" buildings, "CT" land
    QString COMUNE; ///< municipality as the survey writes it
    QString SEZIONE; ///< code of the cadastral section
    QString FOGLIO; ///< sheet
    QString MAPPALE; ///< parcel number
    QString SUB; ///< subordinate unit
    QString ZONA; ///< census zone (buildings)
    QString CATEGORIA; ///< cadastral category (buildings)
    QString CLASSE; ///< class
    /// Buildings: the survey's text ("5,5 vani"). Land: hectares zero-filled to three digits, ".",
    /// ares in two digits, ".", centiares in two digits ("001.23.45"); 1000 ha or more keep all digits.
    QString CONSISTENZA;
    std::optional<double>
        RENDITA; ///< cadastral income (buildings), dominical income of the first portion (land)
    std::optional<double> RAL; ///< agrarian income of the first portion (land)
    QString UBICAZIONE; ///< address (buildings), quality of the first portion (land)
    QString NCIVICO; ///< street number (XML surveys only)
    QString PIANO; ///< floor (XML surveys only)
    QString OSSERVAZIONI; ///< "Graffato al precedente progressivo" on a joined row
    QString OSSERVAZIONI2;
    QString OSSERVAZIONI3;
    QString DIRITTO; ///< right; the readers write "PIENA PROPRIETA'"
    int DIVENDO = 0; ///< quota numerator; the readers write 1
    int DIVORE = 0; ///< quota denominator; the readers write 1
    int GRAFFATO = 0; ///< 1: a parcel joined to the unit of the row before; 0: a unit of its own
    bool SELEZIONE = false;
    bool IMPORT = false; ///< the tick of the dialog
    QString UBICAZIONE2; ///< land: quality of the second portion
    QString CONSISTENZA2; ///< land: surface of the second portion, written like CONSISTENZA
    std::optional<double> RENDITA2; ///< land: dominical income of the second portion
    std::optional<double> RAL2; ///< land: agrarian income of the second portion
    QString PORZIONE; ///< land: code of the first portion
    QString PORZIONE2; ///< land: code of the second portion
};
