/*
 * Reads the cluster file produced by R into ClusterLine records, then writes those clusters into
 * the document's group column. readClusterLines parses the text and stops at the first bad line,
 * so assignClusters only ever receives valid cluster numbers from 1 to kMaxClusters.
 * assignClusters matches each line to a table row by its index, and refuses everything before any
 * write when the line count differs from the analysis count. When every count matches but some
 * index does not, it assigns by position instead. It can save the old groups to a column, writes
 * the clusters, then rewrites the legend rows.
 */
#include "cluster_assignment.h"

#include "engine/analysis_table.h"
#include "engine/document.h"
#include "engine/groups/group_style.h"
#include "engine/text_util.h"
#include "io/text_file.h"

#include <charconv>
#include <unordered_map>

namespace vsq::io {

namespace {

// Builds the NotATable error for one line of the cluster file; the message names the file and the
// 1-based line so the user can find the row.
engine::Error badLine(const std::string& fileName, int line, const std::string& why)
{
    engine::Error error;
    error.cause = engine::ErrorCause::NotATable;
    error.file = fileName;
    error.line = line;
    error.message = "<" + fileName + "> ligne " + std::to_string(line) + " : " + why;
    return error;
}

} // namespace

engine::Result<std::vector<ClusterLine>> readClusterLines(std::string_view text,
                                                          const std::string& fileName)
{
    std::vector<ClusterLine> lines;
    const std::vector<std::string_view> all = splitLines(text);
    // Starting at 1 skips the header line; i is 0-based, so the reported number is i + 1 (the
    // third line, i = 2, is reported as 3).
    for (size_t i = 1; i < all.size(); ++i) {
        const std::string_view line = all[i];
        // The trimmed-empty test runs first, so front() is only reached on a non-empty view.
        if (engine::trimmed(line).empty() || line.front() == '\'')
            continue;
        const int number = static_cast<int>(i) + 1;
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            return badLine(fileName, number, "pas de n° de cluster après une tabulation");
        const std::string_view rest = line.substr(tab + 1);
        // Only the second field counts: the text after the first tab up to the next tab, trimmed,
        // so "A12\t 3 \tx" gives "3".
        const std::string_view field = engine::trimmed(rest.substr(0, rest.find('\t')));
        int cluster = 0;
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), cluster);
        // from_chars must consume the whole field: "3a" stops after the 3 and is refused, and an
        // empty field is refused too.
        if (ec != std::errc() || end != field.data() + field.size())
            return badLine(fileName, number,
                           "le n° de cluster \"" + std::string(field) + "\" n'est pas un entier");
        if (cluster < 1 || cluster > kMaxClusters)
            return badLine(fileName, number,
                           "le cluster " + std::to_string(cluster) +
                               " sort des 30 groupes (1 à 30)");
        lines.push_back({engine::trim(line.substr(0, tab)), cluster, number});
    }
    return lines;
}

engine::Result<ClusterAssignment> assignClusters(engine::Document& document,
                                 const std::vector<ClusterLine>& lines,
                                 const IndexChoice& index, bool keepOldGroups)
{
    engine::AnalysisTable& table = document.table;
    // Row 0 holds the headers, so analyses are rows 1 to n, with n capped by both the analysis
    // count and the data rows present.
    const int n = std::min(table.analysisCount(), table.rowCount() - 1);
    ClusterAssignment result;

    // Which row each line names: by its index when the index is that of exactly one analysis.
    std::unordered_map<std::string, int> rowOfIndex;
    for (int row = 1; row <= n; ++row) {
        // emplace keeps the first row when the key repeats and reports fresh as false.
        auto [it, fresh] = rowOfIndex.emplace(uniqueIndexOf(table, row, index), row);
        if (!fresh)
            it->second = -1; // shared by several analyses: names none of them
    }
    std::vector<int> target(lines.size(), 0);
    std::vector<std::string> unmatched;
    for (size_t k = 0; k < lines.size(); ++k) {
        // A line matches only when its index is present and not marked -1.
        const auto it = rowOfIndex.find(lines[k].index);
        if (it != rowOfIndex.end() && it->second > 0)
            target[k] = it->second;
        else
            unmatched.push_back("ligne " + std::to_string(lines[k].line) + " : " +
                                lines[k].index);
    }
    // This check comes before any write, so on error the table, its columns and the legend are
    // left exactly as they were; for example, 48 lines for 50 analyses changes nothing.
    if (static_cast<int>(lines.size()) != n) {
        // R left analyses out or added some: a partial reassignment under the new cluster
        // legends would mix two classifications without saying so.
        std::string text = "<" + std::string(kClusterFileName) + "> : " +
                           std::to_string(lines.size()) + " ligne(s) de clusters pour " +
                           std::to_string(n) +
                           " analyses ; exportez de nouveau le tableau et relancez R. Groupes "
                           "inchangés.";
        // At most ten unmatched lines are listed, which keeps the message short.
        for (size_t i = 0; i < unmatched.size() && i < 10; ++i)
            text += "\n  sans analyse correspondante : " + unmatched[i];
        engine::Error error;
        error.cause = engine::ErrorCause::NotATable;
        error.file = std::string(kClusterFileName);
        error.message = std::move(text);
        return error;
    }
    if (!unmatched.empty()) {
        // Once any index fails, every line goes by position, the matched ones too: line k
        // (0-based) goes to row k + 1, and the index matches are discarded.
        result.byPosition = true;
        result.unmatched = std::move(unmatched);
        for (size_t k = 0; k < lines.size(); ++k)
            target[k] = static_cast<int>(k) + 1;
    }

    int groupColumn = table.findColumn(engine::header::group);
    int keepColumn = -1;
    // The backup column is only made when there are lines; a missing one is appended after the
    // last column, with its header in row 0.
    if (keepOldGroups && !lines.empty()) {
        keepColumn = table.findColumn(kGroupBeforeClusters);
        if (keepColumn < 0) {
            keepColumn = table.columnCount();
            table.setColumnCount(keepColumn + 1);
            table.setCell(0, keepColumn, kGroupBeforeClusters);
        }
    }
    for (size_t k = 0; k < lines.size(); ++k) {
        const int row = target[k];
        // Without a group column nothing is written, so reassigned stays 0 and the document is not
        // marked modified.
        if (row < 1 || row > n || groupColumn < 0)
            continue;
        if (keepColumn >= 0)
            table.setCell(row, keepColumn, engine::trimmed(table.cell(row, groupColumn)));
        table.setCell(row, groupColumn, std::to_string(lines[k].cluster));
        ++result.reassigned;
        result.largestCluster = std::max(result.largestCluster, lines[k].cluster);
    }

    engine::TextGrid& legend = document.legend;
    // With largestCluster 4 and 30 legend rows, rows 1 to 4 get group numbers and "cluster g",
    // while rows 5 to 30 only have their legend text blanked; their group cells are kept.
    for (int g = 1; g <= engine::lastLegendRow(legend); ++g) {
        const auto row = static_cast<size_t>(g);
        if (g <= result.largestCluster) {
            engine::setGridCell(legend, row, engine::legendColumn::kGroup, std::to_string(g));
            engine::setGridCell(legend, row, engine::legendColumn::kLegend,
                                "cluster " + std::to_string(g));
        } else {
            engine::setGridCell(legend, row, engine::legendColumn::kLegend, "");
        }
    }
    if (result.reassigned > 0 || result.largestCluster > 0)
        document.modified = true;
    result.message = std::to_string(result.reassigned) + " ré-affectations effectuées dans " +
                     std::to_string(result.largestCluster) + " Groupes = clusters...";
    return result;
}

} // namespace vsq::io
