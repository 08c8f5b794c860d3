// The Schoeller-Berkaloff diagram drawn whole on any canvas: the nine logarithmic columns with
// their graduations, the title and name, and the broken line and legend of every filled slot.
#pragma once

#include "schoeller_geometry.h"
#include "schoeller_options.h"

#include "platform/canvas/canvas.h"

#include <optional>
#include <string>
#include <vector>

namespace vsq::engine {
class SpeciesTable;
struct Document;
} // namespace vsq::engine

namespace vsq::diagrams {

// One filled slot of the last drawing.
struct SchoellerSlot {
    int slot = 0; // 1 to 25
    int row = 0;  // analysis row
    ColumnSums sums;
    SlotPoints points; // thousandths, the print margin included
    bool hasPoints() const;
};

// The largest and smallest meq/L values plotted ("Max." and "Min." "valeurs lues").
struct ReadValues {
    double max = 0; // meq/L
    double min = 0; // meq/L
};

class SchoellerDiagram {
public:
    // The document and species are read at each drawing (not owned; they outlive the diagram).
    SchoellerDiagram(const engine::Document& document, const engine::SpeciesTable& species);

    SchoellerOptions& options() { return m_options; }
    const SchoellerOptions& options() const { return m_options; }

    // The filled slots as the table has them now, in slot order, with their sums and points
    // (the print margin `margin` thousandths added). Limits that make no scale are replaced by
    // the defaults.
    std::vector<SchoellerSlot> filledSlots(int margin = 0) const;

    // Draws the whole diagram on `canvas`, `width` x `height` pixels, in output mode `mode`
    // ('E' screen, 'P' printer: a margin of 150 thousandths above, 'C' clipboard, 'F' file).
    // Rebuilds the slot list and the values read.
    void traite_canvas(platform::Canvas& canvas, char mode, int height, int width);

    const std::vector<SchoellerSlot>& drawnSlots() const { return m_slots; }

    // The slot under a mouse position in pixels of the last drawing: in the legend (from 730
    // thousandths on) the slot of the row nint((y - 200) / 30), y in thousandths; elsewhere the
    // slot with the column point nearest by squared distance in pixels, closer than
    // kPickReach, the first one on ties. None for an empty or unknown slot, or before any
    // drawing.
    std::optional<int> slotAt(platform::Point pixel) const;
    static constexpr long long kPickReach = 500000; // squared pixels
    // The picked slot's line retraced in XOR with a yellow pen 9 thousandths wide through its
    // points, and its legend line from 720 to 750 thousandths 20 wide: drawn twice, it is gone.
    // Draws on the canvas of the last drawing's size.
    void highlightSlot(platform::Canvas& canvas, int slot) const;
    // None when no point was plotted.
    const std::optional<ReadValues>& readValues() const { return m_read; }
    // True when the last drawing was asked for limits that make no scale (the minimum not
    // above 0 or not below the maximum) and drew with the defaults instead.
    bool limitsRefused() const { return m_limitsRefused; }

private:
    struct Context;
    PointRules pointRules() const;
    void drawColumn(Context& c, const SchoellerColumn& column, const MeqLimits& limits) const;
    void drawTitles(Context& c) const;
    void drawSlot(Context& c, const SchoellerSlot& slot) const;
    void drawStyledSegment(Context& c, platform::Point from, platform::Point to, int style,
                           int widthPixels, platform::Rgb colour) const;
    void drawText(Context& c, int x, int y, const std::string& text, platform::Rgb colour) const;

    const engine::Document& m_document;
    const engine::SpeciesTable& m_species;
    SchoellerOptions m_options;
    std::vector<SchoellerSlot> m_slots;
    std::optional<ReadValues> m_read;
    bool m_limitsRefused = false;
    int m_width = 0;  // pixels of the last drawing
    int m_margin = 0; // thousandths of the last drawing
};

} // namespace vsq::diagrams
