/*
 * Feeds hand-built survey rows to SurveyImport and reads back the properties it leaves in an
 * in-memory case. The rows come from unit(), joined() and twoPortions(), which return ticked rows
 * with plausible values, so a test changes just what it is about. Three parameterised suites cover
 * joined rows, land portions and municipality names; the plain tests cover cut values, a failing
 * post, the order of new records and absent cadastral tables. An insertion moves the current
 * record, so tests that look at an earlier property reposition the dataset before reading fields.
 */
#include "SurveyImportFixture.h"

#include <gtest/gtest.h>

namespace {

using surveyimport::CaseProperties;
using surveyimport::describeProperties;
using surveyimport::describeProperty;

// The tests untick a row by clearing IMPORT. ROMA is in the fixture's municipality table, and an
// A/2 unit with an income of 100 is worth 100 x 120 x 1.05 = 12600 in the fixture's cadastral
// tables.
SurveyRow unit(int prog, const char* foglio, const char* mappale)
{
    SurveyRow r;
    r.PROG = prog;
    r.CATASTO = QStringLiteral("CF");
    r.COMUNE = QStringLiteral("ROMA");
    r.FOGLIO = QLatin1String(foglio);
    r.MAPPALE = QLatin1String(mappale);
    r.CATEGORIA = QStringLiteral("A/2");
    r.RENDITA = 100;
    r.DIRITTO = QStringLiteral("PIENA PROPRIETA'");
    r.DIVENDO = 1;
    r.DIVORE = 1;
    r.IMPORT = true;
    r.SELEZIONE = true;
    return r;
}

// A joined row identifies a further parcel of a unit, so it drops the category and income that
// unit() filled in. It holds no reference to its unit: its place in the list, after that unit, is
// the only link.
SurveyRow joined(int prog, const char* foglio, const char* mappale, const char* sub)
{
    SurveyRow r = unit(prog, foglio, mappale);
    r.SUB = QLatin1String(sub);
    r.CATEGORIA.clear();
    r.RENDITA.reset();
    r.GRAFFATO = 1;
    r.OSSERVAZIONI = QStringLiteral("Graffato al precedente progressivo");
    return r;
}

QString field(dataset::DataSet& ds, const char* name)
{
    return ds.fieldByName(QLatin1String(name))->asString();
}

// Joined rows and the ticks of their units. The case already has one property (foglio 9/99),
// which no joined row may ever extend.
struct JoinedCase
{
    const char* name;
    QList<SurveyRow> rows;
    QList<int> unticked; ///< PROGs
    // A GRAFFATI line is foglio, mappale and sub separated by tabs, so a parcel without a sub ends
    // in a tab ("1\t11\t"). The test shows the line breaks between parcels as " + ".
    QStringList properties; ///< "FOGLIO/MAPPALE: GRAFFATI" of the new properties
    // PROGs of ticked joined rows left out because their unit was not inserted. Joined rows that
    // are themselves unticked do not appear here.
    QList<int> skipped;
};

void PrintTo(const JoinedCase& c, std::ostream* os) { *os << c.name; }

class SurveyImportJoined : public ::testing::TestWithParam<JoinedCase>
{
};

// Row 2 belongs to unit 1, rows 4 and 5 to unit 3. The PROGs are what the cases below refer to in
// their unticked and skipped lists.
const QList<SurveyRow> kTwoUnits = {
    unit(1, "1", "10"),
    joined(2, "1", "11", ""),
    unit(3, "2", "20"),
    joined(4, "2", "21", "1"),
    joined(5, "2", "22", "2"),
};

TEST_P(SurveyImportJoined, JoinedRowsGoOnlyToTheirOwnUnit)
{
    const JoinedCase& c = GetParam();
    CaseProperties cp;
    cp.addExisting(QStringLiteral("9"), QStringLiteral("99"));
    // Taken before the insertion, so that a joined row wrongly added to the old property shows up
    // as a changed text.
    const QString existing = describeProperty(cp.IMMOBILI);

    QList<SurveyRow> rows = c.rows;
    // The ticks come from the case alone; the IMPORT value set by unit() is overwritten for every
    // row.
    for (SurveyRow& row : rows)
        row.IMPORT = !c.unticked.contains(row.PROG);
    const SurveyImportResult result = SurveyImport(cp.IMMOBILI, cp.lookups()).insert(rows, {});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.skippedJoined, c.skipped);

