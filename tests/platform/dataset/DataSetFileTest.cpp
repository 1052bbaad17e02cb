/*
 * Exercises DataSet saving and loading through real files in temporary directories. makeSubjects
 * builds a dataset with awkward values, and the parameterised test saves it in each file form,
 * checks the first bytes on disk and compares the reloaded packet with the source. The remaining
 * tests cover record order, the auto-increment counter, a file that still carries a change log,
 * and the errors thrown when a file cannot be used. Each test has a directory of its own, so
 * reused file names do not collide.
 */
#include "DataSetTestUtil.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dataset;
using namespace dataset::testing;

namespace {

// A file that cannot be opened reads as empty, so a check that something is absent passes for it
// too. Pair such a check with one for content that must be there.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A subjects-like dataset with one value of every kind the case files use.
std::unique_ptr<DataSet> makeSubjects()
{
    auto ds = std::make_unique<DataSet>();
    ds->setFieldDefs(
        { smallInt("TIPO"), wideString("COGNOME-RAGSOC", 60), autoInc("IDUNICO"), ansiString("PARENTELA", 1),
            date("DDINAS"), boolean("RICHIEDENTE"), dec2("CAPSOC"), wideMemo("NOTE"), picture("FIRMA") });
    ds->createDataSet();
    ds->addIndex("PrimaryIndex", "TIPO;COGNOME-RAGSOC;IDUNICO", IndexOption::Primary | IndexOption::Unique);
    ds->setIndexName("PrimaryIndex");
    const struct
    {
        // The texts include characters that XML has to escape, line ends, a tab and an emoji
        // outside cp1252, so each file form has to encode them and bring them back unchanged.
        int tipo;
        const char* cognome;
        QDate nascita;
        bool richiedente;
        double capitale;
        const char* note;
    } rows[] = {
        { 1, "Perché & <Rossi>", QDate(1970, 1, 31), true, 1234.5, "riga 1\r\nriga 2 \"€\" 😀" },
        { 1, "D'Amico", {}, false, 0, "" },
        { 2, "Àlberti S.r.l.", QDate(2001, 12, 1), false, -0.5, "\t\\" },
    };
    for (const auto& r : rows) {
        // IDUNICO is not assigned in the loop; as an auto-increment field it is numbered by the
        // dataset.
        ds->append();
        ds->fieldByName("TIPO")->setAsInteger(r.tipo);
        ds->fieldByName("COGNOME-RAGSOC")->setAsString(QString::fromUtf8(r.cognome));
        ds->fieldByName("DDINAS")->setAsDate(r.nascita);
        ds->fieldByName("RICHIEDENTE")->setAsBoolean(r.richiedente);
        ds->fieldByName("CAPSOC")->setAsDouble(r.capitale);
        ds->fieldByName("NOTE")->setAsString(QString::fromUtf8(r.note));
        ds->post();
    }
    ds->first();
    ds->edit();
    // PARENTELA and FIRMA are filled in this one record and never assigned in the others, so the
    // round trip covers set and unset values of both.
    ds->fieldByName("PARENTELA")->setAsString("F");
    // The length is given because the data holds a zero byte, at which a plain C string would end
    // after four bytes.
    ds->fieldByName("FIRMA")->setAsBytes(QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10));
    ds->post();
    return ds;
}

struct FormCase
{
    const char* name;
    const char* fileName;
    // The format asked for is not always the one written: Binary with an .xml name, in either
    // case, gives plain XML, while Binary with a .CDS name gives binary. XmlUtf8 is honoured under
    // both extensions.
    PacketFormat requested;
    // Taken as a C string, so an expected prefix cannot contain a zero byte.
    const char* startsWith;
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class DataSetFileForms : public ::testing::TestWithParam<FormCase>
{
protected:
    // GoogleTest creates a new fixture for each case, so every case gets an empty directory, which
    // is removed together with the fixture.
    QTemporaryDir dir;
};

TEST_P(DataSetFileForms, SaveAndLoadGiveTheSameData)
{
    const FormCase& c = GetParam();
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QString::fromLatin1(c.fileName));
    auto source = makeSubjects();
    source->saveToFile(path, c.requested);
    EXPECT_TRUE(readAll(path).startsWith(QByteArray(c.startsWith))) << readAll(path).left(60).toStdString();

