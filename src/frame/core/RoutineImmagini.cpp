/*
 * Takes pictures into dataset fields or into ".JPG" files, turns them into PDF documents, and
 * reads their sizes and dates. ImportaImmagine() sends documents and drawings to the installed
 * DocumentPictureSeam and decodes the other kinds with CaricaImmagine() before anything is
 * written, so a picture that fails to load changes nothing. JPEG output may replace a file of the
 * same name (writeReplacing()), while PDF output may not (writeNew()). The seam pointer is the
 * only shared state and has to be set before a PDF or DXF can be imported.
 */
#include "frame/core/RoutineImmagini.h"

#include "frame/core/CaseFolder.h"
#include "frame/core/RoutineMessaggi.h"
#include "frame/core/Seams.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/reportcanvas/PicturePdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

QString quotedName(const QString& path) { return u'"' + QFileInfo(path).fileName() + u'"'; }

// Only the last extension is exchanged: "pianta.1.bmp" with ".JPG" gives "pianta.1.JPG" in the
// same folder.
QString withExtension(const QString& path, const QString& extension)
{
    const QFileInfo info(path);
    return info.dir().filePath(info.completeBaseName() + extension);
}

// Writes bytes over path through a temporary file in its folder (the old file stays whole
// until the new one is complete).
bool writeReplacing(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // commit() is reached only when every byte was accepted; if the chain stops earlier, QSaveFile
    // drops its temporary file and leaves the target as it was.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Writes bytes as the new file path through a temporary file in its folder; an existing path is
// never replaced.
bool writeNew(const QString& path, const QByteArray& bytes, QString* error)
{
    // An early look that ignores case, so "a.pdf" also blocks "a.PDF". A file that appears after
    // it is still caught by the rename below.
    if (!casefolder::findFileIgnoringCase(QFileInfo(path).absolutePath(), QFileInfo(path).fileName())
             .isEmpty()) {
        *error = QStringLiteral("Il file %1 esiste già").arg(quotedName(path));
        return false;
    }
    // Created in the target's own folder so that the final rename stays within one file system.
    QTemporaryFile temp(QFileInfo(path).dir().filePath(QStringLiteral(".ardevo-XXXXXX.tmp")));
    // flush() pushes the buffered bytes out, so a write error shows here, before the file gets its
    // final name.
    if (!temp.open() || temp.write(bytes) != bytes.size() || !temp.flush()) {
        *error = QStringLiteral("Impossibile scrivere il file %1").arg(quotedName(path));
        return false;
    }
    temp.close();
    if (!casefolder::renameNoReplace(temp.fileName(), path)) {
        *error = errno == EEXIST ? QStringLiteral("Il file %1 esiste già").arg(quotedName(path))
                                 : QStringLiteral("Impossibile scrivere il file %1").arg(quotedName(path));
        return false;
    }
    // Until this point each early return lets the destructor delete the temporary file; now it
    // bears the final name and must stay.
    temp.setAutoRemove(false);
    return true;
}

// The field must belong to a dataset, as its pointer is used unchecked. Errors of the dataset
// layer leave as exceptions, so the result is true whenever the function returns.
bool takeIntoField(dataset::Field& field, const QByteArray& jpeg)
{
    dataset::DataSet* set = field.dataSet();
    set->edit();
    field.setAsBytes(jpeg);
    set->post();
    return true;
}

double millimetres(int pixels, int dpi) { return dpi < 1 ? 0.0 : pixels / double(dpi) * 25.4; }

} // namespace

namespace {
DocumentPictureSeam* documentPictures = nullptr;
}

DocumentPictureSeam::~DocumentPictureSeam() = default;

DocumentPictureSeam* DocumentPictureSeam::instance() { return documentPictures; }

DocumentPictureSeam* DocumentPictureSeam::setInstance(DocumentPictureSeam* seam)
{
    // The previous pointer is handed back so that a caller can put it back later.
    return std::exchange(documentPictures, seam);
}

