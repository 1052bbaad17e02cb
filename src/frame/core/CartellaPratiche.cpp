/*
 * Changes the folder where case files are saved, both in the machine-wide settings and in
 * Settaggi::cDataPath. ApplicaCartellaPratiche() does nothing without administrator rights, then
 * compares, validates and stores the folder, and its result tells which step ended the attempt.
 * The message is set only for a refused folder and a failed write.
 */
#include "frame/core/CartellaPratiche.h"

#include "frame/core/Settaggi.h"
#include "platform/settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString cleanFolder(const QString& text)
{
    const QString trimmed = text.trimmed();
    // An empty text must stay empty, because QDir would take it as the current folder.
    // "/srv/pratiche/../dati/" becomes "/srv/dati".
    return trimmed.isEmpty() ? QString() : QDir::cleanPath(QDir(trimmed).absolutePath());
}

} // namespace

QString messaggioCartellaSoloAmministratore()
{
    return QStringLiteral(
        "Per cambiare la cartella di salvataggio delle pratiche è necessario eseguire il software "
        "come amministratore");
}

QString cartellaInizialeSfoglia(const QString& testo)
{
    return testo.isEmpty() ? Settaggi::cDataPath : testo;
}

EsitoCartellaPratiche ApplicaCartellaPratiche(const QString& testo, QString* messaggio)
{
    if (!Settaggi::lAmministratore)
        return EsitoCartellaPratiche::Invariata;
    const QString folder = cleanFolder(testo);
    // Both sides are cleaned, so a trailing slash or outer spaces do not count as a change.
    if (folder == cleanFolder(Settaggi::cDataPath))
        return EsitoCartellaPratiche::Invariata;
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        if (messaggio)
            *messaggio = QStringLiteral("La cartella di salvataggio delle pratiche \"") + testo.trimmed()
                + QStringLiteral("\" non esiste: la cartella resta ") + Settaggi::cDataPath;
        return EsitoCartellaPratiche::Rifiutata;
    }
    settings::SettingsStore machine(settings::Scope::Machine, settings::Access::ReadWrite);
    const QString key = QStringLiteral("Ardevo");
    // The key is required to exist already and is not created here.
    if (!machine.keyExists(key))
        return EsitoCartellaPratiche::ChiaveMancante;
    if (!machine.writeString(key, QStringLiteral("DataPath"), folder)) {
        if (messaggio)
            *messaggio = QStringLiteral("Impossibile salvare la cartella di salvataggio delle pratiche in ")
                + machine.filePath();
        return EsitoCartellaPratiche::ErroreScrittura;
    }
    // Updated only after the write succeeded, so the running program and the stored setting stay
    // in step.
    Settaggi::cDataPath = folder;
    return EsitoCartellaPratiche::Cambiata;
}
