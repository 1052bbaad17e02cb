/*
 * Exercises the surface calculation dialog from menu command to saved file. The fixture points the
 * global system and temporary paths at a throwaway folder and creates an empty surface file there;
 * a test then calls open(), which builds the form and looks up its grid and footer. Commands are
 * triggered by action name, cells are typed through the grid model, and results are read from the
 * cells, the footer, the dataset or the file. Message boxes and secondary dialogs are scripted, so
 * a test sets their answers before the command that needs them.
 */
#include "SurfaceFixture.h"
#include "case/Formula.h"
#include "case/Superfici.h"
#include "case/SurfaceGrid.h"
#include "frame/core/PraticaVuota.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedSeams.h"
#include "support/ScriptedSurfaceDialogs.h"
#include "support/XlsReadBack.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using dataset::DataSet;

namespace {

class SurfaceDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // These paths are static and shared by the whole test process, so their values are kept
        // for TearDown to put back.
        m_saved = { Settaggi::cSystemPath, Settaggi::cTempPath };
        Settaggi::cSystemPath = root.filePath(QStringLiteral("System"));
        Settaggi::cTempPath = root.filePath(QStringLiteral("Temp"));
        caseFolder = root.filePath(QStringLiteral("Case"));
        for (const QString& dir : { Settaggi::cSystemPath, Settaggi::cTempPath, caseFolder })
            ASSERT_TRUE(QDir().mkpath(dir));
        // The folder must exist by now. The dialog opens this file, and the cancel test compares
        // against its bytes.
        ASSERT_TRUE(CreaSuperfici(caseFolder));
        links.cArchivioPath = caseFolder;
        links.segnaModificata = [this] { ++modified; };
    }
    void TearDown() override
    {
        // The form goes first, while the links, the scripted dialogs and the redirected paths it
        // was working with are still in place.
        form.reset();
        Settaggi::cSystemPath = m_saved.first;
        Settaggi::cTempPath = m_saved.second;
    }

    QString surfaceFile() const { return caseFolder + QStringLiteral("/SUPERFICI.XML"); }
    // A file that cannot be opened reads as empty, the same as an empty file.
    static QByteArray bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // nTotale is the total the dialog starts with and returns unchanged on cancel. grid and footer
    // belong to the form, so they are looked up again on each call and must not be used before it.
    void open(double nTotale = 0)
    {
        form = std::make_unique<TSuperficiForm>(links, nTotale);
        form->show();
        grid = form->findChild<SurfaceGrid*>(QStringLiteral("cxGridSUPERFICI"));
        footer = form->findChild<GridFooter*>();
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(footer, nullptr);
    }
    void command(const char* name)
    {
        auto* action = form->findChild<QAction*>(QString::fromLatin1(name));
        // ASSERT leaves only this helper; the calling test goes on after a failure here.
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    // Sets the cell through the model with the edit role, the way an in-place editor commits its
    // text, so formulas are parsed and totals recalculated.
    void type(int row, int column, const QString& text)
    {
        ASSERT_TRUE(grid->model()->setData(grid->model()->index(row, column), text));
    }
    QString cell(int row, int column) const { return grid->model()->index(row, column).data().toString(); }

    void writeScheme(const QString& name, const QStringList& descriptions)
    {
        QDir().mkpath(Settaggi::cSystemPath + QStringLiteral("/SCHEMISUPERFICI"));
        DataSet scheme;
        makeCriteriaDataSet(scheme);
        double valore = 100;
        // The value is halved before it is used, so the first description gets 50, the second 25
        // and so on.
        for (const QString& description : descriptions)
            addCriterion(scheme, description, valore /= 2);
        scheme.saveToFile(Settaggi::cSystemPath + QStringLiteral("/SCHEMISUPERFICI/") + name);
    }

    QTemporaryDir root;
    QString caseFolder;
    SurfaceCaseLinks links;
    int modified = 0;
    ScriptedMessageBoxes boxes;
    ScriptedSurfaceDialogs dialogs;
    std::unique_ptr<TSuperficiForm> form;
    SurfaceGrid* grid = nullptr;
    GridFooter* footer = nullptr;

private:
    QPair<QString, QString> m_saved;
};

