/*
 * Sets up the case data and folders from which a delegation is composed. SetUp creates four
 * datasets with their case file's fields and fills three of them; subjects are left to the tests,
 * which add them and pass on the returned id. A call to input() then snapshots the datasets, so
 * records have to be added before it.
 */
#pragma once

#include "frame/core/CaseSchema.h"
#include "frame/core/CaseSnapshot.h"
#include "platform/dataset/DataSet.h"
#include "report/core/DelegaPlanimetrie.h"

#include <QDir>
#include <QList>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

/// The four case datasets a delegation reads, with the fields of a case folder, and a
/// temporary base-text folder and work path.
class DelegaFixture : public ::testing::Test
{
public:
    using Values = QList<std::pair<const char*, QVariant>>;

protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_testi.isValid() && m_temp.isValid());
        for (auto* set : { &m_soggetti, &m_professionista, &m_dati, &m_immobili })
            *set = std::make_unique<dataset::DataSet>();
        make(*m_soggetti, "SOGGETTI.XML");
        make(*m_professionista, "PROFESSIONISTA.XML");
        make(*m_dati, "DATI.XML");
        make(*m_immobili, "IMMOBILI.XML");
        add(*m_professionista,
            { { "COGNOME-RAGSOC", "Verdi" }, { "NOME", "Luca" }, { "TIPODOC", "Carta d'identità" },
                { "NUMDOC", "CA123" }, { "DATADOC", QDate(2020, 1, 2) }, { "AUTDOC", "Comune di Bergamo" },
                { "LSEDELEG", "Bergamo" } });
        add(*m_dati, { { "COMUNE", "Cantù" } });
        add(*m_immobili, { { "SEZIONE", "a" }, { "FOGLIO", "12" }, { "MAPPALE", "345" }, { "SUB", "6" } });
        // No SEZIONE or SUB here, so the second property covers fields that were never set.
        add(*m_immobili, { { "FOGLIO", "7" }, { "MAPPALE", "89" } });
    }

    static void make(dataset::DataSet& set, const char* file)
    {
        // The name has to be one that findCaseFile knows, because its result is used directly.
        set.setFieldDefs(caseschema::findCaseFile(QLatin1String(file))->fields);
        set.createDataSet();
    }

    /// Appends one record; returns its IDUNICO when the dataset has one.
    static qint64 add(dataset::DataSet& set, const Values& values)
    {
        set.append();
        for (const auto& [name, value] : values)
            set.fieldByName(QLatin1String(name))->setValue(value);
        set.post();
        // Datasets without IDUNICO give 0, so the result is useful only for those that have the
        // field.
        const dataset::Field* id = set.findField(QStringLiteral("IDUNICO"));
        return id ? id->asLargeInt() : 0;
    }

    DelegaPlanimetrieInput input() const
    {
        DelegaPlanimetrieInput in;
        m_snapshot = CaseSnapshot::fromDataSets({ { QStringLiteral("SOGGETTI"), m_soggetti.get() },
            { QStringLiteral("PROFESSIONISTA"), m_professionista.get() },
            { QStringLiteral("DATI"), m_dati.get() }, { QStringLiteral("IMMOBILI"), m_immobili.get() } });
        // Points into the fixture: the input is valid only while the fixture lives, and the next
        // input() call replaces the snapshot that earlier inputs point to.
        in.snapshot = &m_snapshot;
        in.cTestiPath = m_testi.path();
        in.cTempPath = m_temp.path();
        return in;
    }

    // The 0 is the suffix the delegation is written with, so each composition in a test has this
    // same path.
    QString output() const { return m_temp.filePath(QStringLiteral("TEMPPDF/DELEGA PLANIMETRIE_0.PDF")); }

    QTemporaryDir m_testi;
    QTemporaryDir m_temp;
    std::unique_ptr<dataset::DataSet> m_soggetti, m_professionista, m_dati, m_immobili;
    mutable CaseSnapshot m_snapshot; ///< the copy input() hands over, taken when it is called
};
