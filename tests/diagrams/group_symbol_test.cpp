// The group symbol: vertices, circles, pen modes and the cross.
#include "diagrams/frame/group_symbol.h"

#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

namespace vsq::diagrams {
namespace {

using platform::Point;
using test::DrawnShape;
using test::RecordingCanvas;

// Each case goes through polygonVertices with centre (100, 100) and radius 10. The vector
// comparison checks order too, so expected lists the points in the order the function returns
// them. For the upright triangle the first angle is 150 degrees: x = 100 + 10 cos 150 = 91.34 and
// y = 100 + 10 sin 150 = 105. The third point's x of 108.66 is expected as 109, so coordinates are
// rounded to nearest, not truncated.
struct VertexCase {
    const char* name;
    int vertices;
    bool tilted;
    std::vector<Point> expected; // about (100, 100), radius 10, worked out with cos and sin
};

class PolygonVertices : public ::testing::TestWithParam<VertexCase> {};

TEST_P(PolygonVertices, FollowTheVertexRule)
{
    const VertexCase& c = GetParam();
    // EXPECT_EQ on the vectors compares length and then each point in turn. A wrong start angle or
    // turning direction fails here even when the set of points is right.
    EXPECT_EQ(polygonVertices(100, 100, 10, c.vertices, c.tilted), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    GroupSymbol, PolygonVertices,
    ::testing::Values(
        // Angles 150, 270, 30 degrees: the apex at the top (y grows downward).
        VertexCase{"TrianglePointsUp", 3, false, {{91, 105}, {100, 90}, {109, 105}}},
        // Tilted by 60 degrees: 210, 330, 90: the apex at the bottom.
        VertexCase{"TiltedTrianglePointsDown", 3, true, {{91, 95}, {109, 95}, {100, 110}}},
        // 135, 225, 315, 45 degrees: level sides (7.07 rounds to 7).
        VertexCase{"SquareHasLevelSides", 4, false, {{93, 107}, {93, 93}, {107, 93}, {107, 107}}},
        // 180, 270, 0, 90 degrees: standing on a corner.
        VertexCase{"TiltedSquareStandsOnACorner", 4, true,
                   {{90, 100}, {100, 90}, {110, 100}, {100, 110}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Pen width is fixed at 2 so the test can check it comes back unchanged on the drawn shape; the
// other four choices come from the case.
engine::GroupStyle style(int size, int vertices, bool tilted, bool filled, bool cross)
{
    engine::GroupStyle s;
    s.size = size;
    s.vertices = vertices;
    s.tilted = tilted;
    s.filled = filled;
    s.cross = cross;
    s.penWidth = 2;
    return s;
}

// The expectations describe only the first recorded shape. Across the table the pen mode follows
// fill: Copy when filled, Mask when open, whatever the vertex count.
struct SymbolCase {
    const char* name;
    int vertices;
    bool filled;
    bool cross;
    DrawnShape::Kind kind; // the symbol's own shape
    int pointCount;        // polygon vertices, or the two corners of a circle's box
    platform::PenMode mode;
};

class GroupSymbol : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(GroupSymbol, ShapeModeAndCross)
{
    const SymbolCase& c = GetParam();
    // The canvas and the drawing width are both 1000, so a size of 10 thousandths gives a radius
    // of 10 pixels.
    RecordingCanvas canvas(1000, 1000);
    // The first colour must reach the brush and the second the pen, as the brush and pen checks
    // below require.
    const SymbolColours colours{{255, 0, 0}, {0, 0, 128}};
    const int radius =
        drawGroupSymbol(canvas, 100, 100, style(10, c.vertices, false, c.filled, c.cross), colours,
                        1000);
    EXPECT_EQ(radius, 10);
    // A cross adds two line shapes after the symbol, hence three shapes, otherwise one. ASSERT
    // stops the test before shapes[1] could be read on a short list.
    ASSERT_EQ(canvas.shapes.size(), c.cross ? 3u : 1u);
    const DrawnShape& symbol = canvas.shapes.front();
    EXPECT_EQ(symbol.kind, c.kind);
    EXPECT_EQ(static_cast<int>(symbol.points.size()), c.pointCount);
    EXPECT_EQ(symbol.mode, c.mode);
    EXPECT_EQ(symbol.pen, (platform::Rgb{0, 0, 128}));
    EXPECT_EQ(symbol.brush, (platform::Rgb{255, 0, 0}));
    EXPECT_EQ(symbol.penWidth, 2);
    if (c.kind == DrawnShape::Kind::Ellipse) {
        // A circle is recorded by the two corners of its box, centre minus and plus the radius.
        EXPECT_EQ(symbol.points, (std::vector<Point>{{90, 90}, {110, 110}}));
    }
    if (c.cross) {
        // The cross spans the radius on each side of the centre, horizontal arm first. Only that
        // arm's mode is compared with the symbol's.
        EXPECT_EQ(canvas.shapes[1].points, (std::vector<Point>{{90, 100}, {110, 100}}));
        EXPECT_EQ(canvas.shapes[2].points, (std::vector<Point>{{100, 90}, {100, 110}}));
        EXPECT_EQ(canvas.shapes[1].mode, c.mode);
    }
}

// Vertex counts of 0, 1, 2 and 50 draw a circle, while 3, 4 and 49 draw a polygon with one point
// per vertex.
INSTANTIATE_TEST_SUITE_P(
    Frame, GroupSymbol,
    ::testing::Values(
        SymbolCase{"TwoVerticesDrawACircle", 2, true, false, DrawnShape::Kind::Ellipse, 2,
                   platform::PenMode::Copy},
        SymbolCase{"FiftyVerticesDrawACircle", 50, true, false, DrawnShape::Kind::Ellipse, 2,
                   platform::PenMode::Copy},
        SymbolCase{"ZeroVerticesDrawACircle", 0, false, false, DrawnShape::Kind::Ellipse, 2,
                   platform::PenMode::Mask},
        SymbolCase{"ThreeVerticesDrawATriangle", 3, true, false, DrawnShape::Kind::Polygon, 3,
                   platform::PenMode::Copy},
        SymbolCase{"FortyNineVerticesDrawAPolygon", 49, false, false, DrawnShape::Kind::Polygon,
                   49, platform::PenMode::Mask},
        SymbolCase{"CrossOverAnOpenSquare", 4, false, true, DrawnShape::Kind::Polygon, 4,
                   platform::PenMode::Mask},
        SymbolCase{"CrossOverACircle", 1, true, true, DrawnShape::Kind::Ellipse, 2,
                   platform::PenMode::Copy}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GroupSymbolSize, IsThousandthsOfTheDrawingWidth)
{
    // 25 thousandths: 37 pixels at 1502 (37.55 truncated), 12 at 500 (12.5 truncated).
    for (const auto& [width, radius] : {std::pair{1502, 37}, std::pair{500, 12}, std::pair{1000, 25}}) {
        // The canvas is as wide as the drawing width passed in, so the returned radius is in this
        // canvas's pixels.
        RecordingCanvas canvas(width, width);
        EXPECT_EQ(drawGroupSymbol(canvas, 0, 0, style(25, 0, false, true, false), {}, width),
                  radius);
        // The symbol is a circle centred on (0, 0), so its box ends at (radius, radius). This
        // shows the drawn size equals the returned one.
        EXPECT_EQ(canvas.shapes.front().points.back(), (Point{radius, radius}));
    }
}

} // namespace
} // namespace vsq::diagrams
