/*
 * Computes the first drawing size from the screen, the 12/10 zoom steps with their limits, and the
 * pixel size of an exported picture from a percentage and a width base.
 */
#include "drawing_size.h"

#include <cstdint>

namespace vsq::diagrams {

namespace {
constexpr int kZoomNumerator = 12;
constexpr int kZoomDenominator = 10;
} // namespace

DrawingSize initialDrawingSize(int screenHeight)
{
    // A screen 1080 high gives a 972 x 972 square.
    const int side = screenHeight * 27 / 30;
    return {side, side};
}

std::optional<DrawingSize> zoomedIn(DrawingSize size)
{
    // Truncation makes the steps lossy: 972 zooms in to 1166, and 1166 zooms out to 971.
    const DrawingSize bigger{size.width * kZoomNumerator / kZoomDenominator,
                             size.height * kZoomNumerator / kZoomDenominator};
    if (bigger.width > kLargestDrawing || bigger.height > kLargestDrawing)
        return std::nullopt;
    return bigger;
}

std::optional<DrawingSize> zoomedOut(DrawingSize size)
{
    // Only the width is tested, since both sides shrink together.
    if (size.width <= kSmallestZoomWidth)
        return std::nullopt;
    return DrawingSize{size.width * kZoomDenominator / kZoomNumerator,
                       size.height * kZoomDenominator / kZoomNumerator};
}

DrawingSize exportPictureSize(int percent, int widthBase)
{
    if (percent < 1)
        percent = 10;
    // With the square base, 39720 x 100 / 2643 truncates to 1502, so 100 % gives 1502 x 1502 and
    // 50 % gives 751 x 751.
    return {percent * (widthBase * 100 / 2643) / 100, percent * 1502 / 100};
}

int widthBaseOf(DrawingSize drawing)
{
    if (drawing.width < 1 || drawing.height < 1)
        return kSquareWidthBase;
    // Multiplied before it is divided: 39720 / H first would make a square drawing's picture
    // 1471 wide for 1502 high.
    return static_cast<int>(std::int64_t{kSquareWidthBase} * drawing.width / drawing.height);
}

} // namespace vsq::diagrams
