#include "case/TabellaProfessionisti.h"

#include "case/core/TechniciansArchive.h"
#include "frame/core/CaseSchema.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui_TabellaProfessionisti.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using dataset::DataSet;

namespace {

class TechniciansDialog : public ::testing::Test
{
protected:
    QTemporaryDir system;
    QTemporaryDir work;
    QString previousSystem = Settaggi::cSystemPath;
    QString previousWork = Settaggi::cTempPath;
    ScriptedMessageBoxes boxes;

    static QList<dataset::FieldDef> technicianFields()
    {
        return caseschema::findCaseFile(QStringLiteral("PROFESSIONISTA.XML"))->fields;
    }

    void SetUp() override
    {
        Settaggi::cSystemPath = system.path();
        Settaggi::cTempPath = work.path();
        DataSet table;
        QList<dataset::FieldDef> fields { dataset::autoInc(QStringLiteral("IDUNICO")) };
        fields << technicianFields();
        table.setFieldDefs(fields);
        table.createDataSet();
        table.append();
        table.fieldByName(QStringLiteral("COGNOME-RAGSOC"))->setValue(QStringLiteral("Rossi"));
        table.fieldByName(QStringLiteral("ALBO"))->setValue(QStringLiteral("Geometri"));
        table.post();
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
    professionista.createDataSet();
    TTabellaProfessionistiForm form(&professionista, nullptr);
    form.FormShow();
    EXPECT_EQ(form.ui()->cxButtonCHIUDI->text(), QStringLiteral("Annulla"));
    EXPECT_FALSE(form.ui()->cxButtonOK->isHidden());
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
    for (const char* name : { "COGNOME", "NOME", "LDINAS", "PDINAS", "SESSO", "CODFIS", "LDIRES", "PDIRES",
             "IDIRES", "NCIVICO", "CAPDIRES", "TELEFONO", "EMAIL", "FAX", "SITO", "PROFESSIO", "PARTITAIVA",
             "LSEDE", "PSEDE", "ISEDE", "NCIVICOSEDE", "CAPSEDE", "ALBO", "NUMEROALBO", "ASSICURAZIONENUMERO",
             "ASSICURAZIONEPRESSO", "DDINAS", "DATAALBO", "ASSICURAZIONEDATA", "ASSICURAZIONEMASSIMALE" })
        fields << dataset::wideString(QLatin1String(name), 80);
    file.setFieldDefs(fields);
    file.createDataSet();
    for (const char* surname : { "Verdi", "Bianchi" }) {
        file.append();
        file.fieldByName(QStringLiteral("COGNOME"))->setValue(QLatin1String(surname));
        file.post();
    }
    file.saveToFile(
        QDir(work.path()).filePath(QStringLiteral("ZELTSTUDIO.XML")), dataset::PacketFormat::XmlUtf8);

    ImportaProfessionistiDaZeltStudioTecnico(); // no dialog shown: nothing happens
    TTabellaProfessionistiForm form(nullptr, nullptr);
    form.FormShow();
    ImportaProfessionistiDaZeltStudioTecnico();

    QStringList names;
    for (form.table().first(); !form.table().eof(); form.table().next())
        names << form.table().fieldByName(QStringLiteral("COGNOME-RAGSOC"))->asString();
    EXPECT_EQ(names, (QStringList { "Bianchi", "Rossi", "Verdi" }));
    DataSet saved;
    saved.loadFromFile(techniciansarchive::archivePath());
    EXPECT_EQ(saved.recordCount(), 3);
}

TEST_F(TechniciansDialog, DeletingAnEmptySignatureAsksNothing)
{
    TTabellaProfessionistiForm form(nullptr, nullptr);
    form.FormShow();
    form.cxButtonDELClick();
    EXPECT_TRUE(boxes.texts().isEmpty());
    form.table().edit();
    form.table().fieldByName(QStringLiteral("FIRMA"))->setAsBytes(QByteArray("\xff\xd8\xff", 3));
    form.table().post();
    boxes.answer(mrYes);
    form.cxButtonDELClick();
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("Eliminare l'immagine associata alla firma?") });
    EXPECT_TRUE(form.table().fieldByName(QStringLiteral("FIRMA"))->asBytes().isEmpty());
}

} // namespace
