#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>

class QTemporaryDir;

/// \file
/// Scanned pages on their way into the case: the private folder that holds a scan session's
/// pages, the PDF that assembles them on A4 pages, and the name it is saved under.
namespace scanning {

/// The name of a scanned document: \a prefix, \a id left-padded with "0" to three digits, "-PAG",
/// \a sequence padded the same way and \a extension: ("$ATT$", 7, 1, ".PDF") → "$ATT$007-PAG001.PDF";
/// ("", 1, 1, ".PDF") → "001-PAG001.PDF".
QString NomeFilePaginaScansione(const QString& prefix, qint64 id, int sequence, const QString& extension);

/// The first name NomeFilePaginaScansione(\a prefix, \a id, n, ".PDF"), n from 1, that no file of
/// \a folder has (compared ignoring case).
QString nextScanFileName(const QString& folder, const QString& prefix, qint64 id);

/// Where the picture of \a page goes on an A4 portrait page, mm: its size from its resolution
/// (72 dpi when it has none), scaled down to fit 210 × 297 keeping its proportions, placed at the
/// whole millimetres of half the space left on each axis.
/// Example: 1654 × 2339 pixels at 200 dpi (210.06 × 297.01 mm) → (0, 0, 209.99, 297).
QRectF pagePlacement(const QImage& page);

/// The pages of one scan session, kept in a folder of their own below the work path (mode 0700)
/// until they are assembled. The folder and every page in it are removed when the store is
/// destroyed, whatever happened.
class ScanPageStore
{
public:
    explicit ScanPageStore(const QString& workPath);
    ~ScanPageStore();
    ScanPageStore(const ScanPageStore&) = delete;
    ScanPageStore& operator=(const ScanPageStore&) = delete;

    /// False when the folder could not be made (see errorString()).
    bool isValid() const;
    QString errorString() const { return m_error; }
    QString folder() const;

    /// Stores \a page losslessly as the next page; false when it could not be written.
    bool addPage(const QImage& page);
    int pageCount() const { return int(m_pages.size()); }
    /// Removes the folder and its pages now; the store then takes no more pages.
    void discard();
    /// The pages' files, in scanning order.
    QStringList pagePaths() const { return m_pages; }

    /// Compresses, in the background, every stored page not yet compressed at \a quality, so that
    /// assembling at that quality afterwards has only the PDF left to write. Pages prepared at
    /// another quality are compressed again when assembled.
    void prepare(int quality);
    /// assembleScan() of the stored pages, taking the pages already prepared at \a quality.
    bool assemble(int quality, const QString& outPath, QString* error);

private:
    struct Prepared;

    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_pages;
    QString m_error;
    // Declared last: its workers are waited for before the folder goes.
    std::unique_ptr<Prepared> m_prepared;
};

/// Writes the pictures \a pagePaths, in order, into one PDF \a outPath, one A4 page each placed
/// by pagePlacement(), as JPEG of \a quality (1 to 100). No pages gives one empty page. Returns
/// false with an Italian message in \a error; \a outPath is then left as it was.
bool assembleScan(const QStringList& pagePaths, int quality, const QString& outPath, QString* error);

/// The prefix of the attachments of the page \a tabSheet that scans go to ("$ATT$" for
/// "cxTabSheetATTI"), its dataset ("ClientDataSetATTI") and its JPEG quality control
/// ("cxTrackBarATT"). The document register ("cxTabSheetALLEGATI") has no prefix and the id 1;
/// any other page no prefix and the id 0 (fixedId; -1 when the current record's IDUNICO counts).
struct ScanTarget
{
    QString prefix;
    QString dataSetName;
    QString qualityControl;
    qint64 fixedId = 0;
    bool registerPage = false;
};
ScanTarget scanTargetOf(const QString& tabSheet);

/// The JPEG quality used when the page shown has no control of its own.
inline constexpr int kDefaultScanQuality = 75;

} // namespace scanning
