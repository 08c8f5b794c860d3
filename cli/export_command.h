// vasquels-cli export, r and clusters: the table as tab text for spreadsheets and R, a project
// R script run on such a file, and R's clusters brought back as groups.
#pragma once

#include "io/export/table_export.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace vsq::engine {
struct Document;
}

namespace vsq::cli {

struct ExportCommand {
    io::TableExportRequest request; // content, value, target, format, index...
    std::vector<std::string> columns; // headers; empty: the standard columns
    std::string output;
};

// Writes the export to `output` (replaced whole); notices on `err`. kExitInput for an unknown
// column (nothing written) or a file that cannot be written.
int runExportCommand(const engine::Document& document, const ExportCommand& command,
                     std::FILE* out, std::FILE* err);

struct RCommand {
    std::string dataFile;
    std::string script;  // a path, or the name of a project script ("acp_hcpc.R")
    std::string rscript; // empty: $VASQUELS_RSCRIPT, else Rscript on the PATH
    int timeLimitSeconds = 300;
};

int runRCommand(const RCommand& command, const std::filesystem::path& programDirectory,
                std::FILE* out, std::FILE* err);

struct ClustersCommand {
    std::string from; // acp_res_clusters.txt
    io::IndexChoice index;
    bool keepOldGroups = true;
};

// Reads the cluster file and reassigns the groups of the document (the caller writes it). The
// message on `out`; unmatched lines on `err`. kExitInput, document unchanged, for a file that
// cannot be read or holds a bad line.
int assignClustersCommand(engine::Document& document, const ClustersCommand& command,
                          std::FILE* out, std::FILE* err);

} // namespace vsq::cli
