#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

/// One page of a document of pictures: a JPEG placed in a rectangle of an A4 portrait page.
struct JpegPage
{
    QByteArray jpeg; ///< baseline or progressive JPEG, stored in the PDF as it is (DCTDecode)
    int pixelWidth = 0;
    int pixelHeight = 0;
    bool gray = false; ///< one component (DeviceGray) instead of three (DeviceRGB)
    QRectF rectMm; ///< where the picture goes, mm from the page's top-left corner
};

/// Writes \a pages as a PDF of A4 portrait pages (210 × 297 mm), one picture each, to
/// \a fileName (through a temporary file renamed over it). The JPEG bytes are embedded unchanged,
/// so the picture keeps the quality it was compressed with. No pages gives one empty page.
/// Returns false with the reason in \a error.
bool writeJpegPagesPdf(const QList<JpegPage>& pages, const QString& fileName, QString* error = nullptr);
