#pragma once

#include "frame/core/CaseSnapshot.h"
#include "report/core/ReportSession.h"

#include <QString>

class ReportCanvas;

/// The page furniture of the printed report on the report canvas: the events of the body
/// engine (running header and footer "Pagina n di m"), the cover (of the report and of an
/// attachment chapter), the index and the chapter title that feeds index and outlines.
///
/// A4 portrait with margins of 15 mm: printable width 180, height 267. Positions are
/// millimetres from the top-left corner; the Y of a printed line is its baseline.
class PagineRelazione
{
public:
    /// \a snapshot: the case (DATI, PROFESSIONISTA, OPZIONISTAMPA); \a intestazione: the one
    /// record of the studio letterhead INTESTAZIONE.CDS. All are referenced, not copied.
    PagineRelazione(ReportSession& session, const CaseSnapshot& snapshot, const SnapshotRow& intestazione,
        const ReportPrintOptions& options);

    /// Installs the start and new-page events of the body engine on \a report.
    void preparaCorpo(ReportCanvas& report);
    /// Installs the start event of the cover engine on \a report (no header or footer).
    void preparaFrontespizio(ReportCanvas& report);

    /// Body start: printable width and the body font (FASCICOLOFONTNAME 11).
    void RvSystem1BeforePrint(ReportCanvas& report);
    /// Body page: the header (the expanded INTESTAZIONE, 8 pt, bottom rule), the footer
    /// (RAGIONESOCIALE and "Pagina n di m", top rules), the standard body column; Y becomes 25.
    void RvSystem1NewPage(ReportCanvas& report);
    /// Cover start: FASCICOLOFONTNAME 15, printable width and height.
    void RvSystem2BeforePrint(ReportCanvas& report);
    /// The cover (with cDescrizioneAllegati and cTitoloAllegati), then the index when
    /// lStampaIndice is set (which it clears).
    void RvSystem2Print(ReportCanvas& report);

    /// One cover: the report cover when \a cTitolo is empty, else the cover of the attachment
    /// chapter \a cTitolo whose list is \a cDescrizione (continued on pages headed
    /// "<title> (segue)" when it does not fit).
    void StampaFrontespizio(ReportCanvas& report, const QString& cDescrizione, const QString& cTitolo);
    /// The index on a new page: "INDICE", then one row per entry of aIndice: the title with a
    /// dot leader and its body page number.
    void StampaIndice(ReportCanvas& report);

    /// The standard body column: left-aligned, at the left margin, the printable width.
    void impostaColonnaCorpo(ReportCanvas& report) const;
    /// A chapter title: a new page unless more than 4 lines are left, an index entry with the
    /// current body page, the title bold in 12 points on 10 % grey, an outline entry, two line
    /// feeds.
    void StampaTitoloCapitolo(ReportCanvas& report, const QString& title);

    ReportSession& session() { return m_session; }
    const CaseSnapshot& snapshot() const { return m_snapshot; }
    const ReportPrintOptions& options() const { return m_options; }

private:
    void stampaIntestazioneStudio(ReportCanvas& report);
    void stampaLogo(ReportCanvas& report);
    void stampaSezioneFirma(ReportCanvas& report);

    ReportSession& m_session;
    const CaseSnapshot& m_snapshot;
    const SnapshotRow& m_intestazione;
    const ReportPrintOptions& m_options;
};

/// Fills the title lines and the running header of \a session from OPZIONISTAMPA of
/// \a snapshot, placeholders expanded.
void preparaTitoli(ReportSession& session, const CaseSnapshot& snapshot);
