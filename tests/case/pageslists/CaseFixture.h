#pragma once

#include "case/core/PraticaDatasets.h"
#include "frame/core/CaseSchema.h"
#include "frame/core/PraticaVuota.h"
#include "platform/dataset/DataSet.h"

#include <QHash>
#include <QString>
#include <memory>

/// The eighteen datasets of a new case, as the case window holds them after loading: each made
/// from its empty file, with its load-time indexes and the primary index active.
struct CaseFixture
{
    CaseFixture()
    {
        for (const caseschema::CaseFileSchema& file : caseschema::caseFiles()) {
            auto ds = std::make_unique<dataset::DataSet>();
            ds->fromPacket(emptyCasePacket(file));
            defineCaseIndexes(*ds, file);
            sets.insert(file.fileName, ds.get());
            owned.push_back(std::move(ds));
        }
        d.DATI = sets.value("DATI.XML");
        d.IMMOBILI = sets.value("IMMOBILI.XML");
        d.SOGGETTI = sets.value("SOGGETTI.XML");
        d.IPOCATASTALE = sets.value("IPOCATASTALE.XML");
        d.URBANISTICA = sets.value("URBANISTICA.XML");
        d.ATTI = sets.value("ATTI.XML");
        d.CERTIFICAZIONI = sets.value("CERTIFICAZIONI.XML");
        d.ALTRO = sets.value("ALTRO.XML");
        d.SERVITU = sets.value("SERVITU.XML");
        d.VINCOLI = sets.value("VINCOLI.XML");
        d.DOCFOTO = sets.value("DOCFOTO.XML");
        d.SOPRALLUOGHI = sets.value("SOPRALLUOGHI.XML");
        d.OPZIONISTAMPA = sets.value("OPZIONISTAMPA.XML");
        d.PROFESSIONISTA = sets.value("PROFESSIONISTA.XML");
        d.STRUTTURALE = sets.value("STRUTTURALE.XML");
        d.SICUREZZA = sets.value("SICUREZZA.XML");
        d.AMBIENTE = sets.value("AMBIENTE.XML");
        d.MANUTENZIONE = sets.value("MANUTENZIONE.XML");
    }

    dataset::DataSet* file(const QString& name) const { return sets.value(name); }

    /// Appends a posted record with the given values (field name → value).
    static void addRow(dataset::DataSet& ds, const QList<QPair<QString, QVariant>>& values)
    {
        ds.append();
        for (const auto& [name, value] : values)
            ds.fieldByName(name)->setValue(value);
        ds.post();
    }

    PraticaDatasets d;
    QHash<QString, dataset::DataSet*> sets;
    std::vector<std::unique_ptr<dataset::DataSet>> owned;
};
