#include "platform/dataset/DataPacketText.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace dataset {

namespace {

    // 0x80-0x9F; the undefined positions keep their own value.
    constexpr char16_t kCp1252High[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
    };

    char encodeCp1252(char16_t unit)
    {
        if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
            return char(unit);
        for (int i = 0; i < 32; ++i) {
            if (kCp1252High[i] == unit)
                return char(0x80 + i);
        }
        return '?';
    }

} // namespace

bool inCp1252(char16_t unit) { return encodeCp1252(unit) != '?' || unit == u'?'; }

char16_t cp1252ToUnicode(unsigned char byte)
{
    return (byte >= 0x80 && byte < 0xA0) ? kCp1252High[byte - 0x80] : char16_t(byte);
}

QString fromCp1252(const char* data, qsizetype size)
{
    QString result(size, Qt::Uninitialized);
    QChar* out = result.data();
    for (qsizetype i = 0; i < size; ++i)
        out[i] = QChar(cp1252ToUnicode(static_cast<unsigned char>(data[i])));
    return result;
}

QByteArray toCp1252(QStringView text)
{
    QByteArray result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size()
            && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;
        result.append(encodeCp1252(unit));
    }
    return result;
}

bool isValidUtf8(const char* data, qsizetype size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* end = p + size;
    while (p < end) {
        // Skip ASCII eight bytes at a time.
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        char32_t min;
        char32_t cp;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            min = 0x80;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            min = 0x800;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            min = 0x10000;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= extra)
            return false;
        for (int k = 1; k <= extra; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

QByteArray formatFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return {};
    decimals = qBound(0, decimals, 64);
    char buf[400];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
    if (ec != std::errc())
        return {};
    QByteArray whole;
    QByteArray fraction;
    const QByteArray shortest(buf, ptr - buf);
    const qsizetype point = shortest.indexOf('.');
    whole = point < 0 ? shortest : shortest.left(point);
    fraction = point < 0 ? QByteArray() : shortest.mid(point + 1);
    bool carry = false;
    if (fraction.size() > decimals) {
        carry = fraction.at(decimals) >= '5';
        fraction.truncate(decimals);
    }
    fraction = fraction.leftJustified(decimals, '0');
    for (qsizetype i = fraction.size() - 1; carry && i >= 0; --i) {
        if (fraction[i] == '9') {
            fraction[i] = '0';
        } else {
            ++fraction[i];
            carry = false;
        }
    }
    for (qsizetype i = whole.size() - 1; carry && i >= 0; --i) {
        if (whole[i] == '9') {
            whole[i] = '0';
        } else {
            ++whole[i];
            carry = false;
        }
    }
    if (carry)
        whole.prepend('1');
    qsizetype lead = 0;
    while (lead + 1 < whole.size() && whole[lead] == '0')
        ++lead;
    whole.remove(0, lead);
    if (whole.isEmpty())
        whole = "0";
    const bool zero = whole == "0" && fraction.count('0') == fraction.size();
    QByteArray result;
    if (value < 0 && !zero)
        result += '-';
    result += whole;
    if (decimals > 0)
        result += '.' + fraction;
    return result;
}

QString invalidPacketMessage(const QString& detail)
{
    const QString base = QStringLiteral("Formato del file non valido");
    return detail.isEmpty() ? base : base + QStringLiteral(" (") + detail + QLatin1Char(')');
}

} // namespace dataset
