/*
 * Computes the value of a formula typed as text. The parser descends from expression() (sums)
 * through term() (products, quotients, powers) to factor() (numbers, brackets, function calls),
 * and brackets and parameters lead back to expression(). All rules advance the same position and
 * share one error flag, which callers test after each step so that parsing stops and unwinds.
 * Arithmetic goes through helpers that check the range of the result. run() finally turns the
 * value, the flag and any unread text into the three results.
 */
#include "case/core/CalcolaEspressione.h"

#include <QLocale>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Sums, differences, products and quotients beyond these are reported as overflows, as are
// integer parts of numbers with more than 37 digits.
constexpr double kOverflowLimit = 1e37;
// The decimal logarithm of kOverflowLimit. Products and quotients are judged by the logarithm of
// their result before it is computed.
constexpr double kOverflowExponent = 37.0;
// number() tests this before appending a digit, because the multiplication by ten then carries the
// value up to the next power of ten.
constexpr double kNumberLimit = 1e36;

QString quoted(QStringView name)
{
    QString text;
    text.reserve(name.size() + 2);
    text += QLatin1Char('"');
    text += name;
    text += QLatin1Char('"');
    return text;
}

// The functions that take a fixed number of parameters.
enum class Fixed { Erone, TrapL, TrapH, Intp, Intperc, Elev, Ammfr };

struct FixedFunction
{
    QStringView name; // as typed, in upper case
    QStringView label; // used in the count and "missing parameters" messages
    Fixed kind;
    // At most 5: fixedFunction() collects the parameters in an array of that size, which has to
    // grow with any longer function.
    int count;
};

// Names are compared whole, so INTP and INTPERC do not get mixed up whatever their order. The "&"
// is a name character, which makes &(3;4;5) an ordinary call.
constexpr std::array kFixedFunctions {
    FixedFunction { u"&", u"&& (erone)", Fixed::Erone, 3 },
    FixedFunction { u"TRAPL", u"TrapL (Area Trapezio)", Fixed::TrapL, 4 },
    FixedFunction { u"TRAPH", u"TrapH (Area Trapezio)", Fixed::TrapH, 3 },
    FixedFunction { u"INTP", u"intp (interpolazione)", Fixed::Intp, 5 },
    FixedFunction { u"INTPERC", u"intperc (interpolazione percentuale)", Fixed::Intperc, 5 },
    FixedFunction { u"ELEV", u"elev", Fixed::Elev, 2 },
    FixedFunction { u"AMMFR", u"ammfr (ammortamento francese)", Fixed::Ammfr, 5 },
};

constexpr std::array<QStringView, 10> kSingleFunctions {
    u"ABS",
    u"ARCTAN",
    u"COS",
    u"EXP",
    u"LN",
    u"PI",
    u"SIN",
    u"SQR",
    u"SQRT",
    u"INT",
};

// ASCII only, because number() gets a digit's value by subtracting the code of "0".
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Digits are not part of a name: "LN2" is read as the name LN followed by unread text.
bool isNameChar(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'&'; }

// sign(x) * |x|^y with 0^y defined as for ELEV (0 for y > 0, 1 for y = 0). Returns false for 0
// raised to a negative power.
bool signedPower(double x, double y, double& result)
{
    if (x == 0.0) {
        if (y < 0.0)
            return false;
        result = y > 0.0 ? 0.0 : 1.0;
        return true;
    }
    // Raising |x| avoids the NaN that pow() gives for a negative base with a fractional exponent:
    // -8 and 0.5 give about -2.83.
    const double magnitude = std::pow(std::fabs(x), y);
    result = x < 0.0 ? -magnitude : magnitude;
    return true;
}

// One evaluation. The parser is recursive descent; every rule returns as soon as an error is set.
class Evaluator
{
public:
    Evaluator(const QString& text, QChar separator)
        : m_text(text)
        , m_length(text.size())
        , m_separator(separator)
    {
    }

