// The XY drawing through a recording canvas 1000 pixels wide (pixels are thousandths): where
// the analyses land, what is left out and counted (log axes, isotopes, missing cells, hidden
// groups), the passes that stop with a message instead of drawing, the line table, the
// frequency points and the moved labels.
#include "diagrams/xy/xy_diagram.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/groups/group_style.h"
#include "engine/language_table.h"
#include "engine/species_table.h"

#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vsq::diagrams {
namespace {

using platform::Point;
using test::DrawnShape;
using test::RecordingCanvas;

// Analyses given as (c25°C, TDS, group) texts, the axes X 0..2000 step 200 and Y 0..1000
// step 100.
struct Row {
    // Cell texts go in as given, so an empty string leaves the cell empty rather than writing 0.
    std::string x;
    std::string y;
    std::string group = "1";
};

class XyDrawingTest : public ::testing::Test {
protected:
    // This rebuilds the table with one extra row and fills rows 1 to n. Each row gets n = its row
    // number and the name "P" plus that number. Both axes are rewritten every call, so it can be
    // repeated within one test.
    void fill(const std::vector<Row>& rows, std::string_view xHeader = "c25°C",
              std::string_view yHeader = "TDS")
    {
        engine::AnalysisTable& t = doc.table;
        t.setRowCount(static_cast<int>(rows.size()) + 1);
        t.setAnalysisCount(static_cast<int>(rows.size()));
        const int x = t.findColumn(xHeader), y = t.findColumn(yHeader);
        const int g = t.findColumn("Groupe"), n = t.findColumn("n"), name = t.findColumn("Nom");
        for (size_t i = 0; i < rows.size(); ++i) {
            const int r = static_cast<int>(i) + 1;
            t.setCell(r, x, rows[i].x);
            t.setCell(r, y, rows[i].y);
            t.setCell(r, g, rows[i].group);
            t.setCell(r, n, std::to_string(r));
            t.setCell(r, name, "P" + std::to_string(r));
        }
        // The options name the columns that were just filled, so a call with other headers moves
        // both axes.
        diagram.options().xColumn = xHeader;
        diagram.options().yColumn = yHeader;
        writeAxisSteps(doc.xy, XyAxis::X, {0, 2000, 200, 0});
        writeAxisSteps(doc.xy, XyAxis::Y, {0, 1000, 100, 0});
    }
    RecordingCanvas& draw(char mode = 'F')
    {
        // A fresh canvas each pass drops the shapes of earlier passes, so ofKind sees only the
        // last drawing.
        canvas = std::make_unique<RecordingCanvas>(1000, 1000);
        diagram.traite_canvas(*canvas, mode, 1000, 1000);
        return *canvas;
    }
    // These are positions in thousandths, not pixels, so they stay the same under the print
    // margin.
    std::vector<Point> positions() const
    {
        std::vector<Point> p;
        for (const XyPoint& point : diagram.points())
            p.push_back(point.thousandths);
        return p;
    }

    engine::Document doc;
    const engine::SpeciesTable species;
    // The diagram is declared after doc and species, so it is built after both of them.
    XyDiagram diagram{doc, species};
    std::unique_ptr<RecordingCanvas> canvas;
};

TEST_F(XyDrawingTest, PointsLandOnTheLinearScales)
{
    fill({{"500", "300"}, {"1000", "600"}, {"1500", "900"}});
    draw();
    // The box runs 100 to 900, so 500 of 2000 gives x = 100 + 800 × 0.25 = 300, and 300 of 1000
    // gives y = 900 - 240 = 660.
    EXPECT_EQ(positions(), std::vector<Point>({{300, 660}, {500, 420}, {700, 180}}));
    EXPECT_EQ(diagram.drawing().stop, XyStop::None);
    EXPECT_TRUE(diagram.drawing().message.empty());
    EXPECT_EQ(diagram.drawing().counters.drawn, 3);
    EXPECT_EQ(diagram.drawing().minX, 500);
    EXPECT_EQ(diagram.drawing().maxY, 900);
    for (const XyPoint& p : diagram.points()) {
        EXPECT_EQ(p.position, p.thousandths) << "pixels are thousandths at width 1000";
        EXPECT_TRUE(p.drawn);
    }
    // The mouse: a point's pixel gives its values back.
    const auto values = diagram.valuesAt({500, 420});
    EXPECT_DOUBLE_EQ(values.x, 1000);
    EXPECT_DOUBLE_EQ(values.y, 600);
    // (705, 185) is near row 3's point at (700, 180). (100, 100) is not near any point.
    const auto picked = diagram.nearestPoint({705, 185}, 1000, false);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->row, 3);
    EXPECT_FALSE(diagram.nearestPoint({100, 100}, 1000, false)) << "too far from any point";

