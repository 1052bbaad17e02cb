#pragma once

#include "platform/dataset/DataSet.h"

#include <QStringList>
#include <QVariant>
#include <memory>
#include <ostream>

QT_BEGIN_NAMESPACE
// Readable test failures for texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace dataset::testing {

/// A list dataset shaped like the case lists: ORDINE, IDUNICO (autoinc), TIPO, DESCRIZIONE.
inline std::unique_ptr<DataSet> makeList(QObject* parent = nullptr)
{
    auto ds = std::make_unique<DataSet>(parent);
    ds->setFieldDefs({ integer(QStringLiteral("ORDINE")), autoInc(QStringLiteral("IDUNICO")),
        integer(QStringLiteral("TIPO")), wideString(QStringLiteral("DESCRIZIONE"), 40) });
    ds->createDataSet();
    return ds;
}

/// Appends and posts one row of a list made by makeList(); returns its IDUNICO.
inline int appendRow(DataSet& ds, int ordine, int tipo = 0, const QString& descrizione = {})
{
    ds.append();
    ds.fieldByName(QStringLiteral("ORDINE"))->setAsInteger(ordine);
    ds.fieldByName(QStringLiteral("TIPO"))->setAsInteger(tipo);
    ds.fieldByName(QStringLiteral("DESCRIZIONE"))->setAsString(descrizione);
    ds.post();
    return ds.fieldByName(QStringLiteral("IDUNICO"))->asInteger();
}

/// The values of \a field for every row of the view, in view order; the cursor is left on the
/// first row.
inline QStringList column(DataSet& ds, const QString& field)
{
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out.append(ds.fieldByName(field)->asString());
    ds.first();
    return out;
}

} // namespace dataset::testing
