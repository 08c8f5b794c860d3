// vasquels-cli phreeqc: the analyses of a loaded document sent to the console PHREEQC, and the
// saturation indices it computes read back into DIR/indices.txt and printed.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace vsq::engine {
struct Document;
}

namespace vsq::cli {

struct PhreeqcCommand {
    std::vector<int> rows;            // empty: those marked "Phreeq", else every analysis
    std::string phreeqc;              // empty: found as the window finds it
    std::string database;             // empty: wateq4f.dat of the program directory
    std::string directory;            // where in.pqi, out.pqo, resume.pq, indices.txt go
    std::string temperature = "25";   // °C, for an analysis without one
    int timeLimitSeconds = 600;
};

// Runs PHREEQC on the document; the table of indices on `out`, notices and errors on `err`.
// Returns kExitOk, or kExitInput when nothing can be sent or PHREEQC fails (its error lines on
// `err`; indices.txt then left as it was).
int runPhreeqcCommand(const engine::Document& document, const PhreeqcCommand& command,
                      const std::filesystem::path& programDirectory, std::FILE* out,
                      std::FILE* err);

} // namespace vsq::cli
