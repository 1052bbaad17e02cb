#pragma once

#include <QList>
#include <QString>

namespace dataset {
class DataSet;
}

/// \file
/// Loading and saving the case files of a work folder into the case window's datasets, and the
/// rules for the work folder itself.
namespace casefiles {

/// A dataset and the case file it is loaded from and saved to ("DATI.XML").
struct Slot
{
    QString fileName;
    dataset::DataSet* dataSet = nullptr;
};

/// Loads every dataset of \a files that is not open from its file in \a folder (the name found
/// ignoring case), gives it the indexes of its file in the case schema and makes "PrimaryIndex"
/// active where it has one; a dataset that is open is left untouched. All or nothing: when a
/// file is missing, unreadable or its records break a unique index, every dataset loaded by
/// this call is closed again, \a failingFile names the file and \a error says why. Returns the
/// datasets it loaded in \a loaded (in the order of \a files).
bool loadCaseFiles(const QString& folder, const QList<Slot>& files, QList<dataset::DataSet*>* loaded,
    QString* failingFile, QString* error);

/// Writes every dataset of \a files, in that order, into \a folder as a plain-form XML data
/// packet, each atomically (a temporary file renamed over the name, so a failed write leaves
/// the previous file whole); a file whose name exists in another case is written under that
/// spelling. The change log of a dataset is merged once its file is written. Stops at the first
/// file that cannot be written, with the reason in \a error; later files are not written.
/// Pending edits are not posted here.
bool saveCaseFiles(const QString& folder, const QList<Slot>& files, QString* error);

/// True when \a folder is a numbered folder ("1", "27") directly inside \a workPath, is a real
/// folder and not a link. Only such a folder is ever deleted as a case's work folder.
bool isNumberedWorkFolder(const QString& folder, const QString& workPath);

/// Deletes the work folder \a folder with everything in it (never following links), only when
/// isNumberedWorkFolder() holds for `Settaggi::cTempPath`. Returns true when it was deleted.
bool deleteWorkFolder(const QString& folder);

/// The name of a document as the close question shows it: the file name without its folder and
/// without its last four characters ("/data/Villa.KR6" → "Villa").
QString documentName(const QString& documentPath);

} // namespace casefiles
