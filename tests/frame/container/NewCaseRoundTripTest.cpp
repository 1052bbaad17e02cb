/*
 * Creates an empty case in a work folder, changes its DATI file, packs the folder into a document
 * and opens that document again in a second folder. The reopened files are then compared with the
 * case schema, and the DATI rows with those held in memory before saving. The steps form one
 * chain: each works on the folder or document left by the one before, so a failed step ends the
 * test.
 */
#include "frame/core/CaseSchema.h"
#include "frame/core/PraticaVuota.h"
#include "frame/core/RoutFile.h"
#include "frame/core/Settaggi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using dataset::DataPacket;

namespace {

// Gives the position of the first field with this name, or -1 when there is none. Callers index a
// row directly with the result, so the name has to exist in the packet.
int indexOf(const DataPacket& packet, const QString& name)
{
    for (qsizetype i = 0; i < packet.fields.size(); ++i) {
        if (packet.fields[i].name == name)
            return int(i);
    }
    return -1;
}

class NewCaseRoundTrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // cTempPath is static and outlives the fixture, so the old value is kept for TearDown to
        // put back for later tests.
        m_saved = Settaggi::cTempPath;
        Settaggi::cTempPath = m_root.filePath("temp");
        QDir().mkpath(Settaggi::cTempPath);
    }
    void TearDown() override { Settaggi::cTempPath = m_saved; }

    QTemporaryDir m_root;
    QString m_saved;
};

TEST_F(NewCaseRoundTrip, SavedAndReopenedHasEveryFileWithItsFields)
{
    // No file exists at this path yet, so the first opening starts from nothing and the second
    // from what was saved.
    const QString document = m_root.filePath("Nuovo documento.KR6");
    QString folder;
    QString error;
    ASSERT_TRUE(ApriDocumento(document, false, folder, &error)) << qPrintable(error);
    ASSERT_TRUE(CreaPraticaVuota(folder, DataPacket {}, &error)) << qPrintable(error);

    // The case window writes DATI back in the plain form, with an edited note; a field that an
    // older or sibling program added travels along untouched.
    DataPacket dati;
    ASSERT_TRUE(dataset::loadPacketFile(folder + "/DATI.XML", dati, &error));
    // Rows are positional lists: a new field definition needs one more value in each row to stay
    // aligned.
    dati.fields.append(dataset::wideString("CAMPOSCONOSCIUTO", 20));
    for (QVariantList& row : dati.rows)
        row.append(QVariant(QStringLiteral("resta cos\u00ec")));
    // Accents, line breaks, quotes, markup characters and the euro sign all depend on correct
    // escaping and encoding in XML.
    const QString note
        = QStringLiteral("Citt\u00e0 di Forl\u00ec\r\nsecondo \"piano\" & <cantina>\r\n\u20ac 1.000");
    dati.rows[0][indexOf(dati, "NOTE")] = note;
    ASSERT_TRUE(dataset::savePacketFile(folder + "/DATI.XML", dati, dataset::PacketFormat::XmlPlain, &error));

    ASSERT_TRUE(SalvaDocumento(folder, document, &error)) << qPrintable(error);
    QString reopened;
    ASSERT_TRUE(ApriDocumento(document, false, reopened, &error)) << qPrintable(error);
    // A different folder shows that the files read below came out of the document, not from the
    // first work folder.
    EXPECT_NE(reopened, folder);

    for (const caseschema::CaseFileSchema& file : caseschema::caseFiles()) {
        DataPacket packet;
        ASSERT_TRUE(dataset::loadPacketFile(reopened + "/" + file.fileName, packet, &error))
            << qPrintable(error);
        // DATI has the extra field at its end, so positions below file.fields.size() still match
        // the schema.
        const qsizetype expectedFields
            = file.fields.size() + (file.fileName == QLatin1String("DATI.XML") ? 1 : 0);
        ASSERT_EQ(packet.fields.size(), expectedFields) << qPrintable(file.fileName);
        for (qsizetype i = 0; i < file.fields.size(); ++i) {
            EXPECT_EQ(packet.fields[i].name, file.fields[i].name) << qPrintable(file.fileName);
            EXPECT_EQ(packet.fields[i].type, file.fields[i].type) << qPrintable(file.fields[i].name);
            EXPECT_EQ(packet.fields[i].size, file.fields[i].size) << qPrintable(file.fields[i].name);
        }
        EXPECT_EQ(packet.rows.size(), file.singleRecord ? 1 : 0) << qPrintable(file.fileName);
    }
    DataPacket back;
    ASSERT_TRUE(dataset::loadPacketFile(reopened + "/DATI.XML", back));
    EXPECT_EQ(back.rows[0][indexOf(back, "NOTE")], QVariant(note));
    EXPECT_EQ(back.rows[0][indexOf(back, "CAMPOSCONOSCIUTO")], QVariant(QStringLiteral("resta cos\u00ec")));
    EXPECT_EQ(back.rows, dati.rows);
}

} // namespace
