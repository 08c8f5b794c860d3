// vasquels-cli diagram xy, durov and chadha: a binary XY plot of a loaded document into a
// picture file, with the regression, the meteoric line or a frequency curve, and the points
// file.
#pragma once

#include "picture_output.h"

#include <cstdio>
#include <optional>
#include <string>

namespace CLI {
class App;
} // namespace CLI

namespace vsq::engine {
struct Document;
} // namespace vsq::engine

namespace vsq::cli {

struct XyCommand {
    enum class Kind { Xy, Durov, Chadha };
    Kind kind = Kind::Xy;
    std::string output;     // .svg .pdf .png .bmp .jpg
    std::string pointsFile; // empty: none
    int sizePercent = 100;  // the picture 1502 x 1502 pixels at 100 %
    std::string xColumn;    // header texts (xy only)
    std::string yColumn;
    std::string plotUnit = "meq"; // meq, mg or fc ("Fact. Conc.")
    bool logX = false;
    bool logY = false;
    bool absX = false;
    bool absY = false;
    bool regression = false;
    std::optional<std::string> group; // the regression's one group
    bool meteoric = false;            // the world meteoric water line, d2H = 8 d18O + 10
    std::optional<int> frequency;     // classes of the X column's frequency curve
};

// The options of the three verbs on their subcommands: -o, --size and --points on each, the
// columns and the rest on `xy` only.
void addXyPlotOptions(CLI::App& command, XyCommand& xy);
void addXyOptions(CLI::App& command, XyCommand& xy);

// What makes the request impossible before any file is read (no column, --group without
// --regression, classes outside 1..255, a frequency curve on a log axis), as a message; none
// when it can be drawn.
std::optional<std::string> requestProblem(const XyCommand& command);

// Draws the document into the output (and the points file); the regression's n, slope,
// intercept and R² or the frequency classes on `out`, messages on `err`. The exit status.
int drawXy(engine::Document& document, const XyCommand& command, std::FILE* out, std::FILE* err);

} // namespace vsq::cli
