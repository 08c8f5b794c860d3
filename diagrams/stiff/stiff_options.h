// The options of the Stiff diagram, with their defaults (lengths in thousandths).
#pragma once

#include "graph_paper.h"
#include "stiff_geometry.h"

#include "diagrams/frame/colour_filter.h"
#include "diagrams/schoeller/schoeller_options.h" // SlotLegend: the same name choices

#include "engine/canonical_columns.h"
#include "engine/computation/option_catalogue.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vsq::diagrams {

// Where the title line is placed in its box.
enum class TitlePlacement { Right, Centre, Left };
inline constexpr std::array<engine::OptionChoice<TitlePlacement>, 3> kTitlePlacements = {{
    {TitlePlacement::Right, "droite", "à droite"},
    {TitlePlacement::Centre, "centre", "centré"},
    {TitlePlacement::Left, "gauche", "à gauche"},
}};

// The column whose cell names a polygon or bar; empty for "rien".
constexpr std::string_view legendHeader(SlotLegend legend)
{
    switch (legend) {
    case SlotLegend::Label: return engine::header::label;
    case SlotLegend::Name: return engine::header::name;
    case SlotLegend::Number: return engine::header::number;
    case SlotLegend::Date: return engine::header::date;
    case SlotLegend::None: break;
    }
    return {};
}

struct StiffOptions {
    StiffScale scale;              // "Max (meq) " 3, "Pas (meq)" 0.5
    int pitch = kDefaultStiffPitch; // "distance entre polygone"

    bool showTitle = false; // "Titre": the document's place title
    int titleSize = 32;
    bool titleBold = true; // "Gras"
    TitlePlacement placement = TitlePlacement::Right;
    bool showName = true; // "Stiff"

    SlotLegend legend = SlotLegend::Name; // "afficher"
    int nameSize = 25;                    // "Taille"
    int ionTextSize = 20;                 // "Taille (Na+..": ion labels, "Meq/L", figures

    ColourFilter filter = ColourFilter::Colour; // "couleur", "noir et blanc", "gris"
    bool groupFill = false;                     // "couleur groupe": each polygon its group's fill
    bool transparent = true;                    // no white frame background, polygons in mask
    bool polygonsOnly = false;                  // "N'afficher que les polygones"

    bool compact = false;       // "Stiff compact": outlines superposed in one frame
    int compactLineWidth = 6;   // "épaisseur du trait"
    int nameSpacing = 36;       // "interligne des noms"
    int firstColumnMost = 12;   // "eaux maximum pour la 1ère colonne" (compact mode)

    StiffFormat format = StiffFormat::A4;
    std::string font = "Arial"; // "Fonte"

    // "Grilles": while the graph-paper panel is shown the drawing is that paper.
    std::optional<GraphPaperOptions> graphPaper;
};

} // namespace vsq::diagrams
