#pragma once

#include <QByteArray>
#include <exiv2/exiv2.hpp>
#include <string>

/// EXIF data written into test pictures with libexiv2. A test executable that includes this
/// links the EXIF library itself (pkg-config module exiv2).
namespace testexif {

/// \a jpeg with the EXIF tags given (an empty value leaves a tag out). \a xResolution above 0
/// writes XResolution in dots per inch.
inline QByteArray withExif(const QByteArray& jpeg, const std::string& dateTimeOriginal,
    const std::string& dateTime, int xResolution = 0)
{
    auto image = Exiv2::ImageFactory::open(
        reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), long(jpeg.size()));
    image->readMetadata();
    Exiv2::ExifData exif;
    if (!dateTimeOriginal.empty())
        exif["Exif.Photo.DateTimeOriginal"] = dateTimeOriginal;
    if (!dateTime.empty())
        exif["Exif.Image.DateTime"] = dateTime;
    if (xResolution > 0) {
        exif["Exif.Image.XResolution"] = Exiv2::Rational(xResolution, 1);
        exif["Exif.Image.ResolutionUnit"] = uint16_t(2);
    }
    image->setExifData(exif);
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf data = io.read(long(io.size()));
    return QByteArray(reinterpret_cast<const char*>(data.pData_), qsizetype(data.size_));
}

} // namespace testexif
