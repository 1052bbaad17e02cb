/*
 * Builds DXF text in one growing byte array. Each building call appends groups, a code line
 * followed by a value line, and returns the builder, so a drawing reads as one chain from
 * section() through its entities to endsec() and end(). The order of calls is not checked and
 * nothing is closed automatically, which also lets a test use g() to write groups that no other
 * method would.
 */
#pragma once

// ASCII DXF written by the tests, group code by group code.

#include <QByteArray>
#include <QString>
#include <vector>

namespace dxftext {

class Dxf
{
public:
    Dxf& g(int code, const QString& value)
    {
        m_text += QByteArray::number(code) + '\n' + value.toUtf8() + '\n';
        return *this;
    }
    // Seventeen significant digits bring a double back exactly when the text is read.
    Dxf& g(int code, double value) { return g(code, QString::number(value, 'g', 17)); }
    Dxf& section(const char* name) { return g(0, "SECTION").g(2, name); }
    Dxf& endsec() { return g(0, "ENDSEC"); }
    // Writes a whole TABLES section, so no other section may be open. The tuples are name, colour,
    // flags.
    Dxf& layers(const std::vector<std::tuple<QString, int, int>>& layers)
    {
        section("TABLES").g(0, "TABLE").g(2, "LAYER").g(70, QString::number(layers.size()));
        for (const auto& [name, color, flags] : layers)
            g(0, "LAYER")
                .g(2, name)
                .g(70, QString::number(flags))
                .g(62, QString::number(color))
                .g(6, "CONTINUOUS");
        return g(0, "ENDTAB").endsec();
    }
    Dxf& block(const QString& name, double bx = 0, double by = 0)
    {
        return g(0, "BLOCK").g(8, "0").g(2, name).g(70, "0").g(10, bx).g(20, by).g(30, 0.0).g(3, name);
    }
    Dxf& endblk() { return g(0, "ENDBLK").g(8, "0"); }
    // Colour 256 means by layer and 0 means by block.
    Dxf& line(double x1, double y1, double x2, double y2, const QString& layer = "0", int color = 256)
    {
        return g(0, "LINE")
            .g(8, layer)
            .g(62, QString::number(color))
            .g(10, x1)
            .g(20, y1)
            .g(30, 0.0)
            .g(11, x2)
            .g(21, y2)
            .g(31, 0.0);
    }
    Dxf& circle(double x, double y, double r, const QString& layer = "0")
    {
        return g(0, "CIRCLE").g(8, layer).g(10, x).g(20, y).g(30, 0.0).g(40, r);
    }
    Dxf& arc(double x, double y, double r, double a1, double a2)
    {
        return g(0, "ARC").g(8, "0").g(10, x).g(20, y).g(30, 0.0).g(40, r).g(50, a1).g(51, a2);
    }
    Dxf& lwpolyline(const std::vector<std::tuple<double, double, double>>& vertices, bool closed)
    {
        g(0, "LWPOLYLINE").g(8, "0").g(90, QString::number(vertices.size())).g(70, closed ? "1" : "0");
        for (const auto& [x, y, bulge] : vertices) {
            g(10, x).g(20, y);
            // A bulge belongs to the vertex written just before it and shapes the side leaving
            // that vertex; 0, a straight side, is left out.
            if (bulge != 0)
                g(42, bulge);
        }
        return *this;
    }
    Dxf& text(double x, double y, double h, const QString& text)
    {
        return g(0, "TEXT").g(8, "0").g(10, x).g(20, y).g(30, 0.0).g(40, h).g(1, text);
    }
    Dxf& insert(const QString& name, double x, double y, double sx = 1, double sy = 1, double angle = 0,
        int cols = 1, int rows = 1, double colSp = 0, double rowSp = 0, const QString& layer = "0")
    {
        g(0, "INSERT").g(8, layer).g(2, name).g(10, x).g(20, y).g(30, 0.0).g(41, sx).g(42, sy).g(50, angle);
        // A plain insert omits the array groups. The entity stays open, so g() calls that follow
        // still belong to it.
        if (cols > 1 || rows > 1)
            g(70, QString::number(cols)).g(71, QString::number(rows)).g(44, colSp).g(45, rowSp);
        return *this;
    }
    // Returns by value, so the bytes outlive a temporary builder; a second call would add a second
    // EOF.
    QByteArray end() { return g(0, "EOF").m_text; }
    QByteArray raw() const { return m_text; }

private:
    QByteArray m_text;
};

} // namespace dxftext
