// Fuzz target: the laboratory PRN import, under each reading and calculation choice. A file is
// either refused with a message or gives at least one analysis, each numbered and named, with
// "Nom" first among the columns marked for the export and every metal cell of the dilution
// choice empty or a number.
#include "fuzz_support.h"

#include "io/import/prn_import.h"

#include "engine/number_format.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    using namespace vsq;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (int choice = 0; choice < 4; ++choice) {
        io::PrnOptions options;
        options.withStandards = (choice & 1) != 0;
        options.dilutionsAtEnd = (choice & 2) != 0;
        auto import = io::readPrn(input, options, "fuzz.prn");
        if (!import) {
            fuzz::require(!import.error().message.empty(), "a refusal says why");
            continue;
        }
        const engine::AnalysisTable& table = import->table;
        fuzz::require(table.analysisCount() >= 1, "an import holds an analysis");
        fuzz::require(!import->exportColumns.empty() && import->exportColumns.front() == "Nom",
                      "Nom is marked first");
        const int name = table.findColumn("Nom");
        const int number = table.findColumn("n");
        for (int r = 1; r <= table.analysisCount(); ++r) {
            fuzz::require(table.cell(r, number) == std::to_string(r), "rows are numbered");
            fuzz::require(!table.cell(r, name).empty(), "every analysis has a name");
            for (size_t m = 1; m < import->exportColumns.size(); ++m) {
                const std::string_view cell =
                    table.cell(r, table.findColumn(import->exportColumns[m]));
                fuzz::require(cell.empty() || engine::isNumeric(cell, '.'),
                              "a metal cell is empty or a number", cell);
            }
        }
    }
    return 0;
}
