/*
 * Assembles a PDF from a first document, appended documents and blank pages, then adds outlines
 * and document information. openData() has to succeed first, since the other operations work on
 * the QPDF it creates and do nothing or fail without it. Appended pages still depend on their
 * source document and its bytes, so the bundle keeps both until the next openData() or its own
 * end. toPdf() serialises the current state; save() and pageTexts() build on its result, taking
 * empty bytes as failure.
 */
#include "PdfBundle.h"

#include "PopplerGlobals.h"
#include "QpdfSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QRectF>
#include <QThread>
#include <QVector>
#include <algorithm>
#include <exception>
#include <future>
#include <poppler-qt6.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <vector>

namespace {

// A point is 1/72 inch and an inch 25.4 mm, so 1 mm is about 2.835 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

QString reason(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

QPDFObjectHandle unicode(const QString& text)
{
    return QPDFObjectHandle::newUnicodeString(text.toStdString());
}

// The media box may be inherited from a parent node, which the page helper resolves. Without a
// usable rectangle the height of A4 is assumed, about 841.89 points.
double pageHeightPoints(QPDFObjectHandle page)
{
    QPDFObjectHandle box = QPDFPageObjectHelper(page).getMediaBox();
    if (box.isRectangle()) {
        const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
        return std::abs(r.ury - r.lly);
    }
    return 297 * kPointsPerMm;
}

// Builds the items of one level below `parent`; returns the number of items of the level and
// below (all open).
int buildOutlineLevel(QPDF& pdf, QPDFObjectHandle parent, const QList<PdfOutline>& entries,
    const std::vector<QPDFPageObjectHelper>& pages)
{
    // Handles start uninitialised, which is how the loop recognises the first item of a level.
    // They refer to shared objects, so changing one through previous changes the item already in
    // the tree.
    QPDFObjectHandle previous;
    QPDFObjectHandle first;
    int count = 0;
    for (const PdfOutline& entry : entries) {
        // Items refer to one another as parent, previous and next, so each has to be an indirect
        // object.
        QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        item.replaceKey("/Title", unicode(entry.title));
        item.replaceKey("/Parent", parent);
        // A page number out of range lands on the first or last page. The clamp needs at least one
        // page, which setOutlines() ensures.
        const int index = std::clamp(entry.page, 0, int(pages.size()) - 1);
        QPDFObjectHandle page = pages.at(size_t(index)).getObjectHandle();
        const double height = pageHeightPoints(page);
        // PDF measures upwards from the bottom, while topMm counts down from the top edge. On an
        // A4 page 20 mm gives 841.89 - 56.69 = 785.20 points.
        const double top = height - std::max(0.0, entry.topMm) * kPointsPerMm;
        QPDFObjectHandle dest = QPDFObjectHandle::newArray();
        dest.appendItem(page);
        dest.appendItem(QPDFObjectHandle::newName("/XYZ"));
        // In an /XYZ target, null for the left edge and the zoom leaves the reader's current
        // setting alone.
        dest.appendItem(QPDFObjectHandle::newNull());
        dest.appendItem(QPDFObjectHandle::newReal(std::max(0.0, top), 2));
        dest.appendItem(QPDFObjectHandle::newNull());
        item.replaceKey("/Dest", dest);
        if (previous.isInitialized()) {
            previous.replaceKey("/Next", item);
            item.replaceKey("/Prev", previous);
        } else {
            first = item;
        }
        ++count;
        if (!entry.children.isEmpty()) {
            // The child level returns all items under this one, deeper levels included. For two
            // entries of which the first has three children, the first gets /Count 3 and the level
            // returns 2 + 3 = 5.
            const int below = buildOutlineLevel(pdf, item, entry.children, pages);
            item.replaceKey("/Count", QPDFObjectHandle::newInteger(below));
            count += below;
        }
        previous = item;
    }
    if (first.isInitialized()) {
        parent.replaceKey("/First", first);
        parent.replaceKey("/Last", previous);
    }
    return count;
}

} // namespace

struct PdfBundle::Private
{
    QByteArray data; // the bytes of the first document, read lazily by qpdf
    std::unique_ptr<QPDF> pdf;
    std::vector<std::unique_ptr<QPDF>> sources; // appended documents: their pages are written from them
    std::vector<QByteArray> sourceData;

