/*
 * Unpacks a document archive into a numbered work folder and packs such a folder back into an
 * archive. Opening creates the folder, records its owner, extracts and then normalises the names
 * of case files; a failure after the folder exists removes it again. Saving collects the folder's
 * files, adds old copies for attachments in use, writes a new archive and commits it over the
 * document as the last critical step. Salva shares the list of files in use with its caller
 * through Settaggi::cFileInUso, which it resets at the start.
 */
#include "frame/core/RoutFile.h"

#include "frame/core/CaseFolder.h"
#include "frame/core/CaseSchema.h"
#include "frame/core/RoutineFile.h"
#include "frame/core/Settaggi.h"
#include "frame/core/WaitCursor.h"
#include "platform/zip/EntryName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each TRoutFileForm copies this when constructed, so a change reaches only the forms created
// afterwards.
ContainerProgress g_defaultProgress;

constexpr int kMaxWorkFolders = 100000;

void setText(QString* target, const QString& text)
{
    if (target)
        *target = text;
}

/// Shows the progress bar at 0 (or hides it) for the time of an operation; hidden afterwards.
class ProgressScope
{
public:
    ProgressScope(const ContainerProgress& progress, bool visible)
        : m_progress(progress)
        , m_visible(visible)
    {
        // The position is reset before the bar is shown, so the value of an earlier operation does
        // not flash up.
        if (m_visible && m_progress.setPosition)
            m_progress.setPosition(0);
        if (m_progress.setVisible)
            m_progress.setVisible(m_visible);
    }
    ~ProgressScope()
    {
        if (m_progress.setVisible)
            m_progress.setVisible(false);
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    // Gives an empty callback when the bar is hidden, so that the archive code has nothing to
    // move.
    zipfile::ProgressCallback callback() const
    {
        if (!m_visible || !m_progress.setPosition)
            return {};
        return m_progress.setPosition;
    }

private:
    // Held by reference: the ContainerProgress must outlive this scope. Apri and Salva pass the
    // form's own member.
    const ContainerProgress& m_progress;
    bool m_visible;
};

/// Makes cTempPath/n for the smallest free n; mkdir fails on any existing entry (also a link), so
/// two programs never share a folder.
bool createNumberedFolder(const QString& root, QString& folder, QString* error)
{
    // An empty path would make QDir mean the current directory, and the work folders would land
    // there.
    if (root.isEmpty()) {
        setText(error, QStringLiteral("cartella di lavoro non impostata"));
        return false;
    }
    for (int n = 1; n <= kMaxWorkFolders; ++n) {
        const QString candidate = QDir(root).filePath(QString::number(n));
        if (::mkdir(QFile::encodeName(candidate).constData(), 0700) == 0) {
            folder = candidate;
            return true;
        }
        // Only "already exists" moves on to the next number: with 1 and 2 taken, folder 3 is made.
        // Any other error, such as a missing root, would come back for each number, so the search
        // ends at once.
        if (errno != EEXIST) {
            setText(error,
                QStringLiteral("impossibile creare la cartella %1 (%2)")
                    .arg(candidate, zipfile::systemErrorText(errno)));
            return false;
        }
    }
    setText(error, QStringLiteral("troppe cartelle di lavoro in %1").arg(root));
    return false;
}

bool entryExists(const QString& path)
{
    // lstat does not follow links, so a link whose target is missing still counts as an existing
    // entry.
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

/// What a killed save of \a document left beside it.
void removeSaveLeftovers(const QString& document)
{
    if (document.isEmpty())
        return;
    zipfile::removeStaleTemporaries(document);
    // The backup is written under its own name, so its leftovers are looked for separately.
    zipfile::removeStaleTemporaries(backupFileName(document));
}

/// The entries of a save of \a dir: its regular files, except lock files and the files in use,
/// which go to \a inUse (and `Settaggi::cFileInUso`). False with \a reason when the folder cannot
/// make a document that opening would accept.
bool collectEntries(const QDir& dir, const zipfile::ReadLimits& limits, QList<zipfile::WriteEntry>& entries,
    QStringList& inUse, QString& reason)
{
    // Hidden files are listed too, otherwise a save would silently drop them. Sorting by name
    // makes the order of the entries, and the first problem reported, repeatable.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    QHash<QString, QString> seen;
    qint64 total = 0;
    for (const QString& name : names) {
        if (casefolder::isOfficeLockFile(name))
            continue;
        const QString path = dir.filePath(name);
        struct stat st;
        // The file may have vanished or been replaced since the listing, so its type is checked
        // again; st also supplies the size added to total below.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (!zipfile::entryNameProblem(name).isEmpty()) {
            reason = QStringLiteral("nome di file non ammesso in un documento: \"%1\"").arg(name);
            return false;
        }
        // Two names that differ only in case could not both be opened again: Apri renames case
        // files to one fixed spelling and counts on names being distinct ignoring case.
        const QString key = zipfile::caseInsensitiveKey(name);
        if (seen.contains(key)) {
            reason = QStringLiteral(
                "i file \"%1\" e \"%2\" hanno lo stesso nome a meno di maiuscole e minuscole")
                         .arg(seen.value(key), name);
            return false;
        }
        seen.insert(key, name);
        if (casefolder::isFileInUse(path)) {
            // A case file does not fall back on its previous copy, which could be older than the
            // datasets saved beside it.
            if (caseschema::findCaseFile(name)) {
                reason = QStringLiteral("il file %1 è in uso o non è leggibile").arg(name);
                return false;
            }
            inUse << name;
            Settaggi::cFileInUso += QStringLiteral("- ") + name + QStringLiteral("\r\n");
            continue;
        }
        entries.append({ name, path, {}, {} });
        total += st.st_size;
    }
    // These are the limits Apri passes to extractArchive. Files in use count towards the number of
    // entries because keepPreviousCopies may still add them.
    if (entries.size() + inUse.size() > limits.maxEntries || total > limits.maxTotalSize) {
        reason = QStringLiteral("la pratica contiene troppi file o file troppo grandi");
        return false;
    }
    return true;
}

/// An attachment in use keeps the copy the previous \a document had, so no save drops a file.
bool keepPreviousCopies(
    const QString& document, const QStringList& inUse, QList<zipfile::WriteEntry>& entries, QString& reason)
{
    // Without a previous document there is no copy to keep: the attachment in use is left out and
    // the save goes on.
    if (inUse.isEmpty() || !entryExists(document))
        return true;
    QList<zipfile::EntryInfo> previous;
    QString detail;
    // An existing document that cannot be read fails the save, since going on would lose the
    // attachments in use without notice.
    if (!zipfile::listArchive(document, previous, &detail)) {
        reason = QStringLiteral("impossibile leggere il documento precedente (%1)").arg(detail);
        return false;
    }
    QHash<QString, QString> byKey;
    for (const zipfile::EntryInfo& e : previous)
        byKey.insert(zipfile::caseInsensitiveKey(e.name), e.name);
    for (const QString& name : inUse) {
        const QString old = byKey.value(zipfile::caseInsensitiveKey(name));
        // The entry takes the present name, while its data comes from the old archive under the
        // old spelling: "Foto.jpg" in use can be filled from "foto.JPG".
        if (!old.isEmpty())
            entries.append({ name, {}, document, old });
    }
    return true;
}

} // namespace