    // The insertion ends on the last new property, while the old one sorts first because it has
    // the lowest ORDINE.
    cp.IMMOBILI.first();
    EXPECT_EQ(describeProperty(cp.IMMOBILI), existing);
    QStringList properties;
    // Starting with next() steps over the old property, which was compared above.
    for (cp.IMMOBILI.next(); !cp.IMMOBILI.eof(); cp.IMMOBILI.next()) {
        properties.append(field(cp.IMMOBILI, "FOGLIO") + QLatin1Char('/') + field(cp.IMMOBILI, "MAPPALE")
            + QLatin1String(": ")
            + field(cp.IMMOBILI, "GRAFFATI").replace(QLatin1String("\r\n"), QLatin1String(" + ")));
    }
    EXPECT_EQ(properties, c.properties);
    // The result counts properties, not rows: the five rows of kTwoUnits, all ticked, make two.
    EXPECT_EQ(result.properties, c.properties.size());
}

// With unit 3 unticked, rows 4 and 5 are reported as skipped and must not fall to unit 1, although
// that is the last property inserted. With row 4 alone unticked, unit 3 still takes row 5 and
// nothing is skipped. A joined row ahead of any unit is skipped too, instead of being added to the
// old property 9/99.
INSTANTIATE_TEST_SUITE_P(Ticks, SurveyImportJoined,
    ::testing::Values(
        JoinedCase { "all_ticked", kTwoUnits, {}, { "1/10: 1\t11\t", "2/20: 2\t21\t1 + 2\t22\t2" }, {} },
        JoinedCase { "second_unit_unticked", kTwoUnits, { 3 }, { "1/10: 1\t11\t" }, { 4, 5 } },
        JoinedCase { "first_unit_unticked", kTwoUnits, { 1 }, { "2/20: 2\t21\t1 + 2\t22\t2" }, { 2 } },
        JoinedCase { "only_joined_rows_ticked", kTwoUnits, { 1, 3 }, {}, { 2, 4, 5 } },
        JoinedCase { "one_joined_row_unticked", kTwoUnits, { 4 }, { "1/10: 1\t11\t", "2/20: 2\t22\t2" }, {} },
        JoinedCase { "joined_row_before_any_unit", { joined(1, "3", "30", ""), unit(2, "3", "31") }, {},
            { "3/31: " }, { 1 } },
        JoinedCase { "nothing_ticked", kTwoUnits, { 1, 2, 3, 4, 5 }, {}, {} }),
    [](const ::testing::TestParamInfo<JoinedCase>& info) { return std::string(info.param.name); });

TEST(SurveyImport, JoinedParcelsGetTheirSentence)
{
    CaseProperties cp;
    const SurveyImportResult result = SurveyImport(cp.IMMOBILI, cp.lookups()).insert(kTwoUnits, {});
    // Counted over the whole insertion: row 2 for the first unit, rows 4 and 5 for the second.
    EXPECT_EQ(result.joinedParcels, 3);
    cp.IMMOBILI.last();
    // Two parcels give the plural "alle particelle" with "e" between them.
    EXPECT_EQ(field(cp.IMMOBILI, "GRAFFATITESTO"),
        QStringLiteral("graffata alle particelle foglio 2/21 sub. 1 e foglio 2/22 sub. 2"));
}

// A land parcel with two portions, and the option "Dividi particelle in porzioni".
SurveyRow twoPortions()
{
    // unit() describes a building, so the cadastre, category and municipality are replaced to make
    // a land row.
    SurveyRow r = unit(1, "5", "123");
    r.CATASTO = QStringLiteral("CT");
    r.CATEGORIA.clear();
    r.COMUNE = QStringLiteral("VALLE");
    // Matches a DESCVOLTURA of the land-quality table, so the property gets that record's
    // DESCRIZIONE, "Seminativo".
    r.UBICAZIONE = QStringLiteral("SEMINATIVO");
    r.PORZIONE = QStringLiteral("AA");
    r.CONSISTENZA = QStringLiteral("001.23.45");
    r.RENDITA = 12.34;
    r.RAL = 5.67;
    r.UBICAZIONE2 = QStringLiteral("ULIVETO");
    r.PORZIONE2 = QStringLiteral("AB");
    // Surfaces are hectares, ares and centiares. Added to 001.23.45 this carries twice: 45 + 60 =
    // 105 leaves 05, then 23 + 80 + 1 = 104 leaves 04, which gives 002.04.05.
    r.CONSISTENZA2 = QStringLiteral("000.80.60");
    r.RENDITA2 = 1.5;
    r.RAL2 = 0.5;
    return r;
}

