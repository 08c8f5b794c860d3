// vasquels-cli stats: minimum and maximum, or mean and standard deviation, of chosen columns
// over all analyses or group by group, as the tab text the statistics panel delivers.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vsq::engine {
struct Document;
}

namespace vsq::cli {

struct StatsCommand {
    std::string columns;        // comma-separated headers
    bool byGroup = false;       // one line per group instead of all analyses together
    bool meanDeviation = false; // mean and standard deviation instead of minimum and maximum
    bool fixedFormat = true;    // off: the plain decimal form (all-analyses mode only)
    int width = 5;              // significant digits of the fixed form
    int decimals = 2;
    std::string output; // empty: stdout only
};

// The headers of a comma-separated list, trimmed, empty items left out.
std::vector<std::string> headerList(const std::string& list);

// Prints the summary on `out` and writes it to the output file when there is one; notices and
// errors on `err`. A column the table does not have writes nothing.
int runStats(const engine::Document& document, const StatsCommand& command, std::FILE* out,
             std::FILE* err);

} // namespace vsq::cli
