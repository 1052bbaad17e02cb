/*
 * Prints the body of a property due diligence report as a run of numbered chapters.
 * capitoliRelazione returns the ordered table of titles, conditions and printing units, and
 * StampaCorpoRelazione walks it, skipping chapters whose condition fails. The units share one
 * CorpoRelazione, whose chapter, sub-chapter and attachment counters move as titles and references
 * are printed, so numbering depends on the order of the table. Attachment files are collected in
 * the session list at the moment their references are produced. The functions of CapitoliComuni
 * that test conditions and select rows need just the snapshot, not a canvas.
 */
#include "CapitoliRelazione.h"

#include "frame/core/CaseSnapshot.h"
#include "frame/core/DescrizioniPratica.h"
#include "frame/core/RoutineFile.h"
#include "frame/core/TextRoutines.h"
#include "platform/reportcanvas/ReportCanvas.h"
#include "report/core/BlocchiRelazione.h"
#include "report/core/PagineRelazione.h"
#include "report/core/StampaTesti.h"
#include "report/core/TestiCorpo.h"

#include <QFileInfo>

using TestiCorpo::campo;

void CorpoRelazione::capitolo(const QString& title)
{
    // The title takes n before it advances, so while the unit of this chapter runs its own number
    // is n - 1. The sub-chapter units count on that.
    pagine.StampaTitoloCapitolo(report, QString::number(n) + QStringLiteral(". ") + title);
    ++n;
    m = 1;
}

// The caller composes the whole title, number included, from n - 1 and m; m advances here after
// printing, so it must be read before the call.
void CorpoRelazione::sottoCapitolo(const QString& title)
{
    report.lineFeed();
    // With four lines or fewer left the title moves to a new page, so that it is not stranded at
    // the foot without its text.
    if (report.linesLeft() > 4)
        pagine.impostaColonnaCorpo(report);
    else
        report.newPage();
    report.setBold(true);
    // Bold and shading are settings that stay on the canvas and its column, so both are undone
    // below; otherwise the text after the title would be printed in bold on grey.
    report.column(0).shadePercent = 10;
    report.printCell(title);
    report.lineFeed(2);
    report.setBold(false);
    report.column(0).shadePercent = 0;
    ++m;
}

void CorpoRelazione::paragrafo(const QString& text)
{
    // Text goes through testoStampabile here, so units can pass field contents as they are.
    StampaTesti::StampaTestoRientrato(report, session.nAreaStampa, TestiCorpo::testoStampabile(text), 0);
}

void CorpoRelazione::paragrafoSottolineato(const QString& text)
{
    // Underline is a canvas setting: it is switched on around the paragraph and must be off again
    // before anything else prints.
    report.setUnderline(true);
    paragrafo(text);
    report.setUnderline(false);
}

