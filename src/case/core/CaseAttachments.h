#pragma once

#include "case/core/PraticaDatasets.h"
#include "case/core/RecordEditing.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace dataset {
class DataSet;
}

/// \file
/// The files of a case's records as the case window's commands and drops handle them: attaching
/// a chosen or dropped file to a record, a picture turned into a one-page PDF, the photograph of
/// a photo-documentation row, the free files of the document register, the cover picture and
/// the technician's signature, and their removal. Headless: the window asks for files and
/// refreshes its lists; questions and errors go through the message boxes.
///
/// An attachment never replaces a file: when its name is taken (compared ignoring case; for a
/// picture, the name of the PDF it becomes) it takes the first free " (n)" before its extension:
/// "$ATT$007-rogito.pdf", "$ATT$007-rogito (1).pdf". A photograph is always "$DOC$" + id +
/// ".JPG", whatever the chosen file's extension, and a new one replaces the row's photograph.
/// Only regular files are taken; only the file's own name is used, never its folder.
namespace caseattachments {

/// Filter of the attachment dialog (`OpenDialogALLEGATI`).
inline const QString kFiltroAllegati = QStringLiteral(
    "Tutti i file (*.PDF *.pdf *.BMP *.bmp *.JPG *.jpg *.JPEG *.jpeg *.PNG *.png);;File Adobe PDF (*.PDF "
    "*.pdf);;"
    "File Bitmap (*.BMP *.bmp);;File JPEG (*.JPG *.jpg *.JPEG *.jpeg);;File PNG (*.PNG *.png)");

inline const QString kDomandaAdattaFotoTrascinate
    = QStringLiteral("Adattare automaticamente la dimensione delle foto al formato di stampa?");
inline const QString kDomandaAdattaFoto
    = QStringLiteral("Adattare automaticamente la dimensione della foto al formato di stampa?");
inline const QString kDomandaEliminaFoto = QStringLiteral("Eliminare la foto selezionata?");
inline const QString kDomandaEliminaFrontespizio
    = QStringLiteral("Eliminare l'immagine associata al frontespizio?");
inline const QString kDomandaEliminaFirma = QStringLiteral("Eliminare l'immagine associata alla firma?");

/// A page whose records own files.
struct OwnerPage
{
    recordediting::CaseList list;
    QString tabSheet; ///< "cxTabSheetATTI"
    QString prefix; ///< "$ATT$"
    /// The field a record appended by a drop gets the file's name in ("TIPOLOGIA"); empty for the
    /// subjects, which get no record from a drop.
    QString descriptionField;
};

/// The twelve owner pages (the eleven attachment pages and the photo documentation).
const QList<OwnerPage>& ownerPages();
/// The owner page shown as \a tabSheet, or null.
const OwnerPage* ownerPageOf(const QString& tabSheet);

/// The page of the document register.
inline const QString kRegisterTabSheet = QStringLiteral("cxTabSheetALLEGATI");

/// True for a file of the document register: not ".XML" (nor a name ending in "." alone), not
/// owned by a record (no owner prefix), not an office lock file. Compared ignoring case.
bool FileVisibileInRegistro(const QString& path);
/// The full paths of the register's files of \a folder (regular files), in name order.
QStringList registerFiles(const QString& folder);

/// The name \a wanted would take in \a folder: \a wanted itself when free, else the first free
/// "base (n).ext". With \a becomesPdf the name is also free when its ".PDF" form is. Compared
/// ignoring case. Example: "$ATT$007-pianta.jpg" with "$ATT$007-pianta.PDF" present →
/// "$ATT$007-pianta (1).jpg".
QString freeName(const QString& folder, const QString& wanted, bool becomesPdf);

/// What a command or a drop changed.
struct Outcome
{
    /// Files of the case folder were added, replaced or deleted: the case is modified even when
    /// no record was posted.
    bool folderChanged = false;
    QStringList added; ///< full paths of the files that are now in the folder
};

/// Where files were dropped on a page.
enum class DropPlace {
    RecordList, ///< the page's list of records: each file gets a new record
    Detail, ///< the current record's attachment list, or the photograph
};

/// Fits a photograph to the print size; false with the reason on failure.
using PhotoFitter = std::function<bool(const QString& path, QString* error)>;

/// The file commands of one open case.
class CaseFileCommands
{
public:
    /// \a datasets: the case's datasets (not owned); \a workFolder: the case folder.
    CaseFileCommands(const PraticaDatasets& datasets, const QString& workFolder);

