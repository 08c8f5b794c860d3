// The titration plot as numbers: the plot box, volumes and pH to thousandths and back, and the
// indicator strips right of the volume axis.
#pragma once

#include "engine/tools/titration.h"

#include "platform/canvas/canvas.h"

#include <array>
#include <string>
#include <vector>

namespace vsq::diagrams {

// The plot box, thousandths: x 100 to 900, y 900 (bottom) to 100 (top).
inline constexpr int kTitrationPlotLeft = 100;
inline constexpr int kTitrationPlotBottom = 900;
inline constexpr int kTitrationPlotWidth = 800;
inline constexpr int kTitrationPlotHeight = 800;
inline constexpr int kTitrationPlotRight = kTitrationPlotLeft + kTitrationPlotWidth;
inline constexpr int kTitrationPlotTop = kTitrationPlotBottom - kTitrationPlotHeight;

// The width of each indicator strip, mL.
inline constexpr double kIndicatorStripWidth = 2;
// The pKa levels drawn: those of 15 or less.
inline constexpr double kHighestDrawnPKa = 15;

// The axes: volume (mL) across, pH up.
struct TitrationAxes {
    engine::TitrationAxis volume;
    engine::TitrationAxis pH;
};

// A volume's x and a pH's y, thousandths, rounded to the nearest (not clamped to the box).
int volumeX(const TitrationAxes& axes, double v);
int phY(const TitrationAxes& axes, double pH);
// The inverses: the volume at x and the pH at y (thousandths).
double volumeAtX(const TitrationAxes& axes, double x);
double phAtY(const TitrationAxes& axes, double y);
// True when (v, pH) lies within both axis ranges (ends included).
bool insidePlot(const TitrationAxes& axes, double v, double pH);

// The height (pH units) of the second derivative's mark: pHmin + ln(sqrt|d2| x 500 + 1) x
// (pHmax - pHmin) / 10.
double secondDerivativeHeight(const TitrationAxes& axes, double d2);

// One coloured rectangle, thousandths.
struct StripRectangle {
    int left = 0, top = 0, right = 0, bottom = 0;
    platform::Rgb colour;
};
// The two indicator strips, each split at its turning pH (clamped to the pH axis): strip 1 from
// the volume maxi to maxi + 2 mL, RGB(200,220,220) above the first turning pH and
// RGB(255,185,255) below; strip 2 from maxi + 2 to maxi + 4 mL, RGB(255,185,255) above the
// second and RGB(240,240,240) below. Upper part of strip 1 first.
std::array<StripRectangle, 4> indicatorStrips(const TitrationAxes& axes,
                                              const std::array<double, 2>& turningPh);

// The ticks of an axis from mini to maxi by its step (whole steps counted, so no rounding adds
// or drops the last one).
std::vector<double> axisTicks(const engine::TitrationAxis& axis);
// A tick's text: plain decimal, no trailing zeros.
std::string titrationTickText(double value);

} // namespace vsq::diagrams
