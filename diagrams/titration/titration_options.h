// The titration diagram's drawing choices, with their defaults (sizes in thousandths of the
// drawing width unless said otherwise), beside the simulation's own options.
#pragma once

#include "engine/computation/option_catalogue.h"
#include "engine/tools/titration.h"

#include "platform/canvas/canvas.h"

#include <array>
#include <string>
#include <string_view>

namespace vsq::diagrams {

// The frame's name of this diagram.
inline constexpr std::string_view kTitrationDiagramName = "pH";

// "Courbe pH=f(v)".
enum class CurveStyle { Points, Lines, Circles };
inline constexpr std::array<engine::OptionChoice<CurveStyle>, 3> kCurveStyles = {{
    {CurveStyle::Points, "points", "points"},
    {CurveStyle::Lines, "lines", "lignes"},
    {CurveStyle::Circles, "circles", "cercles"},
}};

// "% des espèces".
enum class SpeciesStyle { Points, Circles, None };
inline constexpr std::array<engine::OptionChoice<SpeciesStyle>, 3> kSpeciesStyles = {{
    {SpeciesStyle::Points, "points", "points"},
    {SpeciesStyle::Circles, "circles", "cercles"},
    {SpeciesStyle::None, "none", "aucune"},
}};

struct TitrationDrawing {
    CurveStyle curve = CurveStyle::Lines;
    int curveSize = 2; // dots and circles: 4 x this in thousandths; lines: pen width, pixels
    SpeciesStyle species = SpeciesStyle::Points;
    int speciesSize = 2; // 4 x this in thousandths
    // The colours of A, B, C, D.
    std::array<platform::Rgb, 4> speciesColours{
        {{0, 0, 255}, {0, 160, 0}, {255, 128, 0}, {160, 0, 160}}};
    bool showTitle = true;
    std::string title = "Dosage acido-basique";
    int titleSize = 32;     // thousandths
    bool titleBold = false; // "Gras"
    std::string font = "Arial";
    // "par dessus": the new curves drawn over the last picture, its background left as it is.
    bool overlay = false;
};

struct TitrationDiagramOptions {
    engine::TitrationOptions simulation;
    TitrationDrawing drawing;
};

} // namespace vsq::diagrams