void CorpoRelazione::riga(const QString& text)
{
    if (report.linesLeft() < 1)
        report.newPage();
    // The column is set after the possible page change, so it is in force on the page that
    // receives the line.
    pagine.impostaColonnaCorpo(report);
    // The cell holds a single line, so line breaks inside the text become spaces.
    report.printCell(TestiCorpo::testoStampabile(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    report.lineFeed();
}

void CorpoRelazione::rigaSottolineata(const QString& text)
{
    report.setUnderline(true);
    riga(text);
    report.setUnderline(false);
}

void CorpoRelazione::rigaVuota(int count) { report.lineFeed(count); }

void CorpoRelazione::nuovaPaginaSe(int lines)
{
    if (report.linesLeft() < lines)
        report.newPage(true);
}

namespace CapitoliComuni {

QStringList fileRegolari(const QString& folder, const QString& mask)
{
    // ElencaFile fills the list of candidates; the loop then filters it without changing the
    // order.
    QStringList found;
    ElencaFile(folder, mask, found, false);
    QStringList files;
    for (const QString& path : found) {
        const QFileInfo info(path);
        // QFileInfo::isFile follows links and is true for a link to a file, so links need the
        // second test to be kept out.
        if (info.isFile() && !info.isSymLink())
            files.append(path);
    }
    return files;
}

QStringList fileAllegati(const QString& folder, const QString& prefix, int id)
{
    // Three digits is a minimum width: prefix "$ATT$" with id 12 gives "$ATT$012", while id 1234
    // keeps its four digits.
    const QString start = prefix + QStringLiteral("%1").arg(id, 3, 10, QLatin1Char('0'));
    QStringList files = fileRegolari(folder, start + QLatin1Char('*'));
    // "$ATT$012..." must not take the files of "$ATT$0123...".
    files.removeIf([&start](const QString& path) {
        const QString name = QFileInfo(path).fileName();
        // The size test comes first because a name may end right after the id, where at() would
        // read past its end.
        return name.size() > start.size() && name.at(start.size()).isDigit();
    });
    return files;
}

QString RiferimentiAllegati::riferimento(const SnapshotRow& record, const QString& prefix)
{
    // This exit leaves L and q untouched, so records without a reference make no gaps in the
    // numbering.
    if (!allegati || !record.flag(QStringLiteral("STAMPAALLEGATI")))
        return QString();
    // The letter moves at the first reference, not at the start of a section, so a section without
    // references uses up no letter. L starts at code 64, just before "A": two references give A.1
    // and A.2, then a section that resets q to 1 goes on with B.1.
    if (q == 1)
        L = QChar(L.unicode() + 1);
    const QString reference = QStringLiteral(" (Allegato %1.%2)").arg(L).arg(q);
    ++q;
    // Numbers count records, not files: a record with three files adds three paths to the list but
    // takes one number.
    slAllegati += fileAllegati(cArchivioPath, prefix, record.integer(QStringLiteral("IDUNICO")));
    return reference;
}

namespace {

    SnapshotRow dati(const CaseSnapshot& snapshot) { return snapshot.record(QStringLiteral("DATI")); }

    bool conTesto(const CaseSnapshot& snapshot, const char* field, const char* table)
    {
        // Either source is enough: notes without records, or records without notes.
        return !TestiCorpo::campo(dati(snapshot), QLatin1String(field)).isEmpty()
            || !snapshot.table(QLatin1String(table)).isEmpty();
    }

}

bool analisiSvolta(const CaseSnapshot& snapshot, const char* suffix)
{
    // The value 2 alone leaves an analysis out; any other value counts as carried out.
    return dati(snapshot).integer(QStringLiteral("CHECKANALISI") + QLatin1String(suffix)) != 2;
}

bool conSopralluoghi(const CaseSnapshot& snapshot)
{
    return conTesto(snapshot, "NOTESOPRALLUOGHI", "SOPRALLUOGHI");
}

bool conServitu(const CaseSnapshot& snapshot)
{
    // The legal analysis is required because the easements are a sub-chapter numbered n - 1:
    // without the legal chapter before it, they would take the number of an unrelated one.
    return analisiSvolta(snapshot, "LEGALE") && conTesto(snapshot, "NOTESERVITU", "SERVITU");
}

bool conVincoli(const CaseSnapshot& snapshot)
{
    // Constraints hang on the urban-planning chapter in the same way, and borrow its number.
    return analisiSvolta(snapshot, "URBANISTICA") && conTesto(snapshot, "NOTEVINCOLI", "VINCOLI");
}

bool conAllegati(const CaseSnapshot& snapshot, bool allegati)
{
    // This is the same list that the chapter prints, so the title does not appear above an empty
    // list.
    return allegati && !StampaTesti::ElencoAllegati(snapshot, true).isEmpty();
}

SnapshotTable servitu(const CaseSnapshot& snapshot, const char* kind)
{
    SnapshotTable rows;
    for (const SnapshotRow& row : snapshot.table(QStringLiteral("SERVITU")))
        if (TestiCorpo::campo(row, QStringLiteral("TIPOLOGIA")) == QLatin1String(kind))
            rows.append(row);
    return rows;
}

// The array order is the print order. Headings hold accented letters and are read as UTF-8,
// whereas the kinds are compared as Latin-1 and should stay plain ASCII.
const GruppoServitu kGruppiServitu[2] = {
    { "Da costituire", "Sugli immobili in oggetto verranno costituite le seguenti servitù:" },
    { "Esistente", "Sugli immobili in oggetto gravano le seguenti servitù:" },
};

// Indexed by TIPO - 1, so the order must follow the TIPO values.
const char* const kTipiIpocatastali[4]
    = { "PLANIMETRIE CATASTALI", "VISURE CATASTALI", "ISPEZIONI IPOTECARIE", "ESTRATTI DI MAPPA" };

// The suffix completes both CHECKANALISI and ATTESTAZIONE, and idAnalisi selects the cost rows.
// The array order sets the chapter order, and it differs from the order of the ids: 5 comes before
// 4. Suffix and table name can differ too, as with IMPIANTI and CERTIFICAZIONI.
const AnalisiDocumentale kDocumentali[5] = {
    { "ANALISI STRUTTURALE", "STRUTTURALE", 5, "NOTESTRUTTURALE", "STRUTTURALE", "$STR$" },
    { "ANALISI IMPIANTI E CERTIFICAZIONI", "IMPIANTI", 4, "NOTECERTIFICAZIONI", "CERTIFICAZIONI", "$CER$" },
    { "ANALISI SICUREZZA ED IGIENE", "SICUREZZA", 6, "NOTESICUREZZA", "SICUREZZA", "$SIC$" },
    { "ANALISI AMBIENTALE", "AMBIENTALE", 7, "NOTEAMBIENTE", "AMBIENTE", "$AMB$" },
    { "ANALISI STATO DI MANUTENZIONE", "MANUTENZIONE", 8, "NOTEMANUTENZIONE", "MANUTENZIONE", "$MAN$" },
};

} // namespace CapitoliComuni

QStringList CorpoRelazione::fileAllegati(const QString& prefix, int id) const
{
    return CapitoliComuni::fileAllegati(cArchivioPath, prefix, id);
}

QString CorpoRelazione::riferimentoAllegato(const SnapshotRow& record, const QString& prefix)
{
    // The temporary object holds references to L, q and slAllegati, so what it advances or appends
    // stays in the body and session after it is gone.
    return CapitoliComuni::RiferimentiAllegati { options.allegati, cArchivioPath, session.slAllegati, L, q }
        .riferimento(record, prefix);
}

namespace {

using CapitoliComuni::AnalisiDocumentale;
using CapitoliComuni::kDocumentali;

SnapshotRow dati(const CorpoRelazione& body) { return body.snapshot.record(QStringLiteral("DATI")); }

QString testoDati(const CorpoRelazione& body, const char* field)
{
    return campo(dati(body), QLatin1String(field));
}

const SnapshotTable& tabella(const CorpoRelazione& body, const char* name)
{
    return body.snapshot.table(QLatin1String(name));
}

bool analisiSvolta(const CorpoRelazione& body, const char* suffix)
{
    return CapitoliComuni::analisiSvolta(body.snapshot, suffix);
}

/// The judgement line and the cost table that open an analysis chapter.
void aperturaAnalisi(CorpoRelazione& body, const char* suffix, int idAnalisi)
{
    // The suffix selects the judgement and idAnalisi the costs, so the two must belong to the same
    // analysis, such as LEGALE with 3.
    BlocchiRelazione::StampaGiudizioConformita(
        body, dati(body).integer(QStringLiteral("ATTESTAZIONE") + QLatin1String(suffix)));
    if (BlocchiRelazione::StampaCostiRegolarizzazione(body, idAnalisi))
        body.rigaVuota();
}

/// The notes of a chapter, followed by a blank line when its list has records.
void noteEElenco(CorpoRelazione& body, const QString& notes, bool hasRecords)
{
    // Empty notes print nothing, not even the blank line; a caller that wants a gap before its
    // list in that case must add it.
    if (notes.isEmpty())
        return;
    body.paragrafo(notes);
    if (hasRecords)
        body.rigaVuota();
}

void scopo(CorpoRelazione& body)
{
    body.paragrafo(testoDati(body, "SCOPODUEDILIGENCE"));
    body.rigaVuota();
}

QString titoloCommittenti(const CorpoRelazione& body)
{
    // No subject at all gives the singular title, as one does.
    return tabella(body, "SOGGETTI").size() >= 2 ? QStringLiteral("COMMITTENTI")
                                                 : QStringLiteral("COMMITTENTE");
}

/// "- SURNAME Name (allegato A.1: name, allegato A.2: name)" for each subject with files.
QString allegatiSoggetti(CorpoRelazione& body)
{
    QString list;
    for (const SnapshotRow& subject : tabella(body, "SOGGETTI")) {
        // Unlike riferimento, this numbers files rather than records and does not look at
        // STAMPAALLEGATI. Besides building the text it advances q and fills slAllegati, so it must
        // run once per body.
        const QStringList files
            = body.fileAllegati(QStringLiteral("$SOG$"), subject.integer(QStringLiteral("IDUNICO")));
        if (files.isEmpty())
            continue;
        // The letter is set directly because q may already be past 1 here. The count runs on
        // across subjects: two files of the first and one of the second become A.1, A.2 and A.3.
        if (body.L < QLatin1Char('A'))
            body.L = QLatin1Char('A');
        if (!list.isEmpty())
            list += QStringLiteral("\r\n");
        list += QStringLiteral("- ")
            + Routine::trimBlanks(campo(subject, QStringLiteral("COGNOME-RAGSOC")) + QLatin1Char(' ')
                + campo(subject, QStringLiteral("NOME")))
            + QStringLiteral(" (");
        for (int i = 0; i < int(files.size()); ++i) {
            const QString name = QFileInfo(files.at(i)).fileName();
            if (i > 0)
                list += QStringLiteral(", ");
            // Nine characters are dropped from the front (five of prefix, three digits, one
            // separator) and four from the end: "$SOG$012 Passport.pdf" becomes "Passport". The
            // minimum is needed because chopped() must not be asked to remove more characters than
            // there are.
            list += QStringLiteral("allegato %1.%2: ").arg(body.L).arg(body.q)
                + TestiCorpo::testoStampabile(
                    name.mid(9).chopped(std::min<qsizetype>(4, name.mid(9).size())));
            ++body.q;
            body.session.slAllegati.append(files.at(i));
        }
        list += QLatin1Char(')');
    }
    return list;
}

void committenti(CorpoRelazione& body)
{
    body.paragrafo(MethodsGenerali::DescriviSoggetti(body.snapshot, false, body.options.indicaEE, true)
        + QLatin1Char('.'));
    if (body.options.allegati) {
        const QString list = allegatiSoggetti(body);
        if (!list.isEmpty()) {
            body.rigaVuota();
            body.paragrafo(QStringLiteral("ALLEGATI:\r\n\r\n") + list);
        }
    }
    body.rigaVuota();
}

void tecnico(CorpoRelazione& body)
{
    body.paragrafo(QStringLiteral("- ")
        + MethodsGenerali::DescriviProfessionista(body.snapshot, false, false, false) + QLatin1Char('.'));
    body.rigaVuota();
}

void identificazione(CorpoRelazione& body)
{
    const SnapshotRow d = dati(body);
    const auto text = [&d](const char* field) { return campo(d, QLatin1String(field)); };
    body.paragrafo(TestiCorpo::fraseUbicazione(d));
    body.rigaVuota();

    if (!text("IMMOBILIDESCRIZIONECONFINI").isEmpty()) {
        body.paragrafoSottolineato(QStringLiteral("DESCRIZIONE E CONFINI"));
        // The leading line break sets the text apart from the underlined heading above it.
        body.paragrafo(QStringLiteral("\r\n") + text("IMMOBILIDESCRIZIONECONFINI"));
        body.rigaVuota();
    }
    const SnapshotTable& properties = tabella(body, "IMMOBILI");
    if (!properties.isEmpty()) {
        body.paragrafoSottolineato(QStringLiteral("DATI CATASTALI"));
        body.rigaVuota();
        for (const SnapshotRow& property : properties)
            body.paragrafo(TestiCorpo::fraseImmobile(property));
    }
    if (BlocchiRelazione::StampaCalcoloSuperfici(body))
        body.rigaVuota();
}

bool conSopralluoghi(const CorpoRelazione& body) { return CapitoliComuni::conSopralluoghi(body.snapshot); }

void sopralluoghi(CorpoRelazione& body)
{
    const SnapshotTable& visits = tabella(body, "SOPRALLUOGHI");
    noteEElenco(body, testoDati(body, "NOTESOPRALLUOGHI"), !visits.isEmpty());
    // Resetting q opens a new attachment section: the next reference takes a new letter. Without
    // it, numbers would run on from the files of the subjects.
    body.q = 1;
    for (const SnapshotRow& visit : visits)
        body.paragrafo(
            TestiCorpo::fraseSopralluogo(visit) + body.riferimentoAllegato(visit, QStringLiteral("$SOP$")));
}

void legale(CorpoRelazione& body)
{
    aperturaAnalisi(body, "LEGALE", 3);
    if (!testoDati(body, "NOTEATTIPROVENIENZA").isEmpty()) {
        body.paragrafo(testoDati(body, "NOTEATTIPROVENIENZA"));
        body.rigaVuota();
    }

    body.q = 1;
    body.rigaVuota();
    body.rigaSottolineata(QStringLiteral("INTESTAZIONE"));
    body.rigaVuota(2);
    // With QUOTEUNIVOCHE set, the text of QUOTETESTO is printed as it is; otherwise the shares are
    // described from the case data.
    body.paragrafo(dati(body).flag(QStringLiteral("QUOTEUNIVOCHE"))
            ? testoDati(body, "QUOTETESTO")
            : MethodsGenerali::DescriviQuoteImmobili(body.snapshot));
    body.rigaVuota();

    const SnapshotTable& deeds = tabella(body, "ATTI");
    if (!deeds.isEmpty()) {
        body.rigaSottolineata(QStringLiteral("ATTI DI PROVENIENZA - TITOLI DI PROPRIETA'"));
        body.rigaVuota(2);
        for (const SnapshotRow& deed : deeds)
            body.paragrafo(
                TestiCorpo::fraseAtto(deed) + body.riferimentoAllegato(deed, QStringLiteral("$ATT$")));
    }

    const SnapshotRow d = dati(body);
    if (d.flag(QStringLiteral("IMMOBILELOCATO"))) {
        body.rigaVuota();
        body.rigaSottolineata(TestiCorpo::fraseLocazione(d));
        body.rigaVuota();
    }
}

bool conServitu(const CorpoRelazione& body) { return CapitoliComuni::conServitu(body.snapshot); }

void servitu(CorpoRelazione& body)
{
    // The legal chapter has already advanced n: if it was chapter 6, n is now 7 and m is 1, and
    // the title reads "6.1 SERVITU'".
    body.sottoCapitolo(QStringLiteral("%1.%2 SERVITU'").arg(body.n - 1).arg(body.m));
    if (!testoDati(body, "NOTESERVITU").isEmpty()) {
        body.paragrafo(testoDati(body, "NOTESERVITU"));
        body.rigaVuota();
    }
    bool groupPrinted = false;
    for (const CapitoliComuni::GruppoServitu& group : CapitoliComuni::kGruppiServitu) {
        const SnapshotTable rows = CapitoliComuni::servitu(body.snapshot, group.kind);
        if (rows.isEmpty())
            continue;
        // The blank line goes between groups, so it is skipped when the first group has no rows.
        if (groupPrinted)
            body.rigaVuota();
        // Keeps the heading from being left alone at the bottom of a page.
        if (body.report.linesLeft() < 3)
            body.report.newPage();
        body.riga(QString::fromUtf8(group.heading));
        body.rigaVuota(2);
        for (const SnapshotRow& row : rows)
            body.paragrafo(TestiCorpo::fraseDescrizioneENote(row, QStringLiteral("MANUTENZIONE")));
        groupPrinted = true;
    }
}

void ipocatastale(CorpoRelazione& body)
{
    aperturaAnalisi(body, "IPOCATASTALE", 1);
    const int chapter = body.n - 1;
    // Reset once, ahead of the loop, so the four kinds share one attachment letter and a
    // continuous count.
    body.q = 1;
    // The outer loop groups rows by kind whatever their order in the table. Since m advances with
    // printed sub-chapters, skipped kinds leave no gap: with content for kinds 1 and 3 alone,
    // chapter 7 gets 7.1 and 7.2.
    for (int k = 1; k <= 4; ++k) {
        SnapshotTable rows;
        for (const SnapshotRow& row : tabella(body, "IPOCATASTALE"))
            if (row.integer(QStringLiteral("TIPO")) == k)
                rows.append(row);
        const QString notes = campo(dati(body), QStringLiteral("NOTEIPOCATASTALI%1").arg(k));
        if (rows.isEmpty() && notes.isEmpty())
            continue;
        body.sottoCapitolo(QStringLiteral("%1.%2. ").arg(chapter).arg(body.m)
            + QLatin1String(CapitoliComuni::kTipiIpocatastali[k - 1]));
        noteEElenco(body, notes, !rows.isEmpty());
        for (const SnapshotRow& row : rows)
            body.paragrafo(
                TestiCorpo::fraseIpocatastale(row) + body.riferimentoAllegato(row, QStringLiteral("$IPO$")));
    }
}

void urbanistica(CorpoRelazione& body)
{
    aperturaAnalisi(body, "URBANISTICA", 2);
    const SnapshotTable& permits = tabella(body, "URBANISTICA");
    // Both branches put a blank line after the opening; with neither notes nor permits there is
    // none. noteEElenco adds the one between notes and list.
    if (!testoDati(body, "NOTEURBANISTICA").isEmpty()) {
        body.rigaVuota();
        noteEElenco(body, testoDati(body, "NOTEURBANISTICA"), !permits.isEmpty());
    } else if (!permits.isEmpty()) {
        body.rigaVuota();
    }
    body.q = 1;
    for (const SnapshotRow& permit : permits)
        body.paragrafo(
            TestiCorpo::fraseUrbanistica(permit) + body.riferimentoAllegato(permit, QStringLiteral("$URB$")));
}

bool conVincoli(const CorpoRelazione& body) { return CapitoliComuni::conVincoli(body.snapshot); }

void vincoli(CorpoRelazione& body)
{
    // Prints under the urban-planning chapter, hence n - 1. These rows carry no attachment
    // references, so q is left alone.
    body.sottoCapitolo(QStringLiteral("%1.%2. VINCOLI").arg(body.n - 1).arg(body.m));
    const SnapshotTable& constraints = tabella(body, "VINCOLI");
    noteEElenco(body, testoDati(body, "NOTEVINCOLI"), !constraints.isEmpty());
    for (const SnapshotRow& row : constraints)
        body.paragrafo(TestiCorpo::fraseDescrizioneENote(row, QStringLiteral("NOTE")));
}

// One unit serves the five entries of kDocumentali, which supply the field, table and file prefix
// that differ.
void documentale(CorpoRelazione& body, const AnalisiDocumentale& a)
{
    aperturaAnalisi(body, a.suffix, a.idAnalisi);
    const SnapshotTable& rows = tabella(body, a.table);
    const QString notes = testoDati(body, a.notes);
    if (!notes.isEmpty()) {
        body.rigaVuota();
        noteEElenco(body, notes, !rows.isEmpty());
    } else if (!rows.isEmpty()) {
        body.rigaVuota();
    }
    if (!rows.isEmpty()) {
        // The heading of the list needs at least two lines here, or it starts on a new page.
        if (body.report.linesLeft() < 2)
            body.report.newPage();
        body.rigaSottolineata(QStringLiteral("DOCUMENTAZIONE ACQUISITA"));
        body.rigaVuota(2);
    }
    body.q = 1;
    for (const SnapshotRow& row : rows)
        body.paragrafo(
            TestiCorpo::fraseDocumento(row) + body.riferimentoAllegato(row, QLatin1String(a.prefix)));
}

void altro(CorpoRelazione& body)
{
    body.q = 1;
    for (const SnapshotRow& row : tabella(body, "ALTRO"))
        body.paragrafo(TestiCorpo::fraseAltro(row) + body.riferimentoAllegato(row, QStringLiteral("$ALT$")));
}

void conclusioni(CorpoRelazione& body)
{
    body.paragrafo(
        MethodsGenerali::SostituisciVariabiliProfessionista(body.snapshot, testoDati(body, "CONCLUSIONI")));
    body.rigaVuota();
    if (BlocchiRelazione::StampaConformitaECosti(body))
        body.rigaVuota();
    BlocchiRelazione::StampaFirmaTecnico(body);
}

bool conAllegati(const CorpoRelazione& body)
{
    return CapitoliComuni::conAllegati(body.snapshot, body.options.allegati);
}

void allegati(CorpoRelazione& body)
{
    // The general "$DOC$" files join the list after those collected by the earlier chapters, and
    // just when this chapter is printed.
    body.session.slAllegati += CapitoliComuni::fileRegolari(body.cArchivioPath, QStringLiteral("$DOC$*.*"));
    body.paragrafo(StampaTesti::ElencoAllegati(body.snapshot, true));
}

std::function<QString(const CorpoRelazione&)> titolo(const char* text)
{
    // The text is converted once and the closure owns the result, so the pointer is not needed
    // afterwards.
    return [title = QString::fromUtf8(text)](const CorpoRelazione&) { return title; };
}

std::function<bool(const CorpoRelazione&)> svolta(const char* suffix)
{
    // The closure keeps the pointer, not a copy of the text: the suffix must outlive the chapter
    // list, as literals and the entries of kDocumentali do.
    return [suffix](const CorpoRelazione& body) { return analisiSvolta(body, suffix); };
}

} // namespace

QVector<CapitoloRelazione> capitoliRelazione()
{
    using P = PrimaDelCapitolo;
    // Entries with an empty title continue the chapter before them, so easements must stay right
    // after the legal analysis and constraints right after the urban-planning one. Entries that
    // name no spacing get the default blank line.
    QVector<CapitoloRelazione> chapters {
        { titolo("SCOPO DELLA DUE DILIGENCE"), {}, scopo, P::Niente },
        { titoloCommittenti, {}, committenti, P::Niente },
        { titolo("TECNICO REDATTORE"), {}, tecnico, P::Niente },
        { titolo("IDENTIFICAZIONE DELL'IMMOBILE"), {}, identificazione, P::Niente },
        { titolo("ACCERTAMENTI SVOLTI"), conSopralluoghi, sopralluoghi },
        { titolo("ANALISI LEGALE ED AMMINISTRATIVA"), svolta("LEGALE"), legale },
        { {}, conServitu, servitu },
        { titolo("ANALISI CATASTALE E IPOTECARIA"), svolta("IPOCATASTALE"), ipocatastale },
        { titolo("ANALISI URBANISTICA ED EDILIZIA"), svolta("URBANISTICA"), urbanistica },
        { {}, conVincoli, vincoli },
    };
    // The closure captures a reference to the array element, which has static storage and stays
    // valid after the return. Looping over a local copy would leave it dangling.
    for (const AnalisiDocumentale& a : kDocumentali)
        chapters.append(
            { titolo(a.title), svolta(a.suffix), [&a](CorpoRelazione& body) { documentale(body, a); } });
    chapters.append({ titolo("ALTRA DOCUMENTAZIONE"),
        [](const CorpoRelazione& body) { return !tabella(body, "ALTRO").isEmpty(); }, altro });
    chapters.append({ titolo("CONCLUSIONI"), {}, conclusioni, P::RigaVuotaONuovaPagina });
    chapters.append({ titolo("ALLEGATI"), conAllegati, allegati });
    return chapters;
}

void StampaCorpoRelazione(CorpoRelazione& body, const QVector<CapitoloRelazione>& chapters)
{
    // Leaving before the lists are cleared means an attachments-only pass keeps the outline, the
    // counters and slAllegati as they are.
    if (body.session.lSoloAllegati)
        return;
    body.session.cCapitoliOutline.clear();
    body.session.aCapitoliOutlinePos.clear();
    for (const CapitoloRelazione& chapter : chapters) {
        // An empty std::function throws when called, so its presence is tested before the call,
        // here as for title and unit.
        if (chapter.condition && !chapter.condition(body))
            continue;
        // Without a title both the spacing and the numbering are skipped: n stays put and m goes
        // on from the chapter before.
        if (chapter.title) {
            switch (chapter.before) {
            case PrimaDelCapitolo::Niente:
                break;
            case PrimaDelCapitolo::RigaVuota:
                body.rigaVuota();
                break;
            case PrimaDelCapitolo::RigaVuotaONuovaPagina:
                // With 44 lines left the conclusions already start on a new page.
                if (body.report.linesLeft() >= 45)
                    body.rigaVuota();
                else
                    body.report.newPage();
                break;
            }
            // The title must come before the unit, which relies on n being advanced and m being
            // back at 1.
            body.capitolo(chapter.title(body));
        }
        if (chapter.unit)
            chapter.unit(body);
    }
}
