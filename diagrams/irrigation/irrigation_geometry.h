// The Riverside and Wilcox irrigation diagrams as numbers: the sodium measures (SAR, sodium per
// cent, ESP), the axes of each variant and their mappings to thousandths, the class boundary
// lines, and the class of an analysis in each variant.
#pragma once

#include "engine/computation/option_catalogue.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::diagrams {

// The three drawings of the window ("Titre 2").
enum class IrrigationVariant { Riverside, WilcoxLog, Wilcox };
inline constexpr std::array<engine::OptionChoice<IrrigationVariant>, 3> kIrrigationVariants = {{
    {IrrigationVariant::Riverside, "riverside", "Riverside"},
    {IrrigationVariant::WilcoxLog, "wilcox-log", "Wilcox log"},
    {IrrigationVariant::Wilcox, "wilcox", "Wilcox"},
}};

// The vertical axis ("[meq/L]").
enum class SodiumMeasure { Sar, SodiumPercent, Esp };
inline constexpr std::array<engine::OptionChoice<SodiumMeasure>, 3> kSodiumMeasures = {{
    {SodiumMeasure::Sar, "sar", "SAR = Na/SQR[(Ca+Mg)/2]"},
    {SodiumMeasure::SodiumPercent, "na", "Na% = 100 x (Na+K)/(Ca+Mg+Na+K)"},
    {SodiumMeasure::Esp, "esp", "ESP = 100 x (b.SAR-a)/(1+b.SAR-a)  a=0.0126 b=0.01475"},
}};

// The column the conductivity is read from ("conductivité").
enum class ConductivitySource { Measured, Calculated };
inline constexpr std::array<engine::OptionChoice<ConductivitySource>, 2> kConductivitySources = {{
    {ConductivitySource::Measured, "measured", "mesurée"},
    {ConductivitySource::Calculated, "calculated", "calculée"},
}};

// The measure a variant allows: the Wilcox diagram plots sodium per cent only, so SAR falls
// back to it there; the other variants take any measure.
SodiumMeasure allowedMeasure(IrrigationVariant variant, SodiumMeasure wanted);
// The measure a variant starts with when it is chosen: SAR for the logarithmic variants, sodium
// per cent for Wilcox.
SodiumMeasure initialMeasure(IrrigationVariant variant);

// The values a measure takes when its denominator is zero (no calcium and magnesium, or no
// cations at all): they lie below the axis, where the drawing puts them.
inline constexpr double kSarWithoutCalcium = -1;        // SAR
inline constexpr double kPercentWithoutIons = -10;      // Na %, ESP
inline constexpr double kSarWithoutCalciumForEsp = -10; // the SAR an ESP starts from

// Major cations of an analysis, meq/L.
struct IrrigationIons {
    double ca = 0;
    double mg = 0;
    double na = 0;
    double k = 0;
};

// SAR = Na / sqrt((Ca + Mg) / 2) (meq/L); -1 when (Ca + Mg) / 2 <= 0.
double sodiumAdsorptionRatio(const IrrigationIons& ions);
// Na % = 100 (Na + K) / (Ca + Mg + Na + K); -10 when the sum <= 0.
double sodiumPercent(const IrrigationIons& ions);
// ESP = 100 v / (1 + v), v = 0.01475 SAR - 0.0126, the SAR taken as -10 when (Ca + Mg) / 2 <= 0;
// -10 when v = -1.
double exchangeableSodiumPercent(const IrrigationIons& ions);
// The measure chosen.
double sodiumMeasure(SodiumMeasure measure, const IrrigationIons& ions);
// True when the measure's denominator is zero, so that it holds one of the values above rather
// than a result.
bool measureUndefined(SodiumMeasure measure, const IrrigationIons& ions);

// The plot box, thousandths: x 200 to 900, y 100 (top) to 800 (bottom).
inline constexpr int kPlotLeft = 200;
inline constexpr int kPlotBottom = 800;
inline constexpr int kPlotSize = 700;
inline constexpr int kPlotRight = kPlotLeft + kPlotSize;
inline constexpr int kPlotTop = kPlotBottom - kPlotSize;

// Conductivities drawn on the Wilcox diagram stop here, beyond its last tick (µS/cm).
inline constexpr double kWilcoxDrawnConductivityLimit = 3700;

