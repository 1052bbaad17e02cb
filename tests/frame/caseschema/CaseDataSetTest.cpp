/*
 * Checks how the case schema is applied to live datasets: field definitions, creation of the
 * subjects file and indexes. The datasets are filled from the schema directly or loaded from a new
 * case written to a temporary folder, and the results are compared with the schema entries or with
 * literal values. Indexes are defined only once a dataset has been loaded or created.
 */
#include "frame/core/CaseSchema.h"
#include "frame/core/PraticaVuota.h"
#include "platform/dataset/DataSet.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using dataset::DataSet;

namespace {

QStringList names(const QList<dataset::FieldDef>& fields)
{
    QStringList list;
    for (const dataset::FieldDef& f : fields)
        list << f.name;
    return list;
}

TEST(CaseDataSet, DefinitionsGiveTheSchemaFields)
{
    DataSet ds;
    ds.setFieldDefs({ dataset::integer("ALTRO") });
    // The ALTRO field set beforehand must be gone afterwards: the definitions replace the list and
    // do not add to it.
    DefinisciCampiDati(ds);
    EXPECT_EQ(names(ds.fieldDefs()), names(caseschema::findCaseFile("DATI.XML")->fields));
    DefinisciCampiImmobili(ds);
    EXPECT_EQ(ds.fieldDefs(), caseschema::findCaseFile("IMMOBILI.XML")->fields);
    DefinisciCampiSoggetti(ds);
    EXPECT_EQ(ds.fieldDefs(), caseschema::findCaseFile("SOGGETTI.XML")->fields);
}

TEST(CaseDataSet, SubjectClipboardIsMadeInMemory)
{
    QTemporaryDir dir;
    DataSet clipboard;
    // With a dataset the structure is built in that object and the folder stays empty; with a null
    // pointer the same call writes SOGGETTI.XML instead.
    ASSERT_TRUE(CreaSoggetti(&clipboard, dir.path()));
    EXPECT_TRUE(clipboard.isActive());
    EXPECT_EQ(clipboard.recordCount(), 0);
    EXPECT_NE(clipboard.findField("COGNOME-RAGSOC"), nullptr);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    ASSERT_TRUE(CreaSoggetti(nullptr, dir.path()));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "SOGGETTI.XML" });
}

TEST(CaseDataSet, LoadedFilesGetTheirIndexes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(CreaPraticaVuota(dir.path(), dataset::DataPacket {}));
    DataSet soggetti;
    soggetti.loadFromFile(dir.filePath("SOGGETTI.XML"));
    defineCaseIndexes(soggetti, *caseschema::findCaseFile("SOGGETTI.XML"));
    const QList<dataset::IndexDef> defs = soggetti.indexDefs();
    ASSERT_EQ(defs.size(), 2);
    EXPECT_EQ(defs[0].name, QStringLiteral("PrimaryIndex"));
    EXPECT_EQ(defs[0].fields, QStringLiteral("TIPO;COGNOME-RAGSOC;NOME;IDUNICO"));
    EXPECT_EQ(
        defs[0].options, dataset::IndexOptions(dataset::IndexOption::Primary | dataset::IndexOption::Unique));
    EXPECT_EQ(defs[1].name, QStringLiteral("CodIndex"));
    EXPECT_EQ(defs[1].options, dataset::IndexOptions());
    EXPECT_EQ(soggetti.indexName(), QStringLiteral("PrimaryIndex"));

    // Added out of order on purpose of the check below: TIPO is 1 in all three rows, so the second
    // key of PrimaryIndex, the surname, decides the order.
    for (const char* surname : { "Rossi", "D'Amico", "Bianchi" }) {
        soggetti.append();
        soggetti.fieldByName("TIPO")->setValue(1);
        soggetti.fieldByName("COGNOME-RAGSOC")->setValue(QString::fromLatin1(surname));
        soggetti.post();
    }
    soggetti.first();
    QStringList order;
    while (!soggetti.eof()) {
        order << soggetti.fieldByName("COGNOME-RAGSOC")->asString();
        soggetti.next();
    }
    EXPECT_EQ(order, (QStringList { "Bianchi", "D'Amico", "Rossi" }));

    DataSet allegati;
    allegati.setFieldDefs(caseschema::attachmentRegister().fields);
    allegati.createDataSet();
    defineCaseIndexes(allegati, caseschema::attachmentRegister());
    // The register's key is set as a plain field list, not as a named index that is selected.
    EXPECT_EQ(allegati.indexFieldNames(), QStringLiteral("CAPITOLO;PARAGRAFO;IDUNICO"));

    DataSet dati;
    dati.loadFromFile(dir.filePath("DATI.XML"));
    defineCaseIndexes(dati, *caseschema::findCaseFile("DATI.XML"));
    // DATI.XML has no indexes in the schema, so the call must add none and leave its single row in
    // place.
    EXPECT_TRUE(dati.indexDefs().isEmpty());
    EXPECT_EQ(dati.recordCount(), 1);
}

} // namespace
