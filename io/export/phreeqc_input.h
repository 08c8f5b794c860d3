// The PHREEQC input: one SOLUTION block per analysis sent, in the layout PHREEQC's users know
// (units mg/l, alkalinity as HCO3, pe from the redox potential), lines ended by CR LF.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::engine {
class AnalysisTable;
}

namespace vsq::io {

inline constexpr const char* kPhreeqcInputFile = "in.pqi";
inline constexpr const char* kPhreeqcOutputFile = "out.pqo";
inline constexpr const char* kPhreeqcSummaryFile = "resume.pq";
inline constexpr const char* kSaturationIndicesFile = "indices.txt";
inline constexpr const char* kPhreeqcElementsFile = "phreeqc_elements.txt";
inline constexpr const char* kPhreeqcMineralsFile = "phreeqc_indices.txt";
inline constexpr const char* kDefaultPhreeqcDatabase = "wateq4f.dat";

// A list file of names: one per line, trimmed; empty lines and lines beginning with "'" are
// skipped. A missing file gives an empty list.
std::vector<std::string> readNameList(const std::filesystem::path& path);

// A solution's name for PHREEQC: the first "|"-field of the cell, "é è ê" as "e", "à â" as
// "a", "ç" as "c", every other character that is not an ASCII letter or digit dropped.
std::string reduceSolutionName(std::string_view cell);

// pe from a redox potential: eH (mV) / 1000 × F / (ln 10 × R × (T + 273.15)), T in °C.
long double peFromEh(long double ehMillivolts, long double temperatureCelsius);

// The analyses marked in the "Phreeq" column (rows 1 to N whose cell is not blank).
std::vector<int> rowsMarkedForPhreeqc(const engine::AnalysisTable& table);

struct PhreeqcInputOptions {
    std::string defaultTemperature = "25"; // °C, for an analysis without one
    std::vector<std::string> extraElements; // columns sent besides the usual ones
};

struct PhreeqcInput {
    std::string text;                 // the SOLUTION blocks, CR LF line ends
    std::vector<std::string> labels;  // the label of each block, as PHREEQC will print it
    std::vector<std::string> notices; // things the user should know (pH 0, renumbering)
};

// The blocks of `rows` in that order. A solution keeps its "n" as its number when every "n"
// sent is a distinct positive integer; otherwise they are numbered 1, 2, ... (PHREEQC would
// replace a solution by a later one of the same number) and a notice says so.
PhreeqcInput writePhreeqcInput(const engine::AnalysisTable& table, const std::vector<int>& rows,
                               const PhreeqcInputOptions& options = {});

} // namespace vsq::io
