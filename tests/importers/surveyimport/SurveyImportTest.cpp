/*
 * Takes each survey layout from text lines to stored properties. The runs of a layout become
 * page-text lines, SurveyPdfReader turns them into rows, and SurveyImport inserts these into a
 * case that already has one property. The stored properties are then compared, as text, with those
 * listed for the layout, so a change in either the reader's rules or the insertion can make a case
 * fail.
 */
#include "SurveyImportFixture.h"
#include "importers/core/CadastralSectionLookup.h"
#include "importers/core/SurveyPdfReader.h"
#include "importers/surveypdf/SurveyFixtures.h"

#include <gtest/gtest.h>

namespace {

using surveyimport::CaseProperties;
using surveyimport::describeProperties;

// The key is the municipality, a blank and the section name. "VALLE Sezione di MONTE" in a survey
// heading thus gives SEZIONE=B. The reader gets a pointer to this table, so the table must outlive
// it.
const CadastralSectionHash kSections({ { QStringLiteral("VALLE MONTE"), QStringLiteral("B") } });

// EXPECT_TRUE and not ASSERT_TRUE, which needs a function returning void. After a failed read the
// test goes on with whatever rows there are.
QList<SurveyRow> readLayout(const survey::Layout& layout)
{
    SurveyPdfReader reader(&kSections);
    EXPECT_TRUE(reader.readLines(survey::linesOf(survey::joined(layout.pages))));
    return reader.rows();
}

// Each survey layout, every row ticked, inserted into a case that had one property.
struct LayoutCase
{
    // Must equal the name of a survey::Layout, by which the test looks up the runs.
    const char* layout;
    QStringList properties; ///< the new properties, after the one the case had
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.layout; }

class SurveyImportLayouts : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(SurveyImportLayouts, InsertsTheTickedRowsWithTheirFields)
{
    const LayoutCase& c = GetParam();
    // Held in a variable because the iterator found below points into it.
    const QList<survey::Layout> layouts = survey::layouts();
    const auto layout = std::find_if(layouts.begin(), layouts.end(),
        [&](const survey::Layout& l) { return QLatin1String(l.name) == QLatin1String(c.layout); });
    ASSERT_NE(layout, layouts.end());

    CaseProperties cp;
    cp.addExisting(QStringLiteral("1"), QStringLiteral("1"));
    const QString before = describeProperties(cp.IMMOBILI).first();

    SurveyImport import(cp.IMMOBILI, cp.lookups());
    const SurveyImportResult result = import.insert(readLayout(*layout), {});
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    // Every joined row in these layouts follows a unit that is inserted, so none may be left over.
    EXPECT_TRUE(result.skippedJoined.isEmpty());
    EXPECT_TRUE(result.cut.isEmpty());

