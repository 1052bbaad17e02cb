/*
 * Lists, extracts, verifies and writes flat zip archives with libzip, and reads or patches the
 * central directory directly where libzip's interface does not reach. Reading opens the archive,
 * checks the directory data of all entries, and then streams their content block by block into a
 * sink. Writing builds a temporary file beside the target, patches its name fields, reads it back
 * and flushes it; commit() then renames it onto the target, after a backup if one is asked for.
 * commit() needs a successful write() before it, and discard() removes a temporary file that was
 * not committed.
 */
#include "platform/zip/ZipArchive.h"

#include "platform/zip/EntryName.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QStringDecoder>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <limits>
#include <map>
#include <signal.h>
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
    // Both ids take two bytes, so exchanging one for the other in the finished file changes no
    // length and no offset.
    constexpr quint16 kUnicodePathFieldId = 0x7075;
    // One MiB, the block size for inflating entries and for copying files.
    constexpr qint64 kBufferSize = 1 << 20;

    // zip_discard() frees the handle without writing changes, which suits archives opened for
    // reading and builds given up halfway. A successful zip_close() frees the handle itself, so
    // the owner must then release it instead of letting this deleter run.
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

    // Owns one file descriptor and closes it on every way out of a scope; -1 means it holds none.
    // Copying is disabled because two owners would close the same number twice, and the second
    // close could hit a descriptor opened in between.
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
        // Hands the descriptor to the caller, who can then check the result of close(); reset()
        // and the destructor ignore it.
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

    QString libzipError(const zip_error_t* e)
    {
        // A system error carries an errno, which names the cause more exactly than libzip's own
        // code, so it is used first.
        if (zip_error_system_type(e) == ZIP_ET_SYS && zip_error_code_system(e) != 0)
            return systemErrorText(zip_error_code_system(e));
        // Codes with an errno counterpart go through systemErrorText(), so that the same cause has
        // the same wording whether libzip or a system call reported it.
        switch (zip_error_code_zip(e)) {
        case ZIP_ER_EXISTS:
            return systemErrorText(EEXIST);
        case ZIP_ER_NOENT:
            return systemErrorText(ENOENT);
        case ZIP_ER_MEMORY:
            return systemErrorText(ENOMEM);
        case ZIP_ER_RDONLY:
            return systemErrorText(EROFS);
        case ZIP_ER_CRC:
            return QStringLiteral("errore di CRC");
        case ZIP_ER_NOZIP:
            return QStringLiteral("il file non è un archivio zip");
        case ZIP_ER_INCONS:
            return QStringLiteral("archivio zip incoerente");
        case ZIP_ER_EOF:
            return QStringLiteral("archivio zip troncato");
        case ZIP_ER_COMPNOTSUPP:
            return QStringLiteral("metodo di compressione non supportato");
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD:
            return QStringLiteral("archivio cifrato");
        case ZIP_ER_CANCELLED:
            return QStringLiteral("operazione annullata");
        default:
            // zip_error_strerror() takes a non-const pointer because it keeps the text it builds
            // inside the error object, hence the cast.
            return QString::fromUtf8(zip_error_strerror(const_cast<zip_error_t*>(e)));
        }
    }

    // For a failed zip_open(), which leaves no archive to ask for its error. A temporary error
    // object is filled from the two codes and passed to the overload above.
    QString libzipError(int code, int systemCode = 0)
    {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        // The errno that the caller saved is put in explicitly, as the current errno may have
        // changed since the failure.
        if (systemCode != 0 && zip_error_system_type(&e) == ZIP_ET_SYS)
            zip_error_set(&e, code, systemCode);
        // The text is copied into a QString before zip_error_fini() frees what the error object
        // holds.
        const QString text = libzipError(&e);
        zip_error_fini(&e);
        return text;
    }

    QString archiveError(zip_t* archive) { return libzipError(zip_get_error(archive)); }

    QString fileError(zip_file_t* file) { return libzipError(zip_file_get_error(file)); }

    // --- Raw access to the central directory --------------------------------------------------------

    quint16 le16(const uchar* p) { return quint16(p[0] | (p[1] << 8)); }
    // Zip numbers are little-endian and can start at any address, so they are put together byte by
    // byte: 50 4B 01 02 gives 0x02014b50. Each byte is widened first, because shifting a high byte
    // by 24 as a plain int would reach the sign bit.
    quint32 le32(const uchar* p)
    {
        return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
    }
    quint64 le64(const uchar* p) { return quint64(le32(p)) | (quint64(le32(p + 4)) << 32); }

    // Fills out with exactly size bytes or fails; reaching the end of the file early counts as
    // failure. On false the content of out must not be used, since it already has its full size
    // but may be filled in part.
    bool readAt(int fd, qint64 offset, qint64 size, QByteArray& out)
    {
        if (size < 0 || offset < 0)
            return false;
        out.resize(size);
        qint64 done = 0;
        while (done < size) {
            // pread() may return less than was asked, so the loop goes on from what is done. It
            // leaves the descriptor's file position alone.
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
        // A short write counts as failure and is not continued; the callers write two bytes at a
        // time.
        return ::pwrite(fd, data, size_t(size), off_t(offset)) == ssize_t(size);
    }

    // Offset in \a fields of the extra field \a id, or -1.
    int findExtraField(const QByteArray& fields, quint16 id)
    {
        const auto* p = reinterpret_cast<const uchar*>(fields.constData());
        int pos = 0;
        // Each extra field is a two-byte id, a two-byte length and the data. The result is the
        // offset of the id: a caller adds 4 to reach the data, or writes at the offset itself to
        // change the id.
        while (pos + 4 <= fields.size()) {
            const quint16 fieldId = le16(p + pos);
            const int len = le16(p + pos + 2);
            // A length that runs past the end makes the rest unreadable as fields, so the search
            // stops as if the id were absent.
            if (pos + 4 + len > fields.size())
                return -1;
            if (fieldId == id)
                return pos;
            pos += 4 + len;
        }
        return -1;
    }

    /// The central directory of the archive open as \a fd, as stored, and its offset in the file.
    bool readCentralDirectory(int fd, QByteArray& cd, qint64& cdOffset)
    {
        struct stat st;
        if (::fstat(fd, &st) != 0)
            return false;
        const qint64 fileSize = st.st_size;
        // The end record has 22 fixed bytes and a comment of up to 65535; the 20 bytes more leave
        // room for the zip64 locator in front of it. A smaller file is read whole.
        const qint64 tailSize = qMin<qint64>(fileSize, 22 + 65535 + 20);
        QByteArray tail;
        if (tailSize < 22 || !readAt(fd, fileSize - tailSize, tailSize, tail))
            return false;
        const auto* t = reinterpret_cast<const uchar*>(tail.constData());
        qint64 eocd = -1;
        for (qint64 i = tailSize - 22; i >= 0; --i) {
            // The comment length must lead exactly to the end of the file, so signature bytes that
            // happen to lie inside a comment are not taken for the record. Without a comment the
            // first try matches: i is tailSize - 22 and the length is 0.
            if (le32(t + i) == 0x06054b50 && i + 22 + le16(t + i + 20) == tailSize) {
                eocd = i;
                break;
            }
        }
        if (eocd < 0)
            return false;
        quint64 size = le32(t + eocd + 12);
        quint64 offset = le32(t + eocd + 16);
        // All ones in one of these fields means that the real value did not fit and stands in the
        // zip64 end record.
        if (size == 0xFFFFFFFFu || offset == 0xFFFFFFFFu || le16(t + eocd + 10) == 0xFFFF) {
            // The zip64 locator takes the 20 bytes directly before the end record and gives, at
            // offset 8, the place of the 64-bit record.
            if (eocd < 20 || le32(t + eocd - 20) != 0x07064b50)
                return false;
            QByteArray record;
            const quint64 recordOffset = le64(t + eocd - 20 + 8);
            // Compared unsigned before the conversion to qint64, as a value of 2^63 or more would
            // turn negative. 56 bytes are the fixed part of the record and include the size at 40
            // and the offset at 48.
            if (recordOffset > quint64(fileSize) || !readAt(fd, qint64(recordOffset), 56, record))
                return false;
            const auto* r = reinterpret_cast<const uchar*>(record.constData());
            if (le32(r) != 0x06064b50)
                return false;
            size = le64(r + 40);
            offset = le64(r + 48);
        }
        // Written as a subtraction because offset + size could wrap around in 64 bits. The first
        // test makes sure that the subtraction itself stays at or above zero.
        if (size > quint64(fileSize) || offset > quint64(fileSize) - size)
            return false;
        cdOffset = qint64(offset);
        return readAt(fd, cdOffset, qint64(size), cd);
    }

    /// The names of the central directory, byte for byte with their stored length, in order.
    bool readRawNames(const QString& path, QList<QByteArray>& names)
    {
        names.clear();
        Fd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
        QByteArray cd;
        qint64 cdOffset = 0;
        if (fd.get() < 0 || !readCentralDirectory(fd.get(), cd, cdOffset))
            return false;
        const auto* c = reinterpret_cast<const uchar*>(cd.constData());
        qint64 pos = 0;
        // A directory record has 46 fixed bytes followed by name, extra fields and comment, whose
        // lengths stand at 28, 30 and 32. With a name of 9 bytes, 36 of extra fields and no
        // comment, the next record starts 91 bytes further on.
        while (pos + 46 <= cd.size() && le32(c + pos) == 0x02014b50) {
            const int nameLen = le16(c + pos + 28);
            const int extraLen = le16(c + pos + 30);
            const int commentLen = le16(c + pos + 32);
            if (pos + 46 + nameLen + extraLen + commentLen > cd.size())
                return false;
            // Taken by its stored length, so a NUL inside the name survives here; the names that
            // libzip returns are C strings and end at the first NUL.
            names.append(cd.mid(pos + 46, nameLen));
            pos += 46 + nameLen + extraLen + commentLen;
        }
        // Bytes that do not start with a record signature end the walk without an error.
        // checkEntries() notices a list cut short by comparing its length with libzip's count.
        return true;
    }

    bool hasControlByte(const QByteArray& name)
    {
        for (char ch : name) {
            const auto b = static_cast<unsigned char>(ch);
            if (b < 0x20 || b == 0x7F)
                return true;
        }
        return false;
    }

    QString shownRawName(const QByteArray& name)
    {
        QString text;
        for (char ch : name) {
            const auto b = static_cast<unsigned char>(ch);
            // Control bytes are written out, so 0x0A appears as \x0a and the message stays on one
            // line. The other bytes are shown as CP850, because this runs before the encoding of
            // the name has been worked out.
            if (b < 0x20 || b == 0x7F)
                text += QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0'));
            else
                text += decodeCp850(QByteArray(1, ch));
        }
        return text;
    }

    QString repeatedNameText(const QString& name)
    {
        return QStringLiteral("nome ripetuto nell'archivio: \"%1\"").arg(name);
    }

    /// The first name of \a names that comes again (decoded as UTF-8 where it is, else as CP850).
    QString firstRepeatedName(const QList<QByteArray>& names)
    {
        QSet<QByteArray> seen;
        for (const QByteArray& name : names) {
            // Compares the stored bytes exactly. Names that differ in case alone are left to the
            // check in checkEntries().
            if (seen.contains(name)) {
                const QString utf8 = QString::fromUtf8(name);
                // fromUtf8() puts U+FFFD in place of invalid bytes, so the name was UTF-8 exactly
                // when encoding it again gives the same bytes. A lone 0x85 fails this and is shown
                // as "à" from CP850.
                return utf8.toUtf8() == name ? utf8 : decodeCp850(name);
            }
            seen.insert(name);
        }
        return {};
    }

    // Returns a null handle after writing the reason to error. Listing, extracting, verifying and
    // copying from another archive all begin here, so they share these messages.
    ZipHandle openForReading(const QString& path, QString* error)
    {
        int code = 0;
        zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        // Saved at once, because the calls made for the error message can change errno.
        const int systemCode = errno;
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
                setError(error,
                    QStringLiteral("impossibile leggere il file (%1)").arg(libzipError(code, systemCode)));
                break;
            case ZIP_ER_EXISTS: {
                // The consistency check of the opening finds two entries with the same name.
                QList<QByteArray> names;
                // There is no archive handle to ask after a failed opening, so the name is looked
                // up in the raw directory. If that cannot be read, or no two names have equal
                // bytes, the message below does without a name.
                const QString name = readRawNames(path, names) ? firstRepeatedName(names) : QString();
                if (!name.isEmpty()) {
                    setError(error, repeatedNameText(name));
                    break;
                }
                setError(error, QStringLiteral("archivio zip danneggiato (nome ripetuto)"));
                break;
            }
            default:
                setError(error,
                    QStringLiteral("archivio zip danneggiato (%1)").arg(libzipError(code, systemCode)));
                break;
            }
        }
        return ZipHandle(archive);
    }

    bool isValidUtf8(const QByteArray& bytes)
    {
        // Stateless makes a sequence cut off at the end an error; otherwise the decoder would keep
        // it and wait for more input.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoder does its work when its result is converted to a QString, so hasError() means
        // something only after this line.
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
        // The bytes C3 A0 from a Unix archive become "à", while the same bytes from a DOS or
        // Windows archive become "├á". Unix bytes that are not valid UTF-8 fall back to CP850 too.
        if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) == 0
            && opsys == ZIP_OPSYS_UNIX && isValidUtf8(bytes))
            name = QString::fromUtf8(bytes);
        else
            name = decodeCp850(bytes);
        return true;
    }

    // What is kept of an entry once it has passed the checks: libzip's index for opening it, the
    // decoded name and the declared sizes. readEntry() later holds the real content against these
    // sizes. An mtime of 0 stands for no known time.
    struct CheckedEntry
    {
        zip_uint64_t index = 0;
        QString name;
        qint64 size = 0;
        qint64 compressedSize = 0;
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
            // Unix tools keep the file mode in the upper 16 bits. A type of 0 means that none was
            // recorded and is accepted as a file; folders, symbolic links and devices have another
            // type and are refused.
            const zip_uint32_t type = (attributes >> 16) & S_IFMT;
            if (type != 0 && type != S_IFREG)
                return false;
        }
        return true;
    }

    /// True when \a inflated bytes of an entry of \a compressed bytes are more than a document holds.
    bool exceedsRatio(const ReadLimits& limits, qint64 inflated, qint64 compressed)
    {
        // The floor lets small, very repetitive files through. With a floor of 1000 and a ratio of
        // 100, 5000 bytes from 40 give 125 and are refused, while 5000 from 60 give 83 and pass.
        // An entry of 0 compressed bytes counts as 1, which avoids a division by zero.
        return inflated > limits.ratioFloor && inflated / qMax<qint64>(compressed, 1) >= limits.maxRatio;
    }

    QString ratioText(const QString& name)
    {
        return QStringLiteral("rapporto di compressione non plausibile per \"%1\"").arg(name);
    }

    /// The checks of one entry before a byte of it is read; \a raw is its name as stored.
    bool checkEntry(
        zip_t* archive, const QByteArray& raw, const ReadLimits& limits, CheckedEntry& entry, QString* error)
    {
        // Done on the stored bytes, before decoding: decodeEntryName() works on C strings and
        // would see a name with a NUL inside only up to that NUL.
        if (hasControlByte(raw)) {
            setError(error, QStringLiteral("carattere di controllo nel nome \"%1\"").arg(shownRawName(raw)));
            return false;
        }
        if (!decodeEntryName(archive, entry.index, entry.name)) {
            setError(error, QStringLiteral("archivio zip danneggiato (%1)").arg(archiveError(archive)));
            return false;
        }
        const QString problem = entryNameProblem(entry.name);
        if (!problem.isEmpty()) {
            setError(error, problem);
            return false;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        // Both sizes must be known, because the size and ratio limits and the final length check
        // in readEntry() are built on them.
        if (zip_stat_index(archive, entry.index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
            || !(st.valid & ZIP_STAT_COMP_SIZE)) {
            setError(error, QStringLiteral("archivio zip danneggiato (%1)").arg(archiveError(archive)));
            return false;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            setError(error, QStringLiteral("file cifrato nell'archivio: \"%1\"").arg(entry.name));
            return false;
        }
        // The second argument 0 asks whether the method can be decompressed.
        if ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0)) {
            setError(error, QStringLiteral("metodo di compressione non supportato: \"%1\"").arg(entry.name));
            return false;
        }
        if (!isPlainFile(archive, entry.index)) {
            setError(error, QStringLiteral("l'elemento \"%1\" dell'archivio non è un file").arg(entry.name));
            return false;
        }
        // Compared unsigned before the conversion to qint64 below, where a huge value would turn
        // negative and pass as small. It also bounds each size, so that the running total in
        // checkEntries() can be added up without overflow.
        if (st.size > zip_uint64_t(limits.maxTotalSize) || st.comp_size > zip_uint64_t(limits.maxTotalSize)) {
            setError(error, QStringLiteral("il contenuto dell'archivio è troppo grande"));
            return false;
        }
        entry.size = qint64(st.size);
        entry.compressedSize = qint64(st.comp_size);
        entry.mtime = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0;
        return true;
    }

    // Checks all entries before any content is read, so that extraction creates no file for an
    // archive refused here. On failure entries may hold those accepted so far, and callers must
    // not use them.
    bool checkEntries(zip_t* archive, const QString& path, const ReadLimits& limits,
        std::vector<CheckedEntry>& entries, QString* error)
    {
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        QList<QByteArray> rawNames;
        const qint64 fileSize = QFileInfo(path).size();
        // Raw names and libzip entries are paired by position, rawNames[i] with index i, which
        // makes sense only when both lists have the same length.
        if (count < 0 || !readRawNames(path, rawNames) || rawNames.size() != count) {
            setError(error, QStringLiteral("archivio zip danneggiato"));
            return false;
        }
        // Stands before the reserve() below, so the memory set aside is bounded by the limit and
        // not by the archive's own count.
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
            if (!checkEntry(archive, rawNames[qsizetype(i)], limits, entry, error))
                return false;
            // What a lying directory declares counts no further than the archive's own bytes.
            entry.compressedSize = qMin(entry.compressedSize, fileSize);
            if (exceedsRatio(limits, entry.size, entry.compressedSize)) {
                setError(error, ratioText(entry.name));
                return false;
            }
            // "Foto.jpg" and "foto.JPG" have the same key and are refused, since on Windows the
            // second would land on the first.
            const QString key = caseInsensitiveKey(entry.name);
            if (seen.contains(key)) {
                setError(error, repeatedNameText(entry.name));
                return false;
            }
            seen.insert(key);
            // The sum is tested before it is taken over, so total stays at or below the limit.
            if (total + entry.size > limits.maxTotalSize) {
                setError(error, QStringLiteral("il contenuto dell'archivio è troppo grande"));
                return false;
            }
            total += entry.size;
            entries.push_back(entry);
        }
        return true;
    }

    /// Reads one entry in full, handing each block to \a sink; checks the size against the directory
    /// and lets libzip check the CRC at the end.
    template <typename Sink>
    bool readEntry(zip_t* archive, const CheckedEntry& entry, const ReadLimits& limits,
        std::vector<char>& buffer, Sink&& sink, QString* error)
    {
        ZipFileHandle file(zip_fopen_index(archive, entry.index, 0));
        if (!file) {
            setError(error,
                QStringLiteral("impossibile leggere \"%1\" (%2)").arg(entry.name, archiveError(archive)));
            return false;
        }
        qint64 done = 0;
        for (;;) {
            // The last call returns 0 at the end of the entry, or a negative value when the CRC
            // does not match. The loop therefore has to run until one of them comes, even if all
            // declared bytes have already arrived.
            const zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
            if (n < 0) {
                const int code = zip_error_code_zip(zip_file_get_error(file.get()));
                if (code == ZIP_ER_CRC)
                    setError(error, QStringLiteral("errore di CRC in \"%1\"").arg(entry.name));
                else
                    setError(error,
                        QStringLiteral("impossibile leggere \"%1\" (%2)")
                            .arg(entry.name, fileError(file.get())));
                return false;
            }
            if (n == 0)
                break;
            done += n;
            // Tested before the sink gets the block, so content longer than declared is stopped
            // without writing the block that goes over.
            if (done > entry.size) {
                setError(error, QStringLiteral("dimensione errata di \"%1\" nell'archivio").arg(entry.name));
                return false;
            }
            // Repeats the ratio check with the bytes really produced, against the compressed size
            // capped in checkEntries().
            if (exceedsRatio(limits, done, entry.compressedSize)) {
                setError(error, ratioText(entry.name));
                return false;
            }
            // The sink has to set the error text itself; this function only passes the failure on.
            if (!sink(buffer.data(), qint64(n)))
                return false;
        }
        // Catches content that ends too early; too much was stopped in the loop.
        if (done != entry.size) {
            setError(error, QStringLiteral("dimensione errata di \"%1\" nell'archivio").arg(entry.name));
            return false;
        }
        return true;
    }

    bool writeAll(int fd, const char* data, qint64 size)
    {
        while (size > 0) {
            // write() may take less than it was given, so the pointer moves on and the rest is
            // tried again. An interrupted call is repeated and any other error ends with errno
            // still set for the caller's message.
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
        // Flushing a folder makes a rename inside it last through a loss of power; flushing the
        // file alone covers its content but not its new name.
        return ::fsync(fd.get()) == 0;
    }

    QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

    /// Turns every placeholder field of the archive at \a path into a Unicode Path field, in the
    /// central directory and in the local headers; \a expected is how many entries carry one.
    bool activateUnicodeFields(const QString& path, int expected, QString* error)
    {
        const QString damaged = QStringLiteral("impossibile completare i nomi dell'archivio");
        Fd fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC));
        QByteArray cd;
        qint64 cdOffset = 0;
        if (fd.get() < 0 || !readCentralDirectory(fd.get(), cd, cdOffset)) {
            setError(error, damaged);
            return false;
        }
        // The id in little-endian order, 75 70, as it has to stand in the file.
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
                // Offset 42 of the directory record holds the position of the entry's local
                // header, which carries its own copy of the extra fields.
                quint64 localOffset = le32(c + pos + 42);
                if (localOffset == 0xFFFFFFFFu) {
                    const int zip64 = findExtraField(extra, 0x0001);
                    if (zip64 < 0) {
                        setError(error, damaged);
                        return false;
                    }
                    const auto* z = reinterpret_cast<const uchar*>(extra.constData()) + zip64 + 4;
                    // The zip64 field lists the uncompressed size, the compressed size and the
                    // local offset in this order, each present only when its 32-bit counterpart is
                    // all ones. With both sizes moved there, the offset starts 16 bytes into the
                    // data; with neither, at 0.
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
                // The signature is checked before anything is written, so a wrong offset cannot
                // lead to a change in the middle of some other data.
                if (!readAt(fd.get(), qint64(localOffset), 30, local)
                    || le32(reinterpret_cast<const uchar*>(local.constData())) != 0x04034b50) {
                    setError(error, damaged);
                    return false;
                }
                const auto* l = reinterpret_cast<const uchar*>(local.constData());
                // The lengths are read from the local header itself, since its extra fields need
                // not match those in the central directory.
                const int localNameLen = le16(l + 26);
                const int localExtraLen = le16(l + 28);
                QByteArray localExtra;
                // The local extra fields follow 30 fixed bytes and the name: for a header at 0
                // with a name of 9 bytes they start at 39.
                if (!readAt(fd.get(), qint64(localOffset) + 30 + localNameLen, localExtraLen, localExtra)) {
                    setError(error, damaged);
                    return false;
                }
                const int localField = findExtraField(localExtra, kPlaceholderFieldId);
                // Both copies of the id must change, as readers may use either one. If the second
                // write fails the file is left half patched, but write() then throws the temporary
                // file away.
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
        // add() counted the entries that were given a placeholder. Any other number here means
        // that an entry was missed and would keep the private id, which readers do not know.
        if (patched != expected) {
            setError(error, damaged);
            return false;
        }
        return true;
    }

    // The 22 bytes of an archive without entries (libzip writes no file at all for one).
    bool writeEmptyArchive(const QString& path)
    {
        // After the signature all fields are zero: no entries, a directory of size 0 at offset 0
        // and no comment.
        QByteArray eocd(22, '\0');
        eocd[0] = 0x50;
        eocd[1] = 0x4b;
        eocd[2] = 0x05;
        eocd[3] = 0x06;
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(eocd) == eocd.size()
            && file.flush();
    }

} // namespace

