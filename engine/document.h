// One piece of work: the analysis table with the legends, styles and diagram settings that the
// data file keeps beside it.
#pragma once

#include "analysis_table.h"
#include "canonical_columns.h"
#include "text_grid.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vsq::engine {

// A colour as the data file stores it: red in the low byte, then green, then blue (0x00BBGGRR).
using Colour = std::int64_t;
constexpr Colour rgb(int r, int g, int b)
{
    return r + 256 * g + 65536 * static_cast<Colour>(b);
}

struct GroupColour {
    Colour fill = 0;
    Colour border = 0;
};

// A slot of the Schoeller or Stiff selection: the text shown and the analysis row.
struct Selection {
    std::string text;
    std::int64_t row = 0;
};

// A label that the user dragged on a diagram (pixels of the last drawing, thousandths).
struct LabelPosition {
    std::int64_t row = 0;    // analysis row, 1 to 10500
    std::int64_t pointX = 0; // pixels
    std::int64_t pointY = 0; // pixels
    std::int64_t labelX = 0; // thousandths
    std::int64_t labelY = 0; // thousandths
    std::string letter;      // "C", "A" or "L" for the Piper sets; empty for XY
};

struct PiperSettings {
    std::string title = "Diagramme de Piper";
    std::string secondTitle;
    std::string cationCaption = "Cations";
    std::string anionCaption = "Anions";
    TextGrid styles = defaultStyleTable();

    // The 31 x 10 style table with the defaults of every group row.
    static TextGrid defaultStyleTable();
};

struct SchoellerSettings {
    static constexpr int kSlots = 25;
    std::string placeTitle = "Lieu";
    TextGrid lineStyles = defaultLineStyles(); // 26 rows: header, then slots 1 to 25
    std::array<Selection, kSlots> selections;
    std::int64_t selectionCount = 0;

    static TextGrid defaultLineStyles();
};

struct StiffSettings {
    static constexpr int kSlots = 40;
    std::string placeTitle = "Lieu";
    // Polygon border, polygon fill, frames and their texts, names.
    std::array<Colour, 4> colours = {rgb(10, 32, 135), rgb(128, 255, 255), rgb(1, 125, 135),
                                     rgb(5, 9, 135)};
    std::array<Selection, kSlots> selections;
    std::int64_t selectionCount = 0;
};

// The columns of the XY window's axis table (rows "X" and "Y").
namespace xyAxisColumn {
inline constexpr int kName = 0;
inline constexpr int kMin = 1;       // "mini"
inline constexpr int kMax = 2;       // "maxi"
inline constexpr int kStep = 3;      // "pas"
inline constexpr int kFirstStep = 4; // "déb pas"
inline constexpr int kMinLU = 5;     // smallest value drawn
inline constexpr int kMaxLU = 6;     // largest value drawn
inline constexpr int kLabelSize = 7; // "taille", thousandths
inline constexpr int kModulo = 8;    // every how many ticks a labelled one
inline constexpr int kCount = 9;
} // namespace xyAxisColumn

// The columns of the XY window's line table (rows 1 to 6).
namespace xyLineColumn {
inline constexpr int kNumber = 0;
inline constexpr int kColour = 1; // RGB integer, red in the low byte
inline constexpr int kWidth = 2;  // "ep", pixels
inline constexpr int kActive = 3; // "?": "x" draws the row
inline constexpr int kText = 4;
inline constexpr int kAngle = 5; // "at", degrees, written by each drawing
inline constexpr int kX1 = 6;    // ends in data units
inline constexpr int kY1 = 7;
inline constexpr int kX2 = 8;
inline constexpr int kY2 = 9;
inline constexpr int kTextX = 10; // text position, thousandths; 0, 0: no text
inline constexpr int kTextY = 11;
inline constexpr int kCount = 12;
} // namespace xyLineColumn

struct XySettings {
    TextGrid styles = PiperSettings::defaultStyleTable();
    std::string xTitle{header::conductivity};
    std::string yTitle{header::tds};
    std::int64_t xChoice = 6; // index in the column list: "n", "TDS", "Libellé", "Groupe", "T°C"...
    std::int64_t yChoice = 1;
    TextGrid axes = defaultAxisTable();
    TextGrid lines = defaultLineTable();

    static TextGrid defaultAxisTable();
    static TextGrid defaultLineTable();
};

struct LabelPositions {
    std::vector<LabelPosition> anion;   // "& piper étiquettes xy_i_A"
    std::vector<LabelPosition> diamond; // "& piper étiquettes xy_i_L"
    std::vector<LabelPosition> cation;  // "& piper étiquettes xy_i_C"
    std::vector<LabelPosition> xy;      // "& XY étiquettes xy_i"
};

struct Document {
    static constexpr int kGroups = 30;

    explicit Document(std::vector<std::string> extraColumns = {});

    AnalysisTable table;
    TextGrid legend = defaultLegendTable(); // 31 x 4: "Groupe", "Légende", "Fond", "Bord"
    std::array<GroupColour, kGroups + 1> colours = defaultGroupColours(); // entry 0: no group
    PiperSettings piper;
    SchoellerSettings schoeller;
    StiffSettings stiff;
    XySettings xy;
    LabelPositions labels;

    std::string placeTitle = "Lieu :"; // from a text import's "LIEU" line
    std::string fileName;              // current file, empty before the first load or save
    bool modified = false;
    // The table came from a laboratory PRN import: the anion columns beside the metals hold
    // each metal's dilution factor or precision, not concentrations.
    bool prnCompanions = false;

    // Legend, styles, colours and diagram settings back to their defaults; the table stays.
    void resetSettings();

    static TextGrid defaultLegendTable();
    static std::array<GroupColour, kGroups + 1> defaultGroupColours();
};

// The last group row of a legend or style table: 30, or fewer for a shorter table.
inline int lastLegendRow(const TextGrid& legend)
{
    return legend.empty() ? 0 : std::min(static_cast<int>(legend.size()) - 1, Document::kGroups);
}

} // namespace vsq::engine
