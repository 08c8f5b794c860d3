// Opening a workbook of 10,000 analyses × 15 columns made from real published analyses and
// reading every cell, as the import does: .xlsx written by writeWorkbook, and the same converted
// to .ods by LibreOffice when it is installed.
#include "io/import_options.h"
#include "io/workbook/built_in_workbook.h"
#include "io/workbook/libreoffice.h"
#include "io/workbook/workbook_reader.h"
#include "io/workbook/workbook_writer.h"

#include "real_analyses.h"

#include "engine/document.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kAnalyses = 10000;
constexpr size_t kColumns = 15;

// The files of the run, removed when the program ends (declared in this order, so that the
// directory's name outlives the removal).
const fs::path kDirectory =
    fs::temp_directory_path() / ("vsq_workbook_bench_" + std::to_string(::getpid()));

struct Cleanup {
    ~Cleanup()
    {
        std::error_code ignored;
        fs::remove_all(kDirectory, ignored);
    }
} cleanup;

const fs::path& benchDirectory()
{
    std::error_code ignored;
    fs::create_directories(kDirectory, ignored);
    return kDirectory;
}

// The .xlsx, written once; empty when it could not be.
const fs::path& xlsxFile()
{
    static const fs::path file = []() -> fs::path {
        const vsq::bench::RealAnalyses real = vsq::bench::readKwale();
        if (real.rows.empty())
            return {};
        vsq::io::WorkbookSheet sheet{"Analyses", {}};
        std::vector<std::string> header;
        for (size_t c = 0; c < kColumns; ++c)
            header.emplace_back(vsq::bench::kKwaleColumns[c].first);
        sheet.rows.push_back(header);
        for (int r = 0; r < kAnalyses; ++r) {
            std::vector<std::string> row;
            for (size_t c = 0; c < kColumns; ++c)
                row.push_back(real.field(static_cast<size_t>(r), vsq::bench::kKwaleColumns[c].second));
            row[0] += " " + std::to_string(r + 1); // names differ, as in a real survey
            sheet.rows.push_back(std::move(row));
        }
        const fs::path path = benchDirectory() / "analyses.xlsx";
        if (!vsq::io::writeWorkbook(path, {sheet}))
            return {};
        return path;
    }();
    return file;
}

// The .ods converted once by LibreOffice; empty when soffice is missing or fails.
const fs::path& odsFile()
{
    static const fs::path file = []() -> fs::path {
        const fs::path soffice = vsq::io::findSoffice({});
        if (xlsxFile().empty() || soffice.empty())
            return {};
        auto converted =
            vsq::io::convertWithLibreOffice(xlsxFile(), soffice, benchDirectory(), "ods");
        return converted ? *converted : fs::path();
    }();
    return file;
}

void readWorkbook(benchmark::State& state, const fs::path& path, const char* missing)
{
    if (path.empty()) {
        state.SkipWithError(missing);
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        vsq::io::BuiltInWorkbook workbook;
        auto opened = workbook.open(path);
        if (!opened) {
            state.SkipWithError(opened.error().message.c_str());
            return;
        }
        bytes = 0;
        for (int r = 1; r <= workbook.lastRow(); ++r)
            for (int c = 1; c <= workbook.lastColumn(); ++c)
                bytes += workbook.cell(r, c).size();
        benchmark::DoNotOptimize(bytes);
        if (workbook.lastRow() != kAnalyses + 1)
            state.SkipWithError("the sheet read is not the one written");
    }
    state.SetItemsProcessed(state.iterations() * kAnalyses);
    state.counters["file_kB"] = static_cast<double>(fs::file_size(path)) / 1e3;
    state.counters["cell_text_MB"] = static_cast<double>(bytes) / 1e6;
}

void readXlsx(benchmark::State& state)
{
    readWorkbook(state, xlsxFile(), "the .xlsx could not be written (real analyses missing?)");
}
BENCHMARK(readXlsx)->Unit(benchmark::kMillisecond);

void readOds(benchmark::State& state)
{
    readWorkbook(state, odsFile(), "no .ods: soffice is not installed or its conversion failed");
}
BENCHMARK(readOds)->Unit(benchmark::kMillisecond);

// The whole import of the sheet into a table (header, names, columns, units), as a user's
// "open" does before the computation.
void importWorkbook(benchmark::State& state, const fs::path& path, bool viaLibreOffice,
                    const char* missing)
{
    if (path.empty() || (viaLibreOffice && vsq::io::findSoffice({}).empty())) {
        state.SkipWithError(missing);
        return;
    }
    vsq::io::ImportOptions options;
    options.workbook.viaLibreOffice = viaLibreOffice;
    for (auto _ : state) {
        vsq::engine::Document document;
        auto read = vsq::io::WorkbookReader().read(path, document, options);
        if (!read || document.table.analysisCount() != kAnalyses) {
            state.SkipWithError(read ? "not every analysis was imported"
                                     : read.error().message.c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kAnalyses);
}

void importXlsx(benchmark::State& state)
{
    importWorkbook(state, xlsxFile(), false, "the .xlsx could not be written");
}
BENCHMARK(importXlsx)->Unit(benchmark::kMillisecond);

void importOds(benchmark::State& state)
{
    importWorkbook(state, odsFile(), false, "no .ods: soffice is not installed");
}
BENCHMARK(importOds)->Unit(benchmark::kMillisecond);

// LibreOffice's conversion first, for comparison: a process start and a conversion per import.
void importXlsxViaLibreOffice(benchmark::State& state)
{
    importWorkbook(state, xlsxFile(), true, "soffice is not installed");
}
BENCHMARK(importXlsxViaLibreOffice)->Unit(benchmark::kMillisecond)->Iterations(2);

void writeXlsx(benchmark::State& state)
{
    const vsq::bench::RealAnalyses real = vsq::bench::readKwale();
    vsq::io::WorkbookSheet sheet{"Analyses", {}};
    for (int r = 0; r < kAnalyses && !real.rows.empty(); ++r) {
        std::vector<std::string> row;
        for (size_t c = 0; c < kColumns; ++c)
            row.push_back(real.field(static_cast<size_t>(r), vsq::bench::kKwaleColumns[c].second));
        sheet.rows.push_back(std::move(row));
    }
    const fs::path path = benchDirectory() / "written.xlsx";
    for (auto _ : state)
        if (auto written = vsq::io::writeWorkbook(path, {sheet}); !written)
            state.SkipWithError(written.error().message.c_str());
    state.SetItemsProcessed(state.iterations() * kAnalyses);
}
BENCHMARK(writeXlsx)->Unit(benchmark::kMillisecond);

} // namespace
