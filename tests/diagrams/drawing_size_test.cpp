// The zoom steps of the diagram windows and their limits.
#include "diagrams/frame/drawing_size.h"

#include <gtest/gtest.h>

#include <string>

namespace vsq::diagrams {
namespace {

struct ZoomCase {
    int width, height;       // pixels before
    bool taken;              // false: refused, the size stays
    int newWidth, newHeight; // pixels after, when taken
};

TEST(DrawingSize, ZoomInTakesTwelveTenthsUpToTheLargestDrawing)
{
    const ZoomCase cases[] = {
        {972, 972, true, 1166, 1166},  // 1166.4
        {1000, 800, true, 1200, 960},
        {2083, 2083, true, 2499, 2499}, // 2499.6
        {2084, 2084, true, 2500, 2500}, // 2500.8: exactly the limit is allowed
        {2085, 2085, false, 0, 0},      // 2502
        {2100, 2100, false, 0, 0},      // 2520
        {1000, 2100, false, 0, 0},      // the height alone passes the limit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const auto zoomed = zoomedIn({c.width, c.height});
        ASSERT_EQ(zoomed.has_value(), c.taken);
        if (c.taken) {
            EXPECT_EQ(zoomed->width, c.newWidth);
            EXPECT_EQ(zoomed->height, c.newHeight);
        }
    }
}

TEST(DrawingSize, ZoomOutTakesTenTwelfthsAboveTheSmallestWidth)
{
    const ZoomCase cases[] = {
        {1166, 1166, true, 971, 971}, // 971.67: in and out do not come back exactly
        {151, 151, true, 125, 125},
        {150, 150, false, 0, 0},
        {100, 900, false, 0, 0}, // the width decides
        {900, 100, true, 750, 83},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const auto zoomed = zoomedOut({c.width, c.height});
        ASSERT_EQ(zoomed.has_value(), c.taken);
        if (c.taken) {
            EXPECT_EQ(zoomed->width, c.newWidth);
            EXPECT_EQ(zoomed->height, c.newHeight);
        }
    }
}

TEST(DrawingSize, FirstDrawingIsASquareOfTwentySevenThirtiethsOfTheScreen)
{
    EXPECT_EQ(initialDrawingSize(1080).width, 972);
    EXPECT_EQ(initialDrawingSize(1080).height, 972);
    EXPECT_EQ(initialDrawingSize(768).width, 691); // 691.2
    EXPECT_EQ(initialDrawingSize(0).width, 0);
}

TEST(DrawingSize, ExportPictureFollowsThePercentage)
{
    struct Case {
        int percent;
        int width, height; // pixels
    };
    const Case cases[] = {
        {100, 1502, 1502}, // 39720 x 100 / 2643 = 1502.8, truncated
        {10, 150, 150},
        {0, 150, 150},  // below 1: drawn at 10 %
        {-5, 150, 150},
        {40, 600, 600}, // 600.8
        {37, 555, 555}, // 555.74
        {200, 3004, 3004},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(exportPictureSize(c.percent).width, c.width);
        EXPECT_EQ(exportPictureSize(c.percent).height, c.height);
    }
}

// Stiff and Stabler pictures keep the shape of their drawing: the width base (39720 / H) x W.
TEST(ExportPicture, WidthBaseOfADrawingThatIsNotSquare)
{
    EXPECT_EQ(widthBaseOf({972, 972}), 39720); // square stays square
    EXPECT_EQ(widthBaseOf({687, 972}), 28073); // A4 of a 972 drawing: 39720 x 687 / 972
    EXPECT_EQ(widthBaseOf({0, 972}), kSquareWidthBase);
    EXPECT_EQ(widthBaseOf({972, 0}), kSquareWidthBase);
    const DrawingSize a4 = exportPictureSize(100, widthBaseOf({687, 972}));
    EXPECT_EQ(a4.width, 1062); // 28073 x 100 / 2643 = 1062.1
    EXPECT_EQ(a4.height, 1502);
    EXPECT_EQ(exportPictureSize(10, 28073).width, 106);
}

} // namespace
} // namespace vsq::diagrams
