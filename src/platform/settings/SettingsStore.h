#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace settings {

/// Where a store lives: the machine-wide file shared by every user, or the user's own file.
enum class Scope {
    Machine, ///< first "Velmora/Ardevo.conf" in $XDG_CONFIG_DIRS (default /etc/xdg)
    User, ///< "Velmora/Ardevo.conf" in $XDG_CONFIG_HOME (default ~/.config)
};

/// How a store is opened. A read-only store never writes its file.
enum class Access { ReadOnly, ReadWrite };

/// The program's configuration files, in place of a registry.
///
/// A store is an INI file. A registry key path relative to "SOFTWARE\Velmora" maps to an INI
/// group: the maker's key "SOFTWARE\Velmora" is the group "Velmora", the program key
/// "SOFTWARE\Velmora\Ardevo" the group "Ardevo", a sub-key such as "SOFTWARE\Velmora\Ardevo\MRU"
/// the nested group "Ardevo/MRU". Keys are given in that short form ("Velmora", "Ardevo",
/// "Ardevo/MRU", "Tolv"). All values are strings.
///
/// An INI file cannot hold an empty group, so a key exists exactly when it (or one of its
/// sub-keys) holds at least one value; a missing value reads as an empty string.
///
/// Example machine file:
/// \code
/// [Velmora]
/// CommonPath=/usr/share/velmora
/// [Ardevo]
/// BinPath=/usr/share/ardevo
/// TempPath=~/.cache/ardevo/work
/// DataPath=$HOME/Documenti/Ardevo
/// \endcode
class SettingsStore
{
public:
    SettingsStore(Scope scope, Access access);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// The file this store reads (it may not exist yet).
    QString filePath() const { return m_path; }
    /// True when the file exists.
    bool fileExists() const;

    bool keyExists(const QString& key) const;
    bool valueExists(const QString& key, const QString& name) const;
    /// The value as stored, or an empty string when it is missing.
    QString readString(const QString& key, const QString& name) const;
    /// The value with "~" and $VARIABLES expanded (see expandVariables()).
    QString readPath(const QString& key, const QString& name) const;

    /// Writes a value and flushes the file at once. False for a read-only store or when the
    /// file cannot be written.
    bool writeString(const QString& key, const QString& name, const QString& value);

    /// The machine-wide file: the first existing "Velmora/Ardevo.conf" of the directories of
    /// $XDG_CONFIG_DIRS (":"-separated, default "/etc/xdg"); when none exists, the path in the
    /// first of those directories.
    static QString machineFilePath();
    /// The user's file: $XDG_CONFIG_HOME (default $HOME/.config) + "/Velmora/Ardevo.conf".
    static QString userFilePath();

private:
    QString m_path;
    Access m_access;
    std::unique_ptr<QSettings> m_settings;
};

/// True when this user may write the machine-wide file: the file, or when it does not exist
/// its folder (or the nearest existing parent of it), is writable. This is the program's
/// "administrator" (`lAmministratore`).
bool isMachineStoreWritable();

/// Expands a leading "~" or "~/" to $HOME and every "$NAME" or "${NAME}" to that environment
/// variable's value (empty when unset). $XDG_DOCUMENTS_DIR, when not set in the environment, is
/// the desktop's documents folder (user-dirs.dirs). Other text is kept as it is.
///
/// Example: with HOME=/home/anna, "~/Documenti/$USER" and USER=anna give
/// "/home/anna/Documenti/anna".
QString expandVariables(const QString& value);

} // namespace settings