    // No field definitions are set on this dataset, so names, types and sizes must all come from
    // the file.
    DataSet loaded;
    loaded.loadFromFile(path);
    const DataPacket a = source->toPacket();
    const DataPacket b = loaded.toPacket();
    EXPECT_EQ(b.rows, a.rows);
    EXPECT_EQ(b.autoIncValue, a.autoIncValue);
    // Fatal, because the loop below indexes both field lists by the same position.
    ASSERT_EQ(b.fields.size(), a.fields.size());
    for (qsizetype i = 0; i < a.fields.size(); ++i) {
        EXPECT_EQ(b.fields[i].name, a.fields[i].name);
        EXPECT_EQ(b.fields[i].type, a.fields[i].type) << a.fields[i].name.toStdString();
        EXPECT_EQ(b.fields[i].size, a.fields[i].size) << a.fields[i].name.toStdString();
    }
    EXPECT_TRUE(loaded.fieldByName("IDUNICO")->isReadOnly());
}

INSTANTIATE_TEST_SUITE_P(Forms, DataSetFileForms,
    ::testing::Values(FormCase { "xml_name_gives_plain_xml", "SOGGETTI.XML", PacketFormat::Binary,
                          "<?xml version=\"1.0\" standalone=\"yes\"?>" },
        FormCase {
            "lower_case_xml_name", "soggetti.xml", PacketFormat::Binary, "<?xml version=\"1.0\" standalone" },
        FormCase {
            "utf8_form", "SOGGETTI.XML", PacketFormat::XmlUtf8, "<?xml version=\"1.0\" encoding=\"UTF-8\"" },
        FormCase { "binary_system_table", "PROFESSIONISTI.CDS", PacketFormat::Binary, "\x96\x19\xE0\xBD" },
        FormCase { "xml_under_a_cds_name", "AUTOUPDATE.CDS", PacketFormat::XmlUtf8, "<?xml" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataSetFile, SaveWritesEveryRecordInPhysicalOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("IPOCATASTALE.XML");
    auto ds = makeList();
    appendRow(*ds, 2, 1, "b");
    appendRow(*ds, 1, 2, "a");
    appendRow(*ds, 1, 1, "c");
    ds->addIndex("PrimaryIndex", "TIPO;ORDINE;IDUNICO", IndexOption::Primary);
    ds->setIndexName("PrimaryIndex");
    // Range and filter together leave just the record \"c\" in view, so a save that walked the
    // visible records would write one row instead of three.
    ds->setRange({ 1 }, { 1 });
    ds->setFilter("ORDINE=1");
    ds->setFiltered(true);
    ds->saveToFile(path);

    DataPacket packet;
    ASSERT_TRUE(loadPacketFile(path, packet));
    QStringList order;
    for (const QVariantList& row : packet.rows)
        order.append(row[3].toString());
    // This is the order of the appendRow calls, not that of PrimaryIndex, which would put \"c\"
    // first.
    EXPECT_EQ(order, (QStringList { "b", "a", "c" }));
    // The counter holds the next value to give out: three records used 1 to 3, so 4 is saved.
    EXPECT_EQ(packet.autoIncValue, 4);
}

TEST(DataSetFile, AutoIncrementValuesAreNotReusedAcrossSaves)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ATTI.XML");
    auto ds = makeList();
    appendRow(*ds, 1);
    appendRow(*ds, 2);
    appendRow(*ds, 3);
    ds->last();
    // Removes the record with the highest number before the save, so the saved counter is the only
    // trace of value 3.
    ds->deleteRecord();
    ds->mergeChangeLog();
    ds->saveToFile(path);

    DataSet reopened;
    reopened.loadFromFile(path);
    reopened.last();
    reopened.deleteRecord();
    reopened.append();
    reopened.post();
    // After the second deletion only record 1 is left. Numbering from the highest remaining value
    // would give 2; the counter stored in the file gives 4.
    EXPECT_EQ(reopened.fieldByName("IDUNICO")->asInteger(), 4);
}

TEST(DataSetFile, AWindowsFileWithAnUnmergedLogLoadsIntoDefinedFields)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("DATI.XML");
    // Original and deleted rows (RowState 1 and 2) are not visible; 4 and 8 are.
    const QByteArray xml
        = "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
          "<FIELD attrname=\"IDUNICO\" fieldtype=\"i4\" readonly=\"true\" SUBTYPE=\"Autoinc\"/>"
          "<FIELD attrname=\"COMUNE\" fieldtype=\"string.uni\" WIDTH=\"80\"/>"
          "<FIELD attrname=\"VECCHIO\" fieldtype=\"i2\"/>"
          "</FIELDS><PARAMS CHANGE_LOG=\"1 0 4 2 0 8 3 2 1\" AUTOINCVALUE=\"3\" LCID=\"1040\"/>"
          "</METADATA><ROWDATA>"
          "<ROW RowState=\"4\" IDUNICO=\"1\" COMUNE=\"Forl&#236;\" VECCHIO=\"7\"/>"
          "<ROW RowState=\"8\" IDUNICO=\"2\" COMUNE=\"Citt&#224; nuova\"/>"
          "<ROW RowState=\"1\" IDUNICO=\"2\" COMUNE=\"Citt&#224; vecchia\"/>"
          "<ROW RowState=\"2\" IDUNICO=\"9\" COMUNE=\"Cancellata\"/>"
          "</ROWDATA></DATAPACKET>";
    {
        // The inner block closes the file, and so flushes it, before the dataset opens the same
        // path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }
    DataSet ds;
    // The definitions differ from the file on purpose: PROVINCIA is missing from the file and
    // VECCHIO is missing here. Loading must give the union of both, with PROVINCIA null.
    ds.setFieldDefs({ autoInc("IDUNICO"), wideString("COMUNE", 40), wideString("PROVINCIA", 2) });
    ds.loadFromFile(path);
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.fieldByName("COMUNE")->asString(), QStringLiteral("Forlì"));
    EXPECT_EQ(ds.fieldByName("VECCHIO")->asInteger(), 7); // kept, though the program does not define it
    EXPECT_TRUE(ds.fieldByName("PROVINCIA")->isNull());
    // The log in the file is merged while loading, so its entries do not count as pending changes.
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(ds.autoIncValue(), 3);

    // The last visible record is IDUNICO 2, the row with RowState 8; the lookup at the end
    // confirms that the edit landed there.
    ds.last();
    ds.edit();
    ds.fieldByName("PROVINCIA")->setAsString("FC");
    ds.post();
    ds.saveToFile(path);
    const QByteArray saved = readAll(path);
    // The edit made above must be saved as plain data, without a row state or log. The next two
    // checks also prove that the file was read at all.
    EXPECT_FALSE(saved.contains("RowState"));
    EXPECT_FALSE(saved.contains("CHANGE_LOG"));
    EXPECT_TRUE(saved.contains("attrname=\"VECCHIO\""));
    EXPECT_TRUE(saved.contains("LCID=\"1040\""));
    DataSet again;
    again.loadFromFile(path);
    // A lookup of several fields returns their values as one list, in the order in which the
    // fields are named.
    EXPECT_EQ(again.lookup("IDUNICO", 2, "COMUNE;PROVINCIA"),
        QVariant(QVariantList { QStringLiteral("Città nuova"), QStringLiteral("FC") }));
}