    // Good for one call per object, since the position and the error flag are not reset.
    void run(double& value, bool& failed, QString& message)
    {
        value = expression();
        if (!std::isfinite(value))
            value = 0.0;
        bool leftOver = false;
        // Text left after a complete expression is a failure without a message: "2 3" gives value
        // 2, failed true and an empty message. Callers must therefore test failed, not the
        // message.
        if (!m_error) {
            skipBlanks();
            leftOver = !atEnd();
        }
        failed = m_error || leftOver;
        message = m_error ? m_message : QString();
    }

private:
    // Counts one level of brackets or parameter lists for as long as it lives.
    class NestingGuard
    {
    public:
        // The constructor can itself set the error, so whoever creates a guard checks m_error
        // right after. The limit bounds the recursion, and with it the stack a long run of "(" can
        // use. The destructor restores the depth on every return path.
        explicit NestingGuard(Evaluator& e)
            : m_e(e)
        {
            if (++m_e.m_depth > kFormulaMaxNesting)
                m_e.note(QStringLiteral("Espressione troppo complessa"));
        }
        ~NestingGuard() { --m_e.m_depth; }
        NestingGuard(const NestingGuard&) = delete;
        NestingGuard& operator=(const NestingGuard&) = delete;

    private:
        Evaluator& m_e;
    };

    bool atEnd() const { return m_pos >= m_length; }
    QChar current() const { return m_text.at(m_pos); }
    void skipBlanks()
    {
        while (!atEnd() && current() == u' ')
            ++m_pos;
    }
    // A later note replaces an earlier one, so the message shown is that of the last check that
    // failed.
    void note(const QString& message)
    {
        m_error = true;
        m_message = QStringLiteral("Errore: ") + message;
    }

    double expression()
    {
        skipBlanks();
        if (atEnd()) {
            note(QStringLiteral("Non è presente nessuna espressione"));
            return 0.0;
        }
        bool negate = false;
        // A sign is accepted only here, at the start of an expression, and applies to the whole
        // first term: "-2^2" is -(2^2) = -4. After an operator it needs brackets, as in "2*(-3)";
        // in "2*-3" factor() meets the "-" and reports an error.
        if (current() == u'+' || current() == u'-') {
            negate = current() == u'-';
            ++m_pos;
        }
        double value = term();
        if (m_error)
            return value;
        if (negate)
            value = -value;
        // Folding each operand in at once makes the operators left-associative: 10-4-3 is 6-3 = 3.
        for (;;) {
            skipBlanks();
            if (atEnd() || (current() != u'+' && current() != u'-'))
                return value;
            const QChar op = current();
            ++m_pos;
            const double operand = term();
            if (m_error)
                return value;
            value = op == u'+' ? add(value, operand) : subtract(value, operand);
            if (m_error)
                return value;
        }
    }

    double term()
    {
        skipBlanks();
        if (atEnd()) {
            note(QStringLiteral("Manca un termine nell'espressione"));
            return 0.0;
        }
        double value = factor();
        // The three operators share one level and run from left to right, so 2*3^2 is 6^2 = 36 and
        // 2^3^2 is 8^2 = 64. Any other character ends the term and is left for the caller to
        // judge.
        while (!m_error) {
            skipBlanks();
            if (atEnd())
                break;
            const QChar op = current();
            if (op != u'*' && op != u'/' && op != u'^')
                break;
            ++m_pos;
            const double operand = factor();
            if (m_error)
                break;
            if (op == u'*')
                value = multiply(value, operand);
            else if (op == u'/')
                value = divide(value, operand);
            else
                value = power(value, operand);
        }
        return value;
    }

    double factor()
    {
        skipBlanks();
        if (atEnd()) {
            note(QStringLiteral("Fattore mancante nell'espressione"));
            return 0.0;
        }
        const QChar c = current();
        if (c == u'(') {
            ++m_pos;
            // Lives until the end of the bracket branch, so the nested expression() runs with the
            // level counted.
            NestingGuard guard(*this);
            if (m_error)
                return 0.0;
            const double value = expression();
            if (m_error)
                return value;
            skipBlanks();
            if (atEnd())
                note(QStringLiteral("\")\" mancante nell'espressione"));
            else if (current() == u')')
                ++m_pos;
            else
                note(QStringLiteral("Espressione non seguita da \")\""));
            return value;
        }
        if (isDigit(c))
            return number();
        if (isNameChar(c))
            return functionCall();
        note(QStringLiteral("Funzione, numero, o \"(\" mancante"));
        return 0.0;
    }

