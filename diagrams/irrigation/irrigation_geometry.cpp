/*
 * Turns ion concentrations into the three sodium measures and places them, with conductivities, on
 * the Riverside, Wilcox log and linear Wilcox plots in thousandths of the drawing. irrigationAxes
 * sets each variant's conductivity range, ticks and measure ceiling. conductivityX, measureY,
 * sarOnLine and sodiumClass all read those axes, so changing a tick table moves points, lines and
 * classes together. The Wilcox quality areas are closed polygons built once from the fixed curves,
 * and a point is classified by point-in-polygon tests, poorest area first. The logarithmic
 * variants instead classify by counting the tick boundaries and SAR lines at or below a value.
 */
#include "irrigation_geometry.h"

#include "diagrams/frame/frame_units.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vsq::diagrams {

namespace {

// Each tick table also gives the axis range (its front and back) and the class boundaries, because
// classBetween counts how many ticks a conductivity reaches.
constexpr std::array<double, 7> kRiversideTicks = {20, 100, 250, 750, 2250, 5000, 10000};
constexpr std::array<double, 5> kWilcoxLogTicks = {100, 250, 750, 2250, 5000};
constexpr double kWilcoxMax = 3500; // µS/cm, the last tick of the linear axis
constexpr double kWilcoxStep = 500; // µS/cm

// Each pair is the SAR at the axis minimum and at the axis maximum, lowest line first; sarOnLine
// interpolates between them on log10 of the conductivity.
constexpr std::array<SarLine, 3> kRiversideLines = {{{13, 1}, {22.5, 4}, {32, 8}}};
constexpr std::array<SarLine, 3> kWilcoxLogLines = {{{10, 2.5}, {18, 6.6}, {26, 11}}};
// One value per tick of the same variant (7 and 5 entries), starting and ending at the third
// line's left and right SAR (32 and 8, 26 and 11).
constexpr std::array<double, 7> kRiversideThirdLine = {32, 25.8, 22.3, 18.0, 13.8, 10.7, 8};
constexpr std::array<double, 5> kWilcoxLogThirdLine = {26, 22.5, 18.2, 14, 11};

// Far edge of the poorest Wilcox area, beyond any conductivity or per cent.
constexpr double kFar = 1e12;

// The ESP from a SAR, with the guard for v = -1.
double espOfSar(double sar)
{
    // Example: SAR 10 gives v = 0.1349 and an ESP of 13.49 / 1.1349, about 11.89; the SAR of -10
    // used without calcium gives v = -0.1601 and an ESP of about -19.06.
    const double v = 0.01475 * sar - 0.0126;
    // Only v exactly -1 would make the denominator zero, and that case returns the below-axis
    // value.
    if (v == -1)
        return kPercentWithoutIons;
    return 100 * v / (1 + v);
}

// The fixed Wilcox lines: the three verticals (the last one turning towards (0, 100)) and the
// two curves.
const std::vector<DataPoint> kVertical800 = {{800, 0}, {800, 62.4}};
const std::vector<DataPoint> kVertical2000 = {{2000, 0}, {2000, 75.87}};
const std::vector<DataPoint> kVertical2978 = {{2978, 0}, {2978, 91.36}, {0, 100}};
const std::vector<DataPoint> kUpperCurve = {{0, 100.12903226},
                                            {1344.37086093, 82.83870968},
                                            {1605.13245033, 79.74193548},
                                            {1761.58940397, 78.06451613},
                                            {1871.68874172, 77.03225806},
                                            {2000, 75.87096774}};
const std::vector<DataPoint> kLowerCurve = {{0, 100},
                                            {197.01986755, 88},
                                            {411.42384106, 77.03225806},
                                            {550.49668874, 70.70967742},
                                            {683.77483444, 65.80645161},
                                            {799.66887417, 62.4516129},
                                            {950.33112583, 58.83870968},
                                            {1124.17218543, 55.74193548},
                                            {1274.83443709, 53.67741935},
                                            {1425.49668874, 52.12903226},
                                            {1593.54304636, 50.70967742},
                                            {1807.94701987, 49.16129032},
                                            {1999.17218543, 48}};
// Index of the lower curve's point at the 800 µS/cm vertical.
constexpr size_t kLowerAt800 = 5;

// Each polygon lists its vertices in outline order and is closed from its last vertex back to its
// first, as insideOrOn walks it. Neighbouring areas are built from the same curve vertices, so a
// point on a shared line lies in both, and the order in wilcoxQuality decides which one it gets.
std::vector<std::vector<DataPoint>> buildAreas()
{
    std::vector<std::vector<DataPoint>> areas(5);
    const auto& lower = kLowerCurve;
    const auto& upper = kUpperCurve;
    // Excellent: left of 800, under the lower curve.
    auto& excellent = areas[0];
    excellent = {{0, 0}, {800, 0}, {800, 62.4}};
    // Counts i down from 5 to 0, so the outline runs back along the lower curve from the 800
    // vertical to (0, 100); the i-- > 0 test stops after index 0 without wrapping the unsigned
    // counter.
    for (size_t i = kLowerAt800 + 1; i-- > 0;)
        excellent.push_back(lower[i]);
    // Good: 800 to 2000, under the lower curve.
    auto& good = areas[1];
    good = {{800, 0}, {2000, 0}, {2000, 48}};
    // Walks the lower curve backwards from its last point (1999.17, 48) to index 5, and then
    // closes up the 800 vertical.
    for (size_t i = lower.size(); i-- > kLowerAt800;)
        good.push_back(lower[i]);
    good.push_back({800, 62.4});
    // Permissible: between the two curves, left of 2000.
    auto& permissible = areas[2];
    // Runs along the lower curve left to right, crosses the 2000 vertical from 48 to the upper
    // curve's end, then follows the upper curve back to a conductivity of 0.
    permissible.assign(lower.begin(), lower.end());
    permissible.push_back({2000, 48});
    for (size_t i = upper.size(); i-- > 0;)
        permissible.push_back(upper[i]);
    // Doubtful: over the upper curve and right of 2000, up to the line from (2978, 91.36) to
    // (0, 100) and left of 2978.
    auto& doubtful = areas[3];
    // The edge down the 2000 vertical is the closing edge, from the upper curve's last point
    // (2000, 75.87) back to (2000, 0).
    doubtful = {{2000, 0}, {2978, 0}, {2978, 91.36}, {0, 100}};
    doubtful.insert(doubtful.end(), upper.begin(), upper.end());
    // Unsuitable: right of 2978 and over that line.
    areas[4] = {{2978, 0}, {kFar, 0}, {kFar, kFar}, {0, kFar}, {0, 100}, {2978, 91.36}};
    return areas;
}

const std::vector<std::vector<DataPoint>>& areas()
{
    // Built on first use and kept for the rest of the run; wilcoxArea and wilcoxQuality share this
    // one copy.
    static const std::vector<std::vector<DataPoint>> all = buildAreas();
    return all;
}

// Tests collinearity with the cross product of (b - a) and (p - a). The tolerance is scaled by the
// segment's squared length (at least 1), so long edges in µS/cm are not held to an absolute 1e-9.
// The bounding box, with the same slack, then rules out points past the ends. Example: a (0, 0), b
// (800, 0), p (400, 0) gives a cross product of 0 and passes both tests.
bool onSegment(const DataPoint& a, const DataPoint& b, const DataPoint& p)
{
    const double cross = (b.conductivity - a.conductivity) * (p.percent - a.percent) -
                         (b.percent - a.percent) * (p.conductivity - a.conductivity);
    const double length = std::hypot(b.conductivity - a.conductivity, b.percent - a.percent);
    if (std::abs(cross) > 1e-9 * std::max(length, 1.0) * std::max(length, 1.0))
        return false;
    return p.conductivity >= std::min(a.conductivity, b.conductivity) - 1e-9 &&
           p.conductivity <= std::max(a.conductivity, b.conductivity) + 1e-9 &&
           p.percent >= std::min(a.percent, b.percent) - 1e-9 &&
           p.percent <= std::max(a.percent, b.percent) + 1e-9;
}

// Inside the polygon or on its outline.
bool insideOrOn(const std::vector<DataPoint>& polygon, const DataPoint& p)
{
    // Even-odd ray casting: each edge that straddles p's per cent and crosses to the right of p
    // flips inside. The strict > at both ends counts a vertex at p's height once, not twice.
    bool inside = false;
    const size_t n = polygon.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const DataPoint& a = polygon[i];
        const DataPoint& b = polygon[j];
        // Checked before the crossing test, so a point on the outline, which ray casting may put
        // on either side, always counts as inside.
        if (onSegment(a, b, p))
            return true;
        if ((a.percent > p.percent) != (b.percent > p.percent)) {
            // The straddle test guarantees that a.percent and b.percent differ, so the divisor is
            // never zero here.
            const double x = a.conductivity + (p.percent - a.percent) / (b.percent - a.percent) *
                                                  (b.conductivity - a.conductivity);
            if (p.conductivity < x)
                inside = !inside;
        }
    }
    return inside;
}

