/*
 * Looks up a category's multiplier and revaluation, scales the income by the owned share, applies
 * the usufruct percentage for the age and rounds the result upwards. CalcolaValoreCatastale reads
 * the rows through the CadastralTables interface and hands its unrounded result to
 * ArrotondaValoreCatastale. The choice of whole euros comes from the global
 * Settaggi::lArrotondaEuro, read at each call.
 */
#include "ValoreCatastale.h"

#include "frame/core/Settaggi.h"
#include "frame/core/TextRoutines.h"

#include <cmath>
#include <utility>

namespace MethodsGenerali {

namespace {
    const QString nudaProprieta = QStringLiteral("NUDA PROPRIETA'");
    const QString usufrutto = QStringLiteral("USUFRUTTO");
}

InMemoryCadastralTables::InMemoryCadastralTables(
    QList<CategoryMultiplier> multipliers, QList<UsufructBand> bands)
    : m_multipliers(std::move(multipliers))
    , m_bands(std::move(bands))
{
}

std::optional<CategoryMultiplier> InMemoryCadastralTables::multiplier(const QString& category) const
{
    for (const CategoryMultiplier& row : m_multipliers) {
        if (row.category == category)
            return row;
    }
    return std::nullopt;
}

std::optional<double> InMemoryCadastralTables::usufructCoefficient(int age) const
{
    std::optional<double> coefficient;
    for (const UsufructBand& band : m_bands) {
        if (band.fromAge <= age && age <= band.toAge)
            coefficient = band.coefficient;
    }
    return coefficient;
}

double ArrotondaValoreCatastale(double value, bool wholeEuros)
{
    if (value > 0) {
        long double cents = static_cast<long double>(Routine::Arrotonda(6, value)) * 100;
        // Noise on either side of a whole cent comes out right: 123456.00000000001 is within the
        // tolerance and is cut to 123456, while 123455.99999999999 gains 1 and is cut to 123456
        // too.
        if (cents - std::trunc(cents) > 0.0000001L)
            cents += 1;
        value = Routine::Arrotonda(2, static_cast<double>(std::trunc(cents) / 100));
    }
    if (wholeEuros) {
        const double whole = std::trunc(value);
        value = whole < value ? whole + 1 : whole;
    }
    return value;
}

double CalcolaValoreCatastale(const CadastralTables& tables, const QString& category, double income,
    int numerator, int denominator, const QString& right, int age, bool firstHome)
{
    double multiplier = 0;
    double revaluation = 0;
    if (const std::optional<CategoryMultiplier> row = tables.multiplier(category)) {
        multiplier = firstHome ? row->firstHome : row->other;
        revaluation = row->revaluation;
    }

    long double value = 0;
    // The cast comes first so that the share is not an integer division, where 1/2 would be 0.
    if (multiplier > 0 && denominator > 0)
        value = static_cast<long double>(numerator) / denominator * income * multiplier * revaluation;

    if (right == nudaProprieta || right == usufrutto) {
        const std::optional<double> coefficient = tables.usufructCoefficient(age);
        // Without a band for the age, or with a coefficient of -1 or less, the full value stays.
        // With 6300 and a coefficient of 40, usufruct gives 2520 and bare ownership 3780.
        if (coefficient && *coefficient > -1) {
            if (right == nudaProprieta)
                value = value - value * *coefficient / 100;
            else
                value = value * *coefficient / 100;
        }
    }
    return ArrotondaValoreCatastale(static_cast<double>(value), Settaggi::lArrotondaEuro);
}

}
