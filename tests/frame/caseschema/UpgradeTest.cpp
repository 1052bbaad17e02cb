#include "frame/core/AggiornaDati.h"
#include "frame/core/CaseSchema.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataPacket.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using dataset::DataPacket;
using dataset::FieldDef;

namespace {

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(data), data.size());
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

DataPacket load(const QString& path)
{
    DataPacket packet;
    QString error;
    EXPECT_TRUE(dataset::loadPacketFile(path, packet, &error)) << qPrintable(error);
    return packet;
}

const FieldDef* field(const DataPacket& packet, const QString& name)
{
    for (const FieldDef& f : packet.fields) {
        if (f.name == name)
            return &f;
    }
    return nullptr;
}

QList<int> ids(const DataPacket& packet)
{
    int column = -1;
    for (qsizetype i = 0; i < packet.fields.size(); ++i) {
        if (packet.fields[i].name == QLatin1String("IDUNICO"))
            column = int(i);
    }
    QList<int> result;
    for (const QVariantList& row : packet.rows)
        result << row.value(column).toInt();
    return result;
}

/// A case file of an older document: the current layout with one field narrower.
DataPacket olderFile(const QString& fileName, const QMap<QString, int>& sizes)
{
    DataPacket packet;
    packet.fields = caseschema::findCaseFile(fileName)->fields;
    for (FieldDef& f : packet.fields) {
        if (sizes.contains(f.name))
            f.size = sizes.value(f.name);
    }
    return packet;
}

QVariantList row(const DataPacket& packet, const QMap<QString, QVariant>& values)
{
    QVariantList r(packet.fields.size());
    for (qsizetype i = 0; i < packet.fields.size(); ++i)
        r[i] = values.value(packet.fields[i].name);
    return r;
}

// URBANISTICA.XML as the Windows program wrote it before the field was widened: three records
// with the ids 1, 4 and 5 (2 and 3 deleted, and ids up to 8 handed out already).
const QByteArray kOldUrbanistica
    = "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
      "<FIELD attrname=\"ORDINE\" fieldtype=\"i4\"/><FIELD attrname=\"IDUNICO\" fieldtype=\"i4\" "
      "readonly=\"true\" "
      "SUBTYPE=\"Autoinc\"/><FIELD attrname=\"TIPOPRATICAEDILIZIA\" fieldtype=\"string.uni\" WIDTH=\"100\"/>"
      "<FIELD attrname=\"NUMEROPRATICAEDILIZIA\" fieldtype=\"string.uni\" WIDTH=\"30\"/><FIELD "
      "attrname=\"DATAPRATICAEDILIZIA\" fieldtype=\"date\"/><FIELD attrname=\"NUMERODOCAUTORIZZATIVO\" "
      "fieldtype=\"string.uni\" WIDTH=\"30\"/><FIELD attrname=\"DATADOCAUTORIZZATIVO\" "
      "fieldtype=\"date\"/><FIELD "
      "attrname=\"NOTE\" fieldtype=\"bin.hex\" SUBTYPE=\"WideText\"/><FIELD attrname=\"STAMPAALLEGATI\" "
      "fieldtype=\"boolean\"/></FIELDS><PARAMS AUTOINCVALUE=\"9\"/></METADATA><ROWDATA>"
      "<ROW ORDINE=\"1\" IDUNICO=\"1\" TIPOPRATICAEDILIZIA=\"Licenza edilizia\" "
      "DATAPRATICAEDILIZIA=\"19670304\"/>"
      "<ROW ORDINE=\"2\" IDUNICO=\"5\" TIPOPRATICAEDILIZIA=\"Concessione in sanatoria 47/1985\" "
      "NOTE=\"Pratica n&#176; 12&#013;&#010;ritirata\" STAMPAALLEGATI=\"TRUE\"/>"
      "<ROW ORDINE=\"3\" IDUNICO=\"4\" TIPOPRATICAEDILIZIA=\"Permesso di costruire\"/>"
      "</ROWDATA></DATAPACKET>";

class CaseUpgrade : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(CaseUpgrade, WidensTheFieldAndKeepsEveryIdAndTheCounter)
{
    writeFile(path("URBANISTICA.XML"), kOldUrbanistica);
    const DataPacket before = load(path("URBANISTICA.XML"));
    QString error;
    ASSERT_TRUE(AggiornaStrutturaPratica(m_dir.path(), &error)) << qPrintable(error);

    const QByteArray bytes = readFile(path("URBANISTICA.XML"));
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
    const DataPacket after = load(path("URBANISTICA.XML"));
    EXPECT_EQ(field(after, "TIPOPRATICAEDILIZIA")->size, 150);
    EXPECT_EQ(field(after, "NUMEROPRATICAEDILIZIA")->size, 15);
    EXPECT_EQ(ids(after), (QList<int> { 1, 5, 4 }));
    EXPECT_EQ(after.rows, before.rows);
    EXPECT_EQ(after.autoIncValue, 9);

    // Already upgraded: left exactly as it is.
    const QDateTime stamp = QFileInfo(path("URBANISTICA.XML")).lastModified();
    ASSERT_TRUE(AggiornaStrutturaPratica(m_dir.path(), &error));
    EXPECT_EQ(readFile(path("URBANISTICA.XML")), bytes);
    EXPECT_EQ(QFileInfo(path("URBANISTICA.XML")).lastModified(), stamp);
}

