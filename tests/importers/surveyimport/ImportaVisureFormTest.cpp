/*
 * Drives the survey dialog over PDF and XML files and checks the records inserted, the messages
 * shown and the result returned. MostraImportaVisure reads a file into the row model; the
 * fixture's script then ticks rows, sets options and clicks a button on the real form. The import
 * target points to data sets owned by the fixture, so a test reads the inserted records back from
 * m_case. A result of true means that the survey had data, not that anything was inserted. The
 * section table is looked for in Settaggi::cSystemPath, which is redirected for the length of a
 * test.
 */
#include "SurveyImportFixture.h"
#include "SurveyPdfs.h"
#include "frame/core/Settaggi.h"
#include "importers/ImportaVisure.h"
#include "importers/core/SurveyRowModel.h"
#include "importers/surveyxml/SurveyXml.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedMessageBoxes.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using surveyimport::CaseProperties;

// The 4 counts the properties in the survey: the same text is expected where three are inserted
// and where none are.
const QString kDone4 = QStringLiteral("Operazione terminata. Sono stati importati n. 4 immobili.");
const QString kNoData = QStringLiteral("Nessun dato disponibile nel file selezionato.");

// The survey dialog driven offscreen: the surveys are drawn as PDFs once, the message boxes go
// through the scripted seam and the modal run is replaced by the test's own script.
class ImportaVisureForm : public ::testing::Test
{
protected:
    static QString pdf(const char* name) { return surveyimport::surveyPdf(name); }

    void SetUp() override
    {
        ASSERT_TRUE(m_system.isValid());
        m_savedSystemPath = Settaggi::cSystemPath;
        Settaggi::cSystemPath = m_system.path();
        writeSections();
        m_dialogs.setWork([this](QDialog& dialog) {
            auto& form = dynamic_cast<TImportaVisureForm&>(dialog);
            ++m_shown;
            // Watches the row model while the script runs. In Fatal mode a broken index or signal
            // ends the whole test program at once.
            QAbstractItemModelTester tester(
                form.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
            m_script(form);
            return form.result();
        });
        // The target borrows the fixture's data sets through pointers. A test may change one
        // member before the import, as the one without a case does with IMMOBILI.
        m_target.IMMOBILI = &m_case.IMMOBILI;
        m_target.COMUNI = &m_case.COMUNI;
        m_target.QUALITATERRENI = &m_case.QUALITATERRENI;
        m_target.tables = &m_case.tables;
        m_target.propertyHandlers = [this](bool attached) { m_handlers.append(attached); };
    }
    void TearDown() override { Settaggi::cSystemPath = m_savedSystemPath; }

    // Writes a table with one section, VALLE MONTE with code B, which the land test expects to
    // find in its first row.
    void writeSections()
    {
        dataset::DataSet sezct;
        sezct.setFieldDefs({ dataset::wideString(QStringLiteral("NOME"), 120),
            dataset::ansiString(QStringLiteral("SIGLA"), 3) });
        sezct.createDataSet();
        sezct.append();
        sezct.fieldByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("VALLE MONTE"));
        sezct.fieldByName(QStringLiteral("SIGLA"))->setAsString(QStringLiteral("B"));
        sezct.post();
        sezct.saveToFile(m_system.filePath(QStringLiteral("SEZCT.CDS")));
    }

