/*
 * Runs CalcolaEspressione over a table of formulas and compares value, error flag and the exact
 * Italian message. The helpers ok, fails and leftOver build the rows for the three possible
 * outcomes, cases() gathers them, and one parameterised test evaluates each row with its own
 * decimal separator. Separate tests follow for what a single call per row can't show: that nothing
 * carries over from one call to the next, that an integer power chain is exact, and that the
 * overload without a separator asks the default locale.
 */
#include "case/core/CalcolaEspressione.h"

#include <QLocale>
#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <optional>
#include <ostream>
#include <vector>

namespace {

// One row of the table. The helpers fill it by position, so a new member belongs at the end or has
// to be added in all three of them.
struct Case
{
    const char* name;
    QString formula;
    // Left unset by fails(), since a failed evaluation promises no particular number.
    std::optional<double> value; // checked when set
    bool lErrore = false;
    QString message; // the text after "Errore: "; empty for no message
    // A row built without a separator, as fails() does it, is read with a comma.
    QChar separator = u',';
};

// Found by googletest through the namespace of Case, so it must stay in that namespace; without it
// a failing row would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Expects the whole text to be consumed, with no flag and no message.
Case ok(const char* name, const QString& formula, double value, QChar separator = u',')
{
    return { name, formula, value, false, {}, separator };
}

// The message is given without its prefix, which the test adds, and must match to the letter.
Case fails(const char* name, const QString& formula, const QString& message)
{
    return { name, formula, std::nullopt, true, message };
}

// A complete expression followed by text that is not part of it: no message.
Case leftOver(const char* name, const QString& formula, double value, QChar separator = u',')
{
    // The flag is set although the message stays empty, and the value is that of the part read so
    // far: 2 for "2 3".
    return { name, formula, value, true, {}, separator };
}

// The nearest double is 1e37, which is what the row for it expects.
const QString n37(37, u'9'); // 37 digits, the longest integer part that is read
// One digit more is refused with "Overflow".
const QString n38(38, u'9');

// Each copy of open must hold exactly one opening bracket, because depth closing ones are added:
// nested(2, "abs(", "1") gives abs(abs(1)).
QString nested(int depth, const QString& open, const QString& inner)
{
    return open.repeated(depth) + inner + QString(depth, u')');
}

// Operators of equal rank run left to right, powers included, so 2^3^2 is 8^2 = 64. A leading
// minus applies to the whole first term, hence -2^2 = -4 and -2*3+1 = -5. A power is taken on the
// magnitude and gets the sign of its base back: (-2)^2 = -4, (-8)^(1/3) = -2, (-2)^0 = -1. The
// function elev agrees in elev(0-2;2) = -4 but differs at the edges: elev(0-2;0) is 1, and
// elev(0;0-1) is 0 where 0^(-1) is a division by zero.
std::vector<Case> cases()
{
    // Sums, products, exp and sqr are limited well inside the range of a double: 37 nines plus 37
    // nines, about 2e37, overflows; exp(85), about 8.2e36, passes and exp(86), about 2.2e37, does
    // not. At the other end 1/(10^38) becomes exactly 0. Powers reach further, as 10^200 serves as
    // a parameter. &(3;4;5) has half perimeter 6 and gives sqrt(6*3*2*1) = 6; TrapL(10;5;4;5) has
    // the height 4 of a triangle with sides 6, 5, 5, so (10+4)/2*4 = 28. A missing parameter of &,
    // TrapH or TrapL draws the same message as a zero one.
    return {
        // Arithmetic and precedence
        ok("example_gross_area", "12,5*4+&(3;4;5)", 56),
        ok("addition", "1+2", 3),
        ok("subtraction_left_to_right", "10-3-2", 5),
        ok("division_left_to_right", "12/4/3", 1),
        ok("sum_binds_looser", "1+2*3", 7),
        ok("same_precedence_times_power", "2*3^2", 36),
        ok("power_left_to_right", "2^3^2", 64),
        ok("leading_minus_first_term_only", "-2*3+1", -5),
        ok("leading_minus_before_power", "-2^2", -4),
        ok("leading_plus", "+5", 5),
        ok("power_keeps_sign_of_base", "(-2)^2", -4),
        ok("odd_root_of_negative_base", "(-8)^(1/3)", -2),
        ok("negative_base_zero_exponent", "(-2)^0", -1),
        ok("fractional_power", "4^0,5", 2),
        ok("brackets", "(1+2)*3", 9),
        ok("nested_brackets", "((2))", 2),
        ok("blanks_everywhere", "  1 +  2 * ( 3 - 1 )  ", 5),
        ok("decimals", "0,1+0,2", 0.30000000000000004),
        ok("many_decimals", "3,14159265358979", 3.14159265358979),
        ok("leading_separator_completed", ",5*2", 1),
        ok("zero_divided", "0/5", 0),
        ok("zero_times_anything", "0*" + n37, 0),
        ok("product_below_range_vanishes", "0,0000000000000000000001*0,0000000000000000000001", 0),
        ok("quotient_below_range_vanishes", "1/(10^38)", 0),
        ok("product_at_limit", "(10^18)*(10^18)", 1e36),
        ok("power_below_range_vanishes", "10^(0-400)", 0),
        ok("zero_base_positive_exponent", "0^2", 0),
        ok("zero_base_zero_exponent", "0^0", 1),
        ok("integer_part_of_37_digits", n37, 1e37),
        ok("point_separator_locale", "2.5*2", 5, u'.'),
        ok("point_leading_separator", ".5*2", 1, u'.'),

        // Syntax errors
        fails("empty_text", "", "Non è presente nessuna espressione"),
        fails("only_blanks", "   ", "Non è presente nessuna espressione"),
        fails("nothing_after_bracket", "2*(", "Non è presente nessuna espressione"),
        fails("plus_at_end", "1+", "Manca un termine nell'espressione"),
        fails("sign_alone", "-", "Manca un termine nell'espressione"),
        fails("times_at_end", "2*", "Fattore mancante nell'espressione"),
        fails("power_at_end", "2^ ", "Fattore mancante nell'espressione"),
        fails("bracket_not_closed", "(1+2", "\")\" mancante nell'espressione"),
        fails("bracket_not_closed_blanks", "(1+2   ", "\")\" mancante nell'espressione"),
        fails("bracket_closed_by_other", "(1+2;3)", "Espressione non seguita da \")\""),
        fails("sign_in_factor", "2*-3", "Funzione, numero, o \"(\" mancante"),
        fails("separator_as_factor", "2*,5", "Funzione, numero, o \"(\" mancante"),
        fails("blank_before_leading_separator", " ,5", "Funzione, numero, o \"(\" mancante"),
        fails("closing_bracket_first", ")", "Funzione, numero, o \"(\" mancante"),
        fails("tab_where_factor_expected", "1+\t2", "Funzione, numero, o \"(\" mancante"),
        fails("integer_part_of_38_digits", n38, "Overflow"),
        fails(
            "separator_at_end", "2,", "Raggiunta la fine dell'espressione dove dovevano esserci i decimali"),
        fails("separator_alone", ",", "Raggiunta la fine dell'espressione dove dovevano esserci i decimali"),
        fails("separator_before_blank", "2, 5", "Decimali mancanti nell'espressione"),
        fails("separator_before_operator", "2,+1", "Decimali mancanti nell'espressione"),
        fails("parameters_without_semicolon", "elev(2 3)", "Manca il punto e virgola tra i parametri"),
        fails("list_open_at_end", "abs(", "Manca la \")\" per terminare la funzione"),
        fails("list_not_closed", "abs(3  ", "Manca la \")\" per terminare la funzione"),
        fails("list_semicolon_at_end", "elev(2;", "Manca la \")\" per terminare la funzione"),
        fails("empty_list", "abs()", "Funzione, numero, o \"(\" mancante"),
        fails("empty_parameter", "elev(2;)", "Funzione, numero, o \"(\" mancante"),
        fails("error_in_parameter_stands", "abs(1/0", "Di divisione per zero"),
        fails("unknown_function", "xyz(1)", "La funzione \"XYZ\" è sconosciuta"),
        fails("unknown_name_alone", "foo+1", "La funzione \"FOO\" è sconosciuta"),
        fails("template_placeholder_left", "elev(numero;esponente)", "La funzione \"NUMERO\" è sconosciuta"),
        fails("digit_ends_name", "sqrt2", "Manca il parametro della funzione \"SQRT\""),
        fails("nesting_too_deep", nested(kFormulaMaxNesting + 1, "(", "1"), "Espressione troppo complessa"),
        fails("lists_nested_too_deep", nested(kFormulaMaxNesting + 1, "abs(", "1"),
            "Espressione troppo complessa"),
        fails("hostile_nesting", nested(100000, "(", "1"), "Espressione troppo complessa"),
        ok("nesting_at_limit", nested(kFormulaMaxNesting, "(", "1"), 1),
        ok("mixed_nesting_at_limit",
            QString("abs((").repeated(kFormulaMaxNesting / 2) + "1"
                + QString("))").repeated(kFormulaMaxNesting / 2),
            1),

        // Text left after a complete expression
        leftOver("closing_bracket_left", "1+2)", 3),
        leftOver("two_numbers", "2 3", 2),
        leftOver("number_then_bracket", "2(3)", 2),
        leftOver("exponent_notation", "1e5", 1),
        leftOver("point_in_comma_locale", "2.5", 2),
        leftOver("comma_in_point_locale", "2,5", 2, u'.'),
        leftOver("tab_is_not_blank", "1\t", 1),
        leftOver("line_break_ends", "1\r\n+2", 1),

        // One-parameter functions
        ok("abs", "abs(-3)", 3),
        ok("abs_with_blanks", "ABS ( -3 )", 3),
        fails("abs_without_list", "ABS", "Manca il parametro della funzione \"ABS\""),
        fails("abs_extra_argument", "abs(1;2)", "Argomento estraneo alla funzione \"ABS\""),
        ok("arctan", "arctan(1)", std::numbers::pi / 4),
        ok("cos", "cos(0)", 1),
        ok("sin", "sin(PI/2)", 1),
        ok("exp", "exp(1)", std::numbers::e),
        ok("exp_near_limit", "exp(85)", std::exp(85.0)),
        fails("exp_overflow", "exp(86)", "Overflow nel calcolare la funzione \"EXP\""),
        ok("exp_below_range_vanishes", "exp(0-86)", 0),
        ok("ln", "ln(exp(2))", 2),
        fails("ln_zero", "LN(0)", "Il parametro della funzione \"LN\" deve essere positivo"),
        ok("pi", "PI", 3.141592653589793),
        ok("pi_lower_case_in_term", "pi*2", 2 * std::numbers::pi),
        fails("pi_with_list", "PI(1)", "Argomento estraneo alla funzione \"PI\""),
        ok("sqr", "sqr(3)", 9),
        ok("sqr_zero", "sqr(0)", 0),
        fails("sqr_overflow", "sqr(10^19)", "Overflow nel calcolare la funzione \"SQR\""),
        ok("sqr_below_range_vanishes", "sqr(10^(0-19))", 0),
        ok("sqrt", "Sqrt(16)", 4),
        ok("sqrt_zero", "SQRT(0)", 0),
        fails("sqrt_negative", "sqrt(0-1)", "Il parametro della funzione \"SQRT\" deve essere positivo"),
        ok("int_truncates", "int(2,7)", 2),
        ok("int_truncates_toward_zero", "int(0-2,7)", -2),
        fails("int_without_list", "int", "Manca il parametro della funzione \"int\""),
        fails("int_extra_argument", "INT(1;2)", "Argomento estraneo alla funzione \"int\""),

        // Functions with a fixed number of parameters
        ok("heron", "&(3;4;5)", 6),
        ok("heron_degenerate", "&(1;1;2)", 0),
        fails("heron_impossible", "&(1;1;3)", "I parametri della funzione \"&& (erone)\" sono errati"),
        fails("heron_zero_side", "&(0;4;5)",
            "I parametri della funzione \"&& (erone)\" devono essere maggiori di zero"),
        fails("heron_too_few", "&(3;4)",
            "I parametri della funzione \"&& (erone)\" devono essere maggiori di zero"),
        fails("heron_too_many", "&(3;4;5;6)",
            "La funzione \"&& (erone)\" contiene più parametri di quelli necessari"),
        fails("heron_without_list", "&", "Mancano i parametri per la funzione \"&& (erone)\""),
        fails("heron_overflow", "&(10^200;10^200;10^200)", "Overflow"),
        ok("traph", "TrapH(10;6;4)", 32),
        fails("traph_too_few", "TrapH(6;4)",
            "I parametri della funzione \"TrapH (Area Trapezio)\" devono essere maggiori di zero"),
        fails("traph_too_many", "traph(1;10;6;4)",
            "La funzione \"TrapH (Area Trapezio)\" contiente più parametri di quelli necessari"),
        fails("traph_without_list", "traph", "Mancano i parametri per la funzione \"TrapH (Area Trapezio)\""),
        fails("traph_overflow", "TrapH(10^308;10^308;2)", "Overflow"),
        ok("trapl", "TrapL(10;5;4;5)", 28),
        fails("trapl_equal_bases", "TrapL(5;3;5;3)",
            "I parametri della funzione \"TrapL (area trapezio)\" sono errati"),
        fails("trapl_impossible", "TrapL(10;1;4;1)",
            "I parametri della funzione \"TrapL (area trapezio)\" sono errati"),
        fails("trapl_too_few", "TrapL(5;4;5)",
            "I parametri della funzione \"TrapL (area trapezio)\" devono essere maggiori di zero"),
        fails("trapl_too_many", "TrapL(1;10;5;4;5)",
            "La funzione \"TrapL (Area Trapezio)\" contiente più parametri di quelli necessari"),
        fails("trapl_without_list", "TRAPL", "Mancano i parametri per la funzione \"TrapL (Area Trapezio)\""),
        ok("intp_truncates", "intp(5;0;10;0;3)", 1),
        ok("intp_truncates_toward_zero", "intp(5;0;10;0;0-3)", -1),
        ok("intperc", "intperc(5;0;10;0;3)", 1.5),
        fails("intp_equal_values", "intp(5;0;10;2;2)",
            "La funzione \"intp (interpolazione)\" contiente dei parametri non validi"),
        fails("intperc_equal_abscissas", "intperc(5;1;1;2;3)",
            "La funzione \"intperc (interpolazione percentuale)\" contiente dei parametri non validi"),
        fails("intp_too_few", "intp(5;0;10;0)",
            "La funzione \"intp (interpolazione)\" contiente meno parametri di quelli necessari"),
        fails("intperc_too_many", "intperc(1;5;0;10;0;3)",
            "La funzione \"intperc (interpolazione percentuale)\" contiente più parametri di quelli "
            "necessari"),
        fails("intperc_without_list", "intperc",
            "Mancano i parametri per la funzione \"intperc (interpolazione percentuale)\""),
        fails("intperc_overflow", "intperc(10^300;0;1;0;10^10)", "Overflow"),
        ok("elev", "elev(2;10)", 1024),
        ok("elev_zero_base", "elev(0;5)", 0),
        ok("elev_zero_base_negative_exponent", "elev(0;0-1)", 0),
        ok("elev_zero_exponent", "elev(0-2;0)", 1),
        ok("elev_keeps_sign_of_base", "elev(0-2;2)", -4),
        fails("elev_too_few", "elev(2)", "La funzione \"elev\" contiente meno parametri di quelli necessari"),
        fails("elev_too_many", "elev(1;2;3)",
            "La funzione \"elev\" contiente più parametri di quelli necessari"),
        fails("elev_without_list", "elev", "Mancano i parametri per la funzione \"elev\""),
        fails("elev_overflow", "elev(10;400)", "Overflow"),
        ok("ammfr", "ammfr(1000;5;2;1;1)", 537.8048780487803),
        ok("ammfr_divided", "ammfr(12000;6;10;12;1)", 135.8679582203837),
        fails("ammfr_zero_rate", "ammfr(1000;0;12;1;1)",
            "la funzione \"ammfr (ammortamento francese)\" contiente un parametro errato"),
        fails("ammfr_zero_periods", "ammfr(1000;5;0;1;1)",
            "la funzione \"ammfr (ammortamento francese)\" contiente un parametro errato"),
        fails("ammfr_zero_divisor", "ammfr(1000;5;12;1;0)",
            "la funzione \"ammfr (ammortamento francese)\" contiente un parametro errato"),
        fails("ammfr_rate_lost_in_rounding", "ammfr(1000;0,00000000000000001;12;1;1)",
            "la funzione \"ammfr (ammortamento francese)\" contiente un parametro errato"),
        fails("ammfr_too_few", "ammfr(1000;5;12;1)",
            "La funzione \"ammfr (ammortamento francese)\" contiente meno parametri di quelli necessari"),
        fails("ammfr_zero_after_count", "ammfr(0;12;1;1)",
            "la funzione \"ammfr (ammortamento francese)\" contiente un parametro errato"),
        fails("ammfr_without_list", "AMMFR",
            "Mancano i parametri per la funzione \"ammfr (ammortamento francese)\""),
        fails("ammfr_overflow", "ammfr(10^300;5;12;10^(0-10);10^(0-10))", "Overflow"),

        // Overflow and division of the operators
        fails("addition_overflow", n37 + "+" + n37, "Overflow nel calcolare l'addizione"),
        fails("addition_overflow_negative", "-" + n37 + "+(-" + n37 + ")",
            "Overflow nel calcolare l'addizione"),
        fails("subtraction_overflow", n37 + "-(-" + n37 + ")", "Overflow nel calcolare la sottrazione"),
        fails(
            "subtraction_overflow_negative", "-" + n37 + "-" + n37, "Overflow nel calcolare la sottrazione"),
        fails("multiplication_overflow", "(10^20)*(10^20)", "Overflow nel calcolare la moltiplicazione"),
        fails("division_overflow", "(10^20)/(10^(0-20))", "Overflow nel calcolare la divisione"),
        fails("division_by_zero", "1/0", "Di divisione per zero"),
        fails("division_by_computed_zero", "5/int(0,5)", "Di divisione per zero"),
        fails("zero_base_negative_exponent", "0^(-1)", "Di divisione per zero"),
        fails("power_overflow", "10^400", "Overflow"),
    };
}

// Holds nothing: each row brings its own variables, so rows can run alone or in any order.
class CalcolaEspressioneTable : public ::testing::TestWithParam<Case>
{
};

TEST_P(CalcolaEspressioneTable, GivesValueOrExactError)
{
    const Case& c = GetParam();
    // No row expects -123, so a value that was never written fails wherever one is checked.
    double nRisultato = -123.0;
    // Starts as the opposite of the expected flag, so only a call that sets it can pass.
    bool lErrore = !c.lErrore;
    // Must be gone after the call, also when there is no message to put in its place.
    QString cErrore = QStringLiteral("stale");
    CalcolaEspressione(c.formula, c.separator, nRisultato, lErrore, cErrore);

    EXPECT_EQ(lErrore, c.lErrore);
    // An empty message in the row means an empty text, without the prefix.
    const QString expected = c.message.isEmpty() ? QString() : QStringLiteral("Errore: ") + c.message;
    // Compared as standard strings so that a mismatch is printed as readable text.
    EXPECT_EQ(cErrore.toStdString(), expected.toStdString());
    // Holds for failed rows too: an overflow such as 10^400 must not leave an infinity or NaN with
    // the caller.
    EXPECT_TRUE(std::isfinite(nRisultato));
    if (c.value) {
        // The tolerance is relative: for 56 it is 5.6e-11, and for an expected 0 it is 0, so rows
        // whose result vanishes must give exactly 0 and not 1e-44. It leaves room for the rounding
        // in longer calculations such as ammfr(1000;5;2;1;1), which is 50 / (1 - 1.05^-2) =
        // 537.80.
        EXPECT_LE(std::fabs(nRisultato - *c.value), 1e-12 * std::fabs(*c.value))
            << "value " << nRisultato << ", expected " << *c.value;
    }
}

// The row names become test names, so they must be unique and limited to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Formulas, CalcolaEspressioneTable, ::testing::ValuesIn(cases()),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Nothing of a failed evaluation survives into the next one.
TEST(CalcolaEspressione, ResetsStateBetweenCalls)
{
    double nRisultato = 0;
    bool lErrore = false;
    QString cErrore;
    // Leaves both a flag and a message behind for the following calls to clear.
    CalcolaEspressione(QStringLiteral("1/0"), u',', nRisultato, lErrore, cErrore);
    ASSERT_TRUE(lErrore);

    // Sets the flag without a text, so the division message can only be missing if it was cleared.
    CalcolaEspressione(QStringLiteral("2 3"), u',', nRisultato, lErrore, cErrore);
    EXPECT_TRUE(lErrore);
    EXPECT_TRUE(cErrore.isEmpty());

    // Reuses the same variables with the flag still true; a good formula has to reset it.
    CalcolaEspressione(QStringLiteral("1+1"), u',', nRisultato, lErrore, cErrore);
    EXPECT_FALSE(lErrore);
    EXPECT_TRUE(cErrore.isEmpty());
    EXPECT_EQ(nRisultato, 2);

    // A depth error leaves no depth behind.
    CalcolaEspressione(nested(kFormulaMaxNesting + 1, "(", "1"), u',', nRisultato, lErrore, cErrore);
    ASSERT_TRUE(lErrore);
    // Exactly at the limit, so even one level still counted from the failed call would turn this
    // into an error.
    CalcolaEspressione(nested(kFormulaMaxNesting, "(", "7"), u',', nRisultato, lErrore, cErrore);
    EXPECT_FALSE(lErrore);
    EXPECT_EQ(nRisultato, 7);
}

// Powers go through pow() on the magnitude, not exp(ln x * y), so that chains of integers are exact.
TEST(CalcolaEspressione, IntegerPowerChainIsExact)
{
    double nRisultato = 0;
    // Starts true, so success has to be written.
    bool lErrore = true;
    QString cErrore;
    CalcolaEspressione(QStringLiteral("2^3^2"), u',', nRisultato, lErrore, cErrore);
    EXPECT_FALSE(lErrore);
    // Exact comparison, unlike the table's: (2^3)^2 by way of logarithms could come out a rounding
    // step away from 64 and still pass there.
    EXPECT_EQ(nRisultato, 64.0);
}

// Without an explicit separator the default locale's is used.
TEST(CalcolaEspressione, ReadsDecimalSeparatorOfLocale)
{
    // A default-constructed QLocale takes the current default, kept here to be put back.
    const QLocale saved;
    double nRisultato = 0;
    bool lErrore = false;
    QString cErrore;

    // Needs a default locale with a decimal comma, which has to be in place before this test
    // starts.
    CalcolaEspressione(QStringLiteral("2,5*2"), nRisultato, lErrore, cErrore);
    EXPECT_FALSE(lErrore);
    EXPECT_EQ(nRisultato, 5);

    // Applies to the whole process, but only to QLocale objects made from now on; a separator
    // remembered from the first call would show up here.
    QLocale::setDefault(QLocale::c());
    CalcolaEspressione(QStringLiteral("2.5*2"), nRisultato, lErrore, cErrore);
    // Put back before the checks, since the setting would otherwise reach later tests.
    QLocale::setDefault(saved);
    EXPECT_FALSE(lErrore);
    EXPECT_EQ(nRisultato, 5);
}

} // namespace
