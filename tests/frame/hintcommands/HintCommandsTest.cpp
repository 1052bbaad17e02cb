/*
 * Checks the commands that a hint text can carry: splitting the text into a command word and its
 * items, then running the command on a record. The items are field names of that record, sources
 * before the target, and the values to store come from the tables and the calculator handed over
 * in ReferenceTables. The tests of the DaHint commands share one pattern: prepare a posted record,
 * run the command, then compare the target field and the dataset state. The state matters because
 * a command that stores something leaves the record in edit state, while one that finds nothing
 * leaves it in browse state.
 */
#include "frame/core/HintCommands.h"

#include "ReferenceFixtures.h"
#include "case/core/DataSetTaxCodeCalculator.h"
#include "case/core/MunicipalityDataSetLookup.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

using namespace MethodsGenerali;
using dataset::DataSet;
using dataset::DataSetError;
using dataset::DataSetState;

namespace {

// ---- parsing

struct ParseCase
{
    const char* name;
    QString hint;
    // Empty when the text must be rejected; the items are then not compared.
    std::optional<HintCommand> command;
    QString items;
};

// gtest finds this overload through the namespace of the argument and prints the case name in a
// failure message instead of the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseHintTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseHintTest, CommandWordAndItems)
{
    const ParseCase& c = GetParam();
    const std::optional<ParsedHint> parsed = parseHint(c.hint);
    // Compares presence first: ASSERT ends the test on a mismatch, so below neither optional can
    // be empty when it is dereferenced.
    ASSERT_EQ(parsed.has_value(), c.command.has_value());
    if (parsed) {
        EXPECT_EQ(parsed->command, *c.command);
        EXPECT_EQ(parsed->items, c.items);
    }
}

// The command word ends at the first separator and the rest is kept as it stands, so "TROVACAP;;"
// gives the items ";". The word must be in upper case, start at the first character and be
// followed by a separator, so "calcolacf;COGNOME", " TROVACAP;COMUNE;CAP" and a bare "TROVACAP"
// give no command. Long items are cut: 1200 characters go in and 999 remain.
INSTANTIATE_TEST_SUITE_P(Hints, ParseHintTest,
    ::testing::Values(ParseCase { "tax_code", "CALCOLACF;A;B", HintCommand::CalcolaCF, "A;B" },
        ParseCase {
            "province", "TROVAPROVINCIA;LDINAS;PDINAS", HintCommand::TrovaProvincia, "LDINAS;PDINAS" },
        ParseCase { "value", "CALCOLAVALOREIMMOBILE;X", HintCommand::CalcolaValoreImmobile, "X" },
        ParseCase { "postal_code", "TROVACAP;;", HintCommand::TrovaCap, ";" },
        ParseCase { "office", "TROVACODICEUFFICIO;CITTA", HintCommand::TrovaCodiceUfficio, "CITTA" },
        ParseCase { "other_word", "VERIFICAPIVA;PIVA", std::nullopt, "" },
        ParseCase { "lower_case", "calcolacf;COGNOME", std::nullopt, "" },
        ParseCase { "word_without_separator", "TROVACAP", std::nullopt, "" },
        ParseCase { "leading_blank", " TROVACAP;COMUNE;CAP", std::nullopt, "" },
        ParseCase { "empty", "", std::nullopt, "" },
        ParseCase { "items_cut_at_999", "TROVACAP;" + QString(1200, u'A'), HintCommand::TrovaCap,
            QString(999, u'A') }),
    [](const auto& info) { return std::string(info.param.name); });

// Empty items vanish, so later ones move up: in "A;;B;" the B becomes the second item, not the
// third. A hyphen does not split, which matters because COGNOME-RAGSOC is one field name.
TEST(HintItems, SplitsAtEverySeparatorAndDropsEmptyItems)
{
    EXPECT_EQ(hintItems("A;;B;"), QStringList({ "A", "B" }));
    EXPECT_EQ(hintItems(";"), QStringList());
    EXPECT_EQ(hintItems("COGNOME-RAGSOC;NOME"), QStringList({ "COGNOME-RAGSOC", "NOME" }));
}

// ---- tax code

const QString cfItems = QStringLiteral("COGNOME-RAGSOC;NOME;LDINAS;SESSO;DDINAS;CODFIS;CALCCODICE");

struct TaxCodeCase
{
    const char* name;
    const char* cognome;
    const char* nome;
    const char* luogo;
    const char* sesso;
    QDate data;
    QVariant flag; ///< CALCCODICE
    // Field names taken by position: surname, first name, birthplace, sex, birth date, target and,
    // if there is a seventh, the flag.
    QString items;
    const char* expected; ///< CODFIS afterwards
};

void PrintTo(const TaxCodeCase& c, std::ostream* os) { *os << c.name; }

class TaxCodeCommandTest : public ::testing::TestWithParam<TaxCodeCase>
{
protected:
    std::unique_ptr<DataSet> comuni = fixtures::makeComuni();
    std::unique_ptr<DataSet> soggetto = fixtures::makeSoggetto();
    // Takes the pointer from comuni, so comuni must be declared before it: members are initialized
    // in the order of their declaration.
    ReferenceTables tables { comuni.get(), nullptr, &DataSetTaxCodeCalculator::instance() };
};

TEST_P(TaxCodeCommandTest, StoresOnlyAWholeCode)
{
    const TaxCodeCase& c = GetParam();
    // The prepared record is edited and posted again, so the command starts from browse state and
    // the state check at the end shows what the command itself did.
    soggetto->edit();
    soggetto->fieldByName("COGNOME-RAGSOC")->setAsString(QString::fromUtf8(c.cognome));
    soggetto->fieldByName("NOME")->setAsString(QString::fromUtf8(c.nome));
    soggetto->fieldByName("LDINAS")->setAsString(QString::fromUtf8(c.luogo));
    soggetto->fieldByName("SESSO")->setAsString(QString::fromUtf8(c.sesso));
    soggetto->fieldByName("DDINAS")->setAsDate(c.data);
    // A default QVariant makes the flag null, which must act like false.
    soggetto->fieldByName("CALCCODICE")->setValue(c.flag);
    soggetto->post();

    CalcolaCodiceFiscaleDaHint(c.items, *soggetto, tables);

    EXPECT_EQ(soggetto->fieldByName("CODFIS")->asString(), QString::fromUtf8(c.expected));
    // "OLD" is both the start value and the sign that nothing was stored. A whole code has 16
    // characters, so the two cannot be confused.
    const bool stored = QString::fromUtf8(c.expected) != QLatin1String("OLD");
    // A stored code leaves the record in edit state for the form to post.
    EXPECT_EQ(soggetto->state(), stored ? DataSetState::Edit : DataSetState::Browse);
}

const QDate april9 { 1980, 4, 9 };

// RSSMRA80D09H501V is RSS for Rossi, MRA for Mario, 80 for the year, D for April, 09 for the day,
// H501 for ROMA and the check character V. For a woman 40 is added to the day, so 9 becomes 49 and
// the check character becomes Z. If a part cannot be worked out, as with an unknown birthplace, an
// empty sex or no date, the old CODFIS stays and no partial code is written. With six items there
// is no flag field to read, so a false CALCCODICE does not stop the calculation.
INSTANTIATE_TEST_SUITE_P(Subjects, TaxCodeCommandTest,
    ::testing::Values(TaxCodeCase { "man", "Rossi", "Mario", "ROMA", "MASCHILE", april9, true, cfItems,
                          "RSSMRA80D09H501V" },
        TaxCodeCase {
            "woman", "Rossi", "Maria", "ROMA", "FEMMINILE", april9, true, cfItems, "RSSMRA80D49H501Z" },
        TaxCodeCase { "lower_case_fields", "rossi", "mario", "roma", "maschile", april9, true, cfItems,
            "RSSMRA80D09H501V" },
        TaxCodeCase { "flag_off", "Rossi", "Mario", "ROMA", "MASCHILE", april9, false, cfItems, "OLD" },
        TaxCodeCase { "flag_null", "Rossi", "Mario", "ROMA", "MASCHILE", april9, QVariant(), cfItems, "OLD" },
        TaxCodeCase { "six_items_ignore_the_flag", "Rossi", "Mario", "ROMA", "MASCHILE", april9, false,
            "COGNOME-RAGSOC;NOME;LDINAS;SESSO;DDINAS;CODFIS", "RSSMRA80D09H501V" },
        TaxCodeCase {
            "unknown_birthplace", "Rossi", "Mario", "ATLANTIDE", "MASCHILE", april9, true, cfItems, "OLD" },
        TaxCodeCase {
            "surname_of_one_letter", "O", "Mario", "ROMA", "MASCHILE", april9, true, cfItems, "OLD" },
        TaxCodeCase { "no_birth_date", "Rossi", "Mario", "ROMA", "MASCHILE", QDate(), true, cfItems, "OLD" },
        TaxCodeCase { "no_sex", "Rossi", "Mario", "ROMA", "", april9, true, cfItems, "OLD" }),
    [](const auto& info) { return std::string(info.param.name); });

// The fixture record would yield a code as it stands, with its flag set. An unchanged "OLD" is
// therefore due to the missing calculator in the first call and to the read-only dataset in the
// second. Neither call may throw.
TEST(TaxCodeCommand, LeavesReadOnlyDataAndMissingCalculatorAlone)
{
    const auto comuni = fixtures::makeComuni();
    const auto soggetto = fixtures::makeSoggetto();
    CalcolaCodiceFiscaleDaHint(cfItems, *soggetto, ReferenceTables { comuni.get(), nullptr, nullptr });
    EXPECT_EQ(soggetto->fieldByName("CODFIS")->asString(), QStringLiteral("OLD"));

    soggetto->setReadOnly(true);
    CalcolaCodiceFiscaleDaHint(
        cfItems, *soggetto, ReferenceTables { comuni.get(), nullptr, &DataSetTaxCodeCalculator::instance() });
    EXPECT_EQ(soggetto->fieldByName("CODFIS")->asString(), QStringLiteral("OLD"));
}

TEST(TaxCodeCommand, ABirthDateThatIsNoDateIsReportedAndNothingStored)
{
    const auto comuni = fixtures::makeComuni();
    DataSet soggetto;
    // DDINAS is a string field here, not a date field as in makeSoggetto, so that it can hold the
    // impossible 31 February. CODFIS gets no start value, which is why the last check expects
    // null.
    soggetto.setFieldDefs({ dataset::wideString("COGNOME-RAGSOC", 60), dataset::wideString("NOME", 60),
        dataset::wideString("LDINAS", 80), dataset::ansiString("SESSO", 9), dataset::ansiString("DDINAS", 10),
        dataset::ansiString("CODFIS", 16) });
    soggetto.createDataSet();
    soggetto.append();
    // The first element fixes the type of the list as a pair of C strings; the plain braces after
    // it are converted to that type.
    for (const auto& [field, value] : { std::pair { "COGNOME-RAGSOC", "Rossi" }, { "NOME", "Mario" },
             { "LDINAS", "ROMA" }, { "SESSO", "MASCHILE" }, { "DDINAS", "31/02/1980" } })
        soggetto.fieldByName(field)->setAsString(QString::fromUtf8(value));
    soggetto.post();

    // Must exist before the command runs, as it records the messages that are checked below.
    ScriptedMessageBoxes boxes;
    CalcolaCodiceFiscaleDaHint("COGNOME-RAGSOC;NOME;LDINAS;SESSO;DDINAS;CODFIS", soggetto,
        ReferenceTables { comuni.get(), nullptr, &DataSetTaxCodeCalculator::instance() });
    EXPECT_EQ(boxes.texts(), QStringList { "Data non valida." });
    // ASSERT and not EXPECT, because the next line reads the first entry and the list could be
    // empty.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Error);
    EXPECT_TRUE(soggetto.fieldByName("CODFIS")->isNull());
}

TEST(TaxCodeCommand, AFieldTheDatasetLacksOrAShortListIsAnError)
{
    const auto comuni = fixtures::makeComuni();
    const auto soggetto = fixtures::makeSoggetto();
    const ReferenceTables tables { comuni.get(), nullptr, &DataSetTaxCodeCalculator::instance() };
    // A try block is used instead of EXPECT_THROW because the kind and the message of the error
    // are checked too. The message must name the field that was not found, so that a mistyped hint
    // can be traced.
    try {
        CalcolaCodiceFiscaleDaHint("COGNOME-RAGSOC;NOME;LUOGO;SESSO;DDINAS;CODFIS", *soggetto, tables);
        FAIL() << "no error";
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.kind(), DataSetError::Kind::FieldNotFound);
        EXPECT_TRUE(e.message().contains("LUOGO"));
    }
    // Three items leave no name for the target field. That must raise an error instead of ending
    // quietly.
    EXPECT_THROW(CalcolaCodiceFiscaleDaHint("COGNOME-RAGSOC;NOME;LDINAS", *soggetto, tables), DataSetError);
    // Neither failure may leave the record half edited.
    EXPECT_EQ(soggetto->state(), DataSetState::Browse);
}