    /// Replaces the print-size fitting of photographs (photofitting::AdattaImmagine by default).
    void setPhotoFitter(PhotoFitter fitter) { m_fitPhoto = std::move(fitter); }

    /// Copies \a source into the case folder as an attachment of record \a id of \a prefix
    /// (\a id -1: a free file of the register, under its own name); a picture (any extension but
    /// ".PDF") is decoded first and becomes a one-page PDF (ConvertiImmagineInPdf()). With
    /// \a owner, its current record gets STAMPAALLEGATI true and is posted. A picture that does
    /// not decode is refused, a conversion that fails leaves the copied picture; both with an
    /// error box and STAMPAALLEGATI unchanged.
    Outcome CopiaAllegato(qint64 id, const QString& source, const QString& prefix, dataset::DataSet* owner);

    /// Makes \a source the photograph of the current photo row, replacing the one it has; when
    /// the row is not printed on a whole page (PAGINAINTERA) and \a askToFit, asks
    /// kDomandaAdattaFoto (Yes by default) and fits it when the user answers Yes. With \a fit
    /// set (drops, which ask once) it fits without asking.
    Outcome CopiaFotoDocumentazione(const QString& source, bool askToFit, bool fit = false);

    // --- Append command ------------------------------------------------------------------------

    /// Attaches \a chosen to the current record of \a page (CopiaAllegato() with its IDUNICO,
    /// prefix and, but for the subjects, its dataset). Nothing without a current record.
    Outcome appendiAllegato(const OwnerPage& page, const QString& chosen);
    /// Adds \a chosen to the register under its own name.
    Outcome appendiRegistro(const QString& chosen);
    /// Gives the current photo row the photograph \a chosen (CopiaFotoDocumentazione(), asking
    /// about the fitting), then sets its DATA to LeggiDataExif() of \a chosen and posts it.
    Outcome appendiFoto(const QString& chosen);
    /// Takes \a chosen as the cover picture (IMMAGINEFSPZ) or as the signature (FIRMA).
    bool importaFrontespizio(const QString& chosen);
    bool importaFirma(const QString& chosen);

    // --- Delete command ------------------------------------------------------------------------

    /// Deletes the attachment or register file \a path without a question; only a file of the
    /// case folder. False when it was not deleted (it stays, silently).
    Outcome eliminaFile(const QString& path);
    /// Asks kDomandaEliminaFoto (No by default) and deletes the current photo row's photograph;
    /// the row stays.
    Outcome eliminaFoto();
    /// When the cover picture (signature) is set, asks kDomandaEliminaFrontespizio
    /// (kDomandaEliminaFirma), No by default, and clears it. True when cleared.
    bool eliminaFrontespizio();
    bool eliminaFirma();

    // --- Drops ---------------------------------------------------------------------------------

    /// Files \a paths dropped on the page \a tabSheet at \a place, in order. On an owner page a
    /// PDF or picture (".PDF", ".JPG", ".JPEG", ".BMP", ".PNG") is attached: on the record list
    /// each one first appends a record (the append command's defaults, \a tag as there) whose
    /// description field gets the file's name without extension; other files are ignored. On the
    /// photo page the question kDomandaAdattaFotoTrascinate (Yes by default) is asked once, before
    /// the first picture, and each picture becomes a photograph (on the record list of a new row
    /// whose DATA is LeggiDataExif() and NOTE the name). On the register page every file is
    /// copied under its own name. On the subjects page nothing happens without a subject; a page
    /// without a current record takes nothing on its detail.
    Outcome drop(const QString& tabSheet, DropPlace place, const QStringList& paths, int tag = 0);

private:
    dataset::DataSet* ownerDataSet(const OwnerPage& page) const;
    bool appendRecordNamed(const OwnerPage& page, const QString& source, int tag);
    bool fitPhoto(const QString& path);
    bool clearPicture(dataset::DataSet* set, const QString& fieldName, const QString& question);

    PraticaDatasets m_datasets;
    QString m_workFolder;
    PhotoFitter m_fitPhoto;
};

} // namespace caseattachments
