// A document of many analyses for the diagram benchmarks: the Kwale published analyses
// repeated, read through the text import as a user's file would be.
#pragma once

#include "real_analyses.h"

#include "io/text_table/text_table_reader.h"

#include "engine/document.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace vsq::bench {

// `count` analyses cycling through the Kwale ones into `document`, groups 1 to 10 in turn.
inline void readKwaleAnalyses(engine::Document& document, int count)
{
    const RealAnalyses real = readKwale();
    const auto path = std::filesystem::temp_directory_path() / "vsq_diagram_bench.txt";
    std::string text = "#unit=mg/L\nGroupe";
    for (const auto& column : kKwaleColumns)
        text += std::string("\t") + column.first;
    text += "\n";
    for (int r = 0; r < count && !real.rows.empty(); ++r) {
        text += std::to_string(r % 10 + 1);
        for (const auto& column : kKwaleColumns) {
            const std::string value = real.field(static_cast<size_t>(r), column.second);
            text += "\t" + (value == "NA" ? std::string() : value);
        }
        text += "\n";
    }
    std::ofstream(path, std::ios::binary) << text;
    (void)io::TextTableReader().read(path, document, {});
    std::filesystem::remove(path);
}

} // namespace vsq::bench
