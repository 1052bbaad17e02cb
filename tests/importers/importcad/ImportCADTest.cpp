/*
 * Checks the CAD import dialog from the caller's side: what it saves, what it shows and what it
 * refuses. A test writes a drawing to a temporary folder, sets a script and calls MostraImportCAD;
 * the scripted dialog seam then shows the real form, runs the script on it and hands the form's
 * result back. The script therefore has to settle that result itself, by an action such as btnSAVE
 * or by reject. Message boxes are recorded, and one test uses the drawing view without any dialog.
 */
#include "importers/ImportCAD.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dxf/DxfText.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedMessageBoxes.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using dxftext::Dxf;

// The drawing dialog driven offscreen: the modal run is the test's script.
class ImportCAD : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The lambda reads m_script when a dialog runs, not now, so a test can replace the script
        // after SetUp. The cast to a reference throws if another kind of dialog comes up.
        m_dialogs.setWork([this](QDialog& dialog) {
            auto& form = dynamic_cast<TImportCADForm&>(dialog);
            ++m_shown;
            form.resize(600, 400);
            form.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
            m_script(form);
            return form.result();
        });
    }
    // The file is closed when the local QFile goes out of scope, so the bytes are written out
    // before the caller uses the path.
    QString write(const char* name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // The outline runs from 0,0 to 20,10 and holds everything else, so the extents are 20 x 10 x
    // 0; the first test relies on these numbers.
    static QByteArray plan()
    {
        return Dxf()
            .layers({ { "MURI", 1, 0 } })
            .section("ENTITIES")
            .lwpolyline({ { 0, 0, 0 }, { 20, 0, 0 }, { 20, 10, 0 }, { 0, 10, 0 } }, true)
            .line(0, 5, 20, 5, "MURI")
            .circle(10, 5, 2)
            .text(1, 1, 1, "Cucina")
            .endsec()
            .end();
    }
    // Static so that scripts without a capture can call it. The name must be the object name of an
    // existing action, because the pointer found is used directly.
    static void trigger(TImportCADForm& form, const char* name)
    {
        form.findChild<QAction*>(QLatin1String(name))->trigger();
    }

    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs;
    ScriptedMessageBoxes m_boxes;
    int m_shown = 0;
    std::function<void(TImportCADForm&)> m_script = [](TImportCADForm& form) { trigger(form, "btnSAVE"); };
};

TEST_F(ImportCAD, SavingWithoutAFieldWritesTheVisiblePartBesideTheDrawing)
{
    const QString file = write("Pianta.dxf", plan());
    // A picture of the same name must be overwritten: these bytes are no JPEG, so the load below
    // would fail if they were left in place.
    write("Pianta.JPG", "old picture");
    m_script = [](TImportCADForm& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Importazione disegno"));
        // The view's 2:1 shape decides the saved height: at 1000 pixels wide it is 1000 * 200 /
        // 400 = 500.
        form.view()->resize(400, 200);
        EXPECT_EQ(form.extentsText(),
            QLocale().toString(20.0, 'f', 3) + QStringLiteral(" x ") + QLocale().toString(10.0, 'f', 3)
                + QStringLiteral(" x ") + QLocale().toString(0.0, 'f', 3));
        trigger(form, "btnSAVE");
    };
    EXPECT_TRUE(MostraImportCAD(nullptr, file));
    EXPECT_EQ(m_shown, 1);
    const QImage saved(m_dir.filePath(QStringLiteral("Pianta.JPG")), "JPEG");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(1000, 500));
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

TEST_F(ImportCAD, SavingIntoAFieldPostsTheJpeg)
{
    dataset::DataSet set;
    set.setFieldDefs({ dataset::makeField(QStringLiteral("IMMAGINE"), dataset::FieldType::Graphic) });
    set.createDataSet();
    set.append();
    set.post();
    // With a field given, the picture goes into the row already posted above and no JPG appears
    // beside the drawing.
    EXPECT_TRUE(MostraImportCAD(set.fieldByName(QStringLiteral("IMMAGINE")), write("Pianta.dxf", plan())));
    const QImage stored = QImage::fromData(set.fieldByName(QStringLiteral("IMMAGINE"))->asBytes(), "JPEG");
    // The height is not checked, since this script leaves the view at the size the form gives it.
    EXPECT_EQ(stored.width(), 1000);
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("Pianta.JPG"))));
}

