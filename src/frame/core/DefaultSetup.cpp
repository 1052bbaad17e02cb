/*
 * Brings the user's folders up to the installed defaults by copying one tree into another, file by
 * file, first the tables and then the texts. The first failed copy stops the work; since files
 * already present are skipped, the next run carries on from there.
 */
#include "frame/core/DefaultSetup.h"

#include "frame/core/Settaggi.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

QString cartellaTabellePredefinite() { return Settaggi::cBinPath + QStringLiteral("/system"); }

QString cartellaTestiPredefiniti() { return Settaggi::cBinPath + QStringLiteral("/testi"); }

bool CopiaPredefinitiMancanti(const QString& origine, const QString& destinazione, QString* errore)
{
    const QFileInfo source(origine);
    if (origine.isEmpty() || destinazione.isEmpty() || !source.isDir())
        return true;
    const QString sourceRoot = source.canonicalFilePath();
    QDir target(destinazione);
    // Canonical paths resolve links, so two spellings of one folder compare equal. A missing
    // target has no canonical path, hence the test for existence.
    if (target.exists() && target.canonicalPath() == sourceRoot)
        return true;
    if (!QDir().mkpath(destinazione)) {
        if (errore)
            *errore = QStringLiteral("Impossibile creare la cartella ") + destinazione;
        return false;
    }
    QDirIterator it(
        sourceRoot, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (it.fileInfo().isSymLink())
            continue;
        const QString relative = QDir(sourceRoot).relativeFilePath(file);
        const QString copy = target.filePath(relative);
        const QFileInfo existing(copy);
        // exists() follows links and is false for a dangling one; the second test keeps such a
        // link from being treated as a missing file.
        if (existing.exists() || existing.isSymLink())
            continue;
        // If the folder cannot be made, the copy below fails and reports it.
        QDir().mkpath(existing.absolutePath());
        if (!QFile::copy(file, copy)) {
            if (errore)
                *errore = QStringLiteral("Impossibile copiare ") + file + QStringLiteral(" in ") + copy;
            return false;
        }
        // QFile::copy carries over the permissions of the source, so a read-only default would
        // otherwise give the user a read-only file.
        QFile::setPermissions(
            copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return true;
}

bool PreparaCartelleUtente(QString* errore)
{
    if (!CopiaPredefinitiMancanti(cartellaTabellePredefinite(), Settaggi::cSystemPath, errore))
        return false;
    if (!CopiaPredefinitiMancanti(cartellaTestiPredefiniti(), Settaggi::cTestiPath, errore))
        return false;
    if (!Settaggi::cDataPath.isEmpty())
        QDir().mkpath(Settaggi::cDataPath);
    return true;
}
