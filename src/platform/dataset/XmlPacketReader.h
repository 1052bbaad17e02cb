#pragma once

#include <QByteArray>
#include <QString>

namespace dataset {

struct DataPacket;

/// Reads an XML data packet.
///
/// **Form accepted.** `<?xml ...?>` (optional), then
/// `<DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD .../>...</FIELDS><PARAMS .../></METADATA>
/// <ROWDATA><ROW .../>...</ROWDATA></DATAPACKET>`. Element, attribute and type names are matched
/// ignoring case and attribute order; white space, comments and processing instructions between
/// elements are skipped; children of FIELD and PARAMS (field PARAM elements, index definitions)
/// are skipped.
///
/// **Encodings.** An optional UTF-8 BOM (a UTF-16 BOM converts the whole file first). Raw bytes
/// above 0x7F are UTF-8 when the declaration says `encoding="UTF-8"` and the whole file is valid
/// UTF-8, cp1252 otherwise. Character references are decimal or hexadecimal; in wide text fields
/// they are UTF-16 code units, a high and a low surrogate reference combine into one character
/// and a lone surrogate becomes U+FFFD; a reference above 0xFFFF is a code point. In ANSI fields
/// (`string`, memo `Text`) a reference below 256 is a cp1252 byte (`&#128;` is the euro sign).
/// The five named entities are decoded; an unknown entity or a malformed reference stays as
/// written. Literal CR, LF and TAB inside attribute values are kept as they are (no attribute
/// value normalisation).
///
/// **Fields.** `string.uni` (WIDTH in bytes, two per character), `string` (WIDTH in bytes),
/// `bin.hex` with SUBTYPE `WideText` or `Text` (text), `Graphics`, `Formatted`, `Binary` or none
/// (base64), `i1` `i2` `i4` (SUBTYPE `Autoinc`) `i8` `ui1` `ui2` `ui4`, `boolean`, `r4`, `r8`
/// (SUBTYPE `Money`), `fixed` and `fixedFMT` (DECIMALS, WIDTH = precision, 32 when absent),
/// `date`, `time`, `dateTime`, `SQLdateTime`. Attributes other than attrname, fieldtype, WIDTH,
/// DECIMALS, readonly, required and a consumed SUBTYPE are kept in FieldDef::extraAttributes.
/// Refused: `nested`, `struct`, `adt`, `array` and unknown types, and a field name that repeats
/// (ignoring case), which would make the rows ambiguous.
///
/// **Values.** Numbers in the C locale whatever the process locale; dates `YYYYMMDD` (any
/// non-digit is skipped, so `YYYY-MM-DD` is read too); times `hh:mm:SSmmm`; date-times
/// `YYYYMMDDThh:mm:SSmmm` (local time); booleans by their first letter (T/t true, F/f false);
/// bytes base64 (characters outside the alphabet ignored). An empty value of a non-text field is
/// null. A value that cannot be read is an error naming the field.
///
/// **Rows.** One ROW per record; an attribute that names no field is ignored. A row whose
/// RowState has bit 1, 2 or 32 set (original of a modified row, deleted row, unused slot) is not
/// returned, so an unmerged change log reads as merged.
///
/// **Params.** AUTOINCVALUE becomes DataPacket::autoIncValue; CHANGE_LOG and DATASET_DELTA are
/// dropped; every other PARAMS attribute is kept in DataPacket::params.
///
/// **Refused.** `<!DOCTYPE` (and any other markup declaration): nothing is ever expanded. A root
/// other than DATAPACKET, a truncated file (DATAPACKET not closed), mismatched end tags, more
/// than 64 nested elements, more than 4096 fields or more than 8 million values in all.
///
/// Returns false with an Italian message in \a error ("Formato del file non valido (...)").
/// \a packet is replaced only on success.
bool readXmlPacket(const QByteArray& bytes, DataPacket& packet, QString* error = nullptr);

} // namespace dataset
