// vasquels-cli diagram stabler: the Stabler bars of a loaded document into a picture file, and
// the points file.
#pragma once

#include "picture_output.h"

#include "diagrams/stabler/stabler_options.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace vsq::engine {
struct Document;
} // namespace vsq::engine

namespace vsq::cli {

struct StablerCommand {
    std::string output;     // .svg .pdf .png .bmp .jpg
    std::string pointsFile; // empty: none
    int sizePercent = 100;  // the picture 1502 pixels high at 100 %; below 1 counts as 10
    // Analysis rows put into slots 1, 2, ... in this order when the file fills no "Stiff" slot.
    std::vector<int> rows;
    std::optional<std::string> title; // replaces the file's place title
    diagrams::StablerOptions options;
};

// What makes the request impossible before any file is read (a pitch below 1, --rows listing
// more than 40 analyses, no alkalinity column named), as a message; none when it can be drawn.
std::optional<std::string> requestProblem(const StablerCommand& command);

// Draws the document into the output (and the points file); messages on `err`. The slots are
// the document's "Stiff" cells, or `rows` written into them when the file has none; the
// alkalinity column must be one of the file's. The exit status.
int drawStabler(engine::Document& document, const StablerCommand& command, std::FILE* out,
                std::FILE* err);

} // namespace vsq::cli
