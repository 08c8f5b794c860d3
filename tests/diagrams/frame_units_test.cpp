// The frame's integer conversions and rounding.
#include "diagrams/frame/frame_units.h"

#include <gtest/gtest.h>

namespace vsq::diagrams {
namespace {

// One thousandths value, the drawing width, and the pixel count expected.
struct ConversionCase {
    int thousandths;
    int width;  // pixels
    int pixels; // thousandths x width / 1000, truncated
};

TEST(FrameUnits, ThousandthsToPixelsTruncate)
{
    // Pixels are thousandths x width / 1000, truncated toward zero: 999 at 1502 gives 1500498 /
    // 1000 = 1500, and -150 at 1000 is exactly -150.
    const ConversionCase cases[] = {
        {500, 1000, 500}, // at 1000 pixels thousandths are pixels
        {500, 972, 486},  {1, 999, 0},      {999, 1502, 1500}, // 1500.498
        {857, 1166, 999}, // 999.262
        {-150, 1000, -150},
        {425, 1502, 638}, // 638.35
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.thousandths) + " at " + std::to_string(c.width));
        EXPECT_EQ(toPixels(c.thousandths, c.width), c.pixels);
    }
}

TEST(FrameUnits, PixelsToThousandthsTruncateAndZeroWidthGivesZero)
{
    // The inverse is pixels x 1000 / width, truncated: 485 x 1000 / 972 = 498.97 gives 498, and a
    // zero width gives 0.
    EXPECT_EQ(toThousandths(486, 972), 500);
    EXPECT_EQ(toThousandths(485, 972), 498); // 498.97
    EXPECT_EQ(toThousandths(1502, 1502), 1000);
    EXPECT_EQ(toThousandths(77, 0), 0);
    // 2500 pixels of a zoomed drawing stay inside int arithmetic.
    EXPECT_EQ(toPixels(toThousandths(2499, 2500), 2500), 2497);
}

TEST(FrameUnits, NearestHalvesGoToTheEvenNeighbour)
{
    // Halves, negative ones too, go to the even neighbour: 212.5 to 212, -3.5 to -4; all other
    // values go to the nearest integer.
    const std::pair<double, int> cases[] = {
        {212.5, 212}, {213.5, 214}, {0.5, 0},   {1.5, 2},    {-0.5, 0},  {-2.5, -2},
        {-3.5, -4},   {2.49, 2},    {2.51, 3},  {-2.51, -3}, {7.0, 7},   {-0.2, 0},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(nearestEven(value), expected) << value;
}

} // namespace
} // namespace vsq::diagrams
