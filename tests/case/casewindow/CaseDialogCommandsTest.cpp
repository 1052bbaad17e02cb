/*
 * Runs the commands behind the buttons of the case window and checks what they write into the
 * case's data sets. Where a dialog is involved, a handler is installed before the command starts
 * and plays the user: it fills in the form, presses OK or rejects, and returns the dialog's
 * result. The test then reads the fields back. The fixture supplies a new case with one property
 * as the current record, and tests that need more properties or subjects append them first.
 */
#include "case/CaseDialogCommands.h"

#include "CaseWindowFixture.h"
#include "case/CalcolaEta.h"
#include "case/ModificaQuote.h"
#include "case/PageButtonEdit.h"
#include "case/PageMemoEdit.h"
#include "case/ParticelleGraffate.h"
#include "case/Regolarizzazioni.h"
#include "case/ViewImg.h"
#include "case/core/CostiRegolarizzazione.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QBuffer>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {

/// The full case window on a new case, with one property.
class CaseDialogCommandsTest : public CaseWindowTest
{
protected:
    void SetUp() override
    {
        // The base must come first: it installs the factory that makes new cases open as
        // TPraticaForm, and without that newCase() would return null.
        CaseWindowTest::SetUp();
        pratica = newCase();
        ASSERT_NE(pratica, nullptr);
        appendRecord(pratica->ClientDataSetIMMOBILI, { { "FOGLIO", "12" } });
        // Pages are made on first show; these tests reach into all of them.
        pratica->pages();
    }
    /// Presses the button inside the box \a name.
    void press(const char* name)
    {
        // A failed assertion leaves only this helper, not the calling test, so the message carries
        // the box's name.
        QWidget* box = pratica->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        // The three kinds of box keep their first button differently: as an action, as a clickable
        // button, or as a child action named after the box, so a box "X" is searched for
        // "XButton0".
        if (auto* edit = qobject_cast<PageButtonEdit*>(box))
            edit->button(0)->trigger();
        else if (auto* memo = qobject_cast<PageMemoEdit*>(box))
            memo->button(0)->click();
        else
            box->findChild<QAction*>(box->objectName() + QStringLiteral("Button0"))->trigger();
    }
    // Reads the current record and does not move the cursor, so the caller decides which record is
    // meant.
    static QString field(dataset::DataSet* ds, const char* name)
    {
        return ds->fieldByName(QString::fromLatin1(name))->asString();
    }

    TPraticaForm* pratica = nullptr;
};

TEST_F(CaseDialogCommandsTest, ageGoesIntoTheProperty)
{
    ScriptedDialogs dialogs([](QDialog& d) {
        // The cast is to a reference, so an unexpected dialog throws instead of being filled in as
        // if it were the right one.
        auto& form = dynamic_cast<TCalcolaEtaForm&>(d);
        form.nascita()->setText(QStringLiteral("15/06/1950"));
        form.rogito()->setText(QStringLiteral("15/06/2020"));
        form.buttonOK()->click();
        return d.result();
    });
    press("cxDBButtonEditETA");
    EXPECT_EQ(dialogs.count(), 1);
    // From 15/06/1950 to 15/06/2020 is exactly 70 years, so the birthday itself already counts as
    // a completed year.
    EXPECT_EQ(field(pratica->ClientDataSetIMMOBILI, "ETA"), QStringLiteral("70"));
}

TEST_F(CaseDialogCommandsTest, joinedParcelsWriteTheTextAndItsSentence)
{
    ScriptedDialogs dialogs([](QDialog& d) {
        auto& form = dynamic_cast<TParticelleGraffateForm&>(d);
        // The row has to be appended first, since the cells filled in next belong to it.
        form.MenuItemAPPENDIClick();
        form.grid()->item(0, 0)->setText(QStringLiteral("1"));
        form.grid()->item(0, 1)->setText(QStringLiteral("2"));
        form.buttonOK()->click();
        return d.result();
    });
    press("cxDBButtonEditGRAFFATI");
    // In the stored text a tab follows each cell, the last one included: "1" and "2" give
    // "1\t2\t". The sentence joins the same two cells with a slash.
    EXPECT_EQ(field(pratica->ClientDataSetIMMOBILI, "GRAFFATI"), QStringLiteral("1\t2\t"));
    EXPECT_EQ(field(pratica->ClientDataSetIMMOBILI, "GRAFFATITESTO"),
        QStringLiteral("graffata alla particella foglio 1/2"));
}

