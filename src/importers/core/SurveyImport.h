#pragma once

#include "importers/core/SurveyRow.h"

#include <QList>
#include <QString>

namespace dataset {
class DataSet;
}
namespace MethodsGenerali {
class CadastralTables;
}

/// The choices of the survey dialog besides the ticks.
struct SurveyImportOptions
{
    /// "Dividi particelle in porzioni": a land parcel read with two portions becomes two
    /// properties. Unticked, it becomes one property that holds both portions' surface and incomes.
    bool dividiInPorzioni = true;
};

/// The reference tables the insertion looks values up in. The datasets are read with lookup(),
/// so their cursors never move; a null dataset is a table that is not loaded (nothing found).
struct SurveyImportLookups
{
    /// Municipalities: `COMUNE` (the key) and `PROVINCIA`.
    const dataset::DataSet* COMUNI = nullptr;
    /// Land qualities: `DESCVOLTURA` (as surveys write it) and `DESCRIZIONE` (as the case stores it).
    const dataset::DataSet* QUALITATERRENI = nullptr;
    /// Multipliers and usufruct bands of the cadastral value; without them VALORECATASTALE stays null.
    const MethodsGenerali::CadastralTables* tables = nullptr;
};

/// A value that does not fit its field of `IMMOBILI` and is stored cut to the field's size.
struct SurveyCutValue
{
    int PROG = 0; ///< the survey row it comes from
    QString field; ///< the `IMMOBILI` field
    QString value; ///< the whole value
    int size = 0; ///< the field's size

    friend bool operator==(const SurveyCutValue&, const SurveyCutValue&) = default;
};

/// The question the survey dialog asks before it stores values cut: one line per value,
/// "- riga 3, MAPPALE (12 caratteri): 1234567890123", then "Inserire comunque gli immobili?".
QString cutValuesQuestion(const QList<SurveyCutValue>& cut);

/// What an insertion did.
struct SurveyImportResult
{
    int properties = 0; ///< properties appended to `IMMOBILI`
    int joinedParcels = 0; ///< joined parcels written into the `GRAFFATI` of those properties
    /// Ticked joined rows (by PROG) left out because the unit they belong to was not inserted.
    QList<int> skippedJoined;
    /// Values stored cut (see SurveyImport::cutValues()).
    QList<SurveyCutValue> cut;
    /// The dataset layer's message when the insertion stopped; the properties appended before
    /// the failure stay.
    QString error;

    bool ok() const { return error.isEmpty(); }
};

/**
 * Appends the ticked rows of a survey to the properties of a case (`IMMOBILI`).
 *
 * The rows are taken in PROG order; a row counts when its IMPORT is set.
 * - A unit row (GRAFFATO 0) gives one property: CATASTO, COMUNE, UBICAZIONE, SEZIONE, FOGLIO,
 *   MAPPALE, SUB, ZONA, CATEGORIA, DIVENDO, DIVORE, DIRITTO, CLASSE, RENDITA, CONSISTENZA and RAL
 *   as the row has them; PROVINCIA from the municipality table (a name found only without its
 *   blanks is stored in the table's form: "SAN GIORGIO" → "SANGIORGIO"); for land the quality in
 *   UBICAZIONE becomes the table's `DESCRIZIONE` of the row whose `DESCVOLTURA` equals it, or else
 *   the quality with capitals after blanks, apostrophes and hyphens ("BOSCO ALTO" → "Bosco Alto");
 *   VALORECATASTALE computed from RENDITA with the row's quota and right, age 0, not a first home,
 *   for the category CATEGORIA (buildings) or "TERRENI" (land, CATASTO "CT"). After the post, ORDINE
 *   takes the property's own IDUNICO, so it lands at the end of the list.
 * - A joined row (GRAFFATO 1) adds the line FOGLIO TAB MAPPALE TAB SUB (lines joined by CR LF) to
 *   the GRAFFATI of the property made from its own unit, the nearest unit row before it, and
 *   GRAFFATITESTO becomes the sentence for all its lines ("graffata alla particella foglio 15/21
 *   sub. 2"). When that unit was not inserted (unticked, or no unit before it) the joined row is
 *   skipped: it never extends a property that was already in the case, nor another unit's.
 * - A land row with a second portion (UBICAZIONE2 set and RENDITA2 above 0): with dividiInPorzioni
 *   a second property follows, with MAPPALE + "/" + PORZIONE2, the second portion's quality,
 *   CONSISTENZA2, RENDITA2, RAL2 and its own value; without it the one property carries the sum of
 *   both surfaces and of both incomes, and the first portion's quality.
 *
 * No other field is written (ETA, RDL, CALVALORECATASTALE, NCIVICO and PIANO stay null). The
 * change handlers of CATASTO and CALVALORECATASTALE are set aside while the insertion runs and
 * put back afterwards, and the dataset's controls are disabled; afterwards the last property is
 * current.
 */
class SurveyImport
{
public:
    SurveyImport(dataset::DataSet& IMMOBILI, const SurveyImportLookups& lookups);

    /// The values that the ticked rows would write longer than their fields of `IMMOBILI` (in the
    /// order they would be written); empty when everything fits.
    QList<SurveyCutValue> cutValues(const QList<SurveyRow>& rows, const SurveyImportOptions& options) const;

    /// Appends the ticked rows (see the class). Errors of the dataset layer stop the insertion and
    /// come back in the result's error; the record being written is cancelled.
    SurveyImportResult insert(const QList<SurveyRow>& rows, const SurveyImportOptions& options);

private:
    struct Planned;
    struct Plan;
    Plan plan(const QList<SurveyRow>& rows, const SurveyImportOptions& options) const;
    Planned property(const SurveyRow& row) const;
    Planned secondPortion(const SurveyRow& row) const;
    void municipality(Planned& p, const QString& comune) const;
    QString landQuality(const QString& quality) const;
    double cadastralValue(const SurveyRow& row, double income) const;
    QList<SurveyCutValue> cutValues(const Plan& plan) const;

    dataset::DataSet& m_immobili;
    SurveyImportLookups m_lookups;
};
