#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;
class Workbook;

/// Writes a `Workbook` as an ".XLS" file: the BIFF8 format of the 97-2003 spreadsheet programs,
/// one "Workbook" stream inside an OLE2 compound file.
///
/// What is written:
/// - workbook globals: BOF, CODEPAGE 1200 (texts in UTF-16, or Latin-1 when they fit), WINDOW1,
///   DATEMODE 1900, FONT (the four defaults, then one per distinct cell font), FORMAT for codes of
///   our own (index 164 on), XF (the 15 style records, the default cell record, then one per
///   distinct cell format), STYLE "Normal", PALETTE when a colour is not in the default palette,
///   BOUNDSHEET per sheet, SST with CONTINUE records and EXTSST, EOF;
/// - per sheet: BOF, DEFCOLWIDTH, COLINFO, DIMENSIONS, ROW, LABELSST / NUMBER / BLANK, WINDOW2,
///   MERGEDCELLS, EOF.
///
/// Limits: 65536 rows, 256 columns, 4000 distinct cell formats, 56 colours (the default palette
/// with its last entries replaced by the colours used), texts cut to 32767 characters, sheet
/// names cut to 31 characters. A workbook beyond the row, column or format limits is refused with
/// an Italian error text. The stream is padded to 4096 bytes so that it never lands in the
/// compound file's mini-stream.
class XlsWriter
{
public:
    /// The BIFF8 "Workbook" stream alone (no compound file), for inspection and tests.
    static QByteArray workbookStream(const Workbook& workbook, QString* errorString = nullptr);

    /// The whole ".XLS" file: the stream inside an OLE2 compound file. Empty on failure.
    static QByteArray toXls(const Workbook& workbook, QString* errorString = nullptr);

    /// Writes the file through a temporary file renamed over `fileName`, so that a failure never
    /// leaves half a file. Returns false with the reason in `errorString`.
    static bool write(const Workbook& workbook, const QString& fileName, QString* errorString = nullptr);
};
