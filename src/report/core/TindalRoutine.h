#pragma once

#include "platform/textcontrol/DocumentFile.h"
#include "platform/textcontrol/TextControl.h"

#include <QString>

/// The word-processing routines the composed report writes its document with, over a
/// textcontrol::TextControl.
///
/// Rows and columns of tables are 1-based. Border masks are sums of 1 top, 2 right, 4 bottom
/// and 8 left; 15 sets the four borders at once, 0 none.
namespace Routine {

using TestataDocumentoTX = textcontrol::NativeHeader;

/// Page setup: Italian, A4 portrait (11906 x 16837 twips) or landscape. Always true.
bool ImpostaPaginaTX(textcontrol::TextControl& control, bool portrait);

/// Inserts \a text at \a position in the current character format (CR LF ends a paragraph, a
/// form feed starts a new page) and returns the position after it.
int InserisciTestoTX(textcontrol::TextControl& control, const QString& text, int position);

/// Writes \a text into a table cell with \a alignment (0 left, 1 right, 2 centred, 3
/// justified; other values leave it) and sets the borders of \a borderMask to \a borderWidth
/// twips. A text beginning "{\rtf" is read as rich text; the character format and alignment in
/// force before are kept for what follows. A row or column outside the table shows the error
/// box(es) and writes nothing.
void ScriviCellaTabellaTX(textcontrol::TextControl& control, int tableId, int row, int column, int alignment,
    int borderMask, int borderWidth, const QString& text);

/// Sets a column's width in twips (-1: leaves it) and the borders of \a borderMask on every row
/// of the column. False for no such table or column.
bool ImpostaBordiColonnaTX(
    textcontrol::TextControl& control, int tableId, int column, int width, int borderMask, int borderWidth);

/// Inserts the rich text \a text at the caret, replacing the selection when \a atSelection,
/// else replacing the whole document. Does nothing and returns true for a text that does not
/// begin "{\rtf"; false when the reader refuses it.
bool CaricaRTFDaMemoriaTX(textcontrol::TextControl& control, const QString& text, bool atSelection);

/// Saves the document as \a fileName in the format its extension asks for (see
/// textcontrol::saveDocument) and fills \a header. On failure shows "Errore nel salvare il file "
/// and the name (with the reason on a second line when there is one) and returns false.
bool SalvaDocumentoTX(const QString& fileName, quint8 flag, const textcontrol::TextControl& control,
    TestataDocumentoTX& header);

}
