#pragma once

#include <QString>

/// Upgrades of files written by earlier versions of the program, run before the files are used.
///
/// Case files (AggiornaStrutturaPratica, at every opening of a case): text fields that older
/// documents have narrower (caseschema::widenedFields(): IPOCATASTALE DESCRIZIONE and URBANISTICA
/// TIPOPRATICAEDILIZIA to 150, IMMOBILI MAPPALE and CONSISTENZA to 12) get their current size. A
/// file is rewritten only when one of its fields is narrower, as a UTF-8 data packet under the
/// name it has, atomically; every record keeps its values and its IDUNICO, and the next
/// auto-increment value becomes max(stored AUTOINCVALUE, highest id + 1), so that no id is ever
/// given again and no attachment changes owner. Files that are missing are skipped.
///
/// Letterhead table (AggiornaStrutturaIntestazione, when the main window is first shown):
/// INTESTAZIONE.CDS of `cSystemPath` without a field PEC gets PEC (8-bit string, 80
/// characters, null in every record) and is written back in binary form, atomically; a table
/// that has PEC, or no table, is left alone.
///
/// Both return false with an Italian message in \a cErrore when a file cannot be read or
/// written; the file then stays as it was.

bool AggiornaStrutturaPratica(const QString& cArchivioPath, QString* cErrore = nullptr);

bool AggiornaStrutturaIntestazione(QString* cErrore = nullptr);