struct IrrigationAxes {
    bool logarithmic = true;
    double conductivityMin = 20;    // µS/cm
    double conductivityMax = 10000; // µS/cm
    std::vector<double> ticks;      // µS/cm, from the minimum to the maximum
    double measureMax = 32;         // the sodium measure at the top
    double measureStep = 2;
};

IrrigationAxes irrigationAxes(IrrigationVariant variant, SodiumMeasure measure);

// Horizontal position, thousandths, of a conductivity (µS/cm): logarithmic axes
// 200 + round(log10(c / min) / log10(max / min) x 700), none for c <= 0; the linear Wilcox axis
// 200 + round(c / 3500 x 700). Halves go to the even neighbour.
std::optional<int> conductivityX(const IrrigationAxes& axes, double conductivity);
// Vertical position, thousandths: 800 - round(v / max x 700).
int measureY(const IrrigationAxes& axes, double value);
// Where a value is drawn: a measure above the axis maximum at maximum + 1; a Wilcox
// conductivity above 3700 µS/cm at 3700.
double drawnMeasure(const IrrigationAxes& axes, double value);
double drawnConductivity(IrrigationVariant variant, double conductivity);

// A boundary line of a logarithmic variant: SAR at the left end of the axis and at its right
// end, straight on the logarithmic axis.
struct SarLine {
    double left = 0;  // SAR at the minimum conductivity
    double right = 0; // SAR at the maximum conductivity
};
// The three lines, lowest first ("Riverside": 13 -> 1, 22.5 -> 4, 32 -> 8; "Wilcox log":
// 10 -> 2.5, 18 -> 6.6, 26 -> 11). None for Wilcox.
std::span<const SarLine> sarLines(IrrigationVariant variant);
// The SAR of a line at a conductivity (µS/cm), held at its end values outside the axis.
double sarOnLine(const IrrigationAxes& axes, const SarLine& line, double conductivity);
// The height of the third line at each tick as the drawing writes it (SAR, one decimal).
std::span<const double> thirdLineAtTicks(IrrigationVariant variant);
// The SAR values are stretched by this factor when the axis shows per cent (Na %, ESP).
double sarScale(SodiumMeasure measure);

// A point in data units: conductivity (µS/cm) and sodium per cent.
struct DataPoint {
    double conductivity = 0;
    double percent = 0;
};
// The fixed lines of the Wilcox diagram as polylines in data units.
std::span<const std::vector<DataPoint>> wilcoxLines();

// The five quality areas of the Wilcox diagram, best first.
enum class WilcoxQuality { Excellent, Good, Permissible, Doubtful, Unsuitable };
inline constexpr std::array<std::string_view, 5> kWilcoxQualityNames = {
    "Excellente", "Bonne", "Admissible", "Médiocre", "Mauvaise"};
// The position of each name in the quality table (conductivity, per cent).
inline constexpr std::array<DataPoint, 5> kWilcoxNamePositions = {
    {{209, 33}, {1200, 8}, {1035, 78}, {2050, 86}, {2620, 97}}};
// Each area as a closed polygon in data units, bounded by the fixed lines, the axes and (for
// the last) far-away edges.
const std::vector<DataPoint>& wilcoxArea(WilcoxQuality quality);
// The area a point falls in; a point on a line belongs to the poorer area; none outside them
// all (a negative conductivity or per cent).
std::optional<WilcoxQuality> wilcoxQuality(double conductivity, double percent);

// Classes of the logarithmic variants. A value on a boundary belongs to the upper class.
// The conductivity class of "Riverside": "C0" to "C5" between the ticks 20, 100, 250, 750,
// 2250, 5000 and 10000 µS/cm, "C<0" below 20 and "C>5" from 10000.
std::string riversideConductivityClass(double conductivity);
// The conductivity class of "Wilcox log": "C1" to "C4" between 100, 250, 750, 2250 and 5000,
// "<C1" below 100 and ">C4" from 5000.
std::string wilcoxLogConductivityClass(double conductivity);
// The sodium class 1 to 4 of a SAR between the variant's three lines at that conductivity.
int sodiumClass(IrrigationVariant variant, double conductivity, double sar);
// "C<k>-S<j>" of a logarithmic variant.
std::string irrigationClass(IrrigationVariant variant, double conductivity, double sar);

} // namespace vsq::diagrams
