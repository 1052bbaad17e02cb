#pragma once

#include <QList>
#include <QString>
#include <optional>

/// The cadastral value of a property: the fiscal value derived from its cadastral income, the
/// multiplier and revaluation of its category and, for bare ownership and usufruct, the
/// usufructuary's age.
namespace MethodsGenerali {

/// One row of the multiplier table (MULTI.CDS): the category as the user selects it ("A/2",
/// "TERRENI" for land), the multipliers for a first home and for every other case, and the
/// revaluation factor of the income.
struct CategoryMultiplier
{
    QString category;
    double firstHome = 0;
    double other = 0;
    double revaluation = 0;
};

/// One age band of the usufruct table (USU.CDS): ages fromAge..toAge inclusive, and the value
/// of the usufruct as a percentage of the full ownership.
struct UsufructBand
{
    int fromAge = 0;
    int toAge = 0;
    double coefficient = 0;
};

/// The two tables the calculation reads.
class CadastralTables
{
public:
    virtual ~CadastralTables() = default;
    /// The row whose category equals @p category exactly (case-sensitive); the first one when
    /// several do. nullopt when there is none.
    virtual std::optional<CategoryMultiplier> multiplier(const QString& category) const = 0;
    /// The usufruct coefficient for @p age: of the bands that hold the age, the last in table
    /// order wins. nullopt when no band holds it.
    virtual std::optional<double> usufructCoefficient(int age) const = 0;
};

/// The tables as rows in their file order, with the lookup rules above.
class InMemoryCadastralTables final : public CadastralTables
{
public:
    InMemoryCadastralTables() = default;
    InMemoryCadastralTables(QList<CategoryMultiplier> multipliers, QList<UsufructBand> bands);

    std::optional<CategoryMultiplier> multiplier(const QString& category) const override;
    std::optional<double> usufructCoefficient(int age) const override;

private:
    QList<CategoryMultiplier> m_multipliers;
    QList<UsufructBand> m_bands;
};

/// The cadastral value in euros of a share @p numerator / @p denominator of a property of
/// @p category ("TERRENI" for land) with the cadastral income @p income:
/// share x income x multiplier x revaluation, where the multiplier is the first-home one when
/// @p firstHome is set. For the right "NUDA PROPRIETA'" the usufruct part for @p age is taken
/// off, for "USUFRUTTO" only that part counts; any other right takes the whole. A positive value
/// is rounded up to the cent and, when Settaggi::lArrotondaEuro is set, every value up to the
/// whole euro. An unknown category, a multiplier not above 0 or a denominator not above 0 give 0.
///
/// Example: "A/2" (multiplier 120, revaluation 1.05), income 100, share 1/2, full ownership ->
/// 6300.00.
double CalcolaValoreCatastale(const CadastralTables& tables, const QString& category, double income,
    int numerator, int denominator, const QString& right, int age, bool firstHome);

/// The rounding of the cadastral value: a positive value up to the cent after settling binary
/// noise (1234.561 -> 1234.57, 1234.56 stays), then, with @p wholeEuros, up to the whole euro
/// (1234.57 -> 1235, -1.5 -> -1).
double ArrotondaValoreCatastale(double value, bool wholeEuros);

}
