// The graph papers of the Stiff window through the numbers: the line families of each paper in
// thousandths, the millimetre grid in pixels, spacings that would never end, and the Stiff
// drawing giving way to the paper; and the exported picture of a Stiff drawing.
#include "diagrams/stiff/graph_paper.h"
#include "diagrams/stiff/stiff_diagram.h"

#include "engine/document.h"
#include "engine/species_table.h"

#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

namespace vsq::diagrams {
namespace {

using platform::Point;

// Lines by their horizontal and vertical runs.
struct Families {
    int horizontal = 0, vertical = 0, rising = 0, falling = 0; // counts
};
Families families(const std::vector<PaperLine>& lines)
{
    Families f;
    for (const PaperLine& l : lines) {
        const int dx = l.to.x - l.from.x, dy = l.to.y - l.from.y;
        if (dy == 0)
            ++f.horizontal;
        else if (dx == 0)
            ++f.vertical;
        else if ((dx > 0) == (dy > 0))
            ++f.rising;
        else
            ++f.falling;
    }
    return f;
}

TEST(GraphPaper, LineFamiliesOfEachPaper)
{
    // Spacing 25: horizontals at -2000, -1975 ... 2975 (200), the slopes at every second one.
    const auto axonoH = graphPaperLines(GraphPaper::AxonoHorizontal, 25);
    ASSERT_EQ(axonoH.size(), 400u);
    EXPECT_EQ(axonoH[0].from, (Point{0, -2000}));
    EXPECT_EQ(axonoH[0].to, (Point{1000, -2000}));
    EXPECT_EQ(axonoH[1].to, (Point{1000, -2000 + 1732}));
    EXPECT_EQ(axonoH[2].to, (Point{1000, -2000 - 1732}));
    EXPECT_EQ(axonoH[3].from, (Point{0, -1975})) << "no slope on the second horizontal";
    EXPECT_EQ(axonoH[4].from, (Point{0, -1950}));
    EXPECT_EQ(families(axonoH).horizontal, 200);

    // Verticals at -2000 ... 3975 (240), slopes of 3464 (30 degrees) or 2000 (45) over 2000.
    const auto axonoV = graphPaperLines(GraphPaper::AxonoVertical, 25);
    const Families v = families(axonoV);
    EXPECT_EQ(v.vertical, 240);
    EXPECT_EQ(v.rising, 120);
    EXPECT_EQ(v.falling, 120);
    EXPECT_EQ(axonoV[1].to, (Point{-2000 + 3464, 2000}));
    const auto iso135 = graphPaperLines(GraphPaper::Iso135, 25);
    EXPECT_EQ(iso135.size(), axonoV.size());
    EXPECT_EQ(iso135[2].to, (Point{-2000 - 2000, 2000}));

    // 90/120/150: x = nint(i 25 / cos 30) to the left by 1155 (i = 0 ... 138: 139 lines),
    // x = nint(i x 50) from i = -60 to the right by 3464 (to 3950: 140 lines), verticals at
    // nint(i x 10.825) up to 996 (93 lines).
    const auto iso120 = graphPaperLines(GraphPaper::Iso120, 25);
    const Families t = families(iso120);
    EXPECT_EQ(t.falling, 139);
    EXPECT_EQ(t.rising, 140);
    EXPECT_EQ(t.vertical, 93);
    EXPECT_EQ(iso120[1].from, (Point{29, 0})); // 28.87
    EXPECT_EQ(iso120[1].to, (Point{29 - 1155, 2000}));
    EXPECT_EQ(iso120[139].from, (Point{-3000, 0}));
    EXPECT_EQ(iso120.back().from, (Point{996, 0}));

    EXPECT_TRUE(graphPaperLines(GraphPaper::Millimetre, 25).empty());
}

TEST(GraphPaper, SpacingsThatWouldNeverEndTakeTheDefault)
{
    for (const int spacing : {0, -5}) {
        SCOPED_TRACE(spacing);
        EXPECT_EQ(graphPaperLines(GraphPaper::AxonoHorizontal, spacing).size(), 400u);
        EXPECT_EQ(graphPaperLines(GraphPaper::Iso120, spacing).size(), 372u);
    }
    // The smallest spacing still ends: 5000 horizontals.
    EXPECT_EQ(families(graphPaperLines(GraphPaper::AxonoHorizontal, 1)).horizontal, 5000);
}

TEST(GraphPaper, MillimetreGridFromTheBottomLeft)
{
    // 1000 x 1414 pixels, spacing 25: unit 8.33 pixels, pitch 8.33 x 900 / 1463 = 5.127,
    // margin 83: horizontals from 1331 up to 83 (244), verticals from 83 to 917 (163).
    const auto grid = millimetreGrid(1000, 1414, 25, 900, 1463);
    const Families f = families(grid);
    EXPECT_EQ(f.horizontal, 244);
    EXPECT_EQ(f.vertical, 163);
    ASSERT_FALSE(grid.empty());
    EXPECT_EQ(grid[0].from, (Point{83, 1331}));
    EXPECT_EQ(grid[0].to, (Point{917, 1331}));
    EXPECT_TRUE(grid[0].bold);
    EXPECT_EQ(grid[1].from.y, 1326);
    EXPECT_FALSE(grid[1].bold);
    EXPECT_EQ(grid[10].from.y, 1331 - 51);
    EXPECT_TRUE(grid[10].bold);
    int bold = 0;
    for (const PaperLine& l : grid)
        bold += l.bold;
    EXPECT_EQ(bold, 25 + 17);
    // Nothing that cannot be drawn: a pitch below a pixel, a zero divisor or multiple, no room.
    EXPECT_TRUE(millimetreGrid(1000, 1414, 25, 1, 1463).empty());
    EXPECT_TRUE(millimetreGrid(1000, 1414, 25, 900, 0).empty());
    EXPECT_TRUE(millimetreGrid(1000, 1414, 25, 0, 1463).empty());
    EXPECT_TRUE(millimetreGrid(100, 100, 300, 900, 1463).empty());
}

TEST(GraphPaper, TheStiffDrawingGivesWayToThePaper)
{
    engine::Document document;
    const engine::SpeciesTable species;
    StiffDiagram diagram(document, species);
    GraphPaperOptions paper;
    paper.type = GraphPaper::Millimetre;
    paper.penWidth = 3;
    diagram.options().graphPaper = paper;
    test::RecordingCanvas canvas(1000, 1414);
    diagram.traite_canvas(canvas, 'F', 1414, 1000);
    const auto lines = canvas.ofKind(test::DrawnShape::Kind::Line);
    ASSERT_EQ(lines.size(), 244u + 163u);
    EXPECT_EQ(lines[0]->pen, (platform::Rgb{0, 0, 128}));
    EXPECT_EQ(lines[1]->pen, (platform::Rgb{128, 128, 128}));
    EXPECT_EQ(lines[1]->penWidth, 3);
    EXPECT_TRUE(canvas.ofKind(test::DrawnShape::Kind::Text).empty());
    EXPECT_TRUE(diagram.drawnPolygons().empty());

    // An isometric paper on a 500-pixel drawing: its thousandths halved.
    diagram.options().graphPaper->type = GraphPaper::AxonoHorizontal;
    test::RecordingCanvas half(500, 500);
    diagram.traite_canvas(half, 'F', 500, 500);
    const auto halved = half.ofKind(test::DrawnShape::Kind::Line);
    ASSERT_EQ(halved.size(), 400u);
    EXPECT_EQ(halved[1]->points, (std::vector<Point>{{0, -1000}, {500, -134}}));
}

TEST(StiffExport, PictureKeepsTheLastDrawingsProportions)
{
    const struct {
        const char* name;
        int percent;
        DrawingSize last, picture;
    } cases[] = {
        {"Square", 100, {972, 972}, {1502, 1502}},
        {"A4", 100, {687, 972}, {1062, 1502}},
        {"A4Half", 50, {687, 972}, {531, 751}},
        {"A4Zero", 0, {687, 972}, {106, 150}},
        {"NoDrawingYet", 100, {0, 0}, {1502, 1502}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DrawingSize p = stiffExportSize(c.percent, c.last);
        EXPECT_EQ(p.width, c.picture.width);
        EXPECT_EQ(p.height, c.picture.height);
    }
}

} // namespace
} // namespace vsq::diagrams
