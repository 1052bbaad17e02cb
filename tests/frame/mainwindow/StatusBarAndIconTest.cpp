/*
 * Checks two visible details of the main window: the status bar panel for the lock keys and the
 * icon on case windows. The key test sends events with a chosen native modifier state straight to
 * the native window and reads the panel after each one, so the real keyboard does not matter.
 */
#include "MainWindowFixture.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QWindow>

namespace {

using MainWindowLook = MainWindowFixture;

// Native modifier state as X11 and Wayland report it: Lock is bit 1, Num Lock (Mod2) bit 4.
constexpr quint32 kLock = 1u << 1;
constexpr quint32 kNum = 1u << 4;

TEST_F(MainWindowLook, KeyboardPanelShowsTheLockKeys)
{
    QWindow* window = form().windowHandle();
    ASSERT_NE(window, nullptr);
    auto* panel = form().findChild<QLabel*>(QStringLiteral("dxStatusBar1Panel3"));
    ASSERT_NE(panel, nullptr);
    const auto key = [window](QEvent::Type type, int k, quint32 state) {
        QKeyEvent event(type, k, Qt::NoModifier, 0, 0, state);
        QCoreApplication::sendEvent(window, &event);
    };
    struct Step
    {
        QEvent::Type type;
        int key;
        quint32 state; // before the event
        const char* shown;
    };
    // The state describes the moment before the event, so a press of a lock key must be counted as
    // a toggle: Caps Lock with state 0 shows MAIU, with its bit set it removes it. A release
    // changes nothing, even though its state still has the bit.
    const Step steps[] = {
        { QEvent::KeyPress, Qt::Key_A, 0, "" },
        { QEvent::KeyPress, Qt::Key_CapsLock, 0, "MAIU" }, // turning it on
        { QEvent::KeyRelease, Qt::Key_CapsLock, kLock, "MAIU" },
        { QEvent::KeyPress, Qt::Key_NumLock, kLock, "MAIU  NUM" },
        { QEvent::KeyPress, Qt::Key_B, kLock | kNum, "MAIU  NUM" },
        { QEvent::KeyPress, Qt::Key_CapsLock, kLock | kNum, "NUM" }, // turning it off
        { QEvent::KeyRelease, Qt::Key_CapsLock, kLock | kNum, "NUM" },
        { QEvent::KeyPress, Qt::Key_C, 0, "" }, // turned off elsewhere
    };
    for (const Step& step : steps) {
        key(step.type, step.key, step.state);
        EXPECT_EQ(panel->text(), QString::fromLatin1(step.shown)) << "key " << step.key;
    }
}

TEST_F(MainWindowLook, CaseWindowsShowTheProgramIcon)
{
    ASSERT_FALSE(form().windowIcon().isNull());
    CaseWindow* pratica = newCase();
    ASSERT_NE(pratica, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(pratica->parentWidget());
    ASSERT_NE(sub, nullptr);
    // QIcon has no equality operator; equal cache keys show that both windows share one icon.
    EXPECT_EQ(sub->windowIcon().cacheKey(), form().windowIcon().cacheKey());
}

} // namespace
