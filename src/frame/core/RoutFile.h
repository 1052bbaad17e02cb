#pragma once

#include "platform/zip/ZipArchive.h"

#include <QString>
#include <functional>

/// How the container shows its progress: the main window connects these to its status bar's
/// progress bar `cxProgressBar1` (range 0 to 100). Either may be empty.
struct ContainerProgress
{
    std::function<void(bool visible)> setVisible;
    std::function<void(int position)> setPosition;
};

/// The case document container: a case document ".KR6" is a zip of the flat case folder (its
/// dataset files and attachment files), unpacked into a numbered work folder of `cTempPath`
/// while the case is open and zipped back when it is saved.
///
/// Opening (Apri) makes the work folder `cTempPath`/n, n the smallest free number from 1, created
/// race-free with mkdir (mode 0700). A document that does not exist gives the empty folder (a new
/// case). Any other document is unpacked with the checks of zipfile::extractArchive; a document
/// that is refused for any reason (not a zip, damaged, an unsafe, repeated or encrypted entry, a
/// link, too large) is refused whole: the folder is removed again and the error is
/// "Impossibile aprire il documento " + name. Case files stored in another case ("Dati.xml") are
/// renamed to their upper-case names. The folder's owner record (casefolder::writeWorkFolderOwner)
/// is written beside it, so that a later start-up can tell the folder of a session that died.
///
/// Saving (Salva) archives every regular file directly in the work folder (no subfolders, no
/// links, no LibreOffice lock files) into a new archive beside the document, flushed and read back; only then
/// the document also becomes the backup (a hard link, or a copy, renamed onto Rossi.~KR in one step,
/// replacing the older backup) and the new archive is renamed onto the document in one step. So the
/// document's name holds the old or the new document at every instant, and a process killed at any point
/// leaves at worst temporary files, which the next open or save of that document removes
/// (zipfile::removeStaleTemporaries). A failure at any step leaves the document as it was and returns false
/// with "Impossibile salvare il documento " + name + ": " + reason; the caller keeps the case modified. An
/// attachment in use (casefolder::isFileInUse) is listed in `Settaggi::cFileInUso` as
/// "- " + name + CR LF and keeps the previous document's copy of the same name, if it had one; a
/// case dataset file in use fails the save.
///
/// Both show the hourglass cursor (when a QGuiApplication exists) and the progress, and never a
/// dialog. The class keeps no state between calls.
class TRoutFileForm
{
public:
    /// The points of a save at which the step hook is called, in order.
    enum class SaveStep {
        WriteArchive, ///< half-way through writing the new archive
        LinkBackup, ///< before the document gets a temporary second name (an existing document only)
        ReplaceBackup, ///< before that name is renamed onto the backup
        ReplaceDocument, ///< before the new archive is renamed onto the document
    };

    TRoutFileForm();

    /// Unpacks \a cSourceFileName into a new work folder and returns it; empty on failure, with the
    /// message in \a cErrore and, when given, the reason in \a cDettaglio. With \a lProgressBar the
    /// progress is shown, else the bar is hidden.
    QString Apri(const QString& cSourceFileName, bool lProgressBar, QString* cErrore = nullptr,
        QString* cDettaglio = nullptr);

    /// Zips the work folder \a cSourceDirName into the document \a cDestFileName.
    bool Salva(const QString& cSourceDirName, const QString& cDestFileName, QString* cErrore = nullptr);

    void setProgress(const ContainerProgress& progress) { m_progress = progress; }
    void setReadLimits(const zipfile::ReadLimits& limits) { m_limits = limits; }
    /// Test seam: called at each step of a save; returning false makes that step fail. The hook
    /// may also throw (the exception leaves Salva, which removes its temporary files) or end the
    /// process.
    void setStepHook(std::function<bool(SaveStep)> hook) { m_stepHook = std::move(hook); }

    /// The progress every new container starts with (the main window sets it once).
    static void setDefaultProgress(const ContainerProgress& progress);

private:
    bool step(SaveStep s) const { return !m_stepHook || m_stepHook(s); }

    ContainerProgress m_progress;
    zipfile::ReadLimits m_limits;
    std::function<bool(SaveStep)> m_stepHook;
};

/// Opens \a cFileName into a new work folder (TRoutFileForm::Apri); \a cArchivioPath receives it.
bool ApriDocumento(
    const QString& cFileName, bool lProgressBar, QString& cArchivioPath, QString* cErrore = nullptr);

/// Saves the work folder \a cArchivioPath into \a cFileName (TRoutFileForm::Salva).
bool SalvaDocumento(const QString& cArchivioPath, const QString& cFileName, QString* cErrore = nullptr);

/// The backup name of a document: its name without the last three characters, "~" and the first
/// two characters of its extension ("/data/Rossi.KR6" -> "/data/Rossi.~KR").
QString backupFileName(const QString& documentPath);
