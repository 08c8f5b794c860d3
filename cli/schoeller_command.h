// vasquels-cli diagram schoeller: the Schoeller-Berkaloff diagram of a loaded document into a
// picture file, and the points file.
#pragma once

#include "picture_output.h"

#include "diagrams/schoeller/schoeller_options.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::engine {
struct Document;
} // namespace vsq::engine

namespace vsq::cli {

struct SchoellerCommand {
    std::string output;     // .svg .pdf .png .bmp .jpg
    std::string pointsFile; // empty: none
    int sizePercent = 100;  // "taille en  %": below 1 counts as 10
    // Analysis rows put into slots 1, 2, ... in this order when the file fills no slot.
    std::vector<int> rows;
    std::optional<std::string> title; // replaces the file's place title
    diagrams::SchoellerOptions options;
};

// A list of analysis rows: numbers and ranges separated by commas ("1-25", "3,5,9-12"), each
// row once, at most `most` rows. None, with the reason in `error`, for anything else.
std::optional<std::vector<int>> parseRowList(std::string_view text, int most, std::string& error);

// What makes the request impossible before any file is read (limits that make no scale, an
// empty-cell value not above 0, --rows listing too many analyses), as a message; none when it
// can be drawn.
std::optional<std::string> requestProblem(const SchoellerCommand& command);

// Draws the document into the output (and the points file); messages on `err`. The slots are
// the document's "Schoeller" cells, or `rows` written into them when the file has none. The
// exit status.
int drawSchoeller(engine::Document& document, const SchoellerCommand& command, std::FILE* out,
                  std::FILE* err);

} // namespace vsq::cli
