/*
 * Drives the technicians dialog without a user: picking a technician into a case, importing
 * companion technicians from a file, and setting or deleting a signature picture. Each test starts
 * from an archive on disk with one technician, Rossi, which the fixture writes after redirecting
 * the global system and temporary paths. The tests call FormShow and the click handlers directly,
 * while scripted file dialogs and message boxes supply the answers. They then check the form's
 * table, its widgets and, for the import, the saved archive.
 */
#include "case/TabellaProfessionisti.h"

#include "case/core/TechniciansArchive.h"
#include "frame/core/CaseSchema.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TestPictures.h"
#include "ui_TabellaProfessionisti.h"

#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using dataset::DataSet;

namespace {

class TechniciansDialog : public ::testing::Test
{
protected:
    QTemporaryDir system;
    QTemporaryDir work;
    // Both globals are saved as the fixture is built, before SetUp overwrites them, for TearDown
    // to put back.
    QString previousSystem = Settaggi::cSystemPath;
    QString previousWork = Settaggi::cTempPath;
    ScriptedMessageBoxes boxes;

    static QList<dataset::FieldDef> technicianFields()
    {
        // Takes the fields from the case schema, so the tests follow the same definition as a
        // case's technician file.
        return caseschema::findCaseFile(QStringLiteral("PROFESSIONISTA.XML"))->fields;
    }

