/*
 * Turns DXF data into a flat list of coloured paths and texts, then measures and paints it.
 * Drawing::loadData() checks the counts the data declares and lets dxflib call back into Builder,
 * which stores layers, blocks and unexpanded entities. When reading has ended, Builder::build()
 * walks the model entities, follows inserts recursively and appends primitives straight to the
 * Drawing. Names of layers and blocks are looked up during that walk, so their order in the file
 * does not matter. Bad numbers and excess entities are recorded as flags while reading and refuse
 * the whole drawing later. fit(), paint() and render() work on the finished result.
 */
#include "platform/dxf/DxfDrawing.h"

#include <QFile>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QStringList>
#include <QtMath>
#include <cctype>
#include <cmath>
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#include <exception>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace dxf {

namespace {

    // These two colour numbers are references, not palette entries. colorOf() must resolve them
    // before it calls aciColor(), which would return black for both.
    constexpr int kByBlock = 0;
    constexpr int kByLayer = 256;

    // dxflib reads an overflowing number as the largest double, and Qt's paths drop points beyond
    // 1e128: anything past this is taken as not finite.
    constexpr double kLargest = 1e100;

    bool valid(double v) { return std::isfinite(v) && std::abs(v) <= kLargest; }

    const QString kUnreadable
        = QStringLiteral("Il file non è un disegno DXF leggibile o non contiene nulla da disegnare");
    // expand() fills %1 with Drawing::MaxInsertDepth, while the figure in kTooMany is written out
    // and has to follow Drawing::MaxPrimitives by hand.
    const QString kTooDeep = QStringLiteral("Il disegno contiene blocchi annidati oltre %1 livelli");
    const QString kTooMany = QStringLiteral("Il disegno contiene più di 2.000.000 di entità");
    const QString kNotFinite = QStringLiteral("Il disegno contiene coordinate non valide");

    // An entity as read, before the inserts are expanded.
    struct Entity
    {
        // One struct serves every kind, and kind decides which fields count. For Text and Insert,
        // center is the insertion point and angle1 the rotation; for Arc the two angles are the
        // ends, in degrees.
        enum class Kind { Line, Polyline, Arc, Circle, Text, Insert } kind = Kind::Line;
        std::string layer;
        int color = kByLayer;
        // Any value from 0 up is a 24-bit colour that overrides color; -1 means none was given.
        int color24 = -1;
        std::vector<QPointF> points;
        // Parallel to points: bulges[i] shapes the segment that leaves points[i], and the last one
        // shapes the closing segment.
        std::vector<double> bulges;
        bool closed = false;
        QPointF center;
        double radius = 0;
        double angle1 = 0;
        double angle2 = 0;
        QString text;
        double height = 0;
        std::string block;
        double sx = 1;
        double sy = 1;
        int cols = 1;
        int rows = 1;
        double colSp = 0;
        double rowSp = 0;
    };

    struct Layer
    {
        int color = 7;
        bool visible = true;
    };

    struct Block
    {
        // The point of the block that lands on the insertion point; expand() subtracts it before
        // scaling and rotating.
        QPointF base;
        std::vector<Entity> entities;
    };

    // Reads the bytes as UTF-8 and, if a replacement character turns up, reads the whole string
    // again as Latin-1. A lone byte 0xE8 is not valid UTF-8, so it comes out as "è". The drawing
    // codes are replaced afterwards in either case: "%%C50" becomes "⌀50".
    QString decode(const std::string& s)
    {
        const QByteArray bytes = QByteArray::fromStdString(s);
        QString text = QString::fromUtf8(bytes);
        if (text.contains(QChar::ReplacementCharacter))
            text = QString::fromLatin1(bytes);
        text.replace(QLatin1String("%%c"), QStringLiteral("⌀"), Qt::CaseInsensitive)
            .replace(QLatin1String("%%d"), QStringLiteral("°"), Qt::CaseInsensitive)
            .replace(QLatin1String("%%p"), QStringLiteral("±"), Qt::CaseInsensitive);
        return text;
    }

