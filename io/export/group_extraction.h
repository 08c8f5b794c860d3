// The extraction of one column group by group: for every group with a legend, a column of the
// chosen value of its analyses, the columns side by side, ready to paste into a spreadsheet.
#pragma once

#include "summary_statistics.h"
#include "value_choice.h"

#include "engine/text_grid.h"

namespace vsq::engine {
class AnalysisTable;
struct Species;
} // namespace vsq::engine

namespace vsq::io {

struct ExtractionOptions {
    int column = -1; // the table column extracted
    ValueChoice choice = ValueChoice::MgOrFirst;
    // The column's species, for "mmol/L" (mg/L divided by its molar mass); none gives blanks.
    const engine::Species* species = nullptr;
    // "précision ->": each value rewritten with `width` significant digits and `decimals`
    // decimals, one that is no number becoming a single blank; off, the cell's text as it is.
    bool fixedFormat = true;
    int width = 5;
    int decimals = 2;
};

// One block of lines: per group 1 to 30 whose legend text is not empty, a column headed by
// the group number (padded to 6 characters) and the legend text, then the value of each of
// its analyses in table order; the columns joined by " \t" and completed with empty cells to
// the longest one.
ExportText groupExtraction(const engine::AnalysisTable& table, const engine::TextGrid& legend,
                           const ExtractionOptions& options);

} // namespace vsq::io
