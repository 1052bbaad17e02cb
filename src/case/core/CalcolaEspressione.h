#pragma once

#include <QChar>
#include <QString>

/// Deepest nesting of bracketed factors and parameter lists that a formula may have. A deeper
/// formula fails with "Errore: Espressione troppo complessa" (it would otherwise exhaust the stack).
inline constexpr int kFormulaMaxNesting = 200;

/**
 * @brief Evaluates a formula typed for a numeric field (a gross area, usually).
 *
 * The grammar, left to right:
 * - expression: an optional "+" or "-" that applies to the first term only, then terms joined by
 *   "+" and "-";
 * - term: factors joined by "*", "/" and "^", all three of the same precedence
 *   (2*3^2 is 36, 2^3^2 is 64);
 * - factor: "(" expression ")", a number, or a function call;
 * - number: digits, optionally the decimal separator and at least one more digit; no sign, no
 *   exponent, no thousands separator;
 * - function call: a name of letters and "&" (case-insensitive), optionally followed by a
 *   parameter list "(" expression { ";" expression } ")".
 *
 * Only the space (U+0020) is a blank. A power carries the sign of its base: (-2)^2 is -4.
 * The functions are ABS, ARCTAN, COS, EXP, LN, PI, SIN, SQR (square), SQRT, INT (truncation),
 * & (Heron's triangle area from its three sides), TRAPL (trapezium from its bases and sides),
 * TRAPH (trapezium from its bases and height), INTP and INTPERC (linear interpolation, truncated
 * or not), ELEV (power) and AMMFR (French amortisation instalment).
 *
 * Every call starts from a clean state; nothing of an earlier evaluation leaks into the next.
 *
 * @param cFormula the text; when its very first character is the decimal separator, a "0" is put
 *        in front of it (",5*2" is 1).
 * @param decimalSeparator the decimal separator of numbers ("," in the Italian locale).
 * @param nRisultato the value; after an error it holds the part evaluated before the error and
 *        means nothing.
 * @param lErrore true when an error was found or text is left after a complete expression.
 *        Callers decide on this flag, never on cErrore.
 * @param cErrore "Errore: " followed by the Italian message of the error; empty when there is no
 *        error and also when the only fault is text left after the expression ("2 3", "1e5").
 *        When a formula gives rise to several messages, the last one stands.
 *
 * No input raises a floating-point fault or yields an infinity or NaN: such results fail with a
 * message instead.
 *
 * @code
 * CalcolaEspressione("12,5*4+&(3;4;5)", ',', v, e, t);   // v == 56, e == false, t == ""
 * CalcolaEspressione("1/0", ',', v, e, t);               // e == true, t == "Errore: Di divisione per zero"
 * CalcolaEspressione("1+2)", ',', v, e, t);              // v == 3, e == true, t == ""
 * @endcode
 */
void CalcolaEspressione(
    const QString& cFormula, QChar decimalSeparator, double& nRisultato, bool& lErrore, QString& cErrore);

/// As above, with the decimal separator of the default locale (`QLocale().decimalPoint()`).
void CalcolaEspressione(const QString& cFormula, double& nRisultato, bool& lErrore, QString& cErrore);
