/*
 * Drives the small case dialogs through their widgets and click handlers and then reads the
 * outcome from public members such as lResult, nResult and cGraffati. Message boxes are scripted,
 * so a test queues its answer before the action that asks and reads the recorded texts afterwards.
 * The cost tests work in a temporary folder: one object writes the file and a fresh one reads it
 * back, which shows what really reached the disk. The last test needs an installed Italian
 * dictionary and a turn of the event loop.
 */
#include "case/CalcolaEta.h"
#include "case/DettaglioDoc.h"
#include "case/ParticelleGraffate.h"
#include "case/Regolarizzazioni.h"
#include "case/Scanner.h"
#include "case/VelEditor.h"
#include "case/ViewImg.h"
#include "case/core/CostiRegolarizzazione.h"
#include "case/core/SpellCheck.h"
#include "frame/core/CaseSchema.h"
#include "platform/dataset/DataSet.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedSeams.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

TEST(CalcolaEtaForm, deedStartsTodayAndOkGivesTheAge)
{
    // Today is pinned to the day before the birthday typed below, so the expected age is 2020 -
    // 1950 - 1 = 69.
    FixedClock clock(QDate(2020, 6, 14));
    ScriptedMessageBoxes boxes;
    TCalcolaEtaForm form;
    EXPECT_EQ(form.rogito()->text(), QStringLiteral("14/06/2020"));
    // With no birth date entered, OK shows one message and leaves the dialog open, so result() is
    // still 0.
    form.buttonOK()->click();
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(form.result(), 0);
    form.nascita()->setText(QStringLiteral("15/06/1950"));
    form.buttonOK()->click();
    EXPECT_EQ(form.nResult, 69);
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST(ParticelleGraffateForm, okWritesTheRowsBack)
{
    // The second line holds only tabs and is dropped, which leaves one row. The tab after 345 must
    // survive the round trip because it marks an empty third field.
    TParticelleGraffateForm form(QStringLiteral("12\t345\t\r\n\t\t"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Particella graffate"));
    ASSERT_EQ(form.grid()->rowCount(), 1);
    form.buttonOK()->click();
    EXPECT_TRUE(form.lResult);
    EXPECT_EQ(form.cGraffati, QStringLiteral("12\t345\t"));

    ScriptedMessageBoxes boxes;
    TParticelleGraffateForm other(QStringLiteral("1\t2\t3"));
    other.MenuItemAPPENDIClick();
    other.grid()->item(1, 0)->setText(QStringLiteral("7"));
    other.grid()->setCurrentCell(0, 0);
    // The answer has to be queued before the call, since the question is asked inside it. Row 0 is
    // current, so 1/2/3 goes and the appended row remains: 7 with two empty fields, written as
    // "7\t\t".
    boxes.answer(mrOk);
    other.MenuItemELIMINAClick();
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("Eliminare la particella selezionata?") });
    other.buttonOK()->click();
    EXPECT_EQ(other.cGraffati, QStringLiteral("7\t\t"));
}

TEST(ScannerForm, confirmedAtOnceGivesTheFirstSource)
{
    TScannerForm form({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") });
    EXPECT_EQ(form.combo()->currentText(), QStringLiteral("A"));
    // -1 stands for no choice and stays after a cancel; OK replaces it with the zero-based index
    // of the source.
    EXPECT_EQ(form.nResult, -1);
    form.cxButtonOKClick();
    EXPECT_EQ(form.nResult, 0);
    TScannerForm cancelled({ QStringLiteral("A") });
    cancelled.reject();
    EXPECT_EQ(cancelled.nResult, -1);
}

TEST(ViewImgForm, smallPictureSizesTheWindow)
{
    QImage picture(300, 150, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    TViewImgForm form(picture);
    // The width is 300 + 10. The height would be 150 + 26 = 176, so the minimum of 200 applies.
    EXPECT_EQ(form.size(), QSize(310, 200));
    EXPECT_EQ(form.image()->pixmap().size(), QSize(300, 150));

    QImage large(1200, 900, QImage::Format_RGB32);
    large.fill(Qt::red);
    TViewImgForm big(large);
    // A picture this large does not size the window, while the image label keeps the full 1200 x
    // 900 inside it.
    EXPECT_EQ(big.size(), QSize(800, 600));
    EXPECT_EQ(big.image()->size(), QSize(1200, 900));
}

class Costs : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString folder() const { return m_dir.path(); }
    /// (IDANALISI, DESCRIZIONE) of every row of the file, in index order.
    QStringList saved() const
    {
        CostiRegolarizzazione all(folder(), 0);
        QString error;
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a list.
        EXPECT_TRUE(all.load(&error)) << error.toStdString();
        dataset::DataSet& data = all.dataSet();
        // Loading narrows the view to one analysis. Without lifting the range, the rows of the
        // other analyses would be missing from the list.
        data.cancelRange();
        QStringList out;
        for (data.first(); !data.eof(); data.next())
            out << data.fieldByName(QStringLiteral("IDANALISI"))->asString() + QLatin1Char(':')
                    + data.fieldByName(QStringLiteral("DESCRIZIONE"))->asString();
        return out;
    }
    QTemporaryDir m_dir;
};

// Works on the current row, so callers position the dataset or append first. Posting is what makes
// the new total count.
void describe(CostiRegolarizzazione& costs, const QString& text, double total)
{
    dataset::DataSet& data = costs.dataSet();
    data.edit();
    data.fieldByName(QStringLiteral("DESCRIZIONE"))->setValue(text);
    data.fieldByName(QStringLiteral("TOTALE"))->setValue(total);
    data.post();
}

TEST_F(Costs, insertStandsAboveTheCurrentRowAndOtherAnalysesStay)
{
    {
        // Analysis 3 is on disk before the form for analysis 2 opens. Its row must still be there
        // after that form saves, although the form never shows it.
        CostiRegolarizzazione other(folder(), 3);
        ASSERT_TRUE(other.load(nullptr));
        other.appendi();
        describe(other, QStringLiteral("legale"), 1000);
        ASSERT_TRUE(other.save(nullptr));
    }
    int modified = 0;
    TRegolarizzazioniForm form(folder(), 2, [&modified] { ++modified; });
    CostiRegolarizzazione& costs = form.costi();
    for (const char* name : { "uno", "due", "tre" }) {
        form.MenuItemAPPENDIClick();
        describe(costs, QString::fromLatin1(name), 100.5);
    }
    // Makes "due" current, so the inserted row lands between "uno" and "due".
    costs.dataSet().first();
    costs.dataSet().next();
    form.MenuItemINSERISCIClick();
    describe(costs, QStringLiteral("quattro"), 0.25);
    EXPECT_GT(modified, 0);
    // Three rows of 100.5 and one of 0.25 give 301.75, formatted in the default locale as the
    // label does.
    EXPECT_EQ(form.totalLabel()->text(), QLocale().toString(301.75, 'f', 2));
    form.buttonOK()->click();
    EXPECT_TRUE(form.lResult);
    EXPECT_DOUBLE_EQ(form.nTotale, 301.75);
    EXPECT_EQ(saved(), (QStringList { "2:uno", "2:quattro", "2:due", "2:tre", "3:legale" }));
}

TEST_F(Costs, cancelSavesNothingAndDeleteAsksFirst)
{
    ScriptedMessageBoxes boxes;
    TRegolarizzazioniForm form(folder(), 1, {});
    form.MenuItemAPPENDIClick();
    form.MenuItemDUPLICAClick();
    EXPECT_EQ(form.costi().dataSet().viewRowCount(), 2);
    // Answering No must leave both the appended row and its duplicate in place.
    boxes.answer(mrNo);
    form.MenuItemELIMINAClick();
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("Eliminare il valore selezionato?") });
    EXPECT_EQ(form.costi().dataSet().viewRowCount(), 2);
    form.reject();
    // The rows lived only in memory, so a cancelled dialog does not even create the file.
    EXPECT_FALSE(QFileInfo::exists(QDir(folder()).filePath(QStringLiteral("REGOLARIZZAZIONI.XML"))));
}

TEST(DettaglioDocForm, technicianHasNoExpiryAndClosePosts)
{
    dataset::DataSet data;
    data.setFieldDefs(caseschema::findCaseFile(QStringLiteral("PROFESSIONISTA.XML"))->fields);
    data.createDataSet();
    data.append();
    data.post();
    TDettaglioDocForm form(data, true);
    // An unshown widget is never visible, so without this call the check on the expiry editor
    // would pass whatever the dialog did.
    form.show();
    EXPECT_FALSE(form.editor("cxDBEditSCADENZA")->isVisible());
    auto* numero = static_cast<QLineEdit*>(form.editor("cxDBEditNUMERO"));
    numero->setFocus();
    numero->setText(QStringLiteral("AB123"));
    // The number has only been typed into the editor. Closing must carry it into NUMDOC and post
    // the record, which returns the dataset to Browse.
    form.cxButtonCHIUDIClick();
    EXPECT_EQ(data.state(), dataset::DataSetState::Browse);
    EXPECT_EQ(data.fieldByName(QStringLiteral("NUMDOC"))->asString(), QStringLiteral("AB123"));
}

} // namespace

namespace {

TEST(VelEditorSpelling, misspeltWordsAreUnderlinedWhenTheDictionaryIsInstalled)
{
    ASSERT_NE(spelling::dizionarioItaliano(), nullptr)
        << "the Italian dictionary (hunspell-it) is not installed";
    TVelEditorForm form(QStringLiteral("Testo"), QStringLiteral("Il fabricato dell'immobile"), true);
    // The highlighter goes over the text once the event loop runs.
    QCoreApplication::processEvents();
    const QList<QTextLayout::FormatRange> formats
        = form.editor()->document()->firstBlock().layout()->formats();
    ASSERT_EQ(formats.size(), 1);
    // "Il " takes positions 0 to 2, so the underline starts at 3 and covers the nine letters of
    // "fabricato"; the elided "dell'immobile" gets none.
    EXPECT_EQ(formats[0].start, 3);
    EXPECT_EQ(formats[0].length, 9);
}

} // namespace
