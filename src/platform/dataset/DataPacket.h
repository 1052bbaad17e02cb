#pragma once

#include "platform/dataset/FieldDef.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace dataset {

/// The content of a data packet file, independent of its form: the field definitions, the
/// visible rows in physical order and the dataset parameters.
///
/// Each row has one QVariant per field, in field order; a null field is an invalid (default
/// constructed) QVariant, otherwise the value has the field type's canonical type
/// (valueMetaType()). A reader never returns hidden rows (RowState with bit 1, 2 or 32): the
/// change log is treated as merged, and writers never write RowState or CHANGE_LOG.
struct DataPacket
{
    QList<FieldDef> fields;
    QList<QVariantList> rows;
    /// The next auto-increment value (PARAMS AUTOINCVALUE); 1 for a new empty list.
    qint64 autoIncValue = 1;
    /// Other dataset parameters carried by the file (name, value), kept so that they round-trip.
    /// CHANGE_LOG and AUTOINCVALUE are never in this list.
    QList<QPair<QString, QString>> params;
};

/// The three forms a packet can be written in.
enum class PacketFormat {
    Binary, ///< binary data packet (system tables), magic 96 19 E0 BD
    XmlPlain, ///< <?xml version="1.0" standalone="yes"?>
    XmlUtf8, ///< <?xml version="1.0" encoding="UTF-8" standalone="yes"?>
};

/// Reads a packet in any form, detected by its first bytes (binary magic, or "<" possibly after
/// a UTF-8 BOM and white space). Returns false with an Italian message in \a error when the bytes
/// are not a packet, are damaged, or are refused (a DOCTYPE).
bool readPacket(const QByteArray& bytes, DataPacket& packet, QString* error = nullptr);

/// Writes \a packet in \a format. Every record is written, in the order of \a packet.rows.
QByteArray writePacket(const DataPacket& packet, PacketFormat format);

/// The form a dataset saved under \a fileName takes when the caller asks for \a requested:
/// a Binary request for a name ending in ".XML" (any case) becomes XmlPlain.
PacketFormat formatForFileName(const QString& fileName, PacketFormat requested);

/// Reads the file \a path (readPacket). \a error names the file on failure.
bool loadPacketFile(const QString& path, DataPacket& packet, QString* error = nullptr);

/// Writes \a packet to \a path atomically (temporary file beside it, then rename), in the form
/// formatForFileName() gives for \a format. On failure the file at \a path is left as it was and
/// \a error says why, naming the file.
bool savePacketFile(
    const QString& path, const DataPacket& packet, PacketFormat format, QString* error = nullptr);

} // namespace dataset
