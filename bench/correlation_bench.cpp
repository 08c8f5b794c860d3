// The correlation matrix of every column from "TDS" on (101 columns) over 10,000 and 100,000
// analyses: parsing each column once, then every pair.
#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/number_format.h"
#include "engine/species_table.h"
#include "engine/statistics/correlation.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace vsq::engine;

// Analyses with a number in every column from "TDS" on (a few empty cells, as real tables have
// them), every one marked "Stat", a balance within 10 %.
AnalysisTable bigTable(int analyses)
{
    AnalysisTable table;
    table.setRowCount(analyses + 1);
    table.setAnalysisCount(analyses);
    std::mt19937 random(42);
    std::uniform_real_distribution<double> unit(0, 1);
    const int first = table.findColumn(header::tds);
    const int stat = table.findColumn(header::stat);
    const int balance = table.findColumn(header::balance);
    for (int row = 1; row <= analyses; ++row) {
        const double common = unit(random);
        table.setCell(row, stat, "oui");
        for (int c = first; c < table.columnCount(); ++c) {
            if (unit(random) < 0.02)
                continue;
            const double v = (c - first + 1) * (common + unit(random)) * 10;
            table.setCell(row, c, formatCell(v, 6, 3, '.'));
        }
        table.setCell(row, balance, formatCell(20 * unit(random) - 10, 4, 2, '.'));
    }
    return table;
}

void correlationMatrix(benchmark::State& state)
{
    const AnalysisTable table = bigTable(static_cast<int>(state.range(0)));
    const SpeciesTable species;
    CorrelationOptions options;
    int size = 0;
    for (auto _ : state) {
        auto matrix = computeCorrelation(table, species, options);
        size = matrix ? matrix->size() : 0;
        benchmark::DoNotOptimize(matrix);
    }
    state.counters["columns"] = size;
}

} // namespace

BENCHMARK(correlationMatrix)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
