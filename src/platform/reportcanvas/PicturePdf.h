#pragma once

#include <QByteArray>
#include <QString>

/// A one-page PDF showing one picture: the page is the picture's width × height in pixels taken
/// as PDF units, and the picture fills it.
///
/// \a jpeg is a baseline or progressive JPEG of \a width × \a height pixels with \a components
/// 1 (grey) or 3 (colour); it is embedded as its own bytes (a DCT stream), so nothing is decoded
/// or compressed again. Returns the PDF's bytes, or an empty array with the reason in
/// \a errorString (Italian, ready to show) when the arguments do not describe such a picture or
/// the PDF library fails.
QByteArray picturePdf(
    const QByteArray& jpeg, int width, int height, int components, QString* errorString = nullptr);
