/*
 * Compares the Italian descriptions built from case data with exact expected texts, and checks how
 * a case snapshot is filled. Field lists become rows through rowOf, and helpers place those rows
 * in the snapshot tables that the describing functions read. Tables of vectors cover single
 * subjects and technicians, while plain tests cover lists, placeholders, places and property
 * quotas. The last two tests fill a snapshot from an open data set and from a folder on disk.
 */
#include "frame/core/DescrizioniPratica.h"

#include "frame/core/CaseSnapshot.h"
#include "frame/core/PraticaVuota.h"
#include "platform/dataset/DataSet.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace MethodsGenerali;

namespace {

using Fields = QList<std::pair<const char*, QVariant>>;

// Builds the row step by step: with returns the extended row, so its result has to be assigned
// back. Fields not listed stay absent, which lets the vectors test missing data as well as empty
// data.
SnapshotRow rowOf(const Fields& fields)
{
    SnapshotRow row;
    for (const auto& [name, value] : fields)
        row = row.with(QLatin1String(name), value);
    return row;
}

// Decodes the literal as UTF-8, which the accented letters and the degree sign in the expected
// texts need.
QString u8(const char* text) { return QString::fromUtf8(text); }

// A man with complete data. The capitals in LDIRES test the change of case: SANT'ANGELO LODIGIANO
// must become Sant'Angelo Lodigiano, with a capital after the apostrophe too. The 16-character
// CODFIS is written in groups of 3, 3, 5 and 5: RSS MRA 80D09 H501V.
const Fields kS1 = { { "NATURA", "PERSONA FISICA" }, { "COGNOME-RAGSOC", "ROSSI" }, { "NOME", "Mario" },
    { "SESSO", "MASCHILE" }, { "LDINAS", "ROMA" }, { "PDINAS", "RM" }, { "DDINAS", QDate(1980, 4, 9) },
    { "LDIRES", "SANT'ANGELO LODIGIANO" }, { "PDIRES", "LO" }, { "IDIRES", "Via Roma" },
    { "NCIVICODIRES", "12" }, { "CODFIS", "RSSMRA80D09H501V" }, { "SCIVILE", "CONIUGATO/A SEPARAZIONE BENI" },
    { "NAZIONEDIRES", "italiana" }, { "TIPODOCCCF", u8("Carta d'identità") }, { "NUMDOCCCF", "AX1234567" },
    { "AUTDOCCCF", "Comune di Roma" }, { "DATADOCCCF", QDate(2019, 5, 3) },
    { "DATASCADENZACCF", QDate(2029, 4, 9) }, { "TIPO", 1 } };

// SESSO is empty, yet the expected texts use the feminine forms nata, nubile and rappresentata.
// CODFIS has 15 characters here and is written without grouping. There is a house number but no
// IDIRES, so the number 5 does not appear in the sentence.
const Fields kS2 = { { "NATURA", "PERSONA FISICA" }, { "COGNOME-RAGSOC", "MULLER" }, { "NOME", "Anna" },
    { "SESSO", "" }, { "LDINAS", "GERMANIA" }, { "PDINAS", "EE" }, { "DDINAS", QDate(1975, 3, 1) },
    { "LDIRES", u8("CITTÀ DI CASTELLO") }, { "PDIRES", "PG" }, { "NCIVICODIRES", "5" },
    { "CODFIS", "MLLNNA75C41Z112" }, { "SCIVILE", "CELIBE/NUBILE" }, { "NAZIONEDIRES", "tedesca" },
    { "TIPODOCCCF", "Passaporto" }, { "NUMDOCCCF", "C01X00T47" }, { "AUTDOCCCF", "Stadt Munchen" },
    { "DATADOCCCF", QDate(2018, 1, 1) }, { "LEGALI", "Avv. Luca Neri" } };

// Without AUTDOCCCF the issue date of 2010 is left out too, while the expiry date is still
// written. The residence province EE is not shown, and the empty NOME leaves no gap after the
// surname.
const Fields kS4 = { { "NATURA", "PERSONA FISICA" }, { "COGNOME-RAGSOC", "VERDI" }, { "NOME", "" },
    { "SESSO", "MASCHILE" }, { "LDIRES", "ROMA" }, { "PDIRES", "EE" }, { "NCIVICODIRES", "4" },
    { "NAZIONEDIRES", "ITALIA" }, { "SCIVILE", "VEDOVO/A" }, { "TIPODOCCCF", "Patente auto" },
    { "NUMDOCCCF", "U1" }, { "DATADOCCCF", QDate(2010, 2, 2) }, { "DATASCADENZACCF", QDate(2030, 2, 2) } };

// A company with complete data. Its 11-digit CODFIS is not split into groups, and the text of NOTE
// closes the sentence.
const Fields kC1 = { { "NATURA", "PERSONA GIURIDICA" }, { "COGNOME-RAGSOC", "EDILNORD S.R.L." },
    { "LSEDELEG", "MILANO" }, { "PSEDELEG", "MI" }, { "ISEDELEG", "Corso Buenos Aires" },
    { "NCIVICOSEDELEG", "3" }, { "TRIBUNALE", "Milano" }, { "REGIMP", "MI-123456" }, { "REA", "1234567" },
    { "CODFIS", "01234567890" }, { "PIVA", "01234567890" }, { "LEGALI", "Giovanni Bianchi" },
    { "NOTE", u8("in qualità di promissaria acquirente") } };

// Each detail here lacks the one it hangs on: the street has no town and REGIMP has no TRIBUNALE.
// Both are dropped, leaving the name and the VAT number.
const Fields kC3 = { { "NATURA", "PERSONA GIURIDICA" }, { "COGNOME-RAGSOC", "ALFA S.P.A." },
    { "ISEDELEG", "Via X" }, { "NCIVICOSEDELEG", "1" }, { "REGIMP", "123" }, { "PIVA", "999" } };

// Holds the characters that have a meaning in RTF, braces and a backslash, together with accented
// letters that must be written as character codes.
const Fields kRtf = { { "NATURA", "PERSONA FISICA" }, { "COGNOME-RAGSOC", "ROSSI {SRL}" },
    { "NOME", "Niccolò" }, { "SESSO", "MASCHILE" }, { "LDIRES", u8("FORLÌ") }, { "IDIRES", "Via C:\\dati" } };

// One vector: a pointer to a field list defined above, the five switches in the order
// DescriviSoggetto takes them, and the expected sentence.
struct SubjectCase
{
    const char* name;
    const Fields* subject;
    // Puts the name between \b and \b0. The vector with RTF characters sets it too and expects the
    // values escaped.
    bool bold;
    // Shows the birth province EE, as in Germania (EE); when false the country stands alone.
    bool foreign;
    bool marital;
    // Replaces the document details with the phrase about an attached photocopy, even when
    // identity is also true.
    bool copy;
    // Adds type, number, issue and expiry of the document, as far as the row has them.
    bool identity;
    const char* expected;
};

// The test framework finds this overload by argument type and prints the case name in place of the
// raw bytes.
void PrintTo(const SubjectCase& c, std::ostream* os) { *os << c.name; }

class DescriviSoggettoTest : public ::testing::TestWithParam<SubjectCase>
{
};

TEST_P(DescriviSoggettoTest, WritesTheSentence)
{
    const SubjectCase& c = GetParam();
    EXPECT_EQ(DescriviSoggetto(rowOf(*c.subject), c.bold, c.foreign, c.marital, c.copy, c.identity),
        u8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Vectors, DescriviSoggettoTest,
    ::testing::Values(
        SubjectCase { "person_full_identity", &kS1, false, false, true, false, true,
            "ROSSI Mario, nato a Roma (RM) il giorno 9 aprile 1980, residente in Sant'Angelo Lodigiano (LO), "
            "Via Roma "
            "n. 12, codice fiscale RSS MRA 80D09 H501V, coniugato in regime di separazione dei beni, carta "
            "d'identità "
            "n. AX1234567 rilasciata da Comune di Roma in data 03/05/2019 con scadenza il 09/04/2029" },
        SubjectCase { "person_copy_attached", &kS1, false, false, false, true, true,
            "ROSSI Mario, nato a Roma (RM) il giorno 9 aprile 1980, residente in Sant'Angelo Lodigiano (LO), "
            "Via Roma "
            "n. 12, codice fiscale RSS MRA 80D09 H501V, del quale si allega fotocopia semplice di un "
            "documento "
            "identificativo in corso di validità" },
        SubjectCase { "person_bold", &kS1, true, false, false, false, false,
            "\\b ROSSI Mario\\b0, nato a Roma (RM) il giorno 9 aprile 1980, residente in Sant'Angelo "
            "Lodigiano (LO), "
            "Via Roma n. 12, codice fiscale RSS MRA 80D09 H501V" },
        SubjectCase { "woman_abroad_empty_sex", &kS2, false, false, true, false, true,
            "MULLER Anna, nata in Germania il giorno 1° marzo 1975, residente in Città Di Castello (PG), "
            "codice "
            "fiscale MLLNNA75C41Z112, nubile, di cittadinanza tedesca, passaporto n. C01X00T47 rilasciato da "
            "Stadt "
            "Munchen in data 01/01/2018, rappresentata da Avv. Luca Neri" },
        SubjectCase { "woman_abroad_foreign_province_shown", &kS2, false, true, true, false, true,
            "MULLER Anna, nata in Germania (EE) il giorno 1° marzo 1975, residente in Città Di Castello "
            "(PG), codice "
            "fiscale MLLNNA75C41Z112, nubile, di cittadinanza tedesca, passaporto n. C01X00T47 rilasciato da "
            "Stadt "
            "Munchen in data 01/01/2018, rappresentata da Avv. Luca Neri" },
        SubjectCase { "woman_copy_attached", &kS2, false, false, false, true, true,
            "MULLER Anna, nata in Germania il giorno 1° marzo 1975, residente in Città Di Castello (PG), "
            "codice "
            "fiscale MLLNNA75C41Z112, di cittadinanza tedesca, della quale si allega fotocopia semplice di "
            "un "
            "documento identificativo in corso di validità, rappresentata da Avv. Luca Neri" },
        SubjectCase { "expiry_without_authority", &kS4, false, false, true, false, true,
            "VERDI, residente in Roma, vedovo, patente auto n. U1 con scadenza il 02/02/2030" },
        SubjectCase {
            "no_marital_no_identity", &kS4, false, false, false, false, false, "VERDI, residente in Roma" },
        SubjectCase { "company", &kC1, false, false, true, false, true,
            "EDILNORD S.R.L., con sede legale in Milano (MI), Corso Buenos Aires n. 3, iscritta presso il "
            "Tribunale di "
            "Milano, Reg. Imp. MI-123456, R.E.A. n. 1234567, codice fiscale 01234567890, partita IVA "
            "01234567890, "
            "rappresentata da Giovanni Bianchi, in qualità di promissaria acquirente" },
        SubjectCase { "company_without_town_or_court", &kC3, false, false, true, false, true,
            "ALFA S.P.A., partita IVA 999" },
        SubjectCase { "rtf_values_escaped", &kRtf, true, false, true, false, true,
            "\\b ROSSI \\{SRL\\} Niccol\\u242?\\b0, residente in Forl\\u236?, Via C:\\\\dati" }),
    [](const auto& info) { return std::string(info.param.name); });

// Appends the rows in the order given, which is the order the lists and names are expected in.
CaseSnapshot subjects(const QList<Fields>& rows)
{
    SnapshotTable table;
    for (const Fields& f : rows)
        table.append(rowOf(f));
    CaseSnapshot snapshot;
    snapshot.setTable(QStringLiteral("SOGGETTI"), table);
    return snapshot;
}

// TIPO separates two kinds of subject. This row and the next two have kind 1 and kSD has kind 2,
// so a list of one kind can be told from a list of everybody.
const Fields kSA = { { "NATURA", "PERSONA FISICA" }, { "COGNOME-RAGSOC", "BIANCHI" }, { "NOME", "Anna" },
    { "SESSO", "FEMMINILE" }, { "LDIRES", "COMO" }, { "PDIRES", "CO" }, { "TIPO", 1 } };
// A company with a NOME: the value x must not turn up in the expected texts, where the company
// goes by COGNOME-RAGSOC alone.
const Fields kSB = { { "NATURA", "PERSONA GIURIDICA" }, { "COGNOME-RAGSOC", "EDILNORD S.R.L." },
    { "NOME", "x" }, { "TIPO", 1 } };
const Fields kSC = { { "NATURA", "PERSONA FISICA" }, { "COGNOME-RAGSOC", "ROSSI" }, { "NOME", "Mario" },
    { "SESSO", "MASCHILE" }, { "CODFIS", "RSSMRA80D09H501V" }, { "TIPO", 1 } };
const Fields kSD
    = { { "NATURA", "PERSONA FISICA" }, { "COGNOME-RAGSOC", "VERDI" }, { "NOME", "Gino" }, { "TIPO", 2 } };

// The ending depends on the position: a semicolon after each entry before the next to last, an e
// after the next to last, nothing after the last. With three subjects this gives BIANCHI; then
// EDILNORD e then ROSSI; with two, BIANCHI already takes the e.
TEST(DescriviSoggettiTest, ListsEverySubjectWithItsTerminator)
{
    EXPECT_EQ(DescriviSoggetti(subjects({ kSA, kSB, kSC }), false, false, true),
        u8(" - BIANCHI Anna, residente in Como (CO);\r\n - EDILNORD S.R.L. e\r\n - ROSSI Mario, codice "
           "fiscale RSS MRA "
           "80D09 H501V"));
    // In the bold form \par and \pard take the place of the line breaks, and the names are
    // enclosed in bold marks.
    EXPECT_EQ(DescriviSoggetti(subjects({ kSA, kSB, kSC }), true, false, true),
        u8("\\pard - \\b BIANCHI Anna\\b0, residente in Como (CO);\\par\\pard - \\b EDILNORD S.R.L.\\b0 "
           "e\\par\\pard - "
           "\\b ROSSI Mario\\b0, codice fiscale RSS MRA 80D09 H501V"));
    EXPECT_EQ(DescriviSoggetti(subjects({ kSA, kSC }), false, false, true),
        u8(" - BIANCHI Anna, residente in Como (CO) e\r\n - ROSSI Mario, codice fiscale RSS MRA 80D09 "
           "H501V"));
    EXPECT_EQ(DescriviSoggetti(subjects({ kSC }), false, false, true),
        u8(" - ROSSI Mario, codice fiscale RSS MRA 80D09 H501V"));
    // An empty table gives an empty text, with no dash or terminator left over.
    EXPECT_EQ(DescriviSoggetti(subjects({}), false, false, true), QString());
}

TEST(ElencaNominativiSoggettiTest, JoinsTheNamesOfOneKind)
{
    const CaseSnapshot all = subjects({ kSA, kSB, kSC, kSD });
    // The second argument chooses the kind, false for TIPO 1 and true for TIPO 2, so VERDI is
    // missing here. The third chooses the joining: true uses commas and a final e, false puts a
    // dash between the names.
    EXPECT_EQ(ElencaNominativiSoggetti(all, false, true), u8("BIANCHI Anna, EDILNORD S.R.L. e ROSSI Mario"));
    EXPECT_EQ(
        ElencaNominativiSoggetti(all, false, false), u8("BIANCHI Anna - EDILNORD S.R.L. - ROSSI Mario"));
    EXPECT_EQ(ElencaNominativiSoggetti(all, true, true), u8("VERDI Gino"));
    EXPECT_EQ(
        ElencaNominativiSoggetti(subjects({ kSA, kSB }), false, true), u8("BIANCHI Anna e EDILNORD S.R.L."));
    EXPECT_EQ(ElencaNominativiSoggetti(subjects({}), false, true), QString());
    // Counts follow the same choice of kind: three of the four rows have TIPO 1 and one has TIPO
    // 2.
    EXPECT_EQ(ContaSoggettiTipo(all, false), 3);
    EXPECT_EQ(ContaSoggettiTipo(all, true), 1);
}

// LDINAS already carries its province and a full stop. The expected text has Bergamo (BG) once, so
// the ending has to be removed before PDINAS is added. Residence and office lie in different
// towns, which shows which of them a text uses.
const Fields kT1 = { { "TITOLOPROFESSIONALE", "Geometra" }, { "NOME", "Luca" }, { "COGNOME-RAGSOC", "Verdi" },
    { "SESSO", "MASCHILE" }, { "LDINAS", "BERGAMO (BG)." }, { "PDINAS", "BG" },
    { "DDINAS", QDate(1970, 12, 1) }, { "LDIRES", "REGGIO NELL'EMILIA" }, { "PDIRES", "RE" },
    { "IDIRES", "Via Emilia" }, { "NCIVICODIRES", "7" }, { "CODFIS", "VRDLCU70T01A794K" },
    { "PIVA", "01234560167" }, { "LSEDELEG", "BERGAMO" }, { "PSEDELEG", "BG" },
    { "ISEDELEG", "Piazza Pontida" }, { "NCIVICOSEDELEG", "2/A" },
    { "ALBO", "Albo Professionale dei Geometri e Geometri Laureati della Provincia di Bergamo" },
    { "NUMEROALBO", "1234" }, { "ASSICURAZIONEPRESSO", "Assicurazioni Alfa S.p.A." },
    { "ASSICURAZIONENUMERO", "99887" }, { "ASSICURAZIONEDATA", QDate(2025, 12, 31) } };

// Has no residence, tax codes or insurance, and those clauses must vanish without stray commas.
// The office has a number but no street, so the 9 is not written. ALBO starts with a feminine noun
// here and calls for nella Sezione, where kT1 has all'Albo.
const Fields kT2 = { { "TITOLOPROFESSIONALE", "Agente Immobiliare" }, { "NOME", "Sara" },
    { "COGNOME-RAGSOC", "Neri" }, { "SESSO", "FEMMINILE" }, { "LDINAS", "SVIZZERA" }, { "PDINAS", "EE" },
    { "DDINAS", QDate(1985, 6, 15) }, { "LSEDELEG", "COMO" }, { "NCIVICOSEDELEG", "9" },
    { "ALBO", "Sezione degli Agenti Immobiliari del Registro delle Imprese di Como" },
    { "NUMEROALBO", "CO-55" } };

// Takes the list by value, so the original constant keeps the field. The names are char pointers,
// hence qstrcmp: == would compare addresses, not letters. A name that is not in the list leaves
// the copy as it was.
Fields without(Fields fields, const char* name)
{
    fields.removeIf([name](const auto& f) { return qstrcmp(f.first, name) == 0; });
    return fields;
}

// The technician's table gets a single row, built from the given fields.
CaseSnapshot technician(const Fields& fields)
{
    CaseSnapshot snapshot;
    snapshot.setTable(QStringLiteral("PROFESSIONISTA"), { rowOf(fields) });
    return snapshot;
}

// Constants at this level are initialised in the order they are written, so these two have to stay
// below kT1, which they copy.
const Fields kT1NoNumber = without(kT1, "NUMEROALBO");
const Fields kT1NoExpiry = without(kT1, "ASSICURAZIONEDATA");

// One vector: the field list, the three switches in the order DescriviProfessionista takes them,
// and the expected sentence.
struct TechnicianCase
{
    const char* name;
    const Fields* technician;
    bool bold;
    // Leaves out birth, residence and tax codes, and keeps the office, the register and the
    // insurance.
    bool brief;
    // Stops after title, first name and surname; it can be combined with bold.
    bool nameOnly;
    const char* expected;
};

void PrintTo(const TechnicianCase& c, std::ostream* os) { *os << c.name; }

class DescriviProfessionistaTest : public ::testing::TestWithParam<TechnicianCase>
{
};

TEST_P(DescriviProfessionistaTest, WritesTheSentence)
{
    const TechnicianCase& c = GetParam();
    EXPECT_EQ(DescriviProfessionista(technician(*c.technician), c.bold, c.brief, c.nameOnly), u8(c.expected));
}

// An empty detail removes its own clause and nothing else: without NUMEROALBO the words al n. 1234
// go and the insurance still follows, and without the expiry date the sentence ends at the policy
// number.
INSTANTIATE_TEST_SUITE_P(Vectors, DescriviProfessionistaTest,
    ::testing::Values(TechnicianCase { "full", &kT1, false, false, false,
                          "Geometra Luca Verdi, nato a Bergamo (BG) il giorno 1° dicembre 1970, residente in "
                          "Reggio Nell'Emilia (RE), "
                          "Via Emilia n. 7, codice fiscale VRD LCU 70T01 A794K, partita IVA 01234560167, con "
                          "studio in Bergamo (BG), "
                          "Piazza Pontida n. 2/A, iscritto all'Albo Professionale dei Geometri e Geometri "
                          "Laureati della Provincia "
                          "di Bergamo al n. 1234, assicurato con la compagnia Assicurazioni Alfa S.p.A., "
                          "polizza n. 99887, con "
                          "scadenza in data 31/12/2025" },
        TechnicianCase { "brief", &kT1, false, true, false,
            "Geometra Luca Verdi, con studio in Bergamo (BG), Piazza Pontida n. 2/A, iscritto all'Albo "
            "Professionale "
            "dei Geometri e Geometri Laureati della Provincia di Bergamo al n. 1234, assicurato con la "
            "compagnia "
            "Assicurazioni Alfa S.p.A., polizza n. 99887, con scadenza in data 31/12/2025" },
        TechnicianCase { "name_only", &kT1, false, false, true, "Geometra Luca Verdi" },
        TechnicianCase { "name_only_bold", &kT1, true, false, true, "\\b Geometra Luca Verdi\\b0" },
        TechnicianCase { "register_number_empty", &kT1NoNumber, false, true, false,
            "Geometra Luca Verdi, con studio in Bergamo (BG), Piazza Pontida n. 2/A, iscritto all'Albo "
            "Professionale "
            "dei Geometri e Geometri Laureati della Provincia di Bergamo, assicurato con la compagnia "
            "Assicurazioni "
            "Alfa S.p.A., polizza n. 99887, con scadenza in data 31/12/2025" },
        TechnicianCase { "insurance_expiry_empty", &kT1NoExpiry, false, true, false,
            "Geometra Luca Verdi, con studio in Bergamo (BG), Piazza Pontida n. 2/A, iscritto all'Albo "
            "Professionale "
            "dei Geometri e Geometri Laureati della Provincia di Bergamo al n. 1234, assicurato con la "
            "compagnia "
            "Assicurazioni Alfa S.p.A., polizza n. 99887" },
        TechnicianCase { "estate_agent_abroad", &kT2, false, false, false,
            "Agente Immobiliare Sara Neri, nata in Svizzera il giorno 15 giugno 1985, con studio in Como, "
            "iscritta "
            "nella Sezione degli Agenti Immobiliari del Registro delle Imprese di Como al n. CO-55" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SostituisciVariabiliProfessionistaTest, ReplacesTheThreePlaceholders)
{
    // Two of the placeholders stand in one text, so a single call has to replace both and leave
    // the words around them alone.
    const QString text
        = QStringLiteral("$ILSOTTOSCRITTOPROFESSIONISTA$ $DATI-BREVI-PROFESSIONISTA$, dopo aver acquisito");
    EXPECT_EQ(SostituisciVariabiliProfessionista(technician(kT2), text),
        u8("La sottoscritta Agente Immobiliare Sara Neri, con studio in Como, iscritta nella Sezione degli "
           "Agenti "
           "Immobiliari del Registro delle Imprese di Como al n. CO-55, dopo aver acquisito"));
    // Without SESSO the opening falls to the masculine Il sottoscritto.
    EXPECT_TRUE(SostituisciVariabiliProfessionista(technician(without(kT1, "SESSO")), text)
                    .startsWith(QStringLiteral("Il sottoscritto Geometra Luca Verdi, con studio")));
    // The long placeholder must give the same text as the full description with all switches off,
    // so the two cannot drift apart.
    EXPECT_EQ(SostituisciVariabiliProfessionista(technician(kT2), QStringLiteral("$DATI-PROFESSIONISTA$")),
        DescriviProfessionista(technician(kT2), false, false, false));
    // The office town comes first: kT1 lives in Reggio Nell'Emilia, but the result is Bergamo. The
    // row below has a residence only, which is then used, with its (MB) and full stop cut off.
    EXPECT_EQ(LuogoSedeOResidenza(rowOf(kT1)), QStringLiteral("Bergamo"));
    EXPECT_EQ(LuogoSedeOResidenza(rowOf({ { "LDIRES", "MONZA (MB)." } })), QStringLiteral("Monza"));
}

TEST(DescriviUbicazioneTest, WritesTownProvinceAndStreet)
{
    CaseSnapshot snapshot;
    snapshot.setTable(QStringLiteral("DATI"),
        { rowOf({ { "COMUNE", u8("CANTÙ") }, { "PROVINCIA", "CO" }, { "INDIRIZZO", "Via Roma" },
            { "NCIVICO", "3" } }) });
    EXPECT_EQ(DescriviUbicazione(snapshot), u8("Cantù (CO), Via Roma n. 3"));
    // Setting the table again replaces the earlier row, so nothing of Cantù remains.
    snapshot.setTable(QStringLiteral("DATI"), { rowOf({ { "COMUNE", "COMO" } }) });
    // The brackets and the comma belong to the fixed frame of the text and stay when province and
    // street are missing.
    EXPECT_EQ(DescriviUbicazione(snapshot), QStringLiteral("Como (), "));
}

// Properties without QUOTETESTO are skipped, so the first row gives no line. The third has quotas
// but an empty SUB, and its line goes without the sub. part. Line breaks stand between the lines,
// not after the last.
TEST(DescriviQuoteImmobiliTest, OneLinePerPropertyWithQuotas)
{
    CaseSnapshot snapshot;
    snapshot.setTable(QStringLiteral("IMMOBILI"),
        SnapshotRows({ "FOGLIO", "MAPPALE", "SUB", "QUOTETESTO" })
            .add({ "1", "10", "", "" })
            .add({ "2", "20", "3", "1/2 ROSSI Mario" })
            .add({ "4", "40", "", "1/1 BIANCHI Anna" })
            .rows());
    EXPECT_EQ(DescriviQuoteImmobili(snapshot),
        QStringLiteral("- Foglio 2, particella 20, sub. 3: 1/2 ROSSI Mario\r\n- Foglio 4, particella 40: 1/1 "
                       "BIANCHI Anna"));
    // A table that lacks the quota column counts as having no quotas and gives an empty text
    // instead of failing.
    snapshot.setTable(QStringLiteral("IMMOBILI"), SnapshotRows({ "FOGLIO" }).add({ "1" }).rows());
    EXPECT_EQ(DescriviQuoteImmobili(snapshot), QString());
}

TEST(CaseSnapshotTest, CopiesRowsInCaseOrderWithoutMovingTheDataSet)
{
    dataset::DataSet subjectsSet;
    // The field definitions have to be in place before createDataSet builds the data set from
    // them.
    DefinisciCampiSoggetti(subjectsSet);
    subjectsSet.createDataSet();
    const auto add = [&](int kind, const char* surname) {
        subjectsSet.append();
        subjectsSet.fieldByName(QStringLiteral("TIPO"))->setValue(kind);
        subjectsSet.fieldByName(QStringLiteral("COGNOME-RAGSOC"))->setValue(QLatin1String(surname));
        subjectsSet.post();
    };
    // The rows go in against the expected order, so a snapshot that followed the order of entry
    // would be noticed.
    add(2, "ZETA");
    add(1, "BETA");
    add(1, "ALFA");
    subjectsSet.setRecNo(2);
    subjectsSet.setFilter(QStringLiteral("TIPO = 1"));
    subjectsSet.setFiltered(true);
    // Read after the filter is on, since filtering may change the number of the current record;
    // the later comparison needs the position from just before the copy.
    const int recNo = subjectsSet.recNo();

    const CaseSnapshot snapshot
        = CaseSnapshot::fromDataSets({ { QStringLiteral("SOGGETTI"), &subjectsSet } });
    QStringList names;
    // Table and field names are given in small letters here and in capitals above, so both lookups
    // have to ignore case.
    for (const SnapshotRow& row : snapshot.table(QStringLiteral("soggetti")))
        names << row.text(QStringLiteral("cognome-ragsoc"));
    EXPECT_EQ(names, QStringList({ "ALFA", "BETA", "ZETA" })); // index order, filter not applied
    EXPECT_EQ(subjectsSet.recNo(), recNo);
    EXPECT_TRUE(subjectsSet.isFiltered());
    // With the filter still working the data set shows the two rows of TIPO 1, although the
    // snapshot took all three.
    EXPECT_EQ(subjectsSet.recordCount(), 2);
}

TEST(CaseSnapshotTest, ReadsACaseFolderAndRefusesADamagedFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(CreaPraticaVuota(dir.path(), dataset::DataPacket {}));
    CaseSnapshot snapshot;
    QString error;
    ASSERT_TRUE(CaseSnapshot::fromFolder(dir.path(), snapshot, &error)) << error.toStdString();
    EXPECT_EQ(snapshot.table(QStringLiteral("DATI")).size(), 1);
    // Tells a table that is present but empty from one that was not read, since the row list alone
    // could look the same.
    EXPECT_TRUE(snapshot.hasTable(QStringLiteral("ALLEGATI")));
    EXPECT_TRUE(snapshot.table(QStringLiteral("ALLEGATI")).isEmpty());
    // An empty case is not blank throughout: its DATI record comes with a text in CONCLUSIONI.
    EXPECT_FALSE(snapshot.record(QStringLiteral("DATI")).text(QStringLiteral("CONCLUSIONI")).isEmpty());

    // Truncate removes the valid content, leaving an XML start whose elements are never closed.
    QFile damaged(dir.filePath(QStringLiteral("SOGGETTI.XML")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("<DATAPACKET><METADATA>");
    // Closing writes the buffered bytes to disk, so the reading below meets the damaged text.
    damaged.close();
    EXPECT_FALSE(CaseSnapshot::fromFolder(dir.path(), snapshot, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
