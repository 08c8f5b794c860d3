// vasquels-cli titration: the simulated titration curve of a weak acid by a strong acid or base,
// its read-outs on stdout, the curve as a tab-separated file and the diagram as a picture.
#pragma once

#include "engine/tools/titration.h"

#include <cstdio>
#include <optional>
#include <string>

namespace vsq::cli {

struct TitrationCommand {
    engine::TitrationOptions options; // the reagent, acidities, concentrations, volumes
    std::optional<double> at;         // a reagent volume to read the pH at, mL
    std::string curveFile;            // -o: the curve, empty for none
    std::string plot;                 // --plot: .svg .png .pdf .bmp .jpg, empty for none
};

// "6.35,10.35": one to three pKa, ticked in that order, the others unticked; a message when the
// text is not that.
std::optional<std::string> setAcidities(engine::TitrationOptions& options, const std::string& text);

// The curve as tab-separated text: the equivalence points first as "# pHeq" lines (volume of
// reagent, pH), then a header "v", "pH", "%A", "%B", "%C", "%D", "d2" and one line per point,
// v the reagent volume added (mL), "." decimals.
std::string titrationCurveText(const engine::TitrationCurve& curve);

// Computes the curve and prints the first point's read-out ("pH(0.000)=7.850"), one "pHeq"
// line per equivalence point and the read-out at --at; writes the files asked for. Options the
// simulation cannot take: the message on `err` and the bad-command-line status.
int runTitration(const TitrationCommand& command, std::FILE* out, std::FILE* err);

} // namespace vsq::cli
