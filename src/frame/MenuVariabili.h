#pragma once

#include <QString>

class QMenu;
class QTextEdit;

namespace MethodsGenerali {

/// Fills \a menu with the placeholders of the catalogue VARIABILI.CDS (frame/core/
/// PlaceholderCatalogue.h) in \a folder (`cSystemPath` when empty) for the editor family
/// \a family and the family common to all: a bold, disabled heading for each heading row, and
/// for each placeholder an item captioned with its name and a tooltip with its description.
/// Choosing an item replaces \a editor's selection with the placeholder.
///
/// The menu is emptied first, so building it again lists each placeholder once. When the
/// catalogue cannot be read the error is shown and the menu stays empty.
void CreaMenuVariabili(const QString& family, QTextEdit* editor, const QString& folder, QMenu* menu);

/// Removes every item CreaMenuVariabili() put in \a menu.
void SvuotaMenuVariabili(QMenu* menu);

}