    // MTEXT: "\P" breaks the paragraph; groups and the other formatting codes are dropped.
    QString plainMText(const QString& raw)
    {
        QString out;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const QChar c = raw[i];
            if (c == u'{' || c == u'}')
                continue;
            // A backslash at the very end has no code after it and is kept as an ordinary
            // character.
            if (c != u'\\' || i + 1 >= raw.size()) {
                out.append(c);
                continue;
            }
            const QChar code = raw[++i];
            if (code == u'P' || code == u'p') {
                out.append(u'\n');
            } else if (code == u'\\' || code == u'{' || code == u'}') {
                out.append(code);
            } else if (QStringLiteral("fFHhCcTtQqWwAaSs").contains(code)) {
                // These codes carry an argument that runs to the semicolon, so "\H2.5;Abc" gives
                // "Abc". Without a semicolon the rest of the text is dropped. A code in none of
                // the branches loses just its backslash and letter.
                const qsizetype end = raw.indexOf(u';', i);
                if (end < 0)
                    break;
                // Stacked text is the one argument that is shown: "\S1^2;" and "\S1#2;" both give
                // "1/2".
                if (code == u'S' || code == u's')
                    out.append(raw.mid(i + 1, end - i - 1).replace(u'^', u'/').replace(u'#', u'/'));
                i = end;
            }
        }
        return out;
    }

} // namespace

/// Collects what dxflib reads, then expands the inserts into the drawing's primitives.
class Builder final : public DL_CreationAdapter
{
public:
    explicit Builder(Drawing& drawing)
        : m_drawing(drawing)
    {
    }

    bool finiteSoFar() const { return m_finite; }
    bool build();

