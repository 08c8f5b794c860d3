// Fuzz target: the constants table's files. The input is a PHREEQC database read in memory by
// its reader and loaded from a file as the program loads one, and a saved comma-text table; K(T) is
// evaluated over the temperatures of natural waters, and the table written as comma text reads back
// as itself.
#include "fuzz_lines.h"
#include "fuzz_support.h"

#include "io/constants/constants_files.h"
#include "io/constants/phreeqc_database.h"

#include "engine/constants_table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vsq;

constexpr long double kKelvin = 273.15L;

// K(T) at another temperature, and at one below absolute zero (taken as 25 degrees C); log K of
// every row, and of rows that do not exist, at the temperature of a hot spring.
void evaluate(engine::ConstantsTable& table)
{
    for (const long double temperature : {90.0L, -300.0L}) // degrees C
        (void)table.refreshKT(temperature);
    for (int row = -1; row <= table.equilibriumCount() + 1; ++row)
        (void)table.logK(row, 60 + kKelvin);
    (void)table.logK("Calcite", 60 + kKelvin);
}

void checkRoundTrip(const engine::ConstantsTable& table)
{
    const std::vector<std::string> lines = table.toCommaLines();
    engine::ConstantsTable again(table.decimalSeparator());
    again.setFromCommaLines(lines);
    fuzz::require(again.toCommaLines() == lines, "a table written as comma text reads back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const fuzz::ScratchDirectory directory("phreeqc_database");
    directory.clear();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    {
        // The reader alone, on whatever lines come, database or not.
        engine::ConstantsTable table(',');
        io::readPhreeqcDatabase(fuzz::decodedLines(data, size), table);
        evaluate(table);
    }
    const auto database = directory.write(io::kDatabaseFile, bytes);
    for (const char separator : {'.', ','}) {
        // A file that cannot be read is an error like any other.
        if (auto table = io::loadConstantsFrom(database, separator)) {
            evaluate(*table);
            if (separator == '.')
                checkRoundTrip(*table);
        }
    }

    // The same bytes as the saved table, which the program prefers to the database.
    directory.write(io::kCommaConstantsFile, bytes);
    checkRoundTrip(io::loadConstants(directory.path(), '.'));
    return 0;
}
