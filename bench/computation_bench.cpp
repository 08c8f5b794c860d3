// Import and full computation of 10,000 and 100,000 analyses made from real published analyses.
#include "io/constants/constants_files.h"
#include "io/text_file.h"
#include "io/text_table/text_table_reader.h"

#include "engine/computation/computation.h"
#include "engine/document.h"
#include "engine/species_table.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>

namespace {

// A laboratory text table of `count` analyses: the Kwale 2016 analyses replicated.
std::filesystem::path makeTextTable(int count)
{
    const auto path = std::filesystem::temp_directory_path() /
                      ("vsq_bench_" + std::to_string(count) + ".txt");
    if (std::filesystem::exists(path))
        return path;
    auto lines = vsq::io::readTextLines(VSQ_SHARED_DATA_DIR "/real/kwale_2016_groundwater.tsv");
    if (!lines || lines->size() < 2)
        return path;
    auto split = [](const std::string& line) {
        std::vector<std::string> fields;
        size_t start = 0;
        while (true) {
            const size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
            if (tab == std::string::npos)
                return fields;
            start = tab + 1;
        }
    };
    const auto header = split((*lines)[0]);
    std::map<std::string, size_t> source;
    for (size_t c = 0; c < header.size(); ++c)
        source[header[c]] = c;
    const std::pair<const char*, const char*> columns[] = {
        {"Nom", "localization"}, {"Libellé", "geology"}, {"Date", "date"},
        {"T°C", "T_avg"},        {"pH", "pH"},          {"c25°C", "conductivity"},
        {"Ca", "Ca"},            {"Mg", "Mg"},          {"Na", "Na"},
        {"K", "K"},              {"HCO3", "alkalinity"}, {"Cl", "Cl"},
        {"SO4", "SO4"},          {"NO3", "NO3"},        {"F", "F"},
        {"Br", "Br"},            {"NH4", "NH4"},        {"PO4", "PO4"},
        {"TOC", "TOC"},          {"eH", "eH"},          {"O2", "DO"}};
    std::string text = "#unit=mg/L\r\n";
    for (size_t i = 0; i < std::size(columns); ++i)
        text += std::string(i ? "\t" : "") + columns[i].first;
    text += "\r\n";
    for (int r = 0; r < count; ++r) {
        const auto fields = split((*lines)[1 + static_cast<size_t>(r) % (lines->size() - 1)]);
        for (size_t i = 0; i < std::size(columns); ++i) {
            std::string value = fields[source[columns[i].second]];
            if (i == 0)
                value += " " + std::to_string(r + 1);
            text += (i ? "\t" : "") + (value == "NA" ? std::string() : value);
        }
        text += "\r\n";
    }
    if (!vsq::io::writeFileAtomically(path, text))
        return {};
    return path;
}

void importAndCompute(benchmark::State& state)
{
    const auto path = makeTextTable(static_cast<int>(state.range(0)));
    const vsq::engine::SpeciesTable species;
    auto constants = vsq::io::loadConstantsFrom(VSQ_DATA_DIR "/wateq4f.dat", '.');
    if (!constants) {
        state.SkipWithError(constants.error().message.c_str());
        return;
    }
    vsq::io::ImportOptions options;
    for (auto _ : state) {
        vsq::engine::Document document;
        auto read = vsq::io::TextTableReader().read(path, document, options);
        if (!read) {
            state.SkipWithError(read.error().message.c_str());
            return;
        }
        vsq::engine::Computation computation(document.table, species, *constants, {});
        auto run = computation.run();
        if (!run) {
            state.SkipWithError(run.error().message.c_str());
            return;
        }
        benchmark::DoNotOptimize(run->balanceMean);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(importAndCompute)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The computation alone, on a table imported once (the second and later runs of a session).
void computeOnly(benchmark::State& state)
{
    const auto path = makeTextTable(static_cast<int>(state.range(0)));
    const vsq::engine::SpeciesTable species;
    auto constants = vsq::io::loadConstantsFrom(VSQ_DATA_DIR "/wateq4f.dat", '.');
    vsq::engine::Document document;
    if (!constants || !vsq::io::TextTableReader().read(path, document, {})) {
        state.SkipWithError("cannot prepare the table");
        return;
    }
    for (auto _ : state) {
        vsq::engine::Computation computation(document.table, species, *constants, {});
        auto run = computation.run();
        benchmark::DoNotOptimize(run.has_value());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(computeOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
