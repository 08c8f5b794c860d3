// The legend's lines.
#include "legend_entries.h"

#include "engine/document.h"
#include "engine/text_util.h"

#include <algorithm>

namespace vsq::diagrams {

// Legend lines are built in flag-row order. A row with both flags set still gives no line when
// styleOfGroupRow finds no style for its group text, so unknown groups vanish from the legend
// without notice.
std::vector<LegendEntry> legendEntries(const engine::Document& document,
                                       const engine::TextGrid& flags,
                                       const engine::TextGrid& styles, ColourFilter filter)
{
    namespace column = engine::styleColumn;
    std::vector<LegendEntry> entries;
    // Rows run from 1 to lastLegendRow(flags) inclusive, and row 0 of `flags` is never read.
    for (int row = 1; row <= engine::lastLegendRow(flags); ++row) {
        const auto r = static_cast<size_t>(row);
        if (!engine::isFlagSet(engine::gridCell(flags, r, column::kShown)) ||
            !engine::isFlagSet(engine::gridCell(flags, r, column::kLegend)))
            continue;
        const auto style = engine::styleOfGroupRow(styles, document.legend,
                                                   engine::gridCell(flags, r, column::kGroup));
        if (!style)
            continue;
        // colourEntry is clamped to 0..kGroups before it indexes document.colours, so -3 reads
        // entry 0 and kGroups + 5 reads entry kGroups.
        const auto entry =
            static_cast<size_t>(std::clamp(style->colourEntry, 0, engine::Document::kGroups));
        // The text is read from the style's own row in `styles`, not from row `r` of `flags`, so a
        // window keeping its own flag copy still shows the shared table's legend text.
        entries.push_back({*style, groupColours(filter, document.colours[entry]),
                           engine::trim(engine::gridCell(styles, static_cast<size_t>(style->row),
                                                         column::kLegend))});
    }
    return entries;
}

} // namespace vsq::diagrams
