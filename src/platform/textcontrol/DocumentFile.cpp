/*
 * Turns a text control's document into the bytes of one of six file formats and writes them to
 * disk. saveDocument picks the format from the file name, has documentBytes build the whole
 * content in memory, and only then replaces the target file. RTF is the common base of two others:
 * the native format is a binary header followed by RTF, and the Word format is RTF run through
 * LibreOffice. HTML and PDF work on clones, so the control's own document stays unchanged.
 */
#include "platform/textcontrol/DocumentFile.h"

#include "platform/shell/ExternalProgram.h"
#include "platform/textcontrol/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QtEndian>
#include <memory>

namespace textcontrol {

namespace {

    void appendInt32(QByteArray& out, qint32 value)
    {
        char bytes[4];
        qToLittleEndian(value, bytes);
        out.append(bytes, 4);
    }

    /// A copy of the document whose pictures are embedded in the picture names, for HTML.
    std::unique_ptr<QTextDocument> withInlinePictures(const QTextDocument& document)
    {
        std::unique_ptr<QTextDocument> copy(document.clone());
        for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.charFormat().isImageFormat())
                    continue;
                QTextImageFormat format = fragment.charFormat().toImageFormat();
                const QByteArray data = format.property(PictureData).toByteArray();
                if (data.isEmpty())
                    continue;
                const QString type = format.property(PictureType).toString();
                format.setName(
                    QStringLiteral("data:image/%1;base64,").arg(type) + QString::fromLatin1(data.toBase64()));
                QTextCursor cursor(copy.get());
                cursor.setPosition(fragment.position());
                // setCharFormat acts on the selection, so the cursor has to span the fragment for
                // the new name to reach this picture and no neighbouring text.
                cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                cursor.setCharFormat(format);
            }
        }
        return copy;
    }

    QByteArray htmlBytes(const QTextDocument& document)
    {
        return withInlinePictures(document)->toHtml().toUtf8();
    }

    QByteArray plainTextBytes(const QTextDocument& document)
    {
        QString text = document.toPlainText();
        // Qt keeps a U+FFFC character where a picture stands; it means nothing in a text file.
        text.remove(QChar::ObjectReplacementCharacter);
        text.replace(QChar::LineSeparator, u'\n');
        return text.toUtf8();
    }

    QByteArray pdfBytes(const TextControl& control)
    {
        const PageLayout& page = control.pageLayout();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            // 96 dpi, the resolution the document's lengths are kept in.
            writer.setResolution(96);
            writer.setCreator(QStringLiteral("Ardevo"));
            // Page sizes are in twips, 1440 to the inch: a width of 11906 gives 210 mm. ExactMatch
            // keeps Qt from swapping in a standard size that is merely close.
            const QPageSize size(QSizeF(page.width * 25.4 / 1440, page.height * 25.4 / 1440),
                QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
            // Margins become points by dividing by 20, so 1134 gives 56.7.
            writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait,
                QMarginsF(page.marginLeft / 20.0, page.marginTop / 20.0, page.marginRight / 20.0,
                    page.marginBottom / 20.0),
                QPageLayout::Point));
            std::unique_ptr<QTextDocument> copy(control.document().clone());
            restorePictureResources(*copy);
            // Device, margin and page size must be set before pageCount is asked, since the layout
            // breaks pages by them. The document margin is zero because the writer's page layout
            // already holds the margins.
            copy->documentLayout()->setPaintDevice(&writer);
            const QRect area = writer.pageLayout().paintRectPixels(writer.resolution());
            copy->setDocumentMargin(0);
            copy->setPageSize(QSizeF(area.size()));
            QPainter painter(&writer);
            const int pages = qMax(1, copy->pageCount());
            for (int i = 0; i < pages; ++i) {
                if (i > 0)
                    writer.newPage();
                // Each page shifts the painter from the origin; without save and restore the
                // shifts and clips would add up.
                painter.save();
                // The document is one tall strip cut into pages: with an area 900 pixels high,
                // page index 1 covers y from 900 to 1799 and is moved up by 900.
                const QRectF clip(0, i * area.height(), area.width(), area.height() - 1);
                painter.translate(0, -clip.top());
                // Without the clip, lines of the next page would be drawn into this page's margin; a
                // block that begins a page touches the previous page's bottom edge, hence the pixel.
                painter.setClipRect(clip);
                copy->drawContents(&painter, clip);
                painter.restore();
            }
            painter.end();
        }
        return bytes;
    }

    // QSaveFile writes to a temporary file and renames it in commit, so an existing file survives
    // a failed save.
    bool writeAtomically(const QString& fileName, const QByteArray& bytes)
    {
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        if (file.write(bytes) != bytes.size()) {
            file.cancelWriting();
            return false;
        }
        return file.commit();
    }

}

// Only the last three characters count, in either case: "html" is matched by TML, while "docx"
// ends in OCX and gets the native format.
SaveFormat saveFormatForFileName(const QString& fileName)
{
    const QString tail = fileName.right(3).toUpper();
    if (tail == QLatin1String("RTF"))
        return SaveFormat::Rtf;
    if (tail == QLatin1String("HTM") || tail == QLatin1String("TML"))
        return SaveFormat::Html;
    if (tail == QLatin1String("TXT"))
        return SaveFormat::Text;
    if (tail == QLatin1String("DOC"))
        return SaveFormat::Word;
    if (tail == QLatin1String("PDF"))
        return SaveFormat::Pdf;
    return SaveFormat::Native;
}

