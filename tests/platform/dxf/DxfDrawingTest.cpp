/*
 * Checks dxf::Drawing from the outside: each test builds DXF text in memory with dxftext::Dxf,
 * passes it to loadData() and compares what comes back. One table of cases holds drawings that
 * load, judged by their extents, and another holds drawings refused whole, judged by the error
 * message and an empty result. Single tests add colours, MTEXT clean-up, the deepest nesting
 * accepted and rendered pixels. Extents are in drawing units with y up, whereas row 0 of a
 * rendered image is its top.
 */
#include "platform/dxf/DxfDrawing.h"

#include "DxfText.h"

#include <QImage>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

using dxftext::Dxf;

// A rectangle compared to two decimals, printed readably.
std::string box(const QRectF& r)
{
    // In drawing units top() is the smaller y, so the first pair is the lower left corner: a line
    // from (1, 2) to (11, 7) gives "(1.00, 2.00) - (11.00, 7.00)".
    return QStringLiteral("(%1, %2) - (%3, %4)")
        .arg(r.left(), 0, 'f', 2)
        .arg(r.top(), 0, 'f', 2)
        .arg(r.right(), 0, 'f', 2)
        .arg(r.bottom(), 0, 'f', 2)
        .toStdString();
}

struct ExtentsCase
{
    // Also becomes the gtest case name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    QByteArray dxf;
    const char* extents;
};

// Lets gtest print a failing case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const ExtentsCase& c) { return os << c.name; }

class DxfExtents : public ::testing::TestWithParam<ExtentsCase>
{
};

TEST_P(DxfExtents, AreThoseOfWhatIsDrawn)
{
    dxf::Drawing drawing;
    ASSERT_TRUE(drawing.loadData(GetParam().dxf)) << drawing.errorString().toStdString();
    EXPECT_EQ(box(drawing.extents()), GetParam().extents);
}

// Leaves the section open for the caller to fill and close. section() returns a reference to the
// temporary builder, so the result is moved out by value before that temporary dies.
Dxf entities() { return std::move(Dxf().section("ENTITIES")); }

// A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle: counterclockwise
// from (0, 0) to (10, 0) it has radius 5 and dips to y = -5. On the last vertex of a closed
// polyline it bends the side back to the first. The nested inserts put the line at x 0..2 after
// scaling, 10..12 in B and 110..112 in the model. The array has centres at x 0..20 and y 0..5,
// widened by the radius 1. Layer flag 1 means frozen, a negative colour means off.
const ExtentsCase kExtents[] = {
    { "line", entities().line(1, 2, 11, 7).endsec().end(), "(1.00, 2.00) - (11.00, 7.00)" },
    { "circle", entities().circle(5, 5, 2).endsec().end(), "(3.00, 3.00) - (7.00, 7.00)" },
    { "quarter_arc", entities().arc(0, 0, 10, 0, 90).endsec().end(), "(0.00, 0.00) - (10.00, 10.00)" },
    { "arc_across_zero_degrees", entities().arc(0, 0, 10, 270, 90).endsec().end(),
        "(0.00, -10.00) - (10.00, 10.00)" },
    { "bulge_half_circle_counterclockwise",
        entities().lwpolyline({ { 0, 0, 1 }, { 10, 0, 0 } }, false).endsec().end(),
        "(0.00, -5.00) - (10.00, 0.00)" },
    { "bulge_half_circle_clockwise",
        entities().lwpolyline({ { 0, 0, -1 }, { 10, 0, 0 } }, false).endsec().end(),
        "(0.00, 0.00) - (10.00, 5.00)" },
    { "closed_polyline_bulge_on_the_closing_side",
        entities()
            .lwpolyline({ { 0, 0, 0 }, { 10, 0, 0 }, { 10, 10, 0 }, { 0, 10, 1 } }, true)
            .endsec()
            .end(),
        "(-5.00, 0.00) - (10.00, 10.00)" },
    { "nested_inserts_scaled_and_moved",
        Dxf()
            .section("BLOCKS")
            .block("A")
            .line(0, 0, 1, 0)
            .endblk()
            .block("B")
            .insert("A", 10, 0, 2, 2)
            .endblk()
            .endsec()
            .section("ENTITIES")
            .insert("B", 100, 0)
            .endsec()
            .end(),
        "(110.00, 0.00) - (112.00, 0.00)" },
    { "insert_rotated_about_the_base_point",
        Dxf()
            .section("BLOCKS")
            .block("A", 1, 0)
            .line(1, 0, 3, 0)
            .endblk()
            .endsec()
            .section("ENTITIES")
            .insert("A", 0, 0, 1, 1, 90)
            .endsec()
            .end(),
        "(0.00, 0.00) - (0.00, 2.00)" },
    { "insert_array",
        Dxf()
            .section("BLOCKS")
            .block("A")
            .circle(0, 0, 1)
            .endblk()
            .endsec()
            .section("ENTITIES")
            .insert("A", 0, 0, 1, 1, 0, 3, 2, 10, 5)
            .endsec()
            .end(),
        "(-1.00, -1.00) - (21.00, 6.00)" },
    { "frozen_and_off_layers_are_not_drawn",
        Dxf()
            .layers({ { "VISTO", 1, 0 }, { "GELATO", 2, 1 }, { "SPENTO", -3, 0 } })
            .section("ENTITIES")
            .line(0, 0, 1, 1, "VISTO")
            .line(50, 50, 60, 60, "GELATO")
            .line(-50, -50, -60, -60, "SPENTO")
            .endsec()
            .end(),
        "(0.00, 0.00) - (1.00, 1.00)" },
    { "text_box", entities().text(0, 0, 2, "ABCDE").endsec().end(), "(0.00, 0.00) - (6.00, 2.00)" },
};

