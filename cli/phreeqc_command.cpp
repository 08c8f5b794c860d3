/*
 * Drives one PHREEQC run from the command line. It picks the analyses to send, builds the PHREEQC
 * input text from the table, finds the executable and the database, and runs it. The indices table
 * goes to out; notices, warnings, errors and the closing summary go to err.
 */
#include "phreeqc_command.h"

#include "commands.h"

#include "io/export/phreeqc_input.h"
#include "io/export/phreeqc_run.h"

#include "platform/program_directory.h"

#include "engine/document.h"

#include <chrono>

namespace vsq::cli {

namespace fs = std::filesystem;

int runPhreeqcCommand(const engine::Document& document, const PhreeqcCommand& command,
                      const fs::path& programDirectory, std::FILE* out, std::FILE* err)
{
    const engine::AnalysisTable& table = document.table;
    std::vector<int> rows = command.rows;
    // Each row given must not exceed the analysis count: with 3 analyses, --rows 4 stops with
    // kExitInput before anything else is done.
    for (int row : rows)
        if (row > table.analysisCount()) {
            std::fprintf(err, "vasquels-cli: --rows : la ligne %d n'est pas une analyse (%d "
                              "analyses)\n",
                         row, table.analysisCount());
            return kExitInput;
        }
    // Rows fall back in steps: those given, else those marked for PHREEQC, else every row from 1
    // to the count; the list is still empty only when the table has no analysis.
    if (rows.empty())
        rows = io::rowsMarkedForPhreeqc(table);
    if (rows.empty())
        for (int row = 1; row <= table.analysisCount(); ++row)
            rows.push_back(row);
    if (rows.empty()) {
        std::fprintf(err, "vasquels-cli: aucune analyse à envoyer vers PHREEQC\n");
        return kExitInput;
    }

    io::PhreeqcInputOptions inputOptions;
    inputOptions.defaultTemperature = command.temperature;
    // The extra elements, like the minerals below, come from name-list files in the program
    // directory.
    inputOptions.extraElements = io::readNameList(programDirectory / io::kPhreeqcElementsFile);
    const io::PhreeqcInput input = io::writePhreeqcInput(table, rows, inputOptions);
    for (const std::string& notice : input.notices)
        std::fprintf(err, "%s\n", notice.c_str());

    io::PhreeqcRun run;
    run.phreeqc = io::findPhreeqc(command.phreeqc, programDirectory);
    // Only a --phreeqc path that cannot be found is an error here; with no --phreeqc given, the
    // result of the search is passed on to the run as it is.
    if (run.phreeqc.empty() && !command.phreeqc.empty()) {
        std::fprintf(err, "vasquels-cli: --phreeqc : <%s> n'est pas un programme exécutable\n",
                     command.phreeqc.c_str());
        return kExitInput;
    }
    run.database = command.database;
    // Database search: --database, else the default database in the program directory, else in the
    // shipped data directory, each matched ignoring letter case.
    if (run.database.empty()) {
        run.database = io::findFileIgnoringCase(programDirectory, io::kDefaultPhreeqcDatabase);
        if (run.database.empty())
            run.database = io::findFileIgnoringCase(platform::shippedDataDirectory(),
                                                    io::kDefaultPhreeqcDatabase);
    }
    run.directory = command.directory;
    run.input = input.text;
    // Set to the number of rows sent, the same rows the input text was built from.
    run.solutions = static_cast<int>(rows.size());
    run.minerals = io::readNameList(programDirectory / io::kPhreeqcMineralsFile);
    run.timeLimit = std::chrono::seconds(command.timeLimitSeconds);
    auto result = io::runPhreeqc(run);
    if (!result) {
        std::fprintf(err, "vasquels-cli: %s\n", result.error().message.c_str());
        return kExitInput;
    }
    for (const std::string& warning : result->warnings)
        std::fprintf(err, "%s\n", warning.c_str());
    std::fputs(result->indicesText.c_str(), out);
    std::fprintf(err, "%zu solution(s) : %s\n", result->table.rows.size(),
                 result->indicesFile.string().c_str());
    return kExitOk;
}

} // namespace vsq::cli
