/*
 * Creates whole case folders on disk and checks the files in them from two sides: as raw XML and
 * as packets read back by the dataset code. EmptyCase builds one folder per test suite and its
 * tests only read it. parse() uses Qt's XML reader, not the dataset loader, so a mistake that
 * writer and loader have in common still shows. The later tests cover the technician copied into a
 * new case and the clean-up after a failed creation; those that write use temporary folders of
 * their own and, where the technicians table is looked up, redirect Settaggi::cSystemPath.
 */
#include "CaseCatalogue.h"
#include "frame/core/PraticaVuota.h"
#include "frame/core/Settaggi.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using dataset::DataPacket;

namespace {

/// One file of the case folder as an XML reader sees it.
struct ParsedFile
{
    QString declaredEncoding;
    // Kept in document order, so that position i can be compared with field i of the catalogue.
    QList<QXmlStreamAttributes> fields;
    QList<QXmlStreamAttributes> rows;
    QXmlStreamAttributes params;
    bool ascii = true;
    // Empty after a complete read, "missing" if the file cannot be opened, otherwise the XML
    // reader's message.
    QString error;
};

ParsedFile parse(const QString& path)
{
    ParsedFile parsed;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        parsed.error = QStringLiteral("missing");
        return parsed;
    }
    const QByteArray bytes = file.readAll();
    // One byte of 0x80 or above clears the flag for good, so accented letters have to be written
    // as character references. The cast matters where char is signed and such a byte would compare
    // as negative.
    for (char c : bytes)
        parsed.ascii = parsed.ascii && uchar(c) < 0x80;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartDocument)
            parsed.declaredEncoding = xml.documentEncoding().toString();
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("FIELD"))
            parsed.fields.append(xml.attributes());
        else if (xml.name() == QLatin1String("ROW"))
            parsed.rows.append(xml.attributes());
        else if (xml.name() == QLatin1String("PARAMS"))
            parsed.params = xml.attributes();
    }
    // atEnd() is also true after malformed XML, so only this check tells a broken file from a
    // finished one.
    if (xml.hasError())
        parsed.error = xml.errorString();
    return parsed;
}

/// The FIELD attributes (other than attrname) that a catalogue code stands for.
QMap<QString, QString> attributesFor(const QString& code)
{
    // For "W40" this is "40", which gives a WIDTH of 80: the width of a wide string counts bytes,
    // two for each UTF-16 unit. The narrow "A40" keeps 40.
    const QString n = code.mid(1);
    if (code.startsWith(u'W'))
        return { { "fieldtype", "string.uni" }, { "WIDTH", QString::number(2 * n.toInt()) } };
    // "AI" also starts with A but is the auto-increment code handled further down, so it is kept
    // out of the sized strings.
    if (code.startsWith(u'A') && code != QLatin1String("AI"))
        return { { "fieldtype", "string" }, { "WIDTH", n } };
    if (code == QLatin1String("M"))
        return { { "fieldtype", "bin.hex" }, { "SUBTYPE", "WideText" } };
    if (code == QLatin1String("I2"))
        return { { "fieldtype", "i2" } };
    if (code == QLatin1String("I4"))
        return { { "fieldtype", "i4" } };
    if (code == QLatin1String("AI"))
        return { { "fieldtype", "i4" }, { "SUBTYPE", "Autoinc" }, { "readonly", "true" } };
    if (code == QLatin1String("B"))
        return { { "fieldtype", "boolean" } };
    if (code == QLatin1String("D"))
        return { { "fieldtype", "date" } };
    if (code == QLatin1String("N2"))
        return { { "fieldtype", "fixed" }, { "DECIMALS", "2" }, { "WIDTH", "32" } };
    if (code == QLatin1String("G"))
        return { { "fieldtype", "bin.hex" }, { "SUBTYPE", "Graphics" } };
    return { { "fieldtype", "?" } };
}

// Attribute order is lost here, so elements compare equal whatever order their attributes were
// written in.
QMap<QString, QString> asMap(const QXmlStreamAttributes& attributes)
{
    QMap<QString, QString> map;
    for (const QXmlStreamAttribute& a : attributes)
        map.insert(a.name().toString(), a.value().toString());
    return map;
}

