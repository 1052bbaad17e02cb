/*
 * Turns typed gross-area text into two-decimal numbers, and turns those numbers into weighted
 * areas, sums and display text. Computed values pass through one internal rounding step that
 * yields nothing when the value cannot be stored; each caller then decides whether that means an
 * error, 0 or an exception. Sums are formed from whole hundredths instead of doubles. The
 * functions keep no state between calls, though some read the default locale for the decimal
 * separator.
 */
#include "case/core/SurfaceCalculation.h"

#include "case/core/CalcolaEspressione.h"
#include "platform/dataset/DataSet.h"

#include <cmath>

namespace surfaces {

namespace {

    // Hundredths of a value already checked to be storable; exact integer arithmetic keeps
    // the half-way test away from binary noise.
    qint64 hundredths(long double value)
    {
        // Four decimals first, as the fixed-point numbers of the files hold them (nearest, ties
        // to even), then half away from zero to two.
        const auto tenThousandths = static_cast<qint64>(std::nearbyint(value * 10000.0L));
        // The sign is removed first because integer division truncates toward zero, so adding 50
        // rounds a half away from zero on both sides. For -2.675 the ten-thousandths are -26750,
        // the magnitude becomes 26800, the quotient 268 and the result -268.
        const qint64 magnitude = (tenThousandths < 0 ? -tenThousandths : tenThousandths) + 50;
        const qint64 rounded = magnitude / 100;
        return tenThousandths < 0 ? -rounded : rounded;
    }

    std::optional<double> storable(long double value)
    {
        // This must come before the conversion to qint64: at the limit, ten-thousandths reach
        // 9223372036854770000, which still fits even after 50 is added.
        if (!std::isfinite(value) || std::fabs(value) > kDec2Limit)
            return std::nullopt;
        const qint64 cents = hundredths(value);
        return cents == 0 ? 0.0 : double(cents) / 100.0;
    }

    qint64 storedHundredths(const QVariant& value)
    {
        if (!value.isValid())
            return 0;
        const double v = value.toDouble();
        // Multiplying by 100 can land just beside a whole number, so the product is rounded, not
        // truncated. A value that is not finite counts as 0.
        return std::isfinite(v) ? std::llround(v * 100.0) : 0;
    }

    QString grouped(double value, const QLocale& locale) { return locale.toString(value, 'f', 2); }

} // namespace

std::optional<double> toDec2(double value) { return storable(value); }

GrossArea evaluateGrossArea(const QString& formula, QChar decimalSeparator)
{
    double value = 0;
    bool lErrore = false;
    QString cErrore;
    CalcolaEspressione(formula, decimalSeparator, value, lErrore, cErrore);
    if (lErrore)
        return { 0.0, true };
    const std::optional<double> stored = toDec2(value);
    if (!stored)
        return { 0.0, true };
    return { *stored, false };
}

GrossArea evaluateGrossArea(const QString& formula)
{
    return evaluateGrossArea(formula, QLocale().decimalPoint().at(0));
}

double commercialArea(double suplorda, double coefficiente)
{
    // Product and division stay in long double and are rounded once at the end, so no intermediate
    // rounding can shift a half.
    return storable(static_cast<long double>(coefficiente) * suplorda / 100.0L).value_or(0.0);
}

QString grossAreaDisplayText(double value, const QString& formula, const QLocale& locale)
{
    if (value != 0)
        return grouped(value, locale);
    // The formula is evaluated only for a zero value, to tell a failed formula from one that
    // really gives 0.
    if (!formula.isEmpty() && evaluateGrossArea(formula, locale.decimalPoint().at(0)).error)
        return QStringLiteral("Errore: ") + formula;
    return {};
}

SurfaceTotals totals(const dataset::DataSet& superfici)
{
    const dataset::Field* lorda = superfici.findField(QStringLiteral("SUPLORDA"));
    const dataset::Field* commerciale = superfici.findField(QStringLiteral("SUPCOMM"));
    qint64 sumLorda = 0;
    qint64 sumCommerciale = 0;
    const int rows = superfici.viewRowCount();
    for (int row = 0; row < rows; ++row) {
        if (lorda)
            sumLorda += storedHundredths(superfici.valueAt(row, lorda->index()));
        if (commerciale)
            sumCommerciale += storedHundredths(superfici.valueAt(row, commerciale->index()));
    }
    return { double(sumLorda) / 100.0, double(sumCommerciale) / 100.0 };
}

QString footerText(double sum, const QLocale& locale)
{
    // The negated comparison also turns away NaN, along with zero and negative sums.
    if (!(sum > 0))
        return {};
    return QStringLiteral("m² ") + grouped(sum, locale);
}

void setDec2Text(dataset::Field& field, const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    // The default locale goes first, so in Italian "1.234" means 1234; "12.5" is not valid
    // grouping there and is read by the C locale as 12.5.
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok) {
        field.setAsString(text); // empty stores null; the field refuses anything else
        return;
    }
    const std::optional<double> stored = toDec2(value);
    if (!stored)
        throw dataset::DataSetError(dataset::DataSetError::Kind::InvalidValue,
            QStringLiteral("'%1' non è un valore valido per il campo '%2'").arg(text, field.name()));
    field.setAsDouble(*stored);
}

QString rangeText(double rangeDa, double rangeA, const QLocale& locale)
{
    QString text;
    if (rangeDa > 0)
        text = QStringLiteral("Dal ") + grouped(rangeDa, locale) + QLatin1Char('%');
    if (rangeA > 0)
        text += QStringLiteral(" al ") + grouped(rangeA, locale) + QLatin1Char('%');
    return text.trimmed();
}

} // namespace surfaces