INSTANTIATE_TEST_SUITE_P(DxfDrawing, DxfExtents, ::testing::ValuesIn(kExtents),
    [](const ::testing::TestParamInfo<ExtentsCase>& info) { return std::string(info.param.name); });

TEST(DxfDrawing, ColoursComeFromTheEntityTheLayerOrTheInsert)
{
    dxf::Drawing drawing;
    // The first line has colour 256, by layer, and takes red from MURI; the second overrides that
    // with its own 5. The block's line has colour 0, by block, so it takes the 3 of the INSERT,
    // which g(62, "3") can still add because insert() leaves its entity open.
    ASSERT_TRUE(drawing.loadData(Dxf()
                                     .layers({ { "MURI", 1, 0 } })
                                     .section("BLOCKS")
                                     .block("A")
                                     .line(0, 0, 1, 0, "0", 0)
                                     .endblk()
                                     .endsec()
                                     .section("ENTITIES")
                                     .line(0, 0, 1, 0, "MURI")
                                     .line(0, 0, 1, 0, "MURI", 5)
                                     .line(0, 0, 1, 0, "ALTRO", 7)
                                     .insert("A", 0, 0)
                                     .g(62, "3")
                                     .endsec()
                                     .end()));
    // Three lines plus one from the expanded block; ASSERT keeps the indexing below in range.
    ASSERT_EQ(drawing.primitives().size(), 4u);
    EXPECT_EQ(drawing.primitives()[0].color, QColor(Qt::red));
    EXPECT_EQ(drawing.primitives()[1].color, QColor(Qt::blue));
    EXPECT_EQ(drawing.primitives()[2].color, QColor(Qt::black)) << "white is drawn black on the page";
    EXPECT_EQ(drawing.primitives()[3].color, QColor(Qt::green)) << "by block";
}

TEST(DxfDrawing, MTextKeepsItsParagraphsAndDropsItsFormatting)
{
    dxf::Drawing drawing;
    // \P starts a new paragraph, the font code and the braces vanish, and the stacked \S1^100;
    // becomes 1/100. It directly follows the literal 1 of "Scala 1", hence 11/100.
    ASSERT_TRUE(drawing.loadData(entities()
                                     .g(0, "MTEXT")
                                     .g(8, "0")
                                     .g(10, 0.0)
                                     .g(20, 10.0)
                                     .g(40, 1.0)
                                     .g(1, "{\\fArial|b1;Piano terra}\\PScala 1\\S1^100;")
                                     .endsec()
                                     .end()));
    ASSERT_EQ(drawing.primitives().size(), 1u);
    EXPECT_EQ(drawing.primitives()[0].text, QStringLiteral("Piano terra\nScala 11/100"));
}

// Drawings refused whole, each with its reason.
struct RefusedCase
{
    const char* name;
    QByteArray dxf;
    const char* error;
};

std::ostream& operator<<(std::ostream& os, const RefusedCase& c) { return os << c.name; }

class DxfRefused : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(DxfRefused, DrawNothing)
{
    dxf::Drawing drawing;
    // A refused drawing must leave nothing behind to draw, not even the entities that came before
    // the fault.
    EXPECT_FALSE(drawing.loadData(GetParam().dxf));
    EXPECT_TRUE(drawing.isEmpty());
    EXPECT_TRUE(drawing.extents().isNull());
    EXPECT_EQ(drawing.errorString().toStdString(), GetParam().error);
}

// Blocks B0 .. B<n-1>, each inserting the next, the last one holding a line; the model inserts B0.
QByteArray chain(int n)
{
    // Each block shifts the next by 1 in x, so the line ends up n - 1 units to the right. A block
    // names one defined later in the file, so forward references have to work.
    Dxf d;
    d.section("BLOCKS");
    for (int i = 0; i < n; ++i) {
        d.block(QStringLiteral("B%1").arg(i));
        if (i + 1 < n)
            d.insert(QStringLiteral("B%1").arg(i + 1), 1, 0);
        else
            d.line(0, 0, 1, 0);
        d.endblk();
    }
    return d.endsec().section("ENTITIES").insert("B0", 0, 0).endsec().end();
}