    void addLayer(const DL_LayerData& data) override
    {
        Layer layer;
        // The sign of the colour number carries visibility: -3 is a hidden layer of colour 3,
        // hence the abs() here and the sign test below. A layer name met twice keeps the last
        // definition.
        const int color = attributes.getColor();
        layer.color = std::abs(color);
        layer.visible = !data.off && color >= 0 && !(data.flags & 1);
        m_layers[data.name] = layer;
    }
    void addBlock(const DL_BlockData& data) override
    {
        check({ data.bpx, data.bpy, data.bpz });
        Block& block = m_blocks[data.name];
        // A block defined again under the same name starts empty; otherwise its entities would be
        // added to those of the earlier definition.
        block = Block {};
        block.base = QPointF(data.bpx, data.bpy);
        // Later entities go to this block until endBlock(). The pointer stays good while further
        // blocks are added, because std::map does not move its elements.
        m_current = &block.entities;
        // Matching the prefix also covers numbered names such as "*Paper_Space0". While the flag
        // is set, add() drops what it is given.
        m_inPaper = QString::fromStdString(data.name).startsWith(
            QLatin1String("*Paper_Space"), Qt::CaseInsensitive);
    }
    void endBlock() override
    {
        m_current = &m_model;
        m_inPaper = false;
    }
    void addLine(const DL_LineData& d) override
    {
        // z is checked although just x and y are kept. The check also runs before add() decides
        // whether to drop the entity, so a bad number in paper space refuses the drawing too.
        check({ d.x1, d.y1, d.z1, d.x2, d.y2, d.z2 });
        Entity e = entity(Entity::Kind::Line);
        e.points = { QPointF(d.x1, d.y1), QPointF(d.x2, d.y2) };
        add(std::move(e));
    }
    void addPolyline(const DL_PolylineData& d) override
    {
        check({ d.elevation });
        Entity e = entity(Entity::Kind::Polyline);
        e.closed = d.flags & 1;
        // Empty when add() dropped the polyline, which makes addVertex() ignore its vertices as
        // well.
        m_polyline = add(std::move(e));
    }
    void addVertex(const DL_VertexData& d) override
    {
        check({ d.x, d.y, d.z, d.bulge });
        if (!m_polyline)
            return;
        Entity& e = m_current->at(*m_polyline);
        // Points and bulges must grow together, since expand() indexes one by the other.
        e.points.emplace_back(d.x, d.y);
        e.bulges.push_back(d.bulge);
    }
    void addArc(const DL_ArcData& d) override
    {
        check({ d.cx, d.cy, d.cz, d.radius, d.angle1, d.angle2 });
        Entity e = entity(Entity::Kind::Arc);
        e.center = QPointF(d.cx, d.cy);
        e.radius = d.radius;
        e.angle1 = d.angle1;
        e.angle2 = d.angle2;
        add(std::move(e));
    }
    void addCircle(const DL_CircleData& d) override
    {
        check({ d.cx, d.cy, d.cz, d.radius });
        Entity e = entity(Entity::Kind::Circle);
        e.center = QPointF(d.cx, d.cy);
        e.radius = d.radius;
        add(std::move(e));
    }
    void addText(const DL_TextData& d) override
    {
        check({ d.ipx, d.ipy, d.ipz, d.height, d.angle });
        Entity e = entity(Entity::Kind::Text);
        e.center = QPointF(d.ipx, d.ipy);
        e.height = d.height;
        e.angle1 = d.angle;
        e.text = decode(d.text);
        add(std::move(e));
    }
    // A long MTEXT arrives in pieces before addMText() brings the last one. They are joined as raw
    // bytes and decoded once, so a UTF-8 character split between two pieces survives.
    void addMTextChunk(const std::string& text) override { m_mtext += text; }
    void addMText(const DL_MTextData& d) override
    {
        check({ d.ipx, d.ipy, d.ipz, d.height, d.angle });
        Entity e = entity(Entity::Kind::Text);
        e.center = QPointF(d.ipx, d.ipy);
        e.height = d.height;
        // Converted because expand() hands angle1 to QTransform::rotate(), which takes degrees.
        e.angle1 = qRadiansToDegrees(d.angle);
        e.text = plainMText(decode(m_mtext + d.text));
        // Without this the next MTEXT would begin with the text of this one.
        m_mtext.clear();
        // MTEXT is placed by its top-left corner.
        e.center.ry() -= d.height;
        add(std::move(e));
    }
    void addInsert(const DL_InsertData& d) override
    {
        check({ d.ipx, d.ipy, d.ipz, d.sx, d.sy, d.sz, d.angle, d.colSp, d.rowSp });
        Entity e = entity(Entity::Kind::Insert);
        e.block = d.name;
        e.center = QPointF(d.ipx, d.ipy);
        e.sx = d.sx;
        e.sy = d.sy;
        e.angle1 = d.angle;
        // A count of 0 or less still means one copy; the loops in expand() would otherwise draw
        // nothing.
        e.cols = std::max(1, d.cols);
        e.rows = std::max(1, d.rows);
        e.colSp = d.colSp;
        e.rowSp = d.rowSp;
        add(std::move(e));
    }

private:
    // Only records the failure: reading goes on, nothing sets the flag back to true, and build()
    // refuses the drawing.
    void check(std::initializer_list<double> values)
    {
        for (double v : values) {
            if (!valid(v))
                m_finite = false;
        }
    }
    // Starts each stored entity with the layer and colours dxflib holds at that moment. Resetting
    // m_polyline here makes vertices that follow another entity go nowhere instead of into an
    // older polyline.
    Entity entity(Entity::Kind kind)
    {
        m_polyline.reset();
        Entity e;
        e.kind = kind;
        e.layer = attributes.getLayer();
        e.color = attributes.getColor();
        e.color24 = attributes.getColor24();
        return e;
    }
    // Stores the entity in the current list and returns its index there, or nothing when it is
    // dropped. Entity number 2,000,000 is still kept; the next one sets m_tooMany, which build()
    // tests before expanding anything.
    std::optional<size_t> add(Entity&& e)
    {
        if (m_inPaper || attributes.isInPaperSpace())
            return std::nullopt;
        // Each read entity counts, so that a file of endless empty entities stops too.
        if (++m_read > Drawing::MaxPrimitives) {
            m_tooMany = true;
            return std::nullopt;
        }
        m_current->push_back(std::move(e));
        return m_current->size() - 1;
    }

    // What an entity inherits from the inserts around it. expand() makes a new one for each
    // insert, and depth 0 is the model itself.
    struct Context
    {
        QTransform transform;
        // The insert's colour, already resolved, so BYBLOCK works through several levels of
        // nesting.
        QColor byBlock;
        std::string layer; ///< the insert's layer, for entities of blocks on layer "0"
        int depth = 0;
    };
    bool expand(const std::vector<Entity>& entities, const Context& context);
    QColor colorOf(const Entity& e, const Context& context, const Layer* layer) const;
    void addPrimitive(QColor color, QPainterPath path, const QTransform& t);

