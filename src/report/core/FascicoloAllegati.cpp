/*
 * Appends attachments to a report PDF, builds the outline tree and saves the result.
 * CompletaFascicolo drives the work: it opens the joined report, lets InserisciAllegati add the
 * attachments, has CreaOutlineFascicolo look up the titles in the page texts, then saves. The
 * session is shared state throughout: the attachment step fills its photo lists and outline
 * titles, which the photo printing and the outline step read afterwards. The outline must come
 * after the attachments, since it searches the pages they added.
 */
#include "FascicoloAllegati.h"

#include "case/core/AttachmentFiles.h"
#include "platform/pdf/PdfBundle.h"
#include "platform/reportcanvas/ReportCanvas.h"
#include "report/core/DocumentazioneFotografica.h"
#include "report/core/PagineRelazione.h"

#include <QFileInfo>
#include <algorithm>

namespace {

QString field(const SnapshotRow& row, const char* name) { return row.text(QLatin1String(name)); }

/// The owner code of a register row: TIPO and ID in three digits ("$ATT$007").
QString codeOf(const SnapshotRow& row)
{
    return attachments::ownerCode(field(row, "TIPO"), row.integer(QStringLiteral("ID")));
}

QString withDescription(const QString& head, const SnapshotRow& row)
{
    const QString description = field(row, "DESCRIZIONE");
    return description.isEmpty() ? head : head + QStringLiteral(" - ") + description;
}

QString paragraphOf(const SnapshotRow& row)
{
    return field(row, "CAPITOLO") + QLatin1Char('.') + field(row, "PARAGRAFO");
}

// Adds to two of the three parallel photo lists; the caller adds the code to slCodAllegati itself.
void addPhotoRow(ReportSession& s, const SnapshotRow& row)
{
    s.slDescFotografie.append(withDescription(QStringLiteral("Fotografia ") + paragraphOf(row), row));
    s.slPaginaIntera.append(field(row, "PAGINAINTERA"));
}

// Returns nothing on purpose of flow: a file that cannot be appended never stops the run. One that
// is not found leaves no trace, and other failures are noted as "name.pdf (reason)".
void appendFile(AllegatiFascicolo& work, const QString& path)
{
    QString why;
    PdfAppendFailure failure = PdfAppendFailure::None;
    if (!work.bundle.appendFile(path, &why, &failure) && failure != PdfAppendFailure::NotFound)
        work.skipped.append(QFileInfo(path).fileName() + QStringLiteral(" (") + why + QLatin1Char(')'));
}

// Expects a valid \a error, which InserisciAllegati provides. The canvas is prepared before
// begin(), and lStampaIndice is switched off before printing and not restored here.
bool appendCover(AllegatiFascicolo& work, QString* error)
{
    ReportCanvas cover;
    work.pagine.preparaFrontespizio(cover);
    cover.begin();
    work.session.lStampaIndice = false;
    work.pagine.RvSystem2Print(cover);
    const QByteArray pdf = cover.finishToPdf(
        DocumentInfo { QString(), QStringLiteral("Velmora"), work.creator, QStringLiteral("Velmora") });
    if (pdf.isEmpty()) {
        *error = cover.errorString();
        return false;
    }
    return work.bundle.appendData(pdf, error);
}

// Pictures that do not decode join the same skipped list as failed PDF files. An empty result
// means that printing failed, as a run without photographs still yields a page.
bool appendPhotos(AllegatiFascicolo& work, QString* error)
{
    const QVector<FotoDocumentazione> fotos
        = FotografieDaStampare(work.session, work.cArchivioPath, &work.skipped);
    const QByteArray pdf = CreaDocumentazioneFotograficaPDF(fotos, work.creator, error);
    return !pdf.isEmpty() && work.bundle.appendData(pdf, error);
}

/// The PDF files of one owner code, in name order (case ignored).
QStringList pdfFilesOf(const QString& folder, const SnapshotRow& row)
{
    QStringList files;
    for (const QString& path :
        attachments::filesOf(folder, field(row, "TIPO"), row.integer(QStringLiteral("ID")))) {
        if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
            files.append(path);
    }
    // Compares file names rather than whole paths; names that differ only in case keep the order
    // in which they were found.
    std::stable_sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        return QFileInfo(a).fileName().compare(QFileInfo(b).fileName(), Qt::CaseInsensitive) < 0;
    });
    return files;
}

// Gathers the rows of a chapter and flushes them at its last row. For chapters A, A, B the second
// row flushes A, and the third both opens and flushes B. The rows must arrive grouped by CAPITOLO,
// or a chapter split into two runs would get two covers.
bool dividers(AllegatiFascicolo& work, QString* error)
{
    ReportSession& s = work.session;
    const SnapshotTable& rows = work.snapshot.table(QStringLiteral("ALLEGATI"));
    QVector<SnapshotRow> chapterRows;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const SnapshotRow& row = rows.at(i);
        // An empty list marks the start of a chapter: the session still holds the previous
        // chapter's texts, and the title comes from this first row.
        if (chapterRows.isEmpty()) {
            s.cDescrizioneAllegati.clear();
            s.slCodAllegati.clear();
            s.slDescFotografie.clear();
            s.slPaginaIntera.clear();
            s.cTitoloAllegati
                = field(row, "CAPITOLO") + QStringLiteral(". ") + field(row, "TIPODESCRIZIONE").toUpper();
        }
        chapterRows.append(row);
        if (!s.cDescrizioneAllegati.isEmpty())
            s.cDescrizioneAllegati += QStringLiteral("\r\n");
        s.cDescrizioneAllegati += withDescription(paragraphOf(row), row);
        if (!s.slCodAllegati.contains(codeOf(row)))
            s.slCodAllegati.append(codeOf(row));
        addPhotoRow(s, row);

        // The end test comes first so that at(i + 1) is not reached on the last row.
        const bool last = i + 1 == rows.size() || field(rows.at(i + 1), "CAPITOLO") != field(row, "CAPITOLO");
        if (!last)
            continue;
        if (!appendCover(work, error))
            return false;
        // Title and position are added together because the outline step matches them by index.
        // The leading separator of the first title is dropped there as an empty part.
        s.cCapitoliOutline += QLatin1Char(';') + s.cTitoloAllegati;
        s.aCapitoliOutlinePos.append(10);
        // The first code decides how the whole chapter is handled. It exists, because the current
        // row has just been gathered.
        if (!s.slCodAllegati.first().startsWith(attachments::kPhotoPrefix)) {
            // Each code once, its rows' files in name order.
            QStringList done;
            for (const SnapshotRow& owner : std::as_const(chapterRows)) {
                if (done.contains(codeOf(owner)))
                    continue;
                done.append(codeOf(owner));
                for (const QString& path : pdfFilesOf(work.cArchivioPath, owner))
                    appendFile(work, path);
            }
        } else if (!appendPhotos(work, error)) {
            return false;
        }
        // Without this the next row would not be seen as the start of a new chapter.
        chapterRows.clear();
    }
    return true;
}

