/*
 * Runs the dialog that imports persons from a survey PDF into the subjects data set, with a script
 * in place of the user. The fixture builds an empty SOGGETTI data set from the case schema and
 * hooks into the dialogs, so that MostraImportaSoggettiVisure reaches m_script once its form is
 * up. Each test sets m_script, draws a survey and then compares the returned count, the message
 * boxes and the appended records. m_script has to be set before a call that opens the form.
 */
#include "importers/ImportaSoggettiVisure.h"

#include "frame/core/CaseSchema.h"
#include "frame/core/PraticaVuota.h"
#include "frame/core/TaxCodeCheck.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/pdf/RunsToPdf.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedMessageBoxes.h"

#include <QAbstractItemModelTester>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The subjects' dialog over a survey PDF drawn by reportlab, answered by the test's script.
class ImportaSoggettiVisure : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const caseschema::CaseFileSchema& file = *caseschema::findCaseFile(QStringLiteral("SOGGETTI.XML"));
        // The field definitions come first because createDataSet builds the data set from them;
        // the indexes then refer to fields that exist.
        m_soggetti.setFieldDefs(file.fields);
        m_soggetti.createDataSet();
        defineCaseIndexes(m_soggetti, file);
        m_dialogs.setWork([this](QDialog& dialog) {
            auto& form = dynamic_cast<TImportaSoggettiVisureForm&>(dialog);
            // Watches the grid's model while the script ticks rows and aborts the run on a broken
            // model rule, so it must be created before the script starts.
            QAbstractItemModelTester tester(
                form.grid()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
            ++m_shown;
            m_script(form);
            return form.result();
        });
    }
    // Puts each text on a run of its own at the same x. The file name is fixed, so a second call
    // in one test replaces the earlier survey.
    QString survey(const QList<QString>& texts)
    {
        QList<testpdf::Run> runs;
        for (const QString& t : texts)
            runs.append({ 30, t });
        const QString path = m_dir.filePath(QStringLiteral("visura.pdf"));
        QString error;
        EXPECT_TRUE(testpdf::drawPages({ runs }, path, &error)) << error.toStdString();
        return path;
    }
    // Adds the computed control letter to the first 15 characters, so the tests hold a valid tax
    // code without spelling out its last letter.
    static QString code(const char* first15)
    {
        const QString c = QLatin1String(first15);
        return c + *taxCodeControlLetter(c);
    }

    QTemporaryDir m_dir;
    dataset::DataSet m_soggetti;
    ScriptedDialogs m_dialogs;
    ScriptedMessageBoxes m_boxes;
    int m_shown = 0;
    std::function<void(TImportaSoggettiVisureForm&)> m_script;
};

TEST_F(ImportaSoggettiVisure, TickedPersonsAreAppendedOnOk)
{
    const QString rossi = code("RSSMRA50A01H501");
    m_script = [](TImportaSoggettiVisureForm& form) {
        QTableView* grid = form.grid();
        // A failed ASSERT leaves just this lambda, and the test body goes on after the dialog.
        ASSERT_EQ(grid->model()->rowCount(), 2);
        EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("DE LUCA"));
        EXPECT_EQ(grid->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
        // Ticking all and then none leaves no row ticked. Row 1 is ticked next, which is ROSSI,
        // since the grid shows DE LUCA first although the survey names her second.
        form.Selezionatutto1Click(true);
        form.Selezionatutto1Click(false);
        grid->model()->setData(grid->model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
        form.cxButtonOKClick();
    };
    EXPECT_EQ(MostraImportaSoggettiVisure(survey({ "ROSSI Mario nato a ROMA il 01/01/1950", rossi,
                                              "DE LUCA Anna nata a MILANO il 01/02/1960", "-" }),
                  &m_soggetti),
        1);
    EXPECT_EQ(m_shown, 1);
    ASSERT_EQ(m_boxes.shown().size(), 1);
    // The box counts the two persons found in the survey, while the function returns the one that
    // was ticked and appended.
    EXPECT_TRUE(m_boxes.texts().first().startsWith(QStringLiteral("Sono stati importati n. 2 soggetti.")));
    ASSERT_EQ(m_soggetti.recordCount(), 1);
    m_soggetti.first();
    EXPECT_EQ(m_soggetti.fieldByName(QStringLiteral("COGNOME-RAGSOC"))->asString(), QStringLiteral("ROSSI"));
    EXPECT_EQ(m_soggetti.fieldByName(QStringLiteral("CODFIS"))->asString(), rossi);
    EXPECT_EQ(m_soggetti.fieldByName(QStringLiteral("NATURA"))->asString(), QStringLiteral("PERSONA FISICA"));
    EXPECT_EQ(m_soggetti.fieldByName(QStringLiteral("TIPO"))->asInteger(), 1);
}

TEST_F(ImportaSoggettiVisure, AnnullaAppendsNothingAndASurveyWithoutPersonsShowsNoDialog)
{
    m_script = [](TImportaSoggettiVisureForm& form) {
        // Everything is ticked before the dialog is rejected, so the zero comes from cancelling
        // and not from an empty selection.
        form.Selezionatutto1Click(true);
        form.reject();
    };
    EXPECT_EQ(
        MostraImportaSoggettiVisure(survey({ "ROSSI Mario nato a ROMA il 01/01/1950", "-" }), &m_soggetti),
        0);
    EXPECT_EQ(m_soggetti.recordCount(), 0);
    m_boxes.clear();
    EXPECT_EQ(MostraImportaSoggettiVisure(survey({ "Catasto Fabbricati" }), &m_soggetti), 0);
    // Still 1 from the first call: without persons the second one shows its message and opens no
    // dialog.
    EXPECT_EQ(m_shown, 1);
    EXPECT_EQ(m_boxes.texts(),
        QStringList {
            QStringLiteral("Nessun dato relativo a soggetti è disponibile nel file selezionato.") });
}

} // namespace