    double number()
    {
        double value = 0.0;
        while (!atEnd() && isDigit(current())) {
            if (value > kNumberLimit) {
                note(QStringLiteral("Overflow"));
                return value;
            }
            value = value * 10.0 + (current().unicode() - u'0');
            ++m_pos;
        }
        // Without a separator the number ends here, and a "." typed where "," is the separator
        // stays unread.
        if (atEnd() || current() != m_separator)
            return value;
        ++m_pos;
        if (atEnd()) {
            note(QStringLiteral("Raggiunta la fine dell'espressione dove dovevano esserci i decimali"));
            return value;
        }
        if (!isDigit(current())) {
            note(QStringLiteral("Decimali mancanti nell'espressione"));
            return value;
        }
        // k is the decimal place: "3,25" becomes 3 + 2*0.1 + 5*0.01.
        for (int k = 1; !atEnd() && isDigit(current()); ++k, ++m_pos)
            value += (current().unicode() - u'0') * std::pow(10.0, -k);
        return value;
    }

    double functionCall()
    {
        const qsizetype start = m_pos;
        while (!atEnd() && isNameChar(current()))
            ++m_pos;
        const QString name = m_text.mid(start, m_pos - start).toUpper();
        skipBlanks();

        std::vector<double> parameters;
        // Tells PI from PI(...), and a function typed without brackets from one with a list.
        bool hasList = false;
        if (!atEnd() && current() == u'(') {
            ++m_pos;
            hasList = true;
            NestingGuard guard(*this);
            if (m_error)
                return 0.0;
            bool closed = false;
            // Each parameter is a full expression, so it may have its own sign, brackets and
            // calls. Text that ends before the ")" leaves the loop with closed still false. An
            // empty list "()" fails inside expression(), where factor() finds no number, function
            // or "(".
            while (!atEnd()) {
                const double parameter = expression();
                if (m_error)
                    return 0.0;
                parameters.push_back(parameter);
                skipBlanks();
                if (atEnd())
                    break;
                if (current() == u')') {
                    ++m_pos;
                    closed = true;
                    break;
                }
                if (current() != u';') {
                    note(QStringLiteral("Manca il punto e virgola tra i parametri"));
                    return 0.0;
                }
                ++m_pos;
            }
            if (!closed) {
                note(QStringLiteral("Manca la \")\" per terminare la funzione"));
                return 0.0;
            }
        }

        // The name is looked up only after the list has been read, so an error inside the list is
        // reported rather than an unknown name.
        for (const FixedFunction& f : kFixedFunctions) {
            if (name == f.name)
                return finite(fixedFunction(f, hasList, parameters));
        }
        for (QStringView single : kSingleFunctions) {
            if (name == single)
                return finite(singleFunction(name, hasList, parameters));
        }
        note(QStringLiteral("La funzione ") + quoted(name) + QStringLiteral(" è sconosciuta"));
        return 0.0;
    }

    // A function result that slipped out of the range of a double fails as an overflow.
    double finite(double value)
    {
        if (std::isfinite(value))
            return value;
        // A message already noted says more than a general overflow and is kept.
        if (!m_error)
            note(QStringLiteral("Overflow"));
        return 0.0;
    }

