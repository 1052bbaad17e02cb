#pragma once

#include "importers/core/SurveyRow.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

class CadastralSectionLookup;

/**
 * Reader of Italian cadastral surveys ("visure catastali") printed as PDF.
 *
 * Input: the page text of the PDF as lines `x,y,#RRGGBB,size,"font","text"`, one per text run, in the
 * pages' drawing order (PdfPageText). The survey is not parsed as a document: table cells are
 * recognised by the x at which their run starts, plus a few headings and markers. Layouts read:
 * - survey per soggetto, buildings: one row per unit, one joined row (GRAFFATO 1) per further parcel
 *   or subordinate of a unit;
 * - survey per soggetto, land: one row per parcel, with up to two portions (quality, surface, incomes);
 * - survey per immobile ("VISURA PER IMMOBILE" within the first 20 lines): buildings as above with the
 *   address found last on the first row only, land with one portion per parcel.
 *
 * Headings: "SITI NEL COMUNE DI" / "SITE NEL COMUNE DI" / "COMUNE DI" (municipality and "SEZIONE DI"
 * section name), "CATASTO FABBRICATI" / "CATASTO TERRENI" (register, with the "(CODICE" section code
 * of buildings). Numbers, incomes included, are read in the reader's locale; incomes are written
 * "Euro 1.234,56" by the survey and read as 1234.56 whatever the locale.
 *
 * Limits: at most 500 pages and 200 000 lines; a longer text is read as a survey without data. A file
 * that is not a PDF, needs a password or has no text (a scanned image) also gives no rows. Values are
 * never cut to a field size.
 *
 * Land parcels per soggetto start and stop at the same sheet column (x 59.50 to 71.50), so a parcel
 * never takes the number and the areas of the next one.
 */
class SurveyPdfReader
{
public:
    static constexpr int MaxPages = 500;
    static constexpr qsizetype MaxLines = 200000;

    /// `sections` (may be null: no section codes for land) must outlive the reader.
    explicit SurveyPdfReader(
        const CadastralSectionLookup* sections = nullptr, const QLocale& locale = QLocale());

    /// Reads a survey PDF file; true when at least one row was found.
    bool read(const QString& fileName);
    /// Reads a survey PDF held in memory.
    bool readData(const QByteArray& data);
    /// Applies the rules to page-text lines already extracted (all pages, in order).
    bool readLines(const QStringList& lines);

    /// The rows found by the last read, PROG from 1 in order.
    const QList<SurveyRow>& rows() const { return m_rows; }
    /// The last survey read was a survey per immobile.
    bool isPerImmobile() const { return m_perImmobile; }
    /// The number of rows that are units of their own (GRAFFATO 0), as the closing message counts them.
    int unitCount() const;

    /// "Nessun dato disponibile nel file selezionato" after a read without rows, else empty.
    QString errorString() const;
    /// The closing message of a reading that found rows: "Operazione terminata. Sono stati importati n. "
    /// followed by the number of units and " immobili" (the message routine adds the final ".").
    QString doneMessage() const;

private:
    bool finish(const QStringList& lines);

    const CadastralSectionLookup* m_sections = nullptr;
    QLocale m_locale;
    QList<SurveyRow> m_rows;
    bool m_perImmobile = false;
};
