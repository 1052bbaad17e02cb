#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <optional>

class QLocale;

/// Shared text and number routines: number and date checks, Italian dates in words, rounding,
/// fractions, Italian capitalisation of place names, conditional placeholder replacement and the
/// sentence that lists joined parcels.
///
/// Numbers shown and typed follow the default QLocale's separators (Italian in the program and
/// in the tests). Dates typed or stored as text use the program's short date format "dd/MM/yyyy".
namespace Routine {

/// True when @p text is a number in the default locale: optional blanks, sign, digits with the
/// locale's decimal separator, optional exponent ("1,5", "-3", "2e3"). Thousands separators are
/// refused unless @p removeThousands is set, in which case every one is dropped first
/// ("1.234,5" passes only with the flag).
bool VerificaNumero(const QString& text, bool removeThousands);

/// True when @p text is a date in the short date format (see parseShortDate).
bool VerificaData(const QString& text);

/// The Italian month name in lower case ("gennaio" for 1); empty for a number outside 1..12.
QString NomeMese(int month);

/// The date in words: "1° marzo 2020" for the first of a month, "15 marzo 2020" otherwise; empty
/// for a null date (and for 30/12/1899, the zero date of the stored files).
QString DataInLettere(const QDate& date);

/// Rounds half away from zero to @p decimals decimals, after settling the value at four further
/// decimals with round-half-to-even, so binary noise does not move the half-way test:
/// Arrotonda(2, 2.675) == 2.68, Arrotonda(2, -2.675) == -2.68, Arrotonda(0, 0.5) == 1.
/// The result never carries more than four decimals (Arrotonda(6, 1.23456789) == 1.2346).
/// Computed in extended precision: no overflow for large values.
double Arrotonda(int decimals, double value);

/// Greatest common divisor by Euclid's algorithm; MassimoComuneDivisore(a, 0) == a.
qint64 MassimoComuneDivisore(qint64 a, qint64 b);

/// A non-negative value as a fraction "numerator/denominator": 0.5 -> "1/2", 1.25 -> "5/4",
/// 0.333333 -> "1/3", 2 -> "2/1", 0 -> "0". Decimal fractions whose reduced denominator reaches
/// 2000 are approximated by the nearest fraction with a denominator up to 2000; a value that is
/// not whole never comes out as a whole number (0.9999 -> "9999/10000", not "2/2").
/// Negative values give "0".
QString DecimaleInFrazione(double value);

/// The value in the locale's general number format (15 significant digits, no thousands
/// separator, scientific form "1,5E20" outside 0,0001 .. 10^15): 1234.5 -> "1234,5"; 0 -> "".
QString NumeroInTesto(double value);

/// An area written as hectares.ares.centiares in square metres: "1.20.30" -> 12030,
/// ".5.3" -> 503; 0 for a text with fewer than two "." or a part that is not a number.
double NumeroPuntatoInIntero(const QString& text);

/// Italian capitals for place names: every word (after a blank or an apostrophe) starts with a
/// capital, the rest is lower case: "SANT'ANGELO" -> "Sant'Angelo", "FORLÌ" -> "Forlì".
/// A-Z and every accented capital (À, Ì, Ù, Ü, Ñ, ...) are lowered, wherever they stand in a
/// word: "CANTÙ" -> "Cantù", "MÜNCHEN" -> "München"; other letters keep their case.
QString MaiuscoleIniziali(const QString& text);

/// As MaiuscoleIniziali, with the hyphen as a further word separator: "EMILIA-ROMAGNA" ->
/// "Emilia-Romagna".
QString MaiuscoleInizialiComposte(const QString& text);

/// Upper case that keeps the Italian accented vowels: "città" -> "CITTÀ". Only a-z and
/// à è é ì ò ù change.
QString MaiuscoloAccentato(const QString& text);

/// Drops a final ".", then everything from the first "(", then the blanks at both ends:
/// "ROMA (RM)." -> "ROMA".
QString PulisciNomeLuogo(const QString& text);

/// Replaces every @p placeholder in @p text by @p prefix + @p value when @p value is not empty;
/// with an empty value the text comes back unchanged, placeholder included.
QString SostituisciSeValorizzato(
    const QString& text, const QString& placeholder, const QString& value, const QString& prefix);

/// The sentence that names the parcels joined to a property. @p rows holds one parcel a line
/// (CR LF), each line sheet TAB parcel TAB subordinate:
/// "1\t2\t3\r\n1\t4\t" -> "graffata alle particelle foglio 1/2 sub. 3 e foglio 1/4";
/// one parcel -> "graffata alla particella ..."; no parcel -> "".
QString DescriviParticelleGraffate(const QString& rows);

/// Reads a number written with @p locale's decimal separator (see VerificaNumero); nullopt when
/// the text is not one. Group separators are not accepted.
std::optional<double> parseNumber(const QString& text, const QLocale& locale);

/// Reads a date typed in the short date format, day/month/year: one or two digits for day and
/// month, a year of up to four digits; without a year the date falls in the year of @p today; a
/// year of one or two digits lies in the century window that starts 50 years before @p today
/// ("9/4/80" -> 9 April 1980 in 2026, "1/1/75" -> 1 January 2075). Blanks at both ends are
/// allowed. A null QDate when the text is not a valid date. A null @p today means the current
/// date.
QDate parseShortDate(const QString& text, const QDate& today = QDate());

/// The date in the short date format, "09/04/1980"; empty for a null date.
QString formatShortDate(const QDate& date);

/// The text without the characters up to the blank (control characters included) at both ends.
QString trimBlanks(const QString& text);

}
