/*
 * Writes plain text, rich text and table cells into a TextControl, sets up its page and saves it
 * to a file. ScriviCellaTabellaTX does most of the work: it checks the cell, selects it, loads
 * rich text through CaricaRTFDaMemoriaTX or sets plain text, then leaves the borders to the helper
 * that ImpostaBordiColonnaTX also uses. The control's caret and selection are shared state, so a
 * cell must be selected before its alignment is set. Failures in writing a cell or saving are
 * shown in a message box.
 */
#include "report/core/TindalRoutine.h"

#include "frame/core/RoutineMessaggi.h"
#include "platform/textcontrol/RtfReader.h"

namespace Routine {

using textcontrol::CellAttribute;
using textcontrol::TextControl;

namespace {

    // The Windows language identifier of Italian as used in Italy, 0x0410.
    constexpr int kItalian = 1040;

    /// Sets the borders of \a mask on one cell, or on the whole column for row 0.
    bool impostaBordi(TextControl& control, int tableId, int row, int column, int mask, int width)
    {
        // 15 is 1 + 2 + 4 + 8, so the four sides go in one call. Any other mask is taken bit by
        // bit: 5 sets top and bottom, and 0 sets nothing and returns true.
        if (mask == 15)
            return control.setTableCellAttribute(tableId, row, column, CellAttribute::AllBorders, width);
        // A side that fails does not stop the ones after it, since &= evaluates its right side in
        // any case; the result is true when each call made succeeded.
        bool ok = true;
        if (mask & 1)
            ok &= control.setTableCellAttribute(tableId, row, column, CellAttribute::TopBorder, width);
        if (mask & 2)
            ok &= control.setTableCellAttribute(tableId, row, column, CellAttribute::RightBorder, width);
        if (mask & 4)
            ok &= control.setTableCellAttribute(tableId, row, column, CellAttribute::BottomBorder, width);
        if (mask & 8)
            ok &= control.setTableCellAttribute(tableId, row, column, CellAttribute::LeftBorder, width);
        return ok;
    }

    // Selects the whole content of a cell, so that the alignment or rich text that follows applies
    // to it. The cell start is one more than the position setSelStart takes, hence the minus one.
    void selezionaCella(TextControl& control, int tableId, int row, int column)
    {
        control.setSelStart(control.tableCellStart(tableId, row, column) - 1);
        control.setSelLength(control.tableCellLength(tableId, row, column));
    }

}

bool ImpostaPaginaTX(TextControl& control, bool portrait)
{
    control.setLanguage(kItalian);
    control.setA4(portrait);
    return true;
}

int InserisciTestoTX(TextControl& control, const QString& text, int position)
{
    // Moves the caret first, because setSelText writes where the selection stands. Reading the
    // caret afterwards matters for "a\r\nb": it has four characters but moves the caret by three.
    control.setSelStart(position);
    control.setSelText(text);
    // The caret's real place: a line break counts one position, however it was written.
    return control.selStart();
}

void ScriviCellaTabellaTX(TextControl& control, int tableId, int row, int column, int alignment,
    int borderMask, int borderWidth, const QString& text)
{
    const int rows = control.tableRows(tableId);
    const int columns = control.tableColumns(tableId);
    const bool columnOk = column >= 1 && column <= columns;
    // A wrong row returns at once only when the column is right. With both wrong the code goes on
    // to the column check, so the user sees two boxes before anything is written.
    if (row < 1 || row > rows) {
        MostraErrore(QStringLiteral("Errore di riga nella tabella %1:\r\nRighe presenti: %2\r\n"
                                    "Tentativo inserimento riga n. %3")
                         .arg(tableId)
                         .arg(rows)
                         .arg(row));
        if (columnOk)
            return;
    }
    if (!columnOk) {
        MostraErrore(QStringLiteral("Errore di colonna nella tabella %1:\r\nColonne presenti: %2\r\n"
                                    "Tentativo inserimento colonna n. %3")
                         .arg(tableId)
                         .arg(columns)
                         .arg(column));
        return;
    }

    const bool aligned = alignment >= 0 && alignment <= 3;
    if (!text.startsWith(QLatin1String("{\\rtf"))) {
        control.setTableCellText(tableId, row, column, text);
        if (aligned) {
            selezionaCella(control, tableId, row, column);
            control.setAlignment(alignment);
        }
    } else {
        // The rich text brings its own formats; what is typed next keeps the ones in force.
        const QTextCharFormat input = control.inputFormat();
        // Read before the cell is selected, because from then on the control would report the
        // alignment of the cell.
        const int previousAlignment = control.alignment();
        selezionaCella(control, tableId, row, column);
        // Loading at the selection replaces the old content of the cell and leaves the rest of the
        // document alone. A refusal is reported, but alignment and borders are still applied.
        if (!CaricaRTFDaMemoriaTX(control, text, true))
            MostraErrore(QStringLiteral("Errore nel caricamento in memoria"));
        if (aligned) {
            // Selected again because the load has changed the content, and with it the length to
            // be aligned.
            selezionaCella(control, tableId, row, column);
            control.setAlignment(alignment);
        } else {
            control.setAlignment(previousAlignment);
        }
        control.setInputFormat(input);
    }
    // Ends the selection, so that text set next does not replace the content of the cell.
    control.setSelLength(0);
    impostaBordi(control, tableId, row, column, borderMask, borderWidth);
}

bool ImpostaBordiColonnaTX(
    TextControl& control, int tableId, int column, int width, int borderMask, int borderWidth)
{
    if (column < 1 || column > control.tableColumns(tableId))
        return false;
    // The width goes first, and a refused width leaves the borders as they were. Row 0 addresses
    // the whole column, here and in the border call.
    if (width != -1 && !control.setTableCellAttribute(tableId, 0, column, CellAttribute::ColumnWidth, width))
        return false;
    return impostaBordi(control, tableId, 0, column, borderMask, borderWidth);
}

bool CaricaRTFDaMemoriaTX(TextControl& control, const QString& text, bool atSelection)
{
    if (!text.startsWith(QLatin1String("{\\rtf")))
        return true;
    return control.loadRtf(textcontrol::rtfBytes(text), atSelection);
}

bool SalvaDocumentoTX(
    const QString& fileName, quint8 flag, const TextControl& control, TestataDocumentoTX& header)
{
    const textcontrol::SaveResult result = textcontrol::saveDocument(control, fileName, flag, &header);
    if (result.ok)
        return true;
    // The box has one line, or two when saveDocument gives a reason.
    QString text = QStringLiteral("Errore nel salvare il file ") + fileName;
    if (!result.message.isEmpty())
        text += QStringLiteral("\r\n") + result.message;
    MostraErrore(text);
    return false;
}

}
