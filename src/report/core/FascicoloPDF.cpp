#include "FascicoloPDF.h"

#include "frame/core/CaseFolder.h"
#include "frame/core/CaseSnapshot.h"
#include "frame/core/RoutineFile.h"
#include "frame/core/Seams.h"
#include "platform/dataset/DataSet.h"
#include "platform/reportcanvas/PdfPostProcessing.h"
#include "platform/reportcanvas/ReportCanvas.h"
#include "report/core/PagineRelazione.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool readLetterhead(const QString& systemPath, CaseSnapshot& letterhead, QString* error)
{
    const QString path = casefolder::findFileIgnoringCase(systemPath, QStringLiteral("INTESTAZIONE.CDS"));
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        *error = QStringLiteral("Impossibile trovare la tabella dell'intestazione %1")
                     .arg(systemPath + QStringLiteral("/INTESTAZIONE.CDS"));
        return false;
    }
    dataset::DataSet table;
    try {
        table.loadFromFile(path);
    } catch (const dataset::DataSetError& e) {
        *error = e.message();
        return false;
    }
    letterhead = CaseSnapshot::fromDataSets({ { QStringLiteral("INTESTAZIONE"), &table } });
    return true;
}

QString applicationName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Ardevo") : name;
}

bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("Impossibile scrivere il file %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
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
    QString& err = error ? *error : localError;
    const auto phase = [&input] {
        if (input.phase)
            input.phase();
    };
    session.lDeletePageOne = false;

    CaseSnapshot letterheadTable;
    if (!readLetterhead(input.systemPath, letterheadTable, &err))
        return false;
    const SnapshotRow letterhead = letterheadTable.record(QStringLiteral("INTESTAZIONE"));

    CaseSnapshot snapshot = *input.snapshot;
    if (!snapshot.hasTable(QStringLiteral("ALLEGATI"))
        && !snapshot.readTable(input.cArchivioPath, QStringLiteral("ALLEGATI.XML"), &err))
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
    const QString name = nomeFascicolo(input.cArchivioPath, session.lSoloAllegati);
    const QFileInfo info(name);
    const QString path
        = NomeDocumentoUnivoco(info.path() + QLatin1Char('/') + info.completeBaseName(), info.suffix(), true);
    if (!writeAtomically(path, bundle, &err))
        return false;
    if (outputPath)
        *outputPath = path;
    return true;
}
