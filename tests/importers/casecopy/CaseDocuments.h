#pragma once

// Case documents and sibling documents made by the tests. No document written by the two sibling
// programs was available, so their documents are built here from the file and field names the
// importer relies on; the copy is proved against that layout only.

#include "frame/core/CaseSchema.h"
#include "frame/core/PraticaVuota.h"
#include "importers/core/CaseDocumentCopy.h"
#include "platform/dataset/DataSet.h"
#include "platform/zip/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QPair>
#include <QVariant>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace testcase {

using Values = QList<QPair<QString, QVariant>>;

/// Appends a row with \a values and posts it; a list row gets its IDUNICO as ORDINE when
/// \a values gives none. Returns the row's IDUNICO.
inline qint64 addRow(dataset::DataSet& ds, const Values& values)
{
    ds.append();
    for (const auto& [name, value] : values)
        ds.fieldByName(name)->setValue(value);
    ds.post();
    dataset::Field* id = ds.findField(QStringLiteral("IDUNICO"));
    dataset::Field* order = ds.findField(QStringLiteral("ORDINE"));
    if (id && order && order->isNull()) {
        ds.edit();
        order->setValue(id->value());
        ds.post();
    }
    return id ? id->asLargeInt() : 0;
}

inline void writeFile(const QString& folder, const QString& name, const QByteArray& bytes = "x")
{
    QFile f(QDir(folder).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

inline QStringList filesOf(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

/// A table file \a name of \a folder with the fields \a fields and the rows \a rows.
inline void writeTable(const QString& folder, const QString& name, const QList<dataset::FieldDef>& fields,
    const QList<Values>& rows)
{
    dataset::DataSet ds;
    ds.setFieldDefs(fields);
    ds.createDataSet();
    for (const Values& row : rows)
        addRow(ds, row);
    ds.saveToFile(QDir(folder).filePath(name), dataset::PacketFormat::XmlUtf8);
}

/// Zips every file of \a folder into \a archive, as a document.
inline void zipFolder(const QString& folder, const QString& archive)
{
    QList<zipfile::WriteEntry> entries;
    for (const QString& name : filesOf(folder))
        entries.append({ name, QDir(folder).filePath(name), {}, {} });
    zipfile::AtomicArchiveWriter writer(archive);
    ASSERT_TRUE(writer.write(entries)) << writer.errorString().toStdString();
    ASSERT_TRUE(writer.commit(zipfile::AtomicArchiveWriter::Replace::Yes))
        << writer.errorString().toStdString();
}

/// A case: the files of a new case in \a folder, the list and general-data files loaded into
/// datasets with their indexes, as the case window holds them. save() writes them back.
class TestCase
{
public:
    explicit TestCase(const QString& folder)
        : m_folder(folder)
    {
        QDir().mkpath(folder);
        QString error;
        EXPECT_TRUE(CreaPraticaVuota(folder, dataset::DataPacket {}, &error)) << error.toStdString();
        for (const caseschema::CaseFileSchema& file : caseschema::caseFiles()) {
            const QString key = file.fileName.chopped(4);
            if (key == QLatin1String("SUPERFICI") || key == QLatin1String("REGOLARIZZAZIONI"))
                continue;
            auto ds = std::make_unique<dataset::DataSet>();
            ds->loadFromFile(QDir(folder).filePath(file.fileName));
            defineCaseIndexes(*ds, file);
            m_sets[key] = std::move(ds);
        }
    }

    const QString& folder() const { return m_folder; }
    dataset::DataSet& operator[](const QString& key) const { return *m_sets.at(key); }

    /// The case as the copy's destination.
    casecopy::Destination destination()
    {
        casecopy::Destination d;
        for (const auto& [key, ds] : m_sets)
            d.dataSets.insert(key, ds.get());
        d.caseFolder = m_folder;
        d.fieldRules = [this] { ++m_rulesRun; };
        return d;
    }
    int rulesRun() const { return m_rulesRun; }

    void save() const
    {
        for (const auto& [key, ds] : m_sets) {
            ds->checkBrowseMode();
            ds->saveToFile(
                QDir(m_folder).filePath(key + QStringLiteral(".XML")), dataset::PacketFormat::XmlUtf8);
        }
    }

    /// A case file that the case window does not hold (SUPERFICI, REGOLARIZZAZIONI), loaded.
    std::unique_ptr<dataset::DataSet> file(const QString& key) const
    {
        auto ds = std::make_unique<dataset::DataSet>();
        ds->loadFromFile(QDir(m_folder).filePath(key + QStringLiteral(".XML")));
        return ds;
    }
    void setFile(const QString& key, const QList<Values>& rows) const
    {
        dataset::DataSet ds;
        ds.loadFromFile(QDir(m_folder).filePath(key + QStringLiteral(".XML")));
        for (const Values& row : rows)
            addRow(ds, row);
        ds.saveToFile(QDir(m_folder).filePath(key + QStringLiteral(".XML")), dataset::PacketFormat::XmlUtf8);
    }

private:
    QString m_folder;
    std::map<QString, std::unique_ptr<dataset::DataSet>> m_sets;
    int m_rulesRun = 0;
};

/// The values of \a field over the rows of \a ds in its current order.
inline QVariantList column(dataset::DataSet& ds, const QString& field)
{
    QVariantList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.fieldByName(field)->value();
    return out;
}

} // namespace testcase
