#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

/// The hourglass for the life of the object, or until restore(); nothing without a GUI
/// application to show it (headless tools and tests).
class WaitCursor
{
public:
    WaitCursor()
        : m_active(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_active)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor() { restore(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    /// The normal cursor again, before the scope ends (before a message box, say).
    void restore()
    {
        if (m_active)
            QGuiApplication::restoreOverrideCursor();
        m_active = false;
    }

private:
    bool m_active;
};
