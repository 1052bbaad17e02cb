#include "platform/zip/ZipArchive.h"

#include "platform/zip/EntryName.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <map>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>
#include <zip.h>
#include <zlib.h>

namespace zipfile {

namespace {

    // libzip refuses to set an Info-ZIP Unicode Path field itself, so the writer reserves its bytes
    // under this private id and turns the id into 0x7075 once the archive is written.
    constexpr quint16 kPlaceholderFieldId = 0x6B72;
    constexpr quint16 kUnicodePathFieldId = 0x7075;
    constexpr qint64 kBufferSize = 1 << 20;

    struct ZipDiscard
    {
        void operator()(zip_t* archive) const
        {
            if (archive)
                zip_discard(archive);
        }
    };
    using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;

    struct FileClose
    {
        void operator()(zip_file_t* file) const
        {
            if (file)
                zip_fclose(file);
        }
    };
    using ZipFileHandle = std::unique_ptr<zip_file_t, FileClose>;

    class Fd
    {
    public:
        explicit Fd(int fd = -1)
            : m_fd(fd)
        {
        }
        ~Fd() { reset(); }
        Fd(const Fd&) = delete;
        Fd& operator=(const Fd&) = delete;
        int get() const { return m_fd; }
        void reset(int fd = -1)
        {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = fd;
        }
        int release()
        {
            const int fd = m_fd;
            m_fd = -1;
            return fd;
        }

    private:
        int m_fd = -1;
    };

    void setError(QString* error, const QString& text)
    {
        if (error)
            *error = text;
    }

    QString systemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

    QString libzipError(int code)
    {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        const QString text = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return text;
    }

    QString archiveError(zip_t* archive)
    {
        return QString::fromUtf8(zip_error_strerror(zip_get_error(archive)));
    }

    ZipHandle openForReading(const QString& path, QString* error)
    {
        int code = 0;
        zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        if (!archive) {
            switch (code) {
            case ZIP_ER_NOENT:
                setError(error, QStringLiteral("file non trovato"));
                break;
            case ZIP_ER_NOZIP:
                setError(error, QStringLiteral("il file non è un archivio zip"));
                break;
            case ZIP_ER_OPEN:
            case ZIP_ER_READ:
                setError(error, QStringLiteral("impossibile leggere il file (%1)").arg(libzipError(code)));
                break;
            default:
                setError(error, QStringLiteral("archivio zip danneggiato (%1)").arg(libzipError(code)));
                break;
            }
        }
        return ZipHandle(archive);
    }

    bool isValidUtf8(const QByteArray& bytes)
    {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder(bytes);
        return !decoder.hasError();
    }

    // A name read strictly by libzip is converted from CP437 only when it is neither ASCII nor known to
    // be UTF-8 (bit 11, or a matching Unicode Path field, which libzip applies on opening): so when
    // the strict and the raw name are the same bytes, the name is UTF-8. Otherwise the raw bytes are
    // the OEM code page of the Windows that made the archive, CP850 for these documents, except in an
    // archive made on Unix, whose tools write unmarked UTF-8.
    bool decodeEntryName(zip_t* archive, zip_uint64_t index, QString& name)
    {
        const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
        const char* strict = zip_get_name(archive, index, ZIP_FL_ENC_STRICT);
        if (!raw || !strict)
            return false;
        const QByteArray bytes(raw);
        if (std::strcmp(raw, strict) == 0) {
            name = QString::fromUtf8(bytes);
            return true;
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) == 0
            && opsys == ZIP_OPSYS_UNIX && isValidUtf8(bytes))
            name = QString::fromUtf8(bytes);
        else
            name = decodeCp850(bytes);
        return true;
    }

    struct CheckedEntry
    {
        zip_uint64_t index = 0;
        QString name;
        qint64 size = 0;
        time_t mtime = 0;
    };

