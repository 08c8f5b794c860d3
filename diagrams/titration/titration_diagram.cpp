/*
 * Draws the titration diagram on a canvas and reads values back from it. traite_canvas first
 * clears the stored curve and message. It paints the background unless overlaying, then asks the
 * engine for the curve. On success it keeps the curve in m_curve and draws, in this order, the
 * title, indicator strips, axes, pKa levels, and each point's curve mark with its
 * second-derivative, Gran and species marks, so later layers cover earlier ones. readingAt reuses
 * m_curve's constants and starting adjustment when a drawing exists, so it matches the last
 * traite_canvas call. Positions pass through Surface, which turns thousandths of the width into
 * pixels and adds the printer margin to y.
 */
#include "titration_diagram.h"

#include "diagrams/frame/frame_units.h"
#include "diagrams/frame/plot_axes.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace vsq::diagrams {

using platform::BrushStyle;
using platform::PenMode;
using platform::PenStyle;
using platform::Point;
using platform::Rgb;
namespace align = platform::textAlign;

namespace {

constexpr Rgb kNavy{0, 0, 128};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 128, 0};
constexpr Rgb kMaroon{128, 0, 0};
constexpr int kPKaLineWidth = 2; // pixels
// A style size of 2 thus gives a mark 8 thousandths across.
constexpr int kDotScale = 4;     // a style size of 1 is a dot of 4 thousandths
constexpr int kPrinterMargin = 150;
// A species fraction of 1 is plotted at pH 14 on the pH axis, so 0.5 lands at 7. Gran values are
// drawn only while below this height.
constexpr double kSpeciesScale = 14; // pH units for a whole fraction

// Formats with `decimals` digits after the point. Any zero, -0.0 included, is written from +0.0,
// so the text never shows "-0.000".
std::string fixed(double value, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value == 0 ? 0.0 : value);
    return buffer;
}

// Lengths go through px() alone. Points go through at(), which adds `margin` thousandths to y
// before converting, so everything placed with at() sits below the printer margin.
struct Surface {
    platform::Canvas& canvas;
    int width;  // pixels
    int margin; // thousandths
    int px(int thousandths) const { return toPixels(thousandths, width); }
    Point at(int x, int y) const { return {px(x), px(y + margin)}; }
};

// A dot (filled) or a circle (hollow) of `diameter` thousandths at (x, y) thousandths.
void mark(const Surface& s, int x, int y, int diameter, Rgb colour, bool filled)
{
    const Point c = s.at(x, y);
    // The radius is at least 1 pixel, so a small diameter on a narrow canvas still shows a mark.
    // The +1 on the far edges makes the box 2r + 1 wide, centred on c.
    const int r = std::max(1, s.px(diameter) / 2);
    s.canvas.setPen(colour, 1, PenStyle::Solid, PenMode::Copy);
    s.canvas.setBrush(colour, filled ? BrushStyle::Solid : BrushStyle::Clear);
    s.canvas.ellipse(c.x - r, c.y - r, c.x + r + 1, c.y + r + 1);
}

} // namespace

