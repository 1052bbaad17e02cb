/*
 * Checks how the register of attachments is derived from the case tables and from the files in the
 * case folder. Tests put rows into an in-memory snapshot, create empty files where names matter,
 * and compare the rows of CreaRegistroAllegati in the compact text form made by summary. A
 * parameterised suite tests the wording of deeds directly through DescrizioneAllegato. The last
 * test writes the register to disk and reads it back through CaseSnapshot.
 */
#include "report/core/RegistroAllegati.h"

#include "frame/core/CaseSnapshot.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

/// "C.P TIPO ID PAGINAINTERA DESCRIZIONE" per register row.
QStringList summary(const SnapshotTable& rows)
{
    QStringList out;
    // The multi-argument arg fills the six places in one pass, so a description that itself
    // contains "%1" is left as it is. An empty description leaves a trailing space, as in "D.2
    // $DOC$ 3 1 ".
    for (const SnapshotRow& r : rows)
        out << QStringLiteral("%1.%2 %3 %4 %5 %6")
                   .arg(r.text(QStringLiteral("CAPITOLO")), r.text(QStringLiteral("PARAGRAFO")),
                       r.text(QStringLiteral("TIPO")), r.text(QStringLiteral("ID")),
                       r.text(QStringLiteral("PAGINAINTERA")), r.text(QStringLiteral("DESCRIZIONE")));
    return out;
}

