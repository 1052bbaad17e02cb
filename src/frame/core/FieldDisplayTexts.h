#pragma once

#include <QString>

namespace dataset {
class Field;
}

/// Get-text handlers for dataset fields (dataset::Field::GetTextHandler), set by the forms on
/// the fields that need them:
///
///     field->setOnGetText(&MethodsGenerali::FieldGetTextNumero);
///
/// @p displayText is true for the text a view shows and false for the text an editor starts from.
/// Numbers follow the default locale (Italian: "1.234,50").
namespace MethodsGenerali {

/// Shown: empty for 0, else the value with thousands separators and as many decimals as the
/// field's size (a Bcd field of size 2: 1234.5 -> "1.234,50"). Edited: the field's plain text.
QString FieldGetTextNumero(const dataset::Field& field, bool displayText);

/// Shown: empty for 0, else the field's plain text. Edited: the field's plain text.
QString FieldGetTextNonZero(const dataset::Field& field, bool displayText);

/// The field's plain text with every CR LF removed, in both modes ("a\r\nb" -> "ab").
QString FieldGetTextSenzaACapo(const dataset::Field& field, bool displayText);

/// Shown: empty for 0, else as FieldGetTextNumero followed by "%" ("12,50%"). Edited: the
/// field's plain text.
QString FieldGetTextPercentuale(const dataset::Field& field, bool displayText);

/// The identity document of the record, whatever the field: TIPODOC + " n. " + NUMDOC when both
/// are set, continued when AUTDOC and DATADOC are both set with " rilasciata da " (" rilasciato
/// da " for a "passaporto") + AUTDOC + " in data " + DATADOC as "dd/MM/yyyy"; empty otherwise.
/// A field the record lacks counts as empty.
///
/// Example: "Carta d'identità n. AX1 rilasciata da Comune di Roma in data 03/05/2019".
QString FieldGetTextDocumento(const dataset::Field& field, bool displayText);

}
