#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace MethodsGenerali {
class CadastralTables;
}

/// The subjects and properties of a sibling program's document, read from its two file forms.
///
/// ".TOLV": lines of fixed columns in cp1252 (the Windows western code page), ended by CR LF or
/// LF; the record type is in columns 1-2 and only "04" (a subject) and "05" (a property) are read.
/// ".TOLVX": a zip archive of the sibling's file tables SOGGETTI and IMMOBILI (platform/isamtable),
/// unpacked with the case container's rules into a private folder that is removed afterwards.
///
/// The extension decides, written exactly ".TOLV" or ".TOLVX" (upper case). Readers never cut a
/// text: a value longer than the case's field is kept whole, for the insertion to list.

/// One subject: the fields of the dialog's `ClientDataSetSOGGETTI`.
struct TolvSubject
{
    QString TIPOSOGGETTO; ///< "1" heir, "2" renouncing heir, "3" other subject, or empty
    int IDUNICO = 0; ///< running number in the file, from 1
    QString COGNOME_RAGSOC; ///< `COGNOME-RAGSOC`
    QString NOME;
    QString LDINAS;
    QString PDINAS;
    QDate DDINAS; ///< null when not given
    QString SESSO; ///< "MASCHILE", "FEMMINILE" or empty
    int CALCCODICE = 0;
    QString CODFIS;
    QString LDIRES;
    QString PDIRES;
    QString IDIRES;
    QString NCIVICODIRES;
    QString CAPDIRES;
    bool IMPORT = true;
};

/// One property: the fields of the dialog's `ClientDataSetIMMOBILI`.
struct TolvProperty
{
    QString COMUNE;
    QString PROVINCIA;
    QString CATASTO; ///< "CF" buildings, "CT" land
    QString UBICAZIONE;
    QString ZONA;
    QString SEZIONE;
    QString FOGLIO;
    QString MAPPALE;
    QString SUB;
    QString CATEGORIA;
    QString CLASSE;
    double RENDITA = 0;
    bool CALVALORECATASTALE = false;
    double VALORECATASTALE = 0;
    QString CONSISTENZA;
    int DIVENDO = 0;
    int DIVORE = 0;
    QString DIRITTO;
    int ETA = 0;
    bool IMPORT = true;
};

struct TolvContent
{
    /// By type, then in file order (the dialog's index "TIPOSOGGETTO;IDUNICO").
    QList<TolvSubject> subjects;
    /// In file order.
    QList<TolvProperty> properties;
    /// The Italian message of a failed read; empty on success.
    QString error;

    bool ok() const { return error.isEmpty(); }
    bool empty() const { return subjects.isEmpty() && properties.isEmpty(); }
};

/// "Il file selezionato non contiene dati relativi a soggetti ed immobili".
QString tolvNothingFoundMessage();

/// The date of an 8-character DDMMYYYY text: null when it is blank; \a ok false when it is not a
/// date.
QDate ConvertiDataTolv(const QString& text, bool* ok);

/// The amount of an 11-character text: a "-" anywhere moves to the front, characters 1-9 are the
/// whole part and 10-11 the cents ("00000123456" is 1234.56, "0000012345-" is -1234.50); 0 when it
/// is not a number.
double ConvertiNumeroTolv(const QString& text);

/// Reads the lines of a ".TOLV" file. A property's cadastral value is computed with \a tables
/// when the file asks for it (null: the value is left 0).
TolvContent LeggiFileTolv(const QByteArray& bytes, const MethodsGenerali::CadastralTables* tables);

/// Reads a ".TOLVX" archive: unpacked into a fresh folder under \a workRoot (removed again in
/// every case), then its SOGGETTI and IMMOBILI tables. A damaged table gives its message and
/// nothing is read.
TolvContent LeggiArchivioTolv(
    const QString& archivePath, const QString& workRoot, const MethodsGenerali::CadastralTables* tables);

/// Reads \a path by its extension (see above); the error says why a path is refused.
TolvContent LeggiTolv(
    const QString& path, const QString& workRoot, const MethodsGenerali::CadastralTables* tables);
