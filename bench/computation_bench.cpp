// Import and full computation of 10,000 and 100,000 analyses made from real published analyses.
#include "io/constants/constants_files.h"
#include "io/text_file.h"
#include "io/text_table/text_table_reader.h"

#include "real_analyses.h"

#include "engine/computation/computation.h"
#include "engine/document.h"
#include "engine/species_table.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// A laboratory text table of `count` analyses: the Kwale 2016 analyses replicated.
std::filesystem::path makeTextTable(int count)
{
    // The file name carries the count, so the 10,000 and 100,000 tables are separate files, and a
    // file already present is returned as it stands; importAndCompute, importOnly and computeOnly
    // therefore all read the same bytes for a given argument, and building the table is never part
    // of a timed loop.
    const auto path = std::filesystem::temp_directory_path() /
                      ("vsq_bench_" + std::to_string(count) + ".txt");
    if (std::filesystem::exists(path))
        return path;
    const vsq::bench::RealAnalyses real = vsq::bench::readKwale();
    if (real.rows.empty())
        return path;
    const auto& columns = vsq::bench::kKwaleColumns;
    // The first line declares the unit as mg/L for the whole table. It is followed by a
    // tab-separated header made of the first name of each kKwaleColumns pair. Lines end in CR LF.
    std::string text = "#unit=mg/L\r\n";
    for (size_t i = 0; i < std::size(columns); ++i)
        text += std::string(i ? "\t" : "") + columns[i].first;
    text += "\r\n";
    for (int r = 0; r < count; ++r) {
        for (size_t i = 0; i < std::size(columns); ++i) {
            // Row r asks real.field for row r under the source column name, which is the second of
            // each pair.
            std::string value = real.field(static_cast<size_t>(r), columns[i].second);
            // The first column gets " r+1" appended so that replicated names stay distinct. For
            // example, row 0 becomes "<name> 1" and row 1 becomes "<name> 2".
            if (i == 0)
                value += " " + std::to_string(r + 1);
            // A field reading "NA" is written as an empty cell, so the reader meets a gap rather
            // than text.
            text += (i ? "\t" : "") + (value == "NA" ? std::string() : value);
        }
        text += "\r\n";
    }
    // When the write fails, an empty path is returned instead of the temporary one.
    if (!vsq::io::writeFileAtomically(path, text))
        return {};
    return path;
}

void importAndCompute(benchmark::State& state)
{
    const auto path = makeTextTable(static_cast<int>(state.range(0)));
    const vsq::engine::SpeciesTable species;
    // The constants are loaded once, outside the timed loop, with '.' as the decimal separator.
    // Only the import and the computation are timed.
    auto constants = vsq::io::loadConstantsFrom(VSQ_DATA_DIR "/wateq4f.dat", '.');
    if (!constants) {
        state.SkipWithError(constants.error().message.c_str());
        return;
    }
    vsq::io::ImportOptions options;
    for (auto _ : state) {
        // A fresh Document is created in each iteration, so every iteration times a complete
        // import into an empty table followed by a full computation.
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
        // Passing balanceMean to DoNotOptimize keeps the compiler from discarding the run.
        benchmark::DoNotOptimize(run->balanceMean);
    }
    // Items are analyses, iterations times the argument, so the report shows analyses per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(importAndCompute)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The text import alone.
void importOnly(benchmark::State& state)
{
    const auto path = makeTextTable(static_cast<int>(state.range(0)));
    const vsq::io::ImportOptions options;
    for (auto _ : state) {
        vsq::engine::Document document;
        auto read = vsq::io::TextTableReader().read(path, document, options);
        if (!read) {
            state.SkipWithError(read.error().message.c_str());
            return;
        }
        benchmark::DoNotOptimize(document.table.analysisCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(importOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The computation alone, on a table imported once (the second and later runs of a session).
void computeOnly(benchmark::State& state)
{
    const auto path = makeTextTable(static_cast<int>(state.range(0)));
    const vsq::engine::SpeciesTable species;
    auto constants = vsq::io::loadConstantsFrom(VSQ_DATA_DIR "/wateq4f.dat", '.');
    vsq::engine::Document document;
    // The import happens once here. The loop below then times only the construction and run of the
    // computation on this already-filled table.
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
