/*
 * Checks reading and importing a sibling document, a folder of XML tables, into a case. A test
 * creates m_document, fills it through the writers here, then calls CaricaArchivioKR3, ImportaKR3
 * or ImportaKR1 and compares the case's tables, files and count of rule runs with what it expects.
 * The imports reach the case through the destination it hands out. The expected values rest on the
 * auto-increment ids, which follow the order of the rows written, so reordering rows in
 * writeValuation changes what the tests mean.
 */
#include "importers/core/SiblingDocuments.h"

#include "CaseDocuments.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using casecopy::CopyMode;
using casecopy::Pass;
using dataset::autoInc;
using dataset::dec2;
using dataset::integer;
using dataset::wideString;
using testcase::column;
using testcase::filesOf;
using testcase::TestCase;
using testcase::Values;
using testcase::writeFile;
using testcase::writeTable;

namespace {

// Table names without their extension; both writers append .XML, so a document made by either one
// has all of these tables.
const QStringList kSections { u"SOPRALLUOGHI"_s, u"ATTI"_s, u"VINCOLI"_s, u"SERVITU"_s, u"IPOCATASTALE"_s,
    u"URBANISTICA"_s, u"CERTIFICAZIONI"_s, u"ALTRO"_s, u"DOCFOTO"_s };

// Gives every copy group the same mode. The keys are group names, not table names: ATTI,
// IPOCATASTALE, URBANISTICA and ALTRO from kSections do not appear among them.
casecopy::Modes everything(CopyMode mode)
{
    casecopy::Modes modes;
    for (const char* combo :
        { "DATI", "SOGGETTI", "IMMOBILI", "SOPRALLUOGHI", "SITUAZIONEIPO", "SITUAZIONEURB", "LEGALE",
            "VINCOLI", "SERVITU", "CERTIFICAZIONI", "MANUTENZIONE", "ALTRADOCUMENTAZIONE", "DOCFOTO" })
        modes.insert(QString::fromLatin1(combo), mode);
    return modes;
}

// The tables exist but hold only an id column and no rows, so an import finds each section present
// with nothing to copy.
void writeEmptySections(const QString& folder)
{
    for (const QString& section : kSections)
        writeTable(folder, section + u".XML"_s, { autoInc(u"IDUNICO"_s) }, {});
}

/// A valuation document: lot B (id 1) with one property without a place, lot A (id 2, listed
/// first) with two properties; the cadastral rows, surfaces and deeds belong to single properties.
void writeValuation(const QString& folder)
{
    const QList<dataset::FieldDef> properties { autoInc(u"IDUNICO"_s), integer(u"IDLOTTO"_s),
        integer(u"ORDINE"_s), integer(u"TIPO"_s), wideString(u"COMUNE"_s, 60), wideString(u"PROVINCIA"_s, 2),
        wideString(u"FRAZIONE"_s, 60), wideString(u"INDIRIZZO"_s, 80), wideString(u"NCIVICO"_s, 10),
        wideString(u"PIANO"_s, 10), wideString(u"INTERNO"_s, 10), wideString(u"CAP"_s, 5) };
    // The lots are written against their ORDINE: Lotto B gets id 1 with order 2, Lotto A id 2 with
    // order 1. A reader that kept file or id order would list them the wrong way round.
    writeTable(folder, u"LOTTI.XML"_s,
        { autoInc(u"IDUNICO"_s), integer(u"ORDINE"_s), wideString(u"DESCRIZIONE"_s, 100) },
        { { { u"ORDINE"_s, 2 }, { u"DESCRIZIONE"_s, u"Lotto B"_s } },
            { { u"ORDINE"_s, 1 }, { u"DESCRIZIONE"_s, u"Lotto A"_s } } });
    // Ids follow the rows: ROMA is 1, TIVOLI is 2 and the bare property is 3. The first two point
    // to lot id 2, Lotto A. ROMA has type 1 and still carries a hamlet, so that the tree can be
    // seen to leave it out.
    writeTable(folder, u"IMMOBILI.XML"_s, properties,
        { { { u"IDLOTTO"_s, 2 }, { u"ORDINE"_s, 1 }, { u"TIPO"_s, 1 }, { u"COMUNE"_s, u"ROMA"_s },
              { u"PROVINCIA"_s, u"RM"_s }, { u"FRAZIONE"_s, u"Prati"_s }, { u"INDIRIZZO"_s, u"Via Po"_s },
              { u"NCIVICO"_s, u"3"_s }, { u"PIANO"_s, u"2"_s }, { u"INTERNO"_s, u"5"_s },
              { u"CAP"_s, u"00100"_s } },
            { { u"IDLOTTO"_s, 2 }, { u"ORDINE"_s, 2 }, { u"TIPO"_s, 2 }, { u"COMUNE"_s, u"TIVOLI"_s },
                { u"PROVINCIA"_s, u"RM"_s }, { u"FRAZIONE"_s, u"Villa Adriana"_s } },
            { { u"IDLOTTO"_s, 1 }, { u"ORDINE"_s, 1 }, { u"TIPO"_s, 1 } } });
    // Property 2's row sits between the two of property 1, so a filter on IDIMMOBILE has to skip
    // 20 and go on to 11.
    writeTable(folder, u"DATICATASTALI.XML"_s,
        { autoInc(u"IDUNICO"_s), integer(u"IDIMMOBILE"_s), wideString(u"FOGLIO"_s, 4) },
        { { { u"IDIMMOBILE"_s, 1 }, { u"FOGLIO"_s, u"10"_s } },
            { { u"IDIMMOBILE"_s, 2 }, { u"FOGLIO"_s, u"20"_s } },
            { { u"IDIMMOBILE"_s, 1 }, { u"FOGLIO"_s, u"11"_s } } });
    // Property 1 adds up to 30.0 + 5.5 = 35.5. Letting Cantina in would make 47.5, so the sum
    // alone shows a leak from property 2. ORDINE is left unset in these rows.
    writeTable(folder, u"SUPERFICI.XML"_s,
        { autoInc(u"IDUNICO"_s), integer(u"IDIMMOBILE"_s), integer(u"ORDINE"_s),
            wideString(u"DESCRIZIONE"_s, 100), dec2(u"SUPCOMM"_s) },
        { { { u"IDIMMOBILE"_s, 1 }, { u"DESCRIZIONE"_s, u"Sala"_s }, { u"SUPCOMM"_s, 30.0 } },
            { { u"IDIMMOBILE"_s, 2 }, { u"DESCRIZIONE"_s, u"Cantina"_s }, { u"SUPCOMM"_s, 12.0 } },
            { { u"IDIMMOBILE"_s, 1 }, { u"DESCRIZIONE"_s, u"Bagno"_s }, { u"SUPCOMM"_s, 5.5 } } });
    // Type 3 differs from the type 1 expected after the import, which shows that the source value
    // is not carried over.
    writeTable(folder, u"SOGGETTI.XML"_s,
        { autoInc(u"IDUNICO"_s), integer(u"TIPO"_s), wideString(u"COGNOME-RAGSOC"_s, 100) },
        { { { u"TIPO"_s, 3 }, { u"COGNOME-RAGSOC"_s, u"Neri"_s } } });
    for (const QString& section : kSections) {
        QList<Values> rows;
        // Only the deeds have rows, one for each of properties 1 and 2; the other sections get the
        // same columns with an empty list.
        if (section == u"ATTI"_s)
            rows = { { { u"IDIMMOBILE"_s, 1 }, { u"TIPOLOGIA"_s, u"Rogito"_s } },
                { { u"IDIMMOBILE"_s, 2 }, { u"TIPOLOGIA"_s, u"Altro rogito"_s } } };
        writeTable(folder, section + u".XML"_s,
            { autoInc(u"IDUNICO"_s), integer(u"IDIMMOBILE"_s), wideString(u"TIPOLOGIA"_s, 50) }, rows);
    }
    // The numbers in the file names match the ids of the deed rows: 001 goes with Rogito of
    // property 1, 002 with Altro rogito of property 2.
    writeFile(folder, u"$ATT$001-rogito.pdf"_s);
    writeFile(folder, u"$ATT$002-altro.pdf"_s);
}

class SiblingDocuments : public ::testing::Test
{
protected:
    // Must stay the first member: the two below build their paths from it during construction, and
    // being destroyed last it keeps the folder until they are gone.
    QTemporaryDir m_dir;
    QString m_document = m_dir.filePath(u"documento"_s);
    TestCase m_case { m_dir.filePath(u"pratica"_s) };
};

} // namespace

