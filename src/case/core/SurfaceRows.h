#pragma once

#include "case/core/SurfaceCalculation.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace dataset {
class DataSet;
}

/// \file
/// The rules of the surface rows of a case (SUPERFICI.XML), on the dataset only: what the
/// commercial-surface dialog does to its rows, without widgets.
namespace surfaces {

/// The surface file's name in the case folder.
inline constexpr char kSurfaceFileName[] = "SUPERFICI.XML";

/// Loads the case's surface file from \a caseFolder (found ignoring case) into \a superfici.
/// Throws dataset::DataSetError with the reader's message when it cannot be read.
void loadSurfaceFile(dataset::DataSet& superfici, const QString& caseFolder);

/// Saves \a superfici as the case's surface file (XML data packet) in \a caseFolder, over the
/// existing file whatever the case of its name. Throws dataset::DataSetError on failure.
void saveSurfaceFile(const dataset::DataSet& superfici, const QString& caseFolder);

/**
 * @brief The handlers and commands of the surface rows of one dialog.
 *
 * On construction, over an open surface dataset:
 * - the only index is the unique `PrimaryIndex` on "ORDINE;IDUNICO", active; the change log is
 *   off;
 * - display texts: two-decimal numbers with thousands separators, empty for 0; COEFFICIENTE
 *   followed by "%"; memos without line breaks; SUPLORDA as grossAreaDisplayText(), and its
 *   editor starts from FORMULASUPLORDA (or from the value when a row has none);
 * - a text typed for SUPLORDA is stored as it is in FORMULASUPLORDA and its value
 *   (evaluateGrossArea(), 0 on error) in SUPLORDA; a typed COEFFICIENTE is rounded as
 *   toDec2() says;
 * - every change of SUPLORDA or COEFFICIENTE sets SUPCOMM to commercialArea() of the stored
 *   values;
 * - a new row takes the ORDINE pending for it (see setPendingOrder()), or the current row's
 *   ORDINE + 1 (1 in an empty list).
 * The destructor takes the handlers off again. Errors of the dataset layer reach the caller as
 * dataset::DataSetError.
 */
class SurfaceRows : public QObject
{
    Q_OBJECT

public:
    explicit SurfaceRows(dataset::DataSet& superfici, QObject* parent = nullptr);
    ~SurfaceRows() override;

    dataset::DataSet& dataSet() const { return m_superfici; }

    /// "Appendi": a row after the last one (last ORDINE + 1), COEFFICIENTE 100, posted.
    void appendi();
    /// "Inserisci": a row at the current row's place (its ORDINE), the current row and every
    /// later one moved down by one, COEFFICIENTE 100, posted. In an empty list, as appendi().
    void inserisci();

    /// Stores \a value (from the formula dialog) in the current row's SUPLORDA, rounded, when
    /// it differs from the stored one; SUPCOMM follows. False when nothing changed.
    bool storeGrossArea(double value);

    /// Makes the last row current, so that the next new row lands after it. Rows added in a
    /// batch (from the criteria or a scheme) call this before each append.
    void moveToLast();

    /// Appends, after the last row, one row per row of \a scheme in its order: every field of
    /// the surface rows that the scheme also has (auto-increment fields excepted) takes the
    /// scheme's value, COEFFICIENTE takes VALORE. When a value does not fit a field the rows
    /// added so far are taken away again, so the list is as before, and DataSetError is thrown.
    /// Returns the number of rows added.
    int appendScheme(dataset::DataSet& scheme);

    SurfaceTotals totals() const { return surfaces::totals(m_superfici); }

    /// The ORDINE that the next new row takes (0: the current row's + 1).
    void setPendingOrder(int ordine) { m_nOrdineSuperfici = ordine; }

signals:
    /// After every post and every delete of a row.
    void rowsChanged();

private:
    void ClientDataSetSUPERFICIBeforeInsert();
    void ClientDataSetSUPERFICIAfterInsert();
    void ClientDataSetSUPERFICIOnChange();
    void appendWithPercentage();

    dataset::DataSet& m_superfici;
    int m_nOrdineSuperfici = 0;
    bool m_computing = false;
};

/// The schemes of \a folder (files matching "*.CDS" ignoring case), in name order, as full paths.
QStringList schemeFiles(const QString& folder);

/// The name a scheme is listed by: its file name without folder and last four characters.
QString schemeName(const QString& schemeFile);

/// Reads the scheme \a path into \a scheme with the dataset layer's checks. False, with the
/// Italian message in \a error, for a file that is missing or damaged; \a scheme is then closed.
bool loadScheme(dataset::DataSet& scheme, const QString& path, QString* error);

} // namespace surfaces
