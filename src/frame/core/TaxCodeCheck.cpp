#include "frame/core/TaxCodeCheck.h"

namespace {

// Values of the characters in odd positions (1, 3, ... 15): digits 0-9 count as A-J.
constexpr int oddValues[26]
    = { 1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23 };

} // namespace

std::optional<QChar> taxCodeControlLetter(QStringView code)
{
    if (code.size() < 15)
        return std::nullopt;
    int sum = 0;
    for (int i = 0; i < 15; ++i) {
        const QChar c = code.at(i);
        int index = 0;
        if (c >= u'0' && c <= u'9')
            index = c.unicode() - u'0';
        else if (c >= u'A' && c <= u'Z')
            index = c.unicode() - u'A';
        else
            return std::nullopt;
        // Positions are counted from 1, so index 0 is an odd position.
        sum += i % 2 == 0 ? oddValues[index] : index;
    }
    return QChar(u'A' + sum % 26);
}

bool isValidTaxCode(QStringView code)
{
    const std::optional<QChar> control = code.size() == 16 ? taxCodeControlLetter(code) : std::nullopt;
    return control && *control == code.at(15);
}
