/*
 * Resamples photos to a print width and writes them back as JPEG, one at a time or in a batch.
 * Both entry points run fitOne(), which reads, decodes, resamples to the size from targetSize(),
 * encodes and replaces the file. The batch runs it on a thread pool with a semaphore counted in
 * megapixels, so a large picture waits until enough of the budget is free. Workers record results
 * under one mutex while the calling thread reports progress and then collects the failures.
 */
#include "frame/core/PhotoFitting.h"

#include "frame/core/RoutineImmagini.h"
#include "platform/picture/Picture.h"
#include "platform/picture/Resample.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QSaveFile>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace photofitting {

namespace {

    // Pictures being worked on at the same time, in megapixels: about 4 bytes each while decoded,
    // so the batch stays well under a gigabyte however many cores there are.
    constexpr int kMegapixelBudget = 160;

    // The share of the budget a picture takes, from its pixel size rounded up to whole megapixels:
    // 4000 × 3000 gives 12, 4000 × 3001 gives 13. An unknown size counts as 1. The upper clamp
    // matters because a request above the whole budget could never be granted and would block its
    // worker for good.
    int megapixelsOf(const QByteArray& bytes)
    {
        QSize size;
        const picture::JpegFrame frame = picture::jpegFrame(bytes);
        if (frame.valid) {
            size = QSize(frame.width, frame.height);
        } else {
            QByteArray copy = bytes;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            size = QImageReader(&buffer).size();
        }
        const qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : 0;
        return int(std::clamp<qint64>((pixels + 999'999) / 1'000'000, 1, kMegapixelBudget));
    }

    // Fits one photo; with a budget, its share is held while the picture is in memory.
    bool fitOne(const QString& path, QSemaphore* budget, QString* error)
    {
        QFile file(path);
        if (!file.exists())
            return true;
        if (!file.open(QIODevice::ReadOnly)) {
            *error = testoErroreImmagine(path, picture::LoadError::Unreadable);
            return false;
        }
        const QByteArray bytes = file.readAll();
        file.close();
        const int share = budget ? megapixelsOf(bytes) : 0;
        if (budget)
            budget->acquire(share);
        // Gives the share back on every return below. It is declared before the pictures, so it is
        // destroyed after them and the share is freed only once their memory is.
        struct Release
        {
            QSemaphore* budget;
            int share;
            ~Release()
            {
                if (budget)
                    budget->release(share);
            }
        } release { budget, share };

        picture::LoadError loadError = picture::LoadError::None;
        picture::Picture photo = picture::Picture::fromBytes(bytes, &loadError);
        if (photo.isNull()) {
            *error = testoErroreImmagine(path, loadError);
            return false;
        }
        const QImage fitted
            = picture::resizeCubic(photo.image(), targetSize(photo.image().size(), LeggiDpiBitmap32(photo)));
        const int pixelsPerMetre = photo.pixelsPerMetre();
        photo = picture::Picture(); // the source pixels are no longer needed
        const QByteArray jpeg = picture::encodeJpeg(fitted, pixelsPerMetre);
        if (jpeg.isEmpty()) {
            *error
                = QStringLiteral("Impossibile ridimensionare la foto \"%1\"").arg(QFileInfo(path).fileName());
            return false;
        }
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(jpeg) != jpeg.size() || !out.commit()) {
            *error = QStringLiteral("Impossibile scrivere il file \"%1\"").arg(QFileInfo(path).fileName());
            return false;
        }
        return true;
    }

} // namespace

QSize targetSize(QSize source, int dpi)
{
    if (source.isEmpty() || dpi < 1)
        return {};
    // The source width cancels out, so the new width depends on the resolution alone and small
    // photos are enlarged: 200 × 100 at 96 dpi is 52.92 mm wide, the factor is 0.3528 and the
    // result 567 × 283.
    const double widthMm = source.width() / double(dpi) * 25.4;
    const double factor = dpi == 72 ? widthMm / 300 : widthMm / 150;
    // Half-way values go to the even neighbour, like the rounding the sizes were defined with.
    const int width = int(std::nearbyint(source.width() / factor));
    const int height = int(std::nearbyint(source.height() / factor));
    return QSize(qMax(1, width), qMax(1, height));
}

bool AdattaImmagine(const QString& path, QString* error)
{
    QString reason;
    const bool ok = fitOne(path, nullptr, &reason);
    if (error)
        *error = reason;
    return ok;
}

QList<Failure> adattaImmagini(const QStringList& paths, const Progress& progress, int maxThreads)
{
    const int total = int(paths.size());
    QList<QString> reasons(total);
    QList<bool> failed(total, false);
    std::atomic<int> done { 0 };
    QMutex mutex;
    QWaitCondition finished;
    QSemaphore budget(kMegapixelBudget);

    QThreadPool pool;
    const int cores = qMax(1, QThread::idealThreadCount());
    pool.setMaxThreadCount(maxThreads > 0 ? qMin(maxThreads, cores) : cores);
    for (int i = 0; i < total; ++i) {
        pool.start([&, i] {
            QString reason;
            const bool ok = fitOne(paths.at(i), &budget, &reason);
            // The count changes under the mutex that the waiting thread holds while it checks, so
            // a wake-up cannot fall between its check and its wait.
            QMutexLocker lock(&mutex);
            if (!ok) {
                failed[i] = true;
                reasons[i] = reason;
            }
            ++done;
            finished.wakeAll();
        });
    }
    // No count equals -1, so the first pass reports at once; an empty list gives progress(0, 0)
    // and ends.
    int reported = -1;
    while (true) {
        int now = 0;
        {
            QMutexLocker lock(&mutex);
            now = done.load();
            if (now < total && now == reported)
                finished.wait(&mutex, 200);
            now = done.load();
        }
        // Called with the mutex released, so a slow callback does not hold up the workers; photos
        // finished meanwhile show as one jump.
        if (progress)
            progress(now, total);
        reported = now;
        if (now == total)
            break;
    }
    // The last worker may still be leaving its task here; afterwards the lists can be read without
    // the lock.
    pool.waitForDone();

    QList<Failure> out;
    for (int i = 0; i < total; ++i) {
        if (failed.at(i))
            out.append({ paths.at(i), reasons.at(i) });
    }
    return out;
}

} // namespace photofitting
