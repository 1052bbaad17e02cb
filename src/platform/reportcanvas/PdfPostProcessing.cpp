/*
 * Edits finished PDFs in memory: one function changes the information dictionary of a document,
 * the other copies the pages of several into a new one. Both end in the same two steps, setInfo()
 * and then write(), and both turn a qpdf exception into a message for the caller.
 */
#include "PdfPostProcessing.h"

#include <exception>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <vector>

namespace {

void setInfo(QPDF& document, const QList<std::pair<QByteArray, QString>>& entries)
{
    QPDFObjectHandle trailer = document.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    // A missing key comes back as a null object, so this covers both an absent entry and one of
    // the wrong type. The new dictionary is made indirect because the trailer has to refer to it
    // by reference.
    if (!info.isDictionary()) {
        info = document.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", info);
    }
    // "Author" is stored under "/Author". A key already present is replaced, and of two equal keys
    // in the list the last wins.
    for (const auto& [key, value] : entries)
        info.replaceKey((QByteArrayLiteral("/") + key).toStdString(),
            QPDFObjectHandle::newUnicodeString(value.toStdString()));
}

QByteArray write(QPDF& document)
{
    QPDFWriter writer(document);
    writer.setOutputMemory();
    // The pages are written as they came: no decoding and compressing them all again.
    writer.setStreamDataMode(qpdf_s_preserve);
    writer.write();
    // getBuffer() hands ownership to the caller; the QByteArray takes its own copy before the
    // buffer is freed.
    std::unique_ptr<Buffer> buffer(writer.getBuffer());
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

QString failure(const std::exception& e)
{
    return QStringLiteral("Impossibile completare il documento PDF: %1")
        .arg(QString::fromLocal8Bit(e.what()));
}

} // namespace

bool setPdfDocumentInfo(
    QByteArray& pdf, const QList<std::pair<QByteArray, QString>>& entries, QString* errorString)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        // qpdf reads from this memory without copying it, so the array must stay untouched until
        // write() has finished.
        document.processMemoryFile("report.pdf", pdf.constData(), size_t(pdf.size()));
        setInfo(document, entries);
        // Assigned only after write() has returned a separate array, so an exception earlier
        // leaves the caller's bytes as they were.
        pdf = write(document);
        return true;
    } catch (const std::exception& e) {
        if (errorString)
            *errorString = failure(e);
        return false;
    }
}

QByteArray joinPdfs(const QList<QByteArray>& parts, const QList<std::pair<QByteArray, QString>>& entries,
    QString* errorString)
{
    try {
        QPDF joined;
        joined.emptyPDF();
        QPDFPageDocumentHelper pages(joined);
        std::vector<std::unique_ptr<QPDF>> sources; // the copied pages refer to them until written
        for (const QByteArray& part : parts) {
            auto source = std::make_unique<QPDF>();
            source->setSuppressWarnings(true);
            // The part's bytes are not copied either; they have to outlive the final write() as
            // well as the source object does.
            source->processMemoryFile("part.pdf", part.constData(), size_t(part.size()));
            // Passing false appends, which keeps the order of the parts and of the pages within
            // them.
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*source).getAllPages())
                pages.addPage(page, false);
            sources.push_back(std::move(source));
        }
        setInfo(joined, entries);
        return write(joined);
    } catch (const std::exception& e) {
        if (errorString)
            *errorString = failure(e);
        return {};
    }
}
