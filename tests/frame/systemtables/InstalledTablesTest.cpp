/*
 * Checks the system tables staged in the build tree directly, without starting the program. load()
 * reads a table into a packet, and fieldIndex() and value() reach its columns by name, so column
 * order does not matter. One parameterised test compares every table listed in kTables with the
 * fields and kinds expected of it. The later tests look at content: municipality codes, usufruct
 * bands, cadastral multipliers, placeholders, first-start options, the document lists, and the
 * machine file that points at these defaults.
 */
#include "frame/core/ValoreCatastale.h"
#include "platform/dataset/DataPacket.h"
#include "platform/settings/SettingsStore.h"
#include "support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using dataset::DataPacket;
using dataset::FieldType;

namespace {

// ARDEVO_BINARY_DIR is a string literal supplied at compile time and joined to the rest by the
// compiler. The tables must have been staged there before the tests run.
const QString kSystem = QStringLiteral(ARDEVO_BINARY_DIR "/share/ardevo/system");

// Uses EXPECT and not ASSERT because an ASSERT cannot be used in a function that returns a value.
// After a failed load the caller continues with whatever the packet holds, so look at the first
// failure reported.
DataPacket load(const QString& name)
{
    DataPacket packet;
    QString error;
    EXPECT_TRUE(dataset::loadPacketFile(kSystem + '/' + name, packet, &error)) << error.toStdString();
    return packet;
}

// Ignores letter case and returns -1 when no field matches, which callers must check before
// indexing.
int fieldIndex(const DataPacket& packet, const QString& name)
{
    for (qsizetype i = 0; i < packet.fields.size(); ++i) {
        if (packet.fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// The field must exist and the row must be in range: an unknown name gives column -1, which at()
// does not accept.
QVariant value(const DataPacket& packet, qsizetype row, const QString& field)
{
    return packet.rows.at(row).at(fieldIndex(packet, field));
}

bool isText(FieldType t) { return dataset::isTextType(t); }
// Accepts whole and decimal types alike but not AutoInc, which isInteger() does accept.
bool isNumber(FieldType t)
{
    return t == FieldType::Float || t == FieldType::Bcd || t == FieldType::Integer
        || t == FieldType::SmallInt;
}

// One expected column: its name and a test for its type. A predicate is used instead of a single
// type because several storage types can serve the same purpose, as with Integer and SmallInt.
struct FieldUse
{
    const char* name;
    bool (*kind)(FieldType);
};

// A counter column also passes as an integer. Where the counter itself matters, the table asks for
// isAutoInc instead.
bool isInteger(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::SmallInt || t == FieldType::AutoInc;
}
bool isAutoInc(FieldType t) { return t == FieldType::AutoInc; }
bool isBool(FieldType t) { return t == FieldType::Boolean; }
bool isDate(FieldType t) { return t == FieldType::Date; }
// Only Bcd passes, so a column changed to binary floating point fails even though isNumber() would
// take it.
bool isDec(FieldType t) { return t == FieldType::Bcd; }
bool isPicture(FieldType t) { return t == FieldType::Graphic; }
bool isMemo(FieldType t) { return t == FieldType::WideMemo || t == FieldType::Memo; }

struct TableCase
{
    const char* name;
    const char* file;
    // Lists the columns that must be present; further columns in the file are allowed and are not
    // reported.
    QList<FieldUse> fields;
    int rows; ///< -1: any number
    friend void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }
};

class InstalledTableTest : public ::testing::TestWithParam<TableCase>
{
};

TEST_P(InstalledTableTest, LoadsWithTheFieldsItsUsersRead)
{
    const DataPacket packet = load(GetParam().file);
    for (const FieldUse& use : GetParam().fields) {
        const int index = fieldIndex(packet, use.name);
        // Ends the test at a missing field, because the next line would otherwise index the field
        // list with -1.
        ASSERT_GE(index, 0) << use.name;
        EXPECT_TRUE(use.kind(packet.fields.at(index).type)) << use.name;
    }
    // Zero is a real expectation, a table that must be installed empty; only a negative number
    // switches the check off.
    if (GetParam().rows >= 0) {
        EXPECT_EQ(packet.rows.size(), GetParam().rows);
    }
    for (const dataset::FieldDef& field : packet.fields) {
        if (field.type != FieldType::AutoInc)
            continue;
        // A set keeps each number once, so it is smaller than the row count as soon as two records
        // share a number. Empty numbers read as 0, so two of them collide as well.
        QSet<int> ids;
        for (qsizetype r = 0; r < packet.rows.size(); ++r)
            ids.insert(value(packet, r, field.name).toInt());
        EXPECT_EQ(ids.size(), packet.rows.size()) << "duplicate " << field.name.toStdString();
        // The stored counter must lie above every number in use, or a new record could repeat one:
        // with 20 as the highest number it has to be at least 21. For an empty table it must be
        // above 0, and max_element is not dereferenced because the set has no elements.
        EXPECT_GT(
            packet.autoIncValue, packet.rows.isEmpty() ? 0 : *std::max_element(ids.cbegin(), ids.cend()));
    }
}

// When code starts to read another column, add it to the row of its table here.
// SCHEMISUPERFICI/EMPTY repeats the columns of CRITERISUPERFICI.CDS but must have no records,
// since it serves as an empty template. The options, letterhead and update tables must have
// exactly one record, because their users work on the first one.
const TableCase kTables[] = {
    { "comuni", "COMUNI.CDS",
        { { "AUTOINC", isAutoInc }, { "CODICE", isText }, { "COMUNE", isText }, { "PROVINCIA", isText },
            { "CAP", isText }, { "SOPPRESSO", isBool } },
        -1 },
    { "uffici", "UFFICI.CDS", { { "CITTA", isText }, { "CODICE", isText } }, -1 },
    { "qualita_terreni", "QUALITATERRENI.CDS",
        { { "DESCRIZIONE", isText }, { "IDUNICO", isAutoInc }, { "DESCVOLTURA", isText } }, -1 },
    { "sezioni", "SEZCT.CDS", { { "NOME", isText }, { "SIGLA", isText } }, -1 },
    { "moltiplicatori", "MULTI.CDS",
        { { "CATEGORIA", isText }, { "MULTIPC", isNumber }, { "MULTIALTRO", isNumber },
            { "RIVALUTA", isNumber } },
        -1 },
    { "usufrutto", "USU.CDS", { { "DAETA", isInteger }, { "AETA", isInteger }, { "COEFF", isNumber } }, -1 },
    { "variabili", "VARIABILI.CDS",
        { { "TIPO", isText }, { "ORDINE", isInteger }, { "IDUNICO", isInteger }, { "SEPARATOR", isBool },
            { "NOME", isText }, { "DESCRIZIONE", isText } },
        -1 },
    { "criteri_superfici", "CRITERISUPERFICI.CDS",
        { { "IDUNICO", isAutoInc }, { "DESCRIZIONE", isText }, { "NOTE", isMemo }, { "VALORE", isDec },
            { "RANGEDA", isDec }, { "RANGEA", isDec } },
        -1 },
    { "schema_vuoto", "SCHEMISUPERFICI/EMPTY",
        { { "IDUNICO", isAutoInc }, { "DESCRIZIONE", isText }, { "NOTE", isMemo }, { "VALORE", isDec },
            { "RANGEDA", isDec }, { "RANGEA", isDec } },
        0 },
    { "servitu", "SERVITU.CDS", { { "DESCRIZIONE", isText }, { "SELEZIONATO", isBool } }, -1 },
    { "vincoli", "VINCOLI.CDS", { { "IDUNICO", isAutoInc }, { "DESCRIZIONE", isText }, { "NOTE", isMemo } },
        -1 },
    { "altra_documentazione", "ALTRADOCUMENTAZIONE.CDS",
        { { "DESCRIZIONE", isText }, { "NOTE", isMemo }, { "SELEZIONATO", isBool } }, -1 },
    { "zone_urbanistiche", "ZONEURBANISTICHE.CDS",
        { { "IDUNICO", isAutoInc }, { "IDCOMUNE", isInteger }, { "ZONA", isText } }, 0 },
    { "professionisti", "PROFESSIONISTI.CDS",
        { { "IDUNICO", isAutoInc }, { "COGNOME-RAGSOC", isText }, { "NOME", isText },
            { "TITOLOPROFESSIONALE", isText }, { "LDINAS", isText }, { "PDINAS", isText },
            { "DDINAS", isDate }, { "SESSO", isText }, { "CALCCODICE", isBool }, { "CODFIS", isText },
            { "PIVA", isText }, { "LDIRES", isText }, { "PDIRES", isText }, { "CAPDIRES", isText },
            { "IDIRES", isText }, { "NCIVICODIRES", isText }, { "LSEDELEG", isText }, { "PSEDELEG", isText },
            { "CAPSEDELEG", isText }, { "ISEDELEG", isText }, { "NCIVICOSEDELEG", isText },
            { "ALBO", isText }, { "NUMEROALBO", isText }, { "DATAALBO", isDate }, { "TIPODOC", isText },
            { "NUMDOC", isText }, { "AUTDOC", isText }, { "DATADOC", isDate }, { "TELEFONO", isText },
            { "FAX", isText }, { "EMAIL", isText }, { "SITOWEB", isText }, { "ASSICURAZIONEPRESSO", isText },
            { "ASSICURAZIONENUMERO", isText }, { "ASSICURAZIONEMASSIMALE", isDec },
            { "ASSICURAZIONEDATA", isDate }, { "FIRMA", isPicture }, { "PEC", isText } },
        0 },
    { "opzioni", "OPZIONI.CDS",
        { { "USESKIN", isBool }, { "TIPOWP", isText }, { "STAMPAEUROESTESO", isBool },
            { "ARRIMMEURO", isBool }, { "INDICAEE", isBool }, { "FASCICOLOFONTNAME", isText },
            { "FASCICOLOALLEGATI", isBool }, { "FASCICOLODIVISORI", isBool }, { "STAMPAFIRMAFSPZ", isBool },
            { "STAMPAFIRMAFSPZALLEGATI", isBool } },
        1 },
    { "intestazione", "INTESTAZIONE.CDS",
        { { "RAGIONESOCIALE", isText }, { "LSEDELEG", isText }, { "PSEDELEG", isText },
            { "CAPSEDELEG", isText }, { "ISEDELEG", isText }, { "NCIVICOSEDELEG", isText },
            { "CODFIS", isText }, { "PIVA", isText }, { "NUMTEL", isText }, { "EMAIL", isText },
            { "FAX", isText }, { "TITOLAREPRIVACY", isText }, { "CELLULARE", isText }, { "PEC", isText },
            { "SITOWEB", isText }, { "ALTRO", isText }, { "FIGURA", isPicture } },
        1 },
    { "autoupdate", "AUTOUPDATE.CDS", { { "LASTUPDATE", isDate }, { "FREQUENZA", isInteger } }, 1 },
};

INSTANTIATE_TEST_SUITE_P(Table, InstalledTableTest, ::testing::ValuesIn(kTables),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST(InstalledTables, MunicipalitiesAreCompleteWithUniqueCadastralCodes)
{
    const DataPacket comuni = load("COMUNI.CDS");
    QSet<QString> codes;
    int current = 0;
    int states = 0;
    // One capital letter and three digits, as in H501; the anchors reject anything before or
    // after.
    const QRegularExpression code(QStringLiteral("^[A-Z][0-9]{3}$"));
    const QRegularExpression cap(QStringLiteral("^[0-9]{5}$"));
    for (qsizetype r = 0; r < comuni.rows.size(); ++r) {
        const QString codice = value(comuni, r, "CODICE").toString();
        const QString nome = value(comuni, r, "COMUNE").toString();
        const QString provincia = value(comuni, r, "PROVINCIA").toString();
        EXPECT_TRUE(code.match(codice).hasMatch()) << codice.toStdString();
        // Has to come before the insert below, otherwise each code would be found as its own
        // duplicate.
        EXPECT_FALSE(codes.contains(codice)) << codice.toStdString();
        codes.insert(codice);
        // Comparing a name with its own upper-case form rejects any lower-case letter without
        // needing a list of allowed characters.
        EXPECT_EQ(nome, nome.toUpper()) << nome.toStdString();
        // Rows with province EE are foreign states: their codes begin with Z, they are counted
        // apart, and no postal code is required of them.
        if (provincia == QLatin1String("EE")) {
            EXPECT_TRUE(codice.startsWith('Z')) << codice.toStdString();
            ++states;
        } else {
            EXPECT_TRUE(cap.match(value(comuni, r, "CAP").toString()).hasMatch()) << nome.toStdString();
            // Abolished municipalities still need a valid code and postal code but do not count as
            // current.
            if (!value(comuni, r, "SOPPRESSO").toBool())
                ++current;
        }
    }
    // Lower bounds and not exact counts, so the list can be updated. The total covers current and
    // abolished municipalities as well as states.
    EXPECT_GE(current, 7890);
    EXPECT_GE(comuni.rows.size(), 7900);
    EXPECT_GE(states, 190);

    // Scans the rows in order and returns the first match, or -1. Each use below asserts the
    // result first, because a negative row cannot be read.
    const auto find = [&](const QString& codice) -> qsizetype {
        for (qsizetype r = 0; r < comuni.rows.size(); ++r)
            if (value(comuni, r, "CODICE").toString() == codice)
                return r;
        return -1;
    };
    const qsizetype roma = find("H501");
    ASSERT_GE(roma, 0);
    EXPECT_EQ(value(comuni, roma, "COMUNE").toString(), QStringLiteral("ROMA"));
    EXPECT_EQ(value(comuni, roma, "PROVINCIA").toString(), QStringLiteral("RM"));
    EXPECT_EQ(value(comuni, roma, "CAP").toString(), QStringLiteral("00100"));
    const qsizetype forli = find("D704");
    ASSERT_GE(forli, 0);
    // The accent is written as an apostrophe after the capital letter, so a search for this name
    // has to use the same spelling.
    EXPECT_EQ(value(comuni, forli, "COMUNE").toString(), QStringLiteral("FORLI'"));
    const qsizetype germania = find("Z112");
    ASSERT_GE(germania, 0);
    EXPECT_EQ(value(comuni, germania, "COMUNE").toString(), QStringLiteral("GERMANIA"));
}

TEST(InstalledTables, UsufructBandsCoverEveryAgeOnce)
{
    const DataPacket usu = load("USU.CDS");
    // Holds the age at which the next band must begin. A band from 0 to 20, for instance, would
    // require the following row to start at 21, so a gap, an overlap or rows out of order all
    // fail.
    int next = 0;
    for (qsizetype r = 0; r < usu.rows.size(); ++r) {
        EXPECT_EQ(value(usu, r, "DAETA").toInt(), next);
        next = value(usu, r, "AETA").toInt() + 1;
        // The coefficient is a percentage strictly between 0 and 100, so neither the usufruct nor
        // the bare ownership can take the whole value.
        EXPECT_GT(value(usu, r, "COEFF").toDouble(), 0);
        EXPECT_LT(value(usu, r, "COEFF").toDouble(), 100);
    }
    // The last band has to end at 99, which leaves 100 as the next age.
    EXPECT_EQ(next, 100);
}

TEST(InstalledTables, MultipliersGiveTheCadastralValueOfTheUsualCases)
{
    const DataPacket multi = load("MULTI.CDS");
    const DataPacket usu = load("USU.CDS");
    // The rows are turned into the in-memory tables that the calculation accepts, so the real
    // formula runs on the installed figures. The values are given by position: category, the two
    // multipliers, then the revaluation.
    QList<MethodsGenerali::CategoryMultiplier> multipliers;
    for (qsizetype r = 0; r < multi.rows.size(); ++r)
        multipliers.append({ value(multi, r, "CATEGORIA").toString(), value(multi, r, "MULTIPC").toDouble(),
            value(multi, r, "MULTIALTRO").toDouble(), value(multi, r, "RIVALUTA").toDouble() });
    QList<MethodsGenerali::UsufructBand> bands;
    for (qsizetype r = 0; r < usu.rows.size(); ++r)
        bands.append({ value(usu, r, "DAETA").toInt(), value(usu, r, "AETA").toInt(),
            value(usu, r, "COEFF").toDouble() });
    const MethodsGenerali::InMemoryCadastralTables tables(multipliers, bands);
    using MethodsGenerali::CalcolaValoreCatastale;
    // A home: income 100 revalued by 5 % times 120; half of it.
    EXPECT_DOUBLE_EQ(CalcolaValoreCatastale(tables, "A/2", 100, 1, 2, "PIENA PROPRIETA'", 0, false), 6300.0);
    // Changing only the final flag from false to true selects the lower multiplier: 100 revalued
    // to 105 and multiplied by 110 gives 11550, where 120 would give 12600.
    EXPECT_DOUBLE_EQ(CalcolaValoreCatastale(tables, "A/2", 100, 1, 1, "PIENA PROPRIETA'", 0, true), 11550.0);
    // 1000 revalued by 5 % is 1050, and 1050 times 40.8 is 42840.
    EXPECT_DOUBLE_EQ(
        CalcolaValoreCatastale(tables, "C/1", 1000, 1, 1, "PIENA PROPRIETA'", 0, false), 42840.0);
    // Land has its own revaluation: 100 raised by 25 % is 125, and 125 times 90 is 11250.
    EXPECT_DOUBLE_EQ(
        CalcolaValoreCatastale(tables, "TERRENI", 100, 1, 1, "PIENA PROPRIETA'", 0, false), 11250.0);
    // A usufructuary of 65: usufruct 50 %.
    EXPECT_DOUBLE_EQ(CalcolaValoreCatastale(tables, "A/2", 100, 1, 1, "USUFRUTTO", 65, false), 6300.0);
    // Bare ownership is what the usufruct leaves. At 65 both shares are 50 % of 12600, so the two
    // results of 6300 add up to the full value.
    EXPECT_DOUBLE_EQ(CalcolaValoreCatastale(tables, "A/2", 100, 1, 1, "NUDA PROPRIETA'", 65, false), 6300.0);
    // For these categories only a positive result is required, which shows that the table has a
    // usable multiplier for each. Names such as A/11 and D/12 also check that two-digit classes
    // are matched.
    for (const char* category : { "A/1", "A/11", "B/8", "C/7", "D/12", "E/12" })
        EXPECT_GT(CalcolaValoreCatastale(tables, category, 100, 1, 1, "PIENA PROPRIETA'", 0, false), 0)
            << category;
}

TEST(InstalledTables, PlaceholderCatalogueOffersTheBaseTextPlaceholders)
{
    const DataPacket variabili = load("VARIABILI.CDS");
    QSet<QString> baseText;
    // The two escaped dollar signs are literal characters of the placeholder, while the last one
    // is the end anchor. $DATI-CATASTALI$ matches; a name with a space or a lower-case letter does
    // not.
    const QRegularExpression placeholder(QStringLiteral("^\\$[A-Z0-9_-]+\\$$"));
    for (qsizetype r = 0; r < variabili.rows.size(); ++r) {
        const QString nome = value(variabili, r, "NOME").toString();
        const QString tipo = value(variabili, r, "TIPO").toString();
        // Separator rows only divide the list, so their names need not have the placeholder form.
        if (!value(variabili, r, "SEPARATOR").toBool()) {
            EXPECT_TRUE(placeholder.match(nome).hasMatch()) << nome.toStdString();
            // TIPO is a text column, so it is compared with strings. Rows of these two kinds
            // together form the set checked below.
            if (tipo == QLatin1String("10") || tipo == QLatin1String("11"))
                baseText.insert(nome);
        }
    }
    for (const char* name : { "$DATI-PROFESSIONISTA$", "$DATI-SOGGETTO$", "$DATI-CATASTALI$", "$DATASTAMPA$",
             "$INDIRIZZO-IMMOBILE$", "$INTESTAZIONE-TITOLARE-PRIVACY$", "$IMMOBILE-PARTICOMUNI$" })
        EXPECT_TRUE(baseText.contains(QString::fromLatin1(name))) << name;
    // An exact count, so adding or removing a base text placeholder means changing this number
    // too. A name listed under both kinds counts once, as the set keeps a single copy.
    EXPECT_EQ(baseText.size(), 33);
}

TEST(InstalledTables, OptionsAndUpdateScheduleStartAsInstalled)
{
    const DataPacket opzioni = load("OPZIONI.CDS");
    EXPECT_TRUE(value(opzioni, 0, "USESKIN").toBool());
    EXPECT_EQ(value(opzioni, 0, "TIPOWP").toString(), QStringLiteral("3"));
    const DataPacket autoupdate = load("AUTOUPDATE.CDS");
    // Both values must be installed empty and not as 0: an empty date makes the first start store
    // today, and an empty frequency lets it choose 30, whereas 0 would be kept as never.
    EXPECT_FALSE(value(autoupdate, 0, "LASTUPDATE").isValid());
    EXPECT_FALSE(value(autoupdate, 0, "FREQUENZA").isValid());
}

TEST(InstalledTables, SellerAndBuyerDocumentListsArePdfFiles)
{
    for (const char* name : { "DOCUMENTAZIONE/Documentazione da richiedere venditore.pdf",
             "DOCUMENTAZIONE/Documentazione da richiedere acquirente.pdf" }) {
        QFile file(kSystem + '/' + QString::fromUtf8(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        // A PDF begins with these five bytes. The size check below covers the whole file whatever
        // the read position, and rejects one that has little more than a header.
        EXPECT_TRUE(file.read(5) == "%PDF-") << name;
        EXPECT_GT(file.size(), 2000) << name;
    }
}

TEST(InstalledTables, BuildTreeMachineFilePointsAtTheStagedDefaults)
{
    // Both variables are set before the store is created, since it finds the machine file through
    // XDG_CONFIG_DIRS. The fixed HOME makes the expanded paths predictable on every machine.
    ScopedEnvironment env("XDG_CONFIG_DIRS", ARDEVO_BINARY_DIR "/etc/xdg");
    env.set("HOME", "/home/anna");
    settings::SettingsStore machine(settings::Scope::Machine, settings::Access::ReadOnly);
    EXPECT_EQ(machine.filePath(), QStringLiteral(ARDEVO_BINARY_DIR "/etc/xdg/Velmora/Ardevo.conf"));
    EXPECT_TRUE(machine.keyExists("Ardevo"));
    // Ties the two together: a program started with this machine file reads its defaults from the
    // same folder that the tests above check.
    EXPECT_EQ(machine.readPath("Ardevo", "BinPath") + "/system", kSystem);
    EXPECT_EQ(
        machine.readPath("Ardevo", "TempPath"), QStringLiteral("/home/anna/.cache/Velmora/Ardevo/Temp"));
    EXPECT_EQ(machine.readPath("Ardevo", "SystemPath"),
        QStringLiteral("/home/anna/.local/share/Velmora/Ardevo/System"));
    EXPECT_EQ(machine.readPath("Ardevo", "TestiPath"),
        QStringLiteral("/home/anna/.local/share/Velmora/Ardevo/Testi"));
    // Only the ending is compared, because this test does not set the documents folder and its
    // location depends on the environment.
    EXPECT_TRUE(machine.readPath("Ardevo", "DataPath").endsWith("/Ardevo"));
    EXPECT_FALSE(machine.readPath("Velmora", "CommonPath").isEmpty());
}