TEST_F(SurfaceDialog, TypedFormulaGivesTheTotalThatOkSaves)
{
    // The starting total of 7 must not leak into the result: OK replaces it with the sum of the
    // rows.
    open(7);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Calcolo superficie commerciale"));
    EXPECT_EQ(grid->emptyText(),
        QStringLiteral(
            "Nessun record inserito. Utilizzare il comando \"Appendi da archivio\" del menu contestuale"));
    // The hint line is hidden while the list is empty and appears with the first row.
    EXPECT_FALSE(form->findChild<QFrame*>(QStringLiteral("dxLayoutControlSUPERFICIGroupHINT"))->isVisible());

    command("MenuItemAPPENDI");
    EXPECT_TRUE(form->findChild<QFrame*>(QStringLiteral("dxLayoutControlSUPERFICIGroupHINT"))->isVisible());
    // The comma is the decimal separator: 3 * 4,5 = 13,50. An appended row starts at 100%, so the
    // commercial area is the same.
    type(0, 1, QStringLiteral("3*4,5"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("13,50"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("100,00%"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("13,50"));
    EXPECT_EQ(footer->text(1), QStringLiteral("m² 13,50"));
    EXPECT_EQ(footer->text(3), QStringLiteral("m² 13,50"));

    // The hint line shows the formula of the focused gross area.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("cxLabelDESCRIZIONE"))->text(),
        QStringLiteral("Formula: 3*4,5"));

    command("MenuItemAPPENDI");
    // An unfinished formula is kept and shown with an error prefix, and the row has no commercial
    // area until the formula is valid.
    type(1, 1, QStringLiteral("3*"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("Errore: 3*"));
    EXPECT_EQ(cell(1, 3), QString());
    type(1, 1, QStringLiteral("1000"));
    type(1, 2, QStringLiteral("25"));
    // Gross is 13,50 + 1000. Commercial is 13,50 + 1000 * 25% = 263,50, and this second sum is the
    // total that OK returns.
    EXPECT_EQ(footer->text(1), QStringLiteral("m² 1.013,50"));
    EXPECT_EQ(footer->text(3), QStringLiteral("m² 263,50"));
    EXPECT_GT(modified, 0);

    form->findChild<QPushButton*>(QStringLiteral("cxButtonOK"))->click();
    EXPECT_TRUE(form->lResult());
    EXPECT_EQ(form->nTotale(), 263.5);
    DataSet saved;
    saved.loadFromFile(surfaceFile());
    ASSERT_EQ(saved.recordCount(), 2);
    saved.last();
    // The formula text is stored beside the computed values, so it can be edited again later.
    // ORDINE counts from 1.
    EXPECT_EQ(fieldValue(saved, "FORMULASUPLORDA").toString(), QStringLiteral("1000"));
    EXPECT_EQ(fieldValue(saved, "SUPCOMM").toDouble(), 250.0);
    EXPECT_EQ(fieldValue(saved, "ORDINE").toInt(), 2);
}

TEST_F(SurfaceDialog, CancelLeavesTheFileAndTheTotal)
{
    const QByteArray before = bytes(surfaceFile());
    DataSet dati;
    dati.setFieldDefs({ dataset::dec2(QStringLiteral("SUPERFICIE")) });
    dati.createDataSet();
    dati.append();
    dati.post();
    // Leaves an edit pending on the linked dataset. The blank row was posted first, so cancelling
    // the edit has an empty SUPERFICIE to go back to.
    dati.edit();
    dati.fieldByName(QStringLiteral("SUPERFICIE"))->setAsDouble(3);
    links.ClientDataSetDATI = &dati;

    double total = 42;
    open(total);
    command("MenuItemAPPENDI");
    command("MenuItemAPPENDI");
    form->reject();
    EXPECT_FALSE(form->lResult());
    EXPECT_EQ(form->nTotale(), 42.0);
    EXPECT_EQ(bytes(surfaceFile()), before);
    // The case is flagged while rows are being added, so the count stays above zero even though
    // the dialog is cancelled.
    EXPECT_GT(modified, 0);
    // Cancelling the dialog also cancels the pending edit on the linked dataset: the 3 is gone and
    // the state is Browse.
    EXPECT_EQ(dati.state(), dataset::DataSetState::Browse);
    EXPECT_FALSE(fieldValue(dati, "SUPERFICIE").isValid());
}

TEST_F(SurfaceDialog, SchemeListAndAppliedScheme)
{
    // No scheme folder: nothing is offered.
    open();
    command("MenuItemAPPENDIDASCHEMA");
    EXPECT_TRUE(dialogs.captions.isEmpty());

    writeScheme(QStringLiteral("Villa.CDS"), { QStringLiteral("Vani"), QStringLiteral("Portico") });
    // The content cannot be loaded as a dataset. The scheme is still offered, because the list
    // shows file names without their extension and does not depend on the content.
    QFile damaged(Settaggi::cSystemPath + QStringLiteral("/SCHEMISUPERFICI/Rovinato.CDS"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("\x96\x19\xE0\xBD broken");
    damaged.close();
    command("MenuItemAPPENDI");

    // Cancelled list: nothing changes.
    command("MenuItemAPPENDIDASCHEMA");
    // The names are sorted: Rovinato comes first although Villa was written before it. The picks
    // below are indexes into this order.
    EXPECT_EQ(dialogs.offered, (QStringList { "Rovinato", "Villa" }));
    EXPECT_EQ(dialogs.captions, QStringList { QStringLiteral("Seleziona schema") });
    EXPECT_EQ(grid->model()->rowCount(), 1);

    // A damaged scheme: its message, nothing changes.
    dialogs.pick = 0;
    command("MenuItemAPPENDIDASCHEMA");
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(grid->model()->rowCount(), 1);

    // Picks Villa. Its two rows are added after the existing one, 1 + 2 = 3, with the 50 and 25
    // that writeScheme assigned.
    dialogs.pick = 1;
    grid->setCurrentIndex(grid->model()->index(0, 0));
    command("MenuItemAPPENDIDASCHEMA");
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(cell(1, 0), QStringLiteral("Vani"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("50,00%"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("Portico"));
    EXPECT_EQ(cell(2, 2), QStringLiteral("25,00%"));
}

TEST_F(SurfaceDialog, FormulaDialogAndCriteriaFillTheCurrentRow)
{
    open();
    // The formula button on an empty list does nothing.
    emit grid->doubleClicked(grid->model()->index(0, 1));
    EXPECT_TRUE(dialogs.fields.isEmpty());

    command("MenuItemAPPENDI");
    // The scripted dialog returns both the formula text and its value, 7,65, which the form writes
    // to the gross area of the current row.
    dialogs.formula = QStringLiteral("2,55*3");
    dialogs.formulaValue = 2.55 * 3;
    emit grid->doubleClicked(grid->model()->index(0, 1));
    EXPECT_EQ(dialogs.fields, QStringList { QStringLiteral("SUPLORDA") });
    EXPECT_EQ(cell(0, 1), QStringLiteral("7,65"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("7,65"));

    // Plays the user's part in the criteria dialog: sets the current row to 20% and returns true
    // to accept.
    dialogs.criteria = [](DataSet& superfici) {
        superfici.edit();
        superfici.fieldByName(QStringLiteral("COEFFICIENTE"))->setAsDouble(20);
        superfici.post();
        return true;
    };
    // A double click on the description asks for a single criterion, while the archive command
    // below allows several to be ticked.
    emit grid->doubleClicked(grid->model()->index(0, 0));
    command("MenuItemAPPENDIARCHIVIO");
    ASSERT_EQ(dialogs.criteriaUses.size(), 2);
    EXPECT_FALSE(dialogs.criteriaUses[0].lMultiCheck);
    EXPECT_TRUE(dialogs.criteriaUses[1].lMultiCheck);
    EXPECT_EQ(dialogs.criteriaUses[1].superfici, &form->ClientDataSetSUPERFICI());
    EXPECT_TRUE(dialogs.criteriaUses[1].cNomeSchema.isEmpty());
    // 7,65 * 20% = 1,53.
    EXPECT_EQ(cell(0, 3), QStringLiteral("1,53"));
    EXPECT_EQ(footer->text(3), QStringLiteral("m² 1,53"));
}

TEST_F(SurfaceDialog, DeleteAsksWithNoAsDefault)
{
    open();
    command("MenuItemELIMINA"); // empty list: no question
    EXPECT_TRUE(boxes.shown().isEmpty());
    command("MenuItemAPPENDI");
    // No answer is queued this time, so the row stays; it goes only after the explicit Yes below.
    command("MenuItemELIMINA");
    ASSERT_EQ(boxes.texts(), QStringList { QStringLiteral("Eliminare la superficie selezionata?") });
    EXPECT_EQ(boxes.shown()[0].defaultButton, MessageButton::No);
    EXPECT_EQ(grid->model()->rowCount(), 1);
    boxes.answer(mrYes);
    command("MenuItemELIMINA");
    EXPECT_EQ(grid->model()->rowCount(), 0);
}

TEST_F(SurfaceDialog, DownOnTheLastRowAddsARowWithoutPercentage)
{
    open();
    command("MenuItemAPPENDI");
    command("MenuItemAPPENDI");
    // Starts on the first of two rows, so the first Down merely moves and only the second, pressed
    // on the last row, adds one.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QTest::keyClick(grid, Qt::Key_Down); // to the second row
    EXPECT_EQ(grid->model()->rowCount(), 2);
    QTest::keyClick(grid, Qt::Key_Down); // a new third row
    ASSERT_EQ(grid->model()->rowCount(), 3);
    // The new row becomes current and the column is kept.
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(2, 1));
    EXPECT_EQ(fieldValue(form->ClientDataSetSUPERFICI(), "ORDINE").toInt(), 3);
    // Unlike a row added from the menu, which starts at 100%, this one has no percentage at all.
    EXPECT_FALSE(fieldValue(form->ClientDataSetSUPERFICI(), "COEFFICIENTE").isValid());
}

TEST_F(SurfaceDialog, MovesSwapTheOrder)
{
    open();
    command("MenuItemAPPENDI");
    type(0, 0, QStringLiteral("A"));
    command("MenuItemAPPENDI");
    type(1, 0, QStringLiteral("B"));
    command("MenuItemSPOSTASU");
    EXPECT_EQ(cell(0, 0), QStringLiteral("B"));
    // The current record moves with its row, so the next command acts on B again and brings A back
    // to the top.
    EXPECT_EQ(fieldValue(form->ClientDataSetSUPERFICI(), "DESCRIZIONE").toString(), QStringLiteral("B"));
    command("MenuItemSPOSTAGIU");
    EXPECT_EQ(cell(0, 0), QStringLiteral("A"));
}

TEST_F(SurfaceDialog, ExportOpensTheSpreadsheet)
{
    // Must exist before the export, so that the request to open the file is recorded here.
    RecordingShellOpen shell;
    open();
    command("MenuItemAPPENDI");
    type(0, 0, QStringLiteral("Soggiorno"));
    type(0, 1, QStringLiteral("20"));
    command("MenuItemESPORTAXLS");
    const QString expected = Settaggi::cTempPath + QStringLiteral("/CALCOLO SUPERFICI.XLS");
    ASSERT_EQ(shell.opened(), QStringList { expected });
    const auto cells = readXlsCells(expected);
    // Cells are keyed "row,column" from zero: row 0 has the titles, row 1 the surface and row 2
    // the footer with the sum, 20 at 100%.
    EXPECT_EQ(cells.value(QStringLiteral("0,3"))[QStringLiteral("value")].toString(),
        QStringLiteral("Superficie commerciale"));
    EXPECT_EQ(
        cells.value(QStringLiteral("1,0"))[QStringLiteral("value")].toString(), QStringLiteral("Soggiorno"));
    EXPECT_EQ(cells.value(QStringLiteral("2,3"))[QStringLiteral("value")].toDouble(), 20.0);
}

TEST_F(SurfaceDialog, DamagedSurfaceFileIsReportedAndKept)
{
    QFile file(surfaceFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A truncated document: the dialog cannot load it, reports it in one message and must not
    // write over it.
    file.write("<DATAPACKET");
    file.close();
    open();
    EXPECT_EQ(boxes.shown().size(), 1);
    // The visibility is checked after pending events have run, so that a close queued while the
    // form was opening has taken effect.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->lResult());
    EXPECT_EQ(bytes(surfaceFile()), QByteArray("<DATAPACKET"));
}

} // namespace

namespace {

// Renders the dialog with a few rows into <build>/screenshots/surfaces/Superfici.png, for a
// person to look at.
TEST_F(SurfaceDialog, RendersOffscreen)
{
    open();
    form->resize(860, 520);
    // The second row has an unfinished formula on purpose, so the picture also shows how an error
    // looks.
    const QList<QStringList> rows {
        { QStringLiteral("Vani principali e accessori diretti"), QStringLiteral("12,5*8"),
            QStringLiteral("100") },
        { QStringLiteral("Balcone"), QStringLiteral("3*"), QStringLiteral("30") },
        { QStringLiteral("Cantina"), QStringLiteral("1200"), QStringLiteral("25") },
    };
    for (int r = 0; r < rows.size(); ++r) {
        command("MenuItemAPPENDI");
        for (int c = 0; c < 3; ++c)
            type(r, c, rows[r][c]);
    }
    // Makes the first record current, then opens its in-place editor; the events are processed
    // before the grab so that the editor is painted.
    ASSERT_TRUE(form->ClientDataSetSUPERFICI().locate(
        QStringLiteral("DESCRIZIONE"), QStringLiteral("Vani principali e accessori diretti")));
    grid->setCurrentIndex(grid->model()->index(0, 1));
    grid->edit(grid->model()->index(0, 1));
    QCoreApplication::processEvents();
    // ARDEVO_BINARY_DIR must be defined by the build as a string literal, because it is joined to
    // the adjacent literal at compile time.
    const QString folder = QStringLiteral(ARDEVO_BINARY_DIR "/screenshots/surfaces");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(form->grab().save(folder + QStringLiteral("/Superfici.png")));
}

} // namespace
