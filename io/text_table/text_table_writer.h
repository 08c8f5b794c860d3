// The analysis table written as tab-separated text (.tsv, .txt): one field per column, always.
#pragma once

#include "io/import_options.h"

#include "engine/result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::engine {
struct Document;
class SpeciesTable;
} // namespace vsq::engine

namespace vsq::io {

// Header of the last field of every line: the legend of the row's group.
inline constexpr std::string_view kLegendHeader = "Légende";

struct TabTextOptions {
    // true: Windows-1252 with CR LF (.txt); false: UTF-8 with LF (.tsv).
    bool windows1252 = false;
    // Each cell's value only (the text before the first "|", trimmed), for spreadsheets and R;
    // false: every cell as the table holds it, padding and composite fields kept.
    bool plain = false;
    // Plain only: unit of the ion columns ("Ca" to "SiO2"); their header then names it.
    SourceUnit outputUnit = SourceUnit::MgPerL;
    // Molar masses and charges for meq/L and mmol/L; the built-in table when null.
    const engine::SpeciesTable* species = nullptr; // not owned
    // Replace an output file that the user has no write permission for; false: refuse it.
    bool replaceReadOnly = false;
};

// The text lines (UTF-8, without line ends) of a document's table: the header, then one line per
// analysis (rows 1 to N). The Ryznar/Langelier column gives four fields, the legend of the row's
// group one last field; every other cell is one escaped field, so every line has the header's
// field count.
std::vector<std::string> tabTextLines(const engine::Document& document,
                                      const TabTextOptions& options);

// The same lines written to `path`, each with its line end, through a temporary file renamed
// into place; built and converted about a megabyte at a time, never as one whole text.
engine::Result<void> writeTabText(const engine::Document& document,
                                  const std::filesystem::path& path, const TabTextOptions& options);

// A cell's text made safe for a tab-separated field: "\" -> "\\", tab -> "\t", LF -> "\n",
// CR -> "\r" (two characters each).
std::string escapeTabField(std::string_view text);
// The text of an escaped field. A backslash before any other character, or at the end, is kept
// as it stands.
std::string unescapeTabField(std::string_view text);

} // namespace vsq::io
