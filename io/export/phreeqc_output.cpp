/*
 * Turns PHREEQC's console output into a shorter summary, and turns that summary into a table of
 * saturation indices. phreeqcSummary walks the output once with a cursor shared by its loops. For
 * each initial solution it copies the description and the saturation-index section, and it stops
 * for good at the batch-reaction marker. readSaturationIndices then scans the summary (or a whole
 * output): it opens a row at each "Initial solution" line and fills cells from the "Saturation
 * indices" section that follows. saturationText renders the table, and phreeqcErrorLines picks out
 * PHREEQC's error lines for messages.
 */
#include "phreeqc_output.h"

#include "io/text_file.h"

#include "engine/text_util.h"

namespace vsq::io {

namespace {

constexpr std::string_view kInitialSolution = "Initial solution";
// Once a line holding this marker is read, next() sets stop, and every later call returns false,
// so nothing after it reaches the summary.
constexpr std::string_view kStopMarker = "Beginning of batch-reaction calculations";

bool holds(std::string_view line, std::string_view part)
{
    return line.find(part) != std::string_view::npos;
}

// The text after "Initial solution", at most 255 characters.
std::string_view solutionText(std::string_view line)
{
    // Both callers pass only lines that hold the marker, so find never gives npos here. "Initial
    // solution 1.\tKarstSpring" gives " 1.\tKarstSpring".
    return line.substr(line.find(kInitialSolution) + kInitialSolution.size()).substr(0, 255);
}

// Splits on spaces and tabs only, keeping at most `most` words and ignoring the rest of the line:
// "  Calcite   0.45  -8.03" with most 2 gives {"Calcite", "0.45"}.
std::vector<std::string_view> words(std::string_view line, size_t most)
{
    std::vector<std::string_view> found;
    size_t i = 0;
    while (found.size() < most) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        found.push_back(line.substr(start, i - start));
    }
    return found;
}

} // namespace

const std::vector<std::string>& defaultMinerals()
{
    static const std::vector<std::string> minerals = {
        "Anhydrite", "Aragonite", "Calcite", "CO2(g)",       "Dolomite",  "Fluorite",
        "Gypsum",    "Halite",    "Chalcedony", "Chrysotile", "Quartz", "Sepiolite(d)",
        "Sepiolite", "SiO2(a)",   "Talc",      "Mirabilite"};
    return minerals;
}

std::string phreeqcSummary(std::string_view output)
{
    const std::vector<std::string_view> lines = splitLines(output);
    const std::string underline(90, '_'), doubleRule(90, '=');
    std::string summary, label;
    size_t i = 0;
    bool first = true, stop = false;
    // Each call consumes one line. It refreshes `label` whenever the line opens a solution, so
    // every later rule line is tagged with the solution it belongs to.
    const auto next = [&](std::string_view& line) {
        if (stop || i >= lines.size())
            return false;
        line = lines[i++];
        if (holds(line, kStopMarker)) {
            stop = true;
            return false;
        }
        if (holds(line, kInitialSolution))
            label = engine::trim(solutionText(line));
        return true;
    };
    const auto write = [&](std::string_view line) { summary.append(line).append("\n"); };
    // PHREEQC's dashed section rules get the current solution's label in front, so each section in
    // the summary names its solution.
    const auto writeMarked = [&](std::string_view line) {
        write(holds(line, "------") ? label + std::string(line) : std::string(line));
    };
    // Each pass handles one solution. The rules are written before the search, so a pass that
    // finds no further solution still leaves its rules at the end of the summary.
    while (!stop && i < lines.size()) {
        if (first)
            summary += underline + "\n\n";
        else
            summary += doubleRule + "\n\n\n" + underline + "\n\n";
        first = false;
        // The solution's description, from its title up to the distribution of species.
        std::string_view line, previous;
        bool found = false;
        while (next(line)) {
            if (holds(line, kInitialSolution)) {
                found = true;
                break;
            }
            previous = line;
        }
        if (!found)
            break;
        // `label` was just set from this title line, so a rule line just before the title is
        // replaced by a title that carries this solution's label.
        write(holds(previous, "------") ? label + std::string(line) : std::string(line));
        // The "Distribution of species" line is consumed but not written. Lines from there up to
        // "Saturation indices" are skipped by the next loop.
        while (next(line) && !holds(line, "Distribution of species"))
            writeMarked(line);
        // Its saturation indices, up to the next solution (which the next pass starts with).
        found = false;
        while (next(line))
            if (holds(line, "Saturation indices")) {
                found = true;
                break;
            }
        if (!found)
            break;
        writeMarked(line);
        // This peeks at lines[i] without consuming it, so the next solution's title stays unread
        // for the next pass's search; next() still catches the stop marker.
        while (!stop && i < lines.size() && !holds(lines[i], kInitialSolution)) {
            if (!next(line))
                break;
            writeMarked(line);
        }
    }
    return summary;
}

