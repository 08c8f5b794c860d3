// The console PHREEQC run: the input written, PHREEQC started through the process service in a
// scratch directory, its output checked and read back into the summary and the table of
// saturation indices. Nothing is written back into the analysis table.
#pragma once

#include "phreeqc_output.h"

#include "platform/process/process_runner.h"

#include "engine/result.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace vsq::io {

// The file naming the console PHREEQC: line 2 its directory, line 3 its name.
inline constexpr const char* kPhreeqcLocationFile = "rep_nom_phreeqc.txt";
// The same for the interactive PHREEQC.
inline constexpr const char* kInteractivePhreeqcLocationFile = "rep_nom_winphreeqc.txt";
// The environment variable naming a console PHREEQC (tests, scripted use).
inline constexpr const char* kPhreeqcEnvironment = "VASQUELS_PHREEQC";

// A program named by a location file of `programDirectory`: line 2 its directory, line 3 its
// name; empty when the file is missing or incomplete. `exists` says whether the file is there.
std::filesystem::path programFromLocationFile(const std::filesystem::path& programDirectory,
                                              const char* fileName, bool* exists = nullptr);

// The console PHREEQC: `configured` when not empty (--phreeqc); else the program of
// "rep_nom_phreeqc.txt" (the window's choice); else $VASQUELS_PHREEQC; else "phreeqc" in the
// program directory; else "phreeqc" on the PATH. Empty when none is an executable file.
std::filesystem::path findPhreeqc(const std::filesystem::path& configured,
                                  const std::filesystem::path& programDirectory);

// `name` in `directory`, or the file whose name differs from it only in letter case
// ("Wateq4f.dat" for "wateq4f.dat"); empty when neither is there.
std::filesystem::path findFileIgnoringCase(const std::filesystem::path& directory,
                                           const std::string& name);

struct PhreeqcRun {
    std::filesystem::path phreeqc;   // the console program
    std::filesystem::path database;  // the thermodynamic database
    std::filesystem::path directory; // where in.pqi, out.pqo, resume.pq, indices.txt go
    std::string input;               // the SOLUTION blocks
    int solutions = 0;               // how many blocks the input holds
    std::vector<std::string> minerals; // empty: the default ones
    char decimal = '.';              // of the indices in the table
    std::chrono::milliseconds timeLimit{std::chrono::minutes(10)};
};

struct PhreeqcResult {
    SaturationTable table;
    std::string indicesText; // the table as written to indices.txt
    std::filesystem::path outputFile, summaryFile, indicesFile;
    std::vector<std::string> warnings; // lines of PHREEQC's warnings, if any
};

// Writes in.pqi, runs PHREEQC (standard input closed, in a scratch directory removed after),
// and on success writes resume.pq and indices.txt. A missing program or database, a run that
// cannot start, ends in error, prints "ERROR" lines, passes the time limit or is cancelled, or
// an output with fewer solutions than were sent is an error naming the first error lines;
// resume.pq and indices.txt are then left as they were.
engine::Result<PhreeqcResult> runPhreeqc(const PhreeqcRun& run,
                                         const platform::ProcessWatch& watch = {});

} // namespace vsq::io
