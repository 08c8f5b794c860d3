// Reading PHREEQC's output back: the summary of each initial solution ("resume.pq") and the
// table of saturation indices, one row per solution and one column per mineral.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vsq::io {

// The minerals read when no list file names others.
const std::vector<std::string>& defaultMinerals();

// The summary: for each initial solution its description (from "Initial solution" up to the
// distribution of species) and its saturation indices, between rules; cut at the start of the
// batch-reaction calculations. Lines end with "\n".
std::string phreeqcSummary(std::string_view output);

struct SaturationTable {
    std::vector<std::string> headers;            // "nom" (or "nom[database]"), then minerals
    std::vector<std::vector<std::string>> rows;  // label, then one index per mineral ("" if none)
};

// The indices of `summary` (or of a whole output). A row opens at each "Initial solution"; its
// label is the text after the solution's number ("1.<tab>KarstSpring" gives "KarstSpring"). A
// mineral's index is the second word of a line of a "Saturation indices" section whose first
// word is the mineral's name. `minerals` empty: the default ones under "nom"; otherwise those
// under "nom[" + databaseName + "]". `decimal` replaces the index's "." or ",".
SaturationTable readSaturationIndices(std::string_view summary,
                                      const std::vector<std::string>& minerals,
                                      std::string_view databaseName, char decimal = '.');

// The table as tab text: every cell followed by a tab, one line per row ("\n"), headers first.
std::string saturationText(const SaturationTable& table);

// PHREEQC's error lines in `text` (those holding "ERROR:"), at most `limit`.
std::vector<std::string> phreeqcErrorLines(std::string_view text, size_t limit = 8);

} // namespace vsq::io