SaturationTable readSaturationIndices(std::string_view summary,
                                      const std::vector<std::string>& minerals,
                                      std::string_view databaseName, char decimal)
{
    SaturationTable table;
    // An empty list means the default minerals, and the header then carries no database name.
    const std::vector<std::string>& names = minerals.empty() ? defaultMinerals() : minerals;
    table.headers.push_back(minerals.empty() ? std::string("nom")
                                             : "nom[" + std::string(databaseName) + "]");
    table.headers.insert(table.headers.end(), names.begin(), names.end());
    bool inIndices = false;
    for (std::string_view line : splitLines(summary)) {
        if (holds(line, kInitialSolution)) {
            // Tabs become spaces, and the label is whatever follows the first dot: "
            // 1.\tKarstSpring" becomes " 1. KarstSpring", then " KarstSpring", then "KarstSpring".
            // Text with no dot is kept whole.
            std::string text(solutionText(line));
            for (char& c : text)
                if (c == '\t')
                    c = ' ';
            const size_t dot = text.find('.');
            // A row has one cell per mineral plus the label; a mineral absent from the solution's
            // section keeps "".
            table.rows.emplace_back(names.size() + 1);
            table.rows.back()[0] =
                engine::trim(dot == std::string::npos ? text : text.substr(dot + 1));
            // A new solution closes the previous indices section, so its lines are not put into
            // the new row before that row's own section begins.
            inIndices = false;
            continue;
        }
        if (holds(line, "Saturation indices")) {
            inIndices = true;
            continue;
        }
        if (!inIndices || table.rows.empty())
            continue;
        const std::vector<std::string_view> w = words(line, 2);
        if (w.size() < 2)
            continue;
        // The first word must equal a mineral name exactly, case included. Both "." and "," become
        // `decimal`, so with ',' the value "-0.45" gives "-0,45".
        for (size_t m = 0; m < names.size(); ++m)
            if (w[0] == names[m]) {
                std::string value(w[1]);
                for (char& c : value)
                    if (c == '.' || c == ',')
                        c = decimal;
                table.rows.back()[m + 1] = std::move(value);
            }
    }
    return table;
}

std::string saturationText(const SaturationTable& table)
{
    std::string text;
    // Every cell, the last one included, is followed by a tab.
    const auto row = [&](const std::vector<std::string>& cells) {
        for (const std::string& cell : cells)
            text.append(cell).append("\t");
        text.append("\n");
    };
    row(table.headers);
    for (const auto& cells : table.rows)
        row(cells);
    return text;
}

std::vector<std::string> phreeqcErrorLines(std::string_view text, size_t limit)
{
    std::vector<std::string> found;
    // Scanning goes on past `limit`; lines found after that are just not kept.
    for (std::string_view line : splitLines(text))
        if (holds(line, "ERROR:") && found.size() < limit)
            found.push_back(engine::trim(line));
    return found;
}

} // namespace vsq::io
