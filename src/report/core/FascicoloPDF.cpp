/*
 * Builds the printed report of a case as one PDF held in memory: a prepared copy of the case
 * snapshot feeds the body pages, then the cover pages, and the two are joined before being handed
 * on to be completed under today's name. The letterhead is read first, then the copy receives its
 * tables and the rebuilt attachment register. One ReportSession is shared by both print passes and
 * carries their flags, so the order body, cover, join has to stay. A step that fails ends the run
 * and leaves its reason in the error string.
 */
#include "FascicoloPDF.h"

#include "frame/core/CaseFolder.h"
#include "frame/core/CaseSnapshot.h"
#include "frame/core/RoutineFile.h"
#include "frame/core/Seams.h"
#include "platform/dataset/DataSet.h"
#include "platform/reportcanvas/PdfPostProcessing.h"
#include "platform/reportcanvas/ReportCanvas.h"
#include "report/core/FascicoloAllegati.h"
#include "report/core/IntestazioneStudio.h"
#include "report/core/PagineRelazione.h"
#include "report/core/RegistroAllegati.h"

#include <QCoreApplication>
#include <QFileInfo>

bool PreparaCopiaRelazione(CaseSnapshot& snapshot, const QString& cArchivioPath, QString* error)
{
    // Both tables have to be in the snapshot before the register below is built from it. A table
    // already there wins over its file.
    for (const char* table : { "SUPERFICI", "REGOLARIZZAZIONI" })
        if (!snapshot.hasTable(QLatin1String(table))
            && !snapshot.readTable(cArchivioPath, QLatin1String(table) + QStringLiteral(".XML"), error))
            return false;
    // The register is rebuilt from the copy of the case for every report; an older one is never read.
    snapshot.setTable(QStringLiteral("ALLEGATI"), CreaRegistroAllegati(snapshot, cArchivioPath));
    return true;
}

namespace {

QString applicationName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Ardevo") : name;
}

} // namespace

QString nomeFascicolo(const QString& cArchivioPath, bool soloAllegati)
{
    return cArchivioPath + QLatin1Char('/') + DataPerNomeFile(Oggi())
        + (soloAllegati ? QStringLiteral(". Allegati alla relazione tecnica")
                        : QStringLiteral(". Relazione tecnica"))
        + QStringLiteral(".PDF");
}

bool CreaFascicoloPDF(
    const FascicoloInput& input, ReportSession& session, QString* outputPath, QString* error)
{
    QString localError;
    // Later steps write to err without a check, so a null error is redirected to a local string.
    QString& err = error ? *error : localError;
    const auto phase = [&input] {
        // Calling an empty std::function throws, so a run without a progress callback has to skip
        // it.
        if (input.phase)
            input.phase();
    };
    session.lDeletePageOne = false;

    SnapshotRow letterhead;
    if (!LeggiIntestazioneStudio(input.systemPath, letterhead, &err))
        return false;

    // The tables are added to this copy; the caller's snapshot stays as it was.
    CaseSnapshot snapshot = *input.snapshot;
    if (!PreparaCopiaRelazione(snapshot, input.cArchivioPath, &err))
        return false;
    // Written before the first page is printed, so a failure further down still leaves the new
    // register in the case folder.
    if (!ScriviRegistroAllegati(snapshot.table(QStringLiteral("ALLEGATI")), input.cArchivioPath, &err))
        return false;
    preparaTitoli(session, snapshot);
    PagineRelazione pagine(session, snapshot, letterhead, input.options);

    phase();
    ReportCanvas body;
    pagine.preparaCorpo(body);
    body.begin();
    CorpoRelazione corpo { body, pagine, snapshot, session, input.options };
    corpo.cArchivioPath = input.cArchivioPath;
    StampaCorpoRelazione(corpo, input.chapters);
    const QByteArray bodyPdf = body.finishToPdf(DocumentInfo {});
    if (bodyPdf.isEmpty()) {
        err = body.errorString();
        return false;
    }

    phase();
    // Set after the body is finished and before the cover is printed; both passes share the
    // session, so moving it up would let the body run with the flag on.
    session.lStampaIndice = true;
    ReportCanvas cover;
    pagine.preparaFrontespizio(cover);
    cover.begin();
    pagine.RvSystem2Print(cover);
    const QByteArray coverPdf
        = cover.finishToPdf(DocumentInfo { QString(), QString(), applicationName(), QString() });
    if (coverPdf.isEmpty()) {
        err = cover.errorString();
        return false;
    }

    phase();
    const QByteArray bundle = joinPdfs({ coverPdf, bodyPdf }, { { "Creator", applicationName() } }, &err);
    if (bundle.isEmpty())
        return false;
    const QString path = nomeFascicolo(input.cArchivioPath, session.lSoloAllegati);
    // Written beside the name and renamed over it: a failure leaves the earlier report of the day.
    if (!CompletaFascicolo(bundle,
            { pagine, snapshot, input.cArchivioPath, session, applicationName(), input.options.allegati,
                input.options.divisori },
            path, &err))
        return false;
    if (outputPath)
        *outputPath = path;
    return true;
}