TEST_F(SiblingDocuments, theValuationTreeListsLotsInOrderWithTheirNumberedProperties)
{
    QDir().mkpath(m_document);
    writeValuation(m_document);
    const casecopy::Kr3Tree tree = casecopy::CaricaArchivioKR3(m_document);
    ASSERT_TRUE(tree.error.isEmpty()) << tree.error.toStdString();
    ASSERT_TRUE(tree.hasProperties);
    ASSERT_EQ(tree.lots.size(), 2);
    EXPECT_EQ(tree.lots[0].DESCRIZIONE, u"Lotto A"_s);
    // A lot node has type 0, while a property node carries the TIPO of its own row.
    EXPECT_EQ(tree.lots[0].TIPO, 0);
    ASSERT_EQ(tree.lots[0].children.size(), 2);
    // The hamlet shows for a property of type 2 only.
    EXPECT_EQ(tree.lots[0].children[0].DESCRIZIONE, u"1) ROMA (RM), Via Po 3, piano 2, int. 5"_s);
    // The leading number is the property's ORDINE. Street, floor and unit are empty in this row,
    // and their labels and commas disappear with them.
    EXPECT_EQ(tree.lots[0].children[1].DESCRIZIONE, u"2) TIVOLI (RM), Villa Adriana"_s);
    EXPECT_EQ(tree.lots[0].children[1].TIPO, 2);
    // This id, not the position in the lot, is what ImportaKR3 takes to choose a property.
    EXPECT_EQ(tree.lots[0].children[1].IDUNICO, 2);
    ASSERT_EQ(tree.lots[1].children.size(), 1);
    // With no place or address to show, the text falls back to a plain word after the number.
    EXPECT_EQ(tree.lots[1].children[0].DESCRIZIONE, u"1) Immobile"_s);
}

