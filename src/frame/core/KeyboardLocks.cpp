/*
 * Derives the lock state from a key event's modifier bits and turns it into the panel text.
 */
#include "frame/core/KeyboardLocks.h"

#include <QStringList>

namespace {

constexpr quint32 kLockMask = 1u << 1;
constexpr quint32 kNumLockMask = 1u << 4;

} // namespace

KeyboardLocks keyboardLocksAfterKey(quint32 nativeModifiers, int key, bool press, KeyboardLocks known)
{
    const bool caps = (nativeModifiers & kLockMask) != 0;
    const bool num = (nativeModifiers & kNumLockMask) != 0;
    // The modifiers predate the event: pressing Caps Lock with 0x10 set gives caps on, num on. On
    // release they may still show the old state, so the known one is returned.
    if (key == Qt::Key_CapsLock)
        return press ? KeyboardLocks { !caps, num } : known;
    if (key == Qt::Key_NumLock)
        return press ? KeyboardLocks { caps, !num } : known;
    return { caps, num };
}

QString keyboardLocksText(const KeyboardLocks& locks)
{
    QStringList on;
    if (locks.capsLock)
        on << QStringLiteral("MAIU");
    if (locks.numLock)
        on << QStringLiteral("NUM");
    return on.join(QStringLiteral("  "));
}
