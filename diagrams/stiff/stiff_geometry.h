// The Stiff diagram's geometry as numbers: the slots taken from the "Stiff" column, the six
// meq/L values of an analysis, the horizontal scale, the column layout of n polygons, each
// polygon's six vertices, the scale lines and the "Zoom tout" values.
#pragma once

#include "diagrams/frame/drawing_size.h"
#include "diagrams/frame/selection_slots.h"

#include "platform/canvas/canvas.h"

#include "engine/computation/option_catalogue.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace vsq::engine {
class AnalysisTable;
class SpeciesTable;
} // namespace vsq::engine

namespace vsq::diagrams {

// The slots of the diagram, 1 to 40 (the Stabler bars share them).
inline constexpr int kStiffSlotCount = 40;

// The six corners of a polygon: cations on the left from top to bottom, anions on the right.
inline constexpr int kStiffIonCount = 6;
enum class StiffIon { NaK, Ca, Mg, Cl, Hco3Co3, So4No3 };
// "Na+K", "Ca", "Mg", "Cl", "HCO3+CO3", "SO4+NO3".
const std::array<std::string_view, kStiffIonCount>& stiffIonLabels();

// The analysis row in each slot, index 0 for slot 1: a row whose "Stiff" cell holds an integer
// k from 1 to 40 goes into slot k, the later row winning; 0 for an empty slot.
std::vector<int> stiffSlots(const engine::AnalysisTable& table);

// What one analysis brings to the polygon, meq/L. An empty cell, a text or a negative value
// counts 0.
struct StiffValues {
    std::array<double, kStiffIonCount> meq{}; // meq/L, in StiffIon order
    double so4 = 0;                           // meq/L, the two parts of SO4+NO3, each scaled
    double no3 = 0;                           // on its own
    double largest() const;                   // meq/L
};
StiffValues stiffValues(const engine::AnalysisTable& table, int row,
                        const engine::SpeciesTable& species);

// The meq/L value at each side edge of a frame ("Max (meq) ") and the step of its scale lines
// ("Pas (meq)").
struct StiffScale {
    double max = 3;    // meq/L
    double step = 0.5; // meq/L
};
// At most this many scale lines on each side: a step far below the maximum draws no more.
inline constexpr int kMostScaleLines = 200;
// True when the maximum is a finite value above 0.
bool validScaleMax(double max);
// True when the step is finite, above 0 and gives at most kMostScaleLines lines up to `max`.
bool validScaleStep(double step, double max);
// The scale as drawn: a maximum that is not a finite value above 0 becomes 3 meq/L; a step that
// is not valid becomes a tenth of the maximum.
StiffScale soundScale(StiffScale asked);
// The values of the scale lines: 0, step, 2 step ... while at most `max` (a relative 1e-9 of
// slack, so that 10 x 0.7 still reaches 7). The scale must be sound.
std::vector<double> scaleValues(const StiffScale& scale);

// The distance of a value from the centre axis of a frame `frameWidth` thousandths wide whose
// edges stand for -max and +max: nint(x x E / (2 max)) thousandths, halves to even.
int scaleLength(double meq, int frameWidth, double max);

// "Zoom tout" from the largest value read, a > 0: max = its first significant digit x its
// power of ten, step = max / 10 (7.3 gives 7 and 0.7). None for a at most 1e-5 or not finite.
std::optional<StiffScale> zoomAll(double largest);

// "Format".
enum class StiffFormat { Square, A4 };
inline constexpr std::array<engine::OptionChoice<StiffFormat>, 2> kStiffFormats = {{
    {StiffFormat::Square, "carre", "carré"},
    {StiffFormat::A4, "a4", "A4 "},
}};
// The drawing for a reference width w0 pixels: "carré" w0 x w0, "A4 " w0 x 210 / 297 wide and
// w0 high (integers).
DrawingSize stiffDrawingSize(StiffFormat format, int w0);
// The exported picture of a Stiff or Stabler drawing at `percent` (below 1 counts as 10): the
// frame's picture, 1502 high at 100 %, with the width base 39720 x W1 / H1 of the last drawing
// `last` (W1 x H1 pixels), so that the picture keeps that drawing's proportions.
DrawingSize stiffExportSize(int percent, DrawingSize last);
// The vertical extent of a drawing in thousandths of its width: height x 1000 / width.
int verticalExtent(DrawingSize size);

// One column of polygons (or of Stabler bars).
struct StiffFrame {
    int left = 0;  // c, thousandths
    int width = 0; // E, thousandths
    int count = 0; // polygons in this column
    int centre() const { return left + width / 2; } // O, thousandths
};

// Where the polygons go, thousandths.
struct StiffLayout {
    bool compact = false;
    int columns = 1;        // 1 or 2
    int firstCount = 0;     // m: polygons of the first column
    int pitch = 100;        // P, or P' = 3P / 2 in compact mode
    int rowPitch = 30;      // G: between the three rows of a polygon
    int titleGap = 80;      // h: the title line above the block
    int blockTop = 0;       // y0
    int blockHeight = 0;
    std::array<StiffFrame, 2> frames{};
    int blockBottom() const { return blockTop + blockHeight; }
    // The top of polygon k (1 = first of its column): y0 + (k - 1) P; all at y0 + 40 - P' in
    // compact mode, so that they lie on one another.
    int polygonTop(int k) const;
    // The number of the polygon k of column `column` (1 or 2) among all polygons: (column - 1)
    // x m + k.
    int polygonIndex(int column, int k) const { return (column - 1) * firstCount + k; }
};
// The default pitch P, thousandths ("distance entre polygone"); a pitch below 1 counts as it.
inline constexpr int kDefaultStiffPitch = 100;
// The layout of n polygons with pitch P on a drawing `extent` thousandths high: one column when
// (extent - 80) / P >= n (compact mode: when n <= firstColumnMost), else two, the second with
// n / 2 polygons. Block height m x P (compact: 2 P'), block top (extent - height) / 2.
StiffLayout stiffLayout(int n, int pitch, int extent, bool compact, int firstColumnMost);

// The six vertices of a polygon whose top is `top` thousandths in `frame`, in drawing order:
// (O - Na+K, row 1), (O - Ca, row 2), (O - Mg, row 3), (O + SO4 + NO3, row 3),
// (O + HCO3+CO3, row 2), (O + Cl, row 1), rows at top + G, + 2G, + 3G. Every length (O, each
// scaled value, each row) is converted to pixels of a `width`-pixel drawing on its own (1000:
// the vertices in thousandths). The scale must be sound.
std::array<platform::Point, kStiffIonCount> stiffVertices(const StiffValues& values,
                                                          const StiffFrame& frame, int top,
                                                          int rowPitch, double max,
                                                          int width = 1000);
// The vertex x of each ion in StiffIon order, from the vertices in drawing order.
std::array<int, kStiffIonCount> vertexXByIon(const std::array<platform::Point, kStiffIonCount>& v);

// The compact mode's name list: the entry of polygon k (1 = first of its column) of column
// `column`, its line from (x0, ye - 10) and its text at (x0 + 60, ye); x0 = c - 30 + 200 with
// one column, c - 30 + 100 with two; ye = y0 - s (n - k + 2) in the first column and
// y0 - s (n - k - m + 2) in the second, s the line spacing, thousandths.
platform::Point nameListEntry(const StiffLayout& layout, int n, int column, int k, int spacing);

} // namespace vsq::diagrams
