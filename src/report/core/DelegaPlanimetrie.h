#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class CaseSnapshot;

/// The delegation form among the base texts, and its layout table in the same folder.
inline constexpr char16_t kModelloDelegaPlanimetrie[] = u"Delega per l'accesso alle planimetrie.pdf";
inline constexpr char16_t kPosizioniDelegaPlanimetrie[] = u"DELEGA PER L'ACCESSO ALLE PLANIMETRIE.CDS";
/// The number of layout rows the delegation fills.
inline constexpr int kRigheDelegaPlanimetrie = 79;

/// The case and the folders a delegation is composed from: a copy of the case with SOGGETTI (the
/// subject is found by IDUNICO), PROFESSIONISTA and DATI (their record) and IMMOBILI (the first
/// five in order). A null copy, or a table it lacks, counts as one without records.
struct DelegaPlanimetrieInput
{
    const CaseSnapshot* snapshot = nullptr;
    QString cTestiPath; ///< the base-text folder: the layout table is read there
    QString cTempPath; ///< the work path: the filled form goes to its "TEMPPDF" sub-folder
    /// The form to fill; empty: kModelloDelegaPlanimetrie in `cTestiPath`.
    QString cFileName;
    bool apri = true; ///< open the filled form afterwards
};

/**
 * The texts of the 79 rows of the delegation, in layout order, each already in upper case
 * (MaiuscoloAccentato). An empty optional is a row left as the layout table has it: rows 1 to 48
 * when there is no subject \a idSoggetto (none given or none with that IDUNICO in the copy).
 *
 * Rows 1-28 describe a natural person (name, birth, residence, the 16 characters of the tax
 * code one per row, telephone, e-mail, identity document) and rows 29-48 a legal person
 * ("RAPPRESENTANTE LEGALE", name, seat, the characters of the VAT number or else of the tax
 * code); the rows of the other kind are empty. Rows 49-53 are the technician and the
 * technician's identity document, rows 54-78 five properties (the case's town, then section,
 * sheet, parcel and sub-unit), row 79 the technician's town, ", " and \a dataStampa as
 * dd/MM/yyyy. Dates of the datasets are written as dd/MM/yyyy.
 *
 * Example: a natural person with CODFIS "rssmra80a01h501u" gives "R", "S", "S", ... in rows 7-22.
 */
QList<std::optional<QString>> ValoriDelegaPlanimetrie(
    const DelegaPlanimetrieInput& input, std::optional<qint64> idSoggetto, const QDate& dataStampa);

/**
 * Composes the delegation for access to the cadastral floor plans: loads the layout table
 * kPosizioniDelegaPlanimetrie of `cTestiPath`, orders it by "RIGA;COLONNA", writes the values
 * of ValoriDelegaPlanimetrie() into its STRINGA fields from the first row on (in memory only;
 * the table file is never written) and fills the form with CompilaModelloPDF() as
 * "DELEGA PLANIMETRIE", suffix 0, editable fields, one page.
 *
 * A layout with fewer than 79 rows keeps writing on its last row, which ends with the last value
 * (place and date). A missing or unreadable layout table, one without rows or with two rows on the
 * same place, and every failure of CompilaModelloPDF() return false with the Italian reason in
 * \a error; nothing is written then.
 *
 * The signature fits a hook of the letters dialog:
 * `[input](qint64 id, const QDate& date, QString* error) { return ComponiDelegaPlanimetrie(input, id, date,
 * error); }`.
 */
bool ComponiDelegaPlanimetrie(const DelegaPlanimetrieInput& input, std::optional<qint64> idSoggetto,
    const QDate& dataStampa, QString* error, QString* outputPath = nullptr);