TRoutFileForm::TRoutFileForm()
    : m_progress(g_defaultProgress)
{
}

void TRoutFileForm::setDefaultProgress(const ContainerProgress& progress) { g_defaultProgress = progress; }

QString TRoutFileForm::Apri(
    const QString& cSourceFileName, bool lProgressBar, QString* cErrore, QString* cDettaglio)
{
    const QString refused = QStringLiteral("Impossibile aprire il documento ") + cSourceFileName;
    QString folder;
    QString detail;
    if (!createNumberedFolder(Settaggi::cTempPath, folder, &detail)) {
        setText(cErrore, refused);
        setText(cDettaglio, detail);
        return {};
    }
    // Made absolute so that the owner record does not depend on the current directory.
    const QString document
        = cSourceFileName.isEmpty() ? QString() : QFileInfo(cSourceFileName).absoluteFilePath();
    // Recorded before extraction starts, so a folder left by a process that dies while unpacking
    // can still be recognised.
    casefolder::writeWorkFolderOwner(folder, document);
    removeSaveLeftovers(document);
    if (!QFileInfo::exists(cSourceFileName))
        return folder; // a new document: its files are created in the empty folder

    ProgressScope progress(m_progress, lProgressBar);
    WaitCursor busy;
    QStringList created;
    if (!zipfile::extractArchive(cSourceFileName, folder, &created, &detail, m_limits, progress.callback())) {
        casefolder::removeWorkFolder(folder);
        setText(cErrore, refused);
        setText(cDettaglio, detail);
        return {};
    }
    // Names are distinct ignoring case, so the upper-case name of a case file is free.
    for (const QString& name : std::as_const(created)) {
        const caseschema::CaseFileSchema* file = caseschema::findCaseFile(name);
        if (file && file->fileName != name
            && !zipfile::renameNoReplace(
                QDir(folder).filePath(name), QDir(folder).filePath(file->fileName), &detail)) {
            casefolder::removeWorkFolder(folder);
            setText(cErrore, refused);
            setText(cDettaglio, detail);
            return {};
        }
    }
    return folder;
}

