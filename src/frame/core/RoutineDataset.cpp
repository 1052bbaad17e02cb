/*
 * Posts, copies and renumbers dataset records, and converts variants to Boolean, integer and
 * decimal values. The record functions bring a dataset into edit or insert state, set its fields
 * and post. The Boolean and integer conversions take numeric variants directly and hand other text
 * to tolerantTextToNumber with the default locale, which copes with either order of decimal and
 * thousands separators.
 */
#include "frame/core/RoutineDataset.h"

#include "platform/dataset/DataSet.h"

#include <QLocale>
#include <QObject>
#include <cmath>
#include <limits>

using dataset::DataSet;
using dataset::DataSetState;
using dataset::Field;

namespace Routine {

namespace {

    // Bool is not in the list, so callers that treat it specially must test for it themselves.
    bool isNumeric(const QVariant& value)
    {
        switch (value.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
        }
    }

    bool isFloatingPoint(const QVariant& value)
    {
        const int id = value.metaType().id();
        return id == QMetaType::Double || id == QMetaType::Float;
    }

    // Converting a double outside the int range is undefined in C++, so the value is clamped
    // first: 3e9 gives 2147483647. NaN and infinity give 0, and -2.7 gives -2.
    int truncateToInt(double value)
    {
        if (!std::isfinite(value))
            return 0;
        const double t = std::trunc(value);
        if (t <= double(std::numeric_limits<int>::min()))
            return std::numeric_limits<int>::min();
        if (t >= double(std::numeric_limits<int>::max()))
            return std::numeric_limits<int>::max();
        return int(t);
    }

