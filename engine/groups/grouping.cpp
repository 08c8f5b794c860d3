// Assigning groups to analyses.
#include "grouping.h"

#include "group_style.h"
#include "grouping_history.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/text_util.h"

#include <algorithm>
#include <unordered_map>

namespace vsq::engine {

namespace {




// Maps the compared field to its column header: Name gives header::name, and any other value gives
// header::label.
std::string_view fieldHeader(CompareField field)
{
    return field == CompareField::Name ? header::name : header::label;
}

// Writes a group only when it differs: the cell keeps its place in the row's buffer.
void writeGroup(AnalysisTable& table, int row, int column, std::string_view group)
{
    // The comparison is byte-exact and untrimmed, so " G1" and "G1" differ and the cell is
    // rewritten.
    if (table.cell(row, column) != group)
        table.setCell(row, column, group);
}

// Equal needs identical bytes, and Contains accepts the piece anywhere in the subject. The final
// false is reached only for a value outside the three enumerators.
bool matches(std::string_view subject, std::string_view piece, Comparison comparison)
{
    switch (comparison) {
    case Comparison::Equal:
        return subject == piece;
    case Comparison::Prefix:
        // Whole UTF-8 characters on both sides: a byte prefix is a character prefix.
        return startsWith(subject, piece);
    case Comparison::Contains:
        return contains(subject, piece);
    }
    return false;
}

} // namespace

int groupColumnOf(const AnalysisTable& table)
{
    const int cached = table.groupColumn();
    // The cached position is trusted only while its trimmed header is still "Groupe". After a
    // column moves, the header is found by name instead.
    if (cached >= 0 && trimmed(table.cell(0, cached)) == header::group)
        return cached;
    return table.findColumn(header::group);
}

bool toggleGroup(AnalysisTable& table, int row, const TextGrid& legend, int legendRow)
{
    const int column = groupColumnOf(table);
    // Row 0 is the header row of both tables. The legend row must lie between 1 and the legend's
    // last row.
    if (column < 0 || row < 1 || row >= table.rowCount() || legendRow < 1 ||
        legendRow > lastLegendRow(legend))
        return false;
    // The name is written exactly as the legend holds it; only the comparison below trims it.
    const std::string name(gridCell(legend, static_cast<size_t>(legendRow), legendColumn::kGroup));
    const std::string_view current = trimmed(table.cell(row, column));
    // For example, legend name "G1" and cell " G1 " empty the cell, while a cell holding "G2"
    // becomes "G1". An empty cell with an empty legend name takes the else branch and stays empty.
    if (!current.empty() && current == trimmed(name))
        table.setCell(row, column, "");
    else
        table.setCell(row, column, name);
    return true;
}

std::string GroupingOutcome::message() const
{
    return std::to_string(correspondences) + "  correspondances  trouvées et " +
           std::to_string(modifications) + " modifications effectuées";
}

std::string normaliseForGrouping(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 'a' && c <= 'z') {
            out.push_back(static_cast<char>(c - 32));
            continue;
        }
        // A lone 0xC3 as the last byte has no continuation to read and is copied unchanged. Other
        // multi-byte characters also pass through byte by byte.
        if (c == 0xC3 && i + 1 < n) {
            // U+00E0 to U+00FC are C3 A0 to C3 BC in UTF-8.
            const auto d = static_cast<unsigned char>(text[i + 1]);
            char plain = 0;
            // For example, "été" is C3 A9, 't', C3 A9, which gives "ETE".
            if (d >= 0xA8 && d <= 0xAB) // è é ê ë
                plain = 'E';
            else if (d == 0xA0 || d == 0xA2 || d == 0xA4) // à â ä
                plain = 'A';
            else if (d == 0xB9 || d == 0xBC) // ù ü
                plain = 'U';
            if (plain) {
                out.push_back(plain);
                ++i;
                continue;
            }
        }
        out.push_back(static_cast<char>(c));
    }
    return out;
}

std::vector<std::string> legendPieces(std::string_view legend)
{
    std::vector<std::string> pieces;
    const std::string_view text = trimmed(legend);
    size_t start = 0;
    // The loop runs while start is at most the size, so a text ending in a comma yields one more
    // empty piece, which is dropped. An empty text yields no pieces. For example, " a, b,,c "
    // gives "a", "b" and "c".
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos)
            comma = text.size();
        // An empty piece would match every name by prefix or inclusion: dropped.
        const std::string_view piece = trimmed(text.substr(start, comma - start));
        if (!piece.empty())
            pieces.emplace_back(piece);
        // When no comma is left, comma equals the size, so start passes it and the loop ends.
        start = comma + 1;
    }
    return pieces;
}

