/*
 * Builds a tab-separated block in which each group that has a legend gets its own column, so the
 * groups sit side by side. Each analysis's group is read once into `groupOf`. Each group with a
 * non-blank legend then becomes a column: its padded number, its legend text, and the chosen value
 * of each of its analyses, either as written or reformatted. Lines are then written across all
 * columns with CRLF endings. Notices report when no group has a legend and how many non-numeric
 * values were blanked.
 */
#include "group_extraction.h"

#include "group_columns.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/number_format.h"
#include "engine/text_util.h"

#include <algorithm>

namespace vsq::io {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kColumnSeparator = " \t";
constexpr size_t kGroupNumberWidth = 6; // characters

} // namespace

ExportText groupExtraction(const engine::AnalysisTable& table, const engine::TextGrid& legend,
                           const ExtractionOptions& options)
{
    ExportText result;
    const char separator = table.decimalSeparator();
    const int groupColumn = table.findColumn(engine::header::group);
    const int lastGroup = std::min(engine::Document::kGroups, engine::lastLegendRow(legend));
    // The group of every analysis, once.
    std::vector<int> groupOf(static_cast<size_t>(table.analysisCount()) + 1, 0);
    // Without a group column, or when a cell gives no group, the entry stays 0 and matches no
    // group, since `g` starts at 1; index 0 is unused.
    if (groupColumn >= 0)
        for (int row = 1; row <= table.analysisCount(); ++row)
            groupOf[static_cast<size_t>(row)] =
                groupOfCell(table.cell(row, groupColumn), engine::Document::kGroups).value_or(0);

    std::vector<std::vector<std::string>> columns;
    int blanked = 0;
    for (int g = 1; g <= lastGroup; ++g) {
        const std::string_view legendText = engine::gridCell(legend, static_cast<size_t>(g), 1);
        // A blank legend drops the whole group, its analyses included; a kept legend is written
        // untrimmed.
        if (engine::trimmed(legendText).empty())
            continue;
        std::vector<std::string> cells{padRight(std::to_string(g), kGroupNumberWidth),
                                       std::string(legendText)};
        for (int row = 1; row <= table.analysisCount(); ++row) {
            if (groupOf[static_cast<size_t>(row)] != g)
                continue;
            const std::string value = ionValue(table.cell(row, options.column), options.choice,
                                               options.species, separator);
            if (!options.fixedFormat) {
                cells.push_back(value);
            } else if (const auto number = readCellNumber(value)) {
                cells.push_back(
                    engine::formatCell(*number, options.width, options.decimals, separator));
            } else {
                // A blank cell keeps the value's place in the column; only values that were not
                // empty are counted as blanked.
                cells.emplace_back(" ");
                blanked += !engine::trimmed(value).empty();
            }
        }
        columns.push_back(std::move(cells));
    }

    // Shorter columns are completed with empty cells down to the longest one; the lines below
    // it would hold only separators and are not written.
    size_t longest = 0;
    for (const auto& cells : columns)
        longest = std::max(longest, cells.size());
    for (size_t line = 0; line < longest; ++line) {
        for (size_t c = 0; c < columns.size(); ++c) {
            // The separator is written even when this column has no cell here, so later columns
            // stay in place.
            if (c > 0)
                result.text.append(kColumnSeparator);
            if (line < columns[c].size())
                result.text.append(columns[c][line]);
        }
        result.text.append(kLineEnd);
    }

    if (columns.empty())
        result.notices.emplace_back("aucun groupe n'a de légende : rien à extraire");
    if (blanked > 0)
        result.notices.push_back(std::to_string(blanked) +
                                 (blanked == 1 ? " valeur non numérique écrite en blanc"
                                               : " valeurs non numériques écrites en blanc"));
    return result;
}

} // namespace vsq::io
