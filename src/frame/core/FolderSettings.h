#pragma once

#include <QString>
#include <QStringList>

/// The start-up steps that read and prepare the program's folders, without widgets.
///
/// The machine-wide settings file (platform/settings) holds under the program key "Ardevo" the
/// values "BinPath", "TempPath", "TestiPath", "DataPath" and "SystemPath", and under the maker's
/// key "Velmora" the value "CommonPath"; the user's file holds the recent documents under
/// "Ardevo/MRU", value "MAIN".

/// True when this user may write the machine-wide settings (the machine file is writable).
bool VerificaAmministratore();

/// Reads the folder settings into `Settaggi` (values expanded: "~", $HOME, ...). When the
/// program key is missing, shows "Chiavi di registro mancanti!" in an error box, leaves the
/// five folders empty and returns false. A missing value reads as an empty folder. The maker's
/// key gives `cCommonPath` when it exists.
bool LeggiImpostazioniCartelle();

/// The recent documents of the user's file, split at CR LF with empty pieces dropped, in stored
/// order. When the user's file has no value "MAIN" yet, an empty one is written.
QStringList LeggiDocumentiRecenti();

/// Writes \a documenti back, joined by CR LF, first entry first.
bool ScriviDocumentiRecenti(const QStringList& documenti);

/// The private work path used when "TempPath" is empty: $HOME/.cache/Velmora/Ardevo/Temp.
QString cartellaLavoroPredefinita();

/// Makes `cTempPath` a usable private work path: an empty value becomes
/// cartellaLavoroPredefinita(); a missing folder is created (parents included) with mode 0700;
/// an existing one must be a real folder owned by this user, and is then set to mode 0700.
/// On refusal an Italian message naming the folder goes to \a errore, `cTempPath` is emptied
/// and false is returned.
bool PreparaCartellaLavoro(QString* errore = nullptr);

/// The user's documents folder for `cDocumentiPath`: the desktop's documents folder, else the
/// home folder, and "/" only when neither exists.
QString cartellaDocumentiUtente();

/// A command-line document path made absolute against \a cartellaAvvio (the directory the
/// program was started from). An empty argument stays empty.
QString percorsoAssolutoArgomento(const QString& argomento, const QString& cartellaAvvio);

/// Fills the separators of `Settaggi::FormatSettings` from the default locale.
void InizializzaFormatSettings();

/// True when the decimal separator equals the thousands separator (the program's numbers
/// cannot be read back then).
bool SeparatoriUguali();

/// The start-up notice for equal separators (five lines joined by CR LF).
QString AvvisoSeparatori();

/// At start-up: casefolder::removeDeadWorkFolders() of `Settaggi::cTempPath`, then one message
/// box naming every folder kept ("Le modifiche a " + name + " non sono state salvate: i file della
/// pratica restano nella cartella " + folder, one line each).
void removeDeadWorkFoldersAtStartUp();
