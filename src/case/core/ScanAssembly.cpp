/*
 * Stored page files become one PDF: encodePage() turns a file into a JPEG with its A4 placement,
 * encodeMissing() does so for the pages that still lack one, and writeJpegPagesPdf() writes the
 * result. ScanPageStore adds a head start: addPage() saves the pictures, prepare() compresses them
 * on a pool, and assemble() waits for that pool and takes over what matches its quality. The
 * workers and the calling thread share only the `Prepared` map. Separately, nextScanFileName()
 * finds a free document name and scanTargetOf() maps a tab to its dataset, prefix and quality
 * control.
 */
#include "case/core/ScanAssembly.h"

#include "platform/reportcanvas/JpegPagesPdf.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QMutex>
#include <QSet>
#include <QTemporaryDir>
#include <QThreadPool>
#include <cmath>

namespace scanning {

// The numbers are formatted on their own and joined with +, so a "%1" inside the prefix or
// extension is not taken for a placeholder. Three digits are a minimum: id 1234 gives
// "1234-PAG001".
QString NomeFilePaginaScansione(const QString& prefix, qint64 id, int sequence, const QString& extension)
{
    return prefix + QStringLiteral("%1").arg(id, 3, 10, QLatin1Char('0')) + QStringLiteral("-PAG")
        + QStringLiteral("%1").arg(sequence, 3, 10, QLatin1Char('0')) + extension;
}

// Takes the lowest free number, so a gap left by a deleted file is filled again: with PAG001 and
// PAG003 present the answer is PAG002. The name is only chosen, not reserved; a second call before
// the file is saved returns the same one.
QString nextScanFileName(const QString& folder, const QString& prefix, qint64 id)
{
    QSet<QString> taken;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        taken.insert(name.toUpper());
    for (int n = 1;; ++n) {
        const QString name = NomeFilePaginaScansione(prefix, id, n, QStringLiteral(".PDF"));
        if (!taken.contains(name.toUpper()))
            return name;
    }
}

QRectF pagePlacement(const QImage& page)
{
    // Rounding to whole dpi undoes the loss of storing dots per metre: 3937 × 0.0254 = 99.9998
    // becomes 100.
    const auto dpi = [](int dotsPerMeter) {
        const long d = std::lround(dotsPerMeter * 0.0254);
        return d > 0 ? double(d) : 72.0;
    };
    double w = page.width() / dpi(page.dotsPerMeterX()) * 25.4;
    double h = page.height() / dpi(page.dotsPerMeterY()) * 25.4;
    if (w <= 0 || h <= 0)
        return {};
    // The 1.0 keeps small pages at their real size. 600 × 600 pixels at 100 dpi are 152.4 mm
    // square, so the scale stays 1 and the corner is (28, 72), cut from 28.8 and 72.3.
    const double scale = std::min({ 1.0, 210.0 / w, 297.0 / h });
    w *= scale;
    h *= scale;
    return QRectF(std::trunc((210.0 - w) / 2), std::trunc((297.0 - h) / 2), w, h);
}

namespace {

