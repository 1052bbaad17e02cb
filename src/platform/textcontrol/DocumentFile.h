#pragma once

#include "platform/textcontrol/TextControl.h"

#include <QByteArray>
#include <QString>

/// Saving a TextControl document, in the format its file name's extension asks for.
///
/// The format follows the upper-case last three characters of the name: "RTF" our RTF; "HTM"
/// and "TML" HTML (UTF-8, pictures embedded); "TXT" plain text (UTF-8); "PDF" a PDF of the
/// page layout; "DOC" a Word 97 document made from our RTF by LibreOffice; anything else the
/// native file.
///
/// The native file, little-endian with no padding: version 700 (int32), the caller's flag byte,
/// the marker 1, the left, top, right and bottom margins, the page height and the page width
/// (int32 twips each), two reserved zero bytes; from offset 32 to the end the document as our
/// RTF.
///
/// Every save assembles the whole file in memory and writes it through QSaveFile, so a failed
/// save leaves no file or the previous one untouched.
namespace textcontrol {

enum class SaveFormat { Text = 1, Native = 3, Html = 4, Rtf = 5, Word = 9, Pdf = 12 };

SaveFormat saveFormatForFileName(const QString& fileName);

/// The header of the native file, as the caller of a save gets it back.
struct NativeHeader
{
    quint8 state = 0xFF; ///< 0 after a successful save of any format; not in the file
    quint8 marker = 1;
    qint32 marginLeft = 0;
    qint32 marginTop = 0;
    qint32 marginRight = 0;
    qint32 marginBottom = 0;
    qint32 pageHeight = 0;
    qint32 pageWidth = 0;
    quint16 reserved = 0;
    qint32 version = 700;
    quint8 flag = 0;
};

inline constexpr int kNativeHeaderSize = 32;
inline constexpr int kNativeVersion = 700;

/// The 32 bytes the native file begins with.
QByteArray nativeHeaderBytes(const NativeHeader& header);

/// The text shown when a Word document is asked for and LibreOffice is not installed.
inline const QString kTestoWordNonDisponibile
    = QStringLiteral("Il formato Microsoft Word non è disponibile: LibreOffice non è installato.");
/// The text shown when LibreOffice ran but gave no Word document.
inline const QString kTestoConversioneWordFallita
    = QStringLiteral("LibreOffice non è riuscito a creare il documento Word.");

/// Time limit of one LibreOffice conversion.
inline constexpr int kWordConversionTimeoutMs = 120000;

/// The LibreOffice program found on PATH ("soffice", else "libreoffice"), or empty.
QString libreOfficeProgram();
/// True when Word documents can be made (LibreOffice is installed). The settings dialog shows
/// the Word format as not available otherwise.
bool isWordFormatAvailable();

/// Converts \a rtf to a Word 97 document with LibreOffice, in a private temporary folder with its
/// own profile. Empty on failure, with the reason in \a error when not null.
QByteArray convertRtfToWord(const QByteArray& rtf, QString* error = nullptr);

/// The bytes of \a control's document in \a format (Word through convertRtfToWord). Empty on
/// failure, with the reason in \a error when not null.
QByteArray documentBytes(
    const TextControl& control, SaveFormat format, quint8 flag = 0, QString* error = nullptr);

/// The outcome of a save; message is the reason beyond the file itself (Word not available, the
/// conversion failed), empty when the file could not be written.
struct SaveResult
{
    bool ok = false;
    QString message;
};

/// Saves \a control's document as \a fileName in the format of its extension. On success the
/// header is filled with the page values and the flag, and its state byte set to 0; on failure
/// the header is left as it was.
SaveResult saveDocument(
    const TextControl& control, const QString& fileName, quint8 flag = 0, NativeHeader* header = nullptr);

}
