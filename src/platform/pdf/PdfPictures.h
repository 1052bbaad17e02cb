#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <memory>

/**
 * The pictures a PDF offers: its pages rendered (poppler) and the images embedded in it (qpdf).
 *
 * Embedded images are found page after page, inside form XObjects too, each image object once, and
 * numbered from 1 in that order. Offered are those wider and higher than 10 pixels whose data is a
 * JPEG (the last filter is DCTDecode, any before it generic ones) or a bitmap (no filter or the generic ones:
 * Flate, LZW, run length, ASCII hex and 85) of 8 bits per component in DeviceGray or DeviceRGB
 * (also as ICCBased with 1 or 3 components). Others are skipped, so the numbers of the offered
 * ones can have gaps. Images above MaxPixels are skipped, and a bitmap whose data decodes past its
 * declared size is dropped while it decodes.
 *
 * Pages are rendered on white at the asked resolution, lowered so that the page stays within
 * MaxDpi and MaxPixels. A damaged PDF, or one that needs a password, offers nothing; no call
 * throws.
 */
class PdfPictures
{
public:
    static constexpr int MaxDpi = 300;
    static constexpr qint64 MaxPixels = 100'000'000;

    /// An embedded image offered.
    struct Image
    {
        int number = 0; ///< among all the embedded images found, from 1
        bool jpeg = false; ///< the data is a JPEG (kept as it is in `data`)
        QByteArray data; ///< the JPEG bytes; empty for a bitmap
        QImage image; ///< the decoded picture
    };

    PdfPictures();
    ~PdfPictures();
    PdfPictures(const PdfPictures&) = delete;
    PdfPictures& operator=(const PdfPictures&) = delete;

    /// Opens \a fileName; false when it is not a PDF that can be read without a password.
    bool open(const QString& fileName);
    int pageCount() const;
    /// Page \a index (from 0) at \a dpi, lowered to the caps; a null image on failure.
    QImage renderPage(int index, int dpi = 200) const;
    /// The embedded images offered (see the class).
    QList<Image> images() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