    bool isPlainFile(zip_t* archive, zip_uint64_t index)
    {
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0)
            return false;
        // The low byte holds the DOS attributes in archives of every origin: folder and volume label.
        if (attributes & 0x18)
            return false;
        if (opsys == ZIP_OPSYS_UNIX) {
            const zip_uint32_t type = (attributes >> 16) & S_IFMT;
            if (type != 0 && type != S_IFREG)
                return false;
        }
        return true;
    }

    bool checkEntries(
        zip_t* archive, const ReadLimits& limits, std::vector<CheckedEntry>& entries, QString* error)
    {
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        if (count < 0) {
            setError(error, QStringLiteral("archivio zip danneggiato"));
            return false;
        }
        if (count > limits.maxEntries) {
            setError(error, QStringLiteral("l'archivio contiene troppi file (%1)").arg(count));
            return false;
        }
        QSet<QString> seen;
        qint64 total = 0;
        entries.clear();
        entries.reserve(size_t(count));
        for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
            CheckedEntry entry;
            entry.index = i;
            if (!decodeEntryName(archive, i, entry.name)) {
                setError(error, QStringLiteral("archivio zip danneggiato (%1)").arg(archiveError(archive)));
                return false;
            }
            const QString problem = entryNameProblem(entry.name);
            if (!problem.isEmpty()) {
                setError(error, problem);
                return false;
            }
            const QString key = caseInsensitiveKey(entry.name);
            if (seen.contains(key)) {
                setError(error, QStringLiteral("nome ripetuto nell'archivio: \"%1\"").arg(entry.name));
                return false;
            }
            seen.insert(key);

            zip_stat_t st;
            zip_stat_init(&st);
            if (zip_stat_index(archive, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
                setError(error, QStringLiteral("archivio zip danneggiato (%1)").arg(archiveError(archive)));
                return false;
            }
            if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
                setError(error, QStringLiteral("file cifrato nell'archivio: \"%1\"").arg(entry.name));
                return false;
            }
            if ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0)) {
                setError(
                    error, QStringLiteral("metodo di compressione non supportato: \"%1\"").arg(entry.name));
                return false;
            }
            if (!isPlainFile(archive, i)) {
                setError(
                    error, QStringLiteral("l'elemento \"%1\" dell'archivio non è un file").arg(entry.name));
                return false;
            }
            if (st.size > zip_uint64_t(limits.maxTotalSize)
                || total + qint64(st.size) > limits.maxTotalSize) {
                setError(error, QStringLiteral("il contenuto dell'archivio è troppo grande"));
                return false;
            }
            entry.size = qint64(st.size);
            entry.mtime = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0;
            total += entry.size;
            entries.push_back(entry);
        }
        return true;
    }

    /// Reads one entry in full, handing each block to \a sink; checks the size against the directory
    /// and lets libzip check the CRC at the end.
    template <typename Sink>
    bool readEntry(
        zip_t* archive, const CheckedEntry& entry, std::vector<char>& buffer, Sink&& sink, QString* error)
    {
        ZipFileHandle file(zip_fopen_index(archive, entry.index, 0));
        if (!file) {
            setError(error,
                QStringLiteral("impossibile leggere \"%1\" (%2)").arg(entry.name, archiveError(archive)));
            return false;
        }
        qint64 done = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
            if (n < 0) {
                const int code = zip_error_code_zip(zip_file_get_error(file.get()));
                if (code == ZIP_ER_CRC)
                    setError(error, QStringLiteral("errore di CRC in \"%1\"").arg(entry.name));
                else
                    setError(error,
                        QStringLiteral("impossibile leggere \"%1\" (%2)")
                            .arg(entry.name, QString::fromUtf8(zip_file_strerror(file.get()))));
                return false;
            }
            if (n == 0)
                break;
            done += n;
            if (done > entry.size) {
                setError(error, QStringLiteral("dimensione errata di \"%1\" nell'archivio").arg(entry.name));
                return false;
            }
            if (!sink(buffer.data(), qint64(n)))
                return false;
        }
        if (done != entry.size) {
            setError(error, QStringLiteral("dimensione errata di \"%1\" nell'archivio").arg(entry.name));
            return false;
        }
        return true;
    }

    bool writeAll(int fd, const char* data, qint64 size)
    {
        while (size > 0) {
            const ssize_t n = ::write(fd, data, size_t(size));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            data += n;
            size -= n;
        }
        return true;
    }

    bool syncPath(const QString& path, bool directory)
    {
        Fd fd(::open(
            QFile::encodeName(path).constData(), (directory ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC));
        if (fd.get() < 0)
            return false;
        return ::fsync(fd.get()) == 0;
    }

    QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

    // --- Raw access to a written archive (for the Unicode Path fields) -------------------------------

    quint16 le16(const uchar* p) { return quint16(p[0] | (p[1] << 8)); }
    quint32 le32(const uchar* p)
    {
        return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
    }
    quint64 le64(const uchar* p) { return quint64(le32(p)) | (quint64(le32(p + 4)) << 32); }

    bool readAt(int fd, qint64 offset, qint64 size, QByteArray& out)
    {
        out.resize(size);
        qint64 done = 0;
        while (done < size) {
            const ssize_t n = ::pread(fd, out.data() + done, size_t(size - done), off_t(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }

    bool writeAt(int fd, qint64 offset, const uchar* data, qint64 size)
    {
        return ::pwrite(fd, data, size_t(size), off_t(offset)) == ssize_t(size);
    }

    // Offset in \a fields of the extra field \a id, or -1.
    int findExtraField(const QByteArray& fields, quint16 id)
    {
        const auto* p = reinterpret_cast<const uchar*>(fields.constData());
        int pos = 0;
        while (pos + 4 <= fields.size()) {
            const quint16 fieldId = le16(p + pos);
            const int len = le16(p + pos + 2);
            if (pos + 4 + len > fields.size())
                return -1;
            if (fieldId == id)
                return pos;
            pos += 4 + len;
        }
        return -1;
    }

    /// Turns every placeholder field of the archive at \a path into a Unicode Path field, in the
    /// central directory and in the local headers; \a expected is how many entries carry one.
    bool activateUnicodeFields(const QString& path, int expected, QString* error)
    {
        const QString damaged = QStringLiteral("impossibile completare i nomi dell'archivio");
        Fd fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC));
        struct stat st;
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
            setError(error, damaged);
            return false;
        }
        const qint64 fileSize = st.st_size;
        const qint64 tailSize = qMin<qint64>(fileSize, 22 + 65535 + 20);
        QByteArray tail;
        if (!readAt(fd.get(), fileSize - tailSize, tailSize, tail)) {
            setError(error, damaged);
            return false;
        }
        const auto* t = reinterpret_cast<const uchar*>(tail.constData());
        qint64 eocd = -1;
        for (qint64 i = tailSize - 22; i >= 0; --i) {
            if (le32(t + i) == 0x06054b50 && i + 22 + le16(t + i + 20) == tailSize) {
                eocd = i;
                break;
            }
        }
        if (eocd < 0) {
            setError(error, damaged);
            return false;
        }
        quint64 cdSize = le32(t + eocd + 12);
        quint64 cdOffset = le32(t + eocd + 16);
        if (cdSize == 0xFFFFFFFFu || cdOffset == 0xFFFFFFFFu || le16(t + eocd + 10) == 0xFFFF) {
            if (eocd < 20 || le32(t + eocd - 20) != 0x07064b50) {
                setError(error, damaged);
                return false;
            }
            QByteArray record;
            if (!readAt(fd.get(), qint64(le64(t + eocd - 20 + 8)), 56, record)) {
                setError(error, damaged);
                return false;
            }
            const auto* r = reinterpret_cast<const uchar*>(record.constData());
            if (le32(r) != 0x06064b50) {
                setError(error, damaged);
                return false;
            }
            cdSize = le64(r + 40);
            cdOffset = le64(r + 48);
        }
        QByteArray cd;
        if (cdSize > quint64(fileSize) || !readAt(fd.get(), qint64(cdOffset), qint64(cdSize), cd)) {
            setError(error, damaged);
            return false;
        }
        const uchar idBytes[2] = { uchar(kUnicodePathFieldId & 0xFF), uchar(kUnicodePathFieldId >> 8) };
        const auto* c = reinterpret_cast<const uchar*>(cd.constData());
        int patched = 0;
        qint64 pos = 0;
        while (pos + 46 <= cd.size() && le32(c + pos) == 0x02014b50) {
            const int nameLen = le16(c + pos + 28);
            const int extraLen = le16(c + pos + 30);
            const int commentLen = le16(c + pos + 32);
            if (pos + 46 + nameLen + extraLen + commentLen > cd.size())
                break;
            const QByteArray extra = cd.mid(pos + 46 + nameLen, extraLen);
            const int field = findExtraField(extra, kPlaceholderFieldId);
            if (field >= 0) {
                quint64 localOffset = le32(c + pos + 42);
                if (localOffset == 0xFFFFFFFFu) {
                    const int zip64 = findExtraField(extra, 0x0001);
                    if (zip64 < 0) {
                        setError(error, damaged);
                        return false;
                    }
                    const auto* z = reinterpret_cast<const uchar*>(extra.constData()) + zip64 + 4;
                    int skip = 0;
                    if (le32(c + pos + 24) == 0xFFFFFFFFu)
                        skip += 8;
                    if (le32(c + pos + 20) == 0xFFFFFFFFu)
                        skip += 8;
                    if (zip64 + 4 + skip + 8 > extra.size()) {
                        setError(error, damaged);
                        return false;
                    }
                    localOffset = le64(z + skip);
                }
                QByteArray local;
                if (!readAt(fd.get(), qint64(localOffset), 30, local)
                    || le32(reinterpret_cast<const uchar*>(local.constData())) != 0x04034b50) {
                    setError(error, damaged);
                    return false;
                }
                const auto* l = reinterpret_cast<const uchar*>(local.constData());
                const int localNameLen = le16(l + 26);
                const int localExtraLen = le16(l + 28);
                QByteArray localExtra;
                if (!readAt(fd.get(), qint64(localOffset) + 30 + localNameLen, localExtraLen, localExtra)) {
                    setError(error, damaged);
                    return false;
                }
                const int localField = findExtraField(localExtra, kPlaceholderFieldId);
                if (localField < 0
                    || !writeAt(fd.get(), qint64(localOffset) + 30 + localNameLen + localField, idBytes, 2)
                    || !writeAt(fd.get(), qint64(cdOffset) + pos + 46 + nameLen + field, idBytes, 2)) {
                    setError(error, damaged);
                    return false;
                }
                ++patched;
            }
            pos += 46 + nameLen + extraLen + commentLen;
        }
        if (patched != expected) {
            setError(error, damaged);
            return false;
        }
        return true;
    }

    // The 22 bytes of an archive without entries (libzip writes no file at all for one).
    bool writeEmptyArchive(const QString& path)
    {
        QByteArray eocd(22, '\0');
        eocd[0] = 0x50;
        eocd[1] = 0x4b;
        eocd[2] = 0x05;
        eocd[3] = 0x06;
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(eocd) == eocd.size()
            && file.flush();
    }

    struct WriteState
    {
        const WriteOptions* options = nullptr;
        int lastPercent = -1;
    };

    void progressCallback(zip_t*, double fraction, void* data)
    {
        auto* state = static_cast<WriteState*>(data);
        const int percent = qBound(0, int(fraction * 100.0), 100);
        if (percent != state->lastPercent && state->options->progress) {
            state->lastPercent = percent;
            state->options->progress(percent);
        }
    }

    int cancelCallback(zip_t*, void* data)
    {
        auto* state = static_cast<WriteState*>(data);
        return state->options->cancel && state->options->cancel() ? 1 : 0;
    }

} // namespace

