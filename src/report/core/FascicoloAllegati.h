#pragma once

#include "frame/core/CaseSnapshot.h"
#include "report/core/ReportSession.h"

#include <QString>
#include <QStringList>
#include <QVector>

class PagineRelazione;
class PdfBundle;

/// The attachment part of the report bundle and its outlines.
///
/// Divider mode: for each chapter of the register (ALLEGATI of the snapshot, in
/// "CAPITOLO;PARAGRAFO;IDUNICO" order) the chapter's cover with its title ("A. ANALISI ...") and
/// list, then the PDF files of each of its owner codes (name order, case ignored), or, for the
/// photo chapter, the photo documentation. Plain mode: the files of slAllegati in order; a PDF is
/// appended, the first other file is replaced by the photo documentation of the register's
/// photographs and later ones are left out.
///
/// An attachment that is missing is passed over. One that cannot be appended (damaged, protected
/// by a password, not a PDF) is left out and named, with the reason, in \a skipped. Each chapter
/// title is added to the session's outline titles with position 10.
struct AllegatiFascicolo
{
    PdfBundle& bundle;
    PagineRelazione& pagine; ///< prints the chapter covers
    const CaseSnapshot& snapshot; ///< holds ALLEGATI
    QString cArchivioPath;
    ReportSession& session;
    QString creator; ///< the application's name, for the covers and the photo documentation
    QStringList skipped;
};

/// Appends the attachments in divider mode (\a divisori) or plain mode. False, with the Italian
/// reason in \a error, when a cover or the photo documentation cannot be printed; what was
/// appended until then stays in the bundle.
bool InserisciAllegati(AllegatiFascicolo& work, bool divisori, QString* error);

/// The destination page (0-based) of each title: the last page whose text holds it, runs of
/// white space collapsed on both sides; page index 2 (the third page) when none does.
QVector<int> PagineOutline(const QStringList& pageTexts, const QStringList& titles);

/// Gives the bundle its outline tree: "RELAZIONE" on page 1 with, under it, "INDICE" on page 2
/// and each title of the session's cCapitoliOutline on its page (PagineOutline). False when the
/// page text cannot be read.
bool CreaOutlineFascicolo(PdfBundle& bundle, const ReportSession& session, QString* error);

/// What completes the joined report (cover, index, body) into the bundle.
struct CompletamentoFascicolo
{
    PagineRelazione& pagine;
    const CaseSnapshot& snapshot; ///< holds ALLEGATI
    QString cArchivioPath;
    ReportSession& session;
    QString creator;
    bool allegati = false; ///< attachments in the report
    bool divisori = false; ///< attachment chapters with their covers
};

/// Completes the report \a joined (cover, index, body) into the bundle and writes it to \a path
/// (through a temporary file renamed over it). With attachments asked for and slAllegati not
/// empty, the attachments and the outline tree are added; the document always opens with the
/// outline panel shown. Attachments left out are listed in the session's allegatiNonInseriti.
/// When the attachment step fails the bundle made so far is still written, and false returned
/// with the reason; false without a file when \a joined cannot be read or the file not written.
bool CompletaFascicolo(
    const QByteArray& joined, const CompletamentoFascicolo& work, const QString& path, QString* error);
