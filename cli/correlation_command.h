// vasquels-cli correlation: the linear correlation matrix of a loaded document, full precision in
// a tab-separated file, as the statistics window shows it on stdout.
#pragma once

#include "engine/statistics/correlation.h"

#include <cstdio>
#include <string>

namespace vsq::engine {
struct Document;
}

namespace vsq::cli {

struct CorrelationCommand {
    engine::CorrelationOptions options;
    std::string output; // the matrix file (.tsv)
};

// The matrix file: an empty corner cell then the column names; then per column its name and
// its values (15 significant digits, "." as separator), "_" for a value under the minimum, the
// diagonal's "1", "?" or "%" as shown, nothing where a triangular matrix has no value.
std::string correlationMatrixFile(const engine::CorrelationMatrix& matrix);

// Computes the matrix (a minimum of 2 or more computes at 0 and then filters what is shown),
// writes the file, prints the matrix as shown and the status line on `out`. No analysis marked
// "Stat" without --all, or a matrix that cannot be computed: a message on `err` and kExitInput.
int runCorrelation(const engine::Document& document, const CorrelationCommand& command,
                   std::FILE* out, std::FILE* err);

} // namespace vsq::cli
