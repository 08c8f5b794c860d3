// The linear axes drawn around a rectangular plot box: an aqua axis line, red ticks outside the
// box, navy tick labels and an optional silver grid across the box.
#pragma once

#include "colour_filter.h"

#include "platform/canvas/canvas.h"

#include <span>
#include <string>

namespace vsq::diagrams {

// One tick: its place along the axis and the text written at it.
struct AxisTick {
    int position = 0; // thousandths: x for the horizontal axis, y for the vertical one
    std::string label;
};

// The plot box and how the thousandths reach the canvas.
struct AxisFrame {
    platform::Canvas& canvas;
    int width = 0;  // pixels of the drawing width
    int margin = 0; // thousandths added to every vertical position
    ColourFilter filter = ColourFilter::Colour;
    int left = 0, bottom = 0, right = 0, top = 0; // the plot box, thousandths
    bool grid = true;                             // silver lines across the box at each tick
};

// Tick length and label height, thousandths.
inline constexpr int kAxisTickLength = 10;
inline constexpr int kAxisTickTextSize = 22;

// The bottom axis line, the ticks below it with their labels centred under them, and the box's
// right side at the last tick. The font is the caller's.
void drawHorizontalAxis(const AxisFrame& frame, std::span<const AxisTick> ticks);
// The left axis line, the ticks left of it with their labels right-aligned, and the box's top.
void drawVerticalAxis(const AxisFrame& frame, std::span<const AxisTick> ticks);

} // namespace vsq::diagrams