    // Adds all pages of source or none, and takes ownership of source in both cases. On success it
    // is stored, because qpdf fetches the streams of copied pages from it when the result is
    // written.
    bool append(std::unique_ptr<QPDF> source, QString* error, PdfAppendFailure* failure)
    {
        QPDFPageDocumentHelper target(*pdf);
        // Remembered so that the error path knows which pages were there before.
        const int before = int(target.getAllPages().size());
        try {
            QPDFAcroFormDocumentHelper targetForm(*pdf);
            QPDFAcroFormDocumentHelper sourceForm(*source);
            const bool hasForm = sourceForm.hasAcroForm();
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*source).getAllPages()) {
                target.addPage(page, false);
                if (hasForm) {
                    // Copying the same foreign object again yields the copy already made, so this
                    // is the page just added. Its form fields are then connected to the target's
                    // form, which adding a page alone does not do.
                    QPDFObjectHandle copied = pdf->copyForeignObject(page.getObjectHandle());
                    targetForm.fixCopiedAnnotations(copied, page.getObjectHandle(), sourceForm);
                }
            }
        } catch (const std::exception& e) {
            // Take out what was added of a document that failed half-way.
            std::vector<QPDFPageObjectHelper> pages = target.getAllPages();
            // Goes from the end down to the old count, undoing the additions in reverse.
            for (size_t i = pages.size(); i > size_t(before); --i)
                target.removePage(pages.at(i - 1));
            if (error)
                *error = QStringLiteral("documento danneggiato (%1)").arg(reason(e));
            if (failure)
                *failure = PdfAppendFailure::Unreadable;
            return false;
        }
        sources.push_back(std::move(source));
        return true;
    }

    // The QPDF reads bytes in place, so the caller must keep them alive and unmoved as long as the
    // result. The name serves only for qpdf's messages. Returns null on failure.
    static std::unique_ptr<QPDF> load(
        const QByteArray& bytes, const QString& name, QString* error, PdfAppendFailure* failure)
    {
        auto source = std::make_unique<QPDF>();
        source->setSuppressWarnings(true);
        try {
            source->processMemoryFile(name.toStdString().c_str(), bytes.constData(), size_t(bytes.size()));
            // Damage that recovery cannot mend shows when the page tree is read.
            (void)QPDFPageDocumentHelper(*source).getAllPages();
        } catch (const QPDFExc& e) {
            // QPDFExc is itself a std::exception, so its handler has to come before the general
            // one for the password case to be recognised.
            const bool password = e.getErrorCode() == qpdf_e_password;
            if (error)
                *error = password ? QStringLiteral("protetto da password")
                                  : QStringLiteral("non è un documento PDF leggibile");
            if (failure)
                *failure = password ? PdfAppendFailure::Password : PdfAppendFailure::Unreadable;
            return nullptr;
        } catch (const std::exception& e) {
            if (error)
                *error = QStringLiteral("non è un documento PDF leggibile (%1)").arg(reason(e));
            if (failure)
                *failure = PdfAppendFailure::Unreadable;
            return nullptr;
        }
        return source;
    }

    QByteArray write(QString* error) const
    {
        try {
            QPDFWriter writer(*pdf);
            writer.setOutputMemory();
            // Pages are written as they came: no decoding and compressing them again.
            writer.setStreamDataMode(qpdf_s_preserve);
            writer.write();
            // With memory output the caller owns the buffer; the bytes are copied into the
            // QByteArray before it is released.
            std::unique_ptr<Buffer> buffer(writer.getBuffer());
            return QByteArray(
                reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
        } catch (const std::exception& e) {
            if (error)
                *error = QStringLiteral("Impossibile completare il documento PDF: %1").arg(reason(e));
            return {};
        }
    }
};

PdfBundle::PdfBundle()
    : d(std::make_unique<Private>())
{
}

PdfBundle::~PdfBundle() = default;

// Starts afresh and drops what was appended before. After a failure no document is open, so
// pageCount() gives 0 and toPdf() reports an error.
bool PdfBundle::openData(const QByteArray& data, QString* error)
{
    d->sources.clear();
    d->sourceData.clear();
    d->data = data;
    // Forces a private copy, so that no other holder of the shared data affects the bytes qpdf is
    // reading.
    d->data.detach();
    QString why;
    d->pdf = Private::load(d->data, QStringLiteral("relazione.pdf"), &why, nullptr);
    if (!d->pdf) {
        if (error)
            *error = QStringLiteral("Impossibile leggere il documento PDF: %1").arg(why);
        return false;
    }
    return true;
}

bool PdfBundle::appendFile(const QString& path, QString* error, PdfAppendFailure* failure)
{
    QFile file(path);
    // The isFile() test turns away directories. A file that exists but cannot be opened is
    // reported as NotFound as well.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("file non trovato");
        if (failure)
            *failure = PdfAppendFailure::NotFound;
        return false;
    }
    return appendData(file.readAll(), error, failure);
}

bool PdfBundle::appendData(const QByteArray& data, QString* error, PdfAppendFailure* failure)
{
    if (failure)
        *failure = PdfAppendFailure::None;
    if (!d->pdf)
        return false;
    // qpdf reads the bytes lazily while writing: they live as long as the bundle.
    d->sourceData.push_back(data);
    // Makes the stored bytes the bundle's own. When the vector grows, the QByteArray objects move
    // but their heap data stays put, so the pointers qpdf holds remain valid.
    d->sourceData.back().detach();
    const QByteArray& bytes = d->sourceData.back();
    std::unique_ptr<QPDF> source = Private::load(bytes, QStringLiteral("allegato.pdf"), error, failure);
    if (!source) {
        // load() has already destroyed its QPDF, so nothing reads these bytes any more.
        d->sourceData.pop_back();
        return false;
    }
    if (!d->append(std::move(source), error, failure)) {
        d->sourceData.pop_back();
        return false;
    }
    return true;
}

