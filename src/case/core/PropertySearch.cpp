/*
 * Turns the filled search boxes into a key and lets the dataset's locate() find the row.
 */
#include "case/core/PropertySearch.h"

#include "platform/dataset/DataSet.h"

#include <QStringList>
#include <QVariantList>

namespace propertysearch {

bool canSearch(const QString& foglio, const QString& numero, const QString& sub)
{
    return !foglio.isEmpty() || !numero.isEmpty() || !sub.isEmpty();
}

bool locateProperty(
    dataset::DataSet& immobili, const QString& foglio, const QString& numero, const QString& sub)
{
    QStringList fields;
    QVariantList values;
    const std::pair<const char*, const QString*> boxes[] = {
        { "FOGLIO", &foglio },
        { "MAPPALE", &numero },
        { "SUB", &sub },
    };
    for (const auto& [field, text] : boxes) {
        if (!text->isEmpty()) {
            fields << QLatin1String(field);
            values << *text;
        }
    }
    if (fields.isEmpty() || !immobili.isActive())
        return false;
    // A single field takes its value bare, several take a list in the order of the names: foglio
    // "12" and sub "3" give "FOGLIO;SUB" with the values 12 and 3.
    if (values.size() == 1)
        return immobili.locate(fields.first(), values.first());
    return immobili.locate(fields.join(QLatin1Char(';')), values);
}

} // namespace propertysearch
