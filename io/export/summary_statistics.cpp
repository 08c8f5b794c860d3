/*
 * Builds tab-separated text that summarises the marked numeric columns of the analysis table,
 * either over every analysis or group by group. columnSet splits the marked columns at the column
 * before TDS. columnFigures reduces one column over a set of rows to a count, extremes, mean and
 * population deviation. summaryStatistics writes a heading, then one figure pair per column on a
 * single line or on one line per non-empty group. LeftOut tallies non-numeric cells across every
 * set and reports them as one notice. Lines end with CR LF.
 */
#include "summary_statistics.h"

#include "group_columns.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/number_format.h"
#include "engine/text_util.h"

#include <algorithm>
#include <cmath>

namespace vsq::io {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Significant digits of the plain form.
constexpr int kPlainDigits = 15;
// Width of the group number and of the corner header in the group lines, in characters.
constexpr size_t kGroupNumberWidth = 6;
constexpr size_t kCornerWidth = 13;

// The marked columns that are summarised, in table order, and the marked ones before them.
struct ColumnSet {
    std::vector<int> summarised;
    std::vector<int> before;
};

// The marked columns are sorted and deduplicated, so each appears once in table order. The split
// is at the column just before TDS: with TDS at 7, columns 6 and later are summarised and 0 to 5
// go to `before`. With no TDS column, or TDS at 0, the split is at 0 and nothing is "before".
// Indices outside the table are dropped.
ColumnSet columnSet(const engine::AnalysisTable& table, std::vector<int> marked)
{
    std::sort(marked.begin(), marked.end());
    marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
    const int tds = table.findColumn(engine::header::tds);
    const int first = tds > 0 ? tds - 1 : 0;
    ColumnSet set;
    for (const int column : marked) {
        if (column < 0 || column >= table.columnCount())
            continue;
        (column < first ? set.before : set.summarised).push_back(column);
    }
    return set;
}

// The fixed form uses the options' width and decimals; the plain form gives 15 significant digits.
std::string number(long double value, bool fixed, const SummaryOptions& options, char separator)
{
    return fixed ? engine::formatCell(value, options.width, options.decimals, separator)
                 : engine::formatGeneral(value, kPlainDigits, separator);
}

// "first" + tab + "-" + tab + "second" of a column: minimum and maximum, or mean and deviation;
// "_" for both when the column has no number.
std::string figurePair(const ColumnFigures& figures, bool fixed, const SummaryOptions& options,
                       char separator)
{
    if (figures.count == 0)
        return "_\t-\t_";
    const bool minMax = options.figures == SummaryFigures::MinMax;
    return number(minMax ? figures.minimum : figures.mean, fixed, options, separator) + "\t-\t" +
           number(minMax ? figures.maximum : figures.deviation, fixed, options, separator);
}

// The header cells: a tab before the first, three before each later one (the value lines give
// each column three cells).
std::string headerCells(const engine::AnalysisTable& table, const std::vector<int>& columns)
{
    // Row 0 holds the headers. Each column's figures take three cells ("a", "-", "b"), hence the
    // three tabs between headers.
    std::string line;
    for (size_t i = 0; i < columns.size(); ++i)
        line.append(i == 0 ? "\t" : "\t\t\t").append(table.cell(0, columns[i]));
    return line;
}

std::string headerList(const engine::AnalysisTable& table, const std::vector<int>& columns)
{
    std::string list;
    for (const int column : columns)
        list.append(list.empty() ? "" : ", ").append(engine::trimmed(table.cell(0, column)));
    return list;
}

std::string plural(int count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Counts the cells left out as no number, per column, over every set summarised.
struct LeftOut {
    // Indexed like ColumnSet::summarised, so add(i, ...) must receive the position in that list,
    // not the table column.
    std::vector<int> counts; // one per summarised column

    void add(size_t index, const ColumnFigures& figures) { counts[index] += figures.notNumbers; }

    void report(const engine::AnalysisTable& table, const std::vector<int>& columns,
                std::vector<std::string>& notices) const
    {
        // All columns are folded into one notice with a single total, naming only the columns that
        // had such cells.
        int total = 0;
        std::vector<int> where;
        for (size_t i = 0; i < columns.size(); ++i)
            if (counts[i] > 0) {
                total += counts[i];
                where.push_back(columns[i]);
            }
        if (total > 0)
            notices.push_back(
                plural(total, "valeur non numérique ignorée", "valeurs non numériques ignorées") +
                " (colonnes " + headerList(table, where) + ")");
    }
};

} // namespace

ColumnFigures columnFigures(const engine::AnalysisTable& table, int column,
                            const std::vector<int>& rows)
{
    ColumnFigures figures;
    std::vector<long double> values;
    values.reserve(rows.size());
    // A cell whose first field is empty counts as neither a value nor a non-number; only a field
    // that readCellNumber rejects increases notNumbers.
    for (const int row : rows) {
        const std::string_view field = engine::firstField(table.cell(row, column));
        if (field.empty())
            continue;
        if (const auto value = readCellNumber(field))
            values.push_back(*value);
        else
            ++figures.notNumbers;
    }
    // With no numbers, count stays 0, which figurePair shows as "_".
    if (values.empty())
        return figures;
    figures.count = static_cast<int>(values.size());
    // Two passes: the mean first, then the squared deviations from it (no cancellation of
    // Σx² − n·m² when the values are large and close together).
    long double sum = 0;
    figures.minimum = figures.maximum = values.front();
    for (const long double x : values) {
        sum += x;
        figures.minimum = std::min(figures.minimum, x);
        figures.maximum = std::max(figures.maximum, x);
    }
    const auto n = static_cast<long double>(values.size());
    figures.mean = sum / n;
    long double squares = 0;
    for (const long double x : values)
        squares += (x - figures.mean) * (x - figures.mean);
    // The deviation is divided by n: for 2, 4 and 6, the mean is 4, the squares sum to 8, and the
    // result is sqrt(8/3) ≈ 1.633.
    figures.deviation = std::sqrt(squares / n);
    return figures;
}

ExportText summaryStatistics(const engine::AnalysisTable& table, const engine::TextGrid& legend,
                             const SummaryOptions& options)
{
    ExportText result;
    std::string& text = result.text;
    const char separator = table.decimalSeparator();
    const bool minMax = options.figures == SummaryFigures::MinMax;
    const ColumnSet set = columnSet(table, options.columns);
    const std::vector<int>& columns = set.summarised;
    LeftOut leftOut{std::vector<int>(columns.size(), 0)};
    // The deviation divides by n, not n − 1: say so where the figures are named.
    const std::string deviationNote =
        minMax ? std::string() : "   (écart type de la population : division par n)";

    if (options.scope == SummaryScope::AllAnalyses) {
        std::vector<int> rows;
        // Row 0 is the header row, so analyses run from 1 to analysisCount.
        for (int row = 1; row <= table.analysisCount(); ++row)
            rows.push_back(row);
        text.append(minMax ? "   MIN-MAX pour l'ensemble des échantillons de "
                           : "   Moyenne-écart type pour l'ensemble des échantillons de  ")
            .append(options.fileName)
            .append(deviationNote)
            .append(kLineEnd);
        text.append(kLineEnd);
        // This count is every analysis, whatever the number of numeric values in each column.
        text.append(std::to_string(table.analysisCount()))
            .append("\téchantillons")
            .append(kLineEnd);
        text.append(headerCells(table, columns)).append(kLineEnd);
        for (size_t i = 0; i < columns.size(); ++i) {
            const ColumnFigures figures = columnFigures(table, columns[i], rows);
            leftOut.add(i, figures);
            // Only this single line honours fixedFormat; group lines always pass true and use the
            // fixed form.
            text.append("\t").append(figurePair(figures, options.fixedFormat, options, separator));
        }
        text.append(kLineEnd);
    } else {
        // Legend text is read only up to the last legend row, capped at kGroups; later groups get
        // the default name.
        const int lastGroup = std::min(engine::Document::kGroups, engine::lastLegendRow(legend));
        const int groupColumn = table.findColumn(engine::header::group);
        // Sized kGroups + 1 so a group number can index it directly. Without a group column, every
        // analysis counts as outside.
        std::vector<std::vector<int>> members(static_cast<size_t>(engine::Document::kGroups) + 1);
        int outside = 0;
        for (int row = 1; row <= table.analysisCount(); ++row) {
            const auto group = groupColumn < 0 ? std::nullopt
                                               : groupOfCell(table.cell(row, groupColumn),
                                                             engine::Document::kGroups);
            if (group)
                members[static_cast<size_t>(*group)].push_back(row);
            else
                ++outside;
        }

        text.append(minMax ? "   MIN-MAX type par Groupe     "
                           : "   Moyenne-écart type par Groupe     ")
            .append(options.fileName)
            .append(deviationNote)
            .append(kLineEnd);
        text.append("   n°\t")
            .append(padRight(engine::gridCell(legend, 0, 0), kCornerWidth))
            .append("\tnb")
            .append(headerCells(table, columns))
            .append(kLineEnd);
        for (int g = 1; g <= engine::Document::kGroups; ++g) {
            const std::vector<int>& rows = members[static_cast<size_t>(g)];
            // Groups with no member get no line at all.
            if (rows.empty())
                continue;
            const std::string_view legendText =
                g <= lastGroup ? engine::gridCell(legend, static_cast<size_t>(g), 1)
                               : std::string_view();
            std::string line = padRight(std::to_string(g), kGroupNumberWidth) + "\t";
            line.append(engine::trimmed(legendText).empty() ? "Groupe-" + std::to_string(g)
                                                            : std::string(legendText));
            line.append("\t").append(std::to_string(rows.size())).append("\t");
            for (size_t i = 0; i < columns.size(); ++i) {
                const ColumnFigures figures = columnFigures(table, columns[i], rows);
                leftOut.add(i, figures);
                // Each pair is followed by " \t". Removing the final tab below leaves the line
                // ending in a space, or, with no columns, ending just after the count.
                line.append(figurePair(figures, true, options, separator)).append(" \t");
            }
            line.pop_back(); // the line's last tab
            text.append(line).append(kLineEnd);
        }
        if (outside > 0)
            text.append(plural(outside, "analyse hors groupe", "analyses hors groupe"))
                .append(" (Groupe vide ou hors de 1 à 30), non comptée")
                .append(outside == 1 ? "" : "s")
                .append(kLineEnd);
    }

    if (!set.before.empty())
        result.notices.push_back("colonnes cochées avant <" +
                                 std::string(engine::trimmed(table.cell(
                                     0, std::max(0, table.findColumn(engine::header::tds) - 1)))) +
                                 "> non résumées : " + headerList(table, set.before));
    // With no column to summarise, the headings and group lines are still written, without
    // figures.
    if (columns.empty())
        result.notices.push_back("aucune colonne cochée à résumer");
    leftOut.report(table, columns, result.notices);
    return result;
}

} // namespace vsq::io
