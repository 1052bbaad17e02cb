/*
 * Parses and formats the numbers, dates and names that go into texts. The functions keep no
 * changing state, but several take the decimal sign from the default QLocale, so their results
 * follow it. Number input passes through trimBlanks() and parseNumber(), date input through
 * parseShortDate(); the two yes/no checks only ask whether those succeed. The parsers report
 * unusable input with an empty optional, an invalid date or zero, not with an exception.
 */
#include "TextRoutines.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Routine {

namespace {

    bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

    bool isAsciiUpper(QChar c) { return c >= u'A' && c <= u'Z'; }

    bool isAsciiLower(QChar c) { return c >= u'a' && c <= u'z'; }

    // The accented capitals of Italian words and their lower-case forms.
    constexpr char16_t accentedUpper[] = u"ÀÈÉÌÒÙ";
    // Paired with the capitals by index, so both tables must keep the same order and length.
    constexpr char16_t accentedLower[] = u"àèéìòù";

    QChar upperAccented(QChar c)
    {
        for (int i = 0; accentedLower[i]; ++i) {
            if (c == QChar(accentedLower[i]))
                return QChar(accentedUpper[i]);
        }
        return c;
    }

    // Lowers capitals first, then raises the first letter after each separator: "DELL'AQUILA"
    // becomes "Dell'Aquila". "REGGIO-EMILIA" becomes "Reggio-Emilia" only when hyphens separate,
    // otherwise "Reggio-emilia".
    QString capitalise(const QString& text, bool hyphenSeparates)
    {
        QString s = text;
        for (QChar& c : s) {
            if (isAsciiUpper(c))
                c = QChar(c.unicode() + 32);
            else if (c.isUpper() && c.decompositionTag() == QChar::Canonical)
                c = c.toLower(); // every accented capital, not only the Italian vowels
        }
        const auto isSeparator = [hyphenSeparates](QChar c) {
            return c == u' ' || c == u'\'' || (hyphenSeparates && c == u'-');
        };
        for (qsizetype i = 0; i < s.size(); ++i) {
            if ((i == 0 || isSeparator(s.at(i - 1))) && !isSeparator(s.at(i)))
                s[i] = s.at(i).toUpper();
        }
        return s;
    }

    // Ignores the sign of the exponent; the caller multiplies or divides, which avoids inexact
    // factors such as 0.01.
    long double powerOfTen(int exponent)
    {
        long double p = 1;
        for (int i = 0; i < std::abs(exponent); ++i)
            p *= 10;
        return p;
    }

    QString int128ToString(__int128 value)
    {
        if (value == 0)
            return QStringLiteral("0");
        const bool negative = value < 0;
        // Negated as unsigned, since the lowest signed value has no positive counterpart.
        unsigned __int128 v = negative ? -static_cast<unsigned __int128>(value) : value;
        QString digits;
        while (v != 0) {
            digits.prepend(QChar(u'0' + static_cast<int>(v % 10)));
            v /= 10;
        }
        return negative ? QLatin1Char('-') + digits : digits;
    }

}

// Cuts control characters as well as spaces, but unlike QString::trimmed() keeps a no-break space.
QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

