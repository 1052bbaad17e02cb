/*
 * Drives the criteria dialog offscreen in its three uses: editing the criteria table or a scheme
 * file, picking one criterion for the current surface row, and ticking several to append. The
 * constructor arguments choose the use: a surface dataset or none, whether criteria are ticked,
 * and the path of a scheme or an empty string for the table. The fixture writes a fresh table into
 * a temporary system folder and points the global setting there. Tests act on the dialog, mostly
 * through widgets found by object name, and then check the saved file or the surface dataset.
 * Message boxes are answered from a script.
 */
#include "case/TabellaCriteriSuperfici.h"

#include "SurfaceFixture.h"
#include "case/SurfaceGrid.h"
#include "case/core/SurfaceRows.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"
#include "support/ScriptedMessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using dataset::DataSet;

namespace {

class CriteriaDialog : public ::testing::Test
{
protected:
    // The system path is a global setting that the dialog also uses, so it is saved first and put
    // back in TearDown; otherwise later tests would look in a folder that no longer exists. The
    // three criteria differ on purpose: one has a range and a two-line note, one has neither, one
    // has only a range.
    void SetUp() override
    {
        ASSERT_TRUE(system.isValid());
        m_savedSystemPath = Settaggi::cSystemPath;
        Settaggi::cSystemPath = system.path();
        DataSet criteri;
        makeCriteriaDataSet(criteri);
        addCriterion(criteri, QStringLiteral("Veranda"), 60, 50, 70, QStringLiteral("Chiusa\r\nfinestrata"));
        addCriterion(criteri, QStringLiteral("Giardino"), 10);
        addCriterion(criteri, QStringLiteral("Cantina"), 25, 20, 30);
        criteri.saveToFile(criteriaFile());
        makeSurfaceDataSet(superfici);
    }
    void TearDown() override { Settaggi::cSystemPath = m_savedSystemPath; }

