/*
 * Finds the grid that has the keyboard focus by walking up the parents of the focused widget, so
 * the answer holds only for the moment of the call.
 */
#include "frame/RoutineGriglia.h"

#include <QApplication>
#include <QTableView>

namespace Routine {

namespace {

    QTableView* gridOf(QWidget* widget)
    {
        if (auto* grid = qobject_cast<QTableView*>(widget))
            return grid;
        // An editor sits on the viewport; its inner widget one level further down.
        QWidget* parent = widget ? widget->parentWidget() : nullptr;
        // Depth 0 covers focus on the editor, whose parent is the viewport; depth 1 covers focus
        // on the editor's inner widget.
        for (int depth = 0; parent && depth < 2; ++depth, parent = parent->parentWidget()) {
            if (auto* grid = qobject_cast<QTableView*>(parent->parentWidget())) {
                // Rules out widgets inside a header, which is also a child of the grid.
                if (grid->viewport() == parent)
                    return grid;
            }
        }
        return nullptr;
    }

} // namespace

QAbstractItemView* VistaGrigliaAttiva() { return gridOf(QApplication::focusWidget()); }

bool VerificaGrigliaAttiva(QAbstractItemView* view)
{
    QAbstractItemView* grid = VistaGrigliaAttiva();
    return grid && (!view || grid == view);
}

} // namespace Routine