TEST(DataSetFile, FailuresThrowWithTheFileNamed)
{
    QTemporaryDir dir;
    DataSet ds;
    try {
        ds.loadFromFile(dir.filePath("MANCA.XML"));
        // Reached only if nothing was thrown. FAIL() records the failure and returns from the
        // test, so it does not pass through the catch block.
        FAIL();
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.kind(), DataSetError::Kind::File);
        EXPECT_TRUE(e.message().contains(QStringLiteral("MANCA.XML"))) << e.what();
    }
    // A failed load must not leave the dataset open and half filled.
    EXPECT_FALSE(ds.isActive());

    const QString damaged = dir.filePath("ROTTO.XML");
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The content stops inside METADATA, so the file exists and opens but its packet is
        // incomplete.
        f.write("<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA>");
    }
    EXPECT_THROW(ds.loadFromFile(damaged), DataSetError);

    auto list = makeList();
    appendRow(*list, 1);
    try {
        // The directories non/esiste were never created, so the save fails on opening the file,
        // and the message must name that file.
        list->saveToFile(dir.filePath("non/esiste/ATTI.XML"));
        FAIL();
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.kind(), DataSetError::Kind::File);
        EXPECT_TRUE(e.message().contains(QStringLiteral("ATTI.XML"))) << e.what();
    }
}

} // namespace
