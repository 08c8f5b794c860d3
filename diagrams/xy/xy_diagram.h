// The binary XY diagram drawn whole on any canvas: titles, line table lines, axes (linear or
// logarithmic), the bisector, the analyses in their groups' styles with labels, the frequency
// points, the free segment, the legend, the axis titles and the counters. The same drawing
// serves the Durov and Chadha plots. It never shows a message: what the window should show
// is left in the drawing's result.
#pragma once

#include "xy_geometry.h"
#include "xy_options.h"

#include "platform/canvas/canvas.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vsq::engine {
class LanguageTable;
class SpeciesTable;
struct Document;
} // namespace vsq::engine

namespace vsq::diagrams {

// One visited analysis of the last drawing (the point list used for picking).
struct XyPoint {
    platform::Point position;    // pixels of the last drawing
    platform::Point thousandths; // the same, thousandths (print margin included)
    int row = 0;                 // analysis row
    platform::Point label;       // thousandths: the point itself unless moved
    bool labelMoved = false;
    bool drawn = false; // false: visited only (its group is not shown, or a "Ronds" ring)
    double x = 0;       // the values plotted, in the axes' units
    double y = 0;
};

// What the counters of the options panel show.
struct XyCounters {
    int drawn = 0;  // analyses drawn
    int total = 0;  // N
    int emptyX = 0; // "Eviter les données manquantes": empty X cells
    int emptyY = 0;
    int logLeftOutX = 0; // values <= 0 left out of a logarithmic X axis
    int logLeftOutY = 0;
};

// Why a drawing pass stopped before the analyses.
enum class XyStop {
    None,
    LogMinimumX, // "Log." with X "mini" <= 0: correct the axis (correctLogAxis) and redraw
    LogMinimumY, // the same for Y
    StepX,       // X "pas" <= 0
    StepY,
    RangeX, // X "mini" >= "maxi"
    RangeY,
    TooManyTicks, // "pas" so small against the range that the ticks would never end
};

// What one drawing leaves for the window and the command line.
struct XyDrawing {
    std::vector<XyPoint> points;
    XyCounters counters;
    // The smallest and largest value drawn per axis (for "minLU" / "maxLU"); none when no
    // analysis was drawn.
    std::optional<double> minX, maxX, minY, maxY;
    // Text angle ("at") of each line table row drawn, degrees; index 0 unused.
    std::array<std::optional<int>, 7> lineAngles{};
    std::optional<int> segmentAngle; // the free segment's, degrees
    std::string segmentEquation;     // "y = a . x + b" of the free segment
    platform::Point legendPosition;  // thousandths
    XyStop stop = XyStop::None;
    // The message the window shows: why the pass stopped (language texts 1067-1070), or that
    // no analysis was drawn (728); empty otherwise.
    std::string message;
    std::string pointsCaption; // "Points affichés"
    std::string emptyXCaption; // empty-cell captions
    std::string emptyYCaption;
    std::string logCaption; // values <= 0 left out of a logarithmic axis, when there are any
    XyScale xScale;         // the scales drawn
    XyScale yScale;
    int width = 0;                            // pixels of the last drawing
    int margin = 0;                           // thousandths above ('P': 150)
    std::optional<XyFrequencies> frequencies; // with the frequency panel shown
};

class XyDiagram {
public:
    // The document, species and language texts are read at each drawing (not owned; they
    // outlive the diagram). Without language texts the messages read "ww(n)=?".
    XyDiagram(const engine::Document& document, const engine::SpeciesTable& species,
              const engine::LanguageTable* texts = nullptr);

    XyOptions& options() { return m_options; }
    const XyOptions& options() const { return m_options; }

    // Draws the whole diagram on `canvas`, `width` x `height` pixels, in output mode `mode`
    // ('E' screen: the drawing's outline; 'P' printer: a margin of 150 thousandths above for
    // the box and its content; 'C' clipboard; 'F' file). Rebuilds the point list.
    void traite_canvas(platform::Canvas& canvas, char mode, int height, int width);

    const XyDrawing& drawing() const { return m_drawing; }
    const std::vector<XyPoint>& points() const { return m_drawing.points; }

    // The data values under a pixel position of the last drawing (the mouse).
    struct Values {
        double x = 0;
        double y = 0;
    };
    Values valuesAt(platform::Point pixels) const;
    // The point nearest a pixel position within `maxSquared` thousandths² (labels' positions
    // when `toLabels`); none when none is that close.
    std::optional<XyPoint> nearestPoint(platform::Point pixels, long long maxSquared,
                                        bool toLabels) const;

    // The range of the values a drawing takes into "minLU" / "maxLU" (the same rules: groups
    // shown, isotope cells, missing data, values <= 0 left out of a logarithmic axis), without
    // drawing and whatever the scales.
    struct Range {
        std::optional<double> minX, maxX, minY, maxY;
        std::optional<double> minPositiveX, minPositiveY; // for logarithmic axes
    };
    Range measure() const;

    // What the last drawing measured, written back into the document's settings: "minLU",
    // "maxLU" and the line texts' angles.
    void storeResults(engine::XySettings& settings) const;

private:
    struct Context;
    bool checkScales(const XyAxisRow& x, const XyAxisRow& y);
    void drawTitles(Context& c) const;
    void drawLines(Context& c);
    void drawLinearAxis(Context& c, const XyAxisRow& axis, bool vertical) const;
    void drawLogAxis(Context& c, const XyAxisRow& axis, bool vertical) const;
    void drawBisector(Context& c) const;
    void drawAnalyses(Context& c);
    void drawFrequencies(Context& c);
    void drawSegment(Context& c);
    void drawLegend(Context& c) const;
    void drawAxisTitles(Context& c) const;
    void drawDeltaTitle(Context& c, const std::string& title, bool vertical) const;
    void writeCounters();
    void drawText(Context& c, platform::Point at, std::string_view text, int angle,
                  platform::Rgb colour, bool background,
                  unsigned align = platform::textAlign::kTopLeft) const;
    std::string languageText(int number) const;

    const engine::Document& m_document;
    const engine::SpeciesTable& m_species;
    const engine::LanguageTable* m_texts;
    XyOptions m_options;
    XyDrawing m_drawing;
};

// "Zoom tout" on both axes from the diagram's measured range: linear axes by zoomAll, a
// logarithmic one by the decades around its positive values. With `widenEmpty` an axis whose
// values are all equal gets a range around that value (the command line); without it nothing
// changes then (the window). False when an axis was left as it was.
bool zoomAllAxes(const XyDiagram& diagram, engine::XySettings& settings, bool widenEmpty);

} // namespace vsq::diagrams
