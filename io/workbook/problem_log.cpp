/*
 * Gathers the import's problem lines in memory and writes them as a text file. lines() puts a
 * title and an empty line before them on each call, and write passes that list to writeTextLines.
 */
#include "problem_log.h"

#include "io/text_file.h"

#include "engine/message.h"

namespace vsq::io {

void ProblemLog::addIncomplete(const engine::IncompleteAnalyses& incomplete, int firstRow)
{
    for (const engine::MissingIon& m : incomplete.missing) {
        engine::Message line;
        // Sheet row shifted by the rows read before: with firstRow 101, missing row 3 is reported
        // as 103.
        line.text(841) << " " << (m.row + firstRow - 1) << " : " << m.column << " = ";
        line.text(842);
        m_lines.push_back(line.render());
    }
}

std::vector<std::string> ProblemLog::lines() const
{
    engine::Message title;
    title.text(840);
    std::vector<std::string> all = {title.render(), ""};
    all.insert(all.end(), m_lines.begin(), m_lines.end());
    return all;
}

engine::Result<void> ProblemLog::write(const std::filesystem::path& path) const
{
    return writeTextLines(path, lines());
}

} // namespace vsq::io
