#pragma once

#include <QByteArray>

namespace dataset {

struct DataPacket;
enum class PacketFormat;

/// Writes \a packet as an XML data packet in the form the Windows engine writes and reads.
///
/// \a format is XmlPlain (`<?xml version="1.0" standalone="yes"?>`) or XmlUtf8
/// (`<?xml version="1.0" encoding="UTF-8" standalone="yes"?>`); the declaration is followed by two
/// blanks and the one-line `<DATAPACKET Version="2.0">`. The output is pure ASCII in both forms:
/// - every UTF-16 code unit from 0x80 of a wide text or wide memo value is a decimal reference
///   (`è` is `&#232;`, a character outside the BMP two surrogate references: `&#55357;&#56832;`);
/// - an ANSI (`string`, memo `Text`) value is converted to cp1252 (missing characters become
///   "?") and each byte from 0x80 is written as `&#byte;` (`€` is `&#128;`);
/// - `< > & ' "` are the named entities, CR LF TAB and `\` are `&#013; &#010; &#009; &#092;`,
///   other control characters three-digit references.
///
/// FIELD attributes: attrname, fieldtype, readonly (always for an AutoInc field), required,
/// SUBTYPE, DECIMALS and WIDTH (bytes: twice the size of a wide string), then the field's extra
/// attributes (those that clash with these or are not XML names are left out). PARAMS holds
/// AUTOINCVALUE and the packet's other params. Every row is a ROW with the non-null fields in
/// field order, each named by its field name escaped like a value (a blank, "/" and "=" as
/// references too, so that a name from a binary table cannot break the row); RowState and
/// CHANGE_LOG are never written.
///
/// Values: integers in decimal; `TRUE`/`FALSE`; r8 the shortest form that reads back to the
/// same double, r4 the same for a float; fixed with all its decimals (formatFixed());
/// dates `YYYYMMDD`, times `hh:mm:SSmmm`, date-times `YYYYMMDDThh:mm:SSmmm`; bytes base64
/// without line breaks. A value that does not convert to the field's type (or a date outside
/// the years 1-9999) is written as null.
QByteArray writeXmlPacket(const DataPacket& packet, PacketFormat format);

} // namespace dataset
