// vasquels-cli diagram riverside|wilcox-log|wilcox: the irrigation diagrams of a loaded document
// into a picture file (and the points file); vasquels-cli irrigation: every analysis' sodium
// measures and classes into a tab-separated file.
#pragma once

#include "picture_output.h"

#include "diagrams/irrigation/irrigation_options.h"

#include <cstdio>
#include <optional>
#include <string>

namespace vsq::engine {
class SpeciesTable;
struct Document;
} // namespace vsq::engine

namespace vsq::cli {

struct IrrigationDiagramCommand {
    std::string output;     // .svg .pdf .png .bmp .jpg
    std::string pointsFile; // empty: none
    int sizePercent = 100;  // the picture 1502 x 1502 pixels at 100 %; below 1 counts as 10
    std::optional<diagrams::SodiumMeasure> sodium; // none: the variant's own measure
    std::optional<std::string> title;              // replaces "Lieu"
    diagrams::IrrigationOptions options;           // the variant and the other choices
};

// A measure the variant does not plot (SAR on the Wilcox diagram), as a message; none when the
// request can be drawn.
std::optional<std::string> requestProblem(const IrrigationDiagramCommand& command);

// Draws the document into the output (and the points file: "row", "Nom", "Groupe", "EC", the
// measure, "px", "py"); messages on `err`. A conductivity that stops the drawing is reported
// and the picture, drawn up to it, is still written; the status then says the input was bad.
int drawIrrigation(engine::Document& document, const IrrigationDiagramCommand& command,
                   std::FILE* out, std::FILE* err);

// The classes table: a header line "row", "Nom", "Groupe", "EC", "SAR", "Na%", "ESP",
// "Riverside", "WilcoxLog", "Wilcox", "Dessin", then one line per analysis. Numbers are the
// shortest texts that read back to the same double, "." decimals.
std::string irrigationClassesText(const engine::Document& document,
                                  const engine::SpeciesTable& species,
                                  diagrams::ConductivitySource source);

// Writes the classes table of the document to `output`; a summary on `out`, messages on `err`.
int writeIrrigationClasses(engine::Document& document, const std::string& output,
                           diagrams::ConductivitySource source, std::FILE* out, std::FILE* err);

// The shortest decimal text that reads back to the same double ("." decimals).
std::string shortestText(double value);

} // namespace vsq::cli
