/*
 * Implements three verbs that report each failure on err as "vasquels-cli: message" and return
 * kExitInput. One exports the document table as text, one runs an R script on a data file, and one
 * reads R's cluster file back into the document's groups. Export resolves the named columns,
 * exports, then writes the file atomically. The r verb resolves the script and the Rscript program
 * before running. The clusters verb reads the bytes, parses the lines and assigns them, stopping
 * at the first step that fails.
 */
#include "export_command.h"

#include "commands.h"

#include "io/export/cluster_assignment.h"
#include "io/export/r_run.h"
#include "io/text_file.h"

#include "engine/document.h"
#include "engine/species_table.h"

#include <chrono>

namespace vsq::cli {

namespace fs = std::filesystem;

int runExportCommand(const engine::Document& document, const ExportCommand& command,
                     std::FILE* /*out*/, std::FILE* err)
{
    io::TableExportRequest request = command.request;
    // Named columns switch the request to MarkedColumns. If any name is unknown, nothing is
    // exported or written, and all unknown names are listed in one message.
    if (!command.columns.empty()) {
        std::vector<std::string> unknown;
        request.markedColumns = io::columnsNamed(document.table, command.columns, unknown);
        if (!unknown.empty()) {
            std::string list;
            for (const std::string& name : unknown)
                list += (list.empty() ? "" : ", ") + ("\"" + name + "\"");
            std::fprintf(err, "vasquels-cli: --columns : colonne(s) absente(s) du tableau : %s\n",
                         list.c_str());
            return kExitInput;
        }
        request.content = io::ExportContent::MarkedColumns;
    }
    const engine::SpeciesTable species;
    auto exported = io::exportTable(document, species, request);
    if (!exported) {
        std::fprintf(err, "vasquels-cli: %s\n", exported.error().message.c_str());
        return kExitInput;
    }
    // Notices go out before the write, so they appear even when writing then fails.
    for (const std::string& notice : exported->notices)
        std::fprintf(err, "%s\n", notice.c_str());
    if (auto written = io::writeFileAtomically(command.output, exported->text); !written) {
        std::fprintf(err, "vasquels-cli: %s\n", written.error().message.c_str());
        return kExitInput;
    }
    // The line count and target go to err, like the notices, and nothing is printed on out.
    std::fprintf(err, "%d lignes -> %s\n", exported->lineCount, command.output.c_str());
    return kExitOk;
}

int runRCommand(const RCommand& command, const fs::path& programDirectory, std::FILE* out,
                std::FILE* err)
{
    io::RScriptRun run;
    std::error_code ec;
    run.script = command.script;
    // A script that is not an existing regular file is taken as a name: only its file-name part is
    // searched through findRScript, so "x/acp_hcpc.R" looks for "acp_hcpc.R". The error_code
    // overload keeps is_regular_file from throwing on an unreachable path.
    if (!fs::is_regular_file(run.script, ec))
        run.script = io::findRScript(programDirectory, fs::path(command.script).filename().string());
    if (run.script.empty()) {
        std::fprintf(err, "vasquels-cli: --script : <%s> introuvable (ni fichier, ni script du "
                          "dossier R du programme)\n",
                     command.script.c_str());
        return kExitInput;
    }
    run.rscript = io::findRscript(command.rscript);
    run.dataFile = command.dataFile;
    // The limit becomes a chrono duration in seconds, 300 by default from RCommand.
    run.timeLimit = std::chrono::seconds(command.timeLimitSeconds);
    auto result = io::runRScript(run);
    if (!result) {
        std::fprintf(err, "vasquels-cli: %s\n", result.error().message.c_str());
        return kExitInput;
    }
    // The script's output text goes to out unchanged.
    std::fputs(result->c_str(), out);
    return kExitOk;
}

int assignClustersCommand(engine::Document& document, const ClustersCommand& command,
                          std::FILE* out, std::FILE* err)
{
    // Each step stops at its first failure, so a file that cannot be read or parsed never reaches
    // assignClusters.
    auto bytes = io::readFileBytes(command.from);
    if (!bytes) {
        std::fprintf(err, "vasquels-cli: %s\n", bytes.error().message.c_str());
        return kExitInput;
    }
    auto lines = io::readClusterLines(*bytes, command.from);
    if (!lines) {
        std::fprintf(err, "vasquels-cli: %s\n", lines.error().message.c_str());
        return kExitInput;
    }
    auto assigned = io::assignClusters(document, *lines, command.index, command.keepOldGroups);
    if (!assigned) {
        std::fprintf(err, "vasquels-cli: %s\n", assigned.error().message.c_str());
        return kExitInput;
    }
    const io::ClusterAssignment& done = *assigned;
    // byPosition and unmatched lines are only warnings on err; the verb still returns kExitOk with
    // the assignment message on out.
    if (done.byPosition)
        std::fprintf(err, "les index ne correspondent pas tous aux analyses : clusters affectés "
                          "dans l'ordre des lignes\n");
    for (const std::string& line : done.unmatched)
        std::fprintf(err, "sans analyse correspondante : %s\n", line.c_str());
    std::fprintf(out, "%s\n", done.message.c_str());
    return kExitOk;
}

} // namespace vsq::cli