QString testoErroreImmagine(const QString& path, picture::LoadError error)
{
    switch (error) {
    case picture::LoadError::Unreadable:
        return QStringLiteral("Impossibile aprire il file %1").arg(quotedName(path));
    case picture::LoadError::Unsupported:
        return QStringLiteral("Il file %1 non è un'immagine BMP, JPEG o PNG").arg(quotedName(path));
    case picture::LoadError::TooLarge:
        return QStringLiteral("L'immagine %1 è troppo grande (oltre %2 megapixel)")
            .arg(quotedName(path))
            .arg(picture::kMaxPixels / 1'000'000);
    // Both leave the switch for the general text, so a null picture without a recorded error still
    // gets a message.
    case picture::LoadError::Damaged:
    case picture::LoadError::None:
        break;
    }
    return QStringLiteral("Impossibile leggere l'immagine %1: il file è danneggiato o non è un'immagine")
        .arg(quotedName(path));
}

picture::Picture CaricaImmagine(const QString& path)
{
    picture::LoadError error = picture::LoadError::None;
    picture::Picture loaded = picture::Picture::fromFile(path, &error);
    if (loaded.isNull())
        MostraErrore(testoErroreImmagine(path, error));
    return loaded;
}

bool ImportaImmagine(const QString& file, dataset::Field* field)
{
    // Upper case with the dot; a name without extension gives ".", matches nothing below and
    // returns false without a box.
    const QString extension = u'.' + QFileInfo(file).suffix().toUpper();
    if (extension == u".PDF" || extension == u".DXF") {
        DocumentPictureSeam* documents = DocumentPictureSeam::instance();
        if (!documents) {
            MostraMessaggio(QStringLiteral("Funzione non ancora disponibile"));
            return false;
        }
        // The seam stores the picture itself, so its result is passed on and nothing more is done
        // here.
        return extension == u".PDF" ? documents->fromPdf(file, field) : documents->fromDxf(file, field);
    }
    const bool jpeg = extension == u".JPG" || extension == u".JPEG";
    if (!jpeg && extension != u".BMP" && extension != u".PNG")
        return false;

    const picture::Picture loaded = CaricaImmagine(file);
    if (loaded.isNull())
        return false;
    // With a field the source file is left alone, whatever its extension.
    if (field)
        return takeIntoField(*field, loaded.jpegBytes());

    const QString target = withExtension(file, QStringLiteral(".JPG"));
    // The decoded content decides here, not the extension: a "foto.BMP" that holds a JPEG is
    // renamed to "foto.JPG" with its bytes unchanged, while a "foto.jpg" already counts as ".JPG"
    // and keeps its name.
    if (loaded.kind() == picture::PictureKind::Jpeg) {
        if (extension == u".JPG")
            return true;
        // Replacing a picture of the target name is meant: the new picture takes its place.
        if (std::rename(QFile::encodeName(file).constData(), QFile::encodeName(target).constData()) != 0) {
            MostraErrore(QStringLiteral("Impossibile rinominare il file %1 in %2")
                             .arg(quotedName(file), quotedName(target)));
            return false;
        }
        return true;
    }
    // A BMP or PNG, or a file whose extension does not tell what it holds.
    if (!writeReplacing(target, loaded.jpegBytes())) {
        MostraErrore(QStringLiteral("Impossibile scrivere il file %1").arg(quotedName(target)));
        return false;
    }
    // A ".JPEG" file that held another format is removed once converted, ending as the rename
    // above would; BMP and PNG originals stay.
    if (extension == u".JPEG")
        QFile::remove(file);
    return true;
}

// The bytes are stored as they come, without decoding them, so the caller must pass a complete
// JPEG. The source path serves only to form the target name.
bool SalvaImmagineJpeg(const QByteArray& jpeg, const QString& source, dataset::Field* field)
{
    if (field)
        return takeIntoField(*field, jpeg);
    const QString target = withExtension(source, QStringLiteral(".JPG"));
    if (!writeReplacing(target, jpeg)) {
        MostraErrore(QStringLiteral("Impossibile scrivere il file %1").arg(quotedName(target)));
        return false;
    }
    return true;
}

bool ConvertiImmagineInPdf(const QString& file, QString* pdfPath)
{
    const picture::Picture loaded = CaricaImmagine(file);
    return !loaded.isNull() && ConvertiImmagineInPdf(file, loaded, pdfPath);
}