struct PortionCase
{
    const char* name;
    bool divide;
    // Replaces the second income of twoPortions(). Zero and no value must have the same outcome:
    // the second portion is ignored.
    std::optional<double> rendita2;
    QStringList properties; ///< MAPPALE | UBICAZIONE | CONSISTENZA | RENDITA | RAL | VALORECATASTALE
};

void PrintTo(const PortionCase& c, std::ostream* os) { *os << c.name; }

class SurveyImportPortions : public ::testing::TestWithParam<PortionCase>
{
};

TEST_P(SurveyImportPortions, SecondPortion)
{
    const PortionCase& c = GetParam();
    CaseProperties cp;
    SurveyRow row = twoPortions();
    row.RENDITA2 = c.rendita2;
    ASSERT_TRUE(SurveyImport(cp.IMMOBILI, cp.lookups()).insert({ row }, { c.divide }).ok());
    QStringList properties;
    for (cp.IMMOBILI.first(); !cp.IMMOBILI.eof(); cp.IMMOBILI.next()) {
        QStringList values;
        for (const char* name :
            { "MAPPALE", "UBICAZIONE", "CONSISTENZA", "RENDITA", "RAL", "VALORECATASTALE" }) {
            const dataset::Field* f = cp.IMMOBILI.fieldByName(QLatin1String(name));
            // Amounts are compared with two decimals, so the expected strings do not depend on how
            // a double prints.
            values.append(f->isFloat() ? QString::number(f->asDouble(), 'f', 2) : f->asString());
        }
        properties.append(values.join(QLatin1String(" | ")));
    }
    EXPECT_EQ(properties, c.properties);
}

// Land is valued at income x 90 x 1.25. Divided, the portions give 12.34 x 112.5 = 1388.25 and
// 1.50 x 112.5 = 168.75, and the second one's MAPPALE gets its portion label, 123/AB. Undivided,
// the incomes are added first: 13.84 x 112.5 = 1557.00.
INSTANTIATE_TEST_SUITE_P(Options, SurveyImportPortions,
    ::testing::Values(PortionCase { "divided", true, 1.5,
                          { "123 | Seminativo | 001.23.45 | 12.34 | 5.67 | 1388.25",
                              "123/AB | Uliveto | 000.80.60 | 1.50 | 0.50 | 168.75" } },
        // One property for the whole parcel: the surfaces and the incomes of both portions.
        PortionCase {
            "whole_parcel", false, 1.5, { "123 | Seminativo | 002.04.05 | 13.84 | 6.17 | 1557.00" } },
        // A second portion without dominical income is neither a property nor added to the first.
        PortionCase { "second_portion_without_income", true, 0.0,
            { "123 | Seminativo | 001.23.45 | 12.34 | 5.67 | 1388.25" } },
        PortionCase { "second_portion_without_income_whole", false, std::nullopt,
            { "123 | Seminativo | 001.23.45 | 12.34 | 5.67 | 1388.25" } }),
    [](const ::testing::TestParamInfo<PortionCase>& info) { return std::string(info.param.name); });

// The municipality as the survey writes it, against the municipality table.
struct MunicipalityCase
{
    const char* name;
    const char* comune;
    // The table's spelling when the name is found, otherwise the survey's own text.
    const char* stored;
    const char* provincia;
};

void PrintTo(const MunicipalityCase& c, std::ostream* os) { *os << c.name; }

class SurveyImportMunicipality : public ::testing::TestWithParam<MunicipalityCase>
{
};

TEST_P(SurveyImportMunicipality, TakesTheProvinceFromTheTable)
{
    const MunicipalityCase& c = GetParam();
    CaseProperties cp;
    SurveyRow row = unit(1, "1", "1");
    row.COMUNE = QLatin1String(c.comune);
    ASSERT_TRUE(SurveyImport(cp.IMMOBILI, cp.lookups()).insert({ row }, {}).ok());
    EXPECT_EQ(field(cp.IMMOBILI, "COMUNE"), QLatin1String(c.stored));
    EXPECT_EQ(field(cp.IMMOBILI, "PROVINCIA"), QLatin1String(c.provincia));
}

