// The Riverside and Wilcox irrigation diagrams drawn whole on any canvas: titles, axes, class
// lines and labels, the analyses in their groups' styles, the Wilcox quality names and the
// legend; and the reading of each analysis' conductivity and sodium measures.
#pragma once

#include "irrigation_geometry.h"
#include "irrigation_options.h"

#include "diagrams/frame/plot_axes.h"

#include "platform/canvas/canvas.h"

#include <optional>
#include <string>
#include <vector>

namespace vsq::engine {
class AnalysisTable;
class LanguageTable;
class SpeciesTable;
struct Document;
} // namespace vsq::engine

namespace vsq::diagrams {

// What the conductivity cell of an analysis allows.
enum class ConductivityState {
    Usable,     // a positive number
    NotNumeric, // empty or not a number: the drawing stops there
    Zero,       // the drawing stops there
    Negative,   // left out of the drawing (no place on a logarithmic axis), counted
};

// One analysis as the diagram reads it.
struct IrrigationSample {
    int row = 0;
    std::string conductivityText; // the cell, trimmed
    ConductivityState state = ConductivityState::NotNumeric;
    double conductivity = 0; // µS/cm
    IrrigationIons ions;     // meq/L
};

// The analyses' columns, found once.
class IrrigationReader {
public:
    IrrigationReader(const engine::AnalysisTable& table, const engine::SpeciesTable& species,
                     ConductivitySource source);
    IrrigationSample sample(int row) const;

private:
    const engine::AnalysisTable& m_table;
    const engine::SpeciesTable& m_species;
    int m_conductivity, m_ca, m_mg, m_na, m_k;
};

// The message that stops the drawing at an analysis whose conductivity is not a number or is
// zero; empty for the other states.
std::string conductivityStopMessage(const IrrigationSample& sample);

// One analysis drawn.
struct IrrigationPoint {
    platform::Point position; // pixels of the last drawing
    int row = 0;              // analysis row
};

class IrrigationDiagram {
public:
    // The document, species and language texts are read at each drawing (not owned; they
    // outlive the diagram). Without language texts the Riverside band names are the French
    // ones.
    IrrigationDiagram(const engine::Document& document, const engine::SpeciesTable& species,
                      const engine::LanguageTable* texts = nullptr);

    IrrigationOptions& options() { return m_options; }
    const IrrigationOptions& options() const { return m_options; }

    // Draws the whole diagram on `canvas`, `width` x `height` pixels, in output mode `mode`
    // ('P' adds a margin of 150 thousandths above). Rebuilds the point list; a conductivity
    // that stops the drawing leaves its message in stopMessage() (nothing is shown).
    void traite_canvas(platform::Canvas& canvas, char mode, int height, int width);

    const std::vector<IrrigationPoint>& points() const { return m_points; }
    // The point nearest to a pixel position (any distance); none when nothing was drawn.
    std::optional<IrrigationPoint> nearestPoint(platform::Point pixels) const;

    // Why the last drawing stopped, and at which analysis row (0 when it did not).
    const std::string& stopMessage() const { return m_stopMessage; }
    int stopRow() const { return m_stopRow; }
    // Rows of the last drawing left out for a negative conductivity, and for a group that is
    // not in the XY style table or not shown in this window.
    const std::vector<int>& negativeRows() const { return m_negativeRows; }
    const std::vector<int>& hiddenRows() const { return m_hiddenRows; }
    // Rows drawn beyond an end of a logarithmic conductivity axis (below 20 or from 10000 µS/cm
    // on Riverside, 100 and 5000 on Wilcox log), outside the plot or the picture.
    const std::vector<int>& outsideRows() const { return m_outsideRows; }

private:
    struct Context;
    void drawTitles(Context& c) const;
    void drawBandTexts(Context& c) const;
    void drawConductivityAxis(Context& c) const;
    void drawMeasureAxis(Context& c) const;
    AxisFrame axisFrame(Context& c) const;
    void drawClassLines(Context& c) const;
    void drawAnalyses(Context& c);
    void drawLegend(Context& c) const;
    void drawText(Context& c, int x, int y, const std::string& text, int angle,
                  platform::Rgb colour, unsigned align, bool background = false) const;
    void line(Context& c, int x1, int y1, int x2, int y2) const;

    const engine::Document& m_document;
    const engine::SpeciesTable& m_species;
    const engine::LanguageTable* m_texts;
    IrrigationOptions m_options;
    std::vector<IrrigationPoint> m_points;
    std::string m_stopMessage;
    int m_stopRow = 0;
    std::vector<int> m_negativeRows;
    std::vector<int> m_hiddenRows;
    std::vector<int> m_outsideRows;
};

} // namespace vsq::diagrams
