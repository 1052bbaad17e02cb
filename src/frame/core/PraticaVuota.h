#pragma once

#include "frame/core/CaseSchema.h"
#include "platform/dataset/DataPacket.h"

namespace dataset {
class DataSet;
}

#include <QString>
#include <QVariantList>

/// Creation of the files of a new case from the case schema (caseschema::caseFiles()).
///
/// Each file is written as an XML data packet in its UTF-8 form, as the Windows program reads it,
/// atomically (a temporary file renamed over the name), under its upper-case name in the case
/// folder. Lists are written empty, with AUTOINCVALUE 1; the general data, the print options
/// and the technician get their one record:
/// - DATI.XML: the scope paragraph, the conclusions, the eight analysis states 0 and
///   QUOTEUNIVOCHE True; every other field, the judgements included, null;
/// - OPZIONISTAMPA.XML: IDUNICO 1 (AUTOINCVALUE 2), the titles and the page header text;
/// - PROFESSIONISTA.XML: the technician of the technicians table PROFESSIONISTI.CDS of
///   `cSystemPath` when the table holds exactly one record (copied field by field by name, the
///   auto-increment fields left out, texts cut to the field sizes, fields the table lacks left
///   null), else only CALCCODICE True and SESSO "MASCHILE".
///
/// Every routine returns false with an Italian message in \a cErrore on failure.

/// Writes the twenty files of a new case into \a cPath, reading the technicians table of
/// `Settaggi::cSystemPath` first. A failure (the technicians table missing or unreadable
/// included) removes the files written so far, and the folder when it is then empty.
bool CreaPraticaVuota(const QString& cPath, QString* cErrore = nullptr);

/// The same with the technicians table \a professionisti already read.
bool CreaPraticaVuota(
    const QString& cPath, const dataset::DataPacket& professionisti, QString* cErrore = nullptr);

/// Reads the technicians table PROFESSIONISTI.CDS of `Settaggi::cSystemPath` (name found ignoring
/// case).
bool readTechniciansTable(dataset::DataPacket& professionisti, QString* cErrore = nullptr);

/// The packet of a new case file: its fields, its default record (without the technician) and
/// the next auto-increment value.
dataset::DataPacket emptyCasePacket(const caseschema::CaseFileSchema& file);

/// The technician record of a new case for the technicians table \a professionisti, in the field
/// order of PROFESSIONISTA.XML.
QVariantList technicianRecord(const dataset::DataPacket& professionisti);

// The creators of the single files, each writing its file into \a cPath.
bool CreaDati(const QString& cPath, QString* cErrore = nullptr);
bool CreaImmobili(const QString& cPath, QString* cErrore = nullptr);
bool CreaSoggetti(const QString& cPath, QString* cErrore = nullptr);
/// The second use: with \a dataset given, gives it the subjects' fields and opens it empty in
/// memory (the subject clipboard), writing no file; without one, writes SOGGETTI.XML into \a cPath.
/// Throws dataset::DataSetError when \a dataset is open.
bool CreaSoggetti(dataset::DataSet* dataset, const QString& cPath, QString* cErrore = nullptr);
bool CreaIpoCatastale(const QString& cPath, QString* cErrore = nullptr);
bool CreaUrbanistica(const QString& cPath, QString* cErrore = nullptr);
bool CreaAtti(const QString& cPath, QString* cErrore = nullptr);
bool CreaCertificazioni(const QString& cPath, QString* cErrore = nullptr);
bool CreaAltro(const QString& cPath, QString* cErrore = nullptr);
bool CreaServitu(const QString& cPath, QString* cErrore = nullptr);
bool CreaVincoli(const QString& cPath, QString* cErrore = nullptr);
bool CreaDocFoto(const QString& cPath, QString* cErrore = nullptr);
bool CreaSopralluoghi(const QString& cPath, QString* cErrore = nullptr);
bool CreaOpzioniStampa(const QString& cPath, QString* cErrore = nullptr);
bool CreaSuperfici(const QString& cPath, QString* cErrore = nullptr);
bool CreaRegolarizzazioni(const QString& cPath, QString* cErrore = nullptr);
bool CreaStrutturale(const QString& cPath, QString* cErrore = nullptr);
bool CreaSicurezza(const QString& cPath, QString* cErrore = nullptr);
bool CreaAmbiente(const QString& cPath, QString* cErrore = nullptr);
bool CreaManutenzione(const QString& cPath, QString* cErrore = nullptr);
bool CreaProfessionista(const QString& cPath, QString* cErrore = nullptr); ///< reads the technicians table
bool CreaProfessionista(
    const QString& cPath, const dataset::DataPacket& professionisti, QString* cErrore = nullptr);

/// Clear the field definitions of the closed \a dataset and give it the fields of DATI.XML,
/// IMMOBILI.XML and SOGGETTI.XML. Throw dataset::DataSetError when \a dataset is open.
void DefinisciCampiDati(dataset::DataSet& dataset);
void DefinisciCampiImmobili(dataset::DataSet& dataset);
void DefinisciCampiSoggetti(dataset::DataSet& dataset);

/// Gives \a dataset the indexes that \a file gets when it is loaded, in place of any it had
/// (a named index by name; an unnamed ordering becomes the active index field list), and makes
/// the first named index active, or the physical order when there is none.
void defineCaseIndexes(dataset::DataSet& dataset, const caseschema::CaseFileSchema& file);
