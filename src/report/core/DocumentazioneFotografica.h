#pragma once

#include "report/core/ReportSession.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class ReportCanvas;

/// One photograph of the photo documentation, as read from the case folder.
struct FotoDocumentazione
{
    QString descrizione; ///< the caption, "Fotografia C.P - ..."
    bool paginaIntera = false; ///< printed alone on a page (landscape when wider than high)
    int progressivo = 0; ///< the half-page slot number (0 for a whole-page photograph)
    int width = 0; ///< pixels
    int height = 0;
    QByteArray jpeg; ///< the picture as JPEG bytes
};

/// Where one photograph goes.
struct PostoFoto
{
    int page = 0; ///< from 1
    bool landscape = false;
    /// 0: the whole page; 1: the upper half; 2: the lower half.
    int slot = 0;

    bool operator==(const PostoFoto&) const = default;
};

/// Gives the half-page slot numbers: a half-page photograph takes the next number; a whole-page
/// one makes the next number odd, so that the half-page photograph after it starts a page.
/// \a fotos keep their order.
void NumeraFotografie(QVector<FotoDocumentazione>& fotos);

/// The pages and slots of \a fotos (numbered by NumeraFotografie): an odd number is the upper
/// half of a new portrait page, an even one the lower half of the same page, a whole-page
/// photograph a page of its own. Example: half, whole, half → (1, upper), (2, whole), (3, upper).
QVector<PostoFoto> PostiFotografie(const QVector<FotoDocumentazione>& fotos);

/// The photographs of the three parallel lists of \a session (slCodAllegati, slDescFotografie,
/// slPaginaIntera), numbered. A photograph whose "<code>.JPG" file \a folder lacks, or that does
/// not decode, is left out and its file name added to \a skipped.
QVector<FotoDocumentazione> FotografieDaStampare(
    const ReportSession& session, const QString& folder, QStringList* skipped = nullptr);

/// The caption lines of a photograph: \a text word-wrapped to \a width in the current font,
/// at most three; when there are more, the third loses its last four characters and ends with
/// " ...".
QStringList RigheDidascalia(const ReportCanvas& report, const QString& text, double width);

/// Prints the photo documentation of \a fotos onto \a report (not begun yet) and returns the PDF;
/// empty, with the reason in \a error, on failure. Without photographs it is one empty page.
QByteArray CreaDocumentazioneFotograficaPDF(
    const QVector<FotoDocumentazione>& fotos, const QString& creator, QString* error = nullptr);