TEST_F(SiblingDocuments, aValuationDocumentWithoutPropertiesHasNothingToImport)
{
    // The folder holds this one table and no LOTTI.XML; an empty property table is reported
    // through hasProperties, not as an error.
    QDir().mkpath(m_document);
    writeTable(m_document, u"IMMOBILI.XML"_s, { autoInc(u"IDUNICO"_s), integer(u"IDLOTTO"_s) }, {});
    const casecopy::Kr3Tree tree = casecopy::CaricaArchivioKR3(m_document);
    EXPECT_TRUE(tree.error.isEmpty());
    EXPECT_FALSE(tree.hasProperties);
}

TEST_F(SiblingDocuments, onlyTheChosenPropertysRowsComeAcross)
{
    QDir().mkpath(m_document);
    writeValuation(m_document);
    casecopy::Destination destination = m_case.destination();
    // Property 1 is ROMA; anything in the case that belongs to TIVOLI, id 2, means the filter
    // failed.
    const casecopy::CopyOutcome outcome
        = casecopy::ImportaKR3(m_document, 1, everything(CopyMode::Overwrite), destination, Pass::Apply);
    ASSERT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    // The case gets one IMMOBILI row for each cadastral row of the property, hence two rows from a
    // single property.
    EXPECT_EQ(column(m_case[u"IMMOBILI"_s], u"FOGLIO"_s), (QVariantList { u"10"_s, u"11"_s }));
    EXPECT_EQ(column(m_case[u"ATTI"_s], u"TIPOLOGIA"_s), QVariantList { u"Rogito"_s });
    const QStringList files = filesOf(m_case.folder());
    EXPECT_TRUE(files.contains(u"$ATT$001-rogito.pdf"_s));
    EXPECT_FALSE(files.contains(u"$ATT$002-altro.pdf"_s));
    // Sorting by ORDINE and then IDUNICO fixes the row order that the comparison below depends on.
    auto surfaces = m_case.file(u"SUPERFICI"_s);
    surfaces->setIndexFieldNames(u"ORDINE;IDUNICO"_s);
    EXPECT_EQ(column(*surfaces, u"DESCRIZIONE"_s), (QVariantList { u"Sala"_s, u"Bagno"_s }));
    dataset::DataSet& dati = m_case[u"DATI"_s];
    EXPECT_EQ(dati.fieldByName(u"COMUNE"_s)->asString(), u"ROMA"_s);
    EXPECT_EQ(dati.fieldByName(u"CAP"_s)->asString(), u"00100"_s);
    // 30.0 for Sala plus 5.5 for Bagno, without the 12.0 of property 2.
    EXPECT_DOUBLE_EQ(dati.fieldByName(u"SUPERFICIE"_s)->asDouble(), 35.5);
    EXPECT_EQ(column(m_case[u"SOGGETTI"_s], u"TIPO"_s), QVariantList { 1 });
    // One applied import runs the rules once, however many tables it touched.
    EXPECT_EQ(m_case.rulesRun(), 1);
}