void PdfBundle::appendBlankA4()
{
    if (!d->pdf)
        return;
    // The page is complete in itself, with its own size, empty resources and an empty content
    // stream. The box comes to about 595.28 by 841.89 points.
    QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/MediaBox",
        QPDFObjectHandle::newFromRectangle(
            QPDFObjectHandle::Rectangle(0, 0, 210 * kPointsPerMm, 297 * kPointsPerMm)));
    page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(d->pdf.get(), std::string()));
    QPDFPageDocumentHelper(*d->pdf).addPage(QPDFPageObjectHelper(d->pdf->makeIndirectObject(page)), false);
}

// An index out of range is ignored. Later pages move down by one, so when deleting several, start
// with the highest index.
void PdfBundle::deletePage(int index)
{
    if (!d->pdf)
        return;
    QPDFPageDocumentHelper pages(*d->pdf);
    const std::vector<QPDFPageObjectHelper> all = pages.getAllPages();
    if (index >= 0 && size_t(index) < all.size())
        pages.removePage(all.at(size_t(index)));
}

int PdfBundle::pageCount() const
{
    return d->pdf ? int(QPDFPageDocumentHelper(*d->pdf).getAllPages().size()) : 0;
}

// Replaces any outline already there, and an empty list removes it. Page numbers are turned into
// page objects at once, so call this after pages have been added and deleted: later changes do not
// adjust the targets.
void PdfBundle::setOutlines(const QList<PdfOutline>& roots)
{
    if (!d->pdf)
        return;
    QPDFObjectHandle catalog = d->pdf->getRoot();
    const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*d->pdf).getAllPages();
    if (roots.isEmpty() || pages.empty()) {
        catalog.removeKey("/Outlines");
        return;
    }
    QPDFObjectHandle outlines = d->pdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
    outlines.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
    const int count = buildOutlineLevel(*d->pdf, outlines, roots, pages);
    outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(count));
    catalog.replaceKey("/Outlines", outlines);
}

void PdfBundle::setPageModeUseOutlines()
{
    if (d->pdf)
        d->pdf->getRoot().replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
}

void PdfBundle::setInfo(const QString& key, const QString& value)
{
    if (d->pdf)
        qpdfsupport::setInfo(*d->pdf, key, value);
}

// Works on a freshly written copy of the bundle, so the text reflects all changes made so far. The
// result has one entry per page, in page order, with runs of white space reduced to single blanks.
// On failure texts stays empty.
bool PdfBundle::pageTexts(QStringList* texts, QString* error) const
{
    texts->clear();
    const QByteArray bytes = toPdf(error);
    if (bytes.isEmpty())
        return false;
    ensurePopplerGlobals();
    const int pages = pageCount();
    // Reading the content of every page is the costly part; a few threads share it, each with a
    // document of its own, as poppler wants it.
    const int workers = std::clamp(std::min(QThread::idealThreadCount(), 4), 1, std::max(1, pages / 20));
    // Sized before the threads start and not shared with another QVector, so that operator[]
    // neither reallocates nor detaches while they write.
    QVector<QString> result(pages);
    std::vector<std::future<bool>> parts;
    for (int w = 0; w < workers; ++w) {
        parts.push_back(std::async(std::launch::async, [&bytes, &result, w, workers, pages] {
            // Each thread checks the page count of its own copy, because the indices below come
            // from qpdf's count.
            std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
            if (!document || document->isLocked() || document->numPages() != pages)
                return false;
            // The pages are dealt out in turn: with three workers, worker 1 reads pages 1, 4, 7
            // and so on. No two threads write the same element, so no lock is needed.
            for (int i = w; i < pages; i += workers) {
                std::unique_ptr<Poppler::Page> page = document->page(i);
                result[i] = page ? page->text(QRectF()).simplified() : QString();
            }
            return true;
        }));
    }
    bool ok = true;
    for (std::future<bool>& part : parts)
        ok = part.get() && ok;
    if (!ok) {
        if (error)
            *error = QStringLiteral("Impossibile leggere il testo del documento PDF");
        return false;
    }
    *texts = QStringList(result.begin(), result.end());
    return true;
}

QByteArray PdfBundle::toPdf(QString* error) const
{
    if (!d->pdf) {
        if (error)
            *error = QStringLiteral("Nessun documento PDF aperto");
        return {};
    }
    return d->write(error);
}

bool PdfBundle::save(const QString& path, QString* error) const
{
    // When the bytes are empty, toPdf() has already filled in the error and the target file is not
    // touched.
    const QByteArray bytes = toPdf(error);
    return !bytes.isEmpty() && qpdfsupport::saveAtomically(path, bytes, error);
}
