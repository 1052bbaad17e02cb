#pragma once

#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
class QWidget;

/// Makes the shortcuts of a window's actions fire while the focus is inside that window, also
/// when another action of the same top-level window has the same shortcut.
///
/// Qt fires no action at all for a key that two active actions share (an "ambiguous" shortcut):
/// the case window's "Copia" (Ctrl+C) and the main window's "&Copia" would both be dead. The
/// scope settles the key before Qt's shortcut map looks at it: a key that no widget inside the
/// window claims for itself (the ShortcutOverride event travels from the focused widget up to
/// the window and stops at the first widget that accepts it) is taken by the window's enabled
/// action with that shortcut, which runs when the key press arrives; the focused widget never
/// sees that key press. A focused text editor claims its own editing keys (Ctrl+C, Ctrl+V,
/// Ctrl+Ins, Shift+Ins, Ctrl+Del and the like), so they keep working there; keys it does not
/// claim (F2, F7, Ctrl+F) still reach the window's actions. With the focus outside the window
/// nothing changes: the other actions keep their shortcuts.
///
/// The actions keep their own shortcut (shown in menus); they should have the context
/// Qt::WidgetWithChildrenShortcut on \a window.
class ActionShortcutScope : public QObject
{
    Q_OBJECT

public:
    /// Watches \a window (and, for the key press that follows, the application) for the
    /// shortcuts of \a actions. The scope is a child of \a window.
    ActionShortcutScope(QWidget* window, const QList<QAction*>& actions);
    ~ActionShortcutScope() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* actionFor(const QKeyEvent* event) const;
    bool insideWindow(QObject* object) const;

    QPointer<QWidget> m_window;
    QList<QPointer<QAction>> m_actions;
    QPointer<QAction> m_pending;
    QKeyCombination m_pendingKey;
};
