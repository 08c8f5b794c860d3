/*
 * Computes summary statistics of chosen columns and prints them. runStats turns the --columns list
 * into headers with headerList, resolves them against the table, maps the command flags onto
 * SummaryOptions and passes the table and legend to summaryStatistics. The returned text goes to
 * the output file and to out, and its notices go to err.
 */
#include "stats_command.h"

#include "commands.h"
#include "picture_output.h"

#include "io/export/group_columns.h"
#include "io/export/summary_statistics.h"

#include "engine/document.h"
#include "engine/error.h"
#include "engine/text_util.h"

namespace vsq::cli {

std::vector<std::string> headerList(const std::string& list)
{
    std::vector<std::string> headers;
    size_t start = 0;
    // Runs once past the last comma: after the final item, start becomes size + 1 and the loop
    // ends. An empty list gives one empty item, which is dropped, so the result is empty; "Ca,
    // ,Mg" gives Ca and Mg.
    while (start <= list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        if (const std::string_view header =
                engine::trimmed(std::string_view(list).substr(start, comma - start));
            !header.empty())
            headers.emplace_back(header);
        start = comma + 1;
    }
    return headers;
}

int runStats(const engine::Document& document, const StatsCommand& command, std::FILE* out,
             std::FILE* err)
{
    // An unknown header stops the command here, before any summary is computed.
    const auto columns = io::columnsByHeader(document.table, headerList(command.columns));
    if (!columns) {
        std::fprintf(err, "vasquels-cli: --columns : %s\n", columns.error().message.c_str());
        return kExitInput;
    }
    io::SummaryOptions options;
    options.scope = command.byGroup ? io::SummaryScope::PerGroup : io::SummaryScope::AllAnalyses;
    options.figures =
        command.meanDeviation ? io::SummaryFigures::MeanDeviation : io::SummaryFigures::MinMax;
    options.columns = *columns;
    options.fixedFormat = command.fixedFormat;
    options.width = command.width;
    options.decimals = command.decimals;
    options.fileName = document.fileName;
    const io::ExportText summary = io::summaryStatistics(document.table, document.legend, options);

    // The file is written before anything is printed, so a failed write leaves out empty.
    if (!command.output.empty() && !writeOrSay(command.output, summary.text, err))
        return kExitInput;
    std::fputs(summary.text.c_str(), out);
    for (const std::string& notice : summary.notices)
        std::fprintf(err, "vasquels-cli: %s\n", notice.c_str());
    return kExitOk;
}

} // namespace vsq::cli