std::optional<double> parseNumber(const QString& text, const QLocale& locale)
{
    const QString s = trimBlanks(text);
    const QString decimal = locale.decimalPoint();
    QByteArray c;
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s.at(i) == u'+' || s.at(i) == u'-'))
        c += static_cast<char>(s.at(i++).unicode());
    int digits = 0;
    for (; i < n && isDigit(s.at(i)); ++i, ++digits)
        c += static_cast<char>(s.at(i).unicode());
    if (!decimal.isEmpty() && QStringView(s).mid(i).startsWith(decimal)) {
        c += '.';
        for (i += decimal.size(); i < n && isDigit(s.at(i)); ++i, ++digits)
            c += static_cast<char>(s.at(i).unicode());
    }
    if (digits == 0)
        return std::nullopt;
    if (i < n && (s.at(i) == u'e' || s.at(i) == u'E')) {
        c += 'e';
        ++i;
        if (i < n && (s.at(i) == u'+' || s.at(i) == u'-'))
            c += static_cast<char>(s.at(i++).unicode());
        int exponentDigits = 0;
        for (; i < n && isDigit(s.at(i)); ++i, ++exponentDigits)
            c += static_cast<char>(s.at(i).unicode());
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    bool ok = false;
    const double value = c.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool VerificaNumero(const QString& text, bool removeThousands)
{
    const QLocale locale;
    QString s = text;
    if (removeThousands && !locale.groupSeparator().isEmpty())
        s.remove(locale.groupSeparator());
    return parseNumber(s, locale).has_value();
}

QDate parseShortDate(const QString& text, const QDate& today)
{
    const QStringList parts = trimBlanks(text).split(u'/');
    if (parts.size() < 2 || parts.size() > 3)
        return {};
    int values[3] = { 0, 0, 0 };
    for (qsizetype p = 0; p < parts.size(); ++p) {
        const QString& part = parts.at(p);
        // Four digits at most also keep toInt() from overflowing.
        if (part.isEmpty() || part.size() > 4 || !std::all_of(part.begin(), part.end(), isDigit))
            return {};
        values[p] = part.toInt();
    }
    const int referenceYear = (today.isValid() ? today : QDate::currentDate()).year();
    int year = referenceYear;
    if (parts.size() == 3) {
        year = values[2];
        // The digits typed decide, not the value: "0020" stays the year 20.
        if (parts.at(2).size() <= 2) {
            // Two-digit years fall in the hundred years that start fifty years back.
            const int centuryBase = referenceYear - 50;
            // With 2024 as reference the base is 1974: "74" gives 1974, while "73" gives 1973,
            // falls below the base and becomes 2073.
            year += centuryBase / 100 * 100;
            if (year < centuryBase)
                year += 100;
        }
    }
    if (year < 1)
        return {};
    const QDate date(year, values[1], values[0]);
    return date.isValid() ? date : QDate();
}

QString formatShortDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

bool VerificaData(const QString& text) { return parseShortDate(text).isValid(); }

QString NomeMese(int month)
{
    static const char* const names[] = { "gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno",
        "luglio", "agosto", "settembre", "ottobre", "novembre", "dicembre" };
    if (month < 1 || month > 12)
        return {};
    return QString::fromLatin1(names[month - 1]);
}

QString DataInLettere(const QDate& date)
{
    // 30 December 1899 is day zero of OLE Automation dates, so a zero date of that kind prints
    // nothing.
    if (!date.isValid() || date == QDate(1899, 12, 30))
        return {};
    const QString day = date.day() == 1 ? QStringLiteral("1° ") : QString::number(date.day()) + u' ';
    return day + NomeMese(date.month()) + u' ' + QString::number(date.year());
}

// Rounds halves away from zero after settling the scaled value to four decimals, which absorbs
// binary noise. For 1.005 at two decimals the scaled value is just under 100.5; it settles to
// 1005000 ten-thousandths, so q is 100.5, rounded is 101 and the result 1.01. A negative count
// rounds left of the point: -2 turns 1250 into 1300.
double Arrotonda(int decimals, double value)
{
    if (!std::isfinite(value))
        return value;
    // Extended precision holds every integer of the old 64-bit intermediate exactly, so results
    // stay the same in that range, and larger values no longer overflow.
    const long double scale = powerOfTen(decimals);
    const long double scaled = decimals >= 0 ? value * scale : value / scale;
    const long double settled = std::nearbyint(scaled * 10000.0L);
    const long double q = settled / 10000.0L;
    const long double whole = std::trunc(q);
    const long double fraction = std::fabs(q - whole);
    long double rounded = whole;
    if (fraction >= 0.5L)
        rounded += settled >= 0 ? 1 : -1;
    long double back = rounded * 10000.0L;
    back = decimals >= 0 ? back / scale : back * scale;
    // The result carries at most four decimals, whatever count was asked for.
    return static_cast<double>(std::nearbyint(back) / 10000.0L);
}

// Euclid's algorithm; a zero b returns a unchanged, and negative input can give a negative
// divisor.
qint64 MassimoComuneDivisore(qint64 a, qint64 b)
{
    while (b != 0) {
        const qint64 t = b;
        // A remainder by -1 is zero anyway, and computing it for the lowest qint64 would overflow.
        b = b == -1 ? 0 : a % b;
        a = t;
    }
    return a;
}

// Splits off the whole part and reduces the rest over 10^8. A reduced denominator below 2000 is
// kept, so 0.25 gives "1/4" and 3 gives "3/1"; otherwise the nearest fraction with a denominator
// up to 2000 is searched, which turns 0.333... into "1/3".
QString DecimaleInFrazione(double value)
{
    if (!(value > 0) || !std::isfinite(value))
        return QStringLiteral("0");
    if (value >= 9007199254740992.0) // 2^53: no fraction left in a double
        return QString::number(value, 'f', 0) + QStringLiteral("/1");

    constexpr qint64 scale = 100000000;
    const long double x = value;
    const long double whole = std::trunc(x);
    const long double f = x - whole;
    qint64 num = static_cast<qint64>(std::trunc(f * scale));
    qint64 g = MassimoComuneDivisore(scale, num);
    num /= g;
    qint64 den = scale / g;
    if (den >= 2000) {
        long double bestError = 1;
        qint64 bestNum = num;
        qint64 bestDen = den;
        for (qint64 d = 2; d <= 2000; ++d) {
            // At least 1, so a tiny fraction does not vanish: 0.0001 ends as 1/2000.
            const qint64 m = std::max<qint64>(1, static_cast<qint64>(std::nearbyint(f * d)));
            const long double error = f - static_cast<long double>(m) / d;
            // Strictly smaller, so 2/6 does not displace 1/3.
            if (std::fabs(error) < std::fabs(bestError)) {
                bestError = error;
                bestNum = m;
                bestDen = d;
            }
        }
        if (bestNum == bestDen) {
            // Just below a whole number the nearest fraction is d/d: write the decimal value
            // exactly instead, so that 0.9999 does not read as a whole.
            qint64 exact = static_cast<qint64>(std::nearbyint(f * scale));
            // Keeps the numerator below the denominator when rounding reaches 10^8, as for
            // 0.999999999.
            exact = std::min(exact, scale - 1);
            g = MassimoComuneDivisore(scale, exact);
            num = exact / g;
            den = scale / g;
        } else {
            num = bestNum;
            den = bestDen;
        }
    }
    // 128 bits, because a large whole part times a denominator of up to 10^8 can pass the qint64
    // range.
    const __int128 total = static_cast<__int128>(num) + static_cast<__int128>(whole) * den;
    if (total <= 0)
        return QStringLiteral("0");
    return int128ToString(total) + u'/' + QString::number(den);
}

QString NumeroInTesto(double value)
{
    if (value == 0)
        return {};
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    const QString formatted = QString::fromLatin1(buffer);
    const qsizetype e = formatted.indexOf(u'e');
    QString digits = formatted.left(e);
    digits.remove(u'.');
    const int exponent = formatted.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    const QString decimal = QLocale().decimalPoint();
    QString result;
    // Exponent form starts at 1E15 and below 0.0001: 0.00012 is still written out, 0.00001 becomes
    // "1E-5".
    if (exponent >= 15 || exponent < -4) {
        result = digits.left(1);
        if (digits.size() > 1)
            result += decimal + digits.mid(1);
        result += u'E' + QString::number(exponent);
    } else if (exponent >= 0) {
        QString integer = digits.left(exponent + 1);
        // Restores zeros stripped above: 1200 has digits "12" and exponent 3, so two are added.
        integer += QString(exponent + 1 - integer.size(), u'0');
        result = integer;
        if (digits.size() > exponent + 1)
            result += decimal + digits.mid(exponent + 1);
    } else {
        result = u'0' + decimal + QString(-exponent - 1, u'0') + digits;
    }
    return value < 0 ? u'-' + result : result;
}

// Packs three dotted parts into one number, two decimal places apart: "1.2.3" gives 10203. An
// empty part counts as 0, fewer than two points or an unreadable part makes the whole result 0,
// and a part above 99 carries into the one before it.
double NumeroPuntatoInIntero(const QString& text)
{
    const qsizetype first = text.indexOf(u'.');
    if (first < 0)
        return 0;
    const qsizetype second = text.indexOf(u'.', first + 1);
    if (second < 0)
        return 0;
    QString parts[3]
        = { text.left(first), text.mid(first + 1, second - first - 1), text.mid(second + 1, 99) };
    double values[3] = { 0, 0, 0 };
    const QLocale locale;
    for (int i = 0; i < 3; ++i) {
        if (parts[i].isEmpty())
            parts[i] = QStringLiteral("0");
        const std::optional<double> number = parseNumber(parts[i], locale);
        if (!number)
            return 0;
        values[i] = std::trunc(*number);
    }
    return values[0] * 10000 + values[1] * 100 + values[2];
}

QString MaiuscoleIniziali(const QString& text) { return capitalise(text, false); }

QString MaiuscoleInizialiComposte(const QString& text) { return capitalise(text, true); }

QString MaiuscoloAccentato(const QString& text)
{
    QString s = text;
    for (QChar& c : s) {
        c = upperAccented(c);
        if (isAsciiLower(c))
            c = QChar(c.unicode() - 32);
    }
    return s;
}

// Removes one final stop and everything from the first bracket on: "Roma (RM)." gives "Roma".
QString PulisciNomeLuogo(const QString& text)
{
    QString s = text;
    if (s.endsWith(u'.'))
        s.chop(1);
    const qsizetype bracket = s.indexOf(u'(');
    if (bracket >= 0)
        s.truncate(bracket);
    return trimBlanks(s);
}

// An empty value leaves the placeholder standing in the text, and the prefix appears only together
// with a value.
QString SostituisciSeValorizzato(
    const QString& text, const QString& placeholder, const QString& value, const QString& prefix)
{
    if (value.isEmpty() || placeholder.isEmpty())
        return text;
    QString s = text;
    return s.replace(placeholder, prefix + value);
}

// Each row holds sheet, parcel and sub separated by tabs; missing fields read as empty.
// "12\t34\t5" gives "graffata alla particella foglio 12/34 sub. 5".
QString DescriviParticelleGraffate(const QString& rows)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList items;
    for (const QString& line : rows.split(lineEnd, Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u'\t');
        const QString sheet = fields.value(0);
        const QString parcel = fields.value(1);
        const QString sub = fields.value(2);
        if (sheet.isEmpty() && parcel.isEmpty() && sub.isEmpty())
            continue;
        QString item;
        if (!sheet.isEmpty()) {
            item = QStringLiteral("foglio ") + sheet;
            if (!parcel.isEmpty())
                item += u'/' + parcel;
            item += u' ';
        } else if (!parcel.isEmpty()) {
            item = u' ' + parcel + u' ';
        }
        if (!sub.isEmpty())
            item += QStringLiteral("sub. ") + sub + u' ';
        items << trimBlanks(item);
    }
    if (items.isEmpty())
        return {};
    if (items.size() == 1)
        return trimBlanks(QStringLiteral("graffata alla particella ") + items.first());
    // Held back for the final " e ": three items read "a, b e c".
    const QString last = items.takeLast();
    return trimBlanks(QStringLiteral("graffata alle particelle ") + items.join(QStringLiteral(", "))
        + QStringLiteral(" e ") + last);
}

}
