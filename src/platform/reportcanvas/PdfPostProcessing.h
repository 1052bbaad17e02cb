#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

/// Post-processing of finished PDFs held in memory, on qpdf.
///
/// `entries` are entries of the document information dictionary: pairs of a key without the
/// leading "/" (for example "Author", "Producer", which the PDF writer of the canvas cannot set)
/// and its text.

/// Sets `entries` in the document information of `pdf`, creating the dictionary when the file has
/// none; other entries and the pages are kept as they are. Returns false, with the reason in
/// `errorString` and `pdf` unchanged, when the bytes are not a readable PDF.
bool setPdfDocumentInfo(
    QByteArray& pdf, const QList<std::pair<QByteArray, QString>>& entries, QString* errorString = nullptr);

/// Joins `parts` page by page, in order, into one PDF whose document information holds
/// `entries` (the parts' own is dropped). Returns an empty array, with the reason in
/// `errorString`, when a part is not a readable PDF.
QByteArray joinPdfs(const QList<QByteArray>& parts, const QList<std::pair<QByteArray, QString>>& entries,
    QString* errorString = nullptr);
