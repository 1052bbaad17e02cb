/*
 * Reads numbers, fields and amounts out of comma-separated page-text lines, following the notation
 * of one locale. The constructor settles the locale copy and its decimal separator, and the number
 * tests, the column test and the rewriting of coordinates and incomes work from these two. The
 * functions that only split, unquote or format text are static and need no locale. Text that does
 * not fit gives false, 0, an empty text or the line unchanged rather than an error.
 */
#include "SurveyTextTerms.h"

#include <charconv>
#include <cmath>

namespace {

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Digits with at most one "." read as the same number in every locale once the "." has become the
// locale's decimal separator, so they need no locale conversion (which is slow: the column tests run
// several times on every line).
bool plainDecimal(QStringView text, double* value)
{
    // The limit is the size of the buffer below; a longer text is left to the locale conversion of
    // the caller.
    if (text.isEmpty() || text.size() > 32)
        return false;
    char buffer[32];
    int digits = 0;
    int points = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isAsciiDigit(c))
            ++digits;
        else if (c == QLatin1Char('.'))
            ++points;
        else
            return false;
        buffer[i] = char(c.unicode());
    }
    // A lone "." has no digit and "1.2.3" has two points, so neither is a plain decimal.
    if (digits == 0 || points > 1)
        return false;
    const auto result = std::from_chars(buffer, buffer + text.size(), *value, std::chars_format::fixed);
    return result.ec == std::errc() && result.ptr == buffer + text.size();
}

// "116.00": a first field that is already written with two decimals.
bool twoDecimalsAlready(QStringView field)
{
    const qsizetype n = field.size();
    // Four characters at least, so that a digit stands before the point: "116.00" has its point at
    // index 3 of 6, while ".00" is refused.
    if (n < 4 || field.at(n - 3) != QLatin1Char('.'))
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        if (i != n - 3 && !isAsciiDigit(field.at(i)))
            return false;
    }
    return true;
}

} // namespace

SurveyTextTerms::SurveyTextTerms(const QLocale& locale)
    // A fixed copy of the notation: the system locale object asks the system on every conversion.
    : m_locale(locale.language(), locale.script(), locale.territory())
{
    // Without this option "1.234" would convert to 1234 in an Italian locale instead of being
    // refused.
    m_locale.setNumberOptions(m_locale.numberOptions() | QLocale::RejectGroupSeparator);
    const QString point = m_locale.decimalPoint();
    m_decimal = point.isEmpty() ? QLatin1Char('.') : point.front();
}

bool SurveyTextTerms::isNumber(QStringView text) const
{
    bool ok = false;
    const double v = m_locale.toDouble(text, &ok);
    // A conversion can succeed and still give infinity or NaN, which must not pass as a number.
    return ok && std::isfinite(v);
}

