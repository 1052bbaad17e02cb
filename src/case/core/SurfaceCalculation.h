#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <optional>

namespace dataset {
class DataSet;
class Field;
}

/// \file
/// The commercial surface of a property: per part (a row of the case file SUPERFICI.XML) the
/// gross area SUPLORDA, given as a number or a formula (FORMULASUPLORDA), weighted by the
/// percentage COEFFICIENTE into SUPCOMM = COEFFICIENTE × SUPLORDA / 100, and the sums of both
/// areas over every row.
///
/// Stored numbers have two decimals. A computed double goes into such a field rounded, never
/// truncated: first to four decimals, then half away from zero to two, so that 2,55*3
/// (7.6499999999999995 in binary) stores 7.65. Values beyond ±922337203685477 (the range of the
/// fixed-point numbers the files were made with) cannot be stored.
namespace surfaces {

/// The largest magnitude a two-decimal field takes.
inline constexpr double kDec2Limit = 922337203685477.0;

/// \a value as a two-decimal field stores it (four decimals first, then half away from zero to
/// two); nullopt when it is not finite or beyond kDec2Limit.
/// Examples: 7.6499999999999995 → 7.65; -2.675 → -2.68; 0.125 → 0.13; 1e300 → nullopt.
std::optional<double> toDec2(double value);

/// A gross area typed or saved as a formula.
struct GrossArea
{
    double value = 0; ///< the two-decimal value to store; 0 on error
    bool error = false; ///< the text is not a formula that evaluates to a storable value
};

/// Evaluates a gross-area text with CalcolaEspressione(). Any fault is an error, text left after
/// a complete expression ("2 3", "12.5" in an Italian locale) and a value beyond the storable
/// range among them: the value is then 0. An empty text is an error too (it has no value).
GrossArea evaluateGrossArea(const QString& formula, QChar decimalSeparator);
/// As above, with the decimal separator of the default locale.
GrossArea evaluateGrossArea(const QString& formula);

/// SUPCOMM for stored SUPLORDA and COEFFICIENTE: toDec2(\a coefficiente × \a suplorda / 100),
/// 0 when that cannot be stored. Example: (2.55, 300) → 7.65; (20, 25) → 5.
double commercialArea(double suplorda, double coefficiente);

/// The text of the gross-area cell: a value other than 0 with thousands separators and two
/// decimals ("1.234,50"); for 0, "Errore: " + \a formula when the formula is not empty and does
/// not evaluate (evaluateGrossArea()), else an empty text.
QString grossAreaDisplayText(double value, const QString& formula, const QLocale& locale = QLocale());

/// The sums of the two areas over the rows of a surface dataset, computed in hundredths so that
/// the binary noise of many additions never shows.
struct SurfaceTotals
{
    double lorda = 0; ///< sum of SUPLORDA
    double commerciale = 0; ///< sum of SUPCOMM
};

/// The sums over every row of the dataset's view (a pending edit included as it stands). A
/// dataset without SUPLORDA or SUPCOMM gives 0 for that sum.
SurfaceTotals totals(const dataset::DataSet& superfici);

/// The footer text of a sum: "m² " + the sum with thousands separators and two decimals when it
/// is greater than 0 ("m² 1.234,50"), else an empty text.
QString footerText(double sum, const QLocale& locale = QLocale());

/// A set-text handler (dataset::Field::SetTextHandler) for two-decimal fields: a number typed in
/// the locale (or the C locale) is stored rounded as toDec2() says ("33,334999" stores 33,34); an
/// empty text stores null; any other text, and a number beyond the storable range, is refused
/// with dataset::DataSetError.
void setDec2Text(dataset::Field& field, const QString& text);

/// The admissible range of a weighting criterion as text: "Dal " + \a rangeDa + "%" when it is
/// greater than 0, then " al " + \a rangeA + "%" when that is greater than 0, trimmed; numbers
/// with thousands separators and two decimals.
/// Examples (Italian): (25, 35) → "Dal 25,00% al 35,00%"; (0, 35) → "al 35,00%"; (0, 0) → "".
QString rangeText(double rangeDa, double rangeA, const QLocale& locale = QLocale());

} // namespace surfaces