    // This lookup and the next two are static so that scripts without a capture can use them. They
    // return null when no widget has the given object name.
    static QTableView* grid(TImportaVisureForm& form)
    {
        return form.findChild<QTableView*>(QStringLiteral("cxGridDATICATASTALI"));
    }
    static QPushButton* button(TImportaVisureForm& form, const char* name)
    {
        return form.findChild<QPushButton*>(QLatin1String(name));
    }
    static QCheckBox* portions(TImportaVisureForm& form)
    {
        return form.findChild<QCheckBox*>(QStringLiteral("cxCheckBoxDIVIDIINPORZIONI"));
    }
    // Rows count from 0 and include joined parcels, which have rows of their own. The check box
    // sits in column 0; a row that refuses the change fails here and not later as a puzzling list
    // of records.
    static void tick(TImportaVisureForm& form, int row, bool ticked)
    {
        SurveyRowModel* model = form.rows();
        EXPECT_TRUE(model->flags(model->index(row, 0)) & Qt::ItemIsUserCheckable);
        EXPECT_TRUE(
            model->setData(model->index(row, 0), ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
    }
    // Lists the MAPPALE values in record order. The loop leaves the data set past its last record,
    // so a test has to call first() before it reads a field.
    QStringList mappali()
    {
        QStringList out;
        for (m_case.IMMOBILI.first(); !m_case.IMMOBILI.eof(); m_case.IMMOBILI.next())
            out.append(m_case.IMMOBILI.fieldByName(QStringLiteral("MAPPALE"))->asString());
        return out;
    }

    QTemporaryDir m_system;
    QString m_savedSystemPath;
    ScriptedDialogs m_dialogs;
    // Returns nothing, which lets scripts use the ASSERT macros; a failed one leaves the script
    // but not the test around it.
    std::function<void(TImportaVisureForm&)> m_script = [](TImportaVisureForm&) {};
    int m_shown = 0;
    ScriptedMessageBoxes m_boxes;
    CaseProperties m_case;
    SurveyImportTarget m_target;
    // One entry per call, in order: false when the handlers are taken off, true when they are put
    // back.
    QList<bool> m_handlers;
};

TEST_F(ImportaVisureForm, OkInsertsTheTickedRows)
{
    m_script = [](TImportaVisureForm& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Importa dati da visura (formato PDF)"));
        EXPECT_EQ(form.size(), QSize(755, 430));
        // Six rows for four properties: rows 2 and 3 are the joined parcels of the second unit,
        // which is row 1.
        EXPECT_EQ(form.rows()->rowCount(), 6);
        EXPECT_EQ(grid(form)->model(), form.rows());
        EXPECT_TRUE(portions(form)->isChecked());
        // The first unit unticked, and the second unit's second joined parcel.
        tick(form, 0, false);
        tick(form, 3, false);
        button(form, "cxButtonOK")->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    };
    EXPECT_TRUE(MostraImportaVisure(pdf("buildings_per_soggetto"), m_target, false));
    EXPECT_EQ(m_shown, 1);
    // The message still says 4 although the unticked first unit leaves three records.
    EXPECT_EQ(m_boxes.texts(), QStringList { kDone4 });
    EXPECT_EQ(mappali(), (QStringList { "20", "30", "31" }));
    m_case.IMMOBILI.first();
    // Tab-separated parts of the joined parcel in row 2, which stayed ticked; the one in row 3 is
    // left out.
    EXPECT_EQ(
        m_case.IMMOBILI.fieldByName(QStringLiteral("GRAFFATI"))->asString(), QStringLiteral("15\t21\t2"));
    // Taken off once before the insertion and put back once after it, not for each of the three
    // records.
    EXPECT_EQ(m_handlers, (QList<bool> { false, true }));
}

TEST_F(ImportaVisureForm, OkWithEveryRowUntickedInsertsNothing)
{
    m_script = [](TImportaVisureForm& form) {
        // The second action unticks all rows; the next test checks the order of the menu by its
        // texts.
        form.PopupMenuVISURE()->actions().at(1)->trigger();
        for (int row = 0; row < form.rows()->rowCount(); ++row)
            EXPECT_EQ(form.rows()->data(form.rows()->index(row, 0), Qt::CheckStateRole), Qt::Unchecked);
        button(form, "cxButtonOK")->click();
    };
    EXPECT_TRUE(MostraImportaVisure(pdf("buildings_per_soggetto"), m_target, false));
    EXPECT_EQ(m_case.IMMOBILI.recordCount(), 0);
}

TEST_F(ImportaVisureForm, SelectAllTicksEveryRowAgain)
{
    m_script = [](TImportaVisureForm& form) {
        QMenu* menu = form.PopupMenuVISURE();
        ASSERT_EQ(menu->actions().size(), 2);
        EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("Seleziona tutti"));
        EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("Deseleziona tutti"));
        // Unticked first because rows start out ticked, so Seleziona tutti alone would have no
        // effect to observe.
        menu->actions().at(1)->trigger();
        menu->actions().at(0)->trigger();
        button(form, "cxButtonOK")->click();
    };
    EXPECT_TRUE(MostraImportaVisure(pdf("buildings_per_soggetto"), m_target, true));
    EXPECT_EQ(mappali(), (QStringList { "345", "20", "30", "31" }));
}

