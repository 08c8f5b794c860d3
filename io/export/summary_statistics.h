// Summary statistics of chosen columns of the analysis table, over all analyses or group by
// group: minimum and maximum, or mean and standard deviation, as tab-separated lines ready to
// paste into a spreadsheet.
#pragma once

#include "engine/text_grid.h"

#include <string>
#include <vector>

namespace vsq::engine {
class AnalysisTable;
}

namespace vsq::io {

enum class SummaryScope {
    AllAnalyses, // "Toutes les analyses confondues"
    PerGroup,    // "Par Groupe séparé LÉGENDÉS"
};

enum class SummaryFigures {
    MinMax,        // "Mini - maxi"
    MeanDeviation, // "Moyenne - écart type"
};

struct SummaryOptions {
    SummaryScope scope = SummaryScope::PerGroup;
    SummaryFigures figures = SummaryFigures::MeanDeviation;
    // The marked table columns, in any order. Only those from the column just before "TDS" on
    // are summarised (the identity and selection columns before it hold no measures).
    std::vector<int> columns;
    // "précision ->": the cell formatting with `width` significant digits and `decimals`
    // decimals; off, the plain decimal form. The group lines are always in the fixed form.
    bool fixedFormat = true;
    int width = 5;
    int decimals = 2;
    std::string fileName; // the data file named in the title line
};

// Text of an export, with what the user should know about it (values left out ...).
struct ExportText {
    std::string text;                 // lines ended by "\r\n"
    std::vector<std::string> notices; // one sentence each, without line end
};

// The figures of one column over a set of analyses.
struct ColumnFigures {
    int count = 0;      // numbers read
    int notNumbers = 0; // non-empty cells that are no number, left out
    long double minimum = 0;
    long double maximum = 0;
    long double mean = 0;
    long double deviation = 0; // population standard deviation: √(Σ(x − mean)² / count)
};

// The figures of `column` over `rows`: each cell's first "|"-field, blanks removed; empty ones
// skipped, texts that are no number counted and skipped.
ColumnFigures columnFigures(const engine::AnalysisTable& table, int column,
                            const std::vector<int>& rows);

// The summary of the table. `legend` is the group table (row g: number, legend text ...; row 0
// its headers).
ExportText summaryStatistics(const engine::AnalysisTable& table, const engine::TextGrid& legend,
                             const SummaryOptions& options);

} // namespace vsq::io