    // The file name the dialog looks for in the system folder.
    QString criteriaFile() const { return system.filePath(QStringLiteral("CRITERISUPERFICI.CDS")); }
    // Whole content of a file, for proving that it was not rewritten; a file that cannot be opened
    // gives an empty array.
    static QByteArray bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Returns null when the form has no button of that name, so the names in the tests must match
    // the object names set by the form.
    static QPushButton* button(QWidget* form, const char* name)
    {
        return form->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    static SurfaceGrid* grid(QWidget* form)
    {
        return form->findChild<SurfaceGrid*>(QStringLiteral("cxGridCRITERISUPERFICI"));
    }

    QTemporaryDir system;
    DataSet superfici;
    // Takes the place of the real message boxes, which would wait for a person, and records what
    // was shown.
    ScriptedMessageBoxes boxes;

private:
    QString m_savedSystemPath;
};

// Goes through one editing session: look at the grid, append a criterion, delete another, close,
// and read the file back from disk.
TEST_F(CriteriaDialog, EditingTheTableSavesItOnClose)
{
    {
        TTabellaCriteriSuperficiForm form(nullptr, false, QString());
        form.show();
        EXPECT_EQ(
            form.windowTitle(), QStringLiteral("Tabella criteri di ponderazione - Superficie commerciale"));
        EXPECT_FALSE(button(&form, "cxButtonOK")->isVisible());
        EXPECT_EQ(button(&form, "cxButtonCHIUDI")->text(), QStringLiteral("Chiudi"));
        SurfaceGrid* view = grid(&form);
        EXPECT_TRUE(view->isColumnHidden(0));
        // Column 3 is the percentage and column 4 the range text. Giardino has the range 0 to 0,
        // which shows as no text.
        EXPECT_EQ(view->model()->index(0, 3).data().toString(), QStringLiteral("60,00%"));
        EXPECT_EQ(view->model()->index(0, 4).data().toString(), QStringLiteral("Dal 50,00% al 70,00%"));
        EXPECT_EQ(view->model()->index(1, 4).data().toString(), QString());
        // The grid cell is a single line: the line break of the stored note is dropped and nothing
        // is put in its place.
        EXPECT_EQ(view->model()->index(0, 2).data().toString(), QStringLiteral("Chiusafinestrata"));
        // The note's editor keeps its lines for editing.
        auto* note = form.findChild<QPlainTextEdit*>(QStringLiteral("cxDBMemoNOTE"));
        // Focus events reach a widget only in the active window, and they are delivered by the
        // event loop; without both steps the memo might not have switched to its editing text yet.
        QApplication::setActiveWindow(&form);
        note->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(note->toPlainText(), QStringLiteral("Chiusa\nfinestrata"));

        form.findChild<QAction*>(QStringLiteral("Appendi1"))->trigger();
        auto* descrizione = form.findChild<QLineEdit*>(QStringLiteral("cxDBTextEditDESCRIZIONE"));
        QTest::keyClicks(descrizione, QStringLiteral("Soffitta"));
        auto* valore = form.findChild<QLineEdit*>(QStringLiteral("cxDBTextEditVALORE"));
        valore->setFocus();
        QTest::keyClicks(valore, QStringLiteral("30,004999"));

        // The second criterion goes, after its question (No is the default).
        form.ClientDataSetCRITERISUPERFICI().setRecNo(2);
        // The answer has to be queued before the action runs, because the question is asked and
        // answered inside trigger().
        boxes.answer(mrYes);
        form.findChild<QAction*>(QStringLiteral("Elimina1"))->trigger();
        ASSERT_EQ(boxes.texts(), QStringList { QStringLiteral("Eliminare il criterio selezionato?") });
        EXPECT_EQ(boxes.shown()[0].defaultButton, MessageButton::No);
        // Closing writes the table. The file is read only after the block has ended and the form
        // is gone.
        button(&form, "cxButtonCHIUDI")->click();
    }
    DataSet saved;
    saved.loadFromFile(criteriaFile());
    QStringList names;
    for (saved.first(); !saved.eof(); saved.next())
        names << saved.fieldByName(QStringLiteral("DESCRIZIONE"))->asString();
    // Giardino is gone and the appended row is last, so the file keeps the order of the table.
    EXPECT_EQ(names, (QStringList { "Veranda", "Cantina", "Soffitta" }));
    saved.last();
    // Four decimals first, then two: 30,004999 stores 30,01.
    EXPECT_EQ(fieldValue(saved, "VALORE").toDouble(), 30.01);
}

TEST_F(CriteriaDialog, SchemeShowsItsNameAndSavesToItsFile)
{
    const QString scheme = system.filePath(QStringLiteral("Villa.CDS"));
    ASSERT_TRUE(QFile::copy(criteriaFile(), scheme));
    // Content of the main table before the scheme is edited; it must be identical afterwards,
    // since the scheme has its own file.
    const QByteArray criteria = bytes(criteriaFile());
    {
        TTabellaCriteriSuperficiForm form(nullptr, false, scheme);
        form.show();
        // The title shows the file name in capitals, whatever its case on disk.
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Schema calcolo superfici [VILLA.CDS]"));
        // Column 2 holds the notes, which a scheme does not show.
        EXPECT_TRUE(grid(&form)->isColumnHidden(2));
        form.findChild<QAction*>(QStringLiteral("Appendi1"))->trigger();
        form.reject(); // Esc saves as well
    }
    DataSet saved;
    saved.loadFromFile(scheme);
    // The three copied criteria and the appended one, which is stored although it was left without
    // a description.
    EXPECT_EQ(saved.recordCount(), 4);
    EXPECT_EQ(bytes(criteriaFile()), criteria);
}

// Needs an existing current row, because picking overwrites that row and adds none. Its gross area
// of 10 is set beforehand so that the new percentage has something to weigh.
TEST_F(CriteriaDialog, PickingOneCopiesItIntoTheCurrentRowAndNeverWritesTheTable)
{
    surfaces::SurfaceRows rows(superfici);
    rows.appendi();
    superfici.edit();
    superfici.fieldByName(QStringLiteral("SUPLORDA"))->setAsDouble(10);
    superfici.post();
    const QByteArray before = bytes(criteriaFile());
    {
        TTabellaCriteriSuperficiForm form(&superfici, false, QString());
        form.show();
        EXPECT_TRUE(button(&form, "cxButtonOK")->isVisible());
        EXPECT_EQ(button(&form, "cxButtonCHIUDI")->text(), QStringLiteral("Annulla"));
        // The detail group is for editing criteria, so it is hidden while one is only being
        // picked.
        EXPECT_FALSE(
            form.findChild<QGroupBox*>(QStringLiteral("dxLayoutControlCRITERIGroupDETTAGLIO"))->isVisible());
        EXPECT_TRUE(grid(&form)->isColumnHidden(0));
        // A double click acts as OK.
        const QModelIndex veranda = grid(&form)->model()->index(0, 1);
        // Emits the grid's signal directly, which spares the test the pixel position of the cell.
        emit grid(&form)->doubleClicked(veranda);
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    EXPECT_EQ(superfici.recordCount(), 1);
    EXPECT_EQ(fieldValue(superfici, "COEFFICIENTE").toDouble(), 60.0);
    // The range 50 to 70 arrives as the same text the grid shows in column 4.
    EXPECT_EQ(fieldValue(superfici, "NOTECOEFFICIENTE").toString(), QStringLiteral("Dal 50,00% al 70,00%"));
    // 10 * 60 / 100 = 6: the commercial area is recomputed when the percentage is copied in.
    EXPECT_EQ(fieldValue(superfici, "SUPCOMM").toDouble(), 6.0);
    EXPECT_EQ(bytes(criteriaFile()), before);

    // Cancelling changes nothing.
    {
        TTabellaCriteriSuperficiForm form(&superfici, false, QString());
        form.show();
        // Selects Giardino before cancelling, so a wrong copy would show as a changed description.
        form.ClientDataSetCRITERISUPERFICI().setRecNo(2);
        button(&form, "cxButtonCHIUDI")->click();
    }
    EXPECT_EQ(fieldValue(superfici, "DESCRIZIONE").toString(), QStringLiteral("Veranda"));
}

// Checks that OK without a tick adds nothing, and that ticks given out of order still produce rows
// in grid order.
TEST_F(CriteriaDialog, TickingAppendsTheTickedCriteriaInGridOrder)
{
    surfaces::SurfaceRows rows(superfici);
    {
        TTabellaCriteriSuperficiForm form(&superfici, true, QString());
        form.show();
        // Column 0 holds the check boxes and is visible only in this use.
        EXPECT_FALSE(grid(&form)->isColumnHidden(0));
        button(&form, "cxButtonOK")->click(); // nothing ticked
    }
    EXPECT_EQ(superfici.recordCount(), 0);
    {
        TTabellaCriteriSuperficiForm form(&superfici, true, QString());
        form.show();
        SurfaceGrid* view = grid(&form);
        emit view->doubleClicked(view->model()->index(2, 1)); // ticks Cantina
        emit view->doubleClicked(view->model()->index(1, 1)); // ticks Giardino
        emit view->doubleClicked(view->model()->index(1, 1)); // and clears it again
        // The same tick given through the check box itself, which the model takes as a check
        // state. Veranda is ticked after Cantina but comes first in the grid.
        ASSERT_TRUE(view->model()->setData(view->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole));
        button(&form, "cxButtonOK")->click();
    }
    ASSERT_EQ(superfici.recordCount(), 2);
    superfici.first();
    EXPECT_EQ(fieldValue(superfici, "DESCRIZIONE").toString(), QStringLiteral("Veranda"));
    EXPECT_EQ(fieldValue(superfici, "ORDINE").toInt(), 1);
    superfici.next();
    EXPECT_EQ(fieldValue(superfici, "DESCRIZIONE").toString(), QStringLiteral("Cantina"));
    EXPECT_EQ(fieldValue(superfici, "ORDINE").toInt(), 2);
    EXPECT_EQ(fieldValue(superfici, "COEFFICIENTE").toDouble(), 25.0);
}

// Replaces the table with text that cannot be loaded. The dialog must report it once, close by
// itself and leave the file as it was.
TEST_F(CriteriaDialog, DamagedTableIsReportedAndLeftAlone)
{
    QFile file(criteriaFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a table");
    file.close();
    {
        TTabellaCriteriSuperficiForm form(nullptr, false, QString());
        form.show();
        EXPECT_EQ(boxes.shown().size(), 1);
        // The form is still inside show() when it finds the damage, so the check for its closing
        // waits until pending events have run.
        QCoreApplication::processEvents();
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(bytes(criteriaFile()), QByteArray("not a table"));
}

} // namespace

namespace {

// Renders the table and the ticking use into <build>/screenshots/surfaces/, for a person to look at.
TEST_F(CriteriaDialog, RendersOffscreen)
{
    // ARDEVO_BINARY_DIR has to be defined by the build as a string literal, because it is joined
    // with the text behind it at compile time.
    const QString folder = QStringLiteral(ARDEVO_BINARY_DIR "/screenshots/surfaces");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        TTabellaCriteriSuperficiForm form(nullptr, false, QString());
        form.show();
        // Lets layout and painting settle before the picture is taken.
        QCoreApplication::processEvents();
        EXPECT_TRUE(form.grab().save(folder + QStringLiteral("/TabellaCriteriSuperfici.png")));
        form.reject();
    }
    {
        TTabellaCriteriSuperficiForm form(&superfici, true, QString());
        form.show();
        // Ticks one criterion so that the picture shows a checked box among unchecked ones.
        form.setTicked(1, true);
        QCoreApplication::processEvents();
        EXPECT_TRUE(form.grab().save(folder + QStringLiteral("/TabellaCriteriSuperficiSpunta.png")));
    }
}

} // namespace
