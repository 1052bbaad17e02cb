// The case window asking the companion program for data, against a simulated companion on a
// private session bus.

#include "CaseWindowFixture.h"
#include "case/core/CompanionExchange.h"
#include "platform/companion/CompanionLink.h"
#include "support/PrivateSessionBus.h"

#include <QTest>

namespace {

// Initialising a namespace constant registers the environment before main() runs the tests.
// GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new PrivateSessionBus);

class CompanionRequest : public CaseWindowTest
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp() before any window is made, and GoogleTest then does not
        // run the test's body.
        if (!PrivateSessionBus::available())
            GTEST_SKIP() << PrivateSessionBus::why();
        CaseWindowTest::SetUp();
    }

    /// The technician file the simulated companion writes.
    static void writeTechnicianFile()
    {
        dataset::DataSet file;
        QList<dataset::FieldDef> fields;
        for (const char* name : { "COGNOME", "NOME", "LDINAS", "PDINAS", "SESSO", "CODFIS", "LDIRES",
                 "PDIRES", "IDIRES", "NCIVICO", "CAPDIRES", "TELEFONO", "EMAIL", "FAX", "SITO", "PROFESSIO",
                 "PARTITAIVA", "LSEDE", "PSEDE", "ISEDE", "NCIVICOSEDE", "CAPSEDE", "ALBO", "NUMEROALBO",
                 "ASSICURAZIONENUMERO", "ASSICURAZIONEPRESSO" })
            fields << dataset::wideString(QLatin1String(name), 80);
        for (const char* name : { "DDINAS", "DATAALBO", "ASSICURAZIONEDATA" })
            fields << dataset::date(QLatin1String(name));
        fields << dataset::dec2(QStringLiteral("ASSICURAZIONEMASSIMALE"));
        file.setFieldDefs(fields);
        file.createDataSet();
        // Only surname and profession are filled in; the other fields exist but stay empty. The
        // record must be posted before the file is saved.
        file.append();
        file.fieldByName(QStringLiteral("COGNOME"))->setValue(QStringLiteral("Verdi"));
        file.fieldByName(QStringLiteral("PROFESSIO"))->setValue(QStringLiteral("Geometra"));
        file.post();
        file.saveToFile(companionexchange::exchangeFilePath(), dataset::PacketFormat::XmlUtf8);
    }
};

TEST_F(CompanionRequest, WithoutTheCompanionTheUserIsTold)
{
    TPraticaForm* pratica = newCase();
    ASSERT_NE(pratica, nullptr);
    // Drops the texts collected while the case was being opened, so the single box counted below
    // comes from the request.
    m_boxes.clear();
    pratica->RichiestaZeltStudioTecnico(true);
    ASSERT_EQ(m_boxes.texts().size(), 1);
    EXPECT_TRUE(
        m_boxes.texts().first().startsWith(QStringLiteral("ZELT Studio Tecnico non è in esecuzione")));
}

TEST_F(CompanionRequest, TheCompanionsTechnicianReplacesTheCaseTechnician)
{
    TPraticaForm* pratica = newCase();
    ASSERT_NE(pratica, nullptr);
    companion::CompanionLink zelt(PrivateSessionBus::address(), nullptr);
    // The name has to be claimed before the request is made; with nobody holding it, the window
    // would report the companion as not running, as in the test above.
    ASSERT_TRUE(zelt.claimCompanionName());
    QObject::connect(
        &zelt, &companion::CompanionLink::requestReceived, &zelt, [&](companion::Request request) {
            if (request != companion::Request::Technician)
                return;
            // The file comes before the answer, because the answer tells the window that the data
            // is ready to be read.
            writeTechnicianFile();
            zelt.sendAnswer(companion::Answer::Technician);
        });
    m_boxes.clear();

    pratica->RichiestaZeltStudioTecnico(true);

    dataset::DataSet* technician = pratica->ClientDataSetPROFESSIONISTA;
    // The answer arrives through the event loop, which qWait() keeps running. The loop ends once a
    // surname appears, or after 300 turns of 10 ms, about three seconds.
    for (int i = 0;
         i < 300 && technician->fieldByName(QStringLiteral("COGNOME-RAGSOC"))->asString().isEmpty(); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(m_boxes.texts().isEmpty()) << m_boxes.texts().join(u'|').toStdString();
    // The field names differ on the two sides: COGNOME arrives in COGNOME-RAGSOC, and PROFESSIO in
    // TITOLOPROFESSIONALE.
    EXPECT_EQ(technician->fieldByName(QStringLiteral("COGNOME-RAGSOC"))->asString(), QStringLiteral("Verdi"));
    EXPECT_EQ(technician->fieldByName(QStringLiteral("TITOLOPROFESSIONALE"))->asString(),
        QStringLiteral("Geometra"));
    // A count of one shows that the technician was written over the existing record and not
    // appended as another.
    EXPECT_EQ(technician->recordCount(), 1);
}

} // namespace
