#pragma once

#include <QString>
#include <QtGlobal>

/// The state of Caps Lock and Num Lock, as the keyboard panel of the main window's status bar
/// shows it ("MAIU", "NUM").
struct KeyboardLocks
{
    bool capsLock = false;
    bool numLock = false;

    friend bool operator==(const KeyboardLocks&, const KeyboardLocks&) = default;
};

/// The lock state after a key event, read from the event's native modifiers (on X11 and Wayland
/// the core modifier state: Lock is bit 1, Num Lock is Mod2, bit 4). That state is the one before
/// the event, so a press of the lock key itself toggles what it reports; its release changes
/// nothing. \a key is a Qt::Key.
KeyboardLocks keyboardLocksAfterKey(quint32 nativeModifiers, int key, bool press, KeyboardLocks known);

/// The panel's text: "MAIU" and "NUM" for the locks that are on, joined by two blanks.
QString keyboardLocksText(const KeyboardLocks& locks);