    /// One stored page as a JPEG page of the PDF; false with the reason in \a error.
    bool encodePage(const QString& path, int quality, JpegPage& page, QString& error)
    {
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.isNull()) {
            error = QStringLiteral("Impossibile leggere la pagina acquisita %1")
                        .arg(QDir::toNativeSeparators(path));
            return false;
        }
        // The flag stored in the page must agree with the format encoded here: one channel for
        // gray, three for colour.
        const bool gray = image.isGrayscale();
        const QImage source = image.convertToFormat(gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
        QBuffer buffer(&page.jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(std::clamp(quality, 1, 100));
        if (!writer.write(source)) {
            error
                = QStringLiteral("Impossibile comprimere la pagina acquisita: %1").arg(writer.errorString());
            return false;
        }
        page.pixelWidth = image.width();
        page.pixelHeight = image.height();
        page.gray = gray;
        page.rectMm = pagePlacement(image);
        return true;
    }

} // namespace

// What the workers write to. They hold a plain pointer to it, so it must outlive them.
struct ScanPageStore::Prepared
{
    QMutex mutex;
    // A quality of -1 marks a page that could not be compressed; it matches no real quality, so
    // the page is tried again.
    QHash<int, QPair<int, JpegPage>> pages; ///< page index → (quality, page)
    // Declared last, hence destroyed first: its destructor waits for the running tasks, which
    // still use the mutex and the map.
    QThreadPool pool;
};

ScanPageStore::ScanPageStore(const QString& workPath)
    : m_prepared(std::make_unique<Prepared>())
{
    // The temporary folder can only be created inside an existing one. A failure here shows up as
    // an invalid `m_dir` just below.
    QDir().mkpath(workPath);
    m_dir = std::make_unique<QTemporaryDir>(QDir(workPath).filePath(QStringLiteral("scansione-XXXXXX")));
    if (!m_dir->isValid())
        m_error = QStringLiteral("Impossibile creare la cartella temporanea della scansione: %1")
                      .arg(m_dir->errorString());
    else
        QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Defined here because the header only forward-declares QTemporaryDir and `Prepared`, and
// unique_ptr needs the complete types to delete them.
ScanPageStore::~ScanPageStore() = default;

// The existence test is what makes addPage() refuse pages after discard() has removed the folder.
bool ScanPageStore::isValid() const { return m_dir->isValid() && QFileInfo::exists(m_dir->path()); }

void ScanPageStore::discard()
{
    // Workers may still be reading the page files and filling the map, so they must finish before
    // either is emptied.
    m_prepared->pool.waitForDone();
    m_prepared->pages.clear();
    m_dir->remove();
    m_pages.clear();
}

QString ScanPageStore::folder() const { return m_dir->path(); }

bool ScanPageStore::addPage(const QImage& page)
{
    if (!isValid() || page.isNull())
        return false;
    // The number comes from the pages stored so far, so a failed save leaves no gap: the next page
    // reuses the same file name.
    const QString path = m_dir->filePath(QStringLiteral("TEMP%1.BMP").arg(m_pages.size() + 1));
    if (!page.save(path, "BMP")) {
        m_error = QStringLiteral("Impossibile salvare la pagina acquisita");
        return false;
    }
    m_pages << path;
    return true;
}

void ScanPageStore::prepare(int quality)
{
    Prepared* prepared = m_prepared.get();
    for (int i = 0; i < m_pages.size(); ++i) {
        {
            QMutexLocker lock(&prepared->mutex);
            const auto it = prepared->pages.constFind(i);
            // An entry at this quality is either finished or still queued; both are left alone.
            if (it != prepared->pages.cend() && it->first == quality)
                continue;
            // Reserved, so that the page is not queued twice.
            prepared->pages.insert(i, { quality, JpegPage() });
        }
        const QString path = m_pages[i];
        // The task gets copies of the path and index and never touches `m_pages`, which addPage()
        // may extend meanwhile.
        prepared->pool.start([prepared, i, path, quality] {
            JpegPage page;
            QString ignored;
            const bool ok = encodePage(path, quality, page, ignored);
            // Locked only after the compression, so that pages are encoded in parallel. The
            // message is dropped: assemble() finds -1, encodes the page again and reports the
            // error itself.
            QMutexLocker lock(&prepared->mutex);
            prepared->pages.insert(i, { ok ? quality : -1, page });
        });
    }
}

namespace {

    /// Compresses the pages of \a pagePaths whose slot of \a pages holds no JPEG yet, side by side:
    /// the user waits for this once the scanner is closed.
    bool encodeMissing(const QStringList& pagePaths, int quality, QList<JpegPage>& pages, QString* error)
    {
        const qsizetype count = pagePaths.size();
        QStringList errors(count);
        QThreadPool pool;
        for (qsizetype i = 0; i < count; ++i) {
            // Each task writes only its own elements of `pages` and `errors`, so no lock is
            // needed. The index is captured by value because the loop goes on changing it.
            if (pages[i].jpeg.isEmpty())
                pool.start([&, i] { encodePage(pagePaths[i], quality, pages[i], errors[i]); });
        }
        pool.waitForDone();
        // Searched in page order, so the error reported is that of the earliest failing page, not
        // of the first task to fail.
        for (const QString& e : errors) {
            if (!e.isEmpty()) {
                if (error)
                    *error = e;
                return false;
            }
        }
        return true;
    }

} // namespace

bool ScanPageStore::assemble(int quality, const QString& outPath, QString* error)
{
    // After this wait no worker is left, which is why the map is read below without the mutex.
    m_prepared->pool.waitForDone();
    QList<JpegPage> pages(m_pages.size());
    for (int i = 0; i < m_pages.size(); ++i) {
        const auto it = m_prepared->pages.constFind(i);
        if (it != m_prepared->pages.cend() && it->first == quality)
            pages[i] = it->second;
    }
    // Slots left empty, whether never prepared, failed or of another quality, are compressed now.
    // The PDF is written only if every page succeeded.
    return encodeMissing(m_pages, quality, pages, error) && writeJpegPagesPdf(pages, outPath, error);
}

bool assembleScan(const QStringList& pagePaths, int quality, const QString& outPath, QString* error)
{
    QList<JpegPage> pages(pagePaths.size());
    return encodeMissing(pagePaths, quality, pages, error) && writeJpegPagesPdf(pages, outPath, error);
}

ScanTarget scanTargetOf(const QString& tabSheet)
{
    struct Row
    {
        const char* tab;
        const char* dataSet;
        const char* prefix;
        const char* quality;
    };
    // Spelt out in full because the names follow no single pattern: "cxTabSheetANALISIAMBIENTALE"
    // goes with "ClientDataSetAMBIENTE" and "cxTrackBar3".
    static const Row rows[] = {
        { "cxTabSheetSOGGETTI", "ClientDataSetSOGGETTI", "$SOG$", "cxTrackBarSOG" },
        { "cxTabSheetIPOCATASTALE", "ClientDataSetIPOCATASTALE", "$IPO$", "cxTrackBarIPO" },
        { "cxTabSheetURBANISTICA", "ClientDataSetURBANISTICA", "$URB$", "cxTrackBarURB" },
        { "cxTabSheetATTI", "ClientDataSetATTI", "$ATT$", "cxTrackBarATT" },
        { "cxTabSheetCERTIFICAZIONI", "ClientDataSetCERTIFICAZIONI", "$CER$", "cxTrackBarCER" },
        { "cxTabSheetALTRO", "ClientDataSetALTRO", "$ALT$", "cxTrackBarALT" },
        { "cxTabSheetSOPRALLUOGHI", "ClientDataSetSOPRALLUOGHI", "$SOP$", "cxTrackBarSOP" },
        { "cxTabSheetANALISISTRUTTURALE", "ClientDataSetSTRUTTURALE", "$STR$", "cxTrackBar1" },
        { "cxTabSheetANALISISICUREZZA", "ClientDataSetSICUREZZA", "$SIC$", "cxTrackBar2" },
        { "cxTabSheetANALISIAMBIENTALE", "ClientDataSetAMBIENTE", "$AMB$", "cxTrackBar3" },
        { "cxTabSheetANALISIMANUTENZIONE", "ClientDataSetMANUTENZIONE", "$MAN$", "cxTrackBar4" },
    };
    for (const Row& r : rows) {
        if (tabSheet == QLatin1String(r.tab)) {
            return ScanTarget { QString::fromLatin1(r.prefix), QString::fromLatin1(r.dataSet),
                QString::fromLatin1(r.quality), -1, false };
        }
    }
    if (tabSheet == QLatin1String("cxTabSheetALLEGATI"))
        return ScanTarget { QString(), QString(), QStringLiteral("cxTrackBarREGISTRO"), 1, true };
    // An unknown tab also counts as a register page, but names no quality control.
    return ScanTarget { QString(), QString(), QString(), 0, true };
}

} // namespace scanning
