#pragma once

#include <QChar>
#include <QStringView>
#include <optional>

/// \file
/// The check of an Italian tax code (codice fiscale) of a natural person by its control letter.

/// The control letter of the first fifteen characters of \a code (digits and capital letters); nullopt
/// when \a code is shorter or one of them is neither.
/// Example: "RSSMRA80D09H501" gives 'V'.
std::optional<QChar> taxCodeControlLetter(QStringView code);

/// True when \a code has exactly sixteen characters and the last is the control letter of the others.
bool isValidTaxCode(QStringView code);