TEST_F(CaseDialogCommandsTest, caseQuotasGoToEveryProperty)
{
    // With a second property the test can tell a write to all properties from a write to the
    // current one.
    appendRecord(pratica->ClientDataSetIMMOBILI, { { "FOGLIO", "13" } });
    ScriptedDialogs dialogs([](QDialog& d) {
        auto& form = dynamic_cast<TModificaQuoteForm&>(d);
        // Two halves make up the whole; the numbers 1 and 2 reappear in the sentence as "1/2".
        form.appendRows({ { 0, QStringLiteral("ALFA"), {}, 1, 2, quote::kPienaProprieta },
            { 0, QStringLiteral("BETA"), {}, 1, 2, quote::kPienaProprieta } });
        form.buttonOK()->click();
        return d.result();
    });
    press("cxDBButtonEditIMMOBILIQUOTETESTO");
    const QString sentence = QStringLiteral("ALFA (1/2 piena proprietà); BETA (1/2 piena proprietà)");
    EXPECT_EQ(field(pratica->ClientDataSetDATI, "QUOTETESTO"), sentence);
    EXPECT_EQ(column(pratica->ClientDataSetIMMOBILI, "QUOTETESTO"), (QStringList { sentence, sentence }));
}

TEST_F(CaseDialogCommandsTest, ownersComeFromTheCaseSubjects)
{
    appendRecord(pratica->ClientDataSetSOGGETTI,
        { { "COGNOME-RAGSOC", "ROSSI" }, { "NOME", "MARIO" }, { "CODFIS", "RSSMRA80D09H501V" } });
    appendRecord(pratica->ClientDataSetSOGGETTI,
        { { "COGNOME-RAGSOC", "ALFA SRL" }, { "NATURA", "PERSONA GIURIDICA" }, { "PIVA", "01234567890" } });
    QStringList offered;
    ScriptedDialogs dialogs([&offered](QDialog& d) {
        // The handler is entered twice, the second time from within the first: the quota dialog's
        // menu command opens the picker, which is answered here before that command returns.
        if (auto* picker = qobject_cast<QInputDialog*>(&d)) {
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Selezione committente"));
            offered = picker->comboBoxItems();
            // The second entry is chosen; value() yields an empty string, not an invalid access,
            // if fewer are offered.
            picker->setTextValue(offered.value(1));
            return int(QDialog::Accepted);
        }
        auto& form = dynamic_cast<TModificaQuoteForm&>(d);
        form.MenuItemAPPENDICOMMITTENTIClick();
        EXPECT_EQ(form.rows().size(), 1);
        // The quota dialog itself is rejected, as only the picker and the row it adds matter here.
        return int(QDialog::Rejected);
    });
    press("cxDBButtonEditQUOTE");
    // In the subjects' order (by name); a legal person by its VAT number.
    EXPECT_EQ(offered, (QStringList { "ALFA SRL - 01234567890", "ROSSI MARIO - RSSMRA80D09H501V" }));
    EXPECT_EQ(dialogs.count(), 2);
}

