#pragma once

#include "frame/core/CaseSnapshot.h"

#include <QString>
#include <QVector>

class ReportCanvas;
class Workbook;

/// \file
/// The property list ("brogliaccio immobili"): one row per property of the case, in the order of
/// its IMMOBILI table, printed as a landscape PDF or exported as an ".XLS" spreadsheet.

/// One row of the property list, as both outputs show it.
struct RigaBrogliaccio
{
    int numero = 0; ///< position of the property, from 1
    QString comune;
    QString sezione;
    QString foglio;
    QString mappale;
    QString sub;
    QString ubicazione;
    QString zona;
    QString categoria;
    QString classe;
    QString consistenza;
    double rendita = 0;
    QString quota; ///< DIVENDO "/" DIVORE, "1" in place of a DIVORE of 0
    double valoreCatastale = 0;

    bool operator==(const RigaBrogliaccio&) const = default;
};

/// The rows of \a immobili in their order (null fields read as empty or 0).
///
/// Example: DIVENDO 1, DIVORE 0 -> quota "1/1"; DIVENDO 0, DIVORE 0 -> "0/1".
QVector<RigaBrogliaccio> righeBrogliaccio(const SnapshotTable& immobili);

/// The spreadsheet of the rows: sheet "Brogliaccio immobili"; before the first row and before
/// every row whose COMUNE differs from that of the last heading, a block of a merged heading
/// "COMUNE DI " + COMUNE (one row below the block's start) and the labels (three rows below);
/// then one row per property. Rendita and valore catastale are numbers with the format
/// "#,##0.00", blank when 0; the other values are text. Rows and columns count from 0:
///
///     row 1  COMUNE DI COMO          (merged over the 13 columns)
///     row 3  # | Sez | FGL | Num. | ... | Valore catastale
///     row 4  1 | ...                  (first property of COMO)
///     row 6  COMUNE DI LECCO         (the next municipality, after one empty row)
Workbook foglioBrogliaccio(const QVector<RigaBrogliaccio>& righe);

/**
 * @brief The non-visual form that makes the property list of one case, made for one run.
 *
 * Format 1 prints the list on A4 landscape pages (margins 15 mm, printable width 267 mm) into
 * "BROGLIACCIO IMMOBILI.PDF" of the work path; any other format writes "Brogliaccio
 * Immobili.XLS" there (a spreadsheet another program holds open is left alone and the next free
 * "Brogliaccio Immobili (n).XLS" used). Every page of the PDF carries a grey header ("BROGLIACCIO
 * IMMOBILI" and the studio's name), the footer "Pagina n di m", the table's frame, its vertical
 * lines and its labels; the rows follow, a new page beginning when fewer than 3 lines are left.
 */
class TStampaBrogliaccioImmobiliForm
{
public:
    /// \a pratica: the case; the rows of its IMMOBILI table are taken at once.
    TStampaBrogliaccioImmobiliForm(const CaseSnapshot& pratica, int nFormatoStampa);

    /// Loads INTESTAZIONE.CDS of `cSystemPath` and writes the output of the format into
    /// `cTempPath`. True with the file in \a outputPath; false with the Italian reason in
    /// \a error and no output.
    bool CreaBrogliaccio(QString* outputPath, QString* error);

    /// Sets \a report up for the PDF: A4 landscape, margins of 15 mm, and the events below.
    /// The form must outlive the report's use.
    void preparaReport(ReportCanvas& report);

    /// Start of the report: the printable width and the font (Arial 8).
    void RvSystem1BeforePrint(ReportCanvas& report);
    /// Every page: header, footer, the table's frame and labels, and the row columns; Y becomes
    /// the top margin plus 19.
    void RvSystem1NewPage(ReportCanvas& report);
    /// The rows, one per line.
    void RvSystem1Print(ReportCanvas& report);

    const QVector<RigaBrogliaccio>& righe() const { return m_righe; }

    /// The letterhead record whose RAGIONESOCIALE the header prints (set by CreaBrogliaccio();
    /// tests may set it before drawing on a canvas of their own).
    void setIntestazione(const SnapshotRow& intestazione) { m_intestazione = intestazione; }

    int nFormatoStampa = 1; ///< 1 PDF, 2 spreadsheet
    double nAreaStampa = 0; ///< printable width, mm

private:
    bool stampaPdf(QString* outputPath, QString* error);
    bool EsportaBrogliaccioXLS(QString* outputPath, QString* error);

    QVector<RigaBrogliaccio> m_righe;
    SnapshotRow m_intestazione;
};

/// Makes the property list of \a pratica in \a nFormatoStampa (1 PDF, 2 spreadsheet) under the
/// hourglass and opens it with its program; a failure is shown in an error box.
void EseguiStampaBrogliaccioImmobili(const CaseSnapshot& pratica, int nFormatoStampa);
