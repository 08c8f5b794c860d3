// The Kwale 2016 published analyses, for the benchmarks: read once, mapped onto the program's
// columns.
#pragma once

#include "io/text_file.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vsq::bench {

// Program column <- column of the published file.
inline constexpr std::pair<const char*, const char*> kKwaleColumns[] = {
    {"Nom", "localization"}, {"Libellé", "geology"}, {"Date", "date"},
    {"T°C", "T_avg"},        {"pH", "pH"},          {"c25°C", "conductivity"},
    {"Ca", "Ca"},            {"Mg", "Mg"},          {"Na", "Na"},
    {"K", "K"},              {"HCO3", "alkalinity"}, {"Cl", "Cl"},
    {"SO4", "SO4"},          {"NO3", "NO3"},        {"F", "F"},
    {"Br", "Br"},            {"NH4", "NH4"},        {"PO4", "PO4"},
    {"TOC", "TOC"},          {"eH", "eH"},          {"O2", "DO"}};

struct RealAnalyses {
    std::vector<std::vector<std::string>> rows; // data rows, fields as published
    std::map<std::string, size_t> column;        // published header -> field index

    // The field of a data row (cycling through the rows) for a published column.
    const std::string& field(size_t row, const char* name) const
    {
        return rows[row % rows.size()][column.at(name)];
    }
};

// Reads the published file; no rows when it cannot be read.
inline RealAnalyses readKwale()
{
    RealAnalyses analyses;
    auto lines = io::readTextLines(VSQ_SHARED_DATA_DIR "/real/kwale_2016_groundwater.tsv");
    if (!lines || lines->size() < 2)
        return analyses;
    for (size_t i = 0; i < lines->size(); ++i) {
        std::vector<std::string> fields;
        const std::string& line = (*lines)[i];
        size_t start = 0;
        while (true) {
            const size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        if (i == 0) {
            for (size_t c = 0; c < fields.size(); ++c)
                analyses.column[fields[c]] = c;
        } else {
            analyses.rows.push_back(std::move(fields));
        }
    }
    return analyses;
}

} // namespace vsq::bench