/// The ROW of each single-record file of a new case (no technician in the table).
const QMap<QString, QMap<QString, QString>> kRows = {
    { "DATI.XML",
        {
            { "CHECKANALISIAMBIENTALE", "0" },
            { "CHECKANALISIIMPIANTI", "0" },
            { "CHECKANALISIIPOCATASTALE", "0" },
            { "CHECKANALISILEGALE", "0" },
            { "CHECKANALISIMANUTENZIONE", "0" },
            { "CHECKANALISISICUREZZA", "0" },
            { "CHECKANALISISTRUTTURALE", "0" },
            { "CHECKANALISIURBANISTICA", "0" },
            { "CONCLUSIONI",
                QStringLiteral(
                    "$ILSOTTOSCRITTOPROFESSIONISTA$ $DATI-BREVI-PROFESSIONISTA$, dopo aver acquisito tutta "
                    "la "
                    "documentazione necessaria, aver svolto le necessarie verifiche presso gli uffici "
                    "presposti ed aver eseguito un accurato sopralluogo presso l'immobile oggetto della "
                    "presente relazione, esprime i seguenti giudizi di conformit\u00e0:") },
            { "QUOTEUNIVOCHE", "TRUE" },
            { "SCOPODUEDILIGENCE",
                QStringLiteral(
                    "La presente relazione di Due Diligence viene redatta allo scopo di evidenziare gli "
                    "elementi che caratterizzano l'immobile esaminato ed \u00e8 finalizzata a verificare, "
                    "sotto il profilo urbanistico, edilizio, catastale ed impiantistico, la conformit\u00e0 "
                    "dell'immobile stesso ai requisiti normativi in vigore ed ai requisiti qualitativi "
                    "previsti. Verranno altres\u00ec evidenziate eventuali difformit\u00e0 e criticit\u00e0 "
                    "che possano impedire l'immediata commercializzazione del bene o il suo utilizzo, "
                    "indicandone i costi per eventuali regolarizzazioni o interventi di manutenzione e "
                    "adeguamento.") },
        } },
    { "OPZIONISTAMPA.XML",
        {
            { "IDUNICO", "1" },
            { "TITOLO1", "RELAZIONE DI" },
            { "SOTTOTITOLO1", "DUE DILIGENCE" },
            { "TITOLO2", "Immobile sito in" },
            { "TITOLO3", "$INDIRIZZO-IMMOBILE$" },
            { "INTESTAZIONE", "$TITOLO1$ $SOTTOTITOLO1$ ($TITOLO2$ $TITOLO3$)" },
        } },
    { "PROFESSIONISTA.XML", { { "CALCCODICE", "TRUE" }, { "SESSO", "MASCHILE" } } },
};

// AUTOINCVALUE is the next number to hand out. The print options row already uses IDUNICO 1, so
// its counter stands at 2; the other auto-increment files of a new case have no rows and expect 1.
const QMap<QString, QString> kAutoInc = { { "OPZIONISTAMPA.XML", "2" } };

// The folder is made once per suite and reached through static members, so the tests must not
// change it. EmptyCaseFile inherits this set-up, and its suite therefore gets a folder of its own.
class EmptyCase : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        QString error;
        // The empty packet means no technicians, so PROFESSIONISTA.XML receives the default row.
        // The outcome is only stored here and is asserted in SetUp().
        s_created = CreaPraticaVuota(s_dir->path(), DataPacket {}, &error);
        s_error = error;
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    // A failed creation stops each test here with the stored message, before it reads an
    // incomplete folder.
    void SetUp() override { ASSERT_TRUE(s_created) << qPrintable(s_error); }

    static QTemporaryDir* s_dir;
    static bool s_created;
    static QString s_error;
};

QTemporaryDir* EmptyCase::s_dir = nullptr;
bool EmptyCase::s_created = false;
QString EmptyCase::s_error;