    // The text a value of another kind shows, as the variant conversion gives it.
    QString textOf(const QVariant& value)
    {
        if (value.metaType().id() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        if (value.metaType().id() == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return value.toString();
    }

    QChar firstChar(const QString& s, QChar fallback) { return s.isEmpty() ? fallback : s.at(0); }

} // namespace

void RegistraModifiche(DataSet& dataSet)
{
    // post() is reached only with an edit or insert pending; a closed or merely browsed dataset is
    // left alone.
    if (dataSet.isActive()
        && (dataSet.state() == DataSetState::Edit || dataSet.state() == DataSetState::Insert))
        dataSet.post();
}

void RegistraTuttiDataset(QObject* form)
{
    if (!form)
        return;
    // findChildren searches the whole object tree below the form, so datasets owned by nested
    // children are posted too.
    for (DataSet* ds : form->findChildren<DataSet*>())
        RegistraModifiche(*ds);
}

void CopiaRecord(DataSet& source, DataSet& target, bool lAppend, bool lPost)
{
    if (lAppend)
        target.append();
    else
        target.edit();
    // Fields are matched by name, not by position. A target field with no counterpart is not
    // assigned, nor is an auto-increment field. With lPost false the record stays open for the
    // caller to finish.
    for (int i = 0; i < target.fieldCount(); ++i) {
        Field* to = target.field(i);
        if (to->isAutoInc())
            continue;
        if (const Field* from = source.findField(to->name()))
            to->setValue(from->value());
    }
    if (lPost)
        target.post();
}

bool DuplicaRecord(DataSet& dataSet)
{
    if (!dataSet.isActive() || dataSet.isEmpty())
        return false;
    // The values are saved before append(), because afterwards the same fields belong to the new
    // record.
    QVariantList values;
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        values.append(dataSet.field(i)->value());
    dataSet.append();
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        Field* f = dataSet.field(i);
        if (!f->isAutoInc())
            f->setValue(values.at(i));
    }
    dataSet.post();
    // IDUNICO is read after the first post, so ORDINE gets the value the copy was stored with. A
    // dataset that has ORDINE must therefore have IDUNICO as well.
    if (Field* ordine = dataSet.findField(QStringLiteral("ORDINE"))) {
        dataSet.edit();
        ordine->setValue(dataSet.fieldByName(QStringLiteral("IDUNICO"))->value());
        dataSet.post();
    }
    return true;
}

QVariant CopiaValoreCampo(DataSet& dataSet, const QString& cSource, const QString& cTarget)
{
    dataSet.edit();
    QVariant value = dataSet.fieldByName(cSource)->value();
    dataSet.fieldByName(cTarget)->setValue(value);
    dataSet.post();
    return value;
}

// Makes room in a numbering and returns the number of the record that was current. Records must be
// sorted ascending by cField, as the walk back from the last one stops at the first smaller
// number. With 1, 2, 3, 4, the current record at 2 and nStep 1, it writes 4 as 5, 3 as 4 and 2 as
// 3, stops at 1 and returns 2.
int SpostaNumerazione(DataSet& dataSet, const QString& cField, int nStep)
{
    RegistraModifiche(dataSet);
    dataset::ControlsDisabler frozen(dataSet);
    Field* field = dataSet.fieldByName(cField);
    const int value = field->asInteger();
    dataSet.last();
    while (!dataSet.bof()) {
        const int current = field->asInteger();
        if (current < value)
            break;
        dataSet.edit();
        // Widened before the addition, so the sum cannot overflow an int.
        field->setAsInteger(qint64(current) + nStep);
        dataSet.post();
        dataSet.prior();
    }
    return value;
}

bool VarianteInBooleano(const QVariant& value)
{
    if (!value.isValid())
        return false;
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    if (isNumeric(value))
        return value.toDouble() != 0;
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Other text counts as true when its number is not zero; empty text gives 0 and so false.
    return tolerantTextToNumber(text, QLocale()) != 0;
}

int VarianteInIntero(const QVariant& value)
{
    if (!value.isValid())
        return 0;
    // Numbers convert directly: their text may be in exponent form (1E-6), which the tolerant
    // conversion would read as 16.
    if (isNumeric(value))
        return truncateToInt(value.toDouble());
    return truncateToInt(tolerantTextToNumber(textOf(value), QLocale()));
}

double VarianteInDecimale(const QVariant& value)
{
    // Integers and text are not converted: an int 5 gives 0.
    if (!value.isValid() || !isFloatingPoint(value))
        return 0;
    const double d = value.toDouble();
    return std::isfinite(d) ? d : 0;
}

double tolerantTextToNumber(const QString& text, const QLocale& locale)
{
    QChar decimal = firstChar(locale.decimalPoint(), QLatin1Char('.'));
    QChar thousands = firstChar(locale.groupSeparator(), QLatin1Char(','));
    // A locale with a non-breaking space or the same symbol for both still needs two distinct ones.
    if (thousands == decimal)
        thousands = decimal == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');

    bool negative = false;
    bool swap = false;
    qsizetype first = -1;
    // Looks for the first character that is not a sign, space or opening bracket. Each minus flips
    // the sign, so "--5" is positive. Text made of nothing else leaves first at -1 and gives 0.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('-')) {
            negative = !negative;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('(') || c == QLatin1Char('+')) {
            continue;
        } else {
            // A number opening with the thousands separator must mean it as the decimal one: ".5"
            // with a comma locale is 0.5.
            swap = c == thousands;
            first = i;
            break;
        }
    }
    if (first < 0)
        return 0;
    if (!swap) {
        const qsizetype k = text.indexOf(decimal);
        const qsizetype t = text.indexOf(thousands);
        // The separators are exchanged when the decimal one repeats or comes before the thousands
        // one. With a comma as decimal, "1,234.56" has k = 1 and t = 5, so it is swapped and gives
        // 1234.56, while "1.234,56" is read as it stands.
        swap = k > first && (text.count(decimal) > 1 || (t >= 0 && k < t));
    }
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (swap) {
            if (c == decimal)
                c = thousands;
            else if (c == thousands)
                c = decimal;
        }
        // Just ASCII digits and the decimal separator survive; thousands separators, currency
        // signs and letters are dropped.
        if (c.isDigit() && c.unicode() < 128)
            kept.append(c);
        else if (c == decimal)
            kept.append(QLatin1Char('.'));
    }
    if (kept.isEmpty())
        return 0;
    if (kept.startsWith(QLatin1Char('.')))
        kept.prepend(QLatin1Char('0'));
    if (kept.endsWith(QLatin1Char('.')))
        kept.append(QLatin1Char('0'));
    // A second separator ends the number.
    const qsizetype dot = kept.indexOf(QLatin1Char('.'));
    // Example with a comma locale: ".5.6" is swapped, becomes "0.5.6" and is cut to "0.5".
    if (dot >= 0) {
        const qsizetype second = kept.indexOf(QLatin1Char('.'), dot + 1);
        if (second >= 0)
            kept.truncate(second);
    }
    bool ok = false;
    // The C locale is needed because kept uses a dot whatever the caller's locale; the sign was
    // not kept and is applied on return.
    const double number = QLocale::c().toDouble(kept, &ok);
    if (!ok)
        return 0;
    return negative ? -number : number;
}

} // namespace Routine
