/*
 * Builds a one-sheet workbook from the surface rows and writes it to a file name that can be used.
 * Cells are filled from the dataset's view: numbers stay numeric, other fields become single-line
 * text, and the footer takes its sums from the shared totals function. The file name is settled
 * before the workbook is built, stepping past names that are taken by something not replaceable. A
 * failed write is reported through the empty return value and the optional error text.
 */
#include "case/core/SurfaceExport.h"

#include "case/core/SurfaceCalculation.h"
#include "frame/core/CaseFolder.h"
#include "platform/dataset/DataSet.h"
#include "platform/spreadsheet/Workbook.h"
#include "platform/spreadsheet/XlsWriter.h"

#include <QDir>
#include <QFileInfo>

using dataset::DataSet;
using dataset::Field;
using dataset::FieldType;

namespace surfaces {

namespace {

    constexpr int kThousandsTwoDecimals = 4; // "#,##0.00"

    // This choice decides both the right alignment of the title and whether a cell is numeric; an
    // integer field is therefore exported as text.
    bool isNumber(const Field& field)
    {
        return field.type() == FieldType::Bcd || field.type() == FieldType::Currency
            || field.type() == FieldType::Float;
    }

    CellFormat numberFormat()
    {
        CellFormat format;
        format.builtinNumberFormat = kThousandsTwoDecimals;
        return format;
    }

    void writeNumber(Sheet& sheet, int row, int column, double value)
    {
        Cell& cell = sheet.cell(row, column);
        // The format is set even for 0, so the blank cell still shows a number typed into it later
        // with two decimals.
        cell.format = numberFormat();
        if (value != 0)
            cell.value = value;
    }

    bool entryExists(const QString& path)
    {
        const QFileInfo info(path);
        // exists() follows links and is false for one whose target is gone, so the link itself is
        // tested too; otherwise such a name would count as free.
        return info.exists() || info.isSymLink();
    }

} // namespace

QList<ExportColumn> visibleSurfaceColumns()
{
    return {
        { QStringLiteral("Descrizione"), QStringLiteral("DESCRIZIONE") },
        { QStringLiteral("Superficie lorda"), QStringLiteral("SUPLORDA") },
        { QStringLiteral("Percentuale"), QStringLiteral("COEFFICIENTE") },
        { QStringLiteral("Superficie commerciale"), QStringLiteral("SUPCOMM") },
    };
}

Workbook surfaceWorkbook(const DataSet& superfici, const QList<ExportColumn>& columns)
{
    Workbook book;
    Sheet& sheet = book.addSheet(QStringLiteral("Calcolo superfici"));
    QList<const Field*> fields;
    for (int c = 0; c < columns.size(); ++c) {
        Cell& title = sheet.cell(0, c);
        title.value = columns[c].title;
        title.format.font.bold = true;
        // A field that is not found is kept as a null entry, so that the positions in this list
        // still match the column numbers; its column has a title but no values.
        fields << superfici.findField(columns[c].field);
        if (fields.last() && isNumber(*fields.last()))
            title.format.horizontal = HorizontalAlignment::Right;
        sheet.setColumnWidthPixels(c, c == 0 ? 260 : 130);
    }

    const Field* formula = superfici.findField(QStringLiteral("FORMULASUPLORDA"));
    const int rows = superfici.viewRowCount();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < fields.size(); ++c) {
            const Field* field = fields[c];
            if (!field)
                continue;
            const QVariant value = superfici.valueAt(r, field->index());
            if (!isNumber(*field)) {
                // simplified() turns line breaks and runs of spaces into single spaces, which
                // keeps a memo on one line.
                const QString text = superfici.textAt(r, field->index()).simplified();
                if (!text.isEmpty())
                    sheet.cell(r + 1, c).value = text;
                continue;
            }
            const double number = value.isValid() ? value.toDouble() : 0.0;
            const QString formulaText
                = formula ? superfici.valueAt(r, formula->index()).toString() : QString();
            // The formula is evaluated only for a zero in the gross-area column, under the same
            // conditions as the grid's display text. The decimal separator is that of the default
            // locale.
            if (number == 0 && field->name().compare(u"SUPLORDA", Qt::CaseInsensitive) == 0
                && !formulaText.isEmpty() && evaluateGrossArea(formulaText).error)
                sheet.cell(r + 1, c).value = QStringLiteral("Errore: ") + formulaText;
            else
                writeNumber(sheet, r + 1, c, number);
        }
    }

    // The sums come from the dataset and not from the written cells, so they do not depend on
    // which columns are exported.
    const SurfaceTotals sums = totals(superfici);
    for (int c = 0; c < fields.size(); ++c) {
        if (!fields[c])
            continue;
        const QString name = fields[c]->name().toUpper();
        // Other columns, the percentage among them, get 0 here and so no footer cell.
        const double sum = name == u"SUPLORDA" ? sums.lorda : name == u"SUPCOMM" ? sums.commerciale : 0.0;
        if (sum > 0) {
            // Titles take row 0 and the data rows 1 to rows, so three data rows put the footer at
            // index 4.
            writeNumber(sheet, rows + 1, c, sum);
            sheet.cell(rows + 1, c).format.font.bold = true;
        }
    }
    return book;
}

QString exportFileName(const QString& base, const QString& extension)
{
    // Bounded only so that a broken file system cannot loop for ever.
    constexpr int kLastNumber = 100000;
    for (int n = 0;; ++n) {
        const QString candidate = n == 0 ? base + QLatin1Char('.') + extension
                                         : base + QStringLiteral(" (%1).").arg(n) + extension;
        if (n >= kLastNumber || !entryExists(candidate))
            return candidate;
        // Only a regular file that is not in use may be overwritten. A folder, a link or a file
        // held open sends the search on: with "X.XLS" open elsewhere, the next name tried is "X
        // (1).XLS".
        const QFileInfo info(candidate);
        if (info.isFile() && !info.isSymLink() && !casefolder::isFileInUse(candidate))
            return candidate;
    }
}

QString exportSurfaces(
    const DataSet& superfici, const QList<ExportColumn>& columns, const QString& folder, QString* error)
{
    const QString file
        = exportFileName(QDir(folder).filePath(QStringLiteral("CALCOLO SUPERFICI")), QStringLiteral("XLS"));
    QString reason;
    if (!XlsWriter::write(surfaceWorkbook(superfici, columns), file, &reason)) {
        // The error pointer may be null; the empty path alone then signals the failure.
        if (error)
            *error = reason;
        return {};
    }
    return file;
}

} // namespace surfaces
