/*
 * Turns stored settings, the environment and the default locale into the folders and separators
 * that Settaggi holds for the program. LeggiImpostazioniCartelle has to run before
 * PreparaCartellaLavoro, which takes the stored cTempPath and either replaces it with a checked
 * absolute path or empties it. removeDeadWorkFoldersAtStartUp then works on that result. In the
 * same way InizializzaFormatSettings fills the separators that SeparatoriUguali compares. The
 * recent documents stand apart: they travel as one string to and from the user's store.
 */
#include "frame/core/FolderSettings.h"

#include "frame/core/CaseFolder.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Settaggi.h"
#include "platform/settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

using settings::Access;
using settings::Scope;
using settings::SettingsStore;

namespace {

const QString kProgramKey = QStringLiteral("Ardevo");
const QString kMakerKey = QStringLiteral("Velmora");
const QString kRecentKey = QStringLiteral("Ardevo/MRU");
const QString kRecentValue = QStringLiteral("MAIN");
// Separates the stored recent documents on writing and on reading, so both sides must keep using
// the same text.
const QString kCrLf = QStringLiteral("\r\n");

QString homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QDir::homePath() : home;
}

// An empty path stays empty, which PreparaCartellaLavoro takes as "not set"; "/a//b/../c/" becomes
// "/a/c".
QString cleanFolder(const QString& path) { return path.isEmpty() ? path : QDir::cleanPath(path); }

} // namespace

bool VerificaAmministratore() { return settings::isMachineStoreWritable(); }

bool LeggiImpostazioniCartelle()
{
    // lAmministratore chooses the access mode, so it must be set before this call; the code below
    // only reads.
    SettingsStore machine(Scope::Machine, Settaggi::lAmministratore ? Access::ReadWrite : Access::ReadOnly);
    const bool found = machine.keyExists(kProgramKey);
    if (found) {
        Settaggi::cBinPath = cleanFolder(machine.readPath(kProgramKey, QStringLiteral("BinPath")));
        Settaggi::cTempPath = cleanFolder(machine.readPath(kProgramKey, QStringLiteral("TempPath")));
        Settaggi::cTestiPath = cleanFolder(machine.readPath(kProgramKey, QStringLiteral("TestiPath")));
        Settaggi::cDataPath = cleanFolder(machine.readPath(kProgramKey, QStringLiteral("DataPath")));
        Settaggi::cSystemPath = cleanFolder(machine.readPath(kProgramKey, QStringLiteral("SystemPath")));
    } else {
        // This branch assigns none of the five folders: they keep what they held before the call.
        MostraErrore(QStringLiteral("Chiavi di registro mancanti!"));
    }
    // Independent of the program key, and without effect on the returned value.
    if (machine.keyExists(kMakerKey))
        Settaggi::cCommonPath = cleanFolder(machine.readPath(kMakerKey, QStringLiteral("CommonPath")));
    return found;
}

QStringList LeggiDocumentiRecenti()
{
    // Read-write although this is a reader, because the first call may have to create the value.
    SettingsStore user(Scope::User, Access::ReadWrite);
    if (!user.valueExists(kRecentKey, kRecentValue))
        user.writeString(kRecentKey, kRecentValue, QString());
    return user.readString(kRecentKey, kRecentValue).split(kCrLf, Qt::SkipEmptyParts);
}

bool ScriviDocumentiRecenti(const QStringList& documenti)
{
    SettingsStore user(Scope::User, Access::ReadWrite);
    // An empty list is stored as an empty string, which LeggiDocumentiRecenti reads back as an
    // empty list.
    return user.writeString(kRecentKey, kRecentValue, documenti.join(kCrLf));
}

QString cartellaLavoroPredefinita() { return homeFolder() + QStringLiteral("/.cache/Velmora/Ardevo/Temp"); }