// The class number of a value between boundaries: 0 below the first, i from boundary i - 1
// (counted from 1) to boundary i, size() from the last.
int classBetween(std::span<const double> bounds, double value)
{
    // Counts the bounds at or below the value, so the bounds must be ascending for the count to be
    // a class. With the Riverside ticks, 250 gives 3 (20, 100, 250); a NaN reaches none and gives
    // 0.
    int k = 0;
    for (double b : bounds)
        if (value >= b)
            ++k;
    return k;
}

} // namespace

SodiumMeasure allowedMeasure(IrrigationVariant variant, SodiumMeasure wanted)
{
    if (variant == IrrigationVariant::Wilcox && wanted == SodiumMeasure::Sar)
        return SodiumMeasure::SodiumPercent;
    return wanted;
}

SodiumMeasure initialMeasure(IrrigationVariant variant)
{
    return variant == IrrigationVariant::Wilcox ? SodiumMeasure::SodiumPercent : SodiumMeasure::Sar;
}

double sodiumAdsorptionRatio(const IrrigationIons& ions)
{
    // Example: Ca 4, Mg 2 and Na 6 meq/L give half = 3 and a SAR of 6 / 1.732, about 3.46.
    const double half = (ions.ca + ions.mg) / 2;
    if (half <= 0)
        return kSarWithoutCalcium;
    return ions.na / std::sqrt(half);
}

