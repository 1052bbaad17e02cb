#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <vector>

class QPainter;

namespace dxf {

/**
 * A DXF drawing (ASCII DXF, any version dxflib reads) flattened into what is drawn.
 *
 * Read: LINE, LWPOLYLINE and POLYLINE (with bulges, open or closed), ARC, CIRCLE, TEXT, MTEXT
 * (paragraph breaks kept, other formatting codes dropped), INSERT of blocks (position, scale,
 * rotation, column and row arrays; nested). Colours: the entity's true colour, else its ACI index;
 * BYLAYER takes the layer's colour, BYBLOCK the colour of the insert; ACI 7 (white/black) is drawn
 * black on the white page. Layers that are off or frozen and paper-space entities are not drawn.
 * Other entities (hatches, dimensions, splines, images) are skipped.
 *
 * Coordinates are drawing units with y pointing up. The extents are those of what is drawn, not
 * the header's.
 *
 * Refused whole (no primitives, errorString() says why in Italian): a file dxflib cannot read or
 * one with nothing to draw, block
 * inserts nested more than MaxInsertDepth deep (a block inserting itself included), more than
 * MaxPrimitives drawn entities after the inserts are expanded, coordinates, sizes or angles that
 * are not finite numbers (beyond ±1e100 counts as not finite: an overflowing number is read as the
 * largest one), before or after the inserts' transforms.
 */
class Drawing
{
public:
    static constexpr int MaxInsertDepth = 16;
    static constexpr qsizetype MaxPrimitives = 2'000'000;
    /// The largest picture side render() makes, in pixels.
    static constexpr int MaxSide = 10'000;

    /// One thing drawn: a path (lines, arcs, circles, polylines) or a text, in drawing units.
    struct Primitive
    {
        QColor color;
        QPainterPath path; ///< empty for a text
        QString text; ///< lines separated by '\n'
        /// Text only: from the text's own space (baseline start at the origin, y up, 1 unit = the
        /// text height) to drawing units.
        QTransform place;
    };

    /// Reads the DXF file \a fileName; false (and errorString()) when it is refused.
    bool load(const QString& fileName);
    /// Reads a DXF held in memory.
    bool loadData(const QByteArray& data);

    const QString& errorString() const { return m_error; }
    bool isEmpty() const { return m_primitives.empty(); }
    const std::vector<Primitive>& primitives() const { return m_primitives; }
    /// The bounding box of what is drawn (y up); a null rectangle for an empty drawing.
    const QRectF& extents() const { return m_extents; }

    /// Draws the drawing onto \a painter through \a toDevice (drawing units to device pixels; the
    /// y flip included). Lines are one device pixel wide.
    void paint(QPainter& painter, const QTransform& toDevice) const;
    /// The transform that shows \a area (drawing units) in \a target (device pixels), y flipped
    /// and the area's aspect kept, centred.
    static QTransform fit(const QRectF& area, const QRectF& target);
    /// \a area drawn on white into a picture \a size pixels, each side cut to MaxSide.
    QImage render(const QRectF& area, QSize size) const;

private:
    friend class Builder;
    QString m_error;
    std::vector<Primitive> m_primitives;
    QRectF m_extents;
};

/// The colour of the AutoCAD colour index \a aci (1-255), black for 7 and anything unknown.
QColor aciColor(int aci);

} // namespace dxf