TEST_F(SiblingDocuments, aPropertyWithoutSurfacesLeavesTheCaseSurfaceAlone)
{
    QDir().mkpath(m_document);
    writeValuation(m_document);
    dataset::DataSet& dati = m_case[u"DATI"_s];
    dati.edit();
    // A value no source row could produce, so a sum of zero written over it would show at once.
    dati.fieldByName(u"SUPERFICIE"_s)->setValue(99.0);
    dati.post();
    casecopy::Destination destination = m_case.destination();
    // Property 3 has neither surfaces nor cadastral rows, so the surface stays at 99.0 and
    // IMMOBILI stays empty.
    casecopy::ImportaKR3(m_document, 3, everything(CopyMode::Append), destination, Pass::Apply);
    EXPECT_DOUBLE_EQ(dati.fieldByName(u"SUPERFICIE"_s)->asDouble(), 99.0);
    EXPECT_TRUE(m_case[u"IMMOBILI"_s].isEmpty());
}

/// A transfer document's general data with the certification notes and the installations text.
struct TransferNotes
{
    // Also becomes the suffix of the test's name, so it must be unique and limited to letters,
    // digits and underscores.
    const char* name;
    const char* notes;
    const char* installations;
    const char* expected;
};

// Adds only the parameter interface, because TestWithParam would bring in a second ::testing::Test
// base beside the fixture's.
class SiblingTransferNotes : public SiblingDocuments, public ::testing::WithParamInterface<TransferNotes>
{
};

TEST_P(SiblingTransferNotes, theInstallationsTextFollowsTheCertificationNotes)
{
    QDir().mkpath(m_document);
    writeTable(m_document, u"DATI.XML"_s,
        { dataset::wideMemo(u"NOTECERTIFICAZIONI"_s), dataset::wideMemo(u"IMMOBILIIMPIANTI"_s),
            dataset::wideMemo(u"IMMOBILISTATO"_s) },
        { { { u"NOTECERTIFICAZIONI"_s, QString::fromUtf8(GetParam().notes) },
            { u"IMMOBILIIMPIANTI"_s, QString::fromUtf8(GetParam().installations) },
            { u"IMMOBILISTATO"_s, u"Buono stato"_s } } });
    writeEmptySections(m_document);
    dataset::DataSet& dati = m_case[u"DATI"_s];
    dati.edit();
    // Text of the case's own, which shows whether an import touched the field: it must survive the
    // skipped group and be gone after the second import.
    dati.fieldByName(u"NOTECERTIFICAZIONI"_s)->setValue(u"Note proprie"_s);
    dati.post();
    casecopy::Destination destination = m_case.destination();
    // The maintenance group alone brings IMMOBILISTATO into NOTEMANUTENZIONE, while skipping the
    // certifications leaves their notes as they were.
    const casecopy::CopyOutcome outcome = casecopy::ImportaKR1(m_document,
        { { u"CERTIFICAZIONI"_s, CopyMode::Skip }, { u"MANUTENZIONE"_s, CopyMode::Overwrite } }, destination,
        Pass::Apply);
    ASSERT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    EXPECT_EQ(dati.fieldByName(u"NOTEMANUTENZIONE"_s)->asString(), u"Buono stato"_s);
    EXPECT_EQ(dati.fieldByName(u"NOTECERTIFICAZIONI"_s)->asString(), u"Note proprie"_s);

    // The second import works on the same case. Even with Append the memo ends up holding exactly
    // the sibling's text, without the case's own note, and is empty when both source texts are.
    casecopy::ImportaKR1(m_document, { { u"CERTIFICAZIONI"_s, CopyMode::Append } }, destination, Pass::Apply);
    EXPECT_EQ(dati.fieldByName(u"NOTECERTIFICAZIONI"_s)->asString(), QString::fromUtf8(GetParam().expected));
}