TEST(MunicipalityDataSetLookup, FindsTheFirstNameIgnoringCaseWithoutMovingTheCursor)
{
    const auto comuni = fixtures::makeComuni();
    // Moves the cursor off the first row, since a search that sent it back to the start would
    // otherwise go unnoticed.
    comuni->last();
    const int recNo = comuni->recNo();
    const MunicipalityDataSetLookup lookup(comuni.get());
    EXPECT_EQ(lookup.codiceComune("sant'angelo lodigiano"), QStringLiteral("I274"));
    // CASTRO occurs twice; the BG row with C362 comes before the LE row with C336.
    EXPECT_EQ(lookup.codiceComune("CASTRO"), QStringLiteral("C362"));
    EXPECT_EQ(lookup.codiceComune("ATLANTIDE"), std::nullopt);
    EXPECT_EQ(comuni->recNo(), recNo);
    // A lookup without a table is allowed and finds nothing.
    EXPECT_EQ(MunicipalityDataSetLookup(nullptr).codiceComune("ROMA"), std::nullopt);
}

// ---- province, postal code, office code

struct LookupCase
{
    const char* name;
    void (*command)(const QString&, DataSet&, const ReferenceTables&);
    QString items;
    const char* sourceField;
    const char* sourceValue;
    const char* targetField;
    const char* expected; ///< the target afterwards; "x" is the value it started with
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class LookupCommandTest : public ::testing::TestWithParam<LookupCase>
{
protected:
    std::unique_ptr<DataSet> comuni = fixtures::makeComuni();
    std::unique_ptr<DataSet> uffici = fixtures::makeUffici();
    std::unique_ptr<DataSet> soggetto = fixtures::makeSoggetto();
};

TEST_P(LookupCommandTest, CopiesFromTheFirstExactMatch)
{
    const LookupCase& c = GetParam();
    soggetto->edit();
    soggetto->fieldByName(c.sourceField)->setAsString(QString::fromUtf8(c.sourceValue));
    // Starts the target at "x" so that an untouched field can be told from one that received an
    // empty text.
    soggetto->fieldByName(c.targetField)->setAsString("x");
    soggetto->post();

    c.command(c.items, *soggetto, ReferenceTables { comuni.get(), uffici.get(), nullptr });

    EXPECT_EQ(soggetto->fieldByName(c.targetField)->asString(), QString::fromUtf8(c.expected));
    EXPECT_EQ(
        soggetto->state(), QLatin1String(c.expected) == "x" ? DataSetState::Browse : DataSetState::Edit);
}

// The province search takes the name as it is, so "Roma" misses ROMA, while the postal code and
// office commands turn the source into upper case first, so "roma" gives 00100. For CASTRO the BG
// row comes first and decides. FRANCIA is found but has an empty CAP: the empty text replaces "x"
// and counts as stored, whereas an unknown name leaves "x" in place.
INSTANTIATE_TEST_SUITE_P(Commands, LookupCommandTest,
    ::testing::Values(LookupCase { "province", TrovaProvinciaDaHint, "LDINAS;PDINAS", "LDINAS",
                          "SANT'ANGELO LODIGIANO", "PDINAS", "LO" },
        LookupCase { "province_needs_the_exact_case", TrovaProvinciaDaHint, "LDINAS;PDINAS", "LDINAS", "Roma",
            "PDINAS", "x" },
        LookupCase { "province_of_the_first_homonym", TrovaProvinciaDaHint, "LDINAS;PDINAS", "LDINAS",
            "CASTRO", "PDINAS", "BG" },
        LookupCase {
            "province_unknown", TrovaProvinciaDaHint, "LDINAS;PDINAS", "LDINAS", "ATLANTIDE", "PDINAS", "x" },
        LookupCase {
            "province_of_nothing", TrovaProvinciaDaHint, "LDINAS;PDINAS", "LDINAS", "", "PDINAS", "x" },
        LookupCase { "postal_code_upper_cased", TrovaCapDaHint, "LDIRES;CAPDIRES", "LDIRES", "roma",
            "CAPDIRES", "00100" },
        LookupCase { "postal_code_unknown", TrovaCapDaHint, "LDIRES;CAPDIRES", "LDIRES", "ATLANTIDE",
            "CAPDIRES", "x" },
        LookupCase { "postal_code_empty_in_the_table", TrovaCapDaHint, "LDIRES;CAPDIRES", "LDIRES", "FRANCIA",
            "CAPDIRES", "" },
        LookupCase { "office_upper_cased", TrovaCodiceUfficioDaHint, "CITTA;CODICEUFFICIO", "CITTA", "milano",
            "CODICEUFFICIO", "MI" },
        LookupCase { "office_unknown", TrovaCodiceUfficioDaHint, "CITTA;CODICEUFFICIO", "CITTA", "NAPOLI",
            "CODICEUFFICIO", "x" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LookupCommands, ReadOnlyDataAndMissingTablesAreLeftAlone)
{
    const auto comuni = fixtures::makeComuni();
    const auto uffici = fixtures::makeUffici();
    const auto soggetto = fixtures::makeSoggetto();
    soggetto->edit();
    soggetto->fieldByName("LDIRES")->setAsString("ROMA");
    soggetto->fieldByName("CITTA")->setAsString("ROMA");
    soggetto->post();

    // With ROMA in the three source fields a match would exist, so the missing table alone must
    // stop these calls. Province and postal code search comuni, the office code searches uffici,
    // and each call lacks the table it needs.
    TrovaProvinciaDaHint("LDINAS;PDINAS", *soggetto, ReferenceTables {});
    TrovaCapDaHint("LDIRES;CAPDIRES", *soggetto, ReferenceTables { nullptr, uffici.get() });
    TrovaCodiceUfficioDaHint("CITTA;CODICEUFFICIO", *soggetto, ReferenceTables { comuni.get(), nullptr });
    // Read-only data is passed over without an exception here, unlike in
    // CalcolaValoreImmobileDaHint, which throws.
    soggetto->setReadOnly(true);
    const ReferenceTables all { comuni.get(), uffici.get() };
    TrovaProvinciaDaHint("LDINAS;PDINAS", *soggetto, all);
    TrovaCapDaHint("LDIRES;CAPDIRES", *soggetto, all);
    TrovaCodiceUfficioDaHint("CITTA;CODICEUFFICIO", *soggetto, all);

    // makeSoggetto leaves these three targets null, so null means that none of the six calls wrote
    // to them.
    EXPECT_TRUE(soggetto->fieldByName("PDINAS")->isNull());
    EXPECT_TRUE(soggetto->fieldByName("CAPDIRES")->isNull());
    EXPECT_TRUE(soggetto->fieldByName("CODICEUFFICIO")->isNull());
    EXPECT_EQ(soggetto->state(), DataSetState::Browse);
}

TEST(LookupCommands, SearchesDoNotMoveTheSharedTable)
{
    const auto comuni = fixtures::makeComuni();
    const auto soggetto = fixtures::makeSoggetto();
    comuni->last();
    const int recNo = comuni->recNo();
    // LDINAS already holds ROMA in the fixture. ROMA is not the last name in index order, so the
    // search has to look at a row other than the current one.
    TrovaProvinciaDaHint("LDINAS;PDINAS", *soggetto, ReferenceTables { comuni.get() });
    EXPECT_EQ(soggetto->fieldByName("PDINAS")->asString(), QStringLiteral("RM"));
    EXPECT_EQ(comuni->recNo(), recNo);
}

// TrovaCap compares the name exactly: "milano" finds nothing, although TrovaCapDaHint accepts
// "roma". A missing table gives the same empty result as an unknown name.
TEST(TrovaCap, GivesThePostalCodeOfTheExactName)
{
    const auto comuni = fixtures::makeComuni();
    const ReferenceTables tables { comuni.get() };
    EXPECT_EQ(TrovaCap("MILANO", tables), QStringLiteral("20100"));
    EXPECT_EQ(TrovaCap("milano", tables), std::nullopt);
    EXPECT_EQ(TrovaCap("MILANO", ReferenceTables {}), std::nullopt);
}

// ---- municipality id

struct IdCase
{
    const char* name;
    const char* comune;
    const char* provincia;
    int expected; ///< position of the row in the fixture (its AUTOINC), or -1
};

void PrintTo(const IdCase& c, std::ostream* os) { *os << c.name; }

class TrovaIdComuneTest : public ::testing::TestWithParam<IdCase>
{
};

TEST_P(TrovaIdComuneTest, MatchesNameAndProvinceExactly)
{
    const IdCase& c = GetParam();
    const auto comuni = fixtures::makeComuni();
    // TrovaIdComune takes a dataset instead of two strings and reads COMUNE and PROVINCIA from its
    // record, so a one-row dataset is built for each case.
    DataSet dati;
    dati.setFieldDefs({ dataset::wideString("COMUNE", 80), dataset::ansiString("PROVINCIA", 2) });
    dati.createDataSet();
    dati.append();
    dati.fieldByName("COMUNE")->setAsString(QString::fromUtf8(c.comune));
    dati.fieldByName("PROVINCIA")->setAsString(QString::fromUtf8(c.provincia));
    dati.post();
    EXPECT_EQ(TrovaIdComune(dati, comuni.get()), c.expected);
}

// Name and province must both match. CASTRO gives 5 with LE and 4 with BG, while ROMA with MI or
// with no province gives -1, as does "Roma" in mixed case.
INSTANTIATE_TEST_SUITE_P(Cases, TrovaIdComuneTest,
    ::testing::Values(IdCase { "first", "ROMA", "RM", 1 },
        IdCase { "homonym_by_province", "CASTRO", "LE", 5 }, IdCase { "other_homonym", "CASTRO", "BG", 4 },
        IdCase { "case_matters", "Roma", "RM", -1 }, IdCase { "wrong_province", "ROMA", "MI", -1 },
        IdCase { "no_province", "ROMA", "", -1 }, IdCase { "empty", "", "", -1 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrovaIdComune, WithoutTheTableIsMinusOne)
{
    DataSet dati;
    dati.setFieldDefs({ dataset::wideString("COMUNE", 80), dataset::ansiString("PROVINCIA", 2) });
    // No row is appended, so a null table must give -1 even when there is no record to read.
    dati.createDataSet();
    EXPECT_EQ(TrovaIdComune(dati, nullptr), -1);
}

}
