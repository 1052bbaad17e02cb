/*
 * Checks how SurveyXmlReader turns a survey document into rows, and when it refuses a document as
 * a whole. The builders in surveyxml produce small XML pieces that survey() wraps into a full
 * document; one table pairs such pieces with the expected rows, another lists documents that must
 * give no rows and one fixed message. Further tests take the depth, row and size caps from the
 * reader's own constants and probe them from one or both sides. Each test makes its reader through
 * reader(), which fixes the locale and the municipality lookup.
 */
#include "importers/core/SurveyXmlReader.h"

#include "SurveyXml.h"

#include <QBuffer>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

using namespace surveyxml;

// Gives the decimal comma: "516,46" is read as 516.46, while "516.46.0" is no number and leaves
// the income empty.
const QLocale kItalian(QLocale::Italian, QLocale::Italy);

SurveyXmlReader reader()
{
    return SurveyXmlReader(
        [](const QString& code) {
            // H501 is the one code with a name. For others the lookup returns an empty string, and
            // the row is then expected to keep the code, as with Z999.
            return code == QLatin1String("H501") ? QStringLiteral("ROMA") : QString();
        },
        kItalian);
}

// The values a row holds, "NAME=value" joined by " | ", the empty ones left out.
QString describe(const SurveyRow& r)
{
    // Since filled fields are listed and empty ones left out, comparing this text also catches a
    // value that turns up in a field that should be empty. PROG, the share and the flags are not
    // included; the test checks them separately.
    QStringList out;
    const auto add = [&out](const char* name, const QString& value) {
        if (!value.isEmpty())
            out.append(QLatin1String(name) + QLatin1Char('=') + value);
    };
    // An absent amount gives an empty text and is left out, whereas an amount of zero would show
    // as 0.00. The two cases therefore stay distinguishable.
    const auto money
        = [](const std::optional<double>& v) { return v ? QString::number(*v, 'f', 2) : QString(); };
    add("CATASTO", r.CATASTO);
    add("COMUNE", r.COMUNE);
    add("SEZIONE", r.SEZIONE);
    add("FOGLIO", r.FOGLIO);
    add("MAPPALE", r.MAPPALE);
    add("SUB", r.SUB);
    add("ZONA", r.ZONA);
    add("CATEGORIA", r.CATEGORIA);
    add("CLASSE", r.CLASSE);
    add("CONSISTENZA", r.CONSISTENZA);
    add("RENDITA", money(r.RENDITA));
    add("RAL", money(r.RAL));
    add("UBICAZIONE", r.UBICAZIONE);
    add("NCIVICO", r.NCIVICO);
    add("PIANO", r.PIANO);
    add("GRAFFATO", r.GRAFFATO ? QStringLiteral("1") : QString());
    add("OSSERVAZIONI", r.OSSERVAZIONI);
    return out.join(QLatin1String(" | "));
}

// One piece of XML placed inside the survey element, with the rows it must give. An empty list of
// rows also means that readData must return false.
struct FragmentCase
{
    const char* name;
    QString groups;
    QStringList rows;
};

std::ostream& operator<<(std::ostream& os, const FragmentCase& c) { return os << c.name; }

class SurveyXmlFragments : public ::testing::TestWithParam<FragmentCase>
{
};

TEST_P(SurveyXmlFragments, GiveTheseRows)
{
    SurveyXmlReader r = reader();
    const bool found = r.readData(survey(GetParam().groups));
    QStringList got;
    for (const SurveyRow& row : r.rows())
        got.append(describe(row));
    // Compared before the loop over the defaults, so a wrong number of rows shows up as a readable
    // list of differences.
    EXPECT_EQ(got, GetParam().rows);
    EXPECT_EQ(found, !GetParam().rows.isEmpty());
    for (qsizetype i = 0; i < r.rows().size(); ++i) {
        const SurveyRow& row = r.rows()[i];
        // Rows are numbered from 1 without gaps, across groups and joined identifiers alike: a
        // flat with three identifiers gives 1, 2 and 3.
        EXPECT_EQ(row.PROG, i + 1);
        // The survey pieces carry no share or right, so these are the values the reader fills in
        // by itself: full ownership, 1/1, with the row ticked.
        EXPECT_EQ(row.DIVENDO, 1);
        EXPECT_EQ(row.DIVORE, 1);
        EXPECT_EQ(row.DIRITTO, QStringLiteral("PIENA PROPRIETA'"));
        EXPECT_TRUE(row.IMPORT && row.SELEZIONE);
    }
}

