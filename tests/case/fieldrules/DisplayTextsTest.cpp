/*
 * Pins down the Italian sentence that describes an identity document, first from a filled
 * structure and then from the current record of a dataset. The table covers which parts are left
 * out when a field is empty and how the participle agrees with the type. The last test fills a
 * one-row dataset and reads the same wording through subjectDocumentText.
 */
#include "case/core/CaseDisplayTexts.h"
#include "platform/dataset/DataSet.h"

#include <gtest/gtest.h>

using namespace casetexts;

namespace {

struct DocumentCase
{
    const char* name;
    IdentityDocument document;
    // When false, the expiry is left out even if the document has one.
    bool withExpiry;
    const char* expected;
};

class IdentityDocumentText : public ::testing::TestWithParam<DocumentCase>
{
};

TEST_P(IdentityDocumentText, IsComposedFromTheFields)
{
    const DocumentCase& c = GetParam();
    EXPECT_EQ(identityDocumentText(c.document, c.withExpiry), QString::fromUtf8(c.expected));
}

// Fields run type, number, issuer, issue date, expiry. Without a number the whole text is empty;
// the issue part needs both issuer and date, so either one alone is dropped.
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

TEST(IdentityDocumentText, IsReadFromTheCurrentRecordByName)
{
    dataset::DataSet soggetti;
    soggetti.setFieldDefs({ dataset::wideString("TIPODOCCCF", 30), dataset::wideString("NUMDOCCCF", 20),
        dataset::date("DATADOCCCF"), dataset::date("DATASCADENZACCF") });
    // The field definitions have to be in place before this call, and a row has to be appended
    // before its fields can be filled.
    soggetti.createDataSet();
    soggetti.append();
    soggetti.fieldByName("TIPODOCCCF")->setAsString("Patente");
    soggetti.fieldByName("NUMDOCCCF")->setAsString("P9");
    soggetti.fieldByName("DATADOCCCF")->setAsDate(QDate(2019, 6, 5));
    soggetti.fieldByName("DATASCADENZACCF")->setAsDate(QDate(2029, 6, 5));
    soggetti.post();
    // No issuer field in this dataset: the issue part is left out, the expiry stays.
    EXPECT_EQ(subjectDocumentText(soggetti), QStringLiteral("Patente n. P9 con scadenza il 05/06/2029"));
}

} // namespace
