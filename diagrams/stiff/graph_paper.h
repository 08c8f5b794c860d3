// The graph papers of the Stiff window ("Grilles"): isometric and axonometric line families in
// thousandths, and the millimetre grid in pixels of the printer page.
#pragma once

#include "platform/canvas/canvas.h"

#include "engine/computation/option_catalogue.h"

#include <array>
#include <vector>

namespace vsq::diagrams {

enum class GraphPaper {
    AxonoHorizontal, // horizontals, and lines at +-60 degrees every second one
    AxonoVertical,   // verticals, and lines at +-30 degrees every second one
    Iso135,          // "90°,135°,135°": verticals, and lines at +-45 degrees every second one
    Iso120,          // "90°,120°,150°": three families
    Millimetre,      // "quadrillé (millimétré si..)"
};
inline constexpr std::array<engine::OptionChoice<GraphPaper>, 5> kGraphPapers = {{
    {GraphPaper::AxonoHorizontal, "axono-h", "AXONO horizontale"},
    {GraphPaper::AxonoVertical, "axono-v", "AXONO verticale"},
    {GraphPaper::Iso135, "90-135-135", "90°,135°,135°"},
    {GraphPaper::Iso120, "90-120-150", "90°,120°,150°"},
    {GraphPaper::Millimetre, "mm", "quadrillé (millimétré si..)"},
}};

struct GraphPaperOptions {
    GraphPaper type = GraphPaper::AxonoHorizontal;
    int spacing = 25;                   // "Interligne", thousandths
    int penWidth = 1;                   // "épaisseur", thousandths (at least one pixel)
    platform::Rgb colour{128, 128, 128}; // grid lines
    platform::Rgb bold{0, 0, 128};       // every tenth line of the millimetre grid
    int multiple = 900;                 // "multiple (pour 1 mm)"
    int divisor = 1463;                 // "diviseur (selon l'imprimante)"
};

// The lines a spacing below 1 thousandth would make without end are drawn at this one.
inline constexpr int kDefaultPaperSpacing = 25;

struct PaperLine {
    platform::Point from; // thousandths, or pixels for the millimetre grid
    platform::Point to;
    bool bold = false;    // millimetre grid: every tenth line
};

// The lines of an isometric or axonometric paper with spacing `spacing` thousandths (below 1:
// kDefaultPaperSpacing), in thousandths, drawn through the whole drawing (the surface clips
// them). Nothing for the millimetre grid.
std::vector<PaperLine> graphPaperLines(GraphPaper type, int spacing);

// The millimetre grid of a `width` x `height` pixel page: unit u = (spacing in pixels) / 3,
// a margin of ten units, horizontal lines upward from the bottom margin and vertical lines
// rightward from the left margin every u x multiple / divisor pixels, every tenth one bold.
// Nothing when the pitch is below one pixel or the page has no room inside its margin.
std::vector<PaperLine> millimetreGrid(int width, int height, int spacing, int multiple,
                                      int divisor);

// Draws the paper on the whole `width` x `height` pixel canvas (which the caller has whitened).
void drawGraphPaper(platform::Canvas& canvas, const GraphPaperOptions& options, int height,
                    int width);

} // namespace vsq::diagrams
