// Load and write of data files of 10,000 analyses made from real published analyses.
#include "io/data_file/data_file_reader.h"
#include "io/data_file/data_file_writer.h"
#include "io/open_file.h"
#include "io/text_file.h"

#include "real_analyses.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/number_format.h"

#include <benchmark/benchmark.h>

#include <filesystem>

#include <sys/resource.h>

namespace {

using vsq::engine::Document;

// The Kwale 2016 analyses, replicated to `count` rows, with every computed column filled as a
// computation would (numbers, and composite ion cells "value | meq | gamma | activity").
Document makeDocument(int count)
{
    // Analyses fill rows 1 to count. Row i uses field i - 1 of the real analyses.
    Document document;
    auto& table = document.table;
    const vsq::bench::RealAnalyses real = vsq::bench::readKwale();
    // When the real analyses cannot be read, an empty document is returned, and the benchmarks
    // then write and read a table with no analyses.
    if (real.rows.empty())
        return document;

    table.setRowCount(count + 1);
    table.setAnalysisCount(count);
    const auto canonical = vsq::engine::canonicalColumns();
    for (int r = 1; r <= count; ++r) {
        // Column 0 holds the row number with four significant digits and no decimals.
        table.setCell(r, 0, vsq::engine::formatCell(r, 4, 0, '.'));
        // Column 4 cycles through 1 + r % 7. Row 1 gets 2, row 6 gets 7, and row 7 gets 1.
        table.setCell(r, 4, std::to_string(1 + r % 7));
        for (const auto& [to, name] : vsq::bench::kKwaleColumns) {
            const int column = table.findColumn(to);
            const std::string& text = real.field(static_cast<size_t>(r - 1), name);
            // Only input columns that are converted ions get the four-part cell. Every other
            // kKwaleColumns target gets the field text unchanged.
            if (vsq::engine::columnKind(to) == vsq::engine::ColumnKind::Input &&
                vsq::engine::isConvertedIon(to)) {
                const long double v = vsq::engine::parseNumber(text, '.');
                // The four parts are derived from v alone. For v = 80 they are 80, 2, 0.87 and
                // about 1.739 before formatting.
                table.setCell(r, column,
                              vsq::engine::formatCell(v, 5, 3, '.') + " | " +
                                  vsq::engine::formatCell(v / 40, 4, 4, '.') + " | " +
                                  vsq::engine::formatCell(0.87L, 4, 4, '.') + " | " +
                                  vsq::engine::formatCell(v / 46, 4, 6, '.'));
            } else {
                table.setCell(r, column, text);
            }
        }
        // Every Calculated canonical column gets r × 0.731 + c. For example, row 2 and column 10
        // give 11.462. The loop relies on canonical column c being table column c.
        for (int c = 0; c < static_cast<int>(canonical.size()); ++c)
            if (canonical[static_cast<size_t>(c)].kind == vsq::engine::ColumnKind::Calculated)
                table.setCell(r, c, vsq::engine::formatCell(r * 0.731L + c, 5, 2, '.'));
    }
    return document;
}

// One temporary file is shared by every read and write benchmark. Each read benchmark writes it
// again before timing.
const std::filesystem::path kFile = std::filesystem::temp_directory_path() / "vsq_bench.vsq";

void writeDataFile(benchmark::State& state)
{
    const Document document = makeDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto written = vsq::io::writeDataFile(document, kFile);
        if (!written)
            state.SkipWithError(written.error().message.c_str());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The counter is taken after the last write, so it reports the size of the file as finally
    // written.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(kFile));
}
BENCHMARK(writeDataFile)->Arg(10000)->Unit(benchmark::kMillisecond);

void readDataFile(benchmark::State& state)
{
    {
        const Document document = makeDocument(static_cast<int>(state.range(0)));
        if (!vsq::io::writeDataFile(document, kFile))
            state.SkipWithError("cannot write the file to read");
    }
    for (auto _ : state) {
        Document document;
        auto read = vsq::io::DataFileReader().read(kFile, document, {});
        if (!read)
            state.SkipWithError(read.error().message.c_str());
        benchmark::DoNotOptimize(document.table.analysisCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(readDataFile)->Arg(10000)->Unit(benchmark::kMillisecond);

// The bytes the table of a read takes per analysis (its cell spans and its texts), beside the
// file's bytes per analysis: reading is linear in the analyses, whatever the file.
void readDataFileMemory(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    {
        const Document document = makeDocument(count);
        if (!vsq::io::writeDataFile(document, kFile))
            state.SkipWithError("cannot write the file to read");
    }
    double tableBytes = 0;
    for (auto _ : state) {
        Document document;
        auto read = vsq::io::DataFileReader().read(kFile, document, {});
        if (!read)
            state.SkipWithError(read.error().message.c_str());
        const auto& t = document.table;
        // The estimate is the stored text plus 8 bytes for every cell of rowCount × columnCount.
        // It includes row 0 and empty cells.
        tableBytes = static_cast<double>(t.storedTextBytes()) +
                     8.0 * t.rowCount() * t.columnCount(); // a span is 8 bytes
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["table_bytes_per_analysis"] = tableBytes / count;
    state.counters["file_bytes_per_analysis"] =
        static_cast<double>(std::filesystem::file_size(kFile)) / count;
    // ru_maxrss is the whole process's peak resident size, counted in kilobytes on Linux, so
    // dividing by 1024 gives MiB. It also includes makeDocument and any benchmarks that ran
    // earlier.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
// A single iteration is enough, since the counters describe one read and the peak cannot fall
// afterwards.
BENCHMARK(readDataFileMemory)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Inputs that used to take gigabytes or abort: each read to its refusal.
void hostileInput(benchmark::State& state)
{
    // readerFor chooses the reader from the path, so each case's bytes reach the reader its format
    // calls for.
    const auto path = std::filesystem::temp_directory_path() / "vsq_bench_hostile";
    std::string bytes;
    switch (state.range(0)) {
    case 0: // a 40,000-field header over 80,000 empty lines
        bytes = "n,Nom,Libell\xE9";
        for (int i = 0; i < 40'000; ++i)
            bytes += ",C" + std::to_string(i);
        bytes += "\r\n";
        bytes.append(160'000, '\n');
        break;
    case 1: // 2,000,000 one-cell rows of a text table
        bytes = "#unit=mg/L\nNom\tCa\tMg\tNa\n";
        for (int i = 0; i < 2'000'000; ++i)
            bytes += "P\n";
        break;
    default: // 1,000,000 tiny rows of a data file
        bytes = "n,Nom,Libell\xE9\r\n";
        for (int i = 0; i < 1'000'000; ++i)
            bytes += "1,a\r\n";
        break;
    }
    if (!vsq::io::writeFileAtomically(path, bytes))
        state.SkipWithError("cannot write the file to read");
    for (auto _ : state) {
        Document document;
        vsq::io::ImportOptions options;
        options.unitGiven = true;
        auto read = vsq::io::readerFor(path).read(path, document, options);
        // Only whether the read succeeded is kept, so the time measured runs until the reader
        // stops.
        benchmark::DoNotOptimize(read.has_value());
    }
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}
// DenseRange(0, 2) runs the three cases of the switch as arguments 0, 1 and 2.
BENCHMARK(hostileInput)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
