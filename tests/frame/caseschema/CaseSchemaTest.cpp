/*
 * Compares the case schema with a catalogue of expected layouts, file by file and field by field,
 * and then pins down rules and values that hold across files. The parameterised test turns each
 * definition back into the catalogue's short codes through codeOf() and indexesOf(), so that
 * layouts compare as plain strings. The later tests read the file list, the attachment register,
 * the defaults and the widened fields directly, with defaultsOf() turning a file's default list
 * into a map. No test changes shared state, so their order does not matter.
 */
#include "frame/core/CaseSchema.h"

#include "CaseCatalogue.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace caseschema;
using dataset::FieldDef;
using dataset::FieldType;

namespace {

// Gives the catalogue's code for a definition: a WideString of size 20 becomes "W20" and a String
// of size 8 "A8". A type without a code yields "?".
QString codeOf(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::WideString:
        return QStringLiteral("W%1").arg(f.size);
    case FieldType::String:
        return QStringLiteral("A%1").arg(f.size);
    case FieldType::WideMemo:
        return QStringLiteral("M");
    case FieldType::SmallInt:
        return QStringLiteral("I2");
    case FieldType::Integer:
        return QStringLiteral("I4");
    case FieldType::AutoInc:
        return QStringLiteral("AI");
    case FieldType::Boolean:
        return QStringLiteral("B");
    case FieldType::Date:
        return QStringLiteral("D");
    case FieldType::Bcd:
        // Only 2 decimals with precision 32 count as N2; any other pair gives "N?", so a wrong
        // scale cannot pass as N2.
        return f.size == 2 && f.precision == 32 ? QStringLiteral("N2") : QStringLiteral("N?");
    case FieldType::Graphic:
        return QStringLiteral("G");
    default:
        return QStringLiteral("?");
    }
}

// Each index becomes its name, if it has one, its fields and its flags, separated by spaces;
// several are joined with commas. The first index of SOGGETTI.XML reads "PrimaryIndex
// TIPO;COGNOME-RAGSOC;NOME;IDUNICO primary unique", and a file without indexes gives an empty
// string.
QString indexesOf(const CaseFileSchema& file)
{
    QStringList parts;
    for (const CaseIndex& index : file.indexes) {
        QStringList words;
        if (!index.name.isEmpty())
            words << index.name;
        words << index.fields;
        if (index.primary)
            words << QStringLiteral("primary");
        if (index.unique)
            words << QStringLiteral("unique");
        parts << words.join(u' ');
    }
    return parts.join(QStringLiteral(", "));
}

class SchemaFile : public ::testing::TestWithParam<CatalogueFile>
{
};

TEST_P(SchemaFile, MatchesTheCatalogue)
{
    const CaseFileSchema* file = findCaseFile(QString::fromLatin1(GetParam().fileName));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fileName, QString::fromLatin1(GetParam().fileName));

    const QList<CatalogueField> expected = catalogueFields(GetParam());
    // The loop below uses one position for both lists, so a different length has to stop the test
    // here. Order counts too: field i must be catalogue field i.
    ASSERT_EQ(file->fields.size(), expected.size());
    QSet<QString> names;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const FieldDef& f = file->fields[i];
        EXPECT_EQ(f.name, expected[i].name) << "field " << i;
        EXPECT_EQ(codeOf(f), expected[i].code) << qPrintable(f.name);
        // Neither flag is set even on auto-increment fields, although the written file marks those
        // readonly.
        EXPECT_FALSE(f.readOnly || f.required) << qPrintable(f.name);
        // A field name may take at most 31 bytes in Latin-1 and may occur once in a file.
        EXPECT_LE(f.name.toLatin1().size(), 31) << qPrintable(f.name);
        EXPECT_FALSE(names.contains(f.name)) << qPrintable(f.name);
        names.insert(f.name);
    }
    EXPECT_EQ(indexesOf(*file), QString::fromLatin1(GetParam().indexes));
}

