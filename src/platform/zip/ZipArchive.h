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
/// (entryNameProblem()), unencrypted, with a supported compression method, and whose names are
/// distinct ignoring case; the number of entries and the total unpacked size are capped, and the
/// unpacked size may not exceed the free space of the destination. Anything else refuses the whole
/// archive before a byte is written. Entry names are decoded as EntryName.h describes. Files are
/// created exclusively (never through an existing name or link) with mode 0600, whatever the
/// archive says; CRCs and sizes are checked while unpacking, and a failure removes what was
/// unpacked.
///
/// Writing produces a new archive beside its target (AtomicArchiveWriter): written, flushed to
/// disk and read back in full before the caller commits it by a rename, so that the target is
/// never a half-written file. Entries are stored with DOS attributes (no permission bits, no exec
/// bit) and names encoded as EntryName.h describes.
///
/// Every function returns false with an Italian message in \a error on failure.
namespace zipfile {

/// Called with a percentage from 0 to 100 while an archive is unpacked or written.
using ProgressCallback = std::function<void(int percent)>;

/// Caps of a read (zip bombs, absurd archives). They lie far above any real case; what stops a
/// bomb first is that the unpacked size may not exceed the free space.
struct ReadLimits
{
    qint64 maxEntries = 100000;
    qint64 maxTotalSize = qint64(64) << 30;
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
    /// zlib level of deflate (1 to 9); an entry that deflate would make larger is stored.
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

    /// Renames the written temporary file to the target. With Replace::No an existing target
    /// makes the commit fail and stays as it is.
    bool commit(Replace replace);

    /// Removes the temporary file (also done by the destructor when not committed).
    void discard();

    QString temporaryPath() const;
    QString errorString() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

/// Renames \a from to \a to, failing (and changing nothing) when \a to exists. Both must be in the
/// same file system. The folder of \a to is flushed to disk afterwards.
bool renameNoReplace(const QString& from, const QString& to, QString* error = nullptr);

} // namespace zipfile
