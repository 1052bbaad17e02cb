#pragma once

#include "case/core/PraticaDatasets.h"
#include "frame/core/CaseSchema.h"
#include "frame/core/PraticaVuota.h"
#include "platform/dataset/DataSet.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

/// A new, empty case in a temporary folder with its eighteen datasets loaded and indexed as the
/// case window loads them.
class TestCase
{
public:
    TestCase()
    {
        QString error;
        ok = dir.isValid() && CreaPraticaVuota(dir.path(), dataset::DataPacket(), &error);
        EXPECT_TRUE(ok) << error.toStdString();
        for (const char* key :
            { "DATI", "IMMOBILI", "SOGGETTI", "IPOCATASTALE", "URBANISTICA", "ATTI", "CERTIFICAZIONI",
                "ALTRO", "SERVITU", "VINCOLI", "DOCFOTO", "SOPRALLUOGHI", "OPZIONISTAMPA", "PROFESSIONISTA",
                "STRUTTURALE", "SICUREZZA", "AMBIENTE", "MANUTENZIONE", "REGOLARIZZAZIONI" })
            load(QString::fromLatin1(key));
        d.DATI = ds("DATI");
        d.IMMOBILI = ds("IMMOBILI");
        d.SOGGETTI = ds("SOGGETTI");
        d.IPOCATASTALE = ds("IPOCATASTALE");
        d.URBANISTICA = ds("URBANISTICA");
        d.ATTI = ds("ATTI");
        d.CERTIFICAZIONI = ds("CERTIFICAZIONI");
        d.ALTRO = ds("ALTRO");
        d.SERVITU = ds("SERVITU");
        d.VINCOLI = ds("VINCOLI");
        d.DOCFOTO = ds("DOCFOTO");
        d.SOPRALLUOGHI = ds("SOPRALLUOGHI");
        d.OPZIONISTAMPA = ds("OPZIONISTAMPA");
        d.PROFESSIONISTA = ds("PROFESSIONISTA");
        d.STRUTTURALE = ds("STRUTTURALE");
        d.SICUREZZA = ds("SICUREZZA");
        d.AMBIENTE = ds("AMBIENTE");
        d.MANUTENZIONE = ds("MANUTENZIONE");
    }

    dataset::DataSet* ds(const QString& key) const
    {
        const auto it = m_sets.find(key);
        return it == m_sets.end() ? nullptr : it->second.get();
    }

    QString path() const { return dir.path(); }
    QString file(const QString& name) const { return QDir(dir.path()).filePath(name); }

    /// Creates the file \a name in the case folder.
    void touch(const QString& name) const
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write("x");
    }
    /// The file names of the case folder other than the dataset files, in name order.
    QStringList attachmentNames() const
    {
        QStringList names = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        names.removeIf([](const QString& n) { return n.endsWith(QLatin1String(".XML")); });
        return names;
    }

    QTemporaryDir dir;
    bool ok = false;
    PraticaDatasets d;

private:
    void load(const QString& key)
    {
        auto set = std::make_unique<dataset::DataSet>();
        set->setObjectName(QStringLiteral("ClientDataSet") + key);
        const QString name = key + QStringLiteral(".XML");
        set->loadFromFile(file(name));
        if (const caseschema::CaseFileSchema* schema = caseschema::findCaseFile(name))
            defineCaseIndexes(*set, *schema);
        set->first();
        m_sets[key] = std::move(set);
    }

    std::map<QString, std::unique_ptr<dataset::DataSet>> m_sets;
};

/// The IDUNICO of every row of \a ds in view order.
inline QList<int> viewIds(const dataset::DataSet& ds)
{
    QList<int> ids;
    const int idIndex = ds.fieldByName(QStringLiteral("IDUNICO"))->index();
    for (int row = 0; row < ds.viewRowCount(); ++row)
        ids << ds.valueAt(row, idIndex).toInt();
    return ids;
}

/// The ORDINE of every row of \a ds in view order.
inline QList<int> viewOrder(const dataset::DataSet& ds)
{
    QList<int> values;
    const int index = ds.fieldByName(QStringLiteral("ORDINE"))->index();
    for (int row = 0; row < ds.viewRowCount(); ++row)
        values << ds.valueAt(row, index).toInt();
    return values;
}

/// Makes the row of \a ds with IDUNICO \a id current.
inline void gotoId(dataset::DataSet& ds, int id)
{
    ASSERT_TRUE(ds.locate(QStringLiteral("IDUNICO"), id)) << id;
}

/// The bookmarks of the rows of \a ds with the IDUNICOs \a ids.
inline QList<dataset::Bookmark> bookmarksOf(dataset::DataSet& ds, const QList<int>& ids)
{
    QList<dataset::Bookmark> out;
    const int idIndex = ds.fieldByName(QStringLiteral("IDUNICO"))->index();
    for (int row = 0; row < ds.viewRowCount(); ++row) {
        if (ids.contains(ds.valueAt(row, idIndex).toInt()))
            out << ds.bookmarkAt(row);
    }
    return out;
}

inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
