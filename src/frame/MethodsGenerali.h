#pragma once

#include "frame/core/FieldDisplayTexts.h"
#include "frame/core/HintCommands.h"
#include "frame/core/SpostaRecord.h"

#include <QFlags>
#include <QString>

class QAbstractItemView;
class QKeyEvent;
class QLineEdit;
class QWidget;

namespace dataset {
class DataSet;
}

/// The shared behaviour of every data-entry surface: the case window and the data-entry dialogs
/// call installHandlers() after building their widgets and before showing them.
///
/// - Enter moves the focus to the next tab stop of the form and is never seen by the editor.
///   Exceptions: inside a grid (and its cell editors) Enter is the grid's; in a dialog with a
///   default push button (QPushButton::isDefault()) a single-line editor lets Enter through, so
///   that the button takes it (a QDialog makes its first auto-default button the default when
///   shown: a data-entry dialog where Enter should move on gives its buttons autoDefault false);
///   in multi-line editors Ctrl+Enter breaks the line.
/// - "." becomes the locale's decimal separator in spin boxes (QSpinBox, QDoubleSpinBox) and in
///   line edits bound (dataset::FieldBinder) to a floating-point or Bcd field; in other editors,
///   a text field among them, it stays ".". installGridEditKeyPress() does the same in the cell
///   editors of a grid whose column is such a field.
/// - The mouse wheel moves the current row of grids (QTableView, QListView) and the current node
///   of tree lists (QTreeView) instead of scrolling: one record per wheel notch (120 units of
///   angle; touchpad deltas add up), up for a positive delta. A purely horizontal turn moves
///   nothing and scrolls as usual.
/// - Hint commands: an editor whose dynamic property "comandoHint" (hintCommandProperty) holds a
///   command text (frame/core/HintCommands.h) runs it when the user leaves it for another control
///   of the same form; opening a popup, a menu or another window is not leaving. The property is
///   never shown, unlike the tooltip. The editor must be bound with a dataset::FieldBinder (the
///   command works on the binder's dataset; what was typed is written first), except the postal
///   code on a plain QLineEdit. The kinds of editor each command runs on:
///
///   | command                  | editors                                                         |
///   |--------------------------|-----------------------------------------------------------------|
///   | "CALCOLACF;"             | bound text editor                                               |
///   | "TROVAPROVINCIA;"        | bound QComboBox                                                 |
///   | "CALCOLAVALOREIMMOBILE;" | bound QComboBox or bound text editor                            |
///   | "TROVACAP;"              | bound text editor (field items), or an unbound QLineEdit whose  |
///   |                          | third item is the objectName of a control of the form whose     |
///   |                          | text names the municipality                                     |
///   | "TROVACODICEUFFICIO;"    | bound QComboBox                                                 |
///
///   Text editors are QLineEdit, QAbstractSpinBox, QTextEdit and QPlainTextEdit; check boxes
///   never carry commands. An error of a command (a field the dataset lacks, a read-only dataset)
///   is shown in an error box.
///
/// The handlers keep nothing but the reference tables given to the installer and, per grid, the
/// part of a wheel turn not yet used.
namespace MethodsGenerali {

/// The dynamic property that holds an editor's hint command.
inline constexpr char hintCommandProperty[] = "comandoHint";

enum class Handler {
    Keys = 0x1, ///< Enter and "." (ControlKeyPress)
    Wheel = 0x2, ///< grid and tree-list wheel (GrigliaMouseWheel, TreeListMouseWheel)
    HintCommands = 0x4, ///< hint commands on leaving an editor (ControlExitComandoHint)
    All = Keys | Wheel | HintCommands,
};
Q_DECLARE_FLAGS(Handlers, Handler)

/// Installs @p handlers on the widgets that @p form holds now (grid cell editors excepted).
/// Installing again on the same form replaces the handlers and tables.
void installHandlers(QWidget* form, Handlers handlers, const ReferenceTables& tables = {});

/// Makes "." the decimal separator in the cell editors of @p view for columns bound to
/// floating-point or Bcd fields (views over a dataset::DataSetModel, possibly through proxies).
void installGridEditKeyPress(QAbstractItemView* view);

/// \name The handlers themselves, for the installers and for tests
///@{
/// Enter and "." as described above; true when the key was consumed. @p form bounds the search
/// for the next control (the window of @p sender when null).
bool ControlKeyPress(QWidget* sender, QKeyEvent* event, QWidget* form = nullptr);
/// "." in @p editor, a cell editor of @p view; true when consumed.
bool GrigliaEditKeyPress(QAbstractItemView* view, QWidget* editor, QKeyEvent* event);
/// Runs the hint command of @p sender, if it carries one and is of a kind the command runs on.
/// @p form is where the plain-edit postal code finds its municipality control (the window of
/// @p sender when null).
void ControlExitComandoHint(QWidget* sender, const ReferenceTables& tables, QWidget* form = nullptr);
/// One wheel step on a grid (@p sender is its viewport or the view): the previous row for a
/// positive @p wheelDelta, the next for a negative one, nothing for 0; the current row ends up
/// the only one selected. False when @p sender is no grid.
bool GrigliaMouseWheel(QWidget* sender, int wheelDelta);
/// The same as GrigliaMouseWheel (grids over a dataset behave as any other).
bool GrigliaDBMouseWheel(QWidget* sender, int wheelDelta);
/// One wheel step on a tree list: the node above for a positive @p wheelDelta, the node below for
/// a negative one, nothing for 0; the current node is scrolled into view. False when @p sender is
/// no tree list.
bool TreeListMouseWheel(QWidget* sender, int wheelDelta);
/// The postal code for a plain edit: the control of @p form named by the third item gives the
/// municipality (its text unchanged); when found, @p edit's text becomes its CAP.
void TrovaCapEditDaHint(const QString& items, QLineEdit* edit, QWidget* form, const ReferenceTables& tables);
///@}

/// \name Grid routines
///@{
/// Deletes the rows selected in @p view (a view over a dataset::DataSetModel of @p dataSet,
/// possibly through proxies) after asking @p oneRowQuestion (fewer than two rows selected) or
/// @p severalRowsQuestion (Yes/No, No the default; an empty question asks nothing), then
/// reselects the current row. True when the rows were deleted; false for an empty dataset, a
/// "No", or a view over another model.
bool EliminaRigheSelezionate(dataset::DataSet& dataSet, QAbstractItemView* view,
    const QString& severalRowsQuestion, const QString& oneRowQuestion);
/// Clears the selection of @p view and selects the current row alone.
void SelezionaRigaCorrente(QAbstractItemView* view);
///@}

}

Q_DECLARE_OPERATORS_FOR_FLAGS(MethodsGenerali::Handlers)