// "SAN GIORGIO" is found once its blank is dropped and is stored as the table's SANGIORGIO. "Roma"
// does not match ROMA, so it is kept as written and the province stays empty, as for a name the
// table lacks.
INSTANTIATE_TEST_SUITE_P(Names, SurveyImportMunicipality,
    ::testing::Values(MunicipalityCase { "found", "ROMA", "ROMA", "RM" },
        MunicipalityCase { "found_without_blanks", "SAN GIORGIO", "SANGIORGIO", "PD" },
        MunicipalityCase { "not_found", "SAN MARCO", "SAN MARCO", "" },
        MunicipalityCase { "case_matters", "Roma", "Roma", "" }, MunicipalityCase { "empty", "", "", "" }),
    [](const ::testing::TestParamInfo<MunicipalityCase>& info) { return std::string(info.param.name); });

// ULIVETO is also a DESCVOLTURA of the land-quality table. On a CT row it would become "Uliveto";
// on a CF row it is an address and must be kept as it is.
TEST(SurveyImport, BuildingAddressIsNotALandQuality)
{
    CaseProperties cp;
    SurveyRow row = unit(1, "1", "1");
    row.UBICAZIONE = QStringLiteral("ULIVETO");
    ASSERT_TRUE(SurveyImport(cp.IMMOBILI, cp.lookups()).insert({ row }, {}).ok());
    EXPECT_EQ(field(cp.IMMOBILI, "UBICAZIONE"), QStringLiteral("ULIVETO"));
}

// Values longer than their fields are listed before anything is stored, and the insertion reports
// what it stored cut.
TEST(SurveyImport, ValuesThatDoNotFitAreListed)
{
    CaseProperties cp;
    // Nine characters, within the 12 of MAPPALE, so this row adds nothing to the list.
    SurveyRow fits = unit(1, "1", "1234 (AB)");
    fits.CONSISTENZA = QStringLiteral("1234.56.78");
    // Thirteen characters, one more than MAPPALE holds; the municipality set next exceeds its 40
    // as well.
    SurveyRow tooLong = unit(2, "1", "1234567890123");
    tooLong.COMUNE = QStringLiteral("COMUNE CON UN NOME MOLTO LUNGO CHE NON ENTRA MAI");
    SurveyRow unticked = unit(3, "1", "99999999999999");
    unticked.IMPORT = false;
    // The parcel number itself fits with 10 characters. It grows to 13 only when the second
    // portion becomes a property of its own and "/AB" is appended.
    SurveyRow land = twoPortions();
    land.PROG = 4;
    land.MAPPALE = QStringLiteral("1234567890");

    const QList<SurveyRow> rows = { fits, tooLong, unticked, land };
    SurveyImport import(cp.IMMOBILI, cp.lookups());
    // Entries follow the row order, and within row 2 COMUNE comes before MAPPALE. The unticked row
    // 3 is absent although its MAPPALE is too long.
    const QList<SurveyCutValue> expected = {
        { 2, QStringLiteral("COMUNE"), tooLong.COMUNE, 40 },
        { 2, QStringLiteral("MAPPALE"), QStringLiteral("1234567890123"), 12 },
        { 4, QStringLiteral("MAPPALE"), QStringLiteral("1234567890/AB"), 12 },
    };
    EXPECT_EQ(import.cutValues(rows, {}), expected);
    // Without the division no "/AB" property is made, so the entry of row 4 disappears. It also
    // shows that default options divide.
    EXPECT_EQ(import.cutValues(rows, { false }), expected.mid(0, 2));
    EXPECT_EQ(cp.IMMOBILI.recordCount(), 0);

    const SurveyImportResult result = import.insert(rows, {});
    // insert() does not stop at values that are too long: it stores them cut and returns the same
    // list that cutValues() announced.
    EXPECT_EQ(result.cut, expected);
    cp.IMMOBILI.first();
    EXPECT_EQ(field(cp.IMMOBILI, "MAPPALE"), QStringLiteral("1234 (AB)"));
    EXPECT_EQ(field(cp.IMMOBILI, "CONSISTENZA"), QStringLiteral("1234.56.78"));
    cp.IMMOBILI.next();
    EXPECT_EQ(field(cp.IMMOBILI, "MAPPALE"), QStringLiteral("123456789012"));

    // The line number in the question is the row's PROG.
    EXPECT_EQ(cutValuesQuestion(expected.mid(1, 1)),
        QStringLiteral(
            "I seguenti valori della visura superano la lunghezza del campo dell'immobile e verrebbero "
            "troncati:\r\n- riga 2, MAPPALE (12 caratteri): 1234567890123\r\n\r\nInserire comunque gli "
            "immobili?"));
}