TEST_F(EmptyCase, HoldsTheTwentyFilesAndNothingElse)
{
    QStringList expected;
    for (const CatalogueFile& f : kCatalogue)
        expected << QString::fromLatin1(f.fileName);
    expected.removeAll("ALLEGATI.XML");
    expected.sort();
    // Both lists are sorted by name. Hidden files and subfolders are listed too, so a leftover of
    // either kind fails the comparison.
    EXPECT_EQ(
        QDir(s_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        expected);
}

class EmptyCaseFile : public EmptyCase, public ::testing::WithParamInterface<CatalogueFile>
{
};

TEST_P(EmptyCaseFile, IsTheUtf8PacketOfItsLayout)
{
    const QString fileName = QString::fromLatin1(GetParam().fileName);
    const ParsedFile parsed = parse(QDir(s_dir->path()).filePath(fileName));
    ASSERT_TRUE(parsed.error.isEmpty()) << qPrintable(parsed.error);
    EXPECT_EQ(parsed.declaredEncoding, QStringLiteral("UTF-8"));
    EXPECT_TRUE(parsed.ascii);

    const QList<CatalogueField> expected = catalogueFields(GetParam());
    ASSERT_EQ(parsed.fields.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QMap<QString, QString> attributes = asMap(parsed.fields[i]);
        // take() removes the name and leaves the other attributes to be compared as a whole, so an
        // unexpected attribute fails just as a missing one does.
        EXPECT_EQ(attributes.take("attrname"), expected[i].name);
        EXPECT_EQ(attributes, attributesFor(expected[i].code)) << qPrintable(expected[i].name);
    }

    // A file that is not in kRows gives an empty map, which means that no ROW is expected.
    const QMap<QString, QString> row = kRows.value(fileName);
    if (row.isEmpty()) {
        EXPECT_TRUE(parsed.rows.isEmpty());
    } else {
        ASSERT_EQ(parsed.rows.size(), 1);
        EXPECT_EQ(asMap(parsed.rows.first()), row);
    }
    // Only a file with an auto-increment field carries the counter. In the others the attribute
    // itself must be absent, not merely empty.
    const bool hasAutoInc = std::any_of(expected.cbegin(), expected.cend(),
        [](const CatalogueField& f) { return f.code == QLatin1String("AI"); });
    if (hasAutoInc)
        EXPECT_EQ(parsed.params.value("AUTOINCVALUE").toString(), kAutoInc.value(fileName, "1"));
    else
        EXPECT_FALSE(parsed.params.hasAttribute("AUTOINCVALUE")); // DATI, PROFESSIONISTA, ...
}

TEST_P(EmptyCaseFile, ReadsBackWithTheSchemaFields)
{
    const QString fileName = QString::fromLatin1(GetParam().fileName);
    DataPacket packet;
    QString error;
    ASSERT_TRUE(dataset::loadPacketFile(QDir(s_dir->path()).filePath(fileName), packet, &error))
        << qPrintable(error);
    const QList<dataset::FieldDef>& fields = caseschema::findCaseFile(fileName)->fields;
    ASSERT_EQ(packet.fields.size(), fields.size());
    // Name, type, size and precision are compared one by one; readOnly and required do not take
    // part.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const dataset::FieldDef& f = packet.fields[i];
        EXPECT_TRUE(f.name == fields[i].name && f.type == fields[i].type && f.size == fields[i].size
            && f.precision == fields[i].precision)
            << qPrintable(fields[i].name);
    }
    // The rows must equal those of the packet built in memory, so the values have to survive the
    // trip through the XML file.
    EXPECT_EQ(packet.rows, emptyCasePacket(*caseschema::findCaseFile(fileName)).rows);
}

// Every file of the catalogue but the register, which a new case does not have.
INSTANTIATE_TEST_SUITE_P(CaseSchema, EmptyCaseFile,
    ::testing::ValuesIn(std::begin(kCatalogue), std::end(kCatalogue) - 1),
    [](const auto& info) { return std::string(info.param.name); });

// --- The technician of a new case -------------------------------------------------------------

DataPacket technicians(int count)
{
    // The columns differ from the case file in ways the copy must handle: one name is in lower
    // case, the title may take 40 characters, and NOTEINTERNE is marked as present only in the
    // table.
    DataPacket table;
    table.fields = {
        dataset::autoInc("IDUNICO"),
        dataset::ansiString("cognome-ragsoc", 80),
        dataset::ansiString("NOME", 60),
        dataset::ansiString("TITOLOPROFESSIONALE", 40),
        dataset::date("DDINAS"),
        dataset::boolean("CALCCODICE"),
        dataset::dec2("ASSICURAZIONEMASSIMALE"),
        dataset::picture("FIRMA"),
        dataset::wideString("NOTEINTERNE", 50),
    };
    for (int i = 0; i < count; ++i) {
        // The values must follow the order of table.fields. Ids start at 7, and the rows are
        // otherwise identical.
        table.rows.append(
            { QVariant(7 + i), QVariant(QStringLiteral("Bianchi")), QVariant(QStringLiteral("Niccol\u00f2")),
                QVariant(QStringLiteral("Geometra iscritto al collegio di Milano")),
                QVariant(QDate(1970, 5, 17)), QVariant(false), QVariant(1500000.5),
                QVariant(QByteArray("\xff\xd8\xff\xe0jpeg")), QVariant(QStringLiteral("solo in tabella")) });
    }
    return table;
}

// Rows are positional, so the schema's field order supplies the index. An unknown name returns a
// valid string and not an empty QVariant; a misspelt field therefore cannot satisfy a check that
// expects an invalid value.
QVariant valueOf(const QVariantList& row, const QString& field)
{
    const auto& fields = caseschema::findCaseFile("PROFESSIONISTA.XML")->fields;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields[i].name == field)
            return row.value(i);
    }
    return QVariant(QStringLiteral("no such field"));
}

