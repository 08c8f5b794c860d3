// The lines of a diagram's legend: every group whose "Affiche" and "Légende" flags are set, in
// the order of the style table, with the style and colours its symbol is drawn in and its text.
#pragma once

#include "colour_filter.h"

#include "engine/groups/group_style.h"
#include "engine/text_grid.h"

#include <string>
#include <vector>

namespace vsq::engine {
struct Document;
}

namespace vsq::diagrams {

struct LegendEntry {
    engine::GroupStyle style;
    SymbolColours colours; // through the diagram's colour filter
    std::string text;      // the trimmed "Légende" of the group's style row
};

// The rows of `flags` with both flags set, each group's style (and its legend text) read from
// `styles`, its row found by the group's text whatever its "Affiche" there. `flags` and `styles`
// are the same table for a window drawing with its own styles; a window that keeps only its own
// flags passes its copy as `flags` and the shared table as `styles`.
std::vector<LegendEntry> legendEntries(const engine::Document& document,
                                       const engine::TextGrid& flags,
                                       const engine::TextGrid& styles, ColourFilter filter);

} // namespace vsq::diagrams