    // "Zoom tout" from what the drawing measured: 0..2000 step 200 on X.
    diagram.storeResults(doc.xy);
    ASSERT_TRUE(zoomAllAxes(diagram, doc.xy, false));
    const XyAxisRow x = readAxisRow(doc.xy, XyAxis::X);
    EXPECT_EQ(std::vector<double>({x.min, x.max, x.step}), std::vector<double>({0, 2000, 200}));
    EXPECT_EQ(x.minLU, 500);
    EXPECT_EQ(x.maxLU, 1500);
}

TEST_F(XyDrawingTest, PrintMarginMovesThePixelsNotTheThousandths)
{
    fill({{"1000", "500"}});
    draw('P');
    ASSERT_EQ(diagram.points().size(), 1u);
    // In print mode thousandths are unchanged and pixels move 150 down. valuesAt takes the pixel
    // position.
    EXPECT_EQ(diagram.points()[0].thousandths, Point(500, 500));
    EXPECT_EQ(diagram.points()[0].position, Point(500, 650));
    EXPECT_EQ(diagram.valuesAt({500, 650}).y, 500);
}

TEST_F(XyDrawingTest, LogAxisLeavesOutZeroAndNegativeValuesAndCountsThem)
{
    fill({{"10", "100"}, {"0", "100"}, {"-5", "100"}, {"1000", "100"}, {"100", "0"}});
    diagram.options().x.log = true;
    writeAxisSteps(doc.xy, XyAxis::X, {1, 10000, 10, 0});
    draw();
    // Four decades span 800, so 10 maps to 300 and 1000 to 700, with y 100 at 820. Row 5 is (100,
    // 0), which gives (500, 900).
    EXPECT_EQ(positions(), std::vector<Point>({{300, 820}, {700, 820}, {500, 900}}));
    EXPECT_EQ(diagram.drawing().counters.logLeftOutX, 2);
    EXPECT_EQ(diagram.drawing().counters.logLeftOutY, 0);
    EXPECT_EQ(diagram.drawing().counters.drawn, 3) << "a Y value of 0 is fine on a linear axis";
    EXPECT_NE(diagram.drawing().logCaption.find("2 valeur"), std::string::npos);
    // No symbol sits on the axis edge for the values left out.
    for (const DrawnShape* s : canvas->ofKind(DrawnShape::Kind::Polygon))
        for (const Point& p : s->points)
            EXPECT_GT(p.x, 200) << "nothing at px = 100";
    // The decades 10, 100, 1000 carry labels; the minor lines 20..90 do not (label step 10
    // per decade growing tenfold).
    std::vector<std::string> labels;
    for (const DrawnShape* s : canvas->ofKind(DrawnShape::Kind::Text))
        if (s->points[0].y == 910 && s->points[0].x >= 100)
            labels.push_back(s->text);
    EXPECT_EQ(labels, std::vector<std::string>({"1", "10", "100", "1000", "10000"}));
}

