// The Piper diagram drawn whole on any canvas: grids, scale figures, titles, points in their
// groups' styles, labels, TDS circles, water-type examples and the legend.
#pragma once

#include "piper_options.h"

#include "platform/canvas/canvas.h"

#include <string>
#include <vector>

namespace vsq::engine {
class LanguageTable;
class SpeciesTable;
struct Document;
} // namespace vsq::engine

namespace vsq::diagrams {

// One plotted point of an analysis.
struct PiperPoint {
    platform::Point position; // pixels of the last drawing
    int row = 0;              // analysis row
    char letter = 'C';        // 'C' cation, 'A' anion, 'B' diamond (shown as "L")
    bool labelMoved = false;
    platform::Point label;    // thousandths, used when the label was moved
};

// What an analysis contributes to the diagram, read from the table.
struct PiperSample {
    int row = 0;
    CationShares cations;        // %
    AnionShares anions;          // %
    Oblique cation, anion, diamond; // % of the sides, for the options' choices
    bool hasCations = false;
    bool hasAnions = false;
    double tds = 0; // mg/L
};

class PiperDiagram {
public:
    // The document, species and language texts are read at each drawing (not owned; they
    // outlive the diagram). Without language texts the water-type examples read "ww(n)=?".
    PiperDiagram(const engine::Document& document, const engine::SpeciesTable& species,
                 const engine::LanguageTable* texts = nullptr);

    PiperOptions& options() { return m_options; }
    const PiperOptions& options() const { return m_options; }

    // The shares and coordinates of every analysis (rows 1 to N), for the options' choices.
    std::vector<PiperSample> samples() const;

    // Draws the whole diagram on `canvas`, `width` x `height` pixels, in output mode `mode`
    // ('E' screen, 'P' printer: a margin of 150 thousandths above, 'C' clipboard, 'F' file).
    // Rebuilds the point lists.
    void traite_canvas(platform::Canvas& canvas, char mode, int height, int width);

    const std::vector<PiperPoint>& cationPoints() const { return m_cationPoints; }
    const std::vector<PiperPoint>& anionPoints() const { return m_anionPoints; }
    const std::vector<PiperPoint>& diamondPoints() const { return m_diamondPoints; }
    // Rows left out of the last drawing: no cations or no anions (with leaveOutEmpty), and
    // rows whose group is not shown.
    const std::vector<int>& emptyRows() const { return m_emptyRows; }
    const std::vector<int>& hiddenRows() const { return m_hiddenRows; }
    // True when the last drawing was asked for water-type examples that the triangle choices
    // leave out (kNoWaterTypes is then the message).
    bool waterTypesUnavailable() const { return m_waterTypesUnavailable; }

private:
    struct Context;
    void drawTitles(Context& c) const;
    void drawFixedTexts(Context& c) const;
    void drawTriangleGrid(Context& c, const Figure& figure, bool anion) const;
    void drawDiamondGrid(Context& c, const Figure& figure) const;
    void drawPoints(Context& c, const std::vector<PiperSample>& samples, char letter,
                    const Figure& figure, std::vector<PiperPoint>& points);
    void drawLegend(Context& c) const;
    void drawWaterTypes(Context& c);
    void drawText(Context& c, int x, int y, const std::string& text, int angle,
                  platform::Rgb colour, bool background) const;

    const engine::Document& m_document;
    const engine::SpeciesTable& m_species;
    const engine::LanguageTable* m_texts;
    PiperOptions m_options;
    std::vector<PiperPoint> m_cationPoints;
    std::vector<PiperPoint> m_anionPoints;
    std::vector<PiperPoint> m_diamondPoints;
    std::vector<int> m_emptyRows;
    std::vector<int> m_hiddenRows;
    bool m_waterTypesUnavailable = false;
};

} // namespace vsq::diagrams