// Covers both texts, either one and neither: the line break appears only when there is something
// on both sides of it.
INSTANTIATE_TEST_SUITE_P(Notes, SiblingTransferNotes,
    ::testing::Values(TransferNotes { "notes_and_installations", "Conforme", "Impianto elettrico",
                          "Conforme\r\nImpianto elettrico" },
        TransferNotes { "installations_only", "", "Impianto elettrico", "Impianto elettrico" },
        TransferNotes { "notes_only", "Conforme", "", "Conforme" }, TransferNotes { "neither", "", "", "" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SiblingDocuments, theCheckListsValuesTheCaseWouldCutOrCouldNotHold)
{
    QDir().mkpath(m_document);
    // Twenty characters more than the 60 that the case keeps for this field.
    const QString longName(80, u'R');
    writeTable(m_document, u"DATI.XML"_s, { dataset::wideMemo(u"NOTE"_s) }, { { { u"NOTE"_s, u"Nota"_s } } });
    // The sibling's own subject type, whatever its form, gives way to the client type.
    writeTable(m_document, u"SOGGETTI.XML"_s,
        { autoInc(u"IDUNICO"_s), wideString(u"TIPO"_s, 10), wideString(u"COGNOME-RAGSOC"_s, 100) },
        { { { u"TIPO"_s, u"erede"_s }, { u"COGNOME-RAGSOC"_s, longName } } });
    // ETA is text here and holds a word, which the case's field cannot take; that makes it
    // unconvertible instead of cut.
    writeTable(m_document, u"IMMOBILI.XML"_s, { autoInc(u"IDUNICO"_s), wideString(u"ETA"_s, 10) },
        { { { u"ETA"_s, u"molti"_s } } });
    writeEmptySections(m_document);

    casecopy::Destination destination = m_case.destination();
    const casecopy::CopyOutcome checked
        = casecopy::ImportaKR1(m_document, everything(CopyMode::Append), destination, Pass::Check);
    ASSERT_TRUE(checked.error.isEmpty()) << checked.error.toStdString();
    // Exactly one entry, so the subject type "erede" is not reported here, nor in the
    // unconvertible list below.
    ASSERT_EQ(checked.cut.size(), 1);
    // An entry names the table's caption with its row counted from 1, the field, the full value
    // and the length that fits.
    EXPECT_EQ(
        checked.cut[0], (casecopy::CutValue { u"Committenti, riga 1"_s, u"COGNOME-RAGSOC"_s, longName, 60 }));
    EXPECT_EQ(checked.unconvertible, QStringList { u"Identificazione immobile, riga 1, ETA: molti"_s });
    // The check changed nothing.
    EXPECT_TRUE(m_case[u"SOGGETTI"_s].isEmpty());
    EXPECT_TRUE(m_case[u"DATI"_s].fieldByName(u"NOTE"_s)->isNull());
    EXPECT_EQ(m_case.rulesRun(), 0);

    // The same document applied for real: the name is stored as its first 60 characters and the
    // type becomes 1.
    const casecopy::CopyOutcome applied
        = casecopy::ImportaKR1(m_document, { { u"SOGGETTI"_s, CopyMode::Append } }, destination, Pass::Apply);
    ASSERT_TRUE(applied.error.isEmpty()) << applied.error.toStdString();
    EXPECT_EQ(column(m_case[u"SOGGETTI"_s], u"TIPO"_s), QVariantList { 1 });
    EXPECT_EQ(column(m_case[u"SOGGETTI"_s], u"COGNOME-RAGSOC"_s), QVariantList { longName.left(60) });
}
