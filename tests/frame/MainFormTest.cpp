/*
 * Checks that a new main form has an MDI area and a correctly named progress bar that is
 * explicitly hidden.
 */
#include <QMdiArea>
#include <QProgressBar>

#include <gtest/gtest.h>

#include "frame/Main.h"

TEST(MainForm, HasMdiAreaAndHiddenProgressBar)
{
    TMainForm form;
    ASSERT_NE(form.mdiArea(), nullptr);
    ASSERT_NE(form.cxProgressBar1(), nullptr);
    EXPECT_EQ(form.cxProgressBar1()->objectName(), QStringLiteral("cxProgressBar1"));
    EXPECT_TRUE(form.cxProgressBar1()->isHidden());
}