class RegistroAllegatiTest : public ::testing::Test
{
protected:
    // Creates an empty file, since the tests depend on names and not on content. The assertion
    // leaves just this helper: a failure is recorded, but the calling test goes on.
    void touch(const char* name) const
    {
        QFile f(m_dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_dir;
    CaseSnapshot m_case;
};

TEST_F(RegistroAllegatiTest, LettersFollowTheTableOrderAndOnlyCountedRecordsAreRegistered)
{
    // Filled first, yet its records end up under the last letter: the order of the setTable calls
    // has no effect. Record 2 has STAMPAALLEGATI false and uses up no number, so record 3 becomes
    // D.2.
    m_case.setTable(QStringLiteral("DOCFOTO"),
        SnapshotRows({ "IDUNICO", "STAMPAALLEGATI", "PAGINAINTERA", "NOTE" })
            .add({ 1, true, false, "Facciata" })
            .add({ 2, false, false, "Non stampata" })
            .add({ 3, true, true, "" })
            .rows());
    // For the type "Altro" the register shows the record's own description instead of the type.
    m_case.setTable(QStringLiteral("ATTI"),
        SnapshotRows({ "IDUNICO", "STAMPAALLEGATI", "TIPOLOGIA", "DESCRIZIONE" })
            .add({ 7, true, "Altro", "Scrittura privata" })
            .rows());
    m_case.setTable(QStringLiteral("STRUTTURALE"),
        SnapshotRows({ "IDUNICO", "STAMPAALLEGATI", "TIPOLOGIA", "REDATTORE", "DATA" })
            .add({ 4, true, "Collaudo statico", "Ing. Neri", QDate(2020, 3, 1) })
            .rows());
    // Two wordings are covered. Record 2 has an authorisation number, so that leads and the
    // application follows in brackets; record 5 has none, so the application's number and date
    // take its place.
    m_case.setTable(QStringLiteral("URBANISTICA"),
        SnapshotRows({ "IDUNICO", "STAMPAALLEGATI", "TIPOPRATICAEDILIZIA", "NUMERODOCAUTORIZZATIVO",
                         "DATADOCAUTORIZZATIVO", "NUMEROPRATICAEDILIZIA", "DATAPRATICAEDILIZIA" })
            .add({ 2, true, "Permesso di costruire", "12", QDate(2019, 5, 15), "345", QDate(2019, 1, 1) })
            .add({ 5, true, "SCIA", "", QDate(), "77", QDate(2021, 2, 3) })
            .rows());

    const SnapshotTable rows = CreaRegistroAllegati(m_case, m_dir.path());
    // Dates are written out in Italian, with "1°" for the first of the month. PAGINAINTERA reads 0
    // for tables that have no such column.
    EXPECT_EQ(summary(rows),
        QStringList({ "A.1 $ATT$ 7 0 Scrittura privata",
            "B.1 $URB$ 2 0 Permesso di costruire n. 12 del 15 maggio 2019 (domanda in data 1° gennaio 2019, "
            "prot.345)",
            "B.2 $URB$ 5 0 SCIA, prot.77 del 3 febbraio 2021",
            "C.1 $STR$ 4 0 Collaudo statico, redatto da Ing. Neri in data 1° marzo 2020",
            "D.1 $DOC$ 1 0 Facciata", "D.2 $DOC$ 3 1 " }));
    EXPECT_EQ(rows.at(3).text(QStringLiteral("TIPODESCRIZIONE")), QStringLiteral("Analisi strutturale"));
    // The register numbers its own rows: the sixth and last has IDUNICO 6, while its ID column
    // still points to source record 3.
    EXPECT_EQ(rows.last().integer(QStringLiteral("IDUNICO")), 6);
}

TEST_F(RegistroAllegatiTest, SubjectsGetOneRowPerOwnFileInNameOrderIgnoringCase)
{
    // File names are the tag, the record number padded to three digits, a dash and a title.
    // "$SOG$0040-altro.pdf" also starts with "$SOG$004", so a plain prefix match without the dash
    // would wrongly give it to record 4.
    for (const char* name : { "$SOG$004-visura.pdf", "$SOG$004-Atto.pdf", "$SOG$004-carta.pdf",
             "$SOG$0040-altro.pdf", "$SOG$1000-mille.pdf", "$SOG$100-cento.pdf" })
        touch(name);
    // Subjects are registered by their files, with no STAMPAALLEGATI column. Record 9 has no file
    // and so gets no row.
    m_case.setTable(QStringLiteral("SOGGETTI"),
        SnapshotRows({ "IDUNICO", "COGNOME-RAGSOC", "NOME" })
            .add({ 4, "ROSSI", "Mario" })
            .add({ 9, "SENZA", "File" })
            .add({ 100, "CENTO", "Sig." })
            .rows());
    // The file's title goes in brackets after the name. Numbering runs on across subjects: record
    // 4 takes A.1 to A.3, record 100 takes A.4.
    EXPECT_EQ(summary(CreaRegistroAllegati(m_case, m_dir.path())),
        QStringList({ "A.1 $SOG$ 4 0 ROSSI Mario (Atto)", "A.2 $SOG$ 4 0 ROSSI Mario (carta)",
            "A.3 $SOG$ 4 0 ROSSI Mario (visura)", "A.4 $SOG$ 100 0 CENTO Sig. (cento)" }));

    // Record 100 never takes the files of record 1000, and 1000 finds its own.
    EXPECT_EQ(ElencaFileAllegati(m_dir.path(), 100, QStringLiteral("$SOG$")),
        m_dir.filePath(QStringLiteral("$SOG$100-cento.pdf")));
    // Padding is a minimum width, so a four-digit number is used in full.
    EXPECT_EQ(ElencaFileAllegati(m_dir.path(), 1000, QStringLiteral("$SOG$")),
        m_dir.filePath(QStringLiteral("$SOG$1000-mille.pdf")));
    // Several files come back as one string of full paths separated by CR LF, which is how the
    // three files of record 4 are counted.
    EXPECT_EQ(
        ElencaFileAllegati(m_dir.path(), 4, QStringLiteral("$SOG$")).split(QStringLiteral("\r\n")).size(), 3);
}

TEST_F(RegistroAllegatiTest, ATableOfSubjectsWithoutFilesTakesNoLetter)
{
    // This subject has no file in the folder and yields no row. Letters go to tables that produce
    // rows, so ALTRO gets A and not B.
    m_case.setTable(
        QStringLiteral("SOGGETTI"), SnapshotRows({ "IDUNICO", "COGNOME-RAGSOC" }).add({ 1, "X" }).rows());
    m_case.setTable(QStringLiteral("ALTRO"),
        SnapshotRows({ "IDUNICO", "STAMPAALLEGATI", "DESCRIZIONE" }).add({ 3, true, "Planimetria" }).rows());
    EXPECT_EQ(
        summary(CreaRegistroAllegati(m_case, m_dir.path())), QStringList({ "A.1 $ALT$ 3 0 Planimetria" }));
}

struct DeedCase
{
    // Becomes the suffix of the test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    QVariantList values; // TIPOLOGIA, DESCRIZIONE, NOTAIONOME, NOTAIOCOMUNE, NOTAIODATA, NOTAIOREP,
                         // NOTAIORAC, REGISTRATOPRESSO, REGISTRATODATA, REGISTRATONUM, REGISTRATOVOLUME,
                         // TRASCRITTOPRESSO, TRASCRITTODATA, TRASCRITTONUM
    const char* expected;
};

class DeedDescriptionTest : public ::testing::TestWithParam<DeedCase>
{
};

TEST_P(DeedDescriptionTest, Describes)
{
    // The order of these columns must match the order of DeedCase::values, because add pairs them
    // by position.
    const SnapshotRows rows({ "TIPOLOGIA", "DESCRIZIONE", "NOTAIONOME", "NOTAIOCOMUNE", "NOTAIODATA",
        "NOTAIOREP", "NOTAIORAC", "REGISTRATOPRESSO", "REGISTRATODATA", "REGISTRATONUM", "REGISTRATOVOLUME",
        "TRASCRITTOPRESSO", "TRASCRITTODATA", "TRASCRITTONUM" });
    SnapshotRows table = rows;
    table.add(GetParam().values);
    EXPECT_EQ(DescrizioneAllegato(QStringLiteral("$ATT$"), table.rows().first()),
        QString::fromUtf8(GetParam().expected));
}

// The first case fills the notary, registration and transcription parts. The second is of type
// "Altro" and yields just its description. The succession drops the notary even though NOTAIONOME
// is filled, uses the feminine "registrata" and "trascritta", and leaves out "vol." because the
// volume is empty.
INSTANTIATE_TEST_SUITE_P(Deeds, DeedDescriptionTest,
    ::testing::Values(DeedCase { "sale_with_everything",
                          { "Compravendita", "", "Bianchi", "Como", QDate(2010, 6, 1), "123", "45", "Como",
                              QDate(2010, 6, 20), "999", "2", "Como", QDate(2010, 6, 25), "777" },
                          "Compravendita a rogito Notaio Bianchi di Como in data 1° giugno 2010, repertorio "
                          "123, raccolta 45, "
                          "registrato a Como in data 20 giugno 2010 al n. 999, vol. 2 e trascritto presso la "
                          "Conservatoria dei "
                          "RR.II. di Como in data 25 giugno 2010 al n. 777" },
        DeedCase { "other_by_description",
            { "Altro", "Comodato", "", "", QDate(), "", "", "", QDate(), "", "", "", QDate(), "" },
            "Comodato" },
        DeedCase { "succession",
            { "Dichiarazione di successione", "", "Ignorato", "", QDate(), "", "", "Lecco", QDate(2015, 2, 1),
                "5", "", "Lecco", QDate(2015, 3, 2), "8" },
            "Dichiarazione di successione registrata a Lecco in data 1° febbraio 2015 al n. 5 e trascritta "
            "presso la "
            "Conservatoria dei RR.II. di Lecco in data 2 marzo 2015 al n. 8" }),
    [](const ::testing::TestParamInfo<DeedCase>& info) { return std::string(info.param.name); });

TEST_F(RegistroAllegatiTest, WritesTheRegisterAsADataPacketThatReadsBack)
{
    m_case.setTable(QStringLiteral("ALTRO"),
        SnapshotRows({ "IDUNICO", "STAMPAALLEGATI", "DESCRIZIONE" }).add({ 3, true, "Più àccenti" }).rows());
    // An older register whose name differs only in case. The listing below must show ALLEGATI.XML
    // alone, so writing has to remove this one, also where file names are case sensitive.
    touch("allegati.xml");
    QString error;
    ASSERT_TRUE(ScriviRegistroAllegati(CreaRegistroAllegati(m_case, m_dir.path()), m_dir.path(), &error))
        << error.toStdString();
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({ "ALLEGATI.XML" }));
    CaseSnapshot back;
    // The file is read by its full name, but the table is then found under the name without
    // extension.
    ASSERT_TRUE(back.readTable(m_dir.path(), QStringLiteral("ALLEGATI.XML"), &error)) << error.toStdString();
    // The accented letters must survive the trip through the file unchanged.
    EXPECT_EQ(summary(back.table(QStringLiteral("ALLEGATI"))), QStringList({ "A.1 $ALT$ 3 0 Più àccenti" }));
}

} // namespace