QStringList alreadyCompressedSuffixes()
{
    return { QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"),
        QStringLiteral("webp"), QStringLiteral("heic"), QStringLiteral("zip"), QStringLiteral("kr6"),
        QStringLiteral("kr1"), QStringLiteral("kr3"), QStringLiteral("7z"), QStringLiteral("rar"),
        QStringLiteral("gz"), QStringLiteral("bz2"), QStringLiteral("xz"), QStringLiteral("docx"),
        QStringLiteral("xlsx"), QStringLiteral("pptx"), QStringLiteral("odt"), QStringLiteral("ods"),
        QStringLiteral("odp"), QStringLiteral("mp3"), QStringLiteral("mp4"), QStringLiteral("mov") };
}

bool listArchive(
    const QString& archivePath, QList<EntryInfo>& entries, QString* error, const ReadLimits& limits)
{
    entries.clear();
    ZipHandle archive = openForReading(archivePath, error);
    if (!archive)
        return false;
    std::vector<CheckedEntry> checked;
    if (!checkEntries(archive.get(), limits, checked, error))
        return false;
    for (const CheckedEntry& e : checked)
        entries.append({ e.name, e.size });
    return true;
}

bool extractArchive(const QString& archivePath, const QString& folder, QStringList* created, QString* error,
    const ReadLimits& limits, const ProgressCallback& progress)
{
    if (created)
        created->clear();
    ZipHandle archive = openForReading(archivePath, error);
    if (!archive)
        return false;
    std::vector<CheckedEntry> entries;
    if (!checkEntries(archive.get(), limits, entries, error))
        return false;

    Fd dir(::open(QFile::encodeName(folder).constData(), O_DIRECTORY | O_RDONLY | O_CLOEXEC));
    if (dir.get() < 0) {
        setError(error,
            QStringLiteral("impossibile accedere alla cartella %1 (%2)").arg(folder, systemError(errno)));
        return false;
    }
    qint64 total = 0;
    for (const CheckedEntry& e : entries)
        total += e.size;
    struct statvfs vfs;
    if (::fstatvfs(dir.get(), &vfs) == 0 && qint64(vfs.f_bavail) * qint64(vfs.f_frsize) < total) {
        setError(error, QStringLiteral("spazio su disco insufficiente"));
        return false;
    }

    QList<QByteArray> written;
    auto rollback = [&] {
        for (const QByteArray& name : written)
            ::unlinkat(dir.get(), name.constData(), 0);
        if (created)
            created->clear();
    };
    std::vector<char> buffer(kBufferSize);
    qint64 done = 0;
    int lastPercent = -1;
    auto report = [&] {
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        if (progress && percent != lastPercent) {
            lastPercent = percent;
            progress(percent);
        }
    };
    report();
    for (const CheckedEntry& entry : entries) {
        const QByteArray localName = QFile::encodeName(entry.name);
        Fd out(::openat(
            dir.get(), localName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (out.get() < 0) {
            setError(error,
                QStringLiteral("impossibile creare il file \"%1\" (%2)").arg(entry.name, systemError(errno)));
            rollback();
            return false;
        }
        written.append(localName);
        const bool ok = readEntry(
            archive.get(), entry, buffer,
            [&](const char* data, qint64 size) {
                if (!writeAll(out.get(), data, size)) {
                    setError(error,
                        QStringLiteral("impossibile scrivere il file \"%1\" (%2)")
                            .arg(entry.name, systemError(errno)));
                    return false;
                }
                done += size;
                report();
                return true;
            },
            error);
        if (!ok) {
            rollback();
            return false;
        }
        if (entry.mtime > 0) {
            const struct timespec times[2] = { { entry.mtime, 0 }, { entry.mtime, 0 } };
            ::futimens(out.get(), times);
        }
        if (::close(out.release()) != 0) {
            setError(error,
                QStringLiteral("impossibile scrivere il file \"%1\" (%2)")
                    .arg(entry.name, systemError(errno)));
            rollback();
            return false;
        }
        if (created)
            created->append(entry.name);
    }
    if (progress && lastPercent != 100)
        progress(100);
    return true;
}

bool verifyArchive(const QString& archivePath, const QStringList& expectedNames, QString* error)
{
    ZipHandle archive = openForReading(archivePath, error);
    if (!archive)
        return false;
    ReadLimits limits;
    limits.maxEntries = qMax<qint64>(limits.maxEntries, expectedNames.size());
    limits.maxTotalSize = std::numeric_limits<qint64>::max() / 2;
    std::vector<CheckedEntry> entries;
    if (!checkEntries(archive.get(), limits, entries, error))
        return false;
    if (int(entries.size()) != expectedNames.size()) {
        setError(error, QStringLiteral("l'archivio scritto non contiene tutti i file"));
        return false;
    }
    std::vector<char> buffer(kBufferSize);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name != expectedNames[int(i)]) {
            setError(error, QStringLiteral("nome errato nell'archivio scritto: \"%1\"").arg(entries[i].name));
            return false;
        }
        if (!readEntry(
                archive.get(), entries[i], buffer, [](const char*, qint64) { return true; }, error))
            return false;
    }
    return true;
}

