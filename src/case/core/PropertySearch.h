#pragma once

#include <QString>

namespace dataset {
class DataSet;
}

/// The search of a property by its cadastral identifiers (the property-search dialog).
namespace propertysearch {

/// True when at least one of the three texts is not empty (the search can run).
bool canSearch(const QString& foglio, const QString& numero, const QString& sub);

/// Makes current the first property of \a immobili, in view order, whose FOGLIO, MAPPALE and SUB
/// equal exactly the texts given among \a foglio, \a numero and \a sub (an empty text is left out
/// of the key: only "Sub:" filled looks up SUB alone). Returns false, leaving the cursor where it
/// was, when none matches or every text is empty.
bool locateProperty(
    dataset::DataSet& immobili, const QString& foglio, const QString& numero, const QString& sub);

} // namespace propertysearch