    Drawing& m_drawing;
    std::map<std::string, Layer> m_layers;
    std::map<std::string, Block> m_blocks;
    std::vector<Entity> m_model;
    // Points to m_model or to the entities of the block being read, and is never null.
    std::vector<Entity>* m_current = &m_model;
    std::optional<size_t> m_polyline;
    std::string m_mtext;
    bool m_inPaper = false;
    bool m_finite = true;
    bool m_tooMany = false;
    // m_read counts entities while reading and m_count counts them while expanding, each against
    // the same limit. A small file can pass the first and fail the second through its inserts.
    qsizetype m_read = 0;
    qsizetype m_count = 0;
    // Left empty when no specific reason is known; loadData() then reports kUnreadable.
    QString m_error;
    friend class Drawing;
};

namespace {

    // Appends the segment from the path's current point to \a to, an arc when \a bulge is not 0.
    void bulgeTo(QPainterPath& path, const QPointF& to, double bulge)
    {
        const QPointF from = path.currentPosition();
        const QPointF d = to - from;
        const double chord = std::hypot(d.x(), d.y());
        // A straight segment would need an infinite radius, and two equal points give no direction
        // to divide by.
        if (std::abs(bulge) < 1e-9 || chord == 0) {
            path.lineTo(to);
            return;
        }
        // A bulge is the tangent of a quarter of the arc's angle, positive for counterclockwise.
        // From (0,0) to (2,0) with bulge 0.4142, theta is 90 degrees, the radius 1.414 and the
        // centre (1,1).
        const double theta = 4 * std::atan(bulge);
        const double radius = chord / (2 * std::sin(std::abs(theta) / 2));
        const QPointF normal(-d.y() / chord, d.x() / chord);
        // The tangent keeps its sign, so the centre lies left of the chord for a small positive
        // bulge and right of it for a small negative one, and changes side once the arc exceeds a
        // half circle.
        const QPointF center = (from + to) / 2 + normal * ((chord / 2) / std::tan(theta / 2));
        const double start = qRadiansToDegrees(std::atan2(from.y() - center.y(), from.x() - center.x()));
        // The path is in y-up units while Qt measures its angles in y-down ones: both are mirrored.
        path.arcTo(QRectF(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius), -start,
            -qRadiansToDegrees(theta));
    }

} // namespace

// The order matters: a true colour wins, then the two references, then the entity's own index. An
// undeclared layer counts as colour 7.
QColor Builder::colorOf(const Entity& e, const Context& context, const Layer* layer) const
{
    if (e.color24 >= 0)
        return QColor::fromRgb(QRgb(0xff000000u | unsigned(e.color24 & 0xffffff)));
    if (e.color == kByBlock)
        return context.byBlock;
    if (e.color == kByLayer)
        return aciColor(layer ? layer->color : 7);
    return aciColor(std::abs(e.color));
}

void Builder::addPrimitive(QColor color, QPainterPath path, const QTransform& t)
{
    // QPainterPath drops points that are not finite, so they are looked for before mapping.
    const QRectF box = t.mapRect(path.boundingRect());
    if (!valid(box.left()) || !valid(box.top()) || !valid(box.right()) || !valid(box.bottom()))
        m_finite = false;
    Drawing::Primitive p;
    p.color = color;
    p.path = t.map(path);
    m_drawing.m_primitives.push_back(std::move(p));
}