bool TRoutFileForm::Salva(const QString& cSourceDirName, const QString& cDestFileName, QString* cErrore)
{
    Settaggi::cFileInUso.clear();
    const QString document = QFileInfo(cDestFileName).absoluteFilePath();
    // Every return of false goes through here, so after a failed save the list of files in use is
    // empty; it keeps its content only on success.
    auto fail = [&](const QString& reason) {
        Settaggi::cFileInUso.clear();
        setText(
            cErrore, QStringLiteral("Impossibile salvare il documento %1: %2").arg(cDestFileName, reason));
        return false;
    };

    ProgressScope progress(m_progress, true);
    WaitCursor busy;
    removeSaveLeftovers(document);

    QDir dir(cSourceDirName);
    if (!dir.exists())
        return fail(QStringLiteral("la cartella %1 non esiste").arg(cSourceDirName));
    QList<zipfile::WriteEntry> entries;
    QStringList inUse;
    QString reason;
    if (!collectEntries(dir, m_limits, entries, inUse, reason)
        || !keepPreviousCopies(document, inUse, entries, reason))
        return fail(reason);

    zipfile::AtomicArchiveWriter writer(document);
    // Translates the writer's commit steps into SaveStep values for the step hook; a false answer
    // makes that step fail.
    writer.setCommitHook([this](zipfile::AtomicArchiveWriter::CommitStep s) {
        using C = zipfile::AtomicArchiveWriter::CommitStep;
        return step(s == C::LinkBackup  ? SaveStep::LinkBackup
                : s == C::ReplaceBackup ? SaveStep::ReplaceBackup
                                        : SaveStep::ReplaceDocument);
    });
    zipfile::WriteOptions options;
    options.progress = progress.callback();
    bool asked = false;
    bool interrupted = false;
    // The writer may ask for cancellation many times. The step hook is consulted at the first
    // request alone, and its answer is remembered and repeated for later ones.
    options.cancel = [&] {
        // The write step is interrupted half-way, once libzip has begun writing.
        if (!asked) {
            asked = true;
            interrupted = !step(SaveStep::WriteArchive);
        }
        return interrupted;
    };
    const bool written = writer.write(entries, options);
    // If the writer finished without asking for cancellation, the hook is consulted now, so a
    // written archive reports this step exactly once.
    if (written && !asked)
        interrupted = !step(SaveStep::WriteArchive);
    if (!written || interrupted)
        return fail(interrupted ? QStringLiteral("scrittura interrotta") : writer.errorString());

    // A backup written by Windows in another spelling is the one backup of the document.
    const QString backup = backupFileName(document);
    // Looked up before the commit: afterwards the folder also holds the new backup, and the search
    // could return that one instead.
    const QString otherBackup
        = casefolder::findFileIgnoringCase(QFileInfo(backup).absolutePath(), QFileInfo(backup).fileName());
    const auto replace = entryExists(document) ? zipfile::AtomicArchiveWriter::Replace::Yes
                                               : zipfile::AtomicArchiveWriter::Replace::No;
    if (!writer.commit(replace, backup))
        return fail(writer.errorString());
    // Removed only once the commit has succeeded, so a failed save keeps the older backup. The
    // comparison is case-sensitive: an equal name is the backup just made and must stay.
    if (!otherBackup.isEmpty() && QFileInfo(otherBackup).fileName() != QFileInfo(backup).fileName())
        ::unlink(QFile::encodeName(otherBackup).constData());
    // The folder may have been saved under another name than the one it was opened from, so its
    // owner record has to follow.
    casefolder::writeWorkFolderOwner(cSourceDirName, document, casefolder::OwnerUpdate::IfRecorded);
    return true;
}

QString backupFileName(const QString& documentPath)
{
    const QFileInfo info(documentPath);
    const QString name = info.fileName();
    // Three characters are cut, so the dot stays: "Rossi.KR6" gives "Rossi." + "~" + "KR". For a
    // name shorter than three the length would be negative and left() would return the whole name;
    // qMax prevents that.
    const QString backup
        = name.left(qMax<qsizetype>(0, name.size() - 3)) + QLatin1Char('~') + info.suffix().left(2);
    return info.dir().filePath(backup);
}

bool ApriDocumento(const QString& cFileName, bool lProgressBar, QString& cArchivioPath, QString* cErrore)
{
    TRoutFileForm form;
    // On failure the caller's path is overwritten with an empty string, so a path still needed
    // must be kept elsewhere.
    cArchivioPath = form.Apri(cFileName, lProgressBar, cErrore);
    return !cArchivioPath.isEmpty();
}

bool SalvaDocumento(const QString& cArchivioPath, const QString& cFileName, QString* cErrore)
{
    TRoutFileForm form;
    return form.Salva(cArchivioPath, cFileName, cErrore);
}
