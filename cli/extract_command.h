// vasquels-cli extract: one column of the table group by group, the groups side by side, as
// the tab text of the extraction ("extrait.txt").
#pragma once

#include <cstdio>
#include <string>

namespace vsq::engine {
struct Document;
}

namespace vsq::cli {

struct ExtractCommand {
    std::string column;       // header of the column extracted
    std::string value = "mg"; // key of the value choice
    bool fixedFormat = true;  // off: the cells' texts as they are
    int width = 5;            // significant digits of the fixed form
    int decimals = 2;
    std::string output; // the file written
};

// Writes the extraction to the output file and says so on `out`; notices and errors on `err`.
int runExtract(const engine::Document& document, const ExtractCommand& command, std::FILE* out,
               std::FILE* err);

} // namespace vsq::cli