TEST(NewCaseTechnician, IsTheOnlyTechnicianOfTheTable)
{
    const QVariantList row = technicianRecord(technicians(1));
    // The table calls this column "cognome-ragsoc", so columns are matched to fields without
    // regard to case.
    EXPECT_EQ(valueOf(row, "COGNOME-RAGSOC"), QVariant(QStringLiteral("Bianchi")));
    EXPECT_EQ(valueOf(row, "NOME"), QVariant(QStringLiteral("Niccol\u00f2")));
    // The 39-character title of the table arrives cut to its first 20 characters.
    EXPECT_EQ(valueOf(row, "TITOLOPROFESSIONALE"), QVariant(QStringLiteral("Geometra iscritto al")));
    EXPECT_EQ(valueOf(row, "DDINAS"), QVariant(QDate(1970, 5, 17)));
    EXPECT_EQ(valueOf(row, "CALCCODICE"), QVariant(false));
    EXPECT_EQ(valueOf(row, "ASSICURAZIONEMASSIMALE"), QVariant(1500000.5));
    EXPECT_EQ(valueOf(row, "FIRMA"), QVariant(QByteArray("\xff\xd8\xff\xe0jpeg")));
    // SESSO stays empty although the default record has a value for it: a technician that is found
    // replaces the defaults and is not merged with them.
    EXPECT_FALSE(valueOf(row, "SESSO").isValid());
    EXPECT_FALSE(valueOf(row, "PEC").isValid());
    int set = 0;
    for (const QVariant& v : row)
        set += v.isValid() ? 1 : 0;
    // The seven values checked above are all there is: neither the table's id 7 nor its internal
    // note reaches the row.
    EXPECT_EQ(set, 7);
}

TEST(NewCaseTechnician, IsTheDefaultWithNoneOrSeveral)
{
    // With no technician or with two there is no single one to take, so the default record is used
    // and the surname stays empty.
    for (int count : { 0, 2 }) {
        const QVariantList row = technicianRecord(technicians(count));
        EXPECT_EQ(valueOf(row, "CALCCODICE"), QVariant(true)) << count;
        EXPECT_EQ(valueOf(row, "SESSO"), QVariant(QStringLiteral("MASCHILE"))) << count;
        EXPECT_FALSE(valueOf(row, "COGNOME-RAGSOC").isValid()) << count;
    }
}

TEST(NewCaseTechnician, IsReadFromTheSystemFolder)
{
    QTemporaryDir system;
    QTemporaryDir work;
    const QString savedSystem = Settaggi::cSystemPath;
    // The overload without a packet reads Professionisti.cds from this static path, so it has to
    // point at the temporary folder before the call. The old value is put back at the end for the
    // tests that follow.
    Settaggi::cSystemPath = system.path();
    QString error;
    ASSERT_TRUE(dataset::savePacketFile(
        system.filePath("Professionisti.cds"), technicians(1), dataset::PacketFormat::Binary, &error));
    ASSERT_TRUE(CreaPraticaVuota(work.path(), &error)) << qPrintable(error);
    DataPacket written;
    ASSERT_TRUE(dataset::loadPacketFile(work.filePath("PROFESSIONISTA.XML"), written));
    ASSERT_EQ(written.rows.size(), 1);
    EXPECT_EQ(valueOf(written.rows.first(), "NOME"), QVariant(QStringLiteral("Niccol\u00f2")));
    Settaggi::cSystemPath = savedSystem;
}

// --- Failures ---------------------------------------------------------------------------------

TEST(NewCaseFailure, WithoutTechniciansTableTheFolderIsRemoved)
{
    QTemporaryDir root;
    const QString savedSystem = Settaggi::cSystemPath;
    // This folder is never created, so the technicians table cannot be read.
    Settaggi::cSystemPath = root.filePath("system");
    const QString work = root.filePath("1");
    QDir().mkpath(work);
    QString error;
    EXPECT_FALSE(CreaPraticaVuota(work, &error));
    EXPECT_TRUE(error.startsWith("Impossibile creare la nuova pratica")) << qPrintable(error);
    // The work folder existed before the call, yet a failure removes the folder itself and not
    // just its contents.
    EXPECT_FALSE(QFileInfo::exists(work));
    Settaggi::cSystemPath = savedSystem;
}

TEST(NewCaseFailure, HalfWayLeavesNoCaseFileBehind)
{
    QTemporaryDir root;
    const QString work = root.filePath("1");
    QDir().mkpath(work + "/ATTI.XML"); // a folder in the way of the sixth file
    QString error;
    // Five files come before ATTI.XML in creation order. The directory of that name makes the
    // sixth fail, and the five already written must be deleted again.
    EXPECT_FALSE(CreaPraticaVuota(work, DataPacket {}, &error));
    EXPECT_FALSE(error.isEmpty());
    // Only files are listed, so the ATTI.XML directory itself may remain.
    EXPECT_EQ(QDir(work).entryList(QDir::Files | QDir::Hidden), QStringList());
}

} // namespace
