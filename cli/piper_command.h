// vasquels-cli diagram piper: the Piper diagram of a loaded document into a picture file, and
// the points file.
#pragma once

#include "picture_output.h"

#include "diagrams/piper/piper_options.h"

#include <cstdio>
#include <string>

namespace vsq::engine {
struct Document;
} // namespace vsq::engine

namespace vsq::cli {

struct PiperCommand {
    std::string output;     // .svg .pdf .png .bmp .jpg
    std::string pointsFile; // empty: none
    int sizePercent = 100;  // "taille en  %": below 1 counts as 10
    diagrams::PiperOptions options;
};

// Draws the document into the output (and the points file); messages on `err`. The exit status.
int drawPiper(const engine::Document& document, const PiperCommand& command, std::FILE* out,
              std::FILE* err);

} // namespace vsq::cli