double SurveyTextTerms::toNumber(QStringView text) const
{
    bool ok = false;
    const double v = m_locale.toDouble(text, &ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

bool SurveyTextTerms::isWholeNumber(QStringView text, int* value) const
{
    bool ok = false;
    const int v = m_locale.toInt(text, &ok);
    if (ok && value)
        *value = v;
    return ok;
}

bool SurveyTextTerms::ConfrontaNumero(QStringView text, double min, double max) const
{
    double plain = 0;
    // Digits with one point are decided here; signs, blanks and a locale comma such as "114,5" go
    // on to the slower conversion.
    if (plainDecimal(text, &plain))
        return plain >= min && plain <= max;
    // The scratch text is a member so that its storage can be reused between calls. This const
    // method therefore changes the object, and two threads must not share one instance.
    m_scratch.resize(0);
    m_scratch.append(text);
    if (m_decimal != QLatin1Char('.'))
        m_scratch.replace(QLatin1Char('.'), m_decimal);
    bool ok = false;
    const double v = m_locale.toDouble(m_scratch, &ok);
    return ok && v >= min && v <= max;
}

bool SurveyTextTerms::columnTest(QStringView line, int n, double min, double max) const
{
    return !line.isEmpty() && ConfrontaNumero(line.left(n), min, max);
}

bool SurveyTextTerms::isParcelNumber(QStringView value) const
{
    if (isNumber(value))
        return true;
    // The limit counts the separators too and holds only for texts that are not plain numbers:
    // "1234/567" has 8 characters and passes as 1234567, "1234/5678" has 9 and fails.
    if (value.size() > 8)
        return false;
    QString bare = value.toString();
    bare.remove(QLatin1Char('.'));
    bare.remove(QLatin1Char('/'));
    return isNumber(bare);
}

QString SurveyTextTerms::incomeText(QStringView line) const
{
    const qsizetype p = line.indexOf(QLatin1String("Euro"));
    if (p < 0)
        return QString();
    // The 5 covers the four letters of "Euro" and the one character after them.
    QString t = withoutQuotes(line.mid(p + 5, 99).toString());
    // The thousands points go before the comma is replaced; in the other order an English locale
    // would lose its new decimal point as well.
    t.remove(QLatin1Char('.'));
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    if (comma >= 0)
        t[comma] = m_decimal;
    return t;
}

QString SurveyTextTerms::withRoundedCoordinate(const QString& line) const
{
    // The first field is the first non-empty piece between commas.
    qsizetype start = 0;
    while (start < line.size() && line.at(start) == QLatin1Char(','))
        ++start;
    if (start == line.size())
        return line;
    qsizetype end = line.indexOf(QLatin1Char(','), start);
    if (end < 0)
        end = line.size();
    // The common case ends here without a copy or a conversion.
    if (twoDecimalsAlready(QStringView(line).mid(start, end - start)))
        return line;
    QString first = line.mid(start, end - start);
    const qsizetype dot = first.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        first[dot] = m_decimal;
    bool ok = false;
    const double v = m_locale.toDouble(first, &ok);
    if (!ok || !std::isfinite(v))
        return line;
    // QString::number() writes "." in every locale, which keeps the field free of commas that
    // would split it. Two decimals also make the six-character column test work: "114.5," fails on
    // its comma, "114.50" passes.
    const QString rounded = QString::number(v, 'f', 2);
    if (QStringView(line).mid(start, end - start) == rounded)
        return line;
    QString out = line;
    out.replace(start, end - start, rounded);
    return out;
}

QStringList SurveyTextTerms::fields(QStringView line)
{
    QStringList out;
    // Quotes are not looked at, so a comma inside a quoted text splits it too.
    for (const QStringView piece : line.tokenize(QLatin1Char(','), Qt::SkipEmptyParts))
        out.append(piece.toString());
    return out;
}

QString SurveyTextTerms::value(QStringView line)
{
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1) == QLatin1Char(','))
        --end;
    if (end == 0)
        return QString();
    // Without a comma the index is -1 and the whole text is taken. A comma inside the text cuts
    // it: `"Euro 1.234,56"` gives 56 here, so incomeText() searches the line itself.
    const qsizetype comma = line.lastIndexOf(QLatin1Char(','), end - 1);
    return withoutQuotes(line.mid(comma + 1, end - comma - 1).toString());
}

QString SurveyTextTerms::withoutQuotes(QString text)
{
    // The escaped quotes go first; removing the plain quotes first would leave their backslashes
    // behind.
    text.remove(QLatin1String("\\\""));
    text.remove(QLatin1Char('"'));
    return text;
}

QString SurveyTextTerms::upper(QStringView text)
{
    // QString::toUpper() may lengthen a text ("ß" becomes "SS"), which would shift the indexes;
    // QChar::toUpper() gives one character for one.
    QString out(text.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (const QChar c : text)
        *dst++ = c.toUpper();
    return out;
}

QString SurveyTextTerms::surfaceText(qint64 squareMetres)
{
    if (squareMetres <= 0)
        return QString();
    // Seven digits leave at least three for the hectares: 500 becomes "0000500" and then
    // "000.05.00".
    const QString digits = QString::number(squareMetres).rightJustified(7, QLatin1Char('0'));
    const qsizetype ha = digits.size() - 4;
    return digits.left(ha) + QLatin1Char('.') + digits.mid(ha, 2) + QLatin1Char('.') + digits.right(2);
}