    void SetUp() override
    {
        Settaggi::cSystemPath = system.path();
        Settaggi::cTempPath = work.path();
        DataSet table;
        // The archive has the case fields with an automatic key in front; the case's own record
        // has no such key.
        QList<dataset::FieldDef> fields { dataset::autoInc(QStringLiteral("IDUNICO")) };
        fields << technicianFields();
        table.setFieldDefs(fields);
        table.createDataSet();
        table.append();
        table.fieldByName(QStringLiteral("COGNOME-RAGSOC"))->setValue(QStringLiteral("Rossi"));
        table.fieldByName(QStringLiteral("ALBO"))->setValue(QStringLiteral("Geometri"));
        table.post();
        // Must follow the assignment of cSystemPath above and precede FormShow in the tests, which
        // expect to find Rossi in the form's table.
        table.saveToFile(techniciansarchive::archivePath(), dataset::PacketFormat::Binary);
    }
    void TearDown() override
    {
        Settaggi::cSystemPath = previousSystem;
        Settaggi::cTempPath = previousWork;
    }
};

TEST_F(TechniciansDialog, PickingIntoAnEmptyCaseTechnicianCreatesItsRecord)
{
    DataSet professionista;
    professionista.setFieldDefs(technicianFields());
    // Created but left without a record, so OK has to append one rather than edit an existing one.
    professionista.createDataSet();
    TTabellaProfessionistiForm form(&professionista, nullptr);
    form.FormShow();
    // Given a case technician to fill, the dialog works as a picker: OK is visible and the closing
    // button reads as a cancel.
    EXPECT_EQ(form.ui()->cxButtonCHIUDI->text(), QStringLiteral("Annulla"));
    EXPECT_FALSE(form.ui()->cxButtonOK->isHidden());
    // No row is chosen beforehand; the archive's single row, Rossi, is the current one and gets
    // copied.
    form.cxButtonOKClick();
    ASSERT_EQ(professionista.recordCount(), 1);
    EXPECT_EQ(
        professionista.fieldByName(QStringLiteral("COGNOME-RAGSOC"))->asString(), QStringLiteral("Rossi"));
    EXPECT_EQ(professionista.fieldByName(QStringLiteral("ALBO"))->asString(), QStringLiteral("Geometri"));
}

TEST_F(TechniciansDialog, CompanionTechniciansAreAppendedSavedAndShownInNameOrder)
{
    DataSet file;
    QList<dataset::FieldDef> fields;
    // Every column is plain text here, dates such as DDINAS included, and the names differ from
    // the archive's: COGNOME has to arrive in COGNOME-RAGSOC.
    for (const char* name : { "COGNOME", "NOME", "LDINAS", "PDINAS", "SESSO", "CODFIS", "LDIRES", "PDIRES",
             "IDIRES", "NCIVICO", "CAPDIRES", "TELEFONO", "EMAIL", "FAX", "SITO", "PROFESSIO", "PARTITAIVA",
             "LSEDE", "PSEDE", "ISEDE", "NCIVICOSEDE", "CAPSEDE", "ALBO", "NUMEROALBO", "ASSICURAZIONENUMERO",
             "ASSICURAZIONEPRESSO", "DDINAS", "DATAALBO", "ASSICURAZIONEDATA", "ASSICURAZIONEMASSIMALE" })
        fields << dataset::wideString(QLatin1String(name), 80);
    file.setFieldDefs(fields);
    file.createDataSet();
    // Appended out of alphabetical order, so the sorted list checked below cannot come from the
    // file's order.
    for (const char* surname : { "Verdi", "Bianchi" }) {
        file.append();
        file.fieldByName(QStringLiteral("COGNOME"))->setValue(QLatin1String(surname));
        file.post();
    }
    // The work folder is what cTempPath points at during the test.
    file.saveToFile(
        QDir(work.path()).filePath(QStringLiteral("ZELTSTUDIO.XML")), dataset::PacketFormat::XmlUtf8);

    ImportaProfessionistiDaZeltStudioTecnico(); // no dialog shown: nothing happens
    TTabellaProfessionistiForm form(nullptr, nullptr);
    form.FormShow();
    // The function takes no form argument, yet it has to reach the form on which FormShow was
    // called.
    ImportaProfessionistiDaZeltStudioTecnico();

    QStringList names;
    for (form.table().first(); !form.table().eof(); form.table().next())
        names << form.table().fieldByName(QStringLiteral("COGNOME-RAGSOC"))->asString();
    EXPECT_EQ(names, (QStringList { "Bianchi", "Rossi", "Verdi" }));
    // A separate DataSet reads the archive from disk, proving that the import was saved and not
    // just held in the form's table: Rossi plus two makes 3.
    DataSet saved;
    saved.loadFromFile(techniciansarchive::archivePath());
    EXPECT_EQ(saved.recordCount(), 3);
}

TEST_F(TechniciansDialog, AChosenPictureBecomesTheSignatureAndIsShown)
{
    ScriptedFileDialogs dialogs;
    const QString png = work.filePath(QStringLiteral("firma.png"));
    ASSERT_TRUE(testpictures::writeFile(png, testpictures::encode(testpictures::makeImage(120, 40), "png")));
    TTabellaProfessionistiForm form(nullptr, nullptr);
    form.FormShow();
    const dataset::Field* firma = form.table().fieldByName(QStringLiteral("FIRMA"));
    EXPECT_TRUE(form.ui()->cxDBImageFIRMA->pixmap().isNull());

    form.cxButtonADDClick(); // the dialog cancelled
    EXPECT_TRUE(firma->isNull());
    // The answer is queued before the click that uses it; the earlier click had none and so
    // counted as a cancel.
    dialogs.answerOpen(png);
    form.cxButtonADDClick();
    // The cancelled dialog is recorded as well, hence 2.
    ASSERT_EQ(dialogs.opens().size(), 2);
    EXPECT_EQ(dialogs.opens()[0].caption, QStringLiteral("Selezione grafico (oggetto OLE)"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
    // FF D8 are the bytes that open a JPEG file.
    EXPECT_TRUE(firma->asBytes().startsWith("\xff\xd8")) << "a PNG is stored as JPEG";
    // Back in Browse, so the change was posted and no edit is left pending.
    EXPECT_EQ(form.table().state(), dataset::DataSetState::Browse);
    EXPECT_EQ(form.ui()->cxDBImageFIRMA->pixmap().size(), QSize(120, 40));
}

TEST_F(TechniciansDialog, DeletingTheSignatureAsksFirstAndNothingWhenEmpty)
{
    TTabellaProfessionistiForm form(nullptr, nullptr);
    form.FormShow();
    // With no signature stored there is nothing to confirm, and no question may appear.
    form.cxButtonDELClick();
    EXPECT_TRUE(boxes.texts().isEmpty());
    // Writes the picture straight into the field, past the add button; the image on the form must
    // follow the posted change by itself.
    form.table().edit();
    form.table()
        .fieldByName(QStringLiteral("FIRMA"))
        ->setAsBytes(testpictures::encode(testpictures::makeImage(30, 20), "jpeg"));
    form.table().post();
    EXPECT_FALSE(form.ui()->cxDBImageFIRMA->pixmap().isNull());

    form.cxButtonDELClick(); // No, the default
    EXPECT_FALSE(form.table().fieldByName(QStringLiteral("FIRMA"))->asBytes().isEmpty());
    boxes.answer(mrYes);
    form.cxButtonDELClick();
    // Two questions for three clicks: one answered No, one Yes, and none for the first click on
    // the empty field.
    EXPECT_EQ(boxes.texts(), QStringList(2, QStringLiteral("Eliminare l'immagine associata alla firma?")));
    EXPECT_TRUE(form.table().fieldByName(QStringLiteral("FIRMA"))->asBytes().isEmpty());
    EXPECT_TRUE(form.ui()->cxDBImageFIRMA->pixmap().isNull());
}

} // namespace