TEST_F(XyDrawingTest, ScaleErrorsStopThePassWithAMessage)
{
    struct Case {
        const char* name;
        XyAxisSteps x;
        bool logX;
        XyStop stop;
        const char* inMessage;
    } const cases[] = {
        {"log from 0", {0, 1070, 100, 0}, true, XyStop::LogMinimumX, "X ! 0"},
        {"step 0", {0, 2000, 0, 0}, false, XyStop::StepX, " X "},
        {"negative step", {0, 2000, -5, 0}, false, XyStop::StepX, "-5"},
        {"mini = maxi", {5, 5, 1, 0}, false, XyStop::RangeX, "mini"},
        {"mini > maxi", {9, 5, 1, 0}, false, XyStop::RangeX, "maxi"},
        {"tiny step", {0, 2000, 1e-9, 0}, false, XyStop::TooManyTicks, "10000"},
    };
    // Each case refills the table and rewrites the X axis, so nothing carries over from the
    // previous case.
    for (const Case& c : cases) {
        fill({{"500", "300"}});
        writeAxisSteps(doc.xy, XyAxis::X, c.x);
        diagram.options().x.log = c.logX;
        draw();
        EXPECT_EQ(diagram.drawing().stop, c.stop) << c.name;
        EXPECT_NE(diagram.drawing().message.find(c.inMessage), std::string::npos)
            << c.name << ": " << diagram.drawing().message;
        EXPECT_TRUE(diagram.points().empty()) << c.name;
    }
    // A step read from "1E999" is infinite: the pass stops rather than looping on NaN ticks.
    fill({{"500", "300"}});
    // The cell is written directly, with text that reads as an infinite number.
    doc.xy.axes[1][3] = "1E999";
    diagram.options().x.log = false;
    draw();
    EXPECT_EQ(diagram.drawing().stop, XyStop::RangeX);
    EXPECT_NE(diagram.drawing().message.find("finis"), std::string::npos);

    // The window's correction of the log axis, then a drawing.
    fill({{"500", "300"}});
    writeAxisSteps(doc.xy, XyAxis::X, {0, 1070, 100, 0});
    diagram.options().x.log = true;
    draw();
    ASSERT_EQ(diagram.drawing().stop, XyStop::LogMinimumX);
    // After correctLogAxis rewrites the axis row, the same pass draws the point.
    correctLogAxis(doc.xy, XyAxis::X);
    draw();
    EXPECT_EQ(diagram.drawing().stop, XyStop::None);
    EXPECT_EQ(diagram.points().size(), 1u);
}

TEST_F(XyDrawingTest, MessagesTakeTheLanguageTexts)
{
    engine::LanguageTable texts;
    // Each line starts with its own number. The message texts drop that number and one space, so
    // "729  points" yields " points" and the caption "1 points".
    std::vector<std::string> lines(1100, "x");
    lines[727] = "728 aucune";
    lines[728] = "729  points";
    lines[1066] = "1067 Log: ";
    lines[1067] = "1068 Corriger.";
    texts.loadStandard(lines, false);
    XyDiagram withTexts(doc, species, &texts);
    fill({{"500", "300"}});
    // The options are copied, so withTexts uses the columns and axes set by fill.
    withTexts.options() = diagram.options();
    RecordingCanvas c(1000, 1000);
    withTexts.traite_canvas(c, 'F', 1000, 1000);
    EXPECT_EQ(withTexts.drawing().pointsCaption, "1 points");
    withTexts.options().x.log = true;
    writeAxisSteps(doc.xy, XyAxis::X, {-2, 100, 10, 0});
    withTexts.traite_canvas(c, 'F', 1000, 1000);
    EXPECT_EQ(withTexts.drawing().message, "Log:X ! -2\n\nCorriger.");
    // No analysis drawn: the columns and text 728.
    withTexts.options().x.log = false;
    // The 18O column is empty in this table, so no analysis is drawn and the message names both
    // columns.
    withTexts.options().xColumn = "18O";
    withTexts.traite_canvas(c, 'F', 1000, 1000);
    EXPECT_EQ(withTexts.drawing().message, "18O / TDS   aucune");
}

TEST_F(XyDrawingTest, IsotopeMissingDataAndHiddenGroups)
{
    fill({{"-5", "300"}, {"", "600"}, {"-7", ""}, {"-6", "200", "2"}}, "18O", "TDS");
    writeAxisSteps(doc.xy, XyAxis::X, {-10, 0, 2, 0});
    // Clearing the shown cell of style row 2 hides group 2.
    doc.xy.styles[2][engine::styleColumn::kShown] = ""; // group 2 not shown
    diagram.options().rings = true;
    draw();
    // Row 2: an empty 18O cell is never plotted at 0; row 3's empty TDS reads 0; row 4 is
    // visited (its ring) but not drawn.
    ASSERT_EQ(diagram.points().size(), 3u);
    EXPECT_EQ(diagram.points()[0].row, 1);
    EXPECT_EQ(diagram.points()[1].row, 3);
    // Row 3's empty TDS reads 0, at the box bottom 900.
    EXPECT_EQ(diagram.points()[1].thousandths.y, 900);
    EXPECT_EQ(diagram.points()[2].row, 4);
    EXPECT_FALSE(diagram.points()[2].drawn);
    EXPECT_EQ(diagram.drawing().counters.drawn, 2);
    EXPECT_EQ(diagram.drawing().minY, 0);
    // Only rows 1 and 3 (300 and 0) make up the Y range.
    EXPECT_EQ(diagram.drawing().maxY, 300) << "the hidden group takes no part in the range";

    // "Eviter les données manquantes": row 3 is left out too and counted.
    diagram.options().avoidMissing = true;
    draw();
    EXPECT_EQ(diagram.points().size(), 2u);
    EXPECT_EQ(diagram.drawing().counters.emptyY, 1);
    EXPECT_EQ(diagram.drawing().counters.emptyX, 0);
    EXPECT_NE(diagram.drawing().emptyXCaption.find("TDS"), std::string::npos)
        << "the Y caption takes the X caption's place";
    EXPECT_TRUE(diagram.drawing().emptyYCaption.empty());
    // The caption counts the drawn analyses out of all 4.
    EXPECT_NE(diagram.drawing().pointsCaption.find(" 4"), std::string::npos) << "1 of 4";
}

