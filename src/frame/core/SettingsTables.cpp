/*
 * Moves three one-record tables between the system folder and in-memory datasets, and supplies
 * fixed combo box choices. Edits stay in the datasets from load() until save() writes them.
 * Dataset exceptions are caught here and turned into a false result with a message. Loading stops
 * at the first failure, whereas saving carries on and gathers the messages. Saving the options can
 * also change the global skin flag.
 */
#include "frame/core/SettingsTables.h"

#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"

#include <QDir>
#include <QStringList>

using dataset::DataSet;
using dataset::DataSetError;

namespace {

const QString kIntestazione = QStringLiteral("INTESTAZIONE.CDS");
const QString kAutoUpdate = QStringLiteral("AUTOUPDATE.CDS");
const QString kOpzioni = QStringLiteral("OPZIONI.CDS");

bool loadTable(DataSet& table, const QString& path, QString* errore)
{
    try {
        table.loadFromFile(path);
        return true;
    } catch (const DataSetError& error) {
        if (errore)
            *errore = error.message();
        return false;
    }
}

bool saveTable(
    DataSet& table, const QString& path, const std::function<void()>& beforeSave, QStringList& errors)
{
    try {
        // A table that is not active has nothing to write and counts as saved.
        if (!table.isActive())
            return true;
        // Posting comes first, so that the merge, the hook and the file all see an edit that was
        // still open.
        table.checkBrowseMode();
        table.mergeChangeLog();
        if (beforeSave)
            beforeSave();
        table.saveToFile(path, dataset::PacketFormat::Binary);
        return true;
    } catch (const DataSetError& error) {
        errors << error.message();
        return false;
    }
}

} // namespace

SettingsTables::SettingsTables(const QString& systemPath)
    : m_systemPath(systemPath)
    , m_intestazione(std::make_unique<DataSet>())
    , m_autoUpdate(std::make_unique<DataSet>())
    , m_opzioni(std::make_unique<DataSet>())
{
    m_intestazione->setObjectName(QStringLiteral("ClientDataSetINTESTAZIONE"));
    m_autoUpdate->setObjectName(QStringLiteral("ClientDataSetAUTOUPDATE"));
    m_opzioni->setObjectName(QStringLiteral("ClientDataSetOPZIONI"));
}

SettingsTables::~SettingsTables() = default;

QString SettingsTables::filePath(const QString& name) const { return QDir(m_systemPath).filePath(name); }

bool SettingsTables::load(QString* errore)
{
    // The short circuit leaves later tables unloaded after a failure, so errore holds only the
    // first message.
    return loadTable(*m_intestazione, filePath(kIntestazione), errore)
        && loadTable(*m_autoUpdate, filePath(kAutoUpdate), errore)
        && loadTable(*m_opzioni, filePath(kOpzioni), errore);
}

bool SettingsTables::save(const std::function<void()>& applicaSkin, QString* errore)
{
    QStringList errors;
    bool ok = saveTable(*m_intestazione, filePath(kIntestazione), {}, errors);
    // The call stands left of `&& ok` because the other order would skip it after an earlier
    // failure.
    ok = saveTable(*m_autoUpdate, filePath(kAutoUpdate), {}, errors) && ok;
    const auto applySkinChange = [this, &applicaSkin] {
        const dataset::Field* useSkin = m_opzioni->findField(QStringLiteral("USESKIN"));
        if (!useSkin || m_opzioni->isEmpty())
            return;
        const bool wanted = useSkin->asBoolean();
        if (wanted == Settaggi::lUsaSkin)
            return;
        // Set before the callback, which can then already read the new flag.
        Settaggi::lUsaSkin = wanted;
        if (applicaSkin)
            applicaSkin();
    };
    ok = saveTable(*m_opzioni, filePath(kOpzioni), applySkinChange, errors) && ok;
    if (!ok && errore)
        *errore = errors.join(QStringLiteral("\r\n"));
    return ok;
}

QList<SettingsChoice> sceltaFrequenzaAggiornamento()
{
    return {
        { QStringLiteral("Mai"), 0 },
        { QStringLiteral("Settimanale"), 7 },
        { QStringLiteral("Mensile"), 30 },
        { QStringLiteral("Trimestrale"), 90 },
    };
}

QList<SettingsChoice> sceltaElaboratoreTesti()
{
    // Stored as text, unlike the integer days of the frequency list.
    return {
        { QStringLiteral("Formato Microsoft Word"), QStringLiteral("2") },
        { QStringLiteral("Formato Velmora Tindal"), QStringLiteral("1") },
        { QStringLiteral("Formato RTF"), QStringLiteral("3") },
    };
}
