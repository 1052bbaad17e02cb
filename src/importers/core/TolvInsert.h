#pragma once

#include "TolvReader.h"

#include <QList>
#include <QString>

namespace dataset {
class DataSet;
}

/// A value of a sibling document longer than the case field it goes into.
struct TolvCutValue
{
    QString table; ///< "SOGGETTI" or "IMMOBILI"
    int row = 0; ///< the row of the dialog's list, from 1
    QString field;
    QString value; ///< the whole value
    int size = 0; ///< the field's size

    friend bool operator==(const TolvCutValue&, const TolvCutValue&) = default;
};

/// The ticked values of \a content that the case's \a SOGGETTI and \a IMMOBILI would cut.
QList<TolvCutValue> tolvCutValues(
    const TolvContent& content, dataset::DataSet& SOGGETTI, dataset::DataSet& IMMOBILI);

/// The question asked before cut values are stored: one line per value.
QString tolvCutValuesQuestion(const QList<TolvCutValue>& cut);

struct TolvInsertResult
{
    int subjects = 0;
    int properties = 0;
    /// The dataset layer's message when the insertion stopped; the rows appended before stay.
    QString error;
};

/// Appends the ticked subjects to \a SOGGETTI (the fields of the same name, then TIPO 1, NATURA
/// "PERSONA FISICA", NAZIONEDIRES "italiana"; the subject's type in the sibling is not carried
/// over) and the ticked properties to \a IMMOBILI (the fields of the same name, QUOTETESTO
/// "Parti uguali", ORDINE its own IDUNICO so that they follow the existing ones in file order).
TolvInsertResult InserisciTolv(
    const TolvContent& content, dataset::DataSet& SOGGETTI, dataset::DataSet& IMMOBILI);
