#pragma once

#include "platform/picture/Picture.h"

#include <QDate>
#include <QString>

namespace dataset {
class Field;
}

/// \file
/// The picture routines: taking a picture into a picture field or beside its file as JPEG,
/// turning an attached picture into a one-page PDF, measuring pictures, fitting a size into a
/// page and the date a photograph was taken. Every JPEG is written with picture::kJpegQuality.
///
/// A picture that cannot be read, does not decode or is above picture::kMaxPixels is refused
/// with an error box (testoErroreImmagine()) and nothing is changed.

/// Caption of the picture dialog (`OpenDialogIMMAGINE`).
inline const QString kTitoloDialogoImmagine = QStringLiteral("Selezione grafico (oggetto OLE)");
/// Filter of the picture dialog: every kind the intake takes first, then one entry per kind.
inline const QString kFiltroDialogoImmagine = QStringLiteral(
    "Tutti i file (*.BMP *.bmp *.JPG *.jpg *.JPEG *.jpeg *.DXF *.dxf *.PNG *.png *.PDF *.pdf);;"
    "Formato Bitmap (*.BMP *.bmp);;Formato JPEG (*.JPG *.jpg *.JPEG *.jpeg);;Formato DXF (*.DXF *.dxf)");

/// The error text for a picture \a path that was not loaded because of \a error.
/// Example: Damaged → "Impossibile leggere l'immagine "pianta.jpg": il file è danneggiato o non è
/// un'immagine".
QString testoErroreImmagine(const QString& path, picture::LoadError error);

/// Loads the picture \a path; on failure shows testoErroreImmagine() in an error box and returns
/// a null picture.
picture::Picture CaricaImmagine(const QString& path);

/// Takes the picture file \a file (not empty) by its extension, compared ignoring case:
/// - ".BMP", ".PNG": converted to JPEG;
/// - ".JPG", ".JPEG": taken as it is (after checking that it decodes);
/// - ".PDF", ".DXF": handed to the dialogs of DocumentPictureSeam, which take the picture into the
///   field or beside the file themselves; without them a notice that the function is not
///   available, false;
/// - anything else: false, nothing done.
///
/// With \a field, the field's record is edited, the field receives the JPEG bytes and the record
/// is posted. Without a field the JPEG goes beside the file as the same name with ".JPG",
/// replacing a picture of that name (written under a temporary name, then renamed over it):
/// a BMP or PNG is converted, a ".JPEG" file is renamed, a ".JPG" file is left as it is.
/// Returns true when the picture was taken; false with an error box when it could not be read or
/// written (a rename that failed included).
bool ImportaImmagine(const QString& file, dataset::Field* field);

/// Stores the JPEG \a jpeg taken from the document \a source: into \a field (edit, assign, post)
/// or, without a field, beside \a source as the same name with ".JPG", replacing a picture of
/// that name (written under a temporary name, then renamed over it). False with an error box when
/// the file could not be written.
bool SalvaImmagineJpeg(const QByteArray& jpeg, const QString& source, dataset::Field* field);

/// Pictures taken out of documents and drawings: a picture chosen among those of a PDF, the
/// visible part of a DXF drawing. Each stores a JPEG in \a field (edit, assign, post) or, without
/// a field, beside the file as the same name with ".JPG", and returns true when it stored one.
/// The program installs its dialogs at start; none is installed by default.
class DocumentPictureSeam
{
public:
    virtual ~DocumentPictureSeam();
    virtual bool fromPdf(const QString& file, dataset::Field* field) = 0;
    virtual bool fromDxf(const QString& file, dataset::Field* field) = 0;

    /// The installed instance, or null.
    static DocumentPictureSeam* instance();
    /// Installs \a seam (not owned; nullptr removes it); returns the previous one.
    static DocumentPictureSeam* setInstance(DocumentPictureSeam* seam);
};

/// Writes a one-page PDF of the picture \a file beside it (the same name with ".PDF") and then
/// deletes the picture. The picture is decoded first; the PDF is written under a temporary name
/// and renamed into place, never over an existing file. A JPEG is embedded as its own bytes,
/// other pictures as JPEG of picture::kJpegQuality. On any failure the picture stays, no PDF is
/// left, an error box is shown and the result is false. \a pdfPath receives the PDF's path.
bool ConvertiImmagineInPdf(const QString& file, QString* pdfPath = nullptr);
/// The same for a picture already decoded from \a file (CaricaImmagine()).
bool ConvertiImmagineInPdf(const QString& file, const picture::Picture& loaded, QString* pdfPath = nullptr);

/// Scales \a width × \a height (mm) down into \a maxWidth × \a maxHeight, keeping the
/// proportions; a maximum of 0 or less does not bound. Example: 400 × 300 into 210 × 297 →
/// 210 × 157.5.
void AdattaDimensioni(double& width, double& height, double maxWidth, double maxHeight);

/// Horizontal resolution (dpi, rounded) of \a picture as recorded in its file; 72 when none.
int LeggiDpiBitmap(const picture::Picture& picture);
/// Width and height of \a picture in millimetres at LeggiDpiBitmap().
double LarghezzaBitmapMm(const picture::Picture& picture);
double AltezzaBitmapMm(const picture::Picture& picture);
/// The same reading with 96 dpi when the file records none (the photographs' rule).
int LeggiDpiBitmap32(const picture::Picture& picture);
double LarghezzaBitmap32Mm(const picture::Picture& picture);

/// True when the picture field \a field holds a bitmap (BMP, with or without the graphic
/// header), false for a JPEG or an empty field.
bool VerificaCampoBitmap(const dataset::Field& field);
/// The picture of the picture field \a field (null when empty or not a picture). A bitmap keeps
/// the resolution of its header; a JPEG is drawn into a bitmap without one, so it measures at the
/// default resolution.
picture::Picture CaricaBitmapDaCampo(const dataset::Field& field);

/// The date the photograph \a file was taken: its EXIF DateTimeOriginal, else its DateTime,
/// provided one of the two is later than 1 January 2000; today (Oggi()) otherwise, also for a
/// missing file or one without EXIF data.
QDate LeggiDataExif(const QString& file);