bool renameNoReplace(const QString& from, const QString& to, QString* error)
{
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    int rc = ::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // File systems without RENAME_NOREPLACE: check first (a small race, but never a silent
        // replacement of a file that was already there).
        struct stat st;
        if (::lstat(dst.constData(), &st) == 0) {
            errno = EEXIST;
            rc = -1;
        } else {
            rc = ::rename(src.constData(), dst.constData());
        }
    }
    if (rc != 0) {
        setError(
            error, QStringLiteral("impossibile rinominare %1 in %2 (%3)").arg(from, to, systemError(errno)));
        return false;
    }
    syncPath(folderOf(to), true);
    return true;
}

// --- AtomicArchiveWriter ------------------------------------------------------------------------

struct AtomicArchiveWriter::Private
{
    QString target;
    QString temporary;
    QString error;
    bool written = false;
    bool committed = false;
};

AtomicArchiveWriter::AtomicArchiveWriter(const QString& targetPath)
    : d(std::make_unique<Private>())
{
    d->target = QFileInfo(targetPath).absoluteFilePath();
}

AtomicArchiveWriter::~AtomicArchiveWriter() { discard(); }

QString AtomicArchiveWriter::temporaryPath() const { return d->temporary; }

QString AtomicArchiveWriter::errorString() const { return d->error; }