TEST_F(CaseDialogCommandsTest, multipleQuotasProposeTheSharedListOnly)
{
    dataset::DataSet* immobili = pratica->ClientDataSetIMMOBILI;
    // Both properties start with the same list, which reads "A (1/1 uso)" once written out as a
    // sentence.
    setText(immobili, "QUOTE", QStringLiteral("1\tA\t\t1\t1\tUSO"));
    appendRecord(immobili, { { "QUOTE", QStringLiteral("1\tA\t\t1\t1\tUSO") } });
    // Bookmarks name the records to work on independently of the cursor, so the same list serves
    // both calls.
    QList<dataset::Bookmark> both;
    for (immobili->first(); !immobili->eof(); immobili->next())
        both << immobili->bookmark();
    QList<int> rowsShown;
    ScriptedDialogs dialogs([&rowsShown](QDialog& d) {
        auto& form = dynamic_cast<TModificaQuoteForm&>(d);
        rowsShown << form.grid()->rowCount();
        form.buttonOK()->click();
        return d.result();
    });
    pratica->dialogCommands()->MenuItemASSEGNAZIONEQUOTEClick(both);
    EXPECT_EQ(column(immobili, "QUOTETESTO"), (QStringList { "A (1/1 uso)", "A (1/1 uso)" }));

    // column() has left the cursor at the end, and setText() edits the current record, so the
    // first property must be made current again.
    immobili->first();
    setText(immobili, "QUOTE", QStringLiteral("1\tB\t\t1\t1\tUSO"));
    ScriptedMessageBoxes boxes;
    boxes.answer(mrNo);
    pratica->dialogCommands()->MenuItemASSEGNAZIONEQUOTEClick(both);
    // The first call finds equal lists and shows their one row. After the first property changes
    // to B the lists differ, so the second call starts with an empty grid.
    EXPECT_EQ(rowsShown, (QList<int> { 1, 0 }));
}

TEST_F(CaseDialogCommandsTest, costsOfAnAnalysisGoIntoTheGeneralData)
{
    ScriptedDialogs dialogs([](QDialog& d) {
        auto& form = dynamic_cast<TRegolarizzazioniForm&>(d);
        form.MenuItemAPPENDIClick();
        dataset::DataSet& rows = form.costi().dataSet();
        rows.edit();
        rows.fieldByName(QStringLiteral("TOTALE"))->setValue(1250.5);
        // The total must be posted before OK is pressed, so that it belongs to the stored row and
        // no longer to a pending edit.
        rows.post();
        form.buttonOK()->click();
        return d.result();
    });
    press("cxDBButtonEditCOSTILEGALE_G");
    EXPECT_DOUBLE_EQ(
        pratica->ClientDataSetDATI->fieldByName(QStringLiteral("COSTILEGALE"))->asDouble(), 1250.5);
    EXPECT_TRUE(pratica->lPraticaModificata);
    // Writing the costs marked the case as modified; the flag is cleared so that the window is not
    // torn down with changes pending.
    pratica->lPraticaModificata = false;
}

TEST_F(CaseDialogCommandsTest, coverPictureOpensInTheViewer)
{
    // Unequal sides make a swapped or rescaled picture show up in the size. Colours are not
    // compared, because JPEG does not keep them exactly.
    QImage cover(300, 150, QImage::Format_RGB32);
    cover.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(cover.save(&buffer, "JPG"));
    setText(pratica->ClientDataSetOPZIONISTAMPA, "IMMAGINEFSPZ", jpeg);
    QSize shown;
    ScriptedDialogs dialogs([&shown](QDialog& d) {
        // The size is copied out while the dialog is open, since the form is only reachable inside
        // the handler.
        shown = dynamic_cast<TViewImgForm&>(d).image()->pixmap().size();
        return int(QDialog::Rejected);
    });
    pratica->findChild<QPushButton*>(QStringLiteral("cxButtonVIEW"))->click();
    EXPECT_EQ(dialogs.count(), 1);
    EXPECT_EQ(shown, QSize(300, 150));
}

TEST_F(CaseDialogCommandsTest, scannerButtonWithoutScannersSaysSo)
{
    QTemporaryDir sane;
    // SANE reads the names of its backends from dll.conf. An empty one in a private folder yields
    // no scanners, whatever is attached to the machine.
    QFile dll(QDir(sane.path()).filePath(QStringLiteral("dll.conf")));
    ASSERT_TRUE(dll.open(QIODevice::WriteOnly));
    dll.close();
    // No other test of this program uses SANE, which reads its folder once.
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(sane.path()));
    ScriptedMessageBoxes boxes;
    auto* button = pratica->findChild<QPushButton*>(QStringLiteral("cxButtonREGISTROSCANNER"));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(
        boxes.texts(), QStringList { QStringLiteral("Impossibile continuare. Nessuno scanner installato.") });
}

} // namespace