    double singleFunction(const QString& name, bool hasList, std::vector<double>& parameters)
    {
        const QString shown = name == u"INT" ? QStringLiteral("int") : name;
        // PI is dealt with before the parameter checks, as it is the one function that must come
        // without a list.
        if (name == u"PI") {
            if (hasList) {
                note(QStringLiteral("Argomento estraneo alla funzione ") + quoted(shown));
                return 0.0;
            }
            return std::numbers::pi;
        }
        if (!hasList || parameters.empty()) {
            note(QStringLiteral("Manca il parametro della funzione ") + quoted(shown));
            return 0.0;
        }
        // Taking one parameter off must leave the list empty; anything that remains is an extra
        // argument.
        const double x = parameters.back();
        parameters.pop_back();
        if (!parameters.empty()) {
            note(QStringLiteral("Argomento estraneo alla funzione ") + quoted(shown));
            return 0.0;
        }
        if (name == u"ABS")
            return std::fabs(x);
        if (name == u"ARCTAN")
            return std::atan(x);
        if (name == u"COS")
            return std::cos(x);
        if (name == u"SIN")
            return std::sin(x);
        // Cuts towards zero: INT(-2.7) is -2.
        if (name == u"INT")
            return std::trunc(x);
        if (name == u"LN" || name == u"SQRT") {
            // Zero is refused for LN, whose result would be infinite, but accepted for SQRT.
            if (name == u"LN" ? x <= 0.0 : x < 0.0) {
                note(QStringLiteral("Il parametro della funzione ") + quoted(shown)
                    + QStringLiteral(" deve essere positivo"));
                return 0.0;
            }
            return name == u"LN" ? std::log(x) : std::sqrt(x);
        }
        // EXP and SQR: results beyond 1e37 overflow, below 1e-37 vanish.
        if (name == u"SQR" && x == 0.0)
            return 0.0;
        // The decimal exponent of the result, found without computing the result: EXP(85) has
        // about 36.9 and passes, EXP(100) about 43.4 and overflows. SQR(x) has twice the exponent
        // of |x|.
        const double e
            = name == u"EXP" ? x / std::numbers::ln10 : 2.0 * std::log(std::fabs(x)) / std::numbers::ln10;
        if (e > kOverflowExponent) {
            note(QStringLiteral("Overflow nel calcolare la funzione ") + quoted(shown));
            return 0.0;
        }
        if (e < -kOverflowExponent)
            return 0.0;
        return name == u"EXP" ? std::exp(x) : x * x;
    }

    double fixedFunction(const FixedFunction& f, bool hasList, std::vector<double>& parameters)
    {
        if (!hasList) {
            note(QStringLiteral("Mancano i parametri per la funzione ") + quoted(f.label));
            return 0.0;
        }
        // The last parameters given are kept; missing ones are the leftmost and count as 0.
        const auto given = static_cast<qsizetype>(parameters.size());
        std::array<double, 5> p {};
        // Filled from the right: ELEV(3) gives p = {0, 3}, and ELEV(5;2;3) keeps {2, 3}. The loop
        // empties the list, which is why the count was taken before it.
        for (int i = f.count - 1; i >= 0 && !parameters.empty(); --i) {
            p[i] = parameters.back();
            parameters.pop_back();
        }
        // The function below still runs after this note, and its own checks may replace the
        // message. &(3;4) arrives as 0, 3, 4, so the complaint about values not above zero is the
        // one that remains.
        if (given != f.count) {
            const QString verb
                = f.kind == Fixed::Erone ? QStringLiteral("contiene") : QStringLiteral("contiente");
            note(QStringLiteral("La funzione ") + quoted(f.label) + QLatin1Char(' ') + verb
                + (given > f.count ? QStringLiteral(" più") : QStringLiteral(" meno"))
                + QStringLiteral(" parametri di quelli necessari"));
        }

        switch (f.kind) {
        case Fixed::Erone:
            return erone(p[0], p[1], p[2]);
        case Fixed::TrapL:
            return trapL(p[0], p[1], p[2], p[3]);
        case Fixed::TrapH:
            return trapH(p[0], p[1], p[2]);
        case Fixed::Intp:
        case Fixed::Intperc:
            // Both kinds interpolate alike; only INTP drops the decimals.
            return interpolation(f.kind == Fixed::Intp, p[0], p[1], p[2], p[3], p[4]);
        case Fixed::Elev:
            return elev(p[0], p[1]);
        case Fixed::Ammfr:
            return ammfr(p[0], p[1], p[2], p[3], p[4]);
        }
        return 0.0;
    }

    // Heron's formula from the three sides. For 3, 4, 5 the half perimeter s is 6 and the area is
    // sqrt(6*3*2*1) = 6.
    double erone(double a, double b, double c)
    {
        const QString label = quoted(u"&& (erone)");
        if (a <= 0.0 || b <= 0.0 || c <= 0.0)
            note(QStringLiteral("I parametri della funzione ") + label
                + QStringLiteral(" devono essere maggiori di zero"));
        if (!m_error) {
            const double s = (a + b + c) / 2.0;
            // A side longer than s is longer than the other two together, which is no triangle and
            // would put a negative number under the root. Equality passes as a flat triangle with
            // area 0.
            if (a > s || b > s || c > s)
                note(QStringLiteral("I parametri della funzione ") + label + QStringLiteral(" sono errati"));
            else
                return std::sqrt(s * (s - a) * (s - b) * (s - c));
        }
        return 0.0;
    }

