/*
 * Turns a list of entries into the bytes of a zip archive and parses such bytes back into the
 * records of the central directory. An entry describes an honest file by default, and its override
 * fields make the headers disagree with the data. The builder writes local headers with their data
 * first, then the central directory and the end record; the reader starts from that end record and
 * follows the stored offsets back. Numbers are little-endian throughout, and there is no zip64
 * support.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <sys/stat.h>

// Builds zip archives byte by byte, so that tests can make every kind of archive a reader may
// meet, well-formed or hostile, and reads the central directory of an archive back as stored.
namespace rawzip {

// The CRC-32 that zip uses, computed bit by bit. In the inner loop 0u - (crc & 1u) is all ones
// when the low bit is set and 0 otherwise, so the polynomial is applied without a branch. Empty
// data gives 0.
inline quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

/// Raw deflate of \a data (zlib stream of qCompress without its length prefix, header and Adler).
inline QByteArray deflate(const QByteArray& data)
{
    const QByteArray z = qCompress(data, 9);
    // Cuts 4 bytes of length and 2 of zlib header from the front and 4 of checksum from the end,
    // since zip stores the bare deflate stream.
    return z.mid(4 + 2, z.size() - 4 - 2 - 4);
}

struct Entry
{
    QByteArray name;
    QByteArray data;
    bool deflated = false;
    quint16 flags = 0;
    quint8 madeByOs = 0; // 0 DOS, 3 Unix
    quint32 externalAttributes = 0x20;
    QByteArray extra;
    // Wider than the 32-bit header field, so that -1 can mean "use the real size" while every
    // value the field can hold, 0 included, stays available.
    qint64 declaredSize = -1; // uncompressed size written in the headers, when not the real one
    qint64 declaredCrc = -1;
    // Changes only the number in the headers; whether the data is compressed still depends on
    // deflated.
    int method = -1; // compression method in the headers, when not 0 or 8
};

inline Entry unixEntry(const QByteArray& name, const QByteArray& data, quint32 mode)
{
    Entry e;
    e.name = name;
    e.data = data;
    e.madeByOs = 3;
    // Unix keeps the mode in the upper 16 bits, and 0x10 is the DOS directory bit. A directory of
    // mode 040755 gives 0x41ED0010.
    e.externalAttributes = (mode << 16) | ((mode & S_IFMT) == S_IFDIR ? 0x10 : 0);
    return e;
}

/// Extra field 0x7075 for \a rawName, holding \a unicodeName (CRC of \a rawName unless given).
inline QByteArray unicodePathField(const QByteArray& rawName, const QString& unicodeName, qint64 crc = -1)
{
    const QByteArray utf8 = unicodeName.toUtf8();
    // The checksum ties the field to the raw name. Passing another value makes a field that no
    // longer matches its entry.
    const quint32 c = crc < 0 ? crc32(rawName) : quint32(crc);
    QByteArray f;
    auto put16 = [&](quint16 v) { f.append(char(v & 0xFF)).append(char(v >> 8)); };
    put16(0x7075);
    // One version byte and four CRC bytes come before the name, so a two-byte UTF-8 name gives 7.
    put16(quint16(5 + utf8.size()));
    f.append(char(1));
    for (int s = 0; s < 32; s += 8)
        f.append(char((c >> s) & 0xFF));
    f.append(utf8);
    return f;
}

// Names are written unchecked, so duplicates and odd paths go in as given.
inline QByteArray build(const QList<Entry>& entries)
{
    QByteArray out;
    QByteArray cd;
    auto put16 = [](QByteArray& b, quint32 v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto put32 = [&](QByteArray& b, quint32 v) {
        put16(b, v & 0xFFFF);
        put16(b, v >> 16);
    };
    for (const Entry& e : entries) {
        const QByteArray stored = e.deflated ? deflate(e.data) : e.data;
        const quint32 method = e.method >= 0 ? quint32(e.method) : (e.deflated ? 8 : 0);
        const quint32 crc = e.declaredCrc >= 0 ? quint32(e.declaredCrc) : crc32(e.data);
        const quint32 size = e.declaredSize >= 0 ? quint32(e.declaredSize) : quint32(e.data.size());
        // Taken before the local header is appended, because the central record must point at its
        // first byte.
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, e.flags);
        put16(out, method);
        put16(out, 0); // time
        put16(out, 0x21); // date 1980-01-01
        put32(out, crc);
        // The compressed size is the real one even when the other values are overridden, so the
        // next entry can still be found.
        put32(out, quint32(stored.size()));
        put32(out, size);
        put16(out, quint32(e.name.size()));
        put16(out, quint32(e.extra.size()));
        out.append(e.name).append(e.extra).append(stored);

        put32(cd, 0x02014b50);
        put16(cd, (quint32(e.madeByOs) << 8) | 20);
        put16(cd, 20);
        put16(cd, e.flags);
        put16(cd, method);
        put16(cd, 0);
        put16(cd, 0x21);
        put32(cd, crc);
        put32(cd, quint32(stored.size()));
        put32(cd, size);
        put16(cd, quint32(e.name.size()));
        put16(cd, quint32(e.extra.size()));
        put16(cd, 0); // comment
        put16(cd, 0); // disk
        put16(cd, 0); // internal attributes
        put32(cd, e.externalAttributes);
        put32(cd, offset);
        cd.append(e.name).append(e.extra);
    }
    const quint32 cdOffset = quint32(out.size());
    out.append(cd);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint32(entries.size()));
    put16(out, quint32(entries.size()));
    put32(out, quint32(cd.size()));
    put32(out, cdOffset);
    put16(out, 0);
    return out;
}

/// One entry of a central directory, as stored.
struct Stored
{
    QByteArray name;
    quint16 flags = 0;
    quint16 method = 0;
    quint8 madeByOs = 0;
    quint32 externalAttributes = 0;
    QMap<quint16, QByteArray> extra; // id -> data
    // The local header carries its own copy of the extra fields, which may differ from the central
    // one.
    QMap<quint16, QByteArray> localExtra;
};

// Expects a complete archive: a missing end record gives an empty list, but offsets and lengths
// are followed without bounds checks.
inline QList<Stored> readCentralDirectory(const QByteArray& zip)
{
    auto u16 = [&](qint64 p) { return quint16(quint8(zip[p]) | (quint8(zip[p + 1]) << 8)); };
    auto u32 = [&](qint64 p) { return quint32(u16(p)) | (quint32(u16(p + 2)) << 16); };
    auto fields = [&](qint64 p, int len) {
        QMap<quint16, QByteArray> m;
        qint64 end = p + len;
        // Stops when fewer than four bytes remain for an id and a length. A repeated id keeps its
        // last data.
        while (p + 4 <= end) {
            const quint16 id = u16(p);
            const quint16 n = u16(p + 2);
            m.insert(id, zip.mid(p + 4, n));
            p += 4 + n;
        }
        return m;
    };
    QList<Stored> result;
    // Searches from the end, as the same four bytes may also occur inside an entry's data.
    const qint64 eocd = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (eocd < 0)
        return result;
    qint64 p = u32(eocd + 16);
    const int count = u16(eocd + 10);
    for (int i = 0; i < count; ++i) {
        Stored s;
        s.flags = u16(p + 8);
        s.method = u16(p + 10);
        s.madeByOs = quint8(zip[p + 5]);
        s.externalAttributes = u32(p + 38);
        const int nameLen = u16(p + 28), extraLen = u16(p + 30), commentLen = u16(p + 32);
        s.name = zip.mid(p + 46, nameLen);
        s.extra = fields(p + 46 + nameLen, extraLen);
        const qint64 local = u32(p + 42);
        // A local header has 30 fixed bytes, then the name and the extra fields, whose lengths are
        // at 26 and 28.
        s.localExtra = fields(local + 30 + u16(local + 26), u16(local + 28));
        result.append(s);
        // A central record has 46 fixed bytes: with a 5-byte name, 9 bytes of extra and no comment
        // the next one starts 60 bytes on.
        p += 46 + nameLen + extraLen + commentLen;
    }
    return result;
}

} // namespace rawzip
