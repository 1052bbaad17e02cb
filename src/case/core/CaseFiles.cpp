/*
 * Moves a set of case files between a work folder and in-memory datasets, and decides which
 * folders may be deleted. Loading picks the slots whose dataset is closed and saving those whose
 * dataset is open, so one slot list serves both. A load that fails part way closes what it opened,
 * while a save that fails part way leaves the files already written in place. Deletion passes
 * through the numbered-folder test first.
 */
#include "case/core/CaseFiles.h"

#include "frame/core/CaseFolder.h"
#include "frame/core/CaseSchema.h"
#include "frame/core/PraticaVuota.h"
#include "frame/core/RoutineFile.h"
#include "frame/core/Settaggi.h"
#include "platform/dataset/DataSet.h"

#include <QDir>
#include <QFileInfo>

namespace casefiles {

namespace {

    void set(QString* out, const QString& value)
    {
        if (out)
            *out = value;
    }

    QString pathFor(const QString& folder, const QString& fileName)
    {
        // Reusing the spelling found on disk keeps a case-sensitive file system from ending up
        // with both "dati.xml" and "DATI.XML".
        const QString existing = casefolder::findFileIgnoringCase(folder, fileName);
        return existing.isEmpty() ? QDir(folder).filePath(fileName) : existing;
    }

} // namespace

bool loadCaseFiles(const QString& folder, const QList<Slot>& files, QList<dataset::DataSet*>* loaded,
    QString* failingFile, QString* error)
{
    QList<dataset::DataSet*> done;
    for (const Slot& slot : files) {
        if (!slot.dataSet || slot.dataSet->isActive())
            continue;
        QString reason;
        const QString path = casefolder::findFileIgnoringCase(folder, slot.fileName);
        if (path.isEmpty()) {
            reason = QStringLiteral("il file %1 non esiste").arg(slot.fileName);
        } else {
            try {
                slot.dataSet->loadFromFile(path);
                if (const caseschema::CaseFileSchema* schema = caseschema::findCaseFile(slot.fileName))
                    defineCaseIndexes(*slot.dataSet, *schema);
            } catch (const dataset::DataSetError& e) {
                reason = e.message();
            }
        }
        if (!reason.isEmpty()) {
            // Index creation runs after the load, so a failure there can leave this dataset open;
            // it is not in the done list yet and needs its own close.
            if (slot.dataSet->isActive())
                slot.dataSet->close();
            for (dataset::DataSet* ds : done)
                ds->close();
            set(failingFile, slot.fileName);
            set(error, reason);
            return false;
        }
        done.append(slot.dataSet);
    }
    if (loaded)
        *loaded = done;
    return true;
}

bool saveCaseFiles(const QString& folder, const QList<Slot>& files, QString* error)
{
    for (const Slot& slot : files) {
        if (!slot.dataSet || !slot.dataSet->isActive())
            continue;
        try {
            slot.dataSet->saveToFile(pathFor(folder, slot.fileName), dataset::PacketFormat::XmlPlain);
        } catch (const dataset::DataSetError& e) {
            set(error, e.message());
            return false;
        }
        // Merging after the write keeps the change log intact when saveToFile throws.
        slot.dataSet->mergeChangeLog();
    }
    return true;
}

bool isNumberedWorkFolder(const QString& folder, const QString& workPath)
{
    if (folder.isEmpty() || workPath.isEmpty())
        return false;
    const QFileInfo info(QDir::cleanPath(folder));
    // isDir() follows links, so a link to a folder has to be ruled out separately.
    if (info.isSymLink() || !info.isDir())
        return false;
    const QString name = info.fileName();
    if (name.isEmpty())
        return false;
    for (QChar c : name) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    // canonicalFilePath() resolves links and gives an empty text for a path that does not exist,
    // so the emptiness test below stops two missing paths from matching.
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString root = QFileInfo(workPath).canonicalFilePath();
    return !parent.isEmpty() && parent == root;
}

bool deleteWorkFolder(const QString& folder)
{
    if (!isNumberedWorkFolder(folder, Settaggi::cTempPath))
        return false;
    return EliminaCartella(QDir::cleanPath(folder));
}

QString documentName(const QString& documentPath)
{
    const QString name = QFileInfo(documentPath).fileName();
    // Names of four characters or fewer give an empty text.
    return name.size() >= 4 ? name.left(name.size() - 4) : QString();
}

} // namespace casefiles
