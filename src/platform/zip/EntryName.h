#pragma once

#include <QByteArray>
#include <QString>

/// Names of the entries of a flat archive (a case document): what is accepted, and how a name is
/// stored so that both old and new Windows unzippers read it.
///
/// Reading (decodeEntryName): a name flagged UTF-8 (general purpose bit 11) is UTF-8; otherwise a
/// name carrying an Info-ZIP Unicode Path extra field (0x7075) whose CRC matches the stored bytes
/// takes the UTF-8 name of that field; otherwise the bytes are the OEM code page of an Italian
/// Windows, CP850 (but valid UTF-8 in an entry made on Unix, whose zip tools store UTF-8 unmarked,
/// is read as UTF-8).
///
/// Writing (chooseEntryNameEncoding): an ASCII name is stored as it is; a name that CP850 can
/// represent is stored as CP850 bytes plus a 0x7075 field with its UTF-8 form (old unzippers read
/// the CP850 bytes, new ones the field); any other name is stored as UTF-8 with bit 11.
namespace zipfile {

/// The CP850 bytes of \a text; \a ok is false when a character has no CP850 byte.
QByteArray encodeCp850(const QString& text, bool* ok = nullptr);

/// \a bytes read as CP850 (every byte has a character).
QString decodeCp850(const QByteArray& bytes);

/// How a name is stored in an archive written by this layer.
enum class NameEncoding {
    Ascii, ///< stored as it is
    Cp850WithUnicodeField, ///< CP850 bytes plus an Info-ZIP Unicode Path field
    Utf8Flagged, ///< UTF-8 bytes with general purpose bit 11
};

NameEncoding chooseEntryNameEncoding(const QString& name);

/// Why \a name cannot be an entry of a flat archive, or an empty string when it can.
///
/// Refused: an empty name, "." and "..", a name that holds "/", "\", ":" or a control character
/// (so also every absolute path, drive letter and folder entry), and a name longer than 255 bytes
/// in UTF-8. The text is Italian and names the entry.
QString entryNameProblem(const QString& name);

/// The key under which two names count as the same file on Windows (case ignored).
QString caseInsensitiveKey(const QString& name);

} // namespace zipfile
