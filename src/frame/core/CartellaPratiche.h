#pragma once

#include <QString>

/// The folder of case documents (`cDataPath`) as the settings dialog changes it. The folder is
/// the machine-wide value "DataPath" of the program key "Ardevo" (platform/settings), so only
/// an administrator (`lAmministratore`: the machine settings file may be written) changes it.

/// The information shown when a user who is not an administrator asks to change the folder.
QString messaggioCartellaSoloAmministratore();

/// The folder the folder-browse dialog opens on: \a testo (the folder edit's text), or
/// `cDataPath` when it is empty.
QString cartellaInizialeSfoglia(const QString& testo);

/// What ApplicaCartellaPratiche() did.
enum class EsitoCartellaPratiche {
    Invariata, ///< not an administrator, or the same folder after cleaning: nothing written
    Rifiutata, ///< the typed text is not an existing folder: nothing written, `cDataPath` kept
    ChiaveMancante, ///< the machine file has no program key: the change is dropped silently
    ErroreScrittura, ///< the machine file could not be written: `cDataPath` kept
    Cambiata, ///< "DataPath" written and `cDataPath` changed
};

/// The change of the folder on "Chiudi". Nothing happens unless `lAmministratore` is set and
/// \a testo, cleaned (QDir::cleanPath of its absolute form), differs exactly from `cDataPath`
/// (Linux names differ by letter case). A text that names no existing folder is refused; so is
/// a change when the machine file lacks the key "Ardevo" (silently: the program is not
/// installed for every user). Otherwise the cleaned folder is written as "DataPath" and becomes
/// `cDataPath`. For Rifiutata and ErroreScrittura the Italian message goes to \a messaggio.
///
/// Example: with `cDataPath` "/srv/pratiche", "/srv/pratiche/" gives Invariata and
/// "/srv/Pratiche" (an existing folder) gives Cambiata.
EsitoCartellaPratiche ApplicaCartellaPratiche(const QString& testo, QString* messaggio = nullptr);
