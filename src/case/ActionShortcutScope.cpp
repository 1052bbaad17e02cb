/*
 * Settles a key in two steps. ShortcutOverride reaching the watched window looks up an enabled
 * action with that shortcut and remembers it with its key; the KeyPress that follows, seen through
 * the application-wide filter, triggers it if the key is the same and the receiver lies inside the
 * window. The pending action and key link the steps, and a different key press inside the window
 * clears them.
 */
#include "case/ActionShortcutScope.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

QKeyCombination combinationOf(const QKeyEvent* event)
{
    // The keypad flag is dropped so that a digit typed on the numeric keypad matches a shortcut
    // written for that digit: Ctrl with keypad 5 equals Ctrl+5.
    return QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key()));
}

} // namespace

ActionShortcutScope::ActionShortcutScope(QWidget* window, const QList<QAction*>& actions)
    : QObject(window)
    , m_window(window)
{
    for (QAction* a : actions)
        m_actions << a;
    window->installEventFilter(this);
    qApp->installEventFilter(this);
}

ActionShortcutScope::~ActionShortcutScope() { qApp->removeEventFilter(this); }

QAction* ActionShortcutScope::actionFor(const QKeyEvent* event) const
{
    const int key = event->key();
    if (key == 0 || key == Qt::Key_unknown || key == Qt::Key_Shift || key == Qt::Key_Control
        || key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_AltGr)
        return nullptr;
    const QKeySequence pressed(combinationOf(event));
    // The first enabled match in list order wins. Deleted actions read as null and are skipped. A
    // shortcut of several successive keys does not match, because the pressed sequence holds one
    // combination.
    for (const QPointer<QAction>& a : m_actions) {
        if (!a || !a->isEnabled())
            continue;
        for (const QKeySequence& s : a->shortcuts()) {
            if (s == pressed)
                return a;
        }
    }
    return nullptr;
}

bool ActionShortcutScope::insideWindow(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && m_window && (widget == m_window || m_window->isAncestorOf(widget));
}

bool ActionShortcutScope::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Reaching the window itself means no widget below it claimed the key.
        if (watched == m_window) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (QAction* action = actionFor(key)) {
                m_pending = action;
                m_pendingKey = combinationOf(key);
                key->accept();
                return true;
            }
        }
        break;
    case QEvent::KeyPress:
        if (m_pending && insideWindow(watched)) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (combinationOf(key) == m_pendingKey) {
                // The pending state is cleared before triggering, since the action may open a
                // dialog whose key presses come back through this filter.
                const QPointer<QAction> action = m_pending;
                m_pending = nullptr;
                key->accept();
                if (action)
                    action->trigger();
                return true;
            }
            m_pending = nullptr;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
