#pragma once

#include "frame/core/CaseSnapshot.h"

#include <QString>
#include <QStringList>

/// \file
/// The attachment register of a printed report: which records of the case have their attachments
/// printed, chapter by chapter, each with a one-line description.
///
/// The register has the fields of ALLEGATI.XML: CAPITOLO (the chapter letter, "A" for the first
/// owner table with a counted record, then "B", ...), PARAGRAFO (the row's number in its chapter,
/// from 1), IDUNICO (1, 2, 3 ... in the order of writing), TIPO (the owner table's prefix),
/// TIPODESCRIZIONE (the chapter title), DESCRIZIONE, PAGINAINTERA ("1" for a photograph printed on
/// a whole page, else "0") and ID (the owner record's IDUNICO).
///
/// The owner tables are visited in this order: subjects ("$SOG$", "Soggetti"), site visits
/// ("$SOP$", "Accertamenti effettuati"), deeds ("$ATT$"), cadastral documents ("$IPO$"), urban
/// planning ("$URB$"), structural ("$STR$"), certifications ("$CER$"), safety ("$SIC$"),
/// environment ("$AMB$"), maintenance ("$MAN$"), other documentation ("$ALT$") and photographs
/// ("$DOC$", "Documentazione fotografica"). A record counts when its STAMPAALLEGATI is set, and is
/// registered whether or not it has files; a subject counts always, with one row per file it owns
/// (none without files). The register is built from a copy of the case, so the case itself is never
/// touched or marked modified.

/// One owner table of the register.
struct TabellaAllegati
{
    QString table; ///< the case table ("ATTI")
    QString prefix; ///< "$ATT$"
    QString title; ///< "Analisi legale ed amministrativa"
};

/// The twelve owner tables, in the order of their chapters.
const QList<TabellaAllegati>& tabelleAllegati();

/// The register of \a snapshot, whose subjects' files are those of \a folder, in the order
/// "CAPITOLO;PARAGRAFO;IDUNICO".
SnapshotTable CreaRegistroAllegati(const CaseSnapshot& snapshot, const QString& folder);

/// Writes \a rows as ALLEGATI.XML (UTF-8 data packet) into \a folder, replacing an earlier file
/// (an older name in another case included). False with the Italian reason in \a error.
bool ScriviRegistroAllegati(const SnapshotTable& rows, const QString& folder, QString* error = nullptr);

/// The description of one counted record of the table with \a prefix (not the subjects).
QString DescrizioneAllegato(const QString& prefix, const SnapshotRow& record);

/// The full paths of the files of record \a id of \a prefix in \a folder, in name order (case
/// ignored), joined by CR LF. Record 100 owns "$ATT$100-x.pdf", never "$ATT$1000-x.pdf".
QString ElencaFileAllegati(const QString& folder, qint64 id, const QString& prefix);