TEST_F(ImportCAD, ClosingWithoutSavingStoresNothing)
{
    m_script = [](TImportCADForm& form) { form.reject(); };
    EXPECT_FALSE(MostraImportCAD(nullptr, write("Pianta.dxf", plan())));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("Pianta.JPG"))));
}

TEST_F(ImportCAD, ZoomStepsComeBackAndNeverReachZero)
{
    m_script = [](TImportCADForm& form) {
        trigger(form, "btnZOOMIN");
        EXPECT_DOUBLE_EQ(form.view()->scale(), 1.25);
        trigger(form, "btnZOOMOUT");
        EXPECT_DOUBLE_EQ(form.view()->scale(), 1.0);
        // The steps are 0.25 wide: 0.75, 0.5, 0.25, and the three clicks left change nothing, as
        // one more step would give zero. Dividing by 1.25 each time would end near 0.26 instead.
        for (int i = 0; i < 6; ++i)
            trigger(form, "btnZOOMOUT");
        EXPECT_DOUBLE_EQ(form.view()->scale(), 0.25);
        trigger(form, "btnFITZOOM");
        EXPECT_DOUBLE_EQ(form.view()->scale(), 1.0);
        form.reject();
    };
    EXPECT_FALSE(MostraImportCAD(nullptr, write("Pianta.dxf", plan())));
}

TEST_F(ImportCAD, PanningFollowsTheMouseUnlessFreeZoomIsOn)
{
    m_script = [](TImportCADForm& form) {
        DrawingView* view = form.view();
        const QTransform before = view->viewTransform();
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(50, 50));
        QTest::mouseMove(view, QPoint(80, 60));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(80, 60));
        // The drag from 50,50 to 80,60 must move the drawing by the same 30 and 10 pixels.
        // Differences are compared, so the starting offset of the view does not matter.
        EXPECT_DOUBLE_EQ(view->viewTransform().dx() - before.dx(), 30);
        EXPECT_DOUBLE_EQ(view->viewTransform().dy() - before.dy(), 10);

        trigger(form, "btnFREEZOOM");
        // Taken after the switch, so that a change made by the action itself would not be mistaken
        // for panning.
        const QTransform frozen = view->viewTransform();
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(50, 50));
        QTest::mouseMove(view, QPoint(90, 90));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(90, 90));
        EXPECT_EQ(view->viewTransform(), frozen);

        form.grab().save(QStringLiteral(ARDEVO_BINARY_DIR "/import_cad.png"));
        form.reject();
    };
    MostraImportCAD(nullptr, write("Pianta.dxf", plan()));
}

TEST(DrawingView, WithoutADrawingItShowsWhite)
{
    DrawingView view;
    view.resize(300, 200);
    // The height follows the view's shape: 150 * 200 / 300 = 100.
    const QImage part = view.visiblePart(150);
    ASSERT_EQ(part.size(), QSize(150, 100));
    EXPECT_EQ(part.pixelColor(75, 50), QColor(Qt::white));
    EXPECT_FALSE(view.grab().isNull());
}

TEST_F(ImportCAD, ARefusedDrawingSaysWhyAndShowsNoDialog)
{
    Dxf self;
    // Block A inserts itself, so expanding it would never end without the limit of 16 levels. The
    // builder is changed in place, which is why the entities below are added to the same drawing.
    self.section("BLOCKS").block("A").line(0, 0, 1, 0).insert("A", 1, 1).endblk().endsec();
    const QString file = write("Anello.DXF", self.section("ENTITIES").insert("A", 0, 0).endsec().end());
    EXPECT_FALSE(MostraImportCAD(nullptr, file));
    EXPECT_EQ(m_shown, 0);
    EXPECT_EQ(m_boxes.texts(),
        QStringList { QStringLiteral("Impossibile importare il disegno \"Anello.DXF\"\r\n"
                                     "Il disegno contiene blocchi annidati oltre 16 livelli.") });
}

} // namespace
