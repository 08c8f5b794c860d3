// The constants table's files: the saved comma-text table and the PHREEQC database.
#include "constants_files.h"

#include "io/constants/phreeqc_database.h"

#include "io/text_file.h"

#include <string>
#include <system_error>
#include <utility>

namespace vsq::io {

namespace {

constexpr long double kStartTemperature = 25; // degrees C, the window's default

bool isFile(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

engine::ConstantsTable loadConstants(const std::filesystem::path& directory, char separator,
                                     std::string* problem)
{
    const std::filesystem::path commaFile = directory / kCommaConstantsFile;
    if (isFile(commaFile)) {
        auto lines = readTextLines(commaFile);
        if (lines) {
            engine::ConstantsTable table(separator);
            table.setFromCommaLines(*lines);
            table.setStatus(std::string("de ") + kCommaConstantsFile);
            table.refreshKT(kStartTemperature);
            return table;
        }
        // A saved table that cannot be read leaves the program with the next source rather
        // than without constants; the status names the source actually used.
    }
    auto fromDatabase = loadConstantsFrom(directory / kDatabaseFile, separator);
    if (fromDatabase)
        return std::move(fromDatabase).value();
    if (problem)
        *problem = fromDatabase.error().message + " ; les constantes intégrées sont utilisées";
    return loadConstantsFrom(std::filesystem::path(), separator).value();
}

engine::Result<engine::ConstantsTable> loadConstantsFrom(const std::filesystem::path& database,
                                                         char separator)
{
    engine::ConstantsTable table(separator);
    bool fromFile = false;
    if (!database.empty()) {
        auto lines = readTextLines(database);
        if (lines && !isPhreeqcDatabase(*lines))
            return engine::Error::notATable(
                database.string(), "ce n'est pas une base de données PHREEQC (ni "
                                   "SOLUTION_SPECIES, ni SOLUTION_MASTER_SPECIES, ni PHASES)");
        if (lines) {
            readPhreeqcDatabase(*lines, table);
            table.setStatus("de " + database.filename().string());
            fromFile = true;
        } else if (lines.error().cause != engine::ErrorCause::FileMissing) {
            return lines.error();
        }
    }
    if (!fromFile) {
        // No database: the built-in minerals stand in, and the status stays empty.
        table.addBuiltinMinerals();
    }
    table.refreshKT(kStartTemperature);
    return table;
}

engine::Result<void> saveCommaConstants(const engine::ConstantsTable& table,
                                        const std::filesystem::path& path)
{
    return writeTextLines(path, table.toCommaLines());
}

} // namespace vsq::io