QStringList alreadyCompressedSuffixes()
{
    // Lower case and without the dot, the form in which add() compares suffixes, ignoring case.
    // QFileInfo::suffix() takes what follows the last dot, so "gz" also matches "a.tar.gz".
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
    // Emptied first and filled after all checks have passed, so a failed call leaves an empty
    // list. No content is read; the sizes are those the directory declares.
    entries.clear();
    ZipHandle archive = openForReading(archivePath, error);
    if (!archive)
        return false;
    std::vector<CheckedEntry> checked;
    if (!checkEntries(archive.get(), archivePath, limits, checked, error))
        return false;
    for (const CheckedEntry& e : checked)
        entries.append({ e.name, e.size });
    return true;
}

// Extracts all entries or none: when one fails, the files created by this call are removed again
// and created is emptied. The folder must already exist.
bool extractArchive(const QString& archivePath, const QString& folder, QStringList* created, QString* error,
    const ReadLimits& limits, const ProgressCallback& progress)
{
    if (created)
        created->clear();
    ZipHandle archive = openForReading(archivePath, error);
    if (!archive)
        return false;
    std::vector<CheckedEntry> entries;
    if (!checkEntries(archive.get(), archivePath, limits, entries, error))
        return false;

    // Files are created and removed relative to this descriptor, so they all go to the same folder
    // even if its path is renamed in the meantime.
    Fd dir(::open(QFile::encodeName(folder).constData(), O_DIRECTORY | O_RDONLY | O_CLOEXEC));
    if (dir.get() < 0) {
        setError(error,
            QStringLiteral("impossibile accedere alla cartella %1 (%2)").arg(folder, systemErrorText(errno)));
        return false;
    }
    qint64 total = 0;
    for (const CheckedEntry& e : entries)
        total += e.size;
    struct statvfs vfs;
    // Compares the space open to ordinary users, free blocks times block size, with the sum of the
    // declared sizes. When the file system cannot be asked, extraction goes ahead and a full disk
    // shows up as a write error.
    if (::fstatvfs(dir.get(), &vfs) == 0 && qint64(vfs.f_bavail) * qint64(vfs.f_frsize) < total) {
        setError(error, QStringLiteral("spazio su disco insufficiente"));
        return false;
    }

    QList<QByteArray> written;
    // Removes just the names in written, which are added after an exclusive creation succeeds, so
    // files that were in the folder before stay untouched.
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
        // 512 of 2048 bytes give 25. With nothing to write, the result is 100, which avoids
        // dividing by zero. The callback runs when the whole number changes, not for each block.
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        if (progress && percent != lastPercent) {
            lastPercent = percent;
            progress(percent);
        }
    };
    report();
    for (const CheckedEntry& entry : entries) {
        const QByteArray localName = QFile::encodeName(entry.name);
        // O_EXCL makes an existing file or link of that name an error instead of overwriting it.
        // The mode 0600 lets nobody but the owner read the new file.
        Fd out(::openat(
            dir.get(), localName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (out.get() < 0) {
            setError(error,
                QStringLiteral("impossibile creare il file \"%1\" (%2)")
                    .arg(entry.name, systemErrorText(errno)));
            rollback();
            return false;
        }
        // Noted before the first byte is written, so that a half-written file is rolled back too.
        written.append(localName);
        const bool ok = readEntry(
            archive.get(), entry, limits, buffer,
            [&](const char* data, qint64 size) {
                if (!writeAll(out.get(), data, size)) {
                    setError(error,
                        QStringLiteral("impossibile scrivere il file \"%1\" (%2)")
                            .arg(entry.name, systemErrorText(errno)));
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
        // Set after the last write, because each write would move the modification time to now. A
        // failure here is ignored: the content is complete without it.
        if (entry.mtime > 0) {
            const struct timespec times[2] = { { entry.mtime, 0 }, { entry.mtime, 0 } };
            ::futimens(out.get(), times);
        }
        // Some file systems report a failed write only on closing, so the result counts. The
        // descriptor is released first so that the destructor does not close it again.
        if (::close(out.release()) != 0) {
            setError(error,
                QStringLiteral("impossibile scrivere il file \"%1\" (%2)")
                    .arg(entry.name, systemErrorText(errno)));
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

// Reads a finished archive from beginning to end and compares it with what should be in it. The
// names must come in the same order as the entries, not just be the same set.
bool verifyArchive(const QString& archivePath, const QStringList& expectedNames, QString* error)
{
    ZipHandle archive = openForReading(archivePath, error);
    if (!archive)
        return false;
    ReadLimits limits;
    // An archive with more files than the reading limit must still pass, so the limit grows to the
    // number expected.
    limits.maxEntries = qMax<qint64>(limits.maxEntries, expectedNames.size());
    // Half the range of qint64 leaves room for checkEntries() to add one entry size to the total
    // without overflow.
    limits.maxTotalSize = std::numeric_limits<qint64>::max() / 2;
    std::vector<CheckedEntry> entries;
    if (!checkEntries(archive.get(), archivePath, limits, entries, error))
        return false;
    if (int(entries.size()) != expectedNames.size()) {
        setError(error, QStringLiteral("l'archivio scritto non contiene tutti i file"));
        return false;
    }
    std::vector<char> buffer(kBufferSize);
    for (size_t i = 0; i < entries.size(); ++i) {
        // These names were decoded again from the file, so a mistake in the CP850 bytes or in the
        // Unicode Path field shows up here.
        if (entries[i].name != expectedNames[int(i)]) {
            setError(error, QStringLiteral("nome errato nell'archivio scritto: \"%1\"").arg(entries[i].name));
            return false;
        }
        // The sink drops the data; reading to the end is what makes libzip check the CRC and
        // readEntry() check the length.
        if (!readEntry(
                archive.get(), entries[i], limits, buffer, [](const char*, qint64) { return true; }, error))
            return false;
    }
    return true;
}

bool renameNoReplace(const QString& from, const QString& to, QString* error)
{
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    // RENAME_NOREPLACE makes the kernel test for the target and rename in one step, so a file that
    // appears at the last moment is not overwritten.
    int rc = ::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // File systems without RENAME_NOREPLACE: check first (a small race, but never a silent
        // replacement of a file that was already there).
        struct stat st;
        // lstat() rather than stat(), so that a symbolic link pointing nowhere also counts as an
        // existing name.
        if (::lstat(dst.constData(), &st) == 0) {
            // Set by hand so that the shared error branch below reports an existing file, as the
            // kernel call would have done.
            errno = EEXIST;
            rc = -1;
        } else {
            rc = ::rename(src.constData(), dst.constData());
        }
    }
    if (rc != 0) {
        setError(error,
            QStringLiteral("impossibile rinominare %1 in %2 (%3)").arg(from, to, systemErrorText(errno)));
        return false;
    }
    // The result is ignored because the rename has already taken effect and reporting a failure
    // would be misleading.
    syncPath(folderOf(to), true);
    return true;
}

// Takes the error number as an argument, so a caller that has cleaning up to do can save errno
// first. Numbers without a case get the system's own text.
QString systemErrorText(int errnum)
{
    switch (errnum) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("spazio su disco insufficiente");
    case EROFS:
        return QStringLiteral("il disco o la cartella sono di sola lettura");
    case EACCES:
    case EPERM:
        return QStringLiteral("accesso negato");
    case EEXIST:
        return QStringLiteral("il file esiste già");
    case ENOENT:
        return QStringLiteral("file o cartella non trovati");
    case EIO:
        return QStringLiteral("errore di lettura o scrittura sul disco");
    case ENOMEM:
        return QStringLiteral("memoria insufficiente");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("il file è in uso");
    default:
        return QString::fromLocal8Bit(std::strerror(errnum));
    }
}

namespace {

    /// ".~" + file name + "." + pid + ".": how the temporary files of a writer for \a path begin.
    QString temporaryPrefix(const QString& path, qint64 pid)
    {
        // For "caso.zip" and process 4120 this gives ".~caso.zip.4120.". removeStaleTemporaries()
        // takes such names apart again, so the two must change together.
        return QStringLiteral(".~%1.%2.").arg(QFileInfo(path).fileName()).arg(pid);
    }

    QString temporaryPattern(const QString& path)
    {
        // The temporary file lies in the folder of the target because rename() works within one
        // file system only. mkstemp() replaces the six X.
        return QFileInfo(path).absoluteDir().filePath(
            temporaryPrefix(path, qint64(::getpid())) + QStringLiteral("XXXXXX"));
    }

    /// When process \a pid started (seconds since the epoch), or -1 when that cannot be read.
    qint64 processStartTime(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        QFile uptime(QStringLiteral("/proc/stat"));
        if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray line = stat.readAll();
        // The second field is the program name in parentheses, which may itself contain spaces and
        // parentheses, so counting starts after the last one.
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = close < 0 ? QList<QByteArray>() : line.mid(close + 2).split(' ');
        qint64 boot = -1;
        for (const QByteArray& l : uptime.readAll().split('\n')) {
            // The btime line of /proc/stat gives the time of the system start in seconds since the
            // epoch.
            if (l.startsWith("btime "))
                boot = l.mid(6).trimmed().toLongLong();
        }
        const long ticks = ::sysconf(_SC_CLK_TCK);
        if (fields.size() <= 19 || boot < 0 || ticks <= 0)
            return -1;
        // After the cut, fields[0] is the third field of the line, so fields[19] is the 22nd, the
        // start time in clock ticks since boot. With a boot at 1700000000 and 50000 ticks at 100 a
        // second, the result is 1700000500.
        return boot + fields[19].toLongLong() / ticks;
    }

    /// The writer \a pid of a file last changed at \a ctime may still be at work: a process of
    /// that pid runs, and it started before the file was changed (not a later process that got
    /// the same pid). The change time, not the modification time: a link keeps its file's
    /// modification time, but linking sets the change time.
    bool writerMayBeAlive(qint64 pid, qint64 ctime)
    {
        // kill() gives 0 and negative numbers a special meaning as process groups, and a number
        // too large for pid_t would change in the conversion.
        if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
            return false;
        // Signal 0 delivers nothing and just tests whether the process exists. EPERM also proves
        // that it does, under another user.
        if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
            return false;
        const qint64 started = processStartTime(pid);
        // The two seconds allow for the rounding of both times: for a change at 1000, a start at
        // 1002 still counts as the writer and one at 1003 does not. An unknown start time counts
        // as alive, so in doubt the file stays.
        return started < 0 || started <= ctime + 2;
    }

    /// Copies the file \a from to the new file \a to (mode \a mode), flushed to disk.
    bool copyFile(const QByteArray& from, const QByteArray& to, mode_t mode)
    {
        Fd in(::open(from.constData(), O_RDONLY | O_CLOEXEC));
        if (in.get() < 0)
            return false;
        // Fails with EEXIST when the name is taken, so an existing file is not written over. The
        // umask can take further bits away from mode.
        Fd out(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (out.get() < 0)
            return false;
        std::vector<char> buffer(kBufferSize);
        for (;;) {
            const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                break;
            if (!writeAll(out.get(), buffer.data(), n))
                return false;
        }
        // Both results count, since either call may be the first to report a failed write. On
        // failure the partial copy stays behind, and makeBackup() removes it.
        return ::fsync(out.get()) == 0 && ::close(out.release()) == 0;
    }

    /// Deflate makes the first 16 KiB of \a file no smaller (all of a small file): it is stored.
    bool looksIncompressible(const QString& file)
    {
        QFile f(file);
        // A file that cannot be opened, or is empty, is reported as compressible; the error, if
        // any, comes up when libzip reads the file.
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray sample = f.read(16 * 1024);
        if (sample.isEmpty())
            return false;
        // compressBound() gives the largest possible result, so compress2() cannot run out of room
        // even for random data.
        uLongf size = compressBound(uLong(sample.size()));
        std::vector<Bytef> out(size);
        if (::compress2(out.data(), &size, reinterpret_cast<const Bytef*>(sample.constData()),
                uLong(sample.size()), Z_BEST_SPEED)
            != Z_OK)
            return false;
        // zlib's header and checksum (6 bytes) are not part of a zip entry.
        return qint64(size) - 6 >= sample.size();
    }

    /// Removes a file at the end of a scope unless released.
    class RemoveGuard
    {
    public:
        explicit RemoveGuard(QByteArray path = {})
            : m_path(std::move(path))
        {
        }
        ~RemoveGuard()
        {
            if (!m_path.isEmpty())
                ::unlink(m_path.constData());
        }
        RemoveGuard(const RemoveGuard&) = delete;
        RemoveGuard& operator=(const RemoveGuard&) = delete;

    private:
        QByteArray m_path;
    };

    /// The new archive while its entries are added: libzip reads the sources when it is closed.
    class ArchiveBuilder
    {
    public:
        // Keeps references to both arguments, so they have to outlive the builder. Failures are
        // written straight into the caller's error text.
        ArchiveBuilder(const WriteOptions& options, QString& error)
            : m_options(options)
            , m_error(error)
        {
        }

        bool open(const QString& path)
        {
            int code = 0;
            // The file already exists, empty, because reserveTemporary() created it to hold the
            // name. ZIP_TRUNCATE makes libzip disregard what is there.
            m_archive.reset(zip_open(QFile::encodeName(path).constData(), ZIP_TRUNCATE, &code));
            if (!m_archive)
                return fail(
                    QStringLiteral("impossibile creare l'archivio (%1)").arg(libzipError(code, errno)));
            return true;
        }

        bool add(const WriteEntry& e)
        {
            zip_source_t* source = e.sourceArchive.isEmpty() ? fileSource(e) : archiveSource(e);
            // archiveSource() sets a message of its own for a missing entry or an unreadable
            // archive, and that one is kept. An empty message means that libzip refused, so its
            // error is fetched.
            if (!source)
                return m_error.isEmpty() ? addFailed(e) : false;
            QByteArray unicodeField;
            const zip_int64_t index = addNamed(e.name, source, unicodeField);
            // libzip takes over the source when the entry is added; on failure it still belongs to
            // the caller and must be freed here.
            if (index < 0) {
                zip_source_free(source);
                return addFailed(e);
            }
            const auto i = zip_uint64_t(index);
            // Marks the entry as made on DOS with the archive attribute. decodeEntryName() then
            // reads its unmarked bytes as CP850 and does not try UTF-8 as it does for Unix
            // entries.
            bool ok = zip_file_set_external_attributes(m_archive.get(), i, 0, ZIP_OPSYS_DOS, 0x20) == 0;
            // Entries copied from another archive keep their compressed data, so a method is
            // chosen for plain files alone.
            if (ok && e.sourceArchive.isEmpty()) {
                const int level = qBound(1, m_options.compressionLevel, 9);
                // The suffix list is asked first; the file is opened for a trial compression only
                // when its suffix is not on the list.
                const bool store
                    = m_options.storedSuffixes.contains(QFileInfo(e.name).suffix(), Qt::CaseInsensitive)
                    || looksIncompressible(e.sourceFile);
                ok = zip_set_file_compression(m_archive.get(), i, store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                         store ? 0 : zip_uint32_t(level))
                    == 0;
            }
            if (ok && !unicodeField.isEmpty()) {
                // The field goes into the local header as well as the central directory, because
                // activateUnicodeFields() expects to find it in both.
                ok = zip_file_extra_field_set(m_archive.get(), i, kPlaceholderFieldId, ZIP_EXTRA_FIELD_NEW,
                         reinterpret_cast<const zip_uint8_t*>(unicodeField.constData()),
                         zip_uint16_t(unicodeField.size()), ZIP_FL_LOCAL | ZIP_FL_CENTRAL)
                    == 0;
                ++m_unicodeFields;
            }
            return ok || addFailed(e);
        }

        /// Writes the archive; an exception of the cancel callback is thrown again here.
        bool close(const QString& path)
        {
            // Lives on the stack, which is enough because the callbacks using it run inside the
            // zip_close() call below.
            State state { &m_options, -1, {} };
            zip_register_progress_callback_with_state(
                m_archive.get(), 0.01, progressCallback, nullptr, &state);
            zip_register_cancel_callback_with_state(m_archive.get(), cancelCallback, nullptr, &state);
            // The sources are read, compressed and written here, not in add(), so errors in a
            // source file and a cancelled write turn up at this point.
            if (zip_close(m_archive.get()) != 0) {
                // Fetched before the reset below, which frees the archive together with its error.
                const QString reason = archiveError(m_archive.get());
                m_archive.reset(); // discards what was written
                if (state.exception)
                    std::rethrow_exception(state.exception);
                return fail(QStringLiteral("impossibile scrivere l'archivio (%1)").arg(reason));
            }
            (void)m_archive.release(); // closed and freed by zip_close
            // The ids can be changed only now, because the file did not have its final content
            // until zip_close() returned.
            return m_unicodeFields == 0 || activateUnicodeFields(path, m_unicodeFields, &m_error);
        }

    private:
        struct State
        {
            const WriteOptions* options = nullptr;
            int lastPercent = -1;
            std::exception_ptr exception;
        };

        static void progressCallback(zip_t*, double fraction, void* data)
        {
            auto* state = static_cast<State*>(data);
            const int percent = qBound(0, int(fraction * 100.0), 100);
            // Calls the user's callback when the whole percentage changes, so a value is not
            // reported twice in a row.
            if (percent != state->lastPercent && state->options->progress) {
                state->lastPercent = percent;
                state->options->progress(percent);
            }
        }

        // No exception may cross libzip's C frames: it is kept and the write cancelled.
        static int cancelCallback(zip_t*, void* data)
        {
            auto* state = static_cast<State*>(data);
            try {
                return state->options->cancel && state->options->cancel() ? 1 : 0;
            } catch (...) {
                state->exception = std::current_exception();
                // A result other than 0 makes zip_close() stop with a cancelled error; close()
                // then finds the kept exception and throws it on.
                return 1;
            }
        }

        bool fail(const QString& text)
        {
            m_error = text;
            return false;
        }

        bool addFailed(const WriteEntry& e)
        {
            return fail(QStringLiteral("impossibile aggiungere \"%1\" (%2)")
                            .arg(e.name, archiveError(m_archive.get())));
        }

        zip_source_t* fileSource(const WriteEntry& e)
        {
            // The range from 0 with length -1 is the whole file. It is read when the archive is
            // closed, so it must stay in place until then.
            return zip_source_file(m_archive.get(), QFile::encodeName(e.sourceFile).constData(), 0, -1);
        }

        zip_source_t* archiveSource(const WriteEntry& e)
        {
            // A source archive is opened and checked at its first use and then kept, so taking
            // many entries from it costs one opening.
            auto it = m_sources.find(e.sourceArchive);
            if (it == m_sources.end()) {
                QString readError;
                ZipHandle src = openForReading(e.sourceArchive, &readError);
                std::vector<CheckedEntry> checked;
                // The source passes the same checks as an archive to be extracted, with the
                // default limits.
                if (!src || !checkEntries(src.get(), e.sourceArchive, ReadLimits {}, checked, &readError)) {
                    fail(QStringLiteral("impossibile leggere %1: %2").arg(e.sourceArchive, readError));
                    return nullptr;
                }
                // checkEntries() has refused names that differ in case alone, so no entry
                // overwrites another in this index.
                auto& index = m_sourceIndex[e.sourceArchive];
                for (const CheckedEntry& c : checked)
                    index[c.name] = c.index;
                it = m_sources.emplace(e.sourceArchive, std::move(src)).first;
            }
            const auto& index = m_sourceIndex[e.sourceArchive];
            // The lookup is exact, including case, unlike the test for repeated names.
            const auto found = index.find(e.nameInArchive);
            if (found == index.end()) {
                fail(QStringLiteral("\"%1\" non si trova in %2").arg(e.nameInArchive, e.sourceArchive));
                return nullptr;
            }
            // ZIP_FL_COMPRESSED hands over the compressed bytes as they are, so an unchanged entry
            // is not inflated and deflated again.
            return zip_source_zip(m_archive.get(), it->second.get(), found->second, ZIP_FL_COMPRESSED, 0, -1);
        }

        /// Adds \a source under \a name in the encoding EntryName.h gives; \a unicodeField receives
        /// the data of the Unicode Path field the entry needs, if any.
        zip_int64_t addNamed(const QString& name, zip_source_t* source, QByteArray& unicodeField)
        {
            zip_int64_t index = -1;
            if (chooseEntryNameEncoding(name) == NameEncoding::Cp850WithUnicodeField) {
                const QByteArray oem = encodeCp850(name);
                // The checksum covers the CP850 bytes, not the UTF-8 ones: a reader uses it to see
                // whether the field still belongs to the name stored in the header.
                const quint32 crc
                    = quint32(::crc32(0L, reinterpret_cast<const Bytef*>(oem.constData()), uInt(oem.size())));
                // The data is a version byte 1, the checksum with its low byte first, and the
                // UTF-8 name. "è.txt" takes 1 + 4 + 6 = 11 bytes.
                unicodeField.append(char(1));
                for (int shift = 0; shift < 32; shift += 8)
                    unicodeField.append(char((crc >> shift) & 0xFF));
                unicodeField.append(name.toUtf8());
                index = zip_file_add(m_archive.get(), oem.constData(), source, ZIP_FL_ENC_GUESS);
            }
            if (index < 0) {
                // Also the rare CP850 name whose bytes happen to look like UTF-8, which libzip
                // will not take as OEM text: such a name is stored as flagged UTF-8.
                unicodeField.clear();
                // With the field cleared add() reserves no placeholder, so this entry is not
                // counted among those to be patched.
                index = zip_file_add(m_archive.get(), name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
            }
            return index;
        }

        const WriteOptions& m_options;
        QString& m_error;
        ZipHandle m_archive;
        // Source archives stay open until the new archive is closed.
        std::map<QString, ZipHandle> m_sources;
        // For each source path, the libzip index of each entry by its decoded name.
        std::map<QString, std::map<QString, zip_uint64_t>> m_sourceIndex;
        // The number of entries with a placeholder, which close() passes on as the expected count.
        int m_unicodeFields = 0;
    };

} // namespace

// Removes what writers that did not finish left beside path and returns how many files are gone. A
// file is deleted only if its name has the exact shape of a temporary one and its writer is not
// running.
int removeStaleTemporaries(const QString& path)
{
    const QFileInfo info(path);
    const QString begin = QStringLiteral(".~") + info.fileName() + QLatin1Char('.');
    const QDir dir = info.absoluteDir();
    int removed = 0;
    // The names start with a dot, so without QDir::Hidden the listing would leave them out.
    const QStringList names
        = dir.entryList({ begin + QLatin1Char('*') }, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        // ".~Rossi.KR6.<pid>.<random>", and libzip's own file, which adds ".<random>".
        const QStringList rest = name.mid(begin.size()).split(QLatin1Char('.'));
        if (rest.size() < 2 || rest.size() > 3)
            continue;
        bool isNumber = false;
        const qint64 pid = rest[0].toLongLong(&isNumber);
        // The pid must be a number and each random part six characters, as mkstemp() and the
        // hexadecimal number in makeBackup() produce. The leftovers of a document "caso.zip.bak"
        // also match the pattern for "caso.zip", but their first part is "bak" and they are
        // skipped.
        if (!isNumber || rest[0].isEmpty() || rest[1].size() != 6
            || (rest.size() == 3 && rest[2].size() != 6))
            continue;
        struct stat st;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        if (::lstat(path.constData(), &st) != 0 || writerMayBeAlive(pid, qint64(st.st_ctime)))
            continue;
        if (::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}

// --- AtomicArchiveWriter ------------------------------------------------------------------------

struct AtomicArchiveWriter::Private
{
    // An absolute path, so a later change of the working directory does not move the target.
    QString target;
    // Empty when there is no temporary file to remove or rename.
    QString temporary;
    QString error;
    std::function<bool(CommitStep)> hook;
    // Set once the temporary archive has been verified and flushed; commit() refuses to work
    // without it.
    bool written = false;
    bool committed = false;

    bool fail(const QString& text)
    {
        error = text;
        return false;
    }
    // Without a hook each step goes ahead; a hook that returns false makes that step fail.
    bool step(CommitStep s) const { return !hook || hook(s); }

    bool checkNames(const QList<WriteEntry>& entries, QStringList& names);
    bool reserveTemporary();
    mode_t finalMode() const;
    bool writeEntries(const QList<WriteEntry>& entries, const WriteOptions& options);
    bool finish(mode_t mode, const QStringList& names);
    bool makeBackup(const QString& backupPath);
};

// Applies the rules for names used in reading before any file is created. The names are collected
// in entry order, which verifyArchive() relies on.
bool AtomicArchiveWriter::Private::checkNames(const QList<WriteEntry>& entries, QStringList& names)
{
    QSet<QString> seen;
    for (const WriteEntry& e : entries) {
        const QString problem = entryNameProblem(e.name);
        if (!problem.isEmpty())
            return fail(problem);
        const QString key = caseInsensitiveKey(e.name);
        if (seen.contains(key))
            return fail(QStringLiteral("nome ripetuto: \"%1\"").arg(e.name));
        seen.insert(key);
        names.append(e.name);
    }
    return true;
}

bool AtomicArchiveWriter::Private::reserveTemporary()
{
    QByteArray pattern = QFile::encodeName(temporaryPattern(target));
    // mkstemp() creates the file and writes the chosen name into pattern, so the name is taken
    // from there afterwards. The empty file keeps the name reserved until libzip writes it.
    const int reserved = ::mkstemp(pattern.data());
    if (reserved < 0) {
        return fail(QStringLiteral("impossibile creare un file temporaneo in %1 (%2)")
                        .arg(folderOf(target), systemErrorText(errno)));
    }
    ::close(reserved);
    temporary = QFile::decodeName(pattern);
    return true;
}

// The finished archive keeps the permissions of the document it replaces, without exec bits.
mode_t AtomicArchiveWriter::Private::finalMode() const
{
    struct stat targetStat;
    // A target of mode 0755 gives 0644.
    if (::stat(QFile::encodeName(target).constData(), &targetStat) == 0)
        return targetStat.st_mode & 0666;
    // The umask can be read only by setting it, so it is put back at once. A mask of 022 leads to
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool AtomicArchiveWriter::Private::writeEntries(const QList<WriteEntry>& entries, const WriteOptions& options)
{
    if (entries.isEmpty()) {
        return writeEmptyArchive(temporary)
            || fail(QStringLiteral("impossibile scrivere l'archivio %1 (%2)")
                        .arg(temporary, systemErrorText(errno)));
    }
    // The builder writes into the error member directly, so a false result from it needs no
    // further message.
    ArchiveBuilder builder(options, error);
    if (!builder.open(temporary))
        return false;
    for (const WriteEntry& e : entries) {
        if (!builder.add(e))
            return false;
    }
    return builder.close(temporary);
}

bool AtomicArchiveWriter::Private::finish(mode_t mode, const QStringList& names)
{
    Fd fd(::open(QFile::encodeName(temporary).constData(), O_RDONLY | O_CLOEXEC));
    // The temporary file starts with the narrow mode mkstemp() gave it. The final mode is set
    // here, before the rename, so the target appears under its name with the right permissions.
    if (fd.get() < 0 || ::fchmod(fd.get(), mode) != 0)
        return fail(
            QStringLiteral("impossibile scrivere l'archivio su disco (%1)").arg(systemErrorText(errno)));
    // The disk writes the archive while it is read back; the flush then waits only for the rest.
    ::sync_file_range(fd.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    QString verifyError;
    // Reading back comes before commit() can run, so an archive that cannot be read does not
    // replace a good document.
    if (!verifyArchive(temporary, names, &verifyError))
        return fail(QStringLiteral("l'archivio scritto non è leggibile: %1").arg(verifyError));
    // The content must be on disk before the rename; otherwise a loss of power could leave the
    // target's name on incomplete data.
    if (::fsync(fd.get()) != 0)
        return fail(
            QStringLiteral("impossibile scrivere l'archivio su disco (%1)").arg(systemErrorText(errno)));
    return true;
}

// The target gets the backup's name as well, by a temporary second name renamed onto the backup.
bool AtomicArchiveWriter::Private::makeBackup(const QString& backupPath)
{
    if (!step(CommitStep::LinkBackup))
        return fail(QStringLiteral("impossibile creare la copia di sicurezza %1").arg(backupPath));
    const QByteArray from = QFile::encodeName(target);
    QByteArray second;
    // A name that is already taken leads to another random one, up to 100 times.
    for (int attempt = 0; attempt < 100 && second.isEmpty(); ++attempt) {
        const QByteArray candidate = QFile::encodeName(
            QFileInfo(backupPath)
                .absoluteDir()
                .filePath(temporaryPrefix(backupPath, qint64(::getpid()))
                    + QStringLiteral("%1").arg(
                        QRandomGenerator::global()->bounded(1 << 24), 6, 16, QLatin1Char('0'))));
        // A hard link needs no copy, and the target keeps its own name throughout. When commit()
        // later renames the new archive onto the target, the backup name still refers to the old
        // content.
        if (::link(from.constData(), candidate.constData()) == 0) {
            second = candidate;
        } else if (errno != EEXIST) {
            // File systems without hard links: a copy.
            struct stat st;
            if (::stat(from.constData(), &st) != 0 || !copyFile(from, candidate, st.st_mode & 0666)) {
                // Saved before unlink(), which may change errno.
                const int err = errno;
                ::unlink(candidate.constData());
                return fail(QStringLiteral("impossibile creare la copia di sicurezza %1 (%2)")
                                .arg(backupPath, systemErrorText(err)));
            }
            second = candidate;
        }
    }
    if (second.isEmpty())
        return fail(QStringLiteral("impossibile creare la copia di sicurezza %1").arg(backupPath));
    // Gone after the rename, except when the backup was a link to the target already: rename(2)
    // then leaves both names.
    RemoveGuard guard(second);
    // The rename replaces an older backup in one step, so there is a complete backup under that
    // name before and after.
    if (!step(CommitStep::ReplaceBackup)
        || ::rename(second.constData(), QFile::encodeName(backupPath).constData()) != 0) {
        return fail(QStringLiteral("impossibile creare la copia di sicurezza %1 (%2)")
                        .arg(backupPath, systemErrorText(errno)));
    }
    return true;
}

AtomicArchiveWriter::AtomicArchiveWriter(const QString& targetPath)
    : d(std::make_unique<Private>())
{
    d->target = QFileInfo(targetPath).absoluteFilePath();
}

AtomicArchiveWriter::~AtomicArchiveWriter() { discard(); }

QString AtomicArchiveWriter::temporaryPath() const { return d->temporary; }

QString AtomicArchiveWriter::errorString() const { return d->error; }

void AtomicArchiveWriter::setCommitHook(std::function<bool(CommitStep)> hook) { d->hook = std::move(hook); }

void AtomicArchiveWriter::discard()
{
    // Can be called repeatedly, since the path is cleared after the removal. A committed archive
    // is left alone.
    if (!d->committed && !d->temporary.isEmpty()) {
        ::unlink(QFile::encodeName(d->temporary).constData());
        d->temporary.clear();
    }
    d->written = false;
}

bool AtomicArchiveWriter::write(const QList<WriteEntry>& entries, const WriteOptions& options)
{
    // Removes the temporary file of an earlier write() on the same object, so there is at most one
    // at a time.
    discard();
    d->error.clear();
    d->committed = false;

    QStringList names;
    if (!d->checkNames(entries, names) || !d->reserveTemporary())
        return false;
    bool ok = false;
    try {
        const mode_t mode = d->finalMode();
        ok = d->writeEntries(entries, options) && d->finish(mode, names);
    } catch (...) {
        // An exception from the cancel callback comes through here; the temporary file is removed
        // before it is passed on to the caller.
        discard();
        throw;
    }
    if (!ok) {
        discard();
        return false;
    }
    d->written = true;
    return true;
}

bool AtomicArchiveWriter::commit(Replace replace, const QString& backupPath)
{
    if (!d->written)
        return d->fail(QStringLiteral("nessun archivio da salvare"));
    const QByteArray target = QFile::encodeName(d->target);
    struct stat st;
    const bool targetExists = ::lstat(target.constData(), &st) == 0;
    // A backup is made only when an existing target is about to be replaced. If it fails, the
    // target is unchanged and the temporary archive is kept, so commit() can be tried again.
    if (replace == Replace::Yes && targetExists && !backupPath.isEmpty() && !d->makeBackup(backupPath))
        return false;
    if (!d->step(CommitStep::ReplaceTarget))
        return d->fail(QStringLiteral("impossibile rinominare %1 in %2").arg(d->temporary, d->target));
    if (replace == Replace::Yes) {
        // rename() puts the new archive in place in one step: whoever opens the target finds
        // either the old document or the complete new one.
        if (::rename(QFile::encodeName(d->temporary).constData(), target.constData()) != 0) {
            return d->fail(QStringLiteral("impossibile rinominare %1 in %2 (%3)")
                               .arg(d->temporary, d->target, systemErrorText(errno)));
        }
        syncPath(folderOf(d->target), true);
    } else if (!renameNoReplace(d->temporary, d->target, &d->error)) {
        return false;
    }
    d->committed = true;
    // The file now bears the target's name, so neither discard() nor the destructor has anything
    // left to remove.
    d->temporary.clear();
    return true;
}

} // namespace zipfile