// What flat() gives with its default income. The address is put together from street, number and
// floor, while number and floor also keep their own fields. It must be defined above the table
// that copies it.
const QString kFlatRow
    = QStringLiteral("CATASTO=CF | COMUNE=ROMA | FOGLIO=15 | MAPPALE=21 | SUB=2 | ZONA=1 | "
                     "CATEGORIA=A/2 | CLASSE=3 | CONSISTENZA=vani 5 | RENDITA=516.46 | "
                     "UBICAZIONE=VIA ROMA 3, piano 1 | NCIVICO=3 | PIANO=1");

// Only the first identifier of a flat carries its classification; the later ones give joined rows
// with a note. Surfaces are padded to three, two and two digits but not cut: 1, 5, 0 gives
// 001.05.00 and 1234, 105, 7 gives 1234.105.07. A portion of "-" or nothing adds no suffix to
// MAPPALE. The case outside the survey element closes the element that survey() opened and reopens
// it at the end, so the document stays well formed and only the position of the group matters.
const FragmentCase kFragments[] = {
    { "building_unit", group("F", "H501", flat(identifier("15", "21", "2"))), { kFlatRow } },
    { "three_identifiers_give_two_joined_rows",
        group("F", "H501",
            flat(identifier("15", "21", "2") + identifier("15", "22") + identifier("16", "5", "1"))),
        { kFlatRow,
            "CATASTO=CF | COMUNE=ROMA | FOGLIO=15 | MAPPALE=22 | GRAFFATO=1 | "
            "OSSERVAZIONI=Graffato al precedente progressivo",
            "CATASTO=CF | COMUNE=ROMA | FOGLIO=16 | MAPPALE=5 | SUB=1 | GRAFFATO=1 | "
            "OSSERVAZIONI=Graffato al precedente progressivo" } },
    { "joined_identifier_without_final_one_is_skipped",
        group("F", "H501", flat(identifier("15", "21", "2") + "<DatiIdentificativi/>")), { kFlatRow } },
    { "income_not_a_number_stays_empty", group("F", "H501", flat(identifier("15", "21", "2"), "516.46.0")),
        { QString(kFlatRow).replace(QLatin1String(" | RENDITA=516.46"), QString()) } },
    { "unknown_municipality_keeps_its_code",
        group("F", "Z999", "<ImmobileFabbricati>" + identifier("1", "2") + "</ImmobileFabbricati>", "B"),
        { "CATASTO=CF | COMUNE=Z999 | SEZIONE=B | FOGLIO=1 | MAPPALE=2" } },
    { "unit_without_identifier_gives_no_row",
        group("F", "H501", "<ImmobileFabbricati><DatiClassamentoF/></ImmobileFabbricati>"), {} },
    { "land_portions",
        group("T", "H501",
            parcel(identifier("7", "1234"),
                classification("AA") + classification("AB", "BOSCO CEDUO", "0", "12", "7")
                    + classification("-"))),
        { "CATASTO=CT | COMUNE=ROMA | FOGLIO=7 | MAPPALE=1234 (AA) | CLASSE=2 | CONSISTENZA=001.05.00 | "
          "RENDITA=12.00 | RAL=7.00 | UBICAZIONE=Seminativo",
            "CATASTO=CT | COMUNE=ROMA | FOGLIO=7 | MAPPALE=1234 (AB) | CLASSE=2 | CONSISTENZA=000.12.07 | "
            "RENDITA=12.00 | RAL=7.00 | UBICAZIONE=Bosco ceduo",
            "CATASTO=CT | COMUNE=ROMA | FOGLIO=7 | MAPPALE=1234 | CLASSE=2 | CONSISTENZA=001.05.00 | "
            "RENDITA=12.00 | RAL=7.00 | UBICAZIONE=Seminativo" } },
    { "long_surface_values_stay_whole",
        group("T", "H501", parcel(identifier("7", "9"), classification("", "PRATO", "1234", "105", "7"))),
        { "CATASTO=CT | COMUNE=ROMA | FOGLIO=7 | MAPPALE=9 | CLASSE=2 | CONSISTENZA=1234.105.07 | "
          "RENDITA=12.00 | RAL=7.00 | UBICAZIONE=Prato" } },
    { "parcel_without_classification_gives_no_row", group("T", "H501", parcel(identifier("7", "9"), {})),
        {} },
    { "other_register_is_skipped", group("X", "H501", flat(identifier("15", "21", "2"))), {} },
    { "groups_in_document_order",
        group("T", "H501", parcel(identifier("7", "9"), classification("", "PRATO")))
            + group("F", "H501", flat(identifier("15", "21", "2"))),
        { "CATASTO=CT | COMUNE=ROMA | FOGLIO=7 | MAPPALE=9 | CLASSE=2 | CONSISTENZA=001.05.00 | "
          "RENDITA=12.00 | RAL=7.00 | UBICAZIONE=Prato",
            kFlatRow } },
    { "pretty_printed_values_are_trimmed",
        group("F", "H501",
            "<ImmobileFabbricati>\n  <DatiIdentificativi>\n    <IdentificativoDefinitivo>\n"
            "      <Foglio> 15 </Foglio>\n      <ParticellaNum>\n21\n</ParticellaNum>\n"
            "    </IdentificativoDefinitivo>\n  </DatiIdentificativi>\n</ImmobileFabbricati>"),
        { "CATASTO=CF | COMUNE=ROMA | FOGLIO=15 | MAPPALE=21" } },
    { "groups_outside_the_survey_element_are_not_read",
        "</VisuraSoggettoAttuale><Altro>" + group("F", "H501", flat(identifier("15", "21", "2")))
            + "</Altro><VisuraSoggettoAttuale>",
        {} },
    { "nested_group_is_not_a_group",
        "<Altro>" + group("F", "H501", flat(identifier("15", "21", "2"))) + "</Altro>", {} },
};

