#pragma once

#include "report/core/ReportSession.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class CaseSnapshot;
class SnapshotRow;
using SnapshotTable = QVector<SnapshotRow>;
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

/// What the printed body and the composed document share: the conditions of the chapters, the
/// analyses that consist of acquired documentation and the attachment references.
namespace CapitoliComuni {

/// An analysis is left out when its CHECKANALISI + \a suffix is 2.
bool analisiSvolta(const CaseSnapshot& snapshot, const char* suffix);
/// Site visits: NOTESOPRALLUOGHI not empty or SOPRALLUOGHI has records.
bool conSopralluoghi(const CaseSnapshot& snapshot);
/// Easements, under the legal analysis: NOTESERVITU not empty or SERVITU has records.
bool conServitu(const CaseSnapshot& snapshot);
/// Constraints, under the urban-planning analysis: NOTEVINCOLI not empty or VINCOLI has records.
bool conVincoli(const CaseSnapshot& snapshot);
/// The attachments chapter: attachments asked for and the register's list not empty.
bool conAllegati(const CaseSnapshot& snapshot, bool allegati);

/// The easements of SERVITU whose TIPOLOGIA is \a kind ("Da costituire", "Esistente").
SnapshotTable servitu(const CaseSnapshot& snapshot, const char* kind);
/// The two groups of easements, in order: TIPOLOGIA and the line that opens the group.
struct GruppoServitu
{
    const char* kind;
    const char* heading;
};
extern const GruppoServitu kGruppiServitu[2];

/// The sub-chapter names of the four kinds (TIPO 1 to 4) of cadastral documents.
extern const char* const kTipiIpocatastali[4];

/// One of the five analyses that consist of acquired documentation.
struct AnalisiDocumentale
{
    const char* title;
    const char* suffix;
    int idAnalisi;
    const char* notes;
    const char* table;
    const char* prefix;
};
extern const AnalisiDocumentale kDocumentali[5];

/// The regular files (no folders, no links) of \a folder matching \a mask, in name order.
QStringList fileRegolari(const QString& folder, const QString& mask);
/// The regular files of \a folder whose names begin with \a prefix followed by \a id on three
/// digits and no further digit, in name order.
QStringList fileAllegati(const QString& folder, const QString& prefix, int id);

/// The attachment references of one body: letter L and number q of the current section.
struct RiferimentiAllegati
{
    bool allegati; ///< attachments asked for
    QString cArchivioPath;
    QStringList& slAllegati;
    QChar& L;
    int& q;

    /// " (Allegato L.q)" for a record marked STAMPAALLEGATI when attachments are asked for, else
    /// ""; L advances at the first reference of a section (q is 1), q after each. The files of
    /// \a prefix and the record's IDUNICO go to slAllegati (the reference is made also without).
    QString riferimento(const SnapshotRow& record, const QString& prefix);
};

} // namespace CapitoliComuni