TEST_F(CaseUpgrade, CounterNeverFallsBelowTheHighestId)
{
    DataPacket ipo = olderFile("IPOCATASTALE.XML", { { "DESCRIZIONE", 100 } });
    ipo.rows = { row(
        ipo, { { "TIPO", 3 }, { "ORDINE", 1 }, { "IDUNICO", 7 }, { "DESCRIZIONE", QString(100, u'x') } }) };
    ipo.autoIncValue = 2; // inconsistent: id 7 is taken
    ASSERT_TRUE(dataset::savePacketFile(path("Ipocatastale.xml"), ipo, dataset::PacketFormat::XmlPlain));
    ASSERT_TRUE(AggiornaStrutturaPratica(m_dir.path()));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList { "Ipocatastale.xml" });
    const DataPacket after = load(path("Ipocatastale.xml"));
    EXPECT_EQ(field(after, "DESCRIZIONE")->size, 150);
    EXPECT_EQ(after.rows, ipo.rows);
    EXPECT_EQ(after.autoIncValue, 8);
}

TEST_F(CaseUpgrade, WidensParcelAndConsistencyOfTheProperties)
{
    DataPacket immobili = olderFile("IMMOBILI.XML", { { "MAPPALE", 8 }, { "CONSISTENZA", 9 } });
    immobili.rows = { row(immobili,
        { { "ORDINE", 1 }, { "IDUNICO", 1 }, { "MAPPALE", QStringLiteral("12345678") },
            { "CONSISTENZA", QStringLiteral("5,5 vani") }, { "RENDITA", 1234.56 } }) };
    immobili.autoIncValue = 2;
    ASSERT_TRUE(dataset::savePacketFile(path("IMMOBILI.XML"), immobili, dataset::PacketFormat::XmlPlain));
    ASSERT_TRUE(AggiornaStrutturaPratica(m_dir.path()));
    const DataPacket after = load(path("IMMOBILI.XML"));
    EXPECT_EQ(field(after, "MAPPALE")->size, 12);
    EXPECT_EQ(field(after, "CONSISTENZA")->size, 12);
    EXPECT_EQ(field(after, "FOGLIO")->size, 7);
    EXPECT_EQ(after.rows, immobili.rows);
}

TEST_F(CaseUpgrade, LeavesCurrentAndWiderFilesAloneAndSkipsMissingOnes)
{
    DataPacket urb = olderFile("URBANISTICA.XML", { { "TIPOPRATICAEDILIZIA", 200 } });
    ASSERT_TRUE(dataset::savePacketFile(path("URBANISTICA.XML"), urb, dataset::PacketFormat::XmlPlain));
    const QByteArray bytes = readFile(path("URBANISTICA.XML"));
    QString error;
    EXPECT_TRUE(AggiornaStrutturaPratica(m_dir.path(), &error)) << qPrintable(error);
    EXPECT_EQ(readFile(path("URBANISTICA.XML")), bytes);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList { "URBANISTICA.XML" });
}

TEST_F(CaseUpgrade, ADamagedFileIsReportedAndLeftAsItIs)
{
    writeFile(path("IPOCATASTALE.XML"), "<DATAPACKET Version=\"2.0\"><METADATA><FIEL");
    QString error;
    EXPECT_FALSE(AggiornaStrutturaPratica(m_dir.path(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(path("IPOCATASTALE.XML")), QByteArray("<DATAPACKET Version=\"2.0\"><METADATA><FIEL"));
}

class LetterheadUpgrade : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_saved = Settaggi::cSystemPath;
        Settaggi::cSystemPath = m_dir.path();
    }
    void TearDown() override { Settaggi::cSystemPath = m_saved; }

    DataPacket letterhead(bool withPec) const
    {
        DataPacket packet;
        packet.fields = { dataset::ansiString("RAGIONESOCIALE", 80), dataset::picture("LOGO") };
        if (withPec)
            packet.fields.append(dataset::ansiString("PEC", 80));
        QVariantList r
            = { QVariant(QStringLiteral("Studio Tecnico Rossi")), QVariant(QByteArray("\xff\xd8logo")) };
        if (withPec)
            r.append(QVariant(QStringLiteral("studio@pec.it")));
        packet.rows = { r };
        return packet;
    }

    QTemporaryDir m_dir;
    QString m_saved;
};

TEST_F(LetterheadUpgrade, AddsPecToAnOlderTable)
{
    const DataPacket old = letterhead(false);
    ASSERT_TRUE(
        dataset::savePacketFile(m_dir.filePath("INTESTAZIONE.CDS"), old, dataset::PacketFormat::Binary));
    QString error;
    ASSERT_TRUE(AggiornaStrutturaIntestazione(&error)) << qPrintable(error);
    const DataPacket after = load(m_dir.filePath("INTESTAZIONE.CDS"));
    ASSERT_EQ(after.fields.size(), 3);
    EXPECT_EQ(after.fields[2].name, QStringLiteral("PEC"));
    EXPECT_EQ(after.fields[2].type, dataset::FieldType::String);
    EXPECT_EQ(after.fields[2].size, 80);
    ASSERT_EQ(after.rows.size(), 1);
    EXPECT_EQ(after.rows[0].mid(0, 2), old.rows[0]);
    EXPECT_FALSE(after.rows[0][2].isValid());
}

TEST_F(LetterheadUpgrade, LeavesATableWithPecAndAMissingTableAlone)
{
    EXPECT_TRUE(AggiornaStrutturaIntestazione());
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());

    ASSERT_TRUE(dataset::savePacketFile(
        m_dir.filePath("INTESTAZIONE.CDS"), letterhead(true), dataset::PacketFormat::Binary));
    const QByteArray bytes = readFile(m_dir.filePath("INTESTAZIONE.CDS"));
    EXPECT_TRUE(AggiornaStrutturaIntestazione());
    EXPECT_EQ(readFile(m_dir.filePath("INTESTAZIONE.CDS")), bytes);
}

} // namespace
