/*
 * Draws the two linear axes of a plot box, with every position given in thousandths and turned
 * into pixels through the frame's width, plus its margin on y. Each axis function re-sets the pen
 * before each kind of stroke: aqua axis lines, red ticks and silver grid lines, all one pixel wide
 * in mask mode through the frame's colour filter. Labels switch to copy mode with a navy font and
 * a clear brush. The caller sets the font beforehand.
 */
#include "plot_axes.h"

#include "frame_units.h"

namespace vsq::diagrams {

namespace {

using platform::BrushStyle;
using platform::PenMode;
using platform::PenStyle;
using platform::Rgb;
namespace align = platform::textAlign;

constexpr Rgb kAxisColour{0, 255, 255};   // aqua
constexpr Rgb kTickColour{255, 0, 0};     // red
constexpr Rgb kLabelColour{0, 0, 128};    // navy
constexpr Rgb kGridColour{192, 192, 192}; // silver

platform::Point at(const AxisFrame& f, int x, int y)
{
    // Both coordinates are scaled by the same drawing width, so a thousandth is as long across as
    // down; the margin shifts y only.
    return {toPixels(x, f.width), toPixels(y + f.margin, f.width)};
}

void pen(const AxisFrame& f, Rgb colour)
{
    f.canvas.setPen(filtered(f.filter, colour), 1, PenStyle::Solid, PenMode::Mask);
}

void line(const AxisFrame& f, int x1, int y1, int x2, int y2)
{
    f.canvas.line(at(f, x1, y1), at(f, x2, y2));
}

void label(const AxisFrame& f, int x, int y, const std::string& text, unsigned alignment)
{
    // An empty label returns before any pen, font or brush change, so it leaves the canvas state
    // as it was.
    if (text.empty())
        return;
    const platform::Point p = at(f, x, y);
    // This turns the pen to copy mode, which is why every stroke after a label calls pen() again
    // to restore mask mode.
    f.canvas.setPenMode(PenMode::Copy);
    f.canvas.setFontColour(filtered(f.filter, kLabelColour));
    f.canvas.setBrush(platform::kWhite, BrushStyle::Clear);
    f.canvas.text(p.x, p.y, text, 0, alignment);
}

} // namespace

void drawHorizontalAxis(const AxisFrame& f, std::span<const AxisTick> ticks)
{
    pen(f, kAxisColour);
    line(f, f.left, f.bottom, f.right, f.bottom);
    // `last` starts at f.right, so with no ticks the closing side is drawn at the box's right
    // edge. Otherwise it follows the final tick in the span, whatever order the ticks come in.
    int last = f.right;
    for (const AxisTick& tick : ticks) {
        const int x = tick.position;
        last = x;
        pen(f, kTickColour);
        line(f, x, f.bottom, x, f.bottom + kAxisTickLength);
        // The label's top sits 2 thousandths below the tick's end; with bottom 800 it starts at
        // 800 + 10 + 2 = 812.
        label(f, x, f.bottom + kAxisTickLength + 2, tick.label,
              align::kHorizontalCentre | align::kTop);
        if (f.grid) {
            pen(f, kGridColour);
            line(f, x, f.bottom, x, f.top);
        }
    }
    // The loop leaves the pen red or silver, so aqua is set again for the closing side.
    pen(f, kAxisColour);
    line(f, last, f.bottom, last, f.top);
}

void drawVerticalAxis(const AxisFrame& f, std::span<const AxisTick> ticks)
{
    pen(f, kAxisColour);
    line(f, f.left, f.bottom, f.left, f.top);
    for (const AxisTick& tick : ticks) {
        const int y = tick.position;
        pen(f, kTickColour);
        line(f, f.left - kAxisTickLength, y, f.left, y);
        // The label is right-aligned 15 thousandths left of the axis, 5 beyond the tick's end,
        // with its baseline 10 below the tick; a tick at y 500 gets its baseline at 510.
        label(f, f.left - 15, y + 10, tick.label, align::kRight | align::kBaseline);
        if (f.grid) {
            pen(f, kGridColour);
            line(f, f.left, y, f.right, y);
        }
    }
    pen(f, kAxisColour);
    // Unlike the horizontal axis, the box's closing side here is always at f.top, whatever the
    // ticks are.
    line(f, f.left, f.top, f.right, f.top);
}

} // namespace vsq::diagrams
