#pragma once

#include <QAction>
#include <QKeySequence>
#include <QWidget>

/// Adds a context-menu command \a text to \a owner (a grid with Qt::ActionsContextMenu), with
/// \a keys active while the grid or one of its editors has the focus.
inline QAction* addGridCommand(QWidget* owner, const QString& text, const QKeySequence& keys = {})
{
    auto* action = new QAction(text, owner);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    owner->addAction(action);
    return action;
}
