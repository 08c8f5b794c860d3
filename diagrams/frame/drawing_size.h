// The drawing size shared by the diagram windows and its zoom steps.
#pragma once

#include <optional>

namespace vsq::diagrams {

struct DrawingSize {
    int width = 0;  // pixels
    int height = 0; // pixels
};

// The size the screen shows a printed page at: an A4 portrait.
inline constexpr DrawingSize kPrintLayoutSize{420, 594};

// Largest drawing a zoom in may give, and the width at or below which a zoom out is refused,
// pixels.
inline constexpr int kLargestDrawing = 2500;
inline constexpr int kSmallestZoomWidth = 150;

// The first drawing of a session: a square of 27/30 of the screen height (pixels).
DrawingSize initialDrawingSize(int screenHeight);

// One step of 12/10 up, truncated; none when either side would pass kLargestDrawing.
std::optional<DrawingSize> zoomedIn(DrawingSize size);
// One step of 10/12 down, truncated; none when the width is kSmallestZoomWidth or less.
std::optional<DrawingSize> zoomedOut(DrawingSize size);

// The picture an export draws at `percent` of its full size (a percentage below 1 counts as 10):
// width p x (base x 100 / 2643) / 100 and height p x 1502 / 100 pixels, 1502 x 1502 at 100 %
// with the square diagrams' width base.
inline constexpr int kSquareWidthBase = 39720;
DrawingSize exportPictureSize(int percent, int widthBase = kSquareWidthBase);
// The width base of a diagram drawn `drawing` large (Stiff and Stabler, which are not square):
// 39720 x width / height; the square base for an empty size.
int widthBaseOf(DrawingSize drawing);

} // namespace vsq::diagrams