// The full name of a case reads SurveyXmlReader/SurveyXmlFragments.GiveTheseRows/building_unit,
// which is what a test filter has to match.
INSTANTIATE_TEST_SUITE_P(SurveyXmlReader, SurveyXmlFragments, ::testing::ValuesIn(kFragments),
    [](const ::testing::TestParamInfo<FragmentCase>& info) { return std::string(info.param.name); });

// Files refused whole: nothing read, the one message of a survey without data.
struct RefusedCase
{
    const char* name;
    QByteArray xml;
};

std::ostream& operator<<(std::ostream& os, const RefusedCase& c) { return os << c.name; }

class SurveyXmlRefused : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(SurveyXmlRefused, ImportsNothing)
{
    SurveyXmlReader r = reader();
    EXPECT_FALSE(r.readData(GetParam().xml));
    // Several documents hold a complete flat before the point where they go wrong, so rows already
    // collected must be dropped, not returned with the error.
    EXPECT_TRUE(r.rows().isEmpty());
    EXPECT_EQ(r.errorString(), QStringLiteral("Nessun dato disponibile nel file selezionato"));
}

QByteArray deeplyNested(int depth)
{
    // The nested elements go just before the closing root tag, after a valid flat. Including the
    // root, depth n reaches level n + 1, so MaxDepth is one level too many and MaxDepth - 1 just
    // fits.
    const QByteArray head = survey(group("F", "H501", flat(identifier("15", "21", "2"))));
    return head.left(head.lastIndexOf("</VisuraSoggetto>")) + QByteArray("<a>").repeated(depth)
        + QByteArray("</a>").repeated(depth) + "</VisuraSoggetto>";
}

// A doctype is refused even when it declares nothing. There mid(38) drops the XML declaration, 38
// characters long, because it may stand only at the very start and would make the document
// malformed for another reason. Cutting 20 bytes removes the closing root tag with its newline, 18
// bytes, and the end of the tag before it; the flat itself stays complete. The entity &euro; is
// not among the five that XML predefines.
const RefusedCase kRefused[] = {
    { "doctype_with_external_entity",
        "<?xml version=\"1.0\"?><!DOCTYPE v [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<VisuraSoggetto><VisuraSoggettoAttuale><GruppoUnitaImmobiliari><CodiceComune>&x;</CodiceComune>"
        "<TipoCatasto>F</TipoCatasto>"
            + identifier("1", "2").toUtf8()
            + "</GruppoUnitaImmobiliari></VisuraSoggettoAttuale></VisuraSoggetto>" },
    { "billion_laughs",
        "<?xml version=\"1.0\"?><!DOCTYPE v [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><VisuraSoggetto>&c;</VisuraSoggetto>" },
    { "plain_doctype",
        "<!DOCTYPE VisuraSoggetto>" + survey(group("F", "H501", flat(identifier("15", "21", "2")))).mid(38) },
    { "not_well_formed_after_rows",
        survey(group("F", "H501", flat(identifier("15", "21", "2")))) + "<oops>" },
    { "unclosed_element", survey(group("F", "H501", flat(identifier("15", "21", "2")))).chopped(20) },
    { "undeclared_entity", survey(group("F", "H501", flat(identifier("15", "21", "2"), "&euro;"))) },
    { "nested_past_the_depth_cap", deeplyNested(SurveyXmlReader::MaxDepth) },
    { "not_xml", "%PDF-1.4 nothing here" },
    { "no_survey_element", "<VisuraSoggetto/>" },
};