GroupingOutcome groupAutomatically(AnalysisTable& table, const TextGrid& legend,
                                   const GroupingOptions& options, GroupingHistory& history)
{
    GroupingOutcome outcome;
    const int groupColumn = groupColumnOf(table);
    if (groupColumn < 0)
        return outcome;
    const int count = table.analysisCount();
    // The emptying comes before the snapshot, so an undo restores the emptied column, not the
    // groups held before the command.
    if (options.emptyFirst) {
        for (int row = 1; row <= count; ++row)
            writeGroup(table, row, groupColumn, "");
    }
    history.take(table, groupColumn);
    const std::vector<std::string>& snapshot = history.groups();

    // Each analysis' compared text and whether it is a target, once, before the legend loops.
    const int fieldColumn = table.findColumn(fieldHeader(options.field));
    std::vector<std::string> subjects(static_cast<size_t>(count));
    // Every analysis starts as targeted, which is the All case. The other targets are decided on
    // the snapshot, that is, after the optional emptying.
    std::vector<char> targeted(static_cast<size_t>(count), 1);
    for (int row = 1; row <= count; ++row) {
        const auto i = static_cast<size_t>(row - 1);
        const std::string_view subject = trimmed(table.cell(row, fieldColumn));
        subjects[i] = options.ignoreCase ? normaliseForGrouping(subject) : std::string(subject);
        const bool hasGroup = !trimmed(snapshot[i]).empty();
        if (options.target == GroupingTarget::WithGroup)
            targeted[i] = hasGroup;
        else if (options.target == GroupingTarget::WithoutGroup)
            targeted[i] = !hasGroup;
    }

    const int lastRow = lastLegendRow(legend);
    for (int r = 1; r <= lastRow; ++r) {
        const auto legendRow = static_cast<size_t>(r);
        const std::string_view text = gridCell(legend, legendRow, legendColumn::kLegend);
        if (trimmed(text).empty())
            continue;
        const std::string_view name = gridCell(legend, legendRow, legendColumn::kGroup);
        // Each match counts as a correspondence even when a later legend row or piece overwrites
        // it. For example, with Prefix, pieces "Puits" (G1) and "Puits Nord" (G2) both match
        // "PUITS NORD 3": the analysis ends with G2 and counts 2 correspondences but at most 1
        // modification.
        for (const std::string& piece : legendPieces(text)) {
            const std::string compared = options.ignoreCase ? normaliseForGrouping(piece) : piece;
            for (int row = 1; row <= count; ++row) {
                const auto i = static_cast<size_t>(row - 1);
                if (!targeted[i] || !matches(subjects[i], compared, options.comparison))
                    continue;
                writeGroup(table, row, groupColumn, name);
                ++outcome.correspondences;
            }
        }
    }

    // Only the final cell is compared with the snapshot, so a group overwritten back to its old
    // value counts as no modification.
    for (int row = 1; row <= count; ++row) {
        if (table.cell(row, groupColumn) != snapshot[static_cast<size_t>(row - 1)])
            ++outcome.modifications;
    }
    return outcome;
}

int undoGrouping(AnalysisTable& table, const GroupingHistory& history)
{
    // The column is looked up at undo time, not at the time of the snapshot.
    return history.restore(table, groupColumnOf(table));
}

int clearGroups(AnalysisTable& table, GroupingHistory& history)
{
    const int groupColumn = groupColumnOf(table);
    if (groupColumn < 0)
        return 0;
    history.take(table, groupColumn);
    int emptied = 0;
    const int count = table.analysisCount();
    for (int row = 1; row <= count; ++row) {
        // This test does not trim, so a cell of spaces counts as a held group and is emptied.
        if (!table.cell(row, groupColumn).empty()) {
            table.setCell(row, groupColumn, "");
            ++emptied;
        }
    }
    return emptied;
}

std::string LegendGeneration::message() const
{
    return std::to_string(written) + " groupes générés, composés au minimum de " +
           std::to_string(minimum) + " échantillons";
}

