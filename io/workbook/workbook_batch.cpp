/*
 * Helpers that merge several files into one document. groupOfFile and groupAfterLast choose a
 * group number from 0 to kGroups, and appendFile copies a file's analyses under that group and
 * returns its first row. nameGroupAfterFile gives an empty legend the file's name, and
 * selectSmallTable fills the Stiff and Schoeller selections of small tables.
 */
#include "workbook_batch.h"

#include "sheet_import.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/grid/selection_columns.h"
#include "engine/text_util.h"

#include <charconv>

namespace vsq::io {

namespace {

constexpr int kGroupCount = engine::Document::kGroups + 1; // 0 to 30

} // namespace

int groupOfFile(int k)
{
    // The double modulo keeps negative k in range too: k=-1 gives 30, and k=31 gives 0.
    return ((k % kGroupCount) + kGroupCount) % kGroupCount;
}

int groupAfterLast(const engine::AnalysisTable& table)
{
    // Stays 0 when there is no group column, no analysis, or an unreadable last cell, so the
    // result is then group 1.
    int last = 0;
    const int column = table.findColumn(engine::header::group);
    if (column >= 0 && table.analysisCount() > 0) {
        const std::string_view text = engine::trimmed(table.cell(table.analysisCount(), column));
        int value = 0;
        // The whole trimmed text must parse as a non-negative integer; "3a" or "-2" count as 0.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc() && end == text.data() + text.size() && value >= 0)
            last = value;
    }
    return groupOfFile(last + 1);
}

int appendFile(engine::Document& document, const engine::Document& part, int group,
               const engine::IncompleteAnalyses& incomplete)
{
    engine::AnalysisTable& table = document.table;
    // The 1-based row the first appended analysis takes, just after the current last one.
    const int first = table.analysisCount() + 1;
    appendAnalyses(table, part.table, group == 0 ? std::string() : std::to_string(group));
    // The append writes the file's group into every row; an incomplete analysis stays out of
    // the diagrams as it was after its own import. (The rule cannot simply run again: the
    // computation has filled the empty ion cells with its results.)
    if (const int column = table.findColumn(engine::header::group); column >= 0)
        for (const engine::MissingIon& missing : incomplete.missing)
            table.setCell(first + missing.row - 1, column, "");
    return first;
}

void nameGroupAfterFile(engine::Document& document, int group, const std::filesystem::path& file)
{
    // Group 0 and groups beyond the last legend row are left alone.
    if (group < 1 || group > engine::lastLegendRow(document.legend))
        return;
    auto& row = document.legend[static_cast<size_t>(group)];
    // The name goes in entry 1, so a shorter legend row is widened first.
    if (row.size() < 2)
        row.resize(2);
    if (engine::trimmed(row[1]).empty())
        row[1] = file.filename().string();
}

int selectSmallTable(engine::Document& document)
{
    const int count = document.table.analysisCount();
    if (count <= 0)
        return 0;
    int filled = 0;
    // A diagram counts only when the whole table fits and the numbering from 1 selected at least
    // one analysis.
    if (count <= kStiffWholeTable &&
        engine::numberSelectionFrom(document, engine::header::stiff, 1) > 0)
        ++filled;
    if (count <= kSchoellerWholeTable &&
        engine::numberSelectionFrom(document, engine::header::schoeller, 1) > 0)
        ++filled;
    return filled;
}

} // namespace vsq::io
