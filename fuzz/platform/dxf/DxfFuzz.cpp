#include "platform/dxf/DxfDrawing.h"

#include <QByteArray>
#include <cmath>
#include <cstddef>
#include <cstdint>

// The input is the DXF file. Besides crashes, the target traps when a reading breaks the reader's
// promises: a refusal draws nothing and says why, a drawing has finite extents and stays under the cap.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    dxf::Drawing drawing;
    if (!drawing.loadData(text)) {
        if (!drawing.isEmpty() || drawing.errorString().isEmpty())
            __builtin_trap();
        return 0;
    }
    const QRectF e = drawing.extents();
    if (drawing.isEmpty() || !std::isfinite(e.width()) || !std::isfinite(e.height())
        || qsizetype(drawing.primitives().size()) > dxf::Drawing::MaxPrimitives)
        __builtin_trap();
    return 0;
}
