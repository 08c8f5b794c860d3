// vasquels-cli diagram stiff: the Stiff polygons of a loaded document into a picture file, and
// the points file.
#pragma once

#include "picture_output.h"

#include "diagrams/stiff/stiff_options.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace vsq::engine {
struct Document;
} // namespace vsq::engine

namespace vsq::cli {

struct StiffCommand {
    std::string output;     // .svg .pdf .png .bmp .jpg
    std::string pointsFile; // empty: none
    int sizePercent = 100;  // the picture 1502 pixels high at 100 %; below 1 counts as 10
    // Analysis rows put into slots 1, 2, ... in this order when the file fills no slot.
    std::vector<int> rows;
    std::optional<std::string> title; // shown, replacing the file's place title
    diagrams::StiffOptions options;
};

// What makes the request impossible before any file is read ("Max (meq) " not above 0, a step
// not above 0 or giving more than 200 scale lines, a pitch below 1, --rows listing more than 40
// analyses), as a message; none when it can be drawn.
std::optional<std::string> requestProblem(const StiffCommand& command);

// Draws the document into the output (and the points file); messages on `err`. The slots are
// the document's "Stiff" cells, or `rows` written into them when the file has none. The exit
// status.
int drawStiff(engine::Document& document, const StiffCommand& command, std::FILE* out,
              std::FILE* err);

} // namespace vsq::cli