// The fields add up to 32 bytes: 4 for the version, 2 single bytes, six 4-byte lengths and 2
// reserved bytes. The order is the file layout, with the height before the width; state is not
// written.
QByteArray nativeHeaderBytes(const NativeHeader& header)
{
    QByteArray out;
    out.reserve(kNativeHeaderSize);
    appendInt32(out, header.version);
    out.append(char(header.flag));
    out.append(char(header.marker));
    appendInt32(out, header.marginLeft);
    appendInt32(out, header.marginTop);
    appendInt32(out, header.marginRight);
    appendInt32(out, header.marginBottom);
    appendInt32(out, header.pageHeight);
    appendInt32(out, header.pageWidth);
    out.append(char(header.reserved & 0xFF));
    out.append(char(header.reserved >> 8));
    return out;
}

QString libreOfficeProgram()
{
    QString program = shell::findProgram(QStringLiteral("soffice"));
    if (program.isEmpty())
        program = shell::findProgram(QStringLiteral("libreoffice"));
    return program;
}

bool isWordFormatAvailable() { return !libreOfficeProgram().isEmpty(); }

QByteArray convertRtfToWord(const QByteArray& rtf, QString* error)
{
    // An empty array is the failure signal that saveDocument tests for; error may be null.
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return QByteArray();
    };
    const QString program = libreOfficeProgram();
    if (program.isEmpty())
        return fail(kTestoWordNonDisponibile);
    // The directory, with the RTF, the profile and the result, is deleted when this function
    // returns, so the result has to be read into memory first.
    QTemporaryDir work;
    if (!work.isValid())
        return fail(kTestoConversioneWordFallita);
    const QString input = work.filePath(QStringLiteral("documento.rtf"));
    const QString outDir = work.filePath(QStringLiteral("out"));
    {
        // The inner scope closes the file, so that its buffered bytes are written out before
        // LibreOffice reads it.
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size())
            return fail(kTestoConversioneWordFallita);
    }
    // A private profile: a LibreOffice the user has open would otherwise take the request over,
    // or its profile lock would make this one fail.
    const QStringList arguments = {
        QStringLiteral("-env:UserInstallation=")
            + QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(QUrl::FullyEncoded),
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("--convert-to"),
        QStringLiteral("doc:MS Word 97"),
        QStringLiteral("--outdir"),
        outDir,
        input,
    };
    const shell::ProgramRun run
        = shell::runProgram(program, arguments, kWordConversionTimeoutMs, work.path());
    if (!run.succeeded())
        return fail(kTestoConversioneWordFallita);
    // LibreOffice names its output after the input, so documento.rtf becomes documento.doc. A
    // successful run is not taken as proof: the file must also open and carry the compound file
    // signature.
    QFile output(QDir(outDir).filePath(QStringLiteral("documento.doc")));
    if (!output.open(QIODevice::ReadOnly))
        return fail(kTestoConversioneWordFallita);
    const QByteArray doc = output.readAll();
    // A Word 97 document is an OLE compound file.
    if (!doc.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return fail(kTestoConversioneWordFallita);
    return doc;
}

QByteArray documentBytes(const TextControl& control, SaveFormat format, quint8 flag, QString* error)
{
    const QTextDocument& document = control.document();
    switch (format) {
    case SaveFormat::Text:
        return plainTextBytes(document);
    case SaveFormat::Html:
        return htmlBytes(document);
    case SaveFormat::Rtf:
        return writeRtf(document, control.pageLayout(), control.language());
    case SaveFormat::Pdf:
        return pdfBytes(control);
    case SaveFormat::Word:
        return convertRtfToWord(writeRtf(document, control.pageLayout(), control.language()), error);
    case SaveFormat::Native:
        break;
    }
    const PageLayout& page = control.pageLayout();
    // Version, marker and reserved keep the defaults of NativeHeader; the page geometry comes from
    // the same layout that is passed to writeRtf, so both parts describe one page.
    NativeHeader header;
    header.flag = flag;
    header.marginLeft = page.marginLeft;
    header.marginTop = page.marginTop;
    header.marginRight = page.marginRight;
    header.marginBottom = page.marginBottom;
    header.pageHeight = page.height;
    header.pageWidth = page.width;
    return nativeHeaderBytes(header) + writeRtf(document, page, control.language());
}

SaveResult saveDocument(
    const TextControl& control, const QString& fileName, quint8 flag, NativeHeader* header)
{
    SaveResult result;
    if (fileName.isEmpty())
        return result;
    const SaveFormat format = saveFormatForFileName(fileName);
    const QByteArray bytes = documentBytes(control, format, flag, &result.message);
    // An empty document saved as text is rightly zero bytes; in the other formats, no bytes means
    // that building them failed.
    if (bytes.isEmpty() && format != SaveFormat::Text)
        return result;
    if (!writeAtomically(fileName, bytes))
        return result;
    result.ok = true;
    result.message.clear();
    // Reached only once the file is in place, so a failed save leaves the caller's header as it
    // was. For the native format it takes on the saved values; for the others only state is reset.
    if (header) {
        if (format == SaveFormat::Native) {
            const PageLayout& page = control.pageLayout();
            header->marker = 1;
            header->marginLeft = page.marginLeft;
            header->marginTop = page.marginTop;
            header->marginRight = page.marginRight;
            header->marginBottom = page.marginBottom;
            header->pageHeight = page.height;
            header->pageWidth = page.width;
            header->reserved = 0;
            header->version = kNativeVersion;
            header->flag = flag;
        }
        header->state = 0;
    }
    return result;
}

}