// GoogleTest appends the returned string to the test's name, so the catalogue names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(CaseSchema, SchemaFile, ::testing::ValuesIn(kCatalogue),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaseSchema, TwentyFilesInCreationOrderWithTheirCreators)
{
    QStringList files;
    QStringList creators;
    for (const CaseFileSchema& f : caseFiles()) {
        files << f.fileName;
        creators << f.creator;
    }
    QStringList expectedFiles;
    for (const CatalogueFile& c : kCatalogue)
        expectedFiles << QString::fromLatin1(c.fileName);
    // Relies on the register being the last entry of the catalogue.
    expectedFiles.removeLast(); // the register is not part of a new case
    EXPECT_EQ(files, expectedFiles);
    EXPECT_EQ(creators,
        (QStringList { "CreaDati", "CreaImmobili", "CreaSoggetti", "CreaIpoCatastale", "CreaUrbanistica",
            "CreaAtti", "CreaCertificazioni", "CreaAltro", "CreaServitu", "CreaVincoli", "CreaDocFoto",
            "CreaSopralluoghi", "CreaOpzioniStampa", "CreaSuperfici", "CreaRegolarizzazioni",
            "CreaStrutturale", "CreaSicurezza", "CreaAmbiente", "CreaManutenzione", "CreaProfessionista" }));
    EXPECT_EQ(attachmentRegister().fileName, QStringLiteral("ALLEGATI.XML"));
}

TEST(CaseSchema, DefaultsNameFieldsOfTheirFileWithTheFieldsTypes)
{
    QStringList single;
    for (const CaseFileSchema& file : caseFiles()) {
        // Defaults fill the one row of a single-record file, so the other files must have none.
        if (file.singleRecord)
            single << file.fileName;
        else
            EXPECT_TRUE(file.defaults.isEmpty()) << qPrintable(file.fileName);
        for (const auto& [name, value] : file.defaults) {
            const FieldDef* f = file.field(name);
            ASSERT_NE(f, nullptr) << qPrintable(file.fileName) << " " << qPrintable(name);
            // The value must have the field's own meta type; one that merely converts to it is not
            // enough.
            EXPECT_EQ(value.metaType(), dataset::valueMetaType(f->type)) << qPrintable(name);
            // Text defaults must fit the declared size. Memo fields are not WideString and skip
            // this check.
            if (f->type == FieldType::WideString) {
                EXPECT_LE(value.toString().size(), f->size) << qPrintable(name);
            }
        }
    }
    EXPECT_EQ(single, (QStringList { "DATI.XML", "OPZIONISTAMPA.XML", "PROFESSIONISTA.XML" }));
    EXPECT_TRUE(findCaseFile("PROFESSIONISTA.XML")->fromTechnicians);
}

// Keyed by field name, because the tests below do not depend on the order of the defaults. The
// file must be one that findCaseFile() knows, since its result is dereferenced directly.
QMap<QString, QVariant> defaultsOf(const QString& fileName)
{
    QMap<QString, QVariant> map;
    for (const auto& [name, value] : findCaseFile(fileName)->defaults)
        map.insert(name, value);
    return map;
}

TEST(CaseSchema, NewCaseGeneralData)
{
    const QMap<QString, QVariant> d = defaultsOf("DATI.XML");
    EXPECT_EQ(d.value("SCOPODUEDILIGENCE").toString(),
        QStringLiteral(
            "La presente relazione di Due Diligence viene redatta allo scopo di evidenziare gli "
            "elementi che caratterizzano l'immobile esaminato ed \u00e8 finalizzata a verificare, sotto "
            "il profilo urbanistico, edilizio, catastale ed impiantistico, la conformit\u00e0 "
            "dell'immobile stesso ai requisiti normativi in vigore ed ai requisiti qualitativi previsti. "
            "Verranno altres\u00ec evidenziate eventuali difformit\u00e0 e criticit\u00e0 che possano "
            "impedire l'immediata commercializzazione del bene o il suo utilizzo, indicandone i costi per "
            "eventuali regolarizzazioni o interventi di manutenzione e adeguamento."));
    EXPECT_EQ(d.value("CONCLUSIONI").toString(),
        QStringLiteral(
            "$ILSOTTOSCRITTOPROFESSIONISTA$ $DATI-BREVI-PROFESSIONISTA$, dopo aver acquisito tutta la "
            "documentazione necessaria, aver svolto le necessarie verifiche presso gli uffici presposti "
            "ed aver eseguito un accurato sopralluogo presso l'immobile oggetto della presente "
            "relazione, esprime i seguenti giudizi di conformit\u00e0:"));
    // Each CHECKANALISI field starts at 0, while the ATTESTAZIONE field of the same suffix has no
    // default. A missing key would give an invalid QVariant, which differs from QVariant(0).
    for (const char* suffix : { "AMBIENTALE", "IMPIANTI", "IPOCATASTALE", "LEGALE", "MANUTENZIONE",
             "SICUREZZA", "STRUTTURALE", "URBANISTICA" }) {
        EXPECT_EQ(d.value(QStringLiteral("CHECKANALISI") + suffix), QVariant(0)) << suffix;
        EXPECT_FALSE(d.contains(QStringLiteral("ATTESTAZIONE") + suffix)) << suffix;
    }
    EXPECT_EQ(d.value("QUOTEUNIVOCHE"), QVariant(true));
    // Eight CHECKANALISI values, two texts and QUOTEUNIVOCHE make 11, so an additional default
    // fails here.
    EXPECT_EQ(d.size(), 11);
}

