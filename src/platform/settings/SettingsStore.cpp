/*
 * Keeps string settings in an INI file, either the machine's or the user's, and expands home and
 * environment references in values that hold paths. The scope given at construction fixes the file
 * path, and the access mode decides whether writes are accepted. Reads and writes address an entry
 * as group and name joined by a slash. Expansion happens only on reading a path, so the file keeps
 * the text as it was written.
 */
#include "platform/settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <unistd.h>

namespace settings {

namespace {

    const QString kRelativeFile = QStringLiteral("Velmora/Ardevo.conf");

    QString homeFolder()
    {
        const QString home = qEnvironmentVariable("HOME");
        return home.isEmpty() ? QDir::homePath() : home;
    }

    QString groupKey(const QString& key, const QString& name) { return key + QLatin1Char('/') + name; }

    bool isWritablePath(const QString& path)
    {
        return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
    }

} // namespace

// The settings object is built from m_path, so m_path must be declared before m_settings in the
// class: members are initialised in declaration order.
SettingsStore::SettingsStore(Scope scope, Access access)
    : m_path(scope == Scope::Machine ? machineFilePath() : userFilePath())
    , m_access(access)
    , m_settings(std::make_unique<QSettings>(m_path, QSettings::IniFormat))
{
}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::fileExists() const { return QFileInfo::exists(m_path); }

bool SettingsStore::keyExists(const QString& key) const
{
    // Inside the group, allKeys() also lists values in nested groups, so one at any depth counts.
    // The group must be closed again, or later lookups would be made relative to it.
    m_settings->beginGroup(key);
    const bool exists = !m_settings->allKeys().isEmpty();
    m_settings->endGroup();
    return exists;
}

bool SettingsStore::valueExists(const QString& key, const QString& name) const
{
    return m_settings->contains(groupKey(key, name));
}

QString SettingsStore::readString(const QString& key, const QString& name) const
{
    return m_settings->value(groupKey(key, name)).toString();
}

QString SettingsStore::readPath(const QString& key, const QString& name) const
{
    return expandVariables(readString(key, name));
}

bool SettingsStore::writeString(const QString& key, const QString& name, const QString& value)
{
    if (m_access == Access::ReadOnly)
        return false;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_settings->setValue(groupKey(key, name), value);
    // setValue() changes only memory; syncing here makes status() reflect the attempt to write the
    // file.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

QString SettingsStore::machineFilePath()
{
    QStringList dirs = qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (dirs.isEmpty())
        dirs << QStringLiteral("/etc/xdg");
    // The first folder that already has the file wins. With "/a:/b" and the file only under /b, /b
    // is used; with neither, the path under /a is returned.
    for (const QString& dir : std::as_const(dirs)) {
        const QString candidate = QDir(dir).filePath(kRelativeFile);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return QDir(dirs.first()).filePath(kRelativeFile);
}

QString SettingsStore::userFilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = homeFolder() + QStringLiteral("/.config");
    return QDir(base).filePath(kRelativeFile);
}

bool isMachineStoreWritable()
{
    QFileInfo file(SettingsStore::machineFilePath());
    if (file.exists())
        return file.isFile() && isWritablePath(file.filePath()) && isWritablePath(file.absolutePath());
    // The file would be created: the nearest folder that exists decides.
    QString dir = file.absolutePath();
    // Climbs one folder at a time; the root is its own parent, which ends the loop.
    while (!QFileInfo(dir).isDir()) {
        const QString parent = QFileInfo(dir).path();
        if (parent == dir)
            return false;
        dir = parent;
    }
    return isWritablePath(dir);
}

QString expandVariables(const QString& value)
{
    QString text = value;
    // Only a leading "~" alone or before a slash is expanded, so "~bob/x" stays as it is.
    if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/")))
        text = homeFolder() + text.mid(1);

    const auto variable = [](const QString& name) -> QString {
        if (name == QLatin1String("HOME"))
            return homeFolder();
        const QByteArray key = name.toLocal8Bit();
        // The desktop keeps the documents folder in user-dirs.dirs, not in the environment.
        if (name == QLatin1String("XDG_DOCUMENTS_DIR") && !qEnvironmentVariableIsSet(key.constData()))
            return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return qEnvironmentVariable(key.constData());
    };
    const auto isNameChar
        = [](QChar ch) { return ch.unicode() < 128 && (ch.isLetterOrNumber() || ch == QLatin1Char('_')); };
    QString out;
    out.reserve(text.size());
    // A single pass: substituted text goes straight to the output and is not expanded again.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('$') || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        if (text.at(i + 1) == QLatin1Char('{')) {
            const qsizetype close = text.indexOf(QLatin1Char('}'), i + 2);
            // Without a closing brace the dollar sign is kept, and scanning goes on with the brace
            // as plain text.
            if (close < 0) {
                out += c;
                continue;
            }
            out += variable(text.mid(i + 2, close - i - 2));
            i = close;
            continue;
        }
        qsizetype end = i + 1;
        while (end < text.size() && isNameChar(text.at(end)))
            ++end;
        if (end == i + 1) {
            out += c;
            continue;
        }
        out += variable(text.mid(i + 1, end - i - 1));
        // Steps back one because the loop adds one: for "$HOME/x", end is 5, i becomes 4, and the
        // slash at 5 comes next.
        i = end - 1;
    }
    return out;
}

} // namespace settings
