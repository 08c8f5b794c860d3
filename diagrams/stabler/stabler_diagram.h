// The Stabler diagram drawn whole on any canvas: for each analysis of the Stiff slots a cation
// bar and an anion bar below it, each split into its ions' shares with their names.
#pragma once

#include "stabler_geometry.h"
#include "stabler_options.h"

#include "platform/canvas/canvas.h"

#include <optional>
#include <string>
#include <vector>

namespace vsq::engine {
class SpeciesTable;
struct Document;
} // namespace vsq::engine

namespace vsq::diagrams {

// One pair of bars of the last drawing.
struct StablerBar {
    int slot = 0;   // 1 to 40
    int row = 0;    // analysis row
    int column = 1; // 1 or 2
    int k = 1;      // place in its column, from 1
    StablerValues values; // meq/L, bar order
    StablerShares shares; // per cent, bar order
    int top = 0;          // thousandths, the print margin included
    // Segment ends in bar order, thousandths.
    std::array<Segment, kStablerIonCount> segments{};
    // Where each segment's name starts, thousandths (none for a share of 0).
    std::array<std::optional<int>, kStablerIonCount> textX{};
};

class StablerDiagram {
public:
    // The document and species are read at each drawing (not owned; they outlive the diagram).
    StablerDiagram(const engine::Document& document, const engine::SpeciesTable& species);

    StablerOptions& options() { return m_options; }
    const StablerOptions& options() const { return m_options; }

    // Draws the whole diagram on `canvas`, `width` x `height` pixels, in output mode `mode`
    // ('P' adds a margin of 150 thousandths above). Rebuilds the bar list and the layout.
    void traite_canvas(platform::Canvas& canvas, char mode, int height, int width);

    const std::vector<StablerBar>& drawnBars() const { return m_bars; }
    const StiffLayout& layout() const { return m_layout; }
    // True when the last drawing had analyses but no filled slot (the window says so).
    bool noSlotChosen() const { return m_noSlot; }

private:
    struct Context;
    void drawTitles(Context& c) const;
    void drawBar(Context& c, StablerBar& bar) const;
    void drawText(Context& c, int x, int y, const std::string& text, platform::Rgb colour,
                  unsigned align) const;
    std::string nameOf(int row) const;
    std::string segmentName(int ion) const;

    const engine::Document& m_document;
    const engine::SpeciesTable& m_species;
    StablerOptions m_options;
    std::vector<StablerBar> m_bars;
    StiffLayout m_layout;
    bool m_noSlot = false;
};

} // namespace vsq::diagrams
