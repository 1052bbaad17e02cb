#pragma once

#include "report/core/ReportSession.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class CaseSnapshot;
class SnapshotRow;
class PagineRelazione;
class ReportCanvas;

/// What a chapter of the report body prints with: the canvas, the page furniture, the case and
/// the counters of the body (chapter number n, sub-chapter m, attachment letter L and number q).
struct CorpoRelazione
{
    ReportCanvas& report;
    PagineRelazione& pagine;
    const CaseSnapshot& snapshot;
    ReportSession& session;
    const ReportPrintOptions& options;
    int n = 1; ///< number of the next chapter
    int m = 1; ///< number of the next sub-chapter of the chapter just printed
    QChar L = QChar(64); ///< letter of the current attachment chapter (before "A")
    int q = 1; ///< number of the next attachment reference of the section
    QString cArchivioPath = {}; ///< the case work folder, where the attachment files are

    /// A chapter title "n. " + \a title (index entry and outline included); n advances, m is 1.
    void capitolo(const QString& title);
    /// A sub-chapter title, bold on 10 % grey, without index entry or outline; m advances.
    void sottoCapitolo(const QString& title);
    /// A running paragraph: justified across the printable width, page breaks between lines.
    void paragrafo(const QString& text);
    /// A paragraph underlined.
    void paragrafoSottolineato(const QString& text);
    /// One line in the standard body column (clipped to it).
    void riga(const QString& text);
    /// One line underlined.
    void rigaSottolineata(const QString& text);
    /// A blank line.
    void rigaVuota(int count = 1);
    /// A new page, keeping the columns in use, when fewer than \a lines are left.
    void nuovaPaginaSe(int lines);

    /// The reference " (Allegato L.q)" of a record marked for printing (STAMPAALLEGATI) when the
    /// report carries attachments, else "". The files of the case folder named \a prefix + the
    /// record's IDUNICO on three digits go to slAllegati (the reference is made also without any).
    QString riferimentoAllegato(const SnapshotRow& record, const QString& prefix);
    /// The regular files of the case folder whose names begin with \a prefix followed by
    /// \a id on three digits and no further digit, in name order.
    QStringList fileAllegati(const QString& prefix, int id) const;
};

/// What comes before a chapter's title.
enum class PrimaDelCapitolo {
    Niente, ///< the four fixed chapters
    RigaVuota, ///< a blank line (the chapters from the fifth on)
    RigaVuotaONuovaPagina, ///< a blank line when 45 or more lines are left, else a new page
};

/// One chapter of the report body: its title, the condition under which it is printed, and the
/// unit that prints what follows the title. The body numbers the titles ("n. " + title, n
/// advancing at each chapter printed) and makes their index entries and outlines.
struct CapitoloRelazione
{
    /// The title without its number; an empty function: the unit goes on the chapter before.
    std::function<QString(const CorpoRelazione&)> title;
    /// Empty: always printed.
    std::function<bool(const CorpoRelazione&)> condition;
    std::function<void(CorpoRelazione&)> unit;
    PrimaDelCapitolo before = PrimaDelCapitolo::RigaVuota;
};

/// The chapters of the body in the order they are printed.
QVector<CapitoloRelazione> capitoliRelazione();

/// Prints the body: for every chapter of \a chapters whose condition holds, in order, what
/// comes before it, its numbered title and its unit. Nothing is printed in an attachments-only
/// pass (lSoloAllegati); the outline lists start empty.
void StampaCorpoRelazione(CorpoRelazione& body, const QVector<CapitoloRelazione>& chapters);