void TitrationDiagram::traite_canvas(platform::Canvas& canvas, char mode, int height, int width)
{
    // Cleared before any check, so a zero-sized or refused drawing leaves no stale curve or
    // message for curve(), problem() and readingAt().
    m_curve.reset();
    m_problem.clear();
    if (width <= 0 || height <= 0)
        return;
    const TitrationDrawing& d = m_options.drawing;
    const engine::TitrationOptions& o = m_options.simulation;
    // 'P' shifts every point drawn through at() down by 150 thousandths of the width.
    const Surface s{canvas, width, mode == 'P' ? kPrinterMargin : 0};

    // With overlay the earlier picture stays under the new curves. In 'E' mode a black frame
    // outlines the full width and the height converted to thousandths.
    if (!d.overlay) {
        canvas.setPen(platform::kWhite, 1, PenStyle::Solid, PenMode::Copy);
        canvas.setBrush(platform::kWhite, BrushStyle::Solid);
        canvas.fillRectangle(0, 0, width, height);
        if (mode == 'E') {
            canvas.setPen(platform::kBlack, 1, PenStyle::Solid, PenMode::Copy);
            canvas.setBrush(platform::kWhite, BrushStyle::Clear);
            canvas.rectangle(0, 0, s.px(1000), s.px(toThousandths(height, width)));
        }
    }

    auto curve = engine::titrationCurve(o);
    // The engine refuses options it cannot simulate. Only the background has been drawn at this
    // point, and the message is kept for problem().
    if (!curve) {
        m_problem = curve.error().message;
        return;
    }
    m_curve = std::move(*curve);
    const TitrationAxes ax = axes();

    if (d.showTitle) {
        canvas.setFont(d.font, s.px(d.titleSize), d.titleBold);
        canvas.setPenMode(PenMode::Copy);
        canvas.setFontColour(kNavy);
        canvas.setBrush(platform::kWhite, BrushStyle::Clear);
        // The title's x is half the width in pixels. Its y adds the margin by hand because it goes
        // through px(), not at().
        canvas.text(width / 2, s.px(30 + s.margin), d.title, 0,
                    align::kHorizontalCentre | align::kTop);
    }

    // The indicator strips, then the axes over the box.
    canvas.setPen(platform::kWhite, 1, PenStyle::Solid, PenMode::Copy);
    // The strips are filled before the axes so the axis lines and ticks lie over them.
    for (const StripRectangle& r : indicatorStrips(ax, o.turningPh)) {
        canvas.setBrush(r.colour, BrushStyle::Solid);
        const Point a = s.at(r.left, r.top), b = s.at(r.right, r.bottom);
        canvas.fillRectangle(a.x, a.y, b.x, b.y);
    }
    canvas.setFont(d.font, s.px(kAxisTickTextSize));
    const AxisFrame frame{canvas,
                          s.width,
                          s.margin,
                          ColourFilter::Colour,
                          kTitrationPlotLeft,
                          kTitrationPlotBottom,
                          kTitrationPlotRight,
                          kTitrationPlotTop,
                          true};
    std::vector<AxisTick> ticks;
    for (double v : axisTicks(o.volumeAxis))
        ticks.push_back({volumeX(ax, v), titrationTickText(v)});
    drawHorizontalAxis(frame, ticks);
    ticks.clear();
    for (double pH : axisTicks(o.phAxis))
        ticks.push_back({phY(ax, pH), titrationTickText(pH)});
    drawVerticalAxis(frame, ticks);

    // The pKa levels in use across the volume range.
    canvas.setPen(kGreen, kPKaLineWidth, PenStyle::Solid, PenMode::Copy);
    // Only the first `ticked` constants are in use, and each pKa is -log10 K: K = 1e-7 gives 7. A
    // level above 15 or outside the pH axis is skipped, so no line is drawn outside the plot.
    for (int i = 0; i < m_curve->constants.ticked; ++i) {
        const double pKa = -std::log10(m_curve->constants.k[static_cast<size_t>(i)]);
        if (pKa > kHighestDrawnPKa || pKa < o.phAxis.mini || pKa > o.phAxis.maxi)
            continue;
        const int y = phY(ax, pKa);
        canvas.line(s.at(kTitrationPlotLeft, y), s.at(kTitrationPlotRight, y));
    }

    const int curveDot = kDotScale * d.curveSize;
    const int speciesDot = kDotScale * d.speciesSize;
    const int n = m_curve->constants.ticked;
    // Kept in pixels after each drawn point. Only the Lines style reads it, to join a point to the
    // one before it.
    std::optional<Point> previous; // the last curve point drawn, pixels
    for (const engine::TitrationPoint& p : m_curve->points) {
        // A point outside either axis range is not drawn and resets `previous`, so a Lines curve
        // never bridges a stretch that left the plot.
        if (!insidePlot(ax, p.v, p.pH)) {
            previous.reset();
            continue;
        }
        const int x = volumeX(ax, p.v);
        const int y = phY(ax, p.pH);
        switch (d.curve) {
        case CurveStyle::Points:
            mark(s, x, y, curveDot, kNavy, true);
            break;
        case CurveStyle::Circles:
            mark(s, x, y, curveDot, kNavy, false);
            break;
        case CurveStyle::Lines:
            if (previous) {
                canvas.setPen(kNavy, std::max(1, d.curveSize), PenStyle::Solid, PenMode::Copy);
                canvas.line(*previous, s.at(x, y));
            }
            break;
        }
        previous = s.at(x, y);

        if (o.secondDerivative) {
            // The red dot's height grows with the logarithm of |d2| above the pH minimum. It is
            // drawn only when not above the pH maximum.
            const double h = secondDerivativeHeight(ax, p.d2);
            if (h <= o.phAxis.maxi)
                mark(s, x, phY(ax, h), kDotScale, kRed, true);
        }
        if (o.gran && p.gran < kSpeciesScale) {
            // The Gran value is used directly as a height in pH units above the axis minimum.
            const double h = o.phAxis.mini + p.gran;
            if (h <= o.phAxis.maxi)
                mark(s, x, phY(ax, h), kDotScale, kMaroon, true);
        }
        if (d.species != SpeciesStyle::None)
            for (int k = 0; k < 4; ++k) {
                // Fraction C needs at least two constants in use and D at least three; A and B are
                // always drawn. Points style fills the marks, Circles leaves them hollow.
                if ((k == 2 && n < 2) || (k == 3 && n < 3))
                    continue;
                const double h = kSpeciesScale * p.fractions[static_cast<size_t>(k)];
                if (h < o.phAxis.mini || h > o.phAxis.maxi)
                    continue;
                mark(s, x, phY(ax, h), speciesDot, d.speciesColours[static_cast<size_t>(k)],
                     d.species == SpeciesStyle::Points);
            }
    }
}