TEST(SurveyImport, NarrowerFieldsOfAnOlderCaseAreListed)
{
    CaseProperties cp;
    // The limit is taken from the field of the open dataset: the same nine characters that fit in
    // 12 are one too many for 8.
    cp.IMMOBILI.redefineField(QStringLiteral("MAPPALE"), dataset::wideString(QStringLiteral("MAPPALE"), 8));
    const QList<SurveyRow> rows = { unit(1, "1", "1234 (AB)") };
    const QList<SurveyCutValue> cut = SurveyImport(cp.IMMOBILI, cp.lookups()).cutValues(rows, {});
    ASSERT_EQ(cut.size(), 1);
    EXPECT_EQ(cut.first().size, 8);
}

TEST(SurveyImport, AFailureKeepsWhatWasInsertedAndRestoresTheDataset)
{
    CaseProperties cp;
    int catastoChanges = 0;
    cp.IMMOBILI.fieldByName(QStringLiteral("CATASTO"))->setOnChange([&](dataset::Field&) {
        ++catastoChanges;
    });
    // The second unit has no ZONA, which this list requires: its post fails.
    QList<dataset::FieldDef> defs = cp.IMMOBILI.fieldDefs();
    cp.IMMOBILI.close();
    // Makes ZONA the one required field, so that nothing else can make a post fail.
    for (dataset::FieldDef& def : defs)
        def.required = def.name == QLatin1String("ZONA");
    cp.IMMOBILI.setFieldDefs(defs);
    cp.IMMOBILI.createDataSet();
    cp.IMMOBILI.fieldByName(QStringLiteral("CATASTO"))->setOnChange([&](dataset::Field&) {
        ++catastoChanges;
    });
    SurveyRow first = unit(1, "1", "1");
    first.ZONA = QStringLiteral("1");

    const SurveyImportResult result
        = SurveyImport(cp.IMMOBILI, cp.lookups()).insert({ first, unit(2, "1", "2"), unit(3, "1", "3") }, {});
    EXPECT_FALSE(result.ok());
    // The insertion stops at the first failure: unit 1 stays, unit 2 is discarded and unit 3 is
    // not attempted.
    EXPECT_EQ(result.properties, 1);
    EXPECT_EQ(cp.IMMOBILI.recordCount(), 1);
    EXPECT_EQ(cp.IMMOBILI.state(), dataset::DataSetState::Browse);
    EXPECT_FALSE(cp.IMMOBILI.controlsDisabled());
    // The insertion sets CATASTO on the properties it adds, yet the handler must not run
    // meanwhile.
    EXPECT_EQ(catastoChanges, 0);
    // The handler is back in place.
    cp.IMMOBILI.edit();
    cp.IMMOBILI.fieldByName(QStringLiteral("CATASTO"))->setAsString(QStringLiteral("CT"));
    cp.IMMOBILI.cancel();
    EXPECT_EQ(catastoChanges, 1);
}

TEST(SurveyImport, NewPropertiesGoToTheEndAndTheLastIsCurrent)
{
    CaseProperties cp;
    cp.addExisting(QStringLiteral("9"), QStringLiteral("1"));
    cp.addExisting(QStringLiteral("9"), QStringLiteral("2"));
    // Moves away from the end, so that reaching record 4 shows the insertion appends wherever the
    // current record was.
    cp.IMMOBILI.first();
    const SurveyImportResult result
        = SurveyImport(cp.IMMOBILI, cp.lookups()).insert({ unit(1, "1", "1"), unit(2, "1", "2") }, {});
    EXPECT_EQ(result.properties, 2);
    EXPECT_EQ(cp.IMMOBILI.recNo(), 4);
    EXPECT_EQ(field(cp.IMMOBILI, "ORDINE"), QStringLiteral("4"));
    EXPECT_EQ(field(cp.IMMOBILI, "IDUNICO"), QStringLiteral("4"));
    EXPECT_EQ(field(cp.IMMOBILI, "MAPPALE"), QStringLiteral("2"));
}

TEST(SurveyImport, WithoutCadastralTablesTheValueStaysEmpty)
{
    CaseProperties cp;
    SurveyImportLookups lookups = cp.lookups();
    lookups.tables = nullptr;
    ASSERT_TRUE(SurveyImport(cp.IMMOBILI, lookups).insert({ unit(1, "1", "1") }, {}).ok());
    // Null, not zero: the insertion succeeds and leaves the field unset even though the unit has
    // an income.
    EXPECT_TRUE(cp.IMMOBILI.fieldByName(QStringLiteral("VALORECATASTALE"))->isNull());
}

} // namespace
