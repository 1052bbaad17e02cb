#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

/// The studio logo of "INTESTAZIONE.CDS" (`FIGURA`, a graphic field).
///
/// The field holds one of: a Windows bitmap behind the 8-byte graphic header (uint16 1,
/// uint16 0x0100, uint32 size, little-endian, then the BMP file), a raw BMP ("BM") or a raw
/// JPEG (FF D8 FF).

/// True when \a data is a bitmap: the graphic header followed by "BM", or a raw "BM".
bool VerificaCampoBitmap(const QByteArray& data);

/// The picture of the field: a bitmap (header skipped) as BMP, anything else as JPEG. A null
/// image for an empty field or bytes that do not decode.
QImage decodificaImmagineLogo(const QByteArray& data);

/// Reads a picture file into the bytes the field stores: a JPEG or BMP file as it is; another
/// format Qt reads (PNG, GIF, TIFF, ...) converted to JPEG on a white background. Returns false
/// with an Italian message naming the file in \a errore when the file cannot be read as a
/// picture.
bool AcquisisciImmagineLogo(const QString& file, QByteArray* data, QString* errore = nullptr);