double sodiumPercent(const IrrigationIons& ions)
{
    // Example: Ca 4, Mg 2, Na 3 and K 1 give a sum of 10 and 40 %.
    const double sum = ions.ca + ions.mg + ions.na + ions.k;
    if (sum <= 0)
        return kPercentWithoutIons;
    return 100 * (ions.na + ions.k) / sum;
}

double exchangeableSodiumPercent(const IrrigationIons& ions)
{
    const double half = (ions.ca + ions.mg) / 2;
    // Uses the same SAR formula, but with no calcium or magnesium the ESP starts from a SAR of -10
    // rather than -1, so after espOfSar the result still lies below the axis.
    const double sar = half <= 0 ? kSarWithoutCalciumForEsp : ions.na / std::sqrt(half);
    return espOfSar(sar);
}

double sodiumMeasure(SodiumMeasure measure, const IrrigationIons& ions)
{
    switch (measure) {
    case SodiumMeasure::Sar:
        return sodiumAdsorptionRatio(ions);
    case SodiumMeasure::SodiumPercent:
        return sodiumPercent(ions);
    case SodiumMeasure::Esp:
        return exchangeableSodiumPercent(ions);
    }
    // Reached only for a value outside the three enumerators.
    return 0;
}

bool measureUndefined(SodiumMeasure measure, const IrrigationIons& ions)
{
    if (measure == SodiumMeasure::SodiumPercent)
        return ions.ca + ions.mg + ions.na + ions.k <= 0;
    // SAR and ESP share the (Ca + Mg) / 2 denominator, so they become undefined together.
    return (ions.ca + ions.mg) / 2 <= 0;
}

