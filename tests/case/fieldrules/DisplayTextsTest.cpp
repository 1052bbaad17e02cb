#include "case/core/CaseDisplayTexts.h"

#include "platform/dataset/DataSet.h"

#include <gtest/gtest.h>

using namespace casetexts;

namespace {

struct DocumentCase {
    const char* name;
    IdentityDocument document;
    bool withExpiry;
    const char* expected;
};

class IdentityDocumentText : public ::testing::TestWithParam<DocumentCase> { };

TEST_P(IdentityDocumentText, IsComposedFromTheFields)
{
    const DocumentCase& c = GetParam();
    EXPECT_EQ(identityDocumentText(c.document, c.withExpiry), QString::fromUtf8(c.expected));
}

const DocumentCase kDocuments[] = {
    { "identity_card", { "Carta d'identità", "AB123", "Comune di Lodi", "01/02/2020", "" }, true,
        "Carta d'identità n. AB123 rilasciata da Comune di Lodi in data 01/02/2020" },
    { "passport_is_masculine", { "Passaporto", "YA1", "Questura", "01/02/2020", "01/02/2030" }, true,
        "Passaporto n. YA1 rilasciato da Questura in data 01/02/2020 con scadenza il 01/02/2030" },
    { "passport_any_case", { "PASSAPORTO", "YA1", "Questura", "01/02/2020", "" }, true,
        "PASSAPORTO n. YA1 rilasciato da Questura in data 01/02/2020" },
    { "type_without_number_is_empty", { "Patente", "", "Prefettura", "01/02/2020", "01/02/2030" }, true, "" },
    { "issuer_without_date_is_left_out", { "Patente", "P9", "Prefettura", "", "01/02/2030" }, true,
        "Patente n. P9 con scadenza il 01/02/2030" },
    { "technician_has_no_expiry", { "Patente", "P9", "Prefettura", "03/04/2021", "01/02/2030" }, false,
        "Patente n. P9 rilasciata da Prefettura in data 03/04/2021" },
};

INSTANTIATE_TEST_SUITE_P(Texts, IdentityDocumentText, ::testing::ValuesIn(kDocuments),
    [](const auto& info) { return std::string(info.param.name); });

struct RegistrationCase {
    const char* name;
    const char *place, *date, *number, *volume;
    const char* expected;
};

class RegistrationText : public ::testing::TestWithParam<RegistrationCase> { };

TEST_P(RegistrationText, IsComposedFromTheFields)
{
    const RegistrationCase& c = GetParam();
    EXPECT_EQ(registrationText(c.place, c.date, c.number, c.volume), QString::fromUtf8(c.expected));
}

const RegistrationCase kRegistrations[] = {
    { "all_empty", "", "", "", "", "" },
    { "only_volume_has_no_slash", "", "", "", "12", "Registrato al Vol. 12" },
    { "only_number", "", "", "345", "", "Registrato al Num. 345" },
    { "everything", "Lodi", "05/06/2019", "345", "12", "Registrato a Lodi il 05/06/2019 al Num. 345 / Vol. 12" },
    { "place_and_date", "Lodi", "05/06/2019", "", "", "Registrato a Lodi il 05/06/2019" },
};

INSTANTIATE_TEST_SUITE_P(Texts, RegistrationText, ::testing::ValuesIn(kRegistrations),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeedColumns, TranscriptionTypeAndOtherDocumentation)
{
    EXPECT_EQ(transcriptionText("", ""), QString());
    EXPECT_EQ(transcriptionText("Milano 1", ""), QStringLiteral("Trascritto a Milano 1"));
    EXPECT_EQ(transcriptionText("", "07/08/2018"), QStringLiteral("Trascritto il 07/08/2018"));

    EXPECT_EQ(deedTypeText("Altro", "Sentenza"), QStringLiteral("Sentenza"));
    EXPECT_EQ(deedTypeText("Altro", ""), QStringLiteral("Altro"));
    EXPECT_EQ(deedTypeText("Atto di donazione", "Sentenza"), QStringLiteral("Atto di donazione"));

    EXPECT_EQ(otherDocumentDescriptionText("", "nota"), QString());
    EXPECT_EQ(otherDocumentDescriptionText("Certificato ape", ""), QStringLiteral("[CERTIFICATO APE]"));
    EXPECT_EQ(otherDocumentDescriptionText("Certificato ape", "classe G"),
        QStringLiteral("[CERTIFICATO APE]\r\nclasse G"));
}

TEST(DeedColumns, RowVariantsReadTheViewRowWithoutMovingTheCursor)
{
    dataset::DataSet atti;
    atti.setFieldDefs({ dataset::wideString("TIPOLOGIA", 40), dataset::wideString("DESCRIZIONE", 100),
        dataset::wideString("REGISTRATOVOLUME", 10), dataset::date("REGISTRATODATA") });
    atti.createDataSet();
    atti.append();
    atti.fieldByName("TIPOLOGIA")->setAsString("Altro");
    atti.fieldByName("DESCRIZIONE")->setAsString("Sentenza");
    atti.post();
    atti.append();
    atti.fieldByName("TIPOLOGIA")->setAsString("Atto di permuta");
    atti.fieldByName("REGISTRATODATA")->setAsDate(QDate(2019, 6, 5));
    atti.post();
    atti.first();

    EXPECT_EQ(deedTypeTextAt(atti, 0), QStringLiteral("Sentenza"));
    EXPECT_EQ(deedTypeTextAt(atti, 1), QStringLiteral("Atto di permuta"));
    // Missing fields (no REGISTRATOPRESSO in this dataset) read as empty.
    EXPECT_EQ(registrationTextAt(atti, 1), QStringLiteral("Registrato il 05/06/2019"));
    EXPECT_EQ(registrationTextAt(atti, 7), QString());
    EXPECT_EQ(atti.recNo(), 1);
}

} // namespace
