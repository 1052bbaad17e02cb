#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

/// One entry of a PDF outline (bookmark) tree.
struct PdfOutline
{
    QString title;
    int page = 0; ///< destination page, 0-based
    /// Distance of the destination from the page's top edge in millimetres; the view opens with
    /// that point at the top of the window. 0 is the top of the page; a negative value is clamped
    /// to it.
    double topMm = 0;
    QList<PdfOutline> children;
};

/// Why an appended document was refused.
enum class PdfAppendFailure {
    None,
    NotFound, ///< no such file
    Password, ///< encrypted with a user password that is not empty
    Unreadable, ///< not a PDF, or damaged beyond repair
};

/**
 * A PDF document assembled from other PDFs, on qpdf.
 *
 * The document starts from the bytes of a first PDF (openData()). Other documents are appended
 * page by page the way `qpdf --pages` copies them: each page with its resources, and the form
 * fields of its widget annotations, which join the document's own form. Nothing else of an
 * appended document is taken: not its outlines, its /OpenAction, its /Names (named destinations,
 * document scripts, embedded files) or its document information. An encrypted document whose
 * user password is empty is read as qpdf reads it; its pages come out unencrypted.
 *
 * The appended documents stay open until the bundle is destroyed: their pages are written from
 * them. Nothing throws; every failing call returns false with an Italian reason.
 */
class PdfBundle
{
public:
    PdfBundle();
    ~PdfBundle();
    PdfBundle(const PdfBundle&) = delete;
    PdfBundle& operator=(const PdfBundle&) = delete;

    /// Starts the document from the PDF \a data (copied). False when it is not a readable PDF.
    bool openData(const QByteArray& data, QString* error = nullptr);
    /// Appends every page of the PDF file \a path. A document that cannot be read leaves the
    /// bundle unchanged and returns the reason (and \a failure when given).
    bool appendFile(const QString& path, QString* error = nullptr, PdfAppendFailure* failure = nullptr);
    /// Appends every page of the PDF held in \a data (copied).
    bool appendData(const QByteArray& data, QString* error = nullptr, PdfAppendFailure* failure = nullptr);
    /// Appends one empty A4 portrait page (210 x 297 mm).
    void appendBlankA4();
    /// Removes page \a index (0-based); an index out of range does nothing.
    void deletePage(int index);
    int pageCount() const;

    /// Replaces the document's outline tree by \a roots (an empty list removes it). Entries whose
    /// page is out of range point to the last page.
    void setOutlines(const QList<PdfOutline>& roots);
    /// The document opens with the outline panel shown (/PageMode /UseOutlines).
    void setPageModeUseOutlines();
    /// Sets an entry of the document information ("Author", "Producer", ...).
    void setInfo(const QString& key, const QString& value);

    /// The text of every page, in page order, each page extracted once (poppler); runs of white
    /// space, line ends included, are collapsed to one blank. False when the document as it
    /// stands cannot be written or read back.
    bool pageTexts(QStringList* texts, QString* error = nullptr) const;

    /// The document as PDF bytes; empty on failure.
    QByteArray toPdf(QString* error = nullptr) const;
    /// Writes the document to \a path through a temporary file renamed over it: on failure an
    /// earlier file of that name is left as it was.
    bool save(const QString& path, QString* error = nullptr) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
