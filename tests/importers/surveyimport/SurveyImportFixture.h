#pragma once

// A case's property list and the reference tables of the main window, in memory, for the survey
// insertion and the survey dialog.

#include "frame/core/CaseSchema.h"
#include "frame/core/PraticaVuota.h"
#include "frame/core/ValoreCatastale.h"
#include "importers/core/SurveyImport.h"
#include "platform/dataset/DataSet.h"
#include "platform/pdf/QStringPrinter.h"

#include <QStringList>
#include <QVariant>

namespace surveyimport {

using dataset::DataSet;

/// MULTI: groups A and C at 120 x 1.05, land at 90 x 1.25.
inline MethodsGenerali::InMemoryCadastralTables cadastralTables()
{
    return MethodsGenerali::InMemoryCadastralTables(
        {
            { QStringLiteral("A/2"), 110, 120, 1.05 },
            { QStringLiteral("A/3"), 110, 120, 1.05 },
            { QStringLiteral("C/6"), 110, 120, 1.05 },
            { QStringLiteral("TERRENI"), 90, 90, 1.25 },
        },
        { { 0, 120, 50 } });
}

/// The text of the non-null fields of the current property that an insertion writes, "NAME=value"
/// joined by " | " (memo line ends shown as \r\n, tabs as \t).
inline QString describeProperty(const DataSet& immobili)
{
    static const char* const names[] = { "ORDINE", "IDUNICO", "CATASTO", "COMUNE", "PROVINCIA", "SEZIONE",
        "FOGLIO", "MAPPALE", "SUB", "ZONA", "CATEGORIA", "CLASSE", "CONSISTENZA", "RENDITA", "RAL", "DIVENDO",
        "DIVORE", "DIRITTO", "VALORECATASTALE", "UBICAZIONE", "GRAFFATI", "GRAFFATITESTO", "ETA", "RDL",
        "CALVALORECATASTALE", "NCIVICO" };
    QStringList out;
    for (const char* name : names) {
        const dataset::Field* field = immobili.fieldByName(QLatin1String(name));
        if (field->isNull())
            continue;
        QString value
            = field->isFloat() ? QString::number(field->asDouble(), 'f', 2) : field->value().toString();
        value.replace(QLatin1String("\r\n"), QLatin1String("\\r\\n"))
            .replace(QLatin1Char('\t'), QLatin1String("\\t"));
        out.append(QLatin1String(name) + QLatin1Char('=') + value);
    }
    return out.join(QLatin1String(" | "));
}

/// Every property in list order (ORDINE;IDUNICO).
inline QStringList describeProperties(DataSet& immobili)
{
    QStringList out;
    for (immobili.first(); !immobili.eof(); immobili.next())
        out.append(describeProperty(immobili));
    return out;
}

/// IMMOBILI of a new case (the case's fields and indexes), plus the municipality and land-quality
/// tables of the main window and the cadastral tables.
class CaseProperties
{
public:
    CaseProperties()
    {
        DefinisciCampiImmobili(IMMOBILI);
        IMMOBILI.createDataSet();
        defineCaseIndexes(IMMOBILI, *caseschema::findCaseFile(QStringLiteral("IMMOBILI.XML")));

        COMUNI.setFieldDefs({ dataset::ansiString(QStringLiteral("CODICE"), 4),
            dataset::wideString(QStringLiteral("COMUNE"), 80),
            dataset::ansiString(QStringLiteral("PROVINCIA"), 2) });
        COMUNI.createDataSet();
        for (const auto& [codice, comune, provincia] : { std::tuple { "Z100", "SANGIORGIO", "PD" },
                 { "Z200", "VALLE", "TV" }, { "H501", "ROMA", "RM" } }) {
            COMUNI.append();
            COMUNI.fieldByName(QStringLiteral("CODICE"))->setAsString(QLatin1String(codice));
            COMUNI.fieldByName(QStringLiteral("COMUNE"))->setAsString(QLatin1String(comune));
            COMUNI.fieldByName(QStringLiteral("PROVINCIA"))->setAsString(QLatin1String(provincia));
            COMUNI.post();
        }
        COMUNI.setIndexFieldNames(QStringLiteral("COMUNE"));

        QUALITATERRENI.setFieldDefs({ dataset::autoInc(QStringLiteral("IDUNICO")),
            dataset::wideString(QStringLiteral("DESCRIZIONE"), 40),
            dataset::wideString(QStringLiteral("DESCVOLTURA"), 20) });
        QUALITATERRENI.createDataSet();
        for (const auto& [descrizione, descvoltura] : { std::pair { "Seminativo", "SEMINATIVO" },
                 { "Bosco ceduo", "BOSCO CEDUO" }, { "Uliveto", "ULIVETO" } }) {
            QUALITATERRENI.append();
            QUALITATERRENI.fieldByName(QStringLiteral("DESCRIZIONE"))
                ->setAsString(QLatin1String(descrizione));
            QUALITATERRENI.fieldByName(QStringLiteral("DESCVOLTURA"))
                ->setAsString(QLatin1String(descvoltura));
            QUALITATERRENI.post();
        }
        QUALITATERRENI.setIndexFieldNames(QStringLiteral("DESCRIZIONE;IDUNICO"));
    }

    SurveyImportLookups lookups() const { return { &COMUNI, &QUALITATERRENI, &tables }; }

    /// Appends a property the case already had (ORDINE = IDUNICO, as the case window does).
    void addExisting(const QString& foglio, const QString& mappale)
    {
        IMMOBILI.append();
        IMMOBILI.fieldByName(QStringLiteral("CATASTO"))->setAsString(QStringLiteral("CF"));
        IMMOBILI.fieldByName(QStringLiteral("FOGLIO"))->setAsString(foglio);
        IMMOBILI.fieldByName(QStringLiteral("MAPPALE"))->setAsString(mappale);
        IMMOBILI.post();
        IMMOBILI.edit();
        IMMOBILI.fieldByName(QStringLiteral("ORDINE"))
            ->setValue(IMMOBILI.fieldByName(QStringLiteral("IDUNICO"))->value());
        IMMOBILI.post();
    }

    DataSet IMMOBILI;
    DataSet COMUNI;
    DataSet QUALITATERRENI;
    MethodsGenerali::InMemoryCadastralTables tables = cadastralTables();
};

} // namespace surveyimport
