/*
 * Builds the datasets of an empty case in memory and the case pages bound to them, for tests that
 * need no case folder. The constructor walks the case schema, turns each file's empty packet into
 * a dataset and stores it in three places: the owning vector, the struct the pages bind to and the
 * lookup by name. CasePageSet then creates the pages over that struct, so the fixture has to
 * outlive the page set.
 */
#include "CaseFixture.h"

#include "case/CasePage.h"
#include "case/CasePages.h"
#include "frame/core/CaseSchema.h"
#include "frame/core/PraticaVuota.h"

#include <QWidget>

using dataset::DataSet;

namespace {

// Stores ds in the member of d that belongs to the file and returns it, or returns null and leaves
// d untouched when the table has no such name. The comparison is case-sensitive.
DataSet* assign(PraticaDatasets& d, const QString& file, DataSet* ds)
{
    // The table holds the addresses of the members, so writing through a slot changes the caller's
    // struct. A new schema file needs a row here, otherwise the constructor drops its dataset.
    const std::pair<const char*, DataSet**> table[] = {
        { "DATI.XML", &d.DATI },
        { "IMMOBILI.XML", &d.IMMOBILI },
        { "SOGGETTI.XML", &d.SOGGETTI },
        { "IPOCATASTALE.XML", &d.IPOCATASTALE },
        { "URBANISTICA.XML", &d.URBANISTICA },
        { "ATTI.XML", &d.ATTI },
        { "CERTIFICAZIONI.XML", &d.CERTIFICAZIONI },
        { "ALTRO.XML", &d.ALTRO },
        { "SERVITU.XML", &d.SERVITU },
        { "VINCOLI.XML", &d.VINCOLI },
        { "DOCFOTO.XML", &d.DOCFOTO },
        { "SOPRALLUOGHI.XML", &d.SOPRALLUOGHI },
        { "OPZIONISTAMPA.XML", &d.OPZIONISTAMPA },
        { "PROFESSIONISTA.XML", &d.PROFESSIONISTA },
        { "STRUTTURALE.XML", &d.STRUTTURALE },
        { "SICUREZZA.XML", &d.SICUREZZA },
        { "AMBIENTE.XML", &d.AMBIENTE },
        { "MANUTENZIONE.XML", &d.MANUTENZIONE },
    };
    for (const auto& [name, slot] : table) {
        if (file == QLatin1String(name)) {
            *slot = ds;
            return ds;
        }
    }
    return nullptr; // SUPERFICI.XML and REGOLARIZZAZIONI.XML belong to their dialogs
}

} // namespace

CaseFixture::CaseFixture(bool withReferences)
{
    for (const caseschema::CaseFileSchema& file : caseschema::caseFiles()) {
        auto ds = std::make_unique<DataSet>();
        // The packet brings the fields that the indexes refer to, so it is loaded first; first()
        // comes last to place the cursor once the indexes are defined.
        ds->fromPacket(emptyCasePacket(file));
        defineCaseIndexes(*ds, file);
        ds->first();
        // A dataset without a slot stays owned by the local pointer and is destroyed at the end of
        // this pass.
        if (assign(datasets, file.fileName, ds.get())) {
            m_byFile.insert(file.fileName, ds.get());
            // The move comes after the last use of ds. The dataset itself stays at its address, so
            // the raw pointers stored above remain valid when the vector grows.
            m_owned.push_back(std::move(ds));
        }
    }
    if (!withReferences)
        return;

    auto comuni = std::make_unique<DataSet>();
    comuni->setFieldDefs({ dataset::wideString(QStringLiteral("COMUNE"), 40),
        dataset::wideString(QStringLiteral("PROVINCIA"), 2), dataset::wideString(QStringLiteral("CAP"), 5),
        dataset::integer(QStringLiteral("AUTOINC")) });
    comuni->createDataSet();
    comuni->addIndex(QStringLiteral("ComuneIndex"), QStringLiteral("COMUNE"));
    comuni->setIndexName(QStringLiteral("ComuneIndex"));
    // AUTOINC is a plain integer field here despite its name, so the rows are numbered by hand,
    // from 1 for ROMA to 4 for the last one.
    int id = 1;
    for (const auto& [comune, provincia, cap] :
        { std::tuple { "ROMA", "RM", "00100" }, { "MILANO", "MI", "20100" }, { "FIRENZE", "FI", "50100" },
            { "CASTEL SAN PIETRO TERME", "BO", "40024" } }) {
        appendRecord(*comuni,
            { { QStringLiteral("COMUNE"), QString::fromLatin1(comune) },
                { QStringLiteral("PROVINCIA"), QString::fromLatin1(provincia) },
                { QStringLiteral("CAP"), QString::fromLatin1(cap) }, { QStringLiteral("AUTOINC"), id++ } });
    }
    // With the COMUNE index active the first record is CASTEL SAN PIETRO TERME, although it was
    // appended last.
    comuni->first();
    datasets.COMUNIFORLOOKUP = comuni.get();
    m_byFile.insert(QStringLiteral("COMUNIFORLOOKUP"), comuni.get());
    m_owned.push_back(std::move(comuni));

    auto qualita = std::make_unique<DataSet>();
    qualita->setFieldDefs(
        { dataset::wideString(QStringLiteral("DESCRIZIONE"), 80), dataset::autoInc(QStringLiteral("IDUNICO")),
            dataset::wideString(QStringLiteral("DESCVOLTURA"), 80) });
    qualita->createDataSet();
    // IDUNICO as second key gives equal descriptions a fixed order. It is an auto-increment field,
    // so the rows below do not set it.
    qualita->setIndexFieldNames(QStringLiteral("DESCRIZIONE;IDUNICO"));
    for (const char* q : { "SEMINATIVO", "VIGNETO", "ULIVETO", "BOSCO CEDUO" })
        appendRecord(*qualita, { { QStringLiteral("DESCRIZIONE"), QString::fromLatin1(q) } });
    qualita->first();
    datasets.QUALITATERRENI = qualita.get();
    m_byFile.insert(QStringLiteral("QUALITATERRENI"), qualita.get());
    m_owned.push_back(std::move(qualita));
}

CaseFixture::~CaseFixture() = default;

// An unknown name gives null, the default value of a pointer in QHash.
DataSet* CaseFixture::byFile(const QString& fileName) const { return m_byFile.value(fileName); }

// Searches the map by value. The suffix test leaves out the two reference tables, whose keys are
// bare names; a null or foreign dataset also gives an empty string.
QString CaseFixture::fileOf(const DataSet* ds) const
{
    for (auto it = m_byFile.cbegin(); it != m_byFile.cend(); ++it) {
        if (it.value() == ds && it.key().endsWith(QLatin1String(".XML")))
            return it.key();
    }
    return {};
}

void CaseFixture::appendRecord(DataSet& ds, const QList<std::pair<QString, QVariant>>& values)
{
    ds.append();
    for (const auto& [field, value] : values)
        ds.fieldByName(field)->setValue(value);
    ds.post();
}

CasePageSet::CasePageSet(const PraticaDatasets& datasets)
{
    // The pages get no parent, so nothing but the destructor below deletes them.
    m_pages = createCasePages(nullptr);
    for (CasePage* page : std::as_const(m_pages))
        page->bind(datasets);
}

CasePageSet::~CasePageSet() { qDeleteAll(m_pages); }

// Compares the run-time class name exactly and returns the first match, or null when no page has
// that class.
CasePage* CasePageSet::page(const QString& className) const
{
    for (CasePage* page : m_pages) {
        if (QLatin1String(page->metaObject()->className()) == className)
            return page;
    }
    return nullptr;
}