TEST_F(XyDrawingTest, RingsGoRoundEveryVisitedAnalysis)
{
    fill({{"500", "300"}, {"1000", "600", "2"}});
    doc.xy.styles[2][engine::styleColumn::kShown] = "";
    // Group 1's symbol is a polygon, so the only ellipses on the canvas are the two rings.
    doc.xy.styles[1][engine::styleColumn::kPolygon] = "4"; // a square, not an ellipse
    diagram.options().rings = true;
    draw();
    const auto rings = canvas->ofKind(DrawnShape::Kind::Ellipse);
    ASSERT_EQ(rings.size(), 2u);
    // The ring for row 2 (1000, 600 → 500, 420) is drawn although group 2 is hidden. Its first
    // point is 9 up and left of the point.
    EXPECT_EQ(rings[1]->points[0], Point(500 - 9, 420 - 9));
    EXPECT_EQ(rings[1]->pen, platform::kBlack);
}

TEST_F(XyDrawingTest, LabelsBesideThePointOrWhereTheUserMovedThem)
{
    fill({{"500", "300"}, {"1000", "600"}});
    const int xy = doc.table.findColumn("XY");
    doc.table.setCell(1, xy, "x");
    doc.table.setCell(2, xy, "x");
    diagram.options().labels = PointLabel::Name;
    // This stored label entry puts row 2's label at (650, 300).
    doc.labels.xy.push_back({2, 0, 0, 650, 300, ""});
    draw();
    std::vector<const DrawnShape*> labels;
    for (const DrawnShape* s : canvas->ofKind(DrawnShape::Kind::Text))
        if (s->text == "P1" || s->text == "P2")
            labels.push_back(s);
    ASSERT_EQ(labels.size(), 2u);
    // Beside the symbol (radius 9) plus 4; the moved one above its stored place.
    EXPECT_EQ(labels[0]->points[0], Point(300 + 9 + 4, 660));
    // The moved label is drawn 25 + 1 above its stored y: 300 - 26 = 274.
    EXPECT_EQ(labels[1]->points[0], Point(650, 300 - 25 - 1));
    EXPECT_TRUE(diagram.points()[1].labelMoved);
    EXPECT_EQ(diagram.points()[1].label, Point(650, 300));
    const auto leaders = canvas->ofKind(DrawnShape::Kind::Polyline);
    ASSERT_EQ(leaders.size(), 1u);
    // The leader runs from the point to just under the label and along it.
    EXPECT_EQ(leaders[0]->points, std::vector<Point>({{500, 420}, {650, 305}, {670, 305}}));
    // Picking by the labels' places finds the moved label.
    EXPECT_EQ(diagram.nearestPoint({652, 302}, 1000, true)->row, 2);
}