IrrigationAxes irrigationAxes(IrrigationVariant variant, SodiumMeasure measure)
{
    // Starts from the struct defaults (logarithmic true), so only the linear Wilcox case has to
    // clear the flag.
    IrrigationAxes axes;
    switch (variant) {
    case IrrigationVariant::Riverside:
        axes.conductivityMin = kRiversideTicks.front();
        axes.conductivityMax = kRiversideTicks.back();
        axes.ticks.assign(kRiversideTicks.begin(), kRiversideTicks.end());
        break;
    case IrrigationVariant::WilcoxLog:
        axes.conductivityMin = kWilcoxLogTicks.front();
        axes.conductivityMax = kWilcoxLogTicks.back();
        axes.ticks.assign(kWilcoxLogTicks.begin(), kWilcoxLogTicks.end());
        break;
    case IrrigationVariant::Wilcox:
        axes.logarithmic = false;
        axes.conductivityMin = 0;
        axes.conductivityMax = kWilcoxMax;
        // Steps of 500 up to 3500 inclusive give 8 ticks; the additions are exact in double, so
        // the last tick is not lost.
        for (double c = 0; c <= kWilcoxMax; c += kWilcoxStep)
            axes.ticks.push_back(c);
        break;
    }
    // Goes through allowedMeasure, so a SAR requested for Wilcox still gets the 0 to 100 per cent
    // axis.
    if (allowedMeasure(variant, measure) == SodiumMeasure::Sar) {
        axes.measureMax = 32;
        axes.measureStep = 2;
    } else {
        axes.measureMax = 100;
        axes.measureStep = 10;
    }
    return axes;
}

std::optional<int> conductivityX(const IrrigationAxes& axes, double conductivity)
{
    if (!std::isfinite(conductivity))
        return std::nullopt;
    if (axes.logarithmic) {
        if (conductivity <= 0)
            return std::nullopt;
        // Example, Riverside at 1000 µS/cm: t = log10(50) / log10(500), about 0.6295; times 700
        // that is about 440.6, rounded to 441, so x = 641.
        const double t = std::log10(conductivity / axes.conductivityMin) /
                         std::log10(axes.conductivityMax / axes.conductivityMin);
        return kPlotLeft + nearestEven(t * kPlotSize);
    }
    // Linear Wilcox: 1750 µS/cm gives t = 0.5 and x = 550. Negative values are not rejected and
    // fall left of the plot.
    const double t =
        (conductivity - axes.conductivityMin) / (axes.conductivityMax - axes.conductivityMin);
    return kPlotLeft + nearestEven(t * kPlotSize);
}

int measureY(const IrrigationAxes& axes, double value)
{
    // Example: SAR 16 on a 32 axis is 350 thousandths up, so y = 450; y grows downward.
    return kPlotBottom - nearestEven(value / axes.measureMax * kPlotSize);
}

double drawnMeasure(const IrrigationAxes& axes, double value)
{
    // SAR 40 on a 32 axis is drawn at 33, just above the top, and so is any larger value.
    return value > axes.measureMax ? axes.measureMax + 1 : value;
}

double drawnConductivity(IrrigationVariant variant, double conductivity)
{
    if (variant == IrrigationVariant::Wilcox && conductivity > kWilcoxDrawnConductivityLimit)
        return kWilcoxDrawnConductivityLimit;
    return conductivity;
}

std::span<const SarLine> sarLines(IrrigationVariant variant)
{
    switch (variant) {
    case IrrigationVariant::Riverside:
        return kRiversideLines;
    case IrrigationVariant::WilcoxLog:
        return kWilcoxLogLines;
    case IrrigationVariant::Wilcox:
        break;
    }
    // An empty span for Wilcox, which sodiumClass turns into class 1 everywhere.
    return {};
}