bool PreparaCartellaLavoro(QString* errore)
{
    QString path = Settaggi::cTempPath.trimmed();
    if (path.isEmpty())
        path = cartellaLavoroPredefinita();
    // A relative path is resolved against the current directory now, so a later change of
    // directory cannot move the work folder.
    path = QDir::cleanPath(QDir(path).absolutePath());

    // Shared exit for every failure: emptying cTempPath keeps later steps from using a folder that
    // was refused.
    const auto refuse = [&](const QString& text) {
        if (errore)
            *errore = text;
        Settaggi::cTempPath.clear();
        return false;
    };

    const QByteArray native = QFile::encodeName(path);
    struct stat st
    {
    };
    // lstat does not follow a symbolic link, so a link at this path fails the S_ISDIR test below
    // even when it points to a directory.
    if (::lstat(native.constData(), &st) != 0) {
        const QString parent = QFileInfo(path).absolutePath();
        // mkpath makes only the parents. The last folder is made by mkdir with its mode, so it is
        // never open to other users, not even briefly.
        if (!QDir().mkpath(parent) || ::mkdir(native.constData(), 0700) != 0)
            return refuse(QStringLiteral("Impossibile creare la cartella di lavoro ") + path);
        // Fills st for the new folder, so that new and existing folders pass the same checks.
        if (::lstat(native.constData(), &st) != 0)
            return refuse(QStringLiteral("Impossibile creare la cartella di lavoro ") + path);
    }
    // Other users must not read unpacked cases nor plant files in the work path.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return refuse(QStringLiteral("La cartella di lavoro ") + path
            + QStringLiteral(" non è una cartella privata dell'utente: impossibile utilizzarla"));
    // The mask includes the setuid, setgid and sticky bits: 0755 and 02700 are both reset to 0700,
    // while a folder already at 0700 is left alone.
    if ((st.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return refuse(QStringLiteral("Impossibile proteggere la cartella di lavoro ") + path);
    Settaggi::cTempPath = path;
    return true;
}

QString cartellaDocumentiUtente()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation may name a folder that does not exist, hence the test on disk.
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    const QString home = homeFolder();
    return QFileInfo(home).isDir() ? home : QStringLiteral("/");
}

QString percorsoAssolutoArgomento(const QString& argomento, const QString& cartellaAvvio)
{
    if (argomento.isEmpty())
        return argomento;
    // An absolute argument ignores cartellaAvvio; "../b" started from "/home/u/a" gives
    // "/home/u/b".
    return QDir::cleanPath(QDir(cartellaAvvio).absoluteFilePath(argomento));
}

void InizializzaFormatSettings()
{
    // Takes the default locale as it is at this moment, so a default set later is not reflected
    // until the next call.
    const QLocale locale;
    Settaggi::FormatSettings.DecimalSeparator
        = locale.decimalPoint().isEmpty() ? QChar('.') : locale.decimalPoint().at(0);
    // A null QChar stands for "no thousands separator"; SeparatoriUguali relies on that.
    Settaggi::FormatSettings.ThousandSeparator
        = locale.groupSeparator().isEmpty() ? QChar() : locale.groupSeparator().at(0);
    Settaggi::FormatSettings.ShortDateFormat = locale.dateFormat(QLocale::ShortFormat);
}

bool SeparatoriUguali()
{
    // A locale without a thousands separator has nothing to confuse the decimal one with.
    const QChar decimal = Settaggi::FormatSettings.DecimalSeparator;
    // The null test keeps two unset separators from counting as equal.
    return !decimal.isNull() && decimal == Settaggi::FormatSettings.ThousandSeparator;
}

QString AvvisoSeparatori()
{
    return QStringList {
        QStringLiteral("ATTENZIONE! Per un corretto funzionamento del programma"),
        QStringLiteral("è necessario specificare in Impostazioni Internazionali"),
        QStringLiteral("simboli diversi per il separatore decimale e per quello"),
        QStringLiteral("delle migliaia. E' consigliato utilizzare rispettivamente"),
        QStringLiteral("la virgola ed il punto."),
    }
        .join(kCrLf);
}

void removeDeadWorkFoldersAtStartUp()
{
    QStringList lines;
    for (const casefolder::KeptWorkFolder& k : casefolder::removeDeadWorkFolders(Settaggi::cTempPath)) {
        // completeBaseName drops the folder and only the last suffix: "/x/Rossi.v2.abc" is named
        // "Rossi.v2".
        const QString name = k.document.isEmpty() ? QStringLiteral("un nuovo documento")
                                                  : QFileInfo(k.document).completeBaseName();
        lines.append(QStringLiteral("Le modifiche a ") + name
            + QStringLiteral(" non sono state salvate: i file della pratica restano nella cartella ")
            + QDir::toNativeSeparators(k.folder));
    }
    if (!lines.isEmpty())
        MostraMessaggio(lines.join(QStringLiteral("\r\n")));
}