    double trapL(double baseMaggiore, double latoSx, double baseMinore, double latoDx)
    {
        const QString label = quoted(u"TrapL (area trapezio)");
        if (baseMaggiore <= 0.0 || latoSx <= 0.0 || baseMinore <= 0.0 || latoDx <= 0.0)
            note(QStringLiteral("I parametri della funzione ") + label
                + QStringLiteral(" devono essere maggiori di zero"));
        if (m_error)
            return 0.0;
        // Equal bases leave the height undetermined.
        const double diff = baseMaggiore - baseMinore;
        // d is how far latoDx runs along the bases, from which Pythagoras gives the height. For
        // bases 10 and 4 with both sides 5, d = (36+25-25)/12 = 3, h2 = 25-9 = 16 and the area is
        // 14*4/2 = 28. Only the square of d is used, so the bases may come in either order.
        const double d = diff == 0.0 ? 0.0 : (diff * diff + latoDx * latoDx - latoSx * latoSx) / (2.0 * diff);
        const double h2 = latoDx * latoDx - d * d;
        // A height of zero or an imaginary one means that sides of these lengths do not close a
        // trapezium.
        if (diff == 0.0 || h2 <= 0.0) {
            note(QStringLiteral("I parametri della funzione ") + label + QStringLiteral(" sono errati"));
            return 0.0;
        }
        return (baseMaggiore + baseMinore) * std::sqrt(h2) / 2.0;
    }

    double trapH(double baseMaggiore, double baseMinore, double altezza)
    {
        if (baseMaggiore <= 0.0 || baseMinore <= 0.0 || altezza <= 0.0)
            note(QStringLiteral("I parametri della funzione ") + quoted(u"TrapH (Area Trapezio)")
                + QStringLiteral(" devono essere maggiori di zero"));
        if (m_error)
            return 0.0;
        return (baseMaggiore + baseMinore) * altezza / 2.0;
    }

    double interpolation(bool truncate, double x, double x1, double x2, double y1, double y2)
    {
        if (m_error)
            return 0.0;
        // Equal x1 and x2 would divide by zero; equal y1 and y2 are refused as well.
        if (x2 == x1 || y2 == y1) {
            note(QStringLiteral("La funzione ")
                + quoted(truncate ? u"intp (interpolazione)" : u"intperc (interpolazione percentuale)")
                + QStringLiteral(" contiente dei parametri non validi"));
            return 0.0;
        }
        // The straight line through (x1, y1) and (x2, y2). INTP(2;1;4;10;20) computes 10 + 10*1/3
        // = 13.33 and returns 13. An x outside x1 to x2 is extrapolated, not refused.
        const double y = y1 + (y2 - y1) * (x - x1) / (x2 - x1);
        return truncate ? std::trunc(y) : y;
    }

    double elev(double numero, double esponente)
    {
        if (numero == 0.0)
            return 0.0;
        if (esponente == 0.0)
            return 1.0;
        double result = 0.0;
        // The base is not zero here, and that is the one case in which signedPower() returns
        // false, so its return value is not tested.
        signedPower(numero, esponente, result);
        return result;
    }

    double ammfr(double p1, double p2, double p3, double p4, double p5)
    {
        const QString wrong = QStringLiteral("la funzione ") + quoted(u"ammfr (ammortamento francese)")
            + QStringLiteral(" contiente un parametro errato");
        if (p2 == 0.0 || p3 == 0.0)
            note(wrong);
        if (m_error)
            return 0.0;
        const double rate = p2 / 100.0;
        // The growth factor over p3 periods at p2 percent. With p1 = 1000, p2 = 10, p3 = 2 and p4
        // = p5 = 1, the rate is 0.1, e is 1.21 and the result is 1000*0.1*1.21/0.21, about 576.19.
        const double e = elev(1.0 + rate, p3);
        const double divisor = p4 * p5;
        // e can be exactly 1 for a rate so small that adding it to 1 changes nothing; e - 1 would
        // then divide by zero.
        if (e == 1.0 || divisor == 0.0) {
            note(wrong);
            return 0.0;
        }
        if (!std::isfinite(e))
            return e; // reported as an overflow by the caller
        return p1 * rate * e / (e - 1.0) / divisor;
    }

