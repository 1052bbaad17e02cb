#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace dataset {

/// Text helpers shared by the packet codecs (and by anything that must count ANSI text in the
/// bytes the packets store).
///
/// cp1252 is the Windows western code page: bytes 0x00-0x7F and 0xA0-0xFF are the Unicode code
/// points of the same value, 0x80-0x9F are the typographic characters of the code page (0x80 is
/// the euro sign). The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
/// map to the C1 control characters of the same value, as Windows maps them.

/// Decodes \a size cp1252 bytes.
QString fromCp1252(const char* data, qsizetype size);
inline QString fromCp1252(const QByteArray& bytes) { return fromCp1252(bytes.constData(), bytes.size()); }

/// The cp1252 character of byte \a byte.
char16_t cp1252ToUnicode(unsigned char byte);

/// True when the UTF-16 unit \a unit is a character of cp1252 (toCp1252() keeps it).
bool inCp1252(char16_t unit);

/// Encodes \a text in cp1252; a character the code page lacks becomes "?" (one byte per
/// character, a surrogate pair included), as the Windows conversion does.
QByteArray toCp1252(QStringView text);

/// True when the \a size bytes at \a data are well-formed UTF-8 (no overlong forms, no
/// surrogates, nothing above U+10FFFF).
bool isValidUtf8(const char* data, qsizetype size);

/// \a value in fixed notation with exactly \a decimals decimals, rounded half away from zero on
/// its shortest decimal form (so 2.675 gives "2.68"), "." as separator, a leading "0" before the
/// point and no sign for zero: -1234.5 with 2 decimals gives "-1234.50", 0.5 gives "0.50".
/// Empty for NaN and infinities.
QByteArray formatFixed(double value, int decimals);

/// "Formato del file non valido", followed by " (detail)" when \a detail is not empty: the
/// message every packet reader returns for bytes it cannot take.
QString invalidPacketMessage(const QString& detail = QString());

} // namespace dataset
