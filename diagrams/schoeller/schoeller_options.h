// The options of the Schoeller-Berkaloff diagram, with their defaults.
#pragma once

#include "schoeller_geometry.h"

#include "diagrams/frame/colour_filter.h"

#include "engine/computation/option_catalogue.h"

#include <array>
#include <optional>
#include <string>

namespace vsq::diagrams {

// The legend text of each slot ("afficher").
enum class SlotLegend { None, Label, Name, Number, Date };
inline constexpr std::array<engine::OptionChoice<SlotLegend>, 5> kSlotLegends = {{
    {SlotLegend::None, "none", "rien"},
    {SlotLegend::Label, "libelle", "libellé"},
    {SlotLegend::Name, "nom", "nom"},
    {SlotLegend::Number, "n", "n°"},
    {SlotLegend::Date, "date", "Date"},
}};

struct SchoellerOptions {
    MeqLimits limits;             // "meq/L" max / min
    PlotUnit unit = PlotUnit::Mg; // the ion columns in mg/L, as the diagram has them
    // "cellule vide (meq) =": off by default; the value, meq/L, when ticked.
    std::optional<double> emptyValue;

    bool showTitle = true; // "Titre": the document's place title
    bool showName = true;  // "Schöeller-Berkaloff" written at the right
    int legendSize = 22;   // "Taille", thousandths
    bool bold = true;      // "Gras": title and legend
    SlotLegend legend = SlotLegend::Name;

    bool styled = false;    // "tirets": marker or dash lines
    int markSpacing = 15;   // "écart", thousandths
    ColourFilter filter = ColourFilter::Colour;
    std::string font = "Arial"; // "Fonte"
};

} // namespace vsq::diagrams