    const QStringList all = describeProperties(cp.IMMOBILI);
    ASSERT_FALSE(all.isEmpty());
    // The old property keeps its first place and its fields; the new ones start at ORDINE 2.
    EXPECT_EQ(all.first(), before);
    EXPECT_EQ(all.mid(1), c.properties);
    EXPECT_EQ(result.properties, c.properties.size());
}

// Sits between the incomes and VALORECATASTALE because describeProperty() writes the fields in a
// fixed order.
const QString kFull = QStringLiteral("DIVENDO=1 | DIVORE=1 | DIRITTO=PIENA PROPRIETA'");

// Buildings are valued at income x 120 x 1.05, as in 1234.56 x 126 = 155554.56, and land at income
// x 90 x 1.25; without an income the value is 0.00, not null. BOSCO CEDUO is in the land-quality
// table and takes its spelling, "Bosco ceduo", while BOSCO ALTO is not and has each word
// capitalised. The joined parcels 15/21 and 15/22 end up in one property although a page break
// separates them.
INSTANTIATE_TEST_SUITE_P(Layouts, SurveyImportLayouts,
    ::testing::Values(
        LayoutCase { "buildings_per_soggetto",
            {
                "ORDINE=2 | IDUNICO=2 | CATASTO=CF | COMUNE=SANGIORGIO | PROVINCIA=PD | FOGLIO=12 | "
                "MAPPALE=345 | "
                "SUB=6 | ZONA=1 | CATEGORIA=A/2 | CLASSE=3 | CONSISTENZA=5,5 vani | RENDITA=1234.56 | "
                    + kFull + " | VALORECATASTALE=155554.56 | UBICAZIONE=VIA ROMA, 10 piano 2",
                "ORDINE=3 | IDUNICO=3 | CATASTO=CF | COMUNE=SANGIORGIO | PROVINCIA=PD | SEZIONE=B | "
                "FOGLIO=15 | "
                "MAPPALE=20 | CATEGORIA=C/6 | CLASSE=U | CONSISTENZA=18 m² | RENDITA=55.78 | "
                    + kFull
                    + " | VALORECATASTALE=7028.28 | UBICAZIONE= VIA VERDI n. 3 | "
                      "GRAFFATI=15\\t21\\t2\\r\\n15\\t22\\t3 | "
                      "GRAFFATITESTO=graffata alle particelle foglio 15/21 sub. 2 e foglio 15/22 sub. 3",
                "ORDINE=4 | IDUNICO=4 | CATASTO=CF | COMUNE=SANGIORGIO | PROVINCIA=PD | FOGLIO=16 | "
                "MAPPALE=30 | "
                "CATEGORIA=A/3 | "
                    + kFull + " | VALORECATASTALE=0.00 | UBICAZIONE=VIA BIANCHI 1",
                "ORDINE=5 | IDUNICO=5 | CATASTO=CF | COMUNE=SANGIORGIO | PROVINCIA=PD | FOGLIO=17 | "
                "MAPPALE=31 | "
                    + kFull + " | VALORECATASTALE=0.00",
            } },
        LayoutCase { "land_per_soggetto",
            {
                "ORDINE=2 | IDUNICO=2 | CATASTO=CT | COMUNE=VALLE | PROVINCIA=TV | SEZIONE=B | FOGLIO=5 | "
                "MAPPALE=123 | "
                "CONSISTENZA=001.23.45 | RENDITA=12.34 | RAL=5.67 | "
                    + kFull + " | VALORECATASTALE=1388.25 | UBICAZIONE=Seminativo Arborato",
                "ORDINE=3 | IDUNICO=3 | CATASTO=CT | COMUNE=VALLE | PROVINCIA=TV | SEZIONE=B | FOGLIO=5 | "
                "MAPPALE=123/AB | CONSISTENZA=000.50.00 | RENDITA=1.00 | RAL=0.50 | "
                    + kFull + " | VALORECATASTALE=112.50 | UBICAZIONE=Bosco ceduo",
                "ORDINE=4 | IDUNICO=4 | CATASTO=CT | COMUNE=VALLE | PROVINCIA=TV | SEZIONE=B | FOGLIO=6 | "
                "MAPPALE=7/1 | "
                "SUB=2 | CONSISTENZA=000.00.09 | RENDITA=0.10 | RAL=0.05 | "
                    + kFull + " | VALORECATASTALE=11.25 | UBICAZIONE=Pascolo",
                "ORDINE=5 | IDUNICO=5 | CATASTO=CT | COMUNE=VALLE | PROVINCIA=TV | SEZIONE=B | FOGLIO=6 | "
                "MAPPALE=8 | "
                "CONSISTENZA=1234.56.78 | RENDITA=100.00 | RAL=50.00 | "
                    + kFull + " | VALORECATASTALE=11250.00 | UBICAZIONE=Bosco Alto",
            } },
        LayoutCase { "buildings_per_immobile",
            {
                "ORDINE=2 | IDUNICO=2 | CATASTO=CF | COMUNE=SANGIORGIO | PROVINCIA=PD | FOGLIO=7 | "
                "MAPPALE=89 | SUB=3 | "
                "ZONA=2 | CATEGORIA=A/3 | CLASSE=2 | CONSISTENZA=4 vani | RENDITA=309.87 | "
                    + kFull
                    + " | VALORECATASTALE=39043.62 | UBICAZIONE=VIA GARIBALDI n. 8 piano 1 | "
                      "GRAFFATI=7\\t90\\t | "
                      "GRAFFATITESTO=graffata alla particella foglio 7/90",
            } },
        LayoutCase { "land_per_immobile",
            {
                "ORDINE=2 | IDUNICO=2 | CATASTO=CT | COMUNE=VALLE | PROVINCIA=TV | FOGLIO=5 | MAPPALE=77 | "
                "SUB=1 | "
                "CONSISTENZA=002.10.05 | RENDITA=100.00 | RAL=80.00 | "
                    + kFull + " | VALORECATASTALE=11250.00",
                "ORDINE=3 | IDUNICO=3 | CATASTO=CT | COMUNE=VALLE | PROVINCIA=TV | FOGLIO=5 | "
                "CONSISTENZA=000.03.00 | "
                "RENDITA=2.00 | RAL=0.00 | "
                    + kFull + " | VALORECATASTALE=225.00",
            } }),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.layout); });

} // namespace