LegendGeneration generateLegends(const AnalysisTable& table, CompareField field, int minimum,
                                 TextGrid& legend, int legendRow)
{
    struct Distinct {
        std::string value; // the first form met
        int count = 0;
    };
    // Only the first kGroups distinct values are counted. A later new value is ignored however
    // often it occurs, but counted values keep gaining occurrences.
    const auto kCounted = static_cast<size_t>(Document::kGroups);
    std::vector<Distinct> distinct;
    std::unordered_map<std::string, size_t> known; // upper case -> index in `distinct`
    const int fieldColumn = table.findColumn(fieldHeader(field));
    const int count = table.analysisCount();
    for (int row = 1; row <= count; ++row) {
        const std::string_view value = trimmed(table.cell(row, fieldColumn));
        if (value.empty()) // no name: no legend
            continue;
        // The upper-case key merges "Puits" and "PUITS" into one entry that keeps the form met
        // first.
        const std::string key = toUpper(value);
        const auto found = known.find(key);
        if (found != known.end()) {
            ++distinct[found->second].count;
        } else if (distinct.size() < kCounted) {
            known.emplace(key, distinct.size());
            distinct.push_back({std::string(value), 1});
        }
    }

    const int lastRow = lastLegendRow(legend);
    // The emptying starts at legendRow, but the writing below starts at row 1. Rows before
    // legendRow therefore keep their legend unless a value is written over them.
    for (int r = std::max(legendRow, 1); r <= lastRow; ++r)
        setGridCell(legend, static_cast<size_t>(r), legendColumn::kLegend, "");

    LegendGeneration generation;
    generation.minimum = minimum;
    for (const Distinct& d : distinct) {
        // For example, with minimum 2 and counts A:3, B:1, C:2, row 1 gets "A" and row 2 gets "C",
        // and written is 2.
        if (generation.written >= lastRow)
            break;
        if (d.count < minimum)
            continue;
        ++generation.written;
        setGridCell(legend, static_cast<size_t>(generation.written), legendColumn::kLegend,
                    d.value);
    }
    return generation;
}

int oneGroupPerSample(AnalysisTable& table, CompareField field, TextGrid& legend)
{
    const int groupColumn = groupColumnOf(table);
    const int fieldColumn = table.findColumn(fieldHeader(field));
    // The loop stops at the smaller of the legend's rows and the analysis count, so each legend
    // row r pairs with analysis r.
    const int rows = std::min(lastLegendRow(legend), table.analysisCount());
    for (int r = 1; r <= rows; ++r) {
        const auto legendRow = static_cast<size_t>(r);
        // The field is copied untrimmed. The group is then written with setCell even when it is
        // unchanged.
        setGridCell(legend, legendRow, legendColumn::kLegend, table.cell(r, fieldColumn));
        table.setCell(r, groupColumn, gridCell(legend, legendRow, legendColumn::kGroup));
    }
    // The max turns a negative bound into 0 rows.
    return std::max(rows, 0);
}

int countLegends(const TextGrid& legend)
{
    int legends = 0;
    const int lastRow = lastLegendRow(legend);
    for (int r = 1; r <= lastRow; ++r) {
        if (!trimmed(gridCell(legend, static_cast<size_t>(r), legendColumn::kLegend)).empty())
            ++legends;
    }
    return legends;
}

int assignCyclically(AnalysisTable& table, const TextGrid& legend, int fromRow, int groupCount)
{
    const int groupColumn = groupColumnOf(table);
    // The cycle length is capped by the legend's rows. For example, with groupCount 3 and fromRow
    // 5, rows 5, 6, 7 and 8 receive the names of legend rows 1, 2, 3 and 1.
    const int groups = std::min(groupCount, lastLegendRow(legend));
    if (groupColumn < 0 || groups < 1)
        return 0;
    const int first = std::max(fromRow, 1);
    const int count = table.analysisCount();
    int written = 0;
    for (int row = first; row <= count; ++row, ++written) {
        // written counts the rows already assigned, so its remainder by groups selects the next
        // legend row in turn.
        const auto legendRow = static_cast<size_t>(written % groups + 1);
        writeGroup(table, row, groupColumn, gridCell(legend, legendRow, legendColumn::kGroup));
    }
    return written;
}

IncompleteAnalyses emptyGroupsOfIncompleteAnalyses(AnalysisTable& table, bool keepGroups,
                                                   int firstRow)
{
    IncompleteAnalyses result;
    const int groupColumn = groupColumnOf(table);
    if (keepGroups || groupColumn < 0)
        return result;
    const int first = std::max(firstRow, 1);
    const int count = table.analysisCount();
    // The ions form the outer loop, so a row missing several ions appears once per ion in missing.
    // emptiedGroups counts it only at the first ion, because the group is already empty after
    // that.
    for (std::string_view ion : kMajorIons) {
        const int column = table.findColumn(ion);
        if (column < 0)
            continue;
        for (int row = first; row <= count; ++row) {
            if (!trimmed(table.cell(row, column)).empty())
                continue;
            result.missing.push_back({row, ion});
            if (!trimmed(table.cell(row, groupColumn)).empty())
                ++result.emptiedGroups;
            writeGroup(table, row, groupColumn, "");
        }
    }
    return result;
}

} // namespace vsq::engine
