// Several files read into one table, the window's and the command line's way: the first file
// fills the table, each later one is read alone and appended under a group of its own, and the
// legend names each group after its file.
#pragma once

#include "engine/groups/grouping.h"

#include <filesystem>
#include <string>

namespace vsq::engine {
class AnalysisTable;
struct Document;
} // namespace vsq::engine

namespace vsq::io {

// The group of the k-th file (1-based) of several read at once: k mod 31, so that the 31st file
// falls back to group 0 (no group).
int groupOfFile(int k);

// The group of the analyses appended after `table`'s: one more than the group of its last
// analysis (an empty or non-numeric group counting as 0), mod 31.
int groupAfterLast(const engine::AnalysisTable& table);

// Appends the analyses of `part` to `document` with `group` ("" for group 0); the analyses
// whose group the import of `part` emptied (`incomplete`, rows of `part`) stay without one.
// Returns the row of the first analysis appended.
int appendFile(engine::Document& document, const engine::Document& part, int group,
               const engine::IncompleteAnalyses& incomplete);

// The legend of group `group` (1 to 30) takes the file's name when it says nothing yet.
void nameGroupAfterFile(engine::Document& document, int group, const std::filesystem::path& file);

// Tables small enough for the Stiff (40 positions) and Schoeller (14 coloured slots) diagrams go
// into their selections whole, numbered from the first analysis; a larger table leaves the
// selection as it is. Returns how many diagrams were filled (0 to 2).
int selectSmallTable(engine::Document& document);
inline constexpr int kStiffWholeTable = 40;
inline constexpr int kSchoellerWholeTable = 14;

} // namespace vsq::io
