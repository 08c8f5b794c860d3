// The Stiff diagram drawn whole on any canvas: the framed meq/L scales of one or two columns,
// the title and name, and one polygon per filled slot with its ion labels and name, or all
// outlines superposed in one frame with a name list ("Stiff compact").
#pragma once

#include "stiff_geometry.h"
#include "stiff_options.h"

#include "platform/canvas/canvas.h"

#include <optional>
#include <string>
#include <vector>

namespace vsq::engine {
class SpeciesTable;
struct Document;
} // namespace vsq::engine

namespace vsq::diagrams {

// One polygon of the last drawing.
struct StiffPolygon {
    int slot = 0;   // 1 to 40
    int row = 0;    // analysis row
    int column = 1; // 1 or 2
    int k = 1;      // place in its column, from 1
    StiffValues values;
    // Thousandths, the print margin included, in drawing order (see stiffVertices).
    std::array<platform::Point, kStiffIonCount> vertices{};
};

class StiffDiagram {
public:
    // The document and species are read at each drawing (not owned; they outlive the diagram).
    StiffDiagram(const engine::Document& document, const engine::SpeciesTable& species);

    StiffOptions& options() { return m_options; }
    const StiffOptions& options() const { return m_options; }

    // Draws the whole diagram on `canvas`, `width` x `height` pixels, in output mode `mode`
    // ('E' screen, 'P' printer: a margin of 150 thousandths above, 'C' clipboard, 'F' file).
    // The caller sizes the drawing by the format (stiffDrawingSize). Rebuilds the polygon list,
    // the layout and the value read; with a graph paper chosen, draws that paper alone.
    void traite_canvas(platform::Canvas& canvas, char mode, int height, int width);

    const std::vector<StiffPolygon>& drawnPolygons() const { return m_polygons; }
    const StiffLayout& layout() const { return m_layout; }
    // The scale the last drawing used: the options' one, or sound defaults in place of a
    // maximum or step that makes no scale.
    const StiffScale& drawnScale() const { return m_scale; }
    bool scaleRefused() const { return m_scaleRefused; }
    // "valeurs lues": the largest meq/L value of the drawn polygons; none without polygons.
    const std::optional<double>& readValue() const { return m_read; }
    // True when the last drawing had analyses but no filled slot (the window says so).
    bool noSlotChosen() const { return m_noSlot; }

    // "Zoom tout": "Max (meq) " and "Pas (meq)" from the value read; false when there is none
    // (or it is too small) and nothing changed. Redraw afterwards.
    bool zoomAll();

private:
    struct Context;
    void drawTitles(Context& c) const;
    void drawFrame(Context& c, const StiffFrame& frame) const;
    void drawIonLabels(Context& c, const StiffFrame& frame, int top) const;
    void drawPolygon(Context& c, const StiffPolygon& polygon) const;
    void drawText(Context& c, int x, int y, const std::string& text, platform::Rgb colour,
                  unsigned align) const;
    std::string nameOf(int row) const;
    platform::Rgb groupFill(int row) const;
    platform::Rgb panel(int index) const; // colour panel 1 to 4, through the filter

    const engine::Document& m_document;
    const engine::SpeciesTable& m_species;
    StiffOptions m_options;
    std::vector<StiffPolygon> m_polygons;
    StiffLayout m_layout;
    StiffScale m_scale;
    bool m_scaleRefused = false;
    std::optional<double> m_read;
    bool m_noSlot = false;
};

} // namespace vsq::diagrams
