// R and its scripts: the project's scripts (data/R) run with Rscript on the exported
// "presse_papier.txt", and the user's own launcher "rep_nom_R_script.txt" (lines 4 to 6: the
// working directory, the program, its parameters).
#pragma once

#include "table_export.h"

#include "platform/process/process_runner.h"

#include "engine/result.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace vsq::io {

inline constexpr const char* kRLauncherFile = "rep_nom_R_script.txt";
inline constexpr const char* kRSourcesFile = "acp-ridges_sources_R_VSQ.txt";
inline constexpr const char* kExportFileName = "presse_papier.txt";
// The environment variable naming Rscript (tests, scripted use).
inline constexpr const char* kRscriptEnvironment = "VASQUELS_RSCRIPT";

// The launcher's three lines; `present` false when the file is missing.
struct RLauncher {
    bool present = false;
    std::string directory;  // line 4: the working directory
    std::string program;    // line 5: the program
    std::string parameters; // line 6: its parameters, one command-line text
};

// Reads "rep_nom_R_script.txt" of the program directory. A file with fewer than five lines
// or an empty line 5 is an error that names those lines.
engine::Result<RLauncher> readRLauncher(const std::filesystem::path& programDirectory);

// The script of each export format: a- the PCA with clustering, b- the Shiny application,
// c- the ridge lines.
std::string_view scriptOfFormat(RFormat format);

// A project script: "R/<name>" of the program directory (the user may have edited it), else
// the shipped one. Empty when neither exists.
std::filesystem::path findRScript(const std::filesystem::path& programDirectory,
                                  std::string_view name);

// Rscript: `configured` when given, else $VASQUELS_RSCRIPT, else "Rscript" on the PATH.
// Empty when none is an executable file.
std::filesystem::path findRscript(const std::filesystem::path& configured = {});

struct RScriptRun {
    std::filesystem::path rscript;
    std::filesystem::path script;
    std::filesystem::path dataFile;         // the exported table
    std::filesystem::path workingDirectory; // empty: the data file's folder
    std::chrono::milliseconds timeLimit{std::chrono::minutes(5)};
};

// `Rscript --vanilla SCRIPT DATA` in the working directory. The program's output on success;
// otherwise an error holding what went wrong and the last lines R wrote on its error output.
engine::Result<std::string> runRScript(const RScriptRun& run,
                                       const platform::ProcessWatch& watch = {});

} // namespace vsq::io
