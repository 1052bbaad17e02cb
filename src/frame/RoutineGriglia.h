#pragma once

class QAbstractItemView;

/// Grid routines of the unit Routine. A grid is a QTableView; while one of its cells is edited
/// the focus is on the delegate's editor, a child of the grid's viewport, or on an inner widget of
/// that editor (the line edit of a spin or date box).
namespace Routine {

/// True when the focused widget is a grid, or an editor placed on a grid's viewport, or the
/// inner widget of such an editor; when \a view is given, only when that grid is \a view.
bool VerificaGrigliaAttiva(QAbstractItemView* view = nullptr);

/// The grid found as by VerificaGrigliaAttiva(), or nullptr when the focus is elsewhere.
QAbstractItemView* VistaGrigliaAttiva();

} // namespace Routine