std::optional<TitrationReading> TitrationDiagram::readingAt(double x, double y) const
{
    const engine::TitrationOptions& o = m_options.simulation;
    // The same refusal as a drawing would meet gives no reading.
    if (engine::titrationProblem(o))
        return std::nullopt;
    // The last drawing's constants and start are used when present, so the reading matches the
    // curve on screen. Otherwise they are computed from the current options, and a failed start
    // gives no reading.
    const engine::AcidConstants constants = m_curve ? m_curve->constants : engine::acidConstants(o);
    engine::InitialAdjustment start;
    if (m_curve) {
        start = m_curve->start;
    } else {
        auto computed = engine::initialAdjustment(o, constants);
        if (!computed)
            return std::nullopt;
        start = *computed;
    }
    const TitrationAxes ax = axes();
    TitrationReading r;
    r.v = volumeAtX(ax, x);
    r.pH = phAtY(ax, y);
    // The pointer's volume gives the added reagent and then the cell content, from which the
    // simulated pH follows. The species fractions are read at the pointer's pH, not at the
    // simulated one.
    r.added = engine::addedAt(o, start, r.v);
    r.simulatedPh = engine::cellPh(o, constants, engine::contentAfter(o, start, r.added));
    r.fractions = engine::speciesFractions(constants, r.pH);
    return r;
}

std::string positionCaption(double v, double pH)
{
    return "(" + fixed(v, 3) + " ; " + fixed(pH, 3) + ")";
}

std::string simulatedCaption(double added, double pH)
{
    return " " + engine::phReadOut(added, pH) + " ";
}

std::string percentCaption(double fraction)
{
    // 0.425 becomes 100 × 0.425 = 42.5, rounded by snprintf to one decimal.
    return fixed(100 * fraction, 1);
}

} // namespace vsq::diagrams
