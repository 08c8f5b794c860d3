// The Schoeller-Berkaloff diagram's geometry as numbers: the nine columns and their limits, the
// logarithmic level of a value, the graduations, the slots taken from the "Schoeller" column,
// the ion sums of an analysis and each slot's seven column points.
#pragma once

#include "platform/canvas/canvas.h"

#include "engine/computation/option_catalogue.h"
#include "engine/text_grid.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::engine {
class AnalysisTable;
class SpeciesTable;
} // namespace vsq::engine

namespace vsq::diagrams {

// Vertical layout, thousandths (the print margin is added to each).
inline constexpr int kSchoellerTop = 120;    // top of every axis
inline constexpr int kSchoellerBottom = 980; // bottom of every axis
inline constexpr int kColumnLabelY = 50;
inline constexpr int kUnitLabelY = 80;

// The slots of the diagram, 1 to 25.
inline constexpr int kSchoellerSlotCount = 25;

// The seven ion columns, left to right.
inline constexpr int kIonColumnCount = 7;
enum class SchoellerIon { Ca, Mg, NaK, Cl, So4, Hco3Co3, No3 };

// How the ion columns are graduated and where a point sits on them.
enum class PlotUnit {
    Mg,  // each ion column in mg/L, its limits the meq/L limits times the column's weight
    Meq, // each ion column in meq/L, a point at the analysis' own meq/L sum
};
inline constexpr std::array<engine::OptionChoice<PlotUnit>, 2> kPlotUnits = {{
    {PlotUnit::Mg, "mg", "mg/L"},
    {PlotUnit::Meq, "meq", "meq/L"},
}};

struct SchoellerColumn {
    int x = 0;                  // thousandths
    std::string_view label;     // empty on the two meq/L scales
    int labelOffset = 0;        // thousandths, added to x for the label
    double weight = 1;          // mg per meq (g per equivalent); 1 on the scales
    bool scale = false;         // a meq/L scale on either side
    std::array<std::string_view, 2> ions{}; // headers summed; the second may be empty
};

// The nine columns, left to right: the meq/L scale, Ca, Mg, Na+K, Cl, SO4, HCO3+CO3, NO3 and
// the meq/L scale again.
const std::array<SchoellerColumn, 9>& schoellerColumns();
// The ion column of an ion (column 1 to 7 of schoellerColumns()).
const SchoellerColumn& ionColumn(SchoellerIon ion);

// The meq/L limits all columns share.
struct MeqLimits {
    double low = 0.001; // meq/L
    double high = 300;  // meq/L
};
// True when the limits can make a logarithmic scale: finite, 0 < low < high.
bool validLimits(const MeqLimits& limits);

// A column's limits in its own unit: low x weight and high x weight (mg/L) for an ion column
// graduated in mg/L, the meq/L limits themselves otherwise.
struct AxisLimits {
    double low = 0;  // mg/L or meq/L
    double high = 0; // mg/L or meq/L
};
AxisLimits columnLimits(const SchoellerColumn& column, const MeqLimits& limits, PlotUnit unit);

// The level of a value on an axis, thousandths from the top of the drawing (no margin):
// bottom - nint(log10(v / low) / log10(high / low) x (bottom - top + 1)), nint with halves to
// even. Values above `high` come out above the top. None for a value that is not positive or
// limits that make no scale.
std::optional<int> levelOf(double value, const AxisLimits& limits);

// One graduation of a column: a long tick with its figure at each power-of-ten step, short
// ticks at each digit between.
struct Graduation {
    double value = 0;   // mg/L or meq/L
    int y = 0;          // thousandths, no margin
    bool major = false; // long tick with its figure
};
struct ColumnGraduations {
    std::vector<Graduation> ticks;
    // The last value graduated (its figure is written too): the highest short tick at most one
    // thousandth above the axis top. None when the column has no tick.
    std::optional<Graduation> last;
};
// The graduations of an axis: from the smallest j x 10^e (j = 1 to 9, e = -9 to 10) above
// `low`, a long tick at j x 10^e and short ticks at a x 10^e for a = j to 9; then 10^(e+1) and
// its digits, and so on while the long tick stays at or below `high`.
ColumnGraduations columnGraduations(const AxisLimits& limits);

// The text of a graduation: the shortest general form with the given decimal separator.
std::string graduationText(double value, char separator);

// The analysis row in each slot, index 0 for slot 1: a row whose "Schoeller" cell holds an
// integer k from 1 to 25 goes into slot k, a later row taking the slot of an earlier one.
// 0 for an empty slot; all 0 when the table has no "Schoeller" column.
std::array<int, kSchoellerSlotCount> schoellerSlots(const engine::AnalysisTable& table);

// What one analysis brings to each ion column: the sums of the column's ions as the table
// stores them (mg/L) and in meq/L (mg/L / molar mass x |charge| of each ion). An empty cell,
// a text or a negative value counts 0.
struct ColumnSums {
    std::array<double, kIonColumnCount> mg{};  // mg/L
    std::array<double, kIonColumnCount> meq{}; // meq/L
};
ColumnSums columnSums(const engine::AnalysisTable& table, int row,
                      const engine::SpeciesTable& species);

// How the points of a slot are placed.
struct PointRules {
    MeqLimits limits;
    PlotUnit unit = PlotUnit::Mg;
    // "cellule vide (meq) =": the meq/L value given to a column whose sum is 0; none leaves
    // the column without a point.
    std::optional<double> emptyValue;
};

// One slot's seven points, thousandths; y = kNoPoint where the column has no value.
inline constexpr int kNoPoint = -1;
struct SlotPoints {
    std::array<platform::Point, kIonColumnCount> points{};
    // The meq/L value each point stands for: the column's sum, or the empty-cell value where
    // that gave the point; 0 where there is no point.
    std::array<double, kIonColumnCount> meq{};
    bool hasPoint(int column) const { return points[static_cast<size_t>(column)].y != kNoPoint; }
};
// The points of an analysis with the sums `sums`, the print margin `margin` thousandths added
// to each level. An empty column takes the empty-cell value converted to mg/L with the molar
// mass and charge of the column's first ion (mg/L plot), or that value itself (meq/L plot).
SlotPoints slotPoints(const ColumnSums& sums, const PointRules& rules,
                      const engine::SpeciesTable& species, int margin = 0);

// The line style of a slot from the slot table (header row, then slots 1 to 25; columns
// "couleur", "n", "style tirets", "épaisseur").
struct SlotStyle {
    platform::Rgb colour;  // before the colour filter
    int dashStyle = 1;     // "style tirets"
    int width = 3;         // thousandths, at least 0
};
inline constexpr int kWidestSlotLine = 100; // thousandths: a wider "épaisseur" is held to it
// The colour cell is the colour as a number (0x00BBGGRR); an empty or unreadable cell gives
// the slot's default colour (black from slot 15 on). The style cell is an integer (the slot
// number when unreadable); the width cell is taken to the nearest integer, held to 0 to
// kWidestSlotLine (3 when unreadable).
SlotStyle slotStyle(const engine::TextGrid& lineStyles, int slot, char separator);
// The default colour of slot 1 to 25.
platform::Rgb defaultSlotColour(int slot);

// The marks of a styled line: the shape at each point of the line from its end back to its
// start, n + 1 points evenly spaced with n = nint(length / spacing); one mark at the end when
// the ends are closer than half the spacing. Pixels.
enum class MarkShape { SmallSquare, Circle, Cross, Square, Triangle };
struct Mark {
    platform::Point at; // pixels
    MarkShape shape = MarkShape::SmallSquare;
};
// True for the marker styles 1 to 9; any other style is a pen style.
bool isMarkerStyle(int dashStyle);
// The marks of style 1 to 9 (nothing for another style): the first shape on even steps, the
// second on odd ones for the alternating styles 5 to 9.
std::vector<Mark> styledMarks(platform::Point from, platform::Point to, int spacing,
                              int dashStyle);
// The pen style of a style that draws no marks: style mod 5 gives 1 dash, 2 dot, 3 dash-dot,
// 4 dash-dot-dot, 0 solid.
platform::PenStyle penStyleOf(int dashStyle);
// The size of a mark's shape, thousandths: half side or radius.
int markSize(MarkShape shape);

} // namespace vsq::diagrams