TEST_F(XyDrawingTest, LineTableRowsWithAnglesAndTheBisector)
{
    fill({{"500", "300"}});
    writeAxisSteps(doc.xy, XyAxis::X, {0, 1000, 100, 0});
    // Row 2 from (0, 0) to (1000, 500); row 3 inactive.
    doc.xy.lines[2] = {"2", "0", "4", "x", "droite", "", "0", "0", "1000", "500", "400", "500"};
    diagram.options().bisector = true;
    draw();
    bool found = false;
    for (const DrawnShape* s : canvas->ofKind(DrawnShape::Kind::Line))
        found |= s->points == std::vector<Point>({{100, 900}, {900, 500}}) && s->penWidth == 4;
    EXPECT_TRUE(found) << "row 2 mapped to the box";
    ASSERT_TRUE(diagram.drawing().lineAngles[2]);
    // Over 800 right it rises 400 up: atan(0.5) ≈ 26.6°, rounded to 27.
    EXPECT_EQ(*diagram.drawing().lineAngles[2], 27); // atan(400 / 800)
    EXPECT_FALSE(diagram.drawing().lineAngles[3]);
    bool text = false;
    for (const DrawnShape* s : canvas->ofKind(DrawnShape::Kind::Text))
        text |= s->text == "droite" && s->points[0] == Point(400, 500) && s->angle == 270;
    EXPECT_TRUE(text);
    bool bisector = false;
    for (const DrawnShape* s : canvas->ofKind(DrawnShape::Kind::Line))
        bisector |= s->points == std::vector<Point>({{100, 900}, {900, 100}});
    EXPECT_TRUE(bisector) << "y = x over 0..1000 on both axes";
    diagram.storeResults(doc.xy);
    // storeResults writes the computed angle back into line row 2.
    EXPECT_EQ(readLineRow(doc.xy, 2).angle, 27);
}

TEST_F(XyDrawingTest, FrequencyPointsReplaceTheSymbols)
{
    // Four classes of 25 receive 10 → class 1, both 30s → class 2 and 90 → class 4. That makes 25,
    // 50, 0 and 25 %.
    fill({{"10", "1"}, {"30", "1"}, {"30", "1"}, {"90", "1"}});
    writeAxisSteps(doc.xy, XyAxis::X, {0, 100, 25, 0});
    applyFrequencyScales(doc.xy, 4, FrequencyMode::NotCumulated);
    diagram.options().frequency.panelShown = true;
    diagram.options().frequency.classes = 4;
    diagram.options().frequency.mode = FrequencyMode::NotCumulated;
    draw();
    ASSERT_TRUE(diagram.drawing().frequencies);
    EXPECT_EQ(diagram.drawing().frequencies->classes[1].percent, 50);
    EXPECT_EQ(diagram.drawing().counters.drawn, 0) << "no analysis symbol";
    EXPECT_TRUE(diagram.drawing().message.empty()) << "no message with the frequency panel";
    // Four squares (4 sides) at (12.5, 25 %), (37.5, 50 %), (62.5, 0 %), (87.5, 25 %).
    const auto squares = canvas->ofKind(DrawnShape::Kind::Polygon);
    ASSERT_EQ(squares.size(), 4u);
    const auto centre = [](const DrawnShape* s) {
        int x = 0, y = 0;
        for (const Point& p : s->points) {
            x += p.x;
            y += p.y;
        }
        // This is the mean of the four vertices in integer division. The checks expect it to land
        // exactly on the centre.
        return Point(x / 4, y / 4);
    };
    // 12.5 maps to 100 + 800 × 0.125 = 200, and 25 % maps to 900 - 200 = 700.
    EXPECT_EQ(centre(squares[0]), Point(200, 700));
    EXPECT_EQ(centre(squares[1]), Point(400, 500));
    EXPECT_EQ(centre(squares[2]), Point(600, 900));
}

TEST_F(XyDrawingTest, FreeSegmentGivesItsEquation)
{
    fill({{"500", "300"}});
    diagram.options().segment.panelShown = true;
    diagram.options().segment.draw = true;
    // The ends are in thousandths. (500, 500) maps to 1000 on X 0..2000 and 500 on Y 0..1000,
    // giving a slope of 500 / 1000 = 0.5.
    diagram.options().segment.first = {100, 900};  // (0, 0)
    diagram.options().segment.second = {500, 500}; // (1000, 500)
    draw();
    EXPECT_EQ(diagram.drawing().segmentEquation, "y = 0.5 . x + 0");
    // On screen the segment goes 400 right and 400 up, hence 45.
    EXPECT_EQ(diagram.drawing().segmentAngle, 45);
}

TEST_F(XyDrawingTest, HistogramBarsRunDownToTheBox)
{
    fill({{"1000", "500"}});
    diagram.options().histogram = true;
    draw();
    bool bar = false;
    for (const DrawnShape* s : canvas->ofKind(DrawnShape::Kind::Rectangle))
        bar |= s->points == std::vector<Point>({{500 - 9, 500}, {500 + 9, 900}});
    EXPECT_TRUE(bar);
}

} // namespace
} // namespace vsq::diagrams
