// Clusters computed by R brought back as groups: "acp_res_clusters.txt" (a header line, then
// index <tab> cluster per analysis) read, matched to the analyses and written into "Groupe",
// with the legends "cluster 1", "cluster 2", ...
#pragma once

#include "engine/result.h"
#include "table_export.h"

#include <string>
#include <string_view>
#include <vector>

namespace vsq::engine {
struct Document;
}

namespace vsq::io {

inline constexpr std::string_view kClusterFileName = "acp_res_clusters.txt";
inline constexpr std::string_view kGroupBeforeClusters = "Groupe avant clusters";
inline constexpr int kMaxClusters = 30;

struct ClusterLine {
    std::string index;
    int cluster = 0;
    int line = 0; // 1-based line of the file
};

// The data lines of a cluster file: the first line is a header; empty lines and lines starting
// with "'" are skipped. A line without a second field, or whose cluster is not a whole number
// from 1 to 30, refuses the whole file (its line named).
engine::Result<std::vector<ClusterLine>> readClusterLines(std::string_view text,
                                                          const std::string& fileName);

struct ClusterAssignment {
    int reassigned = 0;
    int largestCluster = 0;
    bool byPosition = false;            // the indexes did not all match; line k went to row k
    std::vector<std::string> unmatched; // lines whose index names no analysis (or several)
    std::string message;                 // "<n> ré-affectations effectuées dans <k> Groupes..."
};

// Applies the clusters to the document. There must be as many lines as analyses (otherwise an
// error and nothing changes). Each line goes to the analysis whose unique index (as the R export
// wrote it) it carries; when some do not match, line k goes to analysis k. With `keepOldGroups`, each reassigned analysis' former
// group is first copied into the "Groupe avant clusters" column (created when missing). The
// legend rows 1 to 30 are cleared, then rows 1 to the largest cluster get "cluster <c>" with
// group name <c>.
engine::Result<ClusterAssignment> assignClusters(engine::Document& document,
                                                 const std::vector<ClusterLine>& lines,
                                                 const IndexChoice& index, bool keepOldGroups);

} // namespace vsq::io
