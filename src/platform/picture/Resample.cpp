#include "Resample.h"

#include <cstring>
#include <memory>
#include <mutex>
// glib, under vips, names a member "signals", which Qt defines as a keyword.
#undef signals
#include <vips/vips.h>

namespace picture {

namespace {

    bool initVips()
    {
        static std::once_flag once;
        static bool ok = false;
        std::call_once(once, [] {
            ok = vips_init("ardevo") == 0;
            // Images come from our own memory, which is freed after each call: an operation
            // cache holding on to them would be useless and would keep the memory alive.
            vips_cache_set_max(0);
            // One picture is one job: callers that have many spread them over the cores
            // themselves, and a pool of worker threads per picture would only multiply the
            // buffers held at the same time.
            vips_concurrency_set(1);
        });
        return ok;
    }

    struct Unref
    {
        void operator()(VipsImage* image) const { g_object_unref(image); }
    };
    using ImagePtr = std::unique_ptr<VipsImage, Unref>;

} // namespace

QImage resizeCubic(const QImage& source, QSize target)
{
    if (source.isNull() || target.isEmpty() || !initVips())
        return {};
    // Four bytes per pixel and no line padding is a layout vips takes as it is. Every band is
    // resampled alike, so the byte order of the channels does not matter and the opaque alpha
    // byte stays 255.
    const QImage input = source.convertToFormat(QImage::Format_RGB32);
    const int width = input.width();
    const int height = input.height();
    ImagePtr in(vips_image_new_from_memory(
        input.constBits(), size_t(input.sizeInBytes()), width, height, 4, VIPS_FORMAT_UCHAR));
    if (!in)
        return {};
    const double hscale = double(target.width()) / width;
    const double vscale = double(target.height()) / height;
    VipsImage* raw = nullptr;
    if (vips_resize(
            in.get(), &raw, hscale, "vscale", vscale, "kernel", VIPS_KERNEL_CUBIC, "gap", 0.0, nullptr)
        != 0)
        return {};
    ImagePtr resized(raw);
    // The resampler rounds the size it makes; settle the last pixel, should it differ, on the edge.
    if (resized->Xsize != target.width() || resized->Ysize != target.height()) {
        VipsImage* fitted = nullptr;
        if (vips_embed(resized.get(), &fitted, 0, 0, target.width(), target.height(), "extend",
                VIPS_EXTEND_COPY, nullptr)
            != 0)
            return {};
        resized.reset(fitted);
    }
    size_t size = 0;
    void* pixels = vips_image_write_to_memory(resized.get(), &size);
    if (!pixels)
        return {};
    QImage out(target, QImage::Format_RGB32);
    if (size_t(out.sizeInBytes()) == size)
        std::memcpy(out.bits(), pixels, size);
    else
        out = QImage();
    g_free(pixels);
    return out;
}

} // namespace picture