TEST(CaseSchema, NewCasePrintOptionsAndTechnician)
{
    const QMap<QString, QVariant> o = defaultsOf("OPZIONISTAMPA.XML");
    EXPECT_EQ(o.value("IDUNICO"), QVariant(1));
    EXPECT_EQ(o.value("TITOLO1"), QVariant(QStringLiteral("RELAZIONE DI")));
    EXPECT_EQ(o.value("SOTTOTITOLO1"), QVariant(QStringLiteral("DUE DILIGENCE")));
    EXPECT_EQ(o.value("TITOLO2"), QVariant(QStringLiteral("Immobile sito in")));
    EXPECT_EQ(o.value("TITOLO3"), QVariant(QStringLiteral("$INDIRIZZO-IMMOBILE$")));
    EXPECT_EQ(
        o.value("INTESTAZIONE"), QVariant(QStringLiteral("$TITOLO1$ $SOTTOTITOLO1$ ($TITOLO2$ $TITOLO3$)")));
    EXPECT_EQ(o.size(), 6);
    // The subtitle repeats the report kind in capitals, so the two have to be changed together.
    EXPECT_EQ(reportKindName().toUpper(), o.value("SOTTOTITOLO1").toString());

    const QMap<QString, QVariant> p = defaultsOf("PROFESSIONISTA.XML");
    EXPECT_EQ(p.value("CALCCODICE"), QVariant(true));
    EXPECT_EQ(p.value("SESSO"), QVariant(QStringLiteral("MASCHILE")));
    EXPECT_EQ(p.size(), 2);
}

TEST(CaseSchema, WidenedFieldsHaveTheirNewSizeInNewCases)
{
    ASSERT_EQ(widenedFields().size(), 4);
    // The widened sizes are stated apart from the schema; a new case must start with the widened
    // size already in its definition.
    for (const WidenedField& w : widenedFields()) {
        const FieldDef* f = findCaseFile(w.fileName)->field(w.field);
        ASSERT_NE(f, nullptr) << qPrintable(w.field);
        EXPECT_EQ(f->type, FieldType::WideString);
        EXPECT_EQ(f->size, w.size) << qPrintable(w.field);
    }
}

TEST(CaseSchema, FilesAreFoundIgnoringCase)
{
    // Comparing addresses shows that the lookup returns the schema's own entry and not a copy.
    EXPECT_EQ(findCaseFile("dati.xml"), &caseFiles().first());
    EXPECT_EQ(findCaseFile("Allegati.Xml"), &attachmentRegister());
    // An unknown file or field name gives null, so callers that cannot be sure of the name have to
    // check.
    EXPECT_EQ(findCaseFile("$DOC$001-FOTO.JPG"), nullptr);
    EXPECT_NE(findCaseFile("SOGGETTI.XML")->field("cognome-ragsoc"), nullptr);
    EXPECT_EQ(findCaseFile("SOGGETTI.XML")->field("PEC"), nullptr);
}

} // namespace
