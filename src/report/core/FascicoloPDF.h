#pragma once

#include "report/core/CapitoliRelazione.h"
#include "report/core/ReportSession.h"

#include <QString>
#include <functional>

class CaseSnapshot;

/// What one run of the printed report needs.
struct FascicoloInput
{
    /// The case. Its attachment register is rebuilt from it (and written as ALLEGATI.XML).
    const CaseSnapshot* snapshot = nullptr;
    QString cArchivioPath; ///< the case work folder: the PDF is written there
    QString systemPath; ///< the system tables (INTESTAZIONE.CDS)
    ReportPrintOptions options;
    QVector<CapitoloRelazione> chapters = capitoliRelazione();
    /// Called before each phase of the run (body, cover and index, saving).
    std::function<void()> phase;
};

/// Reads the case files SUPERFICI.XML and REGOLARIZZAZIONI.XML of \a cArchivioPath into
/// \a snapshot, each when the snapshot has no such table (the case window keeps them in their
/// files, not in its datasets), and sets its table ALLEGATI to the attachment register rebuilt
/// from it. False, with the Italian reason in \a error, when a file cannot be read.
bool PreparaCopiaRelazione(CaseSnapshot& snapshot, const QString& cArchivioPath, QString* error);

/// Number of phases of a run (the calls of FascicoloInput::phase).
inline constexpr int kFasiFascicolo = 3;

/// The name of the report of today in \a cArchivioPath: "yyyy.MM.dd. Relazione tecnica.PDF"
/// (the day of printing, not the print date), or ". Allegati alla relazione tecnica.PDF" for the
/// attachments pass. The name is not checked or reserved.
QString nomeFascicolo(const QString& cArchivioPath, bool soloAllegati);

/// Prints the report of the case to one PDF: the body (first, so that the index knows its
/// pages), then the cover and the index, joined as cover, index, body. The whole document is
/// made in memory and only then written: beside the output name and renamed over it, after an
/// older file of that name is removed. On success \a outputPath holds the file; nothing is
/// opened or shown. On failure false, with the Italian reason in \a error, and no file written.
bool CreaFascicoloPDF(
    const FascicoloInput& input, ReportSession& session, QString* outputPath, QString* error);