// Appends the primitives of one entity list and calls itself for inserts. False means a limit was
// hit and m_error is set; every level then returns at once, leaving the partial result for
// loadData() to clear.
bool Builder::expand(const std::vector<Entity>& entities, const Context& context)
{
    for (const Entity& e : entities) {
        // Counted before the layer test, so hidden entities and the inserts themselves use up the
        // limit too.
        if (++m_count > Drawing::MaxPrimitives) {
            m_error = kTooMany;
            return false;
        }
        // An entity on layer "0" inside a block takes the insert's layer, for visibility as well
        // as colour. context.layer was resolved the same way one level up, so the rule passes
        // through nested blocks.
        const std::string& layerName = (context.depth > 0 && e.layer == "0") ? context.layer : e.layer;
        const auto found = m_layers.find(layerName);
        const Layer* layer = found == m_layers.end() ? nullptr : &found->second;
        // For an insert on a hidden layer this skips the whole content of the block, whatever
        // layers its entities name.
        if (layer && !layer->visible)
            continue;
        const QColor color = colorOf(e, context, layer);
        switch (e.kind) {
        case Entity::Kind::Line: {
            QPainterPath path(e.points[0]);
            path.lineTo(e.points[1]);
            addPrimitive(color, path, context.transform);
            break;
        }
        case Entity::Kind::Polyline: {
            if (e.points.empty())
                break;
            QPainterPath path(e.points[0]);
            for (size_t i = 1; i < e.points.size(); ++i)
                bulgeTo(path, e.points[i], e.bulges[i - 1]);
            // The bulge of the last vertex belongs to the segment back to the first. A single
            // vertex has nothing to close.
            if (e.closed && e.points.size() > 1)
                bulgeTo(path, e.points[0], e.bulges.back());
            addPrimitive(color, path, context.transform);
            break;
        }
        case Entity::Kind::Arc: {
            const QRectF box(e.center.x() - e.radius, e.center.y() - e.radius, 2 * e.radius, 2 * e.radius);
            // Arcs run counterclockwise from angle1 to angle2. From 350 to 10 degrees, fmod gives
            // -340 and the sweep becomes 20; equal angles give a full circle.
            double sweep = std::fmod(e.angle2 - e.angle1, 360.0);
            if (sweep <= 0)
                sweep += 360;
            QPainterPath path;
            // Qt counts angles for a y-down plane, so both start and sweep are negated to suit
            // y-up coordinates.
            path.arcMoveTo(box, -e.angle1);
            path.arcTo(box, -e.angle1, -sweep);
            addPrimitive(color, path, context.transform);
            break;
        }
        case Entity::Kind::Circle: {
            QPainterPath path;
            path.addEllipse(e.center, e.radius, e.radius);
            addPrimitive(color, path, context.transform);
            break;
        }
        case Entity::Kind::Text: {
            if (e.text.isEmpty() || e.height <= 0)
                break;
            // Texts bypass addPrimitive() and its range check; a position out of range is caught
            // by the test on the extents in loadData().
            Drawing::Primitive p;
            p.color = color;
            p.text = e.text;
            // QTransform applies the last call first: the unit-high text is scaled to its height,
            // turned, moved to its place, and then carried through the surrounding inserts.
            p.place = QTransform()
                          .translate(e.center.x(), e.center.y())
                          .rotate(e.angle1)
                          .scale(e.height, e.height)
                * context.transform;
            m_drawing.m_primitives.push_back(std::move(p));
            break;
        }
        case Entity::Kind::Insert: {
            const auto block = m_blocks.find(e.block);
            // An unknown or empty block draws nothing. This comes before the depth test, so such
            // an insert is no error even at the deepest level.
            if (block == m_blocks.end() || block->second.entities.empty())
                break;
            // Entities at depth 16 are still drawn, but an insert among them is refused. This is
            // also what ends a block that inserts itself.
            if (context.depth + 1 > Drawing::MaxInsertDepth) {
                m_error = kTooDeep.arg(Drawing::MaxInsertDepth);
                return false;
            }
            Context inner;
            inner.byBlock = color;
            inner.layer = layerName;
            inner.depth = context.depth + 1;
            // The insert's own count covers the first copy, so a 10 by 10 array adds 99 more,
            // besides the entities inside every copy.
            for (int r = 0; r < e.rows; ++r) {
                for (int c = 0; c < e.cols; ++c) {
                    // Every copy of an array counts, so that a vast array of a small block stops.
                    if (c + r > 0 && ++m_count > Drawing::MaxPrimitives) {
                        m_error = kTooMany;
                        return false;
                    }
                    // Read from the last call up: base point to the origin, scale, array offset,
                    // rotation, position. The spacing is therefore rotated but not scaled. With
                    // base (1,0), scale 2, column spacing 5, rotation 90 and position (10,0),
                    // block point (2,0) in the second column goes to (2,0), (7,0), (0,7) and ends
                    // at (10,7).
                    inner.transform = QTransform()
                                          .translate(e.center.x(), e.center.y())
                                          .rotate(e.angle1)
                                          .translate(c * e.colSp, r * e.rowSp)
                                          .scale(e.sx, e.sy)
                                          .translate(-block->second.base.x(), -block->second.base.y())
                        * context.transform;
                    if (!expand(block->second.entities, inner))
                        return false;
                }
            }
            break;
        }
        }
    }
    return true;
}