    double add(double x, double y)
    {
        const double sum = x + y;
        // Only operands of the same sign are checked, as with opposite signs the sum is no larger
        // than the larger operand.
        if ((x > 0.0 && y > 0.0 && sum > kOverflowLimit) || (x < 0.0 && y < 0.0 && sum < -kOverflowLimit)) {
            note(QStringLiteral("Overflow nel calcolare l'addizione"));
            return 0.0;
        }
        return sum;
    }

    double subtract(double x, double y)
    {
        const double difference = x - y;
        // The mirror of add(): a difference can grow only when the signs are opposite.
        if ((x < 0.0 && y > 0.0 && difference < -kOverflowLimit)
            || (x > 0.0 && y < 0.0 && difference > kOverflowLimit)) {
            note(QStringLiteral("Overflow nel calcolare la sottrazione"));
            return 0.0;
        }
        return difference;
    }

    double multiply(double x, double y)
    {
        if (x == 0.0 || y == 0.0)
            return 0.0;
        // The sum of the logarithms is the decimal exponent of the product: 1e20 times 1e20 gives
        // 40 and overflows, 1e-20 times 1e-20 gives -40 and counts as 0. Zero operands return
        // earlier because they have no logarithm.
        const double e = (std::log(std::fabs(x)) + std::log(std::fabs(y))) / std::numbers::ln10;
        if (e < -kOverflowExponent)
            return 0.0;
        if (e > kOverflowExponent) {
            note(QStringLiteral("Overflow nel calcolare la moltiplicazione"));
            return 0.0;
        }
        return x * y;
    }

    double divide(double x, double y)
    {
        // Tested before the zero dividend, so 0/0 is an error and not 0.
        if (y == 0.0) {
            note(QStringLiteral("Di divisione per zero"));
            return 0.0;
        }
        if (x == 0.0)
            return 0.0;
        const double e = (std::log(std::fabs(x)) - std::log(std::fabs(y))) / std::numbers::ln10;
        if (e < -kOverflowExponent)
            return 0.0;
        if (e > kOverflowExponent) {
            note(QStringLiteral("Overflow nel calcolare la divisione"));
            return 0.0;
        }
        return x / y;
    }

    double power(double x, double y)
    {
        double result = 0.0;
        if (!signedPower(x, y, result)) {
            note(QStringLiteral("Di divisione per zero"));
            return 0.0;
        }
        // Powers are limited only by the range of a double: 10^38 passes here, while a product of
        // that size is an overflow.
        if (!std::isfinite(result)) {
            note(QStringLiteral("Overflow"));
            return 0.0;
        }
        return result;
    }

    // A reference, so the text must outlive the evaluator.
    const QString& m_text;
    const qsizetype m_length;
    const QChar m_separator;
    qsizetype m_pos = 0;
    int m_depth = 0;
    bool m_error = false;
    QString m_message;
};

} // namespace

void CalcolaEspressione(
    const QString& cFormula, QChar decimalSeparator, double& nRisultato, bool& lErrore, QString& cErrore)
{
    cErrore.clear();
    // A leading separator gets a zero, so ",5+1" is read as "0,5+1". This covers only the first
    // character of the formula: in "1+,5" factor() still finds no number. The named copy also
    // keeps the text alive while the evaluator refers to it.
    const QString text = !cFormula.isEmpty() && cFormula.front() == decimalSeparator
        ? QLatin1Char('0') + cFormula
        : cFormula;
    Evaluator(text, decimalSeparator).run(nRisultato, lErrore, cErrore);
}

void CalcolaEspressione(const QString& cFormula, double& nRisultato, bool& lErrore, QString& cErrore)
{
    // Takes the separator from the application's default locale. With an Italian one "3,5" is a
    // number, while "3.5" stops after 3 and fails because of the unread rest.
    const QString point = QLocale().decimalPoint();
    CalcolaEspressione(cFormula, point.isEmpty() ? QChar(u'.') : point.front(), nRisultato, lErrore, cErrore);
}
