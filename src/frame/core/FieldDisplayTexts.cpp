/*
 * Builds the text a dataset field shows in a view or hands to an editor, from the field's own
 * value or, for identity documents, from several fields of its record. The numeric handlers branch
 * on displayText, so blanking a zero and locale formatting affect display only. They keep no state
 * and change neither field nor record.
 */
#include "frame/core/FieldDisplayTexts.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QLocale>

namespace MethodsGenerali {

namespace {

    QString formattedNumber(const dataset::Field& field)
    {
        // A negative size counts as 0 decimals.
        return QLocale().toString(field.asDouble(), 'f', qMax(0, field.size()));
    }

    QString textOf(const dataset::DataSet* dataSet, const char* name)
    {
        // A missing dataset or field reads as empty text, so the callers treat it like a blank
        // value.
        const dataset::Field* f = dataSet ? dataSet->findField(QLatin1String(name)) : nullptr;
        return f ? f->asString() : QString();
    }

}

// A null value counts as 0 everywhere below, as the typed readers give it.

QString FieldGetTextNumero(const dataset::Field& field, bool displayText)
{
    if (!displayText)
        return field.asString();
    return field.asDouble() == 0 ? QString() : formattedNumber(field);
}

QString FieldGetTextNonZero(const dataset::Field& field, bool displayText)
{
    if (displayText && field.asDouble() == 0)
        return QString();
    return field.asString();
}

QString FieldGetTextSenzaACapo(const dataset::Field& field, bool)
{
    // Only the complete pair goes: a lone "\n" stays.
    return field.asString().remove(QLatin1String("\r\n"));
}

QString FieldGetTextPercentuale(const dataset::Field& field, bool displayText)
{
    if (!displayText)
        return field.asString();
    // The zero test uses the unrounded value, so 0.001 in a field of size 2 still shows as
    // "0,00%".
    return field.asDouble() == 0 ? QString() : formattedNumber(field) + QLatin1Char('%');
}

QString FieldGetTextDocumento(const dataset::Field& field, bool)
{
    const dataset::DataSet* record = field.dataSet();
    const QString tipo = textOf(record, "TIPODOC");
    const QString numero = textOf(record, "NUMDOC");
    if (tipo.isEmpty() || numero.isEmpty())
        return QString();
    QString text = tipo + QStringLiteral(" n. ") + numero;
    const QString autorita = textOf(record, "AUTDOC");
    // Date fields read as "dd/MM/yyyy" already.
    const QString data = textOf(record, "DATADOC");
    // An authority without a date, or the reverse, adds nothing to the text.
    if (!autorita.isEmpty() && !data.isEmpty()) {
        text += tipo.toLower() == QLatin1String("passaporto") ? QStringLiteral(" rilasciato da ")
                                                              : QStringLiteral(" rilasciata da ");
        text += autorita + QStringLiteral(" in data ") + data;
    }
    return text;
}

}
