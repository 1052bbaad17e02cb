/*
 * Builds the in-memory datasets the surface tests start from: an empty surface list with the real
 * case schema, and a criteria table that addCriterion fills one posted row at a time. fieldValue
 * reads the current record, so a test moves the dataset to the wanted row first.
 */
#pragma once

#include "frame/core/CaseSchema.h"
#include "platform/dataset/DataSet.h"

#include <QString>
#include <QVariant>

/// A surface dataset with the fields of a case's SUPERFICI.XML, open and empty.
inline void makeSurfaceDataSet(dataset::DataSet& superfici)
{
    superfici.setFieldDefs(caseschema::findCaseFile(QStringLiteral("SUPERFICI.XML"))->fields);
    superfici.createDataSet();
}

/// A criteria table (or scheme) with the fields the program uses, open and empty.
inline void makeCriteriaDataSet(dataset::DataSet& criteri)
{
    criteri.setFieldDefs({ dataset::autoInc(QStringLiteral("IDUNICO")),
        dataset::wideString(QStringLiteral("DESCRIZIONE"), 100), dataset::wideMemo(QStringLiteral("NOTE")),
        dataset::dec2(QStringLiteral("VALORE")), dataset::dec2(QStringLiteral("RANGEDA")),
        dataset::dec2(QStringLiteral("RANGEA")) });
    criteri.createDataSet();
}

// Appends one criterion and posts it, leaving it as a stored row. With an empty note the NOTE
// field is not assigned at all, while an omitted range is written as 0 to 0.
inline void addCriterion(dataset::DataSet& criteri, const QString& descrizione, double valore,
    double rangeDa = 0, double rangeA = 0, const QString& note = {})
{
    criteri.append();
    criteri.fieldByName(QStringLiteral("DESCRIZIONE"))->setAsString(descrizione);
    if (!note.isEmpty())
        criteri.fieldByName(QStringLiteral("NOTE"))->setAsString(note);
    criteri.fieldByName(QStringLiteral("VALORE"))->setAsDouble(valore);
    criteri.fieldByName(QStringLiteral("RANGEDA"))->setAsDouble(rangeDa);
    criteri.fieldByName(QStringLiteral("RANGEA"))->setAsDouble(rangeA);
    criteri.post();
}

inline QVariant fieldValue(const dataset::DataSet& ds, const char* name)
{
    return ds.fieldByName(QString::fromLatin1(name))->value();
}
