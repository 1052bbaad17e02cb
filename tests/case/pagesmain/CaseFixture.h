#pragma once

#include "case/core/PraticaDatasets.h"
#include "platform/dataset/DataSet.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class CasePage;
class QWidget;

/// The datasets of a new case, made from the case schema as a new case writes them (the general
/// data, print options and technician with their one record, the lists empty, each with its
/// load-time indexes), and two small reference tables: municipalities and land qualities.
class CaseFixture
{
public:
    explicit CaseFixture(bool withReferences = true);
    ~CaseFixture();

    PraticaDatasets datasets;

    /// The case dataset of \a fileName ("IMMOBILI.XML"), or of a reference name.
    dataset::DataSet* byFile(const QString& fileName) const;
    /// The schema file name of \a ds ("DATI.XML"), empty for a reference dataset.
    QString fileOf(const dataset::DataSet* ds) const;

    /// Appends and posts one record to \a ds with the given field values.
    static void appendRecord(dataset::DataSet& ds, const QList<std::pair<QString, QVariant>>& values);

private:
    std::vector<std::unique_ptr<dataset::DataSet>> m_owned;
    QHash<QString, dataset::DataSet*> m_byFile;
};

/// Every case page, created by createCasePages() as windows of their own and bound, found by
/// class name ("PropertiesPage").
class CasePageSet
{
public:
    explicit CasePageSet(const PraticaDatasets& datasets);
    ~CasePageSet();

    CasePage* page(const QString& className) const;
    QList<CasePage*> pages() const { return m_pages; }

private:
    QList<CasePage*> m_pages;
};
