// The Kwale 2016 analyses read and computed as the program loads them, with one group per
// geology (legend and styles named after it) and labels asked on a few analyses; and the
// published table itself, read plainly, for values worked out by hand.
#pragma once

#include "io/constants/constants_files.h"
#include "io/import/import_service.h"
#include "io/text_file.h"

#include "engine/canonical_columns.h"
#include "engine/constants_table.h"
#include "engine/document.h"
#include "engine/groups/group_style.h"
#include "engine/species_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vsq::test {

inline const std::string kKwalePath =
    std::string(VSQ_SHARED_DATA_DIR) + "/real/kwale_2016_groundwater.tsv";

// The published file: header name to field, per data row (0-based).
class PublishedTable {
public:
    explicit PublishedTable(const std::string& path)
    {
        auto lines = io::readTextLines(path);
        if (!lines || lines->empty())
            return;
        const auto header = split((*lines)[0]);
        for (size_t c = 0; c < header.size(); ++c)
            m_column[header[c]] = c;
        for (size_t i = 1; i < lines->size(); ++i)
            if (!(*lines)[i].empty())
                m_rows.push_back(split((*lines)[i]));
    }
    size_t rows() const { return m_rows.size(); }
    std::string text(size_t row, const std::string& column) const
    {
        const auto& fields = m_rows.at(row);
        const size_t c = m_column.at(column);
        return c < fields.size() ? fields[c] : std::string();
    }
    // A field as a number; an empty field or a text such as "NA" reads 0.
    double value(size_t row, const std::string& column) const
    {
        const std::string t = text(row, column);
        char* end = nullptr;
        const double v = std::strtod(t.c_str(), &end);
        return end == t.c_str() ? 0.0 : v;
    }

private:
    static std::vector<std::string> split(const std::string& line)
    {
        std::vector<std::string> fields;
        size_t from = 0;
        for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            fields.push_back(line.substr(from, tab - from));
        fields.push_back(line.substr(from));
        return fields;
    }
    std::map<std::string, size_t> m_column;
    std::vector<std::vector<std::string>> m_rows;
};

// Loads the Kwale set (mg/L, the alkalinity as HCO3) into `document`; groups 1, 2, ... in the
// order the geologies first appear, every fifth analysis labelled on its three points.
inline ::testing::AssertionResult loadKwale(engine::Document& document)
{
    const engine::SpeciesTable species;
    engine::ConstantsTable constants = io::loadConstants(VSQ_DATA_DIR, '.');
    const io::ImportService service(species, constants);
    io::ImportOptions options;
    options.unitGiven = true;
    options.unit = io::SourceUnit::MgPerL;
    options.overrides = {{"alkalinity", std::string("HCO3"), ""}};
    options.keepGroupsOfIncomplete = true;
    options.askBeforeEmptyingGroups = false;
    auto outcome = service.load(kKwalePath, document, options, {});
    if (!outcome)
        return ::testing::AssertionFailure() << outcome.error().message;

    const PublishedTable published(kKwalePath);
    engine::AnalysisTable& table = document.table;
    const int group = table.findColumn(engine::header::group);
    const int piper = table.findColumn(engine::header::piper);
    std::map<std::string, int> groups;
    for (int row = 1; row <= table.analysisCount(); ++row) {
        const std::string geology = published.text(static_cast<size_t>(row - 1), "geology");
        auto [it, added] = groups.try_emplace(geology, static_cast<int>(groups.size()) + 1);
        if (added) {
            const auto g = static_cast<size_t>(it->second);
            document.legend[g][engine::legendColumn::kLegend] = geology;
            document.piper.styles[g][engine::styleColumn::kLegend] = geology;
        }
        table.setCell(row, group, std::to_string(it->second));
        table.setCell(row, piper, row % 5 == 0 ? "CLA" : "");
    }
    return ::testing::AssertionSuccess();
}

} // namespace vsq::test
