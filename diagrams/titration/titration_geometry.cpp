/*
 * Maps titration volumes and pH values into the fixed 100 to 900 plot box in thousandths and back
 * again. It also builds the indicator strips beyond the volume maximum and lists the axis ticks
 * with their texts. volumeX and phY are linear maps and volumeAtX and phAtY invert them. y grows
 * downward, so a higher pH gives a smaller y.
 */
#include "titration_geometry.h"

#include "engine/number_format.h"

#include <algorithm>
#include <cmath>

namespace vsq::diagrams {

namespace {

constexpr platform::Rgb kStrip1Upper{200, 220, 220};
constexpr platform::Rgb kStripPink{255, 185, 255};
constexpr platform::Rgb kStrip2Lower{240, 240, 240};

// The value is clamped to ±2e9 before rounding, so a position far outside the box still fits in an
// int.
int rounded(double thousandths)
{
    return static_cast<int>(std::lround(std::clamp(thousandths, -2e9, 2e9)));
}

} // namespace

int volumeX(const TitrationAxes& axes, double v)
{
    const engine::TitrationAxis& a = axes.volume;
    // On an axis from 0 to 20 mL, v = 5 gives 100 + 0.25 × 800 = 300.
    return rounded(kTitrationPlotLeft + (v - a.mini) / (a.maxi - a.mini) * kTitrationPlotWidth);
}

int phY(const TitrationAxes& axes, double pH)
{
    const engine::TitrationAxis& a = axes.pH;
    // On a pH axis from 0 to 14, pH 7 gives 900 − 0.5 × 800 = 500.
    return rounded(kTitrationPlotBottom - (pH - a.mini) / (a.maxi - a.mini) * kTitrationPlotHeight);
}

double volumeAtX(const TitrationAxes& axes, double x)
{
    const engine::TitrationAxis& a = axes.volume;
    return a.mini + (x - kTitrationPlotLeft) / kTitrationPlotWidth * (a.maxi - a.mini);
}

double phAtY(const TitrationAxes& axes, double y)
{
    const engine::TitrationAxis& a = axes.pH;
    return a.mini + (kTitrationPlotBottom - y) / kTitrationPlotHeight * (a.maxi - a.mini);
}

bool insidePlot(const TitrationAxes& axes, double v, double pH)
{
    return v >= axes.volume.mini && v <= axes.volume.maxi && pH >= axes.pH.mini &&
           pH <= axes.pH.maxi;
}

double secondDerivativeHeight(const TitrationAxes& axes, double d2)
{
    return axes.pH.mini +
           std::log(std::sqrt(std::fabs(d2)) * 500 + 1) * (axes.pH.maxi - axes.pH.mini) / 10;
}

std::array<StripRectangle, 4> indicatorStrips(const TitrationAxes& axes,
                                              const std::array<double, 2>& turningPh)
{
    const double maxi = axes.volume.maxi;
    // The strips sit beyond the volume maximum and are measured in mL on the volume scale, so
    // their width in thousandths shrinks as the axis range grows.
    const int x0 = volumeX(axes, maxi);
    const int x1 = volumeX(axes, maxi + kIndicatorStripWidth);
    const int x2 = volumeX(axes, maxi + 2 * kIndicatorStripWidth);
    // A turning pH outside the axis is clamped to its end, which leaves that strip all one colour.
    const auto split = [&](double pH) {
        return phY(axes, std::clamp(pH, axes.pH.mini, axes.pH.maxi));
    };
    const int y1 = split(turningPh[0]);
    const int y2 = split(turningPh[1]);
    return {{{x0, kTitrationPlotTop, x1, y1, kStrip1Upper},
             {x0, y1, x1, kTitrationPlotBottom, kStripPink},
             {x1, kTitrationPlotTop, x2, y2, kStripPink},
             {x1, y2, x2, kTitrationPlotBottom, kStrip2Lower}}};
}

std::vector<double> axisTicks(const engine::TitrationAxis& axis)
{
    std::vector<double> ticks;
    // A step not above 0 (NaN included) or a maxi below mini gives no ticks.
    if (!(axis.step > 0) || !(axis.maxi >= axis.mini))
        return ticks;
    // The 1e-9 of slack keeps a quotient such as 9.9999999 from losing its last step: mini 0, maxi
    // 1 and step 0.1 give 10 steps and ticks 0 to 1. At most 1001 ticks are made.
    const long steps = std::lround(std::floor((axis.maxi - axis.mini) / axis.step + 1e-9));
    for (long i = 0; i <= steps && i <= 1000; ++i)
        ticks.push_back(axis.mini + static_cast<double>(i) * axis.step);
    return ticks;
}

std::string titrationTickText(double value)
{
    // Values within 1e-12 of zero print as 0, so a rounding leftover such as mini + i × step near
    // zero does not show up in exponent form.
    if (std::fabs(value) < 1e-12)
        value = 0;
    return engine::formatGeneral(static_cast<long double>(value), 15, '.');
}

} // namespace vsq::diagrams