TEST_F(ImportaVisureForm, AnnullaInsertsNothing)
{
    m_script = [](TImportaVisureForm& form) {
        button(form, "cxButtonANNULLA")->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
    };
    EXPECT_TRUE(MostraImportaVisure(pdf("buildings_per_soggetto"), m_target, false));
    EXPECT_EQ(m_case.IMMOBILI.recordCount(), 0);
    // Cancelling must not touch the handlers, so there is no entry at all.
    EXPECT_TRUE(m_handlers.isEmpty());
}

TEST_F(ImportaVisureForm, ADroppedSurveyShowsNoClosingMessage)
{
    m_script = [](TImportaVisureForm& form) { button(form, "cxButtonOK")->click(); };
    // The last argument silences the closing message, and the four records go in as usual.
    EXPECT_TRUE(MostraImportaVisure(pdf("buildings_per_soggetto"), m_target, true));
    EXPECT_TRUE(m_boxes.texts().isEmpty());
    EXPECT_EQ(m_case.IMMOBILI.recordCount(), 4);
}

TEST_F(ImportaVisureForm, LandTakesSectionsAndThePortionOption)
{
    m_script = [](TImportaVisureForm& form) {
        EXPECT_EQ(form.rows()->rows().first().SEZIONE, QStringLiteral("B"));
        // The box starts ticked, so this clears it before OK; the three records and the
        // CONSISTENZA below are those with the option off.
        portions(form)->setChecked(false);
        button(form, "cxButtonOK")->click();
    };
    EXPECT_TRUE(MostraImportaVisure(pdf("land_per_soggetto"), m_target, true));
    EXPECT_EQ(mappali(), (QStringList { "123", "7/1", "8" }));
    m_case.IMMOBILI.first();
    EXPECT_EQ(
        m_case.IMMOBILI.fieldByName(QStringLiteral("CONSISTENZA"))->asString(), QStringLiteral("001.73.45"));
}

TEST_F(ImportaVisureForm, AMissingSectionTableIsReported)
{
    // Removed after SetUp wrote it. The land survey is used because its first row takes its
    // section from this table.
    ASSERT_TRUE(QFile::remove(m_system.filePath(QStringLiteral("SEZCT.CDS"))));
    m_script = [](TImportaVisureForm& form) {
        EXPECT_TRUE(form.rows()->rows().first().SEZIONE.isEmpty());
        button(form, "cxButtonANNULLA")->click();
    };
    // The error does not stop the import: the dialog still opens, with the section left blank.
    EXPECT_TRUE(MostraImportaVisure(pdf("land_per_soggetto"), m_target, true));
    ASSERT_EQ(m_boxes.shown().size(), 1);
    EXPECT_EQ(m_boxes.shown().first().kind, MessageKind::Error);
    EXPECT_TRUE(m_boxes.shown().first().text.contains(QStringLiteral("SEZCT.CDS")));
}

TEST_F(ImportaVisureForm, ValuesThatDoNotFitAreAskedAbout)
{
    m_script = [this](TImportaVisureForm& form) {
        // Each click on OK asks again. Cancel inserts nothing and leaves the form without an
        // accepted result, so the same script can click a second time and answer Ok.
        m_boxes.answer(mrCancel);
        button(form, "cxButtonOK")->click();
        EXPECT_NE(form.result(), QDialog::Accepted);
        EXPECT_EQ(m_case.IMMOBILI.recordCount(), 0);
        m_boxes.answer(mrOk);
        button(form, "cxButtonOK")->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    };
    EXPECT_TRUE(MostraImportaVisure(pdf("long_name"), m_target, true));
    ASSERT_EQ(m_boxes.shown().size(), 2);
    const MessageBoxRequest& question = m_boxes.shown().first();
    EXPECT_EQ(question.kind, MessageKind::Confirmation);
    EXPECT_EQ(question.defaultButton, MessageButton::Cancel);
    // The name has 43 characters and the column takes 40, so it is listed with its limit. The
    // message counts rows from 1.
    EXPECT_TRUE(question.text.contains(
        QStringLiteral("- riga 1, COMUNE (40 caratteri): SANT'ANTONIO DI UN NOME MOLTO LUNGO DAVVERO")));
    EXPECT_EQ(m_case.IMMOBILI.recordCount(), 1);
}