INSTANTIATE_TEST_SUITE_P(SurveyXmlReader, SurveyXmlRefused, ::testing::ValuesIn(kRefused),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(SurveyXmlReader, NestingJustWithinTheCapIsRead)
{
    // The root is the first level.
    SurveyXmlReader r = reader();
    EXPECT_TRUE(r.readData(deeplyNested(SurveyXmlReader::MaxDepth - 1)));
    // The extra elements must not disturb the flat that stands before them.
    EXPECT_EQ(r.rows().size(), 1);
}

TEST(SurveyXmlReader, MoreRowsThanTheCapImportNothing)
{
    // The smallest unit that still gives a row: an identifier and no classification. This keeps a
    // document at the row cap reasonably small.
    const QString unit = QStringLiteral("<ImmobileFabbricati>") + identifier("1", "2")
        + QStringLiteral("</ImmobileFabbricati>");
    // 1000 units in each of 100 groups make 100000 rows. The check against MaxRows ties these
    // counts to the cap, so a change of the cap needs a change here too.
    const QString units = unit.repeated(1000);
    QString groups;
    for (int i = 0; i < 100; ++i)
        groups += group("F", "H501", units);
    SurveyXmlReader r = reader();
    EXPECT_TRUE(r.readData(survey(groups)));
    EXPECT_EQ(r.rows().size(), SurveyXmlReader::MaxRows);

    // One row past the cap refuses the document instead of cutting it off at the cap. The same
    // reader is used again, so the rows of the successful read must be gone as well.
    EXPECT_FALSE(r.readData(survey(groups + group("F", "H501", unit))));
    EXPECT_TRUE(r.rows().isEmpty());
}

TEST(SurveyXmlReader, AFileLargerThanTheCapIsNotRead)
{
    // A sequential device has no size to check beforehand: the reader stops while reading.
    class Pipe : public QBuffer
    {
    public:
        // Makes an ordinary memory buffer look like a pipe, so that the size check has to work on
        // the bytes as they arrive.
        bool isSequential() const override { return true; }
    };
    const QByteArray head = survey(group("F", "H501", flat(identifier("15", "21", "2"))));
    QByteArray big = head.left(head.lastIndexOf("</VisuraSoggetto>"));
    // The filler alone is as long as the cap, so the whole document is over it. It is well formed
    // and starts with a valid flat, which leaves its size as the reason for refusing it.
    big += "<Riempitivo>" + QByteArray(SurveyXmlReader::MaxBytes, 'x') + "</Riempitivo></VisuraSoggetto>";
    Pipe pipe;
    pipe.setData(big);
    SurveyXmlReader r = reader();
    EXPECT_FALSE(r.read(pipe));
    EXPECT_TRUE(r.rows().isEmpty());

    // The same bytes from a random-access buffer, whose size can be asked for before reading. Both
    // ways must end with the same result.
    QBuffer file;
    file.setData(big);
    EXPECT_FALSE(r.read(file));
    EXPECT_TRUE(r.rows().isEmpty());
}

TEST(SurveyXmlReader, AnEncodingDeclaredByTheFileIsHonoured)
{
    // The text is ASCII up to here, so its bytes are the same in both encodings and only the
    // declaration has to change.
    QByteArray latin1
        = survey(group("F", "H501", flat(identifier("15", "21", "2")))).replace("UTF-8", "ISO-8859-1");
    // The byte D9 is Ù in ISO-8859-1. Followed by the "<" of the closing tag it is not valid
    // UTF-8, so a reader that ignored the declaration could not give the expected address.
    latin1.replace("VIA ROMA", "VIA CANT\xD9");
    SurveyXmlReader r = reader();
    ASSERT_TRUE(r.readData(latin1));
    EXPECT_EQ(r.rows().first().UBICAZIONE, QStringLiteral("VIA CANTÙ 3, piano 1"));
}

} // namespace