// A block inserting itself has no end, so it meets the same depth limit as a chain of 17. The
// array asks for 2000 x 2000 = 4,000,000 lines, twice the limit. The 1e999 coordinates are passed
// as text because no double holds them. 1e60 scaled by 1e60 is 1e120, still a finite double, so
// the refusal reaches beyond infinities. The polyline claims more vertices than a signed 32-bit
// count can hold and supplies one.
const RefusedCase kRefused[] = {
    { "block_inserting_itself",
        Dxf()
            .section("BLOCKS")
            .block("A")
            .line(0, 0, 1, 0)
            .insert("A", 1, 1)
            .endblk()
            .endsec()
            .section("ENTITIES")
            .insert("A", 0, 0)
            .endsec()
            .end(),
        "Il disegno contiene blocchi annidati oltre 16 livelli" },
    { "inserts_nested_seventeen_deep", chain(17), "Il disegno contiene blocchi annidati oltre 16 livelli" },
    { "vast_insert_array",
        Dxf()
            .section("BLOCKS")
            .block("A")
            .line(0, 0, 1, 0)
            .endblk()
            .endsec()
            .section("ENTITIES")
            .insert("A", 0, 0, 1, 1, 0, 2000, 2000, 1, 1)
            .endsec()
            .end(),
        "Il disegno contiene più di 2.000.000 di entità" },
    { "coordinates_overflowing",
        entities().g(0, "LINE").g(8, "0").g(10, "-1e999").g(20, "0").g(11, "1e999").g(21, "1").endsec().end(),
        "Il disegno contiene coordinate non valide" },
    { "scale_overflowing_to_infinity",
        Dxf()
            .section("BLOCKS")
            .block("A")
            .line(0, 0, 1e60, 0)
            .endblk()
            .endsec()
            .section("ENTITIES")
            .insert("A", 0, 0, 1e60, 1)
            .endsec()
            .end(),
        "Il disegno contiene coordinate non valide" },
    { "not_a_drawing", "%PDF-1.4\n%%EOF\n",
        "Il file non è un disegno DXF leggibile o non contiene nulla da disegnare" },
    { "polyline_declaring_more_vertices_than_the_file_holds",
        entities()
            .g(0, "LWPOLYLINE")
            .g(8, "0")
            .g(90, "3222222222")
            .g(70, "1")
            .g(10, "0")
            .g(20, "0")
            .endsec()
            .end(),
        "Il file non è un disegno DXF leggibile o non contiene nulla da disegnare" },
    { "nothing_to_draw", entities().endsec().end(),
        "Il file non è un disegno DXF leggibile o non contiene nulla da disegnare" },
};

INSTANTIATE_TEST_SUITE_P(DxfDrawing, DxfRefused, ::testing::ValuesIn(kRefused),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(DxfDrawing, InsertsNestedSixteenDeepAreDrawn)
{
    dxf::Drawing drawing;
    // The accepted side of the limit that chain(17) exceeds. Fifteen inserts between the blocks
    // shift the line by 1 each, so it runs from 15 to 16.
    ASSERT_TRUE(drawing.loadData(chain(16))) << drawing.errorString().toStdString();
    EXPECT_EQ(box(drawing.extents()), "(15.00, 0.00) - (16.00, 0.00)");
}

TEST(DxfDrawing, RendersOnWhiteWithYUpAndTheSideCapped)
{
    dxf::Drawing drawing;
    ASSERT_TRUE(drawing.loadData(Dxf()
                                     .layers({ { "MURI", 1, 0 } })
                                     .section("ENTITIES")
                                     .line(0, 0, 100, 0, "MURI")
                                     .line(0, 0, 0, 50, "MURI")
                                     .endsec()
                                     .end()));
    const QImage image = drawing.render(drawing.extents(), QSize(200, 100));
    ASSERT_EQ(image.size(), QSize(200, 100));
    EXPECT_EQ(image.pixelColor(100, 50), QColor(Qt::white));
    // The horizontal line is along the bottom edge, the vertical one along the left edge.
    const auto reddish = [&image](int x, int y) {
        // Allows for antialiasing: red half blended with white is about (255, 127, 127) and
        // passes, while white fails because its red equals its green.
        const QColor c = image.pixelColor(x, y);
        return c.red() > 200 && c.red() - c.green() > 80 && c.green() == c.blue();
    };
    // Row 99 is where y = 0 must land; drawn upside down, the line would be in row 0.
    EXPECT_TRUE(reddish(100, 99));
    EXPECT_FALSE(reddish(100, 0));
    EXPECT_TRUE(reddish(0, 20));
    EXPECT_FALSE(reddish(199, 20));

    // Each side is capped at 10000 by itself, so a 2:1 request comes back square.
    EXPECT_EQ(drawing.render(drawing.extents(), QSize(40000, 20000)).size(), QSize(10000, 10000));
}

} // namespace