bool ConvertiImmagineInPdf(const QString& file, const picture::Picture& loaded, QString* pdfPath)
{
    QByteArray jpeg = loaded.bytes();
    const picture::JpegFrame frame = picture::jpegFrame(jpeg);
    // JPEG bytes are embedded as they are only with 1 or 3 colour components; another count, such
    // as the 4 of a CMYK JPEG, is encoded again like a BMP or PNG.
    if (loaded.kind() != picture::PictureKind::Jpeg || (frame.components != 1 && frame.components != 3))
        jpeg = picture::encodeJpeg(loaded.image(), loaded.pixelsPerMetre());
    // Must describe the bytes chosen above: 1 only for a grey JPEG kept as it is, 3 for a colour
    // JPEG and for everything encoded again.
    const int components = loaded.kind() == picture::PictureKind::Jpeg && frame.components == 1 ? 1 : 3;
    QString error;
    const QByteArray pdf
        = picturePdf(jpeg, loaded.image().width(), loaded.image().height(), components, &error);
    const QString target = withExtension(file, QStringLiteral(".PDF"));
    // Either step may fill the error text shown in the box; with an empty PDF nothing is written.
    if (pdf.isEmpty() || !writeNew(target, pdf, &error)) {
        MostraErrore(
            QStringLiteral("Impossibile creare il documento PDF %1\r\n%2").arg(quotedName(target), error));
        return false;
    }
    // The picture goes only after the PDF stands under its final name, so a failure before this
    // leaves the original in place.
    QFile::remove(file);
    if (pdfPath)
        *pdfPath = target;
    return true;
}

void AdattaDimensioni(double& width, double& height, double maxWidth, double maxHeight)
{
    // Sizes of zero or less stay unchanged, which also keeps the ratio from dividing by zero.
    if (width <= 0 || height <= 0)
        return;
    const double ratio = width / height;
    if (maxWidth > 0 && width > maxWidth) {
        width = maxWidth;
        height = width / ratio;
    }
    // Tests the height left by the first step: 300 × 600 into 210 × 297 becomes 210 × 420, then
    // 148.5 × 297. This step only narrows the width, so the first bound still holds.
    if (maxHeight > 0 && height > maxHeight) {
        height = maxHeight;
        width = height * ratio;
    }
}

int LeggiDpiBitmap(const picture::Picture& picture) { return picture.dpi(72); }

double LarghezzaBitmapMm(const picture::Picture& picture)
{
    return millimetres(picture.image().width(), LeggiDpiBitmap(picture));
}

double AltezzaBitmapMm(const picture::Picture& picture)
{
    return millimetres(picture.image().height(), LeggiDpiBitmap(picture));
}

// Only the fallback differs from LeggiDpiBitmap(): 960 pixels without a recorded resolution
// measure 254 mm at 96 dpi, but about 338.7 mm at 72.
int LeggiDpiBitmap32(const picture::Picture& picture) { return picture.dpi(96); }

double LarghezzaBitmap32Mm(const picture::Picture& picture)
{
    return millimetres(picture.image().width(), LeggiDpiBitmap32(picture));
}

bool VerificaCampoBitmap(const dataset::Field& field)
{
    return picture::kindOf(picture::fieldPictureBytes(field.asBytes())) == picture::PictureKind::Bmp;
}

picture::Picture CaricaBitmapDaCampo(const dataset::Field& field)
{
    picture::Picture loaded = picture::Picture::fromBytes(picture::fieldPictureBytes(field.asBytes()));
    // Clearing the resolution makes LeggiDpiBitmap() fall back to 72 and LeggiDpiBitmap32() to 96.
    if (loaded.kind() != picture::PictureKind::Bmp)
        loaded.setPixelsPerMetre(0);
    return loaded;
}

QDate LeggiDataExif(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return Oggi();
    const picture::ExifDates dates = picture::exifDates(in.readAll());
    const QDateTime limit(QDate(2000, 1, 1), QTime(0, 0));
    const auto valid = [](const QDateTime& value) { return value.isValid() && value.date().year() >= 1; };
    const bool original = valid(dates.original);
    const bool modified = valid(dates.modified);
    // One date after the limit is enough, and then a valid original date wins even if it is the
    // older one: original 1999 with modified 2015 gives the 1999 date. The comparison is strict,
    // so midnight of 1 January 2000 itself does not count.
    if ((original && dates.original > limit) || (modified && dates.modified > limit))
        return original ? dates.original.date() : dates.modified.date();
    return Oggi();
}