// To be called once dxflib has finished, when all layers and blocks are known. Flags set during
// reading are tested first, so no expansion starts from bad numbers.
bool Builder::build()
{
    if (m_tooMany) {
        m_error = kTooMany;
        return false;
    }
    if (!m_finite) {
        m_error = kNotFinite;
        return false;
    }
    Context top;
    // Outside any block BYBLOCK has no insert to refer to and falls back to black.
    top.byBlock = aciColor(7);
    if (!expand(m_model, top))
        return false;
    // Tested again because addPrimitive() may have cleared the flag while expand() still returned
    // true.
    if (!m_finite)
        m_error = kNotFinite;
    return m_finite;
}

namespace {

    // The box a text takes in its own space: 0.6 of the height per character, 1.4 per line.
    QRectF textBox(const QString& text)
    {
        // An estimate that needs no font. The first baseline is at 0 with its top at 1, and
        // further lines go down: "ab" above "abcd" gives a box 2.4 wide from -1.4 to 1.
        const QStringList lines = text.split(u'\n');
        qsizetype longest = 0;
        for (const QString& line : lines)
            longest = std::max(longest, line.size());
        return QRectF(0, -1.4 * (lines.size() - 1), 0.6 * double(longest), 1 + 1.4 * (lines.size() - 1));
    }

} // namespace

namespace {

    // dxflib sizes its buffers for polyline vertices, spline points, leader vertices and hatch loops
    // by the counts the file declares. A count larger than the file's number of lines cannot be
    // honest; such a file is refused before it reaches dxflib. Every line is read as a possible group
    // code, so that no misaligned pair slips through.
    bool countsFitTheFile(const QByteArray& data)
    {
        const QList<QByteArray> lines = data.split('\n');
        // Each counted item takes at least one line of its own, so an honest count stays within
        // this number.
        const qint64 limit = lines.size();
        QByteArray entity;
        // Advances by one line, not by pairs, so each line is tried as a code with the following
        // line as its value.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            bool isCode = false;
            const int code = lines[i].trimmed().toInt(&isCode);
            if (!isCode)
                continue;
            const QByteArray value = lines[i + 1].trimmed();
            // Only a name starts an entity: a "0" that is a value followed by a number does not.
            if (code == 0 && !value.isEmpty() && std::isalpha(static_cast<unsigned char>(value[0]))) {
                entity = value;
                continue;
            }
            // The same code means something else in other entities, which is why it is tested
            // together with the last entity name seen.
            const bool counted = (entity == "LWPOLYLINE" && code == 90)
                || (entity == "SPLINE" && (code == 72 || code == 73 || code == 74))
                || (entity == "LEADER" && code == 76)
                || (entity == "HATCH" && (code == 91 || code == 93 || code == 97 || code == 98));
            if (!counted)
                continue;
            bool ok = false;
            const qint64 count = value.toLongLong(&ok);
            // A count that is negative, or that does not parse or fit in 64 bits, is refused like
            // one that is too large.
            if (!ok || count < 0 || count > limit)
                return false;
        }
        return true;
    }

} // namespace

bool Drawing::load(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // Drops the drawing loaded before, so a failed load() leaves the same empty state as a
        // failed loadData().
        m_primitives.clear();
        m_extents = {};
        m_error = kUnreadable;
        return false;
    }
    return loadData(file.readAll());
}

bool Drawing::loadData(const QByteArray& data)
{
    // The object can be loaded again. Builder appends to this vector directly, so it has to be
    // empty first.
    m_primitives.clear();
    m_extents = {};
    m_error.clear();
    Builder builder(*this);
    bool read = false;
    if (countsFitTheFile(data)) {
        try {
            std::istringstream stream(data.toStdString());
            DL_Dxf reader;
            read = reader.in(stream, &builder);
        } catch (const std::exception&) {
            // An exception during reading, one thrown by a Builder callback included, ends as an
            // unreadable file.
            read = false;
        }
    }
    if (read && builder.build() && !m_primitives.empty()) {
        for (const Primitive& p : m_primitives) {
            const QRectF box = p.text.isEmpty() ? p.path.boundingRect() : p.place.mapRect(textBox(p.text));
            // isNull() needs both sides to be 0, so the flat box of a horizontal line is kept and
            // united with the next.
            m_extents = m_extents.isNull() ? box : m_extents.united(box);
        }
        if (valid(m_extents.left()) && valid(m_extents.top()) && valid(m_extents.right())
            && valid(m_extents.bottom()) && std::isfinite(m_extents.width())
            && std::isfinite(m_extents.height()))
            return true;
        builder.m_error = kNotFinite;
    }
    // No specific error remains when the counts were refused, dxflib failed or nothing was drawn.
    m_error = builder.m_error.isEmpty() ? kUnreadable : builder.m_error;
    m_primitives.clear();
    m_extents = {};
    return false;
}

