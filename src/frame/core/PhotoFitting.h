#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

/// \file
/// Photographs fitted to the print size: a photo is resampled (cubic kernel, picture::resizeCubic)
/// to be 150 mm wide at its own resolution, or 300 mm when it records exactly 72 dpi, and written
/// back as JPEG of picture::kJpegQuality with the same recorded resolution (so fitting it again
/// gives the same size). The resolution is the one its file records (LeggiDpiBitmap32(): rounded,
/// 96 when none).
namespace photofitting {

/// The size a photo of \a source pixels at \a dpi is fitted to:
/// f = W / 150 (W / 300 at 72 dpi) with W = width / dpi × 25.4 mm, and the size
/// round(width / f) × round(height / f), at least 1 × 1.
/// Examples: 4000 × 3000 at 96 dpi → 567 × 425; at 72 dpi → 850 × 638.
QSize targetSize(QSize source, int dpi);

/// Fits the photo \a path (a JPEG, or any picture the picture layer reads) to the print size and
/// writes it back under the same name through a temporary file renamed over it, so a failure
/// leaves the photo as it was. Returns false, with the Italian reason in \a error, when the photo
/// cannot be read, decoded, resampled or written; a missing file is not an error (true, nothing
/// done, as the photo has nothing to fit). Thread-safe.
bool AdattaImmagine(const QString& path, QString* error = nullptr);

/// A photo that could not be fitted.
struct Failure
{
    QString path;
    QString reason;
};

/// Called on the calling thread while adattaImmagini() works: \a done photos of \a total are
/// finished. It is called after each photo and every few tenths of a second in between, so a
/// user interface can move its progress bar and process its events meanwhile.
using Progress = std::function<void(int done, int total)>;

/// Fits every photo of \a paths (AdattaImmagine()) on worker threads, as many as the machine
/// has cores (at most \a maxThreads when above 0), while the memory of the pictures being worked
/// on stays bounded. Every photo is tried; returns those that failed, in the order of \a paths.
/// Blocks until all are done, calling \a progress meanwhile (may be empty).
QList<Failure> adattaImmagini(const QStringList& paths, const Progress& progress, int maxThreads = 0);

} // namespace photofitting