void AtomicArchiveWriter::discard()
{
    if (!d->committed && !d->temporary.isEmpty()) {
        ::unlink(QFile::encodeName(d->temporary).constData());
        d->temporary.clear();
    }
    d->written = false;
}

bool AtomicArchiveWriter::write(const QList<WriteEntry>& entries, const WriteOptions& options)
{
    discard();
    d->error.clear();
    d->committed = false;

    QSet<QString> seen;
    QStringList names;
    for (const WriteEntry& e : entries) {
        const QString problem = entryNameProblem(e.name);
        if (!problem.isEmpty()) {
            d->error = problem;
            return false;
        }
        if (seen.contains(caseInsensitiveKey(e.name))) {
            d->error = QStringLiteral("nome ripetuto: \"%1\"").arg(e.name);
            return false;
        }
        seen.insert(caseInsensitiveKey(e.name));
        names.append(e.name);
    }

    const QFileInfo target(d->target);
    QByteArray pattern = QFile::encodeName(
        target.absolutePath() + QStringLiteral("/.~") + target.fileName() + QStringLiteral(".XXXXXX"));
    const int reserved = ::mkstemp(pattern.data());
    if (reserved < 0) {
        d->error = QStringLiteral("impossibile creare un file temporaneo in %1 (%2)")
                       .arg(target.absolutePath(), systemError(errno));
        return false;
    }
    ::close(reserved);
    d->temporary = QFile::decodeName(pattern);

    // The finished archive keeps the permissions of the document it replaces, without exec bits.
    mode_t mode = 0;
    struct stat targetStat;
    if (::stat(QFile::encodeName(d->target).constData(), &targetStat) == 0) {
        mode = targetStat.st_mode & 0666;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    if (entries.isEmpty()) {
        if (!writeEmptyArchive(d->temporary)) {
            d->error = QStringLiteral("impossibile scrivere l'archivio %1").arg(d->temporary);
            discard();
            return false;
        }
    } else {
        int code = 0;
        ZipHandle archive(zip_open(pattern.constData(), ZIP_TRUNCATE, &code));
        if (!archive) {
            d->error = QStringLiteral("impossibile creare l'archivio (%1)").arg(libzipError(code));
            discard();
            return false;
        }
        // Source archives stay open until the new archive is closed: libzip reads them then.
        std::map<QString, ZipHandle> sources;
        std::map<QString, std::map<QString, zip_uint64_t>> sourceIndex;
        int unicodeFields = 0;
        for (const WriteEntry& e : entries) {
            zip_source_t* source = nullptr;
            if (!e.sourceArchive.isEmpty()) {
                auto it = sources.find(e.sourceArchive);
                if (it == sources.end()) {
                    QString readError;
                    ZipHandle src = openForReading(e.sourceArchive, &readError);
                    std::vector<CheckedEntry> checked;
                    if (!src || !checkEntries(src.get(), ReadLimits {}, checked, &readError)) {
                        d->error
                            = QStringLiteral("impossibile leggere %1: %2").arg(e.sourceArchive, readError);
                        discard();
                        return false;
                    }
                    auto& index = sourceIndex[e.sourceArchive];
                    for (const CheckedEntry& c : checked)
                        index[c.name] = c.index;
                    it = sources.emplace(e.sourceArchive, std::move(src)).first;
                }
                const auto& index = sourceIndex[e.sourceArchive];
                const auto found = index.find(e.nameInArchive);
                if (found == index.end()) {
                    d->error
                        = QStringLiteral("\"%1\" non si trova in %2").arg(e.nameInArchive, e.sourceArchive);
                    discard();
                    return false;
                }
                source = zip_source_zip(
                    archive.get(), it->second.get(), found->second, ZIP_FL_COMPRESSED, 0, -1);
            } else {
                source = zip_source_file(archive.get(), QFile::encodeName(e.sourceFile).constData(), 0, -1);
            }
            if (!source) {
                d->error = QStringLiteral("impossibile aggiungere \"%1\" (%2)")
                               .arg(e.name, archiveError(archive.get()));
                discard();
                return false;
            }

            const NameEncoding encoding = chooseEntryNameEncoding(e.name);
            zip_int64_t index = -1;
            QByteArray unicodeField;
            if (encoding == NameEncoding::Cp850WithUnicodeField) {
                const QByteArray oem = encodeCp850(e.name);
                const QByteArray utf8 = e.name.toUtf8();
                const quint32 crc
                    = quint32(::crc32(0L, reinterpret_cast<const Bytef*>(oem.constData()), uInt(oem.size())));
                unicodeField.append(char(1));
                for (int shift = 0; shift < 32; shift += 8)
                    unicodeField.append(char((crc >> shift) & 0xFF));
                unicodeField.append(utf8);
                index = zip_file_add(archive.get(), oem.constData(), source, ZIP_FL_ENC_GUESS);
            }
            if (index < 0) {
                // Also the rare CP850 name whose bytes happen to look like UTF-8, which libzip
                // will not take as OEM text: such a name is stored as flagged UTF-8.
                unicodeField.clear();
                index = zip_file_add(archive.get(), e.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
            }
            if (index < 0) {
                zip_source_free(source);
                d->error = QStringLiteral("impossibile aggiungere \"%1\" (%2)")
                               .arg(e.name, archiveError(archive.get()));
                discard();
                return false;
            }
            bool ok
                = zip_file_set_external_attributes(archive.get(), zip_uint64_t(index), 0, ZIP_OPSYS_DOS, 0x20)
                == 0;
            if (ok && e.sourceArchive.isEmpty()) {
                const bool store
                    = options.storedSuffixes.contains(QFileInfo(e.name).suffix(), Qt::CaseInsensitive);
                ok = zip_set_file_compression(archive.get(), zip_uint64_t(index),
                         store ? ZIP_CM_STORE : ZIP_CM_DEFAULT,
                         store ? 0 : zip_uint32_t(qBound(1, options.compressionLevel, 9)))
                    == 0;
            }
            if (ok && !unicodeField.isEmpty()) {
                ok = zip_file_extra_field_set(archive.get(), zip_uint64_t(index), kPlaceholderFieldId,
                         ZIP_EXTRA_FIELD_NEW, reinterpret_cast<const zip_uint8_t*>(unicodeField.constData()),
                         zip_uint16_t(unicodeField.size()), ZIP_FL_LOCAL | ZIP_FL_CENTRAL)
                    == 0;
                ++unicodeFields;
            }
            if (!ok) {
                d->error = QStringLiteral("impossibile aggiungere \"%1\" (%2)")
                               .arg(e.name, archiveError(archive.get()));
                discard();
                return false;
            }
        }
        WriteState state;
        state.options = &options;
        zip_register_progress_callback_with_state(archive.get(), 0.01, progressCallback, nullptr, &state);
        zip_register_cancel_callback_with_state(archive.get(), cancelCallback, nullptr, &state);
        if (zip_close(archive.get()) != 0) {
            d->error
                = QStringLiteral("impossibile scrivere l'archivio (%1)").arg(archiveError(archive.get()));
            discard();
            return false;
        }
        (void)archive.release(); // closed and freed by zip_close
        if (unicodeFields > 0 && !activateUnicodeFields(d->temporary, unicodeFields, &d->error)) {
            discard();
            return false;
        }
    }

    const QByteArray tmp = QFile::encodeName(d->temporary);
    if (::chmod(tmp.constData(), mode) != 0 || !syncPath(d->temporary, false)) {
        d->error = QStringLiteral("impossibile scrivere l'archivio su disco (%1)").arg(systemError(errno));
        discard();
        return false;
    }
    QString verifyError;
    if (!verifyArchive(d->temporary, names, &verifyError)) {
        d->error = QStringLiteral("l'archivio scritto non è leggibile: %1").arg(verifyError);
        discard();
        return false;
    }
    d->written = true;
    return true;
}

bool AtomicArchiveWriter::commit(Replace replace)
{
    if (!d->written) {
        d->error = QStringLiteral("nessun archivio da salvare");
        return false;
    }
    if (replace == Replace::Yes) {
        if (::rename(QFile::encodeName(d->temporary).constData(), QFile::encodeName(d->target).constData())
            != 0) {
            d->error = QStringLiteral("impossibile rinominare %1 in %2 (%3)")
                           .arg(d->temporary, d->target, systemError(errno));
            return false;
        }
        syncPath(folderOf(d->target), true);
    } else if (!renameNoReplace(d->temporary, d->target, &d->error)) {
        return false;
    }
    d->committed = true;
    d->temporary.clear();
    return true;
}

} // namespace zipfile
