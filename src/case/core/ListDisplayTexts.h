#pragma once

#include <QString>
#include <functional>

/// Helpers for the texts that list grids of the case window show.
namespace listtexts {

/// Reads the text of a field of one grid row by name (empty for a null or missing field).
using FieldText = std::function<QString(const QString& fieldName)>;

/// A long text shown on one line: line breaks become spaces.
QString singleLine(const QString& text);

/// A text with CR LF line ends (as the case files keep them) with LF ones, as views draw them.
QString withViewLineEnds(const QString& text);

} // namespace listtexts
