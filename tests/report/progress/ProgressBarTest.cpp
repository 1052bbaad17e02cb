/*
 * Checks the life of the one progress form that the global ProgressBarForm points to, and how it
 * shows the phases. MostraProgressBar puts up a new form, AggiornacxLabelSTEP writes the phase and
 * moves the bar, and ChiudiProgressBar frees the form and leaves the pointer null. The tests share
 * that pointer, so the fixture closes the form after each of them.
 */
#include "report/ProgressBar.h"

#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

class ProgressBarFormTest : public ::testing::Test
{
protected:
    // Runs after a failed ASSERT too. A test may already have closed the form, since closing with
    // none open is allowed.
    void TearDown() override { ChiudiProgressBar(); }
};

TEST_F(ProgressBarFormTest, ShowsModelessOnTopWithEmptyTexts)
{
    MostraProgressBar();
    ASSERT_FALSE(ProgressBarForm.isNull());
    TProgressBarForm& form = *ProgressBarForm;
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isModal());
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Informazioni"));
    EXPECT_EQ(form.size(), QSize(378, 130));
    EXPECT_TRUE(form.cxLabelSTEP()->text().isEmpty());
    EXPECT_TRUE(form.cxLabelWORK()->text().isEmpty());
    EXPECT_EQ(form.cxProgressBar1()->value(), 0);
    EXPECT_TRUE(form.cxProgressBar1()->isVisible());
    EXPECT_FALSE(form.cxProgressBar1()->isTextVisible());
}

// With the total 15 the sixteenth call leaves phase 15 of 15 and the full bar, and does not
// advance the counter.
TEST_F(ProgressBarFormTest, PhasesAdvanceUpToTheTotal)
{
    MostraProgressBar();
    TProgressBarForm& form = *ProgressBarForm;
    int step = 1;
    // The counter is passed by reference: the call shows its present value and then adds one, so
    // step holds the next phase.
    form.AggiornacxLabelSTEP(step, 15);
    EXPECT_EQ(form.cxLabelSTEP()->text(), QStringLiteral("Fase 1 di 15"));
    EXPECT_EQ(form.cxProgressBar1()->maximum(), 15);
    EXPECT_EQ(form.cxProgressBar1()->value(), 1);
    EXPECT_EQ(step, 2);
    // The calls for 2 to 15 bring the counter to 16; the last one finds it above the total and
    // leaves it there.
    for (int i = 2; i <= 16; ++i)
        form.AggiornacxLabelSTEP(step, 15);
    EXPECT_EQ(form.cxLabelSTEP()->text(), QStringLiteral("Fase 15 di 15"));
    EXPECT_EQ(form.cxProgressBar1()->value(), 15);
    EXPECT_EQ(step, 16);
}

TEST_F(ProgressBarFormTest, EachCompositionGetsAFreshForm)
{
    MostraProgressBar();
    // A QPointer turns null when its object is deleted, so the old form can be checked without
    // touching freed memory.
    QPointer<TProgressBarForm> first = ProgressBarForm;
    int step = 3;
    first->AggiornacxLabelSTEP(step, 15);
    first->cxLabelWORK()->setText(QStringLiteral("Composizione relazione tecnica"));

    MostraProgressBar();
    EXPECT_TRUE(first.isNull()); // the previous form is freed
    ASSERT_FALSE(ProgressBarForm.isNull());
    EXPECT_TRUE(ProgressBarForm->cxLabelSTEP()->text().isEmpty());
    EXPECT_TRUE(ProgressBarForm->cxLabelWORK()->text().isEmpty());
    EXPECT_EQ(ProgressBarForm->cxProgressBar1()->value(), 0);

    ChiudiProgressBar();
    EXPECT_TRUE(ProgressBarForm.isNull());
    ChiudiProgressBar(); // nothing left to free
}

// The picture a person looks at: build/test-output/progress/ProgressBar.png
TEST_F(ProgressBarFormTest, RendersItsTexts)
{
    MostraProgressBar();
    TProgressBarForm& form = *ProgressBarForm;
    form.cxLabelWORK()->setText(QStringLiteral("Composizione relazione tecnica"));
    int step = 3;
    form.AggiornacxLabelSTEP(step, 15);
    const QPixmap picture = form.grab();
    // The grabbed picture is measured in device pixels, hence the factor for scaled screens.
    EXPECT_EQ(picture.size(), QSize(378, 130) * picture.devicePixelRatio());
    const QString dir = QStringLiteral(ARDEVO_BINARY_DIR "/test-output/progress");
    // QPixmap::save does not create folders, so the path must exist first.
    QDir().mkpath(dir);
    EXPECT_TRUE(picture.save(dir + QStringLiteral("/ProgressBar.png")));
}

} // namespace
