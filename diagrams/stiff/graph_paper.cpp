/*
 * Builds the line lists of the graph papers and draws them. graphPaperLines gives the sloping
 * papers in thousandths of the drawing width, each family running past the drawing's edges so that
 * the canvas clips it. millimetreGrid works directly in page pixels, with a bold line every tenth
 * step. drawGraphPaper picks one of the two by the paper type, scales thousandths by the width on
 * both axes and uses a pen of at least one pixel.
 */
#include "graph_paper.h"

#include "diagrams/frame/frame_units.h"

#include <algorithm>
#include <cmath>

namespace vsq::diagrams {

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kCos30 = std::cos(kPi / 6);
const double kSin30 = 0.5;

// Rises of the sloping families over their runs, thousandths: 1000 x tan 60 over 1000, and a
// run of 2000 down at 30 and 45 degrees from the vertical.
constexpr int kRise60 = 1732;
// The runs over a rise of 2000: 3464 is 2000 x tan 60 and 1155 is 2000 x tan 30.
constexpr int kRun30 = 3464;
constexpr int kRun45 = 2000;
constexpr int kRun60 = 1155;

// A paper never has more lines than this (a guard beside the spacing's own).
constexpr size_t kMostLines = 100000;

// Verticals from -2000 to 4000 with sloping lines both ways every second one.
void verticalsWithSlopes(std::vector<PaperLine>& lines, int spacing, int run)
{
    // i counts the verticals, so only the even ones get the two slopes, starting with the vertical
    // at -2000. Starting left of the drawing lets slopes from outside cross into it. With spacing
    // 25 this gives 240 verticals and 480 slopes. The size guard is tested once per step, so a
    // step still adds all three of its lines.
    int i = 0;
    for (int x = -2000; x < 4000 && lines.size() < kMostLines; x += spacing, ++i) {
        lines.push_back({{x, 0}, {x, 2000}});
        if (i % 2 == 0) {
            lines.push_back({{x, 0}, {x + run, 2000}});
            lines.push_back({{x, 0}, {x - run, 2000}});
        }
    }
}

} // namespace

std::vector<PaperLine> graphPaperLines(GraphPaper type, int spacing)
{
    // A spacing below 1 would never advance the loops.
    if (spacing < 1)
        spacing = kDefaultPaperSpacing;
    std::vector<PaperLine> lines;
    switch (type) {
    case GraphPaper::AxonoHorizontal: {
        int i = 0;
        // Horizontals from -2000 to below 3000 span x 0 to 1000. Every second one gets slopes
        // climbing or falling 1732 over that width.
        for (int y = -2000; y < 3000 && lines.size() < kMostLines; y += spacing, ++i) {
            lines.push_back({{0, y}, {1000, y}});
            if (i % 2 == 0) {
                lines.push_back({{0, y}, {1000, y + kRise60}});
                lines.push_back({{0, y}, {1000, y - kRise60}});
            }
        }
        break;
    }
    case GraphPaper::AxonoVertical: verticalsWithSlopes(lines, spacing, kRun30); break;
    case GraphPaper::Iso135: verticalsWithSlopes(lines, spacing, kRun45); break;
    case GraphPaper::Iso120: {
        const double s = spacing;
        // These lines lean back 1155 over 2000. Stepping x by s / cos 30 puts them s apart
        // measured square to the lines, so spacing 25 steps about 28.9.
        for (int i = 0; lines.size() < kMostLines; ++i) {
            const int x = nearestEven(i * s / kCos30);
            if (x >= 4000)
                break;
            lines.push_back({{x, 0}, {x - kRun60, 2000}});
        }
        // These lines lean forward 3464 over 2000, so a horizontal pitch of 2s puts them s apart
        // square to the lines. Starting near x = -3000 lets their far ends, up to 3464 further
        // right, still cross the page.
        const double pitch = s / kSin30;
        for (int i = -nearestEven(3000 / pitch); lines.size() < kMostLines; ++i) {
            const int x = nearestEven(i * pitch);
            if (x >= 4000)
                break;
            lines.push_back({{x, 0}, {x + kRun30, 2000}});
        }
        // Verticals come every cos 30 x s / 2, up to x = 1000, the drawing's width.
        for (int i = 0; lines.size() < kMostLines; ++i) {
            const int x = nearestEven(i * kCos30 * s / 2);
            if (x >= 1001)
                break;
            lines.push_back({{x, 0}, {x, 2000}});
        }
        break;
    }
    // This grid is built in pixels by millimetreGrid instead.
    case GraphPaper::Millimetre: break;
    }
    return lines;
}

std::vector<PaperLine> millimetreGrid(int width, int height, int spacing, int multiple,
                                      int divisor)
{
    std::vector<PaperLine> lines;
    if (spacing < 1)
        spacing = kDefaultPaperSpacing;
    if (width <= 0 || height <= 0 || multiple <= 0 || divisor <= 0)
        return lines;
    // If 25 thousandths come to 75 pixels, unit is 25 px, pitch is 25 x 900 / 1463 ≈ 15.4 px and
    // margin is 250 px.
    const double unit = toPixels(spacing, width) / 3.0;        // pixels
    const double pitch = unit * multiple / divisor;             // pixels
    const int margin = static_cast<int>(10 * unit);             // pixels
    // The negated test also rejects a NaN pitch. A page no wider or taller than two margins gets
    // no lines.
    if (!(pitch >= 1) || 2 * margin >= width || 2 * margin >= height)
        return lines;
    const int left = margin, right = width - margin, top = margin, bottom = height - margin;
    for (int j = 0; lines.size() < kMostLines; ++j) {
        // Each position is j x pitch truncated, not a running sum, so no rounding builds up. j = 0
        // is the bold bottom line, and so is every tenth after it.
        const int y = bottom - static_cast<int>(j * pitch);
        if (y < top)
            break;
        lines.push_back({{left, y}, {right, y}, j % 10 == 0});
    }
    for (int j = 0; lines.size() < kMostLines; ++j) {
        const int x = left + static_cast<int>(j * pitch);
        if (x > right)
            break;
        lines.push_back({{x, top}, {x, bottom}, j % 10 == 0});
    }
    return lines;
}

void drawGraphPaper(platform::Canvas& canvas, const GraphPaperOptions& options, int height,
                    int width)
{
    if (width <= 0 || height <= 0)
        return;
    // The pen width is in thousandths of the width, raised to one pixel when it rounds below.
    const int pen = std::max(1, toPixels(options.penWidth, width)); // pixels
    if (options.type == GraphPaper::Millimetre) {
        for (const PaperLine& l : millimetreGrid(width, height, options.spacing,
                                                 options.multiple, options.divisor)) {
            canvas.setPen(l.bold ? options.bold : options.colour, pen);
            canvas.line(l.from, l.to);
        }
        return;
    }
    canvas.setPen(options.colour, pen);
    // x and y are both scaled by the width, so the papers keep their angles whatever the page
    // height.
    for (const PaperLine& l : graphPaperLines(options.type, options.spacing))
        canvas.line({toPixels(l.from.x, width), toPixels(l.from.y, width)},
                    {toPixels(l.to.x, width), toPixels(l.to.y, width)});
}

} // namespace vsq::diagrams
