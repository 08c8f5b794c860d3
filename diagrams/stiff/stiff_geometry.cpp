/*
 * Turns analysis rows into Stiff geometry: the six meq/L values of a row, a sound scale and its
 * tick values, the column layout and the vertex points. Lengths scale so that the scale maximum
 * spans half a frame's width from its centre. polygonTop, stiffVertices and nameListEntry read the
 * frames, pitches and block top that stiffLayout sets, so the layout is built first.
 */
#include "stiff_geometry.h"

#include "diagrams/frame/frame_units.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/species_table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vsq::diagrams {

namespace header = engine::header;

namespace {

// Thousandths left for the title line above a one-column block.
constexpr int kTitleRoom = 80;

// Columns: one column, or the first and second of two; compact mode's single column is wider.
constexpr StiffFrame kSingle{350, 300, 0};
// The spans run from left to left + width: 350 to 650, 250 to 750 in compact mode, and 160 to 400
// and 660 to 900 for two columns. stiffLayout sets the counts.
constexpr StiffFrame kSingleCompact{250, 500, 0};
constexpr StiffFrame kFirstOfTwo{160, 240, 0};
constexpr StiffFrame kSecondOfTwo{660, 240, 0};

// The meq/L of one ion column; a missing column, a text or a negative value gives 0.
double meqOf(const engine::AnalysisTable& table, int row, std::string_view ion,
             const engine::SpeciesTable& species)
{
    const int column = table.findColumn(ion);
    if (column < 0)
        return 0;
    const double v = static_cast<double>(table.valueMeq(row, column, species));
    // A NaN or infinite meq/L also counts as 0.
    return std::isfinite(v) && v > 0 ? v : 0.0;
}

// a x 10^e as the double nearest the decimal (a division for negative exponents, so that
// 7 x 10^-1 is the same number as the literal 0.7).
double decimal(double a, int e)
{
    // decimal(7, -1) is 7 / 10, the same double as 0.7, whereas 7 x 0.1 gives 0.7000000000000001.
    return e >= 0 ? a * std::pow(10.0, e) : a / std::pow(10.0, -e);
}

} // namespace

const std::array<std::string_view, kStiffIonCount>& stiffIonLabels()
{
    // The order matches StiffValues::meq. drawIonLabels reads entries 0 to 2 for the left and 3 to
    // 5 for the right.
    static const std::array<std::string_view, kStiffIonCount> labels = {
        "Na+K", "Ca", "Mg", "Cl", "HCO3+CO3", "SO4+NO3"};
    return labels;
}

std::vector<int> stiffSlots(const engine::AnalysisTable& table)
{
    return selectionSlots(table, header::stiff, kStiffSlotCount);
}

// meq always holds kStiffIonCount values, so max_element never sees an empty range.
double StiffValues::largest() const { return *std::max_element(meq.begin(), meq.end()); }

StiffValues stiffValues(const engine::AnalysisTable& table, int row,
                        const engine::SpeciesTable& species)
{
    const auto v = [&](std::string_view ion) { return meqOf(table, row, ion, species); };
    StiffValues out;
    // Sulphate and nitrate are kept apart as well as summed, since stiffVertices scales each on
    // its own.
    out.so4 = v(header::sulphate);
    out.no3 = v(header::nitrate);
    out.meq = {v(header::sodium) + v(header::potassium),
               v(header::calcium),
               v(header::magnesium),
               v(header::chloride),
               v(header::bicarbonate) + v(header::carbonate),
               out.so4 + out.no3};
    return out;
}

bool validScaleMax(double max) { return std::isfinite(max) && max > 0; }

bool validScaleStep(double step, double max)
{
    // The ratio bound caps how many scale lines a step can make.
    return validScaleMax(max) && std::isfinite(step) && step > 0 &&
           max / step <= kMostScaleLines;
}

StiffScale soundScale(StiffScale asked)
{
    StiffScale sound = asked;
    // A bad max falls back to the default. A step that is then bad for that max becomes a tenth of
    // it, so max 20 with step 0 gets step 2.
    if (!validScaleMax(sound.max))
        sound.max = StiffScale{}.max;
    if (!validScaleStep(sound.step, sound.max))
        sound.step = sound.max / 10;
    return sound;
}

std::vector<double> scaleValues(const StiffScale& scale)
{
    std::vector<double> values;
    if (!validScaleStep(scale.step, scale.max))
        return values;
    // Each value as i x step, not by adding up steps, so no error builds up along the scale.
    const double limit = scale.max * (1 + 1e-9);
    for (int i = 0; i <= kMostScaleLines + 1; ++i) {
        const double v = i * scale.step;
        if (v > limit)
            break;
        values.push_back(v);
    }
    return values;
}

int scaleLength(double meq, int frameWidth, double max)
{
    if (!validScaleMax(max))
        return 0;
    // Max fills half a frame, so 5 meq in a 300-wide frame with max 10 gives 75.
    return nearestEven(meq * frameWidth / (2 * max));
}

