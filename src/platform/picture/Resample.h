#pragma once

#include <QImage>
#include <QSize>

/// \file
/// Resampling of pictures with the interpolating cubic kernel (Catmull-Rom, a = -0.5): when
/// reducing, the kernel is widened by the reduction factor, so every source pixel counts and a
/// sevenfold reduction does not alias; when enlarging, the same cubic interpolates. No box
/// pre-shrink is taken, whatever the factor.
namespace picture {

/// \a source resampled to exactly \a target (width and height each at least 1), as opaque RGB32.
/// A null image when \a source is null, \a target is empty or the resampler fails.
/// Thread-safe; the work of one call may itself run on several cores.
QImage resizeCubic(const QImage& source, QSize target);

} // namespace picture
