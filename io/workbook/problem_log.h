// The problem log of a workbook import ("erreur_log.txt"): what the import left out or changed,
// one line per problem, rewritten by each import.
#pragma once

#include "engine/groups/grouping.h"
#include "engine/result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vsq::io {

inline constexpr const char* kProblemLogFile = "erreur_log.txt";

class ProblemLog {
public:
    // The analyses whose group was emptied, rows shifted by `firstRow` - 1 (the analyses of the
    // files read before).
    void addIncomplete(const engine::IncompleteAnalyses& incomplete, int firstRow = 1);
    void add(std::string line) { m_lines.push_back(std::move(line)); }
    bool empty() const { return m_lines.empty(); }
    size_t size() const { return m_lines.size(); }
    // The title line (language text 840), an empty line, then the problems.
    std::vector<std::string> lines() const;
    // Written in Windows-1252, as the program's other text files.
    engine::Result<void> write(const std::filesystem::path& path) const;

private:
    std::vector<std::string> m_lines;
};

} // namespace vsq::io
