#pragma once

#include <QCursor>
#include <QGuiApplication>

/// The hourglass cursor for the life of the object; the previous cursor comes back also when
/// the work in between throws.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