TEST_F(ImportaVisureForm, AFileWithoutRowsShowsNoDialog)
{
    const QString file = m_system.filePath(QStringLiteral("visura.pdf"));
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // Plain text under a .pdf name: no rows come out, so the call returns false, unlike a survey
    // whose dialog is cancelled.
    text.write("116.00,400.00,#000000,8.00,\"Helvetica\",\"12\"\r\n");
    text.close();
    EXPECT_FALSE(MostraImportaVisure(file, m_target, false));
    EXPECT_EQ(m_shown, 0);
    EXPECT_EQ(m_boxes.texts(), QStringList { kNoData });
}

TEST_F(ImportaVisureForm, WithoutACaseTheSurveyIsOnlyRead)
{
    // Without a property table there is nowhere to insert, so the dialog is skipped. The call
    // still returns true, and the closing message gives the survey's count.
    m_target.IMMOBILI = nullptr;
    EXPECT_TRUE(MostraImportaVisure(pdf("buildings_per_soggetto"), m_target, false));
    EXPECT_EQ(m_shown, 0);
    EXPECT_EQ(m_boxes.texts(), QStringList { kDone4 });
}

TEST_F(ImportaVisureForm, AnXmlSurveyIsReadIntoTheList)
{
    // The extension is in mixed case and must still be taken as XML.
    const QString file = m_system.filePath(QStringLiteral("visura.Xml"));
    // The file object is closed at the end of each call, so the import that follows reads complete
    // data.
    const auto write = [&file](const QByteArray& data) {
        QFile xml(file);
        ASSERT_TRUE(xml.open(QIODevice::WriteOnly | QIODevice::Truncate));
        xml.write(data);
    };
    using surveyxml::flat;
    using surveyxml::group;
    using surveyxml::identifier;
    const auto survey = [](const QString& groups) { return surveyxml::survey(groups); };
    // Two identifiers in one group give two rows but one record, because the second is a joined
    // parcel of the first.
    write(survey(group("F", "Z100", flat(identifier("15", "21", "2") + identifier("15", "22")))));
    m_script = [](TImportaVisureForm& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Importa dati da visura per soggetto (formato XML)"));
        ASSERT_EQ(form.rows()->rowCount(), 2);
        EXPECT_EQ(form.rows()->rows()[0].COMUNE, QStringLiteral("SANGIORGIO"));
        EXPECT_EQ(form.rows()->rows()[1].GRAFFATO, 1);
        form.ButtonINSERISCIClick();
    };
    EXPECT_TRUE(MostraImportaVisure(file, m_target, false));
    EXPECT_EQ(m_shown, 1);
    // No closing message here although the last argument is false; with a PDF the same argument
    // brings one up.
    EXPECT_TRUE(m_boxes.shown().isEmpty());
    ASSERT_EQ(m_case.IMMOBILI.recordCount(), 1);
    m_case.IMMOBILI.first();
    // The joined identifier has no third part, but the tab before it stays: 15, 22 and an empty
    // part.
    EXPECT_EQ(
        m_case.IMMOBILI.fieldByName(QStringLiteral("GRAFFATI"))->asString(), QStringLiteral("15\t22\t"));

    // Refused whole: the one message, no dialog, nothing inserted.
    write("<!DOCTYPE x>" + survey(group("F", "Z100", flat(identifier("15", "21", "2")))).mid(38));
    EXPECT_FALSE(MostraImportaVisure(file, m_target, false));
    EXPECT_EQ(m_shown, 1);
    EXPECT_EQ(m_boxes.texts(), QStringList { kNoData });
    EXPECT_EQ(m_case.IMMOBILI.recordCount(), 1);
}

// The dialog as the user sees it, kept as a picture to look at.
TEST_F(ImportaVisureForm, Picture)
{
    m_script = [](TImportaVisureForm& form) {
        // One row is unticked and another selected, so the picture shows these states next to
        // plain rows. Its content is not compared with anything.
        tick(form, 2, false);
        grid(form)->selectRow(1);
        form.show();
        const QString path = QStringLiteral(ARDEVO_BINARY_DIR "/importa_visure.png");
        EXPECT_TRUE(form.grab().save(path));
        form.reject();
    };
    EXPECT_TRUE(MostraImportaVisure(pdf("buildings_per_soggetto"), m_target, true));
}

} // namespace
