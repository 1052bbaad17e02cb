#pragma once

#include <QString>

/// The options of "OPZIONI.CDS" read at start-up.

/// `USESKIN` of "OPZIONI.CDS" in \a systemPath: true when the table or the field is missing
/// (or the table cannot be read), otherwise the field's value (an empty field counts as false).
bool LeggiUsaSkin(const QString& systemPath);

/// Reads the currency options of "OPZIONI.CDS" in `cSystemPath`: the currency string of
/// `FormatSettings` becomes "Euro" when `STAMPAEUROESTESO` is set, "€" otherwise, and
/// `lArrotondaEuro` takes `ARRIMMEURO`. Returns false, changing nothing, with the message of
/// messaggioTabellaSistema() in \a errore when the table cannot be read.
bool CaricaOpzioniValuta(QString* errore = nullptr);

/// "Impossibile caricare la tabella di sistema " and the file, followed by the reason when one
/// is given: the one message for a missing or damaged system table.
QString messaggioTabellaSistema(const QString& file, const QString& motivo = QString());