std::optional<StiffScale> zoomAll(double largest)
{
    if (!std::isfinite(largest) || largest <= 1e-5)
        return std::nullopt;
    // Take 0.73: exponent -1, digit 7, and a scale of 0.7 stepped by 0.07. The clamp holds the
    // digit to 1 to 9 should log10 round across a power of ten.
    const int exponent = static_cast<int>(std::floor(std::log10(largest)));
    // The first digit, with a little slack for 0.7 / 0.1 = 6.999...
    int digit = static_cast<int>(std::floor(largest / decimal(1, exponent) * (1 + 1e-12)));
    digit = std::clamp(digit, 1, 9);
    const double max = decimal(digit, exponent);
    return StiffScale{max, max / 10};
}

DrawingSize stiffDrawingSize(StiffFormat format, int w0)
{
    if (format == StiffFormat::Square)
        return {w0, w0};
    // A4 is w0 tall and w0 x 210 / 297 wide, so w0 1188 gives 840. Square is w0 each way.
    return {w0 * 210 / 297, w0};
}

DrawingSize stiffExportSize(int percent, DrawingSize last)
{
    return exportPictureSize(percent, widthBaseOf(last));
}

int verticalExtent(DrawingSize size) { return toThousandths(size.height, size.width); }

int StiffLayout::polygonTop(int k) const
{
    // All compact polygons share one top, whatever k is.
    if (compact)
        return blockTop + 40 - pitch;
    return blockTop + (k - 1) * pitch;
}

StiffLayout stiffLayout(int n, int pitch, int extent, bool compact, int firstColumnMost)
{
    StiffLayout layout;
    layout.compact = compact;
    n = std::clamp(n, 0, kStiffSlotCount);
    if (pitch < 1)
        pitch = kDefaultStiffPitch;
    // Outside compact mode, one column holds as many polygons as fit below the 80 title
    // thousandths. Extent 1414 with pitch 100 fits 13.
    const bool oneColumn = compact ? n <= firstColumnMost : (extent - kTitleRoom) / pitch >= n;
    layout.columns = oneColumn ? 1 : 2;
    // With two columns the first takes the larger half, so 7 polygons split 4 and 3.
    layout.firstCount = oneColumn ? n : n - n / 2;
    if (compact) {
        // Compact mode widens the pitch by half and gives the block two pitches, for 40 at pitch
        // 100: pitch 150, rowPitch 130, block 300.
        layout.pitch = 3 * pitch / 2;
        layout.rowPitch = layout.pitch - 20;
        layout.titleGap = 50;
        layout.blockHeight = 2 * layout.pitch;
    } else {
        layout.pitch = pitch;
        layout.blockHeight = layout.firstCount * pitch;
    }
    // Centring the block: extent 1414 with a 700 block puts its top at 357.
    layout.blockTop = (extent - layout.blockHeight) / 2;
    if (oneColumn) {
        layout.frames[0] = compact ? kSingleCompact : kSingle;
        layout.frames[0].count = n;
    } else {
        layout.frames[0] = kFirstOfTwo;
        layout.frames[0].count = layout.firstCount;
        layout.frames[1] = kSecondOfTwo;
        layout.frames[1].count = n / 2;
    }
    return layout;
}

std::array<platform::Point, kStiffIonCount> stiffVertices(const StiffValues& values,
                                                          const StiffFrame& frame, int top,
                                                          int rowPitch, double max, int width)
{
    const auto px = [&](int thousandths) { return toPixels(thousandths, width); };
    const auto length = [&](double meq) { return px(scaleLength(meq, frame.width, max)); };
    const int o = px(frame.centre());
    const int row1 = px(top + rowPitch), row2 = px(top + 2 * rowPitch),
              row3 = px(top + 3 * rowPitch);
    const auto& m = values.meq;
    using I = StiffIon;
    const auto at = [&](I ion) { return m[static_cast<size_t>(ion)]; };
    // The points go down the left side and back up the right, so the polygon closes between Na+K
    // and Cl on row 1. SO4 and NO3 are each converted to pixels before they are added.
    return {{{o - length(at(I::NaK)), row1},
             {o - length(at(I::Ca)), row2},
             {o - length(at(I::Mg)), row3},
             {o + length(values.so4) + length(values.no3), row3},
             {o + length(at(I::Hco3Co3)), row2},
             {o + length(at(I::Cl)), row1}}};
}

// Reorders drawing-order x values into the meq order of StiffValues and stiffIonLabels.
std::array<int, kStiffIonCount> vertexXByIon(const std::array<platform::Point, kStiffIonCount>& v)
{
    // Drawing order: Na+K, Ca, Mg, SO4+NO3, HCO3+CO3, Cl.
    return {v[0].x, v[1].x, v[2].x, v[5].x, v[4].x, v[3].x};
}

platform::Point nameListEntry(const StiffLayout& layout, int n, int column, int k, int spacing)
{
    const StiffFrame& frame = layout.frames[column == 2 ? 1 : 0];
    // The list's x lies 170 thousandths right of the frame's left with one column and 70 with two.
    const int x0 = frame.left - 30 + (layout.columns == 1 ? 200 : 100);
    // rank grows as k falls. With one column of three, k = 1 gets rank 4 and k = 3 rank 2, so
    // entries stack upward above the block, the first polygon highest.
    const int rank = column == 2 ? n - k - layout.firstCount + 2 : n - k + 2;
    return {x0, layout.blockTop - spacing * rank};
}

} // namespace vsq::diagrams
