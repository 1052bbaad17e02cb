#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace dataset {
class DataSet;
}

/// Hint commands: small automations that an editor runs when the user leaves it. The command
/// text is the command word with its ";" followed by a ";"-separated list of names, usually field
/// names of the dataset the editor is bound to:
///
///     "CALCOLACF;COGNOME-RAGSOC;NOME;LDINAS;SESSO;DDINAS;CODFIS;CALCCODICE"
///     "TROVAPROVINCIA;LDINAS;PDINAS"
///     "TROVACAP;LDIRES;CAPDIRES"
///     "TROVACODICEUFFICIO;CITTA;CODICEUFFICIO"
///     "CALCOLAVALOREIMMOBILE;CATASTO;CATEGORIA;RENDITA;DIRITTO;DIVENDO;DIVORE;ETA;VALORECATASTALE;CALVALORECATASTALE"
///
/// These routines do the work on the dataset; the widget side (frame/MethodsGenerali.h) decides
/// when and on which editors they run. A name that is not a field of the dataset, or a list that
/// is too short for its command, throws dataset::DataSetError (FieldNotFound); so does a change to
/// a read-only dataset where a command does not check it first.
namespace MethodsGenerali {

/// The five commands, in the order in which a command text is tested.
enum class HintCommand {
    CalcolaCF, ///< "CALCOLACF;": the tax code
    TrovaProvincia, ///< "TROVAPROVINCIA;": the province of a municipality
    CalcolaValoreImmobile, ///< "CALCOLAVALOREIMMOBILE;": the cadastral value
    TrovaCap, ///< "TROVACAP;": the postal code of a municipality
    TrovaCodiceUfficio, ///< "TROVACODICEUFFICIO;": the code of a cadastral office
};

/// A command text split into its command and the text after the command word.
struct ParsedHint
{
    HintCommand command = HintCommand::CalcolaCF;
    /// At most the 999 characters after the command word and its ";".
    QString items;
};

/// The command that @p hint begins with (compared case-sensitively, ";" included), or nullopt
/// for any other text ("VERIFICAPIVA;PIVA", "calcolacf;...", "CALCOLACF" without ";").
std::optional<ParsedHint> parseHint(const QString& hint);

/// The names of an item text: split at every ";", empty items dropped ("A;;B;" -> A, B).
QStringList hintItems(const QString& items);

/// The data a tax code is made from, each as its field shows it, in upper case.
struct TaxCodeInput
{
    QString surname;
    QString givenName;
    QString birthplace;
    QString sex; ///< "MASCHILE" or "FEMMINILE"
    QString birthDate; ///< "dd/MM/yyyy", or empty
};

/// Computes a tax code. The calculation belongs to the case editor, which supplies an
/// implementation (case/core/DataSetTaxCodeCalculator.h) to the forms that carry the command.
class TaxCodeCalculator
{
public:
    virtual ~TaxCodeCalculator() = default;
    /// The code for @p input, the municipality of birth looked up in @p comuni (COMUNE, CODICE;
    /// may be null). A code that could not be made whole has blanks in place of its missing parts.
    virtual QString calcolaCodiceFiscale(const TaxCodeInput& input, const dataset::DataSet* comuni) const = 0;
};

/// The main window's reference tables that the commands search, and the tax-code calculation.
/// Pointers are not owned; a null or closed table, or no calculator, makes its commands do
/// nothing.
struct ReferenceTables
{
    /// `ClientDataSetCOMUNI`: COMUNE, PROVINCIA, CAP, CODICE, AUTOINC.
    dataset::DataSet* comuni = nullptr;
    /// `ClientDataSetUFFICI`: CITTA, CODICE.
    dataset::DataSet* uffici = nullptr;
    const TaxCodeCalculator* taxCode = nullptr;
};

/// "CALCOLACF;" with the items surname; given name; birthplace; sex; birth date; target field;
/// optional flag field. Nothing happens on a read-only dataset, nor when the flag field (7th
/// item) is false. Otherwise the code is computed from the display texts of the first five fields
/// in upper case; only a code that trims to 16 characters is stored in the target field, and the
/// record is then left in edit state (posting is the form's business).
void CalcolaCodiceFiscaleDaHint(
    const QString& items, dataset::DataSet& dataSet, const ReferenceTables& tables);

/// "TROVAPROVINCIA;" with the items municipality field; province field. Unless the dataset is
/// read-only: the municipality's text, unchanged, is searched exactly in COMUNE of the
/// municipalities; when found, its PROVINCIA goes into the province field (edit state).
void TrovaProvinciaDaHint(const QString& items, dataset::DataSet& dataSet, const ReferenceTables& tables);

/// "TROVACAP;" with the items municipality field; postal-code field. As TrovaProvinciaDaHint,
/// with the municipality text in upper case and CAP copied.
void TrovaCapDaHint(const QString& items, dataset::DataSet& dataSet, const ReferenceTables& tables);

/// The CAP of the municipality named exactly @p comune, for the command on a plain edit; nullopt
/// when there is no such municipality.
std::optional<QString> TrovaCap(const QString& comune, const ReferenceTables& tables);

/// "TROVACODICEUFFICIO;" with the items city field; office-code field. Unless the dataset is
/// read-only: the city's text in upper case is searched exactly in CITTA of the cadastral offices;
/// when found, its CODICE goes into the code field (edit state).
void TrovaCodiceUfficioDaHint(const QString& items, dataset::DataSet& dataSet, const ReferenceTables& tables);

/// "CALCOLAVALOREIMMOBILE;" with the items register; category; income; right; share numerator;
/// share denominator; usufructuary's age; target field; flag field. Nothing happens when the flag
/// field is false. The value is 0 for a right other than "PIENA PROPRIETA'", "NUDA PROPRIETA'"
/// and "USUFRUTTO" and for a register other than "CF" (the category's value) or "CT" (the value of
/// "TERRENI"); it is stored in the target field (edit state), 0 included. The tables are read
/// from the system folder (CadastralTablesFile.h); when they cannot be read, the error is shown
/// and the target field is left as it was.
void CalcolaValoreImmobileDaHint(const QString& items, dataset::DataSet& dataSet);

/// The AUTOINC of the municipality whose COMUNE and PROVINCIA equal exactly those of the current
/// record of @p dati (the case's general data), or -1 when there is none.
int TrovaIdComune(const dataset::DataSet& dati, const dataset::DataSet* comuni);

}