void Drawing::paint(QPainter& painter, const QTransform& toDevice) const
{
    painter.save();
    QFont font(QStringLiteral("Liberation Sans"));
    // Tied to the 0.01 scale below: 100 pixels times 0.01 make the one unit that Primitive::place
    // expects.
    font.setPixelSize(100);
    painter.setFont(font);
    painter.setBrush(Qt::NoBrush);
    // Glyphs are drawn y-down at 100 pixels to the em; the text space is y-up at 1 unit.
    const QTransform glyphs = QTransform::fromScale(0.01, -0.01);
    for (const Primitive& p : m_primitives) {
        // Width 0 is a cosmetic pen in Qt, one device pixel wide under any transform.
        QPen pen(p.color, 0);
        painter.setPen(pen);
        if (p.text.isEmpty()) {
            // Replaces the painter's transform instead of adding to it, so toDevice has to be
            // complete; restore() brings the caller's back.
            painter.setTransform(toDevice);
            painter.drawPath(p.path);
            continue;
        }
        painter.setTransform(glyphs * p.place * toDevice);
        const QStringList lines = p.text.split(u'\n');
        // A step of 140 pixels is the 1.4 line spacing of textBox(); the two must change together
        // or the extents no longer match the text.
        for (qsizetype i = 0; i < lines.size(); ++i)
            painter.drawText(QPointF(0, 140.0 * double(i)), lines[i]);
    }
    painter.restore();
}

QTransform Drawing::fit(const QRectF& area, const QRectF& target)
{
    const double w = std::max(area.width(), 1e-9);
    const double h = std::max(area.height(), 1e-9);
    double scale = std::min(target.width() / w, target.height() / h);
    // An empty target gives scale 0, which would make the transform impossible to invert.
    if (!std::isfinite(scale) || scale <= 0)
        scale = 1;
    // The last call applies first: the area's centre moves to the origin, is scaled with y
    // flipped, and goes to the target's centre. An area of 200 by 100 in 800 by 600 is scaled by 4
    // and fills 800 by 400.
    return QTransform()
        .translate(target.center().x(), target.center().y())
        .scale(scale, -scale)
        .translate(-area.center().x(), -area.center().y());
}

QImage Drawing::render(const QRectF& area, QSize size) const
{
    // Each side is limited separately, so 20000 by 5000 becomes 10000 by 5000; fit() still keeps
    // the drawing's proportions inside it.
    size = size.boundedTo(QSize(MaxSide, MaxSide)).expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paint(painter, fit(area, QRectF(QPointF(0, 0), QSizeF(size))));
    return image;
}

QColor aciColor(int aci)
{
    static const QRgb basic[] = { 0x000000, 0xff0000, 0xffff00, 0x00ff00, 0x00ffff, 0x0000ff, 0xff00ff,
        0x000000, 0x808080, 0xc0c0c0 };
    if (aci >= 0 && aci <= 9)
        return QColor::fromRgb(basic[aci]);
    if (aci >= 250 && aci <= 255) {
        const int grey = 51 + (aci - 250) * 41;
        return QColor(grey, grey, grey);
    }
    if (aci < 10 || aci > 249)
        return Qt::black;
    // The wheel: 24 hues of 15 degrees, each in five shades, full and pale.
    static const double values[] = { 1.0, 1.0, 0.8, 0.8, 0.6, 0.6, 0.5, 0.5, 0.3, 0.3 };
    // Even last digits are fully saturated, odd ones half. For 53 the hue is (5 - 1) * 15 = 60 and
    // the shade 3, a pale yellow of saturation 0.5 and value 0.8.
    const int hue = ((aci / 10) - 1) * 15;
    const int shade = aci % 10;
    return QColor::fromHsvF(hue / 360.0, shade % 2 ? 0.5 : 1.0, values[shade]);
}

} // namespace dxf