double sarOnLine(const IrrigationAxes& axes, const SarLine& line, double conductivity)
{
    if (!(conductivity > axes.conductivityMin))
        return line.left;
    if (conductivity >= axes.conductivityMax)
        return line.right;
    const double t = std::log10(conductivity / axes.conductivityMin) /
                     std::log10(axes.conductivityMax / axes.conductivityMin);
    return line.left + (line.right - line.left) * t;
}

std::span<const double> thirdLineAtTicks(IrrigationVariant variant)
{
    switch (variant) {
    case IrrigationVariant::Riverside:
        return kRiversideThirdLine;
    case IrrigationVariant::WilcoxLog:
        return kWilcoxLogThirdLine;
    case IrrigationVariant::Wilcox:
        break;
    }
    return {};
}

double sarScale(SodiumMeasure measure)
{
    // 3.125 is 100 / 32, the top of the per-cent axis over the top of the SAR axis as set by
    // irrigationAxes, so the lines keep their heights relative to the box.
    return measure == SodiumMeasure::Sar ? 1.0 : 3.125;
}

std::span<const std::vector<DataPoint>> wilcoxLines()
{
    // Holds the 800, 2000 and 2978 verticals, then the upper and lower curves, copied once on the
    // first call.
    static const std::array<std::vector<DataPoint>, 5> lines = {
        kVertical800, kVertical2000, kVertical2978, kUpperCurve, kLowerCurve};
    return lines;
}

const std::vector<DataPoint>& wilcoxArea(WilcoxQuality quality)
{
    // The enumerator order matches the order in which buildAreas fills the areas, best first.
    return areas()[static_cast<size_t>(quality)];
}

std::optional<WilcoxQuality> wilcoxQuality(double conductivity, double percent)
{
    if (!std::isfinite(conductivity) || !std::isfinite(percent))
        return std::nullopt;
    const DataPoint p{conductivity, percent};
    // Poorest first, so that a point on a line takes the poorer side.
    for (int q = 4; q >= 0; --q)
        if (insideOrOn(areas()[static_cast<size_t>(q)], p))
            return static_cast<WilcoxQuality>(q);
    return std::nullopt;
}

std::string riversideConductivityClass(double conductivity)
{
    // The class is C(k - 1): 1000 µS/cm reaches 20, 100, 250 and 750, so k = 4 and the class is
    // C3; 10000 reaches all 7 ticks and gives C>5.
    const int k = classBetween(kRiversideTicks, conductivity);
    if (k == 0)
        return "C<0";
    if (k == static_cast<int>(kRiversideTicks.size()))
        return "C>5";
    return "C" + std::to_string(k - 1);
}

std::string wilcoxLogConductivityClass(double conductivity)
{
    // Here k itself is the class: 300 reaches 100 and 250, so k = 2 and the class is C2.
    const int k = classBetween(kWilcoxLogTicks, conductivity);
    if (k == 0)
        return "<C1";
    if (k == static_cast<int>(kWilcoxLogTicks.size()))
        return ">C4";
    return "C" + std::to_string(k);
}

int sodiumClass(IrrigationVariant variant, double conductivity, double sar)
{
    // Only the conductivity range of these axes is used, and that range does not depend on the
    // measure.
    const IrrigationAxes axes = irrigationAxes(variant, SodiumMeasure::Sar);
    // Starts at 1 and gains one for each line the SAR is on or above. Riverside at 20 µS/cm with
    // SAR 15: the lines are at 13, 22.5 and 32, only the first is reached, so the class is 2.
    int j = 1;
    for (const SarLine& line : sarLines(variant))
        if (sar >= sarOnLine(axes, line, conductivity))
            ++j;
    return j;
}

std::string irrigationClass(IrrigationVariant variant, double conductivity, double sar)
{
    // Every variant except Riverside uses the Wilcox log classes; for the linear Wilcox variant
    // the sodium part is always S1.
    const std::string c = variant == IrrigationVariant::Riverside
                              ? riversideConductivityClass(conductivity)
                              : wilcoxLogConductivityClass(conductivity);
    return c + "-S" + std::to_string(sodiumClass(variant, conductivity, sar));
}

} // namespace vsq::diagrams
