#pragma once

#include <QByteArray>
#include <QString>

namespace dataset {

struct DataPacket;

/// True when \a bytes start with the binary packet magic 96 19 E0 BD.
bool isBinaryPacket(const QByteArray& bytes);

/// Reads a binary data packet (the form of the system tables).
///
/// **Layout** (all numbers little-endian):
/// - Header, 24 bytes: magic `96 19 E0 BD`, major version u16, minor version u16, header size
///   u32, column count u16, row count u32, property flags u32, reserved u16. The versions, the
///   header size and the flags are not checked; the column descriptors follow at byte 24.
/// - One descriptor per column: the name (u8 length, then cp1252 bytes); the field size u16 (the
///   byte size of a fixed value, or for a varying field the width 1, 2 or 4 of its length
///   prefix); the type u16 (kind in bits 0-5, 0x40 varying, 0x80 array); the attributes u16
///   (1 hidden, 2 read-only, 4 required, 8 link); the property count u16 and the properties.
/// - A property: the name (u8 length, bytes), the value size u16, the value type u16 (a type
///   word as above) and the value bytes. WIDTH, DECIMALS and SUBTYPE describe the field; any
///   other field property is kept in FieldDef::extraAttributes as text.
/// - The dataset properties: a u16 count and the properties. AUTOINCVALUE is the next autoinc
///   value, CHANGE_LOG and DATASET_DELTA are dropped, the others are kept in DataPacket::params
///   as text (integers in decimal, booleans TRUE/FALSE, strings as they are).
/// - The rows: a state byte (the RowState flags of the XML form; a row with bit 1, 2 or 32 is
///   not returned), then 2 status bits per field packed from the low bits of each byte
///   (1 null, 2 unchanged; either makes the field null here), then the values of the fields
///   whose status is 0, in field order: a fixed value as its bytes, a varying value as its
///   length prefix and the bytes.
///
/// **Kinds and values.** 1 signed integer of 1, 2, 4 (SUBTYPE Autoinc: AutoInc) or 8 bytes;
/// 2 unsigned integer of 1, 2 or 4 bytes; 3 boolean of 1, 2 or 4 bytes (non-zero is true);
/// 4 IEEE float of 8 (SUBTYPE Money: Currency) or 4 bytes; 5 BCD (see below); 6 date, an int32
/// count of days with 0001-01-01 = 1; 7 time, an int32 count of milliseconds since midnight;
/// 8 timestamp, a double count of milliseconds since 0001-01-01 on the same day count (local
/// time); 9 ANSI string (cp1252); 10 Unicode string (UTF-16LE, its WIDTH in bytes); 11 bytes,
/// with SUBTYPE WideText (UTF-16LE text), Text (cp1252 text), Graphics, Formatted, Binary or
/// none. A fixed-size string or byte field holds its value padded with zeros. Refused: ADT (12),
/// array (13 or the 0x80 flag), nested table (14), reference (15) and unknown kinds, and a
/// field name that repeats (ignoring case).
///
/// **BCD.** The description of the format leaves the BCD bytes open; this codec uses the
/// documented packed-BCD record of the engine's runtime: a precision byte (the number of
/// digits), a byte holding the sign in bit 7 and the scale (the number of decimals) in bits
/// 0-5, then the digits as nibbles, most significant first, high nibble first (34 bytes in all,
/// 64 digits at most). -1234.50 with scale 2 is 06 82 12 34 50 00 ... .
///
/// **Limits.** Every length and count is checked against the bytes that are left; at most 4096
/// columns and 8 million values in all. A packet that breaks them is refused as damaged.
///
/// Returns false with an Italian message in \a error; \a packet is replaced only on success.
bool readBinaryPacket(const QByteArray& bytes, DataPacket& packet, QString* error = nullptr);

/// Writes \a packet as a binary data packet in the layout readBinaryPacket() reads: version 2.0,
/// every row with state 0, strings with a length prefix of 1, 2 or 4 bytes by their declared
/// width (a longer value is cut to what the prefix can count), memos and bytes with a 4-byte
/// prefix, BCD in 34 bytes (a value of more than 64 digits is written as null), names longer
/// than 255 bytes cut. An AutoInc field is always marked read-only, as in the XML form.
QByteArray writeBinaryPacket(const DataPacket& packet);

} // namespace dataset