// The photo lists come from the register, while the order of insertion comes from slAllegati. For
// a.pdf, 1.jpg, 2.jpg, b.pdf the bundle receives a.pdf, the photo documentation once, then b.pdf.
bool plain(AllegatiFascicolo& work, QString* error)
{
    ReportSession& s = work.session;
    s.slCodAllegati.clear();
    s.slDescFotografie.clear();
    s.slPaginaIntera.clear();
    for (const SnapshotRow& row : work.snapshot.table(QStringLiteral("ALLEGATI"))) {
        if (field(row, "TIPO") != attachments::kPhotoPrefix)
            continue;
        s.slCodAllegati.append(codeOf(row));
        addPhotoRow(s, row);
    }
    bool photosDone = false;
    for (const QString& path : std::as_const(s.slAllegati)) {
        // Tested before the type, so a missing picture does not trigger the photo documentation.
        if (!QFileInfo(path).isFile())
            continue;
        if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
            appendFile(work, path);
        } else if (!photosDone) {
            photosDone = true;
            if (!appendPhotos(work, error))
                return false;
        }
    }
    return true;
}

} // namespace

bool InserisciAllegati(AllegatiFascicolo& work, bool divisori, QString* error)
{
    QString local;
    QString& err = error ? *error : local;
    return divisori ? dividers(work, &err) : plain(work, &err);
}

QVector<int> PagineOutline(const QStringList& pageTexts, const QStringList& titles)
{
    QVector<int> pages;
    pages.reserve(titles.size());
    for (const QString& title : titles) {
        const QString wanted = title.simplified();
        int found = 2;
        // Searches backwards, so a title found on pages 1 and 12 gets 12. The match is
        // case-sensitive, and a title of white space alone matches the last page.
        for (qsizetype p = pageTexts.size() - 1; p >= 0; --p) {
            if (pageTexts.at(p).simplified().contains(wanted)) {
                found = int(p);
                break;
            }
        }
        pages.append(found);
    }
    return pages;
}

bool CreaOutlineFascicolo(PdfBundle& bundle, const ReportSession& session, QString* error)
{
    QStringList texts;
    if (!bundle.pageTexts(&texts, error))
        return false;
    const QStringList titles = session.cCapitoliOutline.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QVector<int> pages = PagineOutline(texts, titles);
    PdfOutline root { QStringLiteral("RELAZIONE"), 0, 0, {} };
    root.children.append(PdfOutline { QStringLiteral("INDICE"), 1, 0, {} });
    for (qsizetype i = 0; i < titles.size(); ++i) {
        // A title without a recorded position gets -297, which the clamp below turns into 0; a
        // recorded 10 stays 10.
        const double position = session.aCapitoliOutlinePos.value(i, -297);
        // Negative positions lie above the page and open it at its top.
        root.children.append(PdfOutline { titles.at(i), pages.at(i), std::max(0.0, position), {} });
    }
    bundle.setOutlines({ root });
    return true;
}

bool CompletaFascicolo(
    const QByteArray& joined, const CompletamentoFascicolo& work, const QString& path, QString* error)
{
    QString local;
    QString& err = error ? *error : local;
    PdfBundle bundle;
    if (!bundle.openData(joined, &err))
        return false;
    bool complete = true;
    // Kept apart from err because the bundle is saved even after a failed step, and a failure to
    // save has its own reason to report.
    QString stepError;
    if (work.allegati && !work.session.slAllegati.isEmpty()) {
        // The struct refers to the same bundle and session, so both are changed in place. Only the
        // skipped list is its own, and it is copied out below even when the step failed.
        AllegatiFascicolo attachments { bundle, work.pagine, work.snapshot, work.cArchivioPath, work.session,
            work.creator, {} };
        complete = InserisciAllegati(attachments, work.divisori, &stepError);
        work.session.allegatiNonInseriti = attachments.skipped;
        QString outlineError;
        // The call stands before the test of complete, so the outlines are built even after a
        // failed attachment step, whose error is then kept as the first one.
        if (!CreaOutlineFascicolo(bundle, work.session, &outlineError) && complete) {
            complete = false;
            stepError = outlineError;
        }
    }
    bundle.setPageModeUseOutlines();
    if (!bundle.save(path, &err))
        return false;
    // Reached only once the file is written, so a false result with this reason still leaves a
    // document at \a path.
    if (!complete)
        err = stepError;
    return complete;
}
