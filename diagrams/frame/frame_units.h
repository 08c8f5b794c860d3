// The frame's integer geometry: thousandths of the drawing width and pixels.
#pragma once

#include <cstdint>

namespace vsq::diagrams {

// Thousandths of the drawing width to pixels, truncated: v x width / 1000.
constexpr int toPixels(std::int64_t thousandths, int width)
{
    return static_cast<int>(thousandths * width / 1000);
}

// Pixels to thousandths of the drawing width, truncated: p x 1000 / width; 0 for a width of 0.
constexpr int toThousandths(std::int64_t pixels, int width)
{
    return width == 0 ? 0 : static_cast<int>(pixels * 1000 / width);
}

// The nearest integer, a half going to the even neighbour (212.5 gives 212, 213.5 gives 214);
// held within +-2e9, and 0 for a value that is not a number.
int nearestEven(double value);

} // namespace vsq::diagrams
