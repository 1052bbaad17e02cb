#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

/// Flat zip archives: a case document (".KR6") and the sibling documents are standard zip files
/// (deflate or stored) of one folder without subfolders, each entry stored under its bare name.
///
/// Reading accepts only an archive whose every entry is a plain file with an acceptable name
/// (entryNameProblem(); the name as stored, with its stored length, holds no control character,
/// NUL included), unencrypted, with a supported compression method, and whose names are distinct
/// ignoring case; the number of entries and the total unpacked size are capped, an entry that
/// inflates beyond a plausible ratio is refused (ReadLimits), and the unpacked size may not exceed
/// the free space of the destination. Anything else refuses the whole archive before a byte is
/// written. Entry names are decoded as EntryName.h describes. Files are
/// created exclusively (never through an existing name or link) with mode 0600, whatever the
/// archive says; CRCs and sizes are checked while unpacking, and a failure removes what was
/// unpacked.
///
/// Writing produces a new archive beside its target (AtomicArchiveWriter): written, flushed to
/// disk and read back in full before the caller commits it by a rename, so that the target is
/// never a half-written file. Its temporary files are named ".~" + target name + "." + pid + "."
/// and a random part; removeStaleTemporaries() removes those of processes that are gone. Entries
/// are deflated at the level asked for (stored when that gains nothing), with DOS attributes (no
/// permission bits, no exec bit) and names encoded as EntryName.h describes.
///
/// Every function returns false with an Italian message in \a error on failure.
namespace zipfile {

/// Called with a percentage from 0 to 100 while an archive is unpacked or written.
using ProgressCallback = std::function<void(int percent)>;

/// Caps of a read (zip bombs, absurd archives). They lie far above any real case.
struct ReadLimits
{
    qint64 maxEntries = 100000;
    /// Total unpacked size (and never more than the free space of the destination).
    qint64 maxTotalSize = qint64(4) << 30;
    /// An entry is refused once its inflated bytes, counted as they are read, pass ratioFloor and
    /// maxRatio times its compressed size.
    qint64 ratioFloor = qint64(100) << 20;
    qint64 maxRatio = 1000;
};

/// One entry of an archive, as listed.
struct EntryInfo
{
    QString name; ///< decoded name
    qint64 size = 0; ///< unpacked size in bytes
};

/// Lists and checks every entry of \a archivePath without unpacking it.
bool listArchive(const QString& archivePath, QList<EntryInfo>& entries, QString* error = nullptr,
    const ReadLimits& limits = {});

/// Unpacks \a archivePath into the existing folder \a folder, which must not hold any file of the
/// archive's names. On failure every file created is removed again. \a created receives the
/// names of the files written (the decoded entry names), in archive order.
bool extractArchive(const QString& archivePath, const QString& folder, QStringList* created = nullptr,
    QString* error = nullptr, const ReadLimits& limits = {}, const ProgressCallback& progress = {});

/// Reads every entry of \a archivePath in full (checking each CRC) and compares the decoded names,
/// in order, with \a expectedNames.
bool verifyArchive(const QString& archivePath, const QStringList& expectedNames, QString* error = nullptr);

/// One entry of an archive to write: the file \a sourceFile, or, when \a sourceArchive is set, the
/// entry \a nameInArchive of that archive copied as it is (its compressed bytes).
struct WriteEntry
{
    QString name;
    QString sourceFile;
    QString sourceArchive;
    QString nameInArchive;
};

/// Extensions (lower case, without the dot) of formats that are compressed already (pictures,
/// zip-based documents, archives, media): deflate gains next to nothing on them and costs most
/// of the time of a save, so they are stored.
QStringList alreadyCompressedSuffixes();

/// Options of AtomicArchiveWriter::write.
struct WriteOptions
{
    /// zlib level of deflate (1 to 9). A file whose first 16 KiB deflate would not make smaller is
    /// stored.
    int compressionLevel = 6;
    /// Files with these extensions (compared ignoring case) are stored without compression.
    QStringList storedSuffixes = alreadyCompressedSuffixes();
    ProgressCallback progress;
    /// Asked now and then while the archive is written; true stops the write, which then fails.
    std::function<bool()> cancel;
};

/// A new archive written beside \a targetPath under a temporary name, then renamed onto it.
///
/// \code
/// AtomicArchiveWriter writer("/data/Rossi.KR6");
/// if (!writer.write(entries) || !writer.commit(AtomicArchiveWriter::Replace::No))
///     report(writer.errorString());
/// \endcode
/// The temporary file is removed when the writer is destroyed uncommitted.
class AtomicArchiveWriter
{
public:
    enum class Replace { No, Yes };

    explicit AtomicArchiveWriter(const QString& targetPath);
    ~AtomicArchiveWriter();
    AtomicArchiveWriter(const AtomicArchiveWriter&) = delete;
    AtomicArchiveWriter& operator=(const AtomicArchiveWriter&) = delete;

    /// Writes the archive of \a entries to the temporary file, flushes it to disk and reads it
    /// back (verifyArchive). Names must pass entryNameProblem() and be distinct ignoring case.
    bool write(const QList<WriteEntry>& entries, const WriteOptions& options = {});

    /// The points of a commit at which the hook is called, in order.
    enum class CommitStep {
        LinkBackup, ///< before the target gets a second, temporary name (link or copy)
        ReplaceBackup, ///< before that name is renamed onto the backup
        ReplaceTarget, ///< before the archive is renamed onto the target
    };

    /// Renames the written temporary file to the target. With Replace::No an existing target
    /// makes the commit fail and stays as it is. With Replace::Yes and \a backupPath, an existing
    /// target first becomes the backup too: a hard link to it (a copy where the file system
    /// refuses links) is renamed onto \a backupPath, replacing the file there; then the archive is
    /// renamed onto the target. So both names hold a complete file at every instant, and no file
    /// is ever left only under a temporary name. On failure the target is as it was.
    bool commit(Replace replace, const QString& backupPath = {});

    /// Test seam: called before each step of commit(); returning false makes that step fail. It
    /// may also throw (the temporary files are then removed) or end the process.
    void setCommitHook(std::function<bool(CommitStep)> hook);

    /// Removes the temporary file (also done by the destructor when not committed).
    void discard();

    QString temporaryPath() const;
    QString errorString() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

/// Removes the temporary files that writers of processes no longer alive left beside \a path (a
/// killed save) and returns how many. A file stays while a process of its pid runs that started
/// before the file was last written; unrelated files always stay.
int removeStaleTemporaries(const QString& path);

/// The Italian text of the C library error \a errnum for the errors a user can meet (no space,
/// read-only, permission, exists, not found, input/output); the system's text for the rest.
QString systemErrorText(int errnum);

/// Renames \a from to \a to, failing (and changing nothing) when \a to exists. Both must be in the
/// same file system. The folder of \a to is flushed to disk afterwards.
bool renameNoReplace(const QString& from, const QString& to, QString* error = nullptr);

} // namespace zipfile
