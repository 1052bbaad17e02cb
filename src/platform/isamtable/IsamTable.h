#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace isamtable {

/// Read-only, sequential reader of the sibling programs' file tables: NAME.DAT (header, field
/// definitions and fixed-size rows) and NAME.BLB (memo and blob contents in block chains).
/// README.md in this folder says where each layout fact comes from.
///
/// Accepted layout (all numbers little-endian):
/// - DAT header, 512 bytes: u32 live row count at 0x29, u16 row size at 0x2D, u16 field count at
///   0x2F. The field definitions follow at 0x200, 768 bytes each: u16 number (1, 2, 3 ...) at
///   0x00, the name (NUL-terminated, at most 162 bytes) at 0x02, u16 type at 0xA4, u16 length
///   (strings) at 0xA6, u16 offset of the value within the row at 0xAC. The rows follow the
///   definitions, each of the row size, with a u16 "deleted" flag (1) at their start.
/// - Types: 1 string (cp1252, up to the first NUL), 2 date (i32 days, 1 = 1 January of year 1,
///   0 = no date), 3 blob and 7431 memo (u32 first block in the BLB file, 0 = none), 4 boolean
///   (u8), 5 small integer (i16), 6 integer (i32), 7 float and 5383 currency (IEEE double),
///   11 time stamp (double milliseconds from 31 December of year 0), 7430 auto-increment (i32).
///   A field of another type is listed and reads as null.
/// - BLB blocks of kBlobBlockSize bytes, block n at n * kBlobBlockSize, each an 18-byte header
///   (u32 previous, u32 next (0 ends the chain), u16 content length, u32 unused, u32 total length
///   of the chain on its first block) followed by the content.
///
/// Refused, as a damaged table, with nothing read: a header or a definition that points outside
/// the file or outside the row, a row count the file cannot hold, more than kMaxFields fields, a
/// file larger than kMaxFileSize, a block chain that leaves the file, loops, or does not add up
/// to its total length. A table whose counts fit the file but whose definitions are not plain
/// (numbers out of order, names that are not text) is taken as encrypted and refused with its
/// own message: the reader has no password support.
class Table
{
public:
    enum class FieldType {
        String,
        Date,
        Blob,
        Boolean,
        SmallInt,
        Integer,
        Float,
        Timestamp,
        Currency,
        AutoInc,
        Memo,
        Unknown
    };
    enum class Error { None, Missing, Damaged, Encrypted };

    struct Field
    {
        QString name;
        int typeCode = 0;
        FieldType type = FieldType::Unknown;
        int size = 0;
        int offset = 0;
    };

    static constexpr int kHeaderSize = 0x200;
    static constexpr int kFieldDefinitionSize = 768;
    static constexpr int kRowHeaderSize = 26;
    static constexpr int kMaxFields = 1024;
    static constexpr int kBlobBlockSize = 512;
    static constexpr int kBlobBlockHeaderSize = 18;
    static constexpr qint64 kMaxFileSize = qint64(512) * 1024 * 1024;

    /// Takes the bytes of NAME.DAT and of NAME.BLB (empty when the table has none). \a name is the
    /// table's name in messages.
    bool open(const QString& name, QByteArray dat, QByteArray blb = {});
    /// Reads \a datPath and the .BLB file of the same name next to it (any case of the extension).
    bool openFile(const QString& datPath);

    Error error() const { return m_error; }
    /// The Italian message for the last error.
    QString errorString() const { return m_errorString; }

    const std::vector<Field>& fields() const { return m_fields; }
    /// The field named \a name, compared without case; -1 when the table has none.
    int fieldIndex(QStringView name) const;
    /// The live rows the header announces.
    quint32 rowCount() const { return m_rowCount; }

    /// Moves to the next live row and decodes it; false at the end or on an error (error() says
    /// which). The first call gives the first row.
    bool next();
    /// The value of field \a index in the current row (a null QVariant for a null or unknown one).
    QVariant value(int index) const;
    QVariant value(QStringView name) const { return value(fieldIndex(name)); }

private:
    bool fail(Error error, const QString& message);
    bool readHeader();
    bool decodeRow(qint64 offset);
    bool readChain(quint32 first, QByteArray& out);

    QString m_name;
    QByteArray m_dat;
    QByteArray m_blb;
    std::vector<Field> m_fields;
    std::vector<QVariant> m_values;
    quint32 m_rowCount = 0;
    int m_rowSize = 0;
    qint64 m_dataStart = 0;
    qint64 m_nextSlot = 0;
    quint32 m_rowsRead = 0;
    Error m_error = Error::None;
    QString m_errorString;
};

} // namespace isamtable
