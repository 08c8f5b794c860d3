/*
 * Locates and runs R for the project's exports. readRLauncher parses the user's launcher file.
 * scriptOfFormat and findRScript choose a project script, and findRscript chooses Rscript.
 * runRScript checks all three paths, runs Rscript through the process service and returns its
 * standard output, or an error carrying the tail of R's error output.
 */
#include "r_run.h"

#include "io/text_file.h"

#include "engine/text_util.h"
#include "platform/program_directory.h"

#include <cstdlib>

namespace vsq::io {

namespace fs = std::filesystem;

namespace {

// Every R failure is reported under the ProgramFailed cause; an empty `file` gives an empty file
// name in the error.
engine::Error programFailed(std::string message, const fs::path& file = {})
{
    engine::Error error;
    error.cause = engine::ErrorCause::ProgramFailed;
    error.message = std::move(message);
    error.file = file.string();
    return error;
}

// The last lines of a program's error output, enough to see why it stopped.
std::string lastLines(std::string_view text, size_t count)
{
    std::vector<std::string_view> lines;
    for (std::string_view line : splitLines(text))
        if (!engine::trimmed(line).empty())
            lines.push_back(line);
    std::string out;
    for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
        out += std::string(lines[i]) + "\n";
    return out;
}

} // namespace

engine::Result<RLauncher> readRLauncher(const fs::path& programDirectory)
{
    RLauncher launcher;
    std::error_code ec;
    const fs::path file = programDirectory / kRLauncherFile;
    // A missing file is not an error: the launcher comes back with `present` false.
    if (programDirectory.empty() || !fs::is_regular_file(file, ec))
        return launcher;
    auto lines = readTextLines(file);
    if (!lines)
        return lines.error();
    launcher.present = true;
    // Lines are numbered from 1, and a line past the end reads as "": a four-line file gives an
    // empty program and so the error below.
    const auto line = [&](size_t n) {
        return n <= lines->size() ? engine::trim((*lines)[n - 1]) : std::string();
    };
    launcher.directory = line(4);
    launcher.program = line(5);
    launcher.parameters = line(6);
    // Only the program is required; an empty directory or empty parameters pass.
    if (launcher.program.empty())
        return programFailed("le fichier <" + std::string(kRLauncherFile) +
                                 "> doit contenir en 4ème ligne le répertoire de travail, en 5ème "
                                 "ligne le programme (R, Rscript...) et en 6ème ligne ses "
                                 "paramètres ; la 5ème ligne est vide",
                             file);
    return launcher;
}

std::string_view scriptOfFormat(RFormat format)
{
    // The return after the switch covers a value outside the three enumerators.
    switch (format) {
    case RFormat::A: return "acp_hcpc.R";
    case RFormat::B: return "acp_shiny.R";
    case RFormat::C: return "ridges.R";
    }
    return "acp_hcpc.R";
}

fs::path findRScript(const fs::path& programDirectory, std::string_view name)
{
    std::error_code ec;
    // The user's "R" folder is searched before the shipped one; an empty program directory skips
    // it.
    for (const fs::path& folder : {programDirectory.empty() ? fs::path() : programDirectory / "R",
                                   platform::shippedDataDirectory() / "R"})
        if (!folder.empty() && fs::is_regular_file(folder / name, ec))
            return folder / name;
    return {};
}

fs::path findRscript(const fs::path& configured)
{
    // As with PHREEQC, a configured path that is not executable gives an empty result without
    // trying the environment or the PATH.
    if (!configured.empty())
        return platform::isExecutableFile(configured) ? configured : fs::path();
    if (const char* fromEnvironment = std::getenv(kRscriptEnvironment);
        fromEnvironment && *fromEnvironment && platform::isExecutableFile(fromEnvironment))
        return fromEnvironment;
    return platform::findOnPath("Rscript");
}

engine::Result<std::string> runRScript(const RScriptRun& run, const platform::ProcessWatch& watch)
{
    std::error_code ec;
    if (run.rscript.empty() || !platform::isExecutableFile(run.rscript))
        return programFailed("R (Rscript) est introuvable : installez R (paquet r-base-core) ou "
                             "indiquez Rscript dans $" +
                             std::string(kRscriptEnvironment));
    if (run.script.empty() || !fs::is_regular_file(run.script, ec))
        return programFailed("le script R <" + run.script.string() + "> est introuvable",
                             run.script);
    if (!fs::is_regular_file(run.dataFile, ec))
        return programFailed("le fichier de données <" + run.dataFile.string() +
                                 "> est introuvable : exportez d'abord le tableau",
                             run.dataFile);
    platform::ProcessRequest request;
    request.program = run.rscript;
    // "--vanilla" is passed first. The script and data paths are made absolute because the working
    // directory may differ from the caller's.
    request.arguments = {"--vanilla", fs::absolute(run.script, ec).string(),
                         fs::absolute(run.dataFile, ec).string()};
    request.workingDirectory =
        run.workingDirectory.empty() ? run.dataFile.parent_path() : run.workingDirectory;
    request.timeLimit = run.timeLimit;
    const platform::ProcessOutcome outcome = platform::runProcess(request, watch);
    // Standard output is returned only on success; on failure it is dropped, and only the error
    // output's tail is kept.
    if (outcome.succeeded())
        return outcome.standardOutput;
    std::string message = outcome.problem("R (" + run.script.filename().string() + ")");
    const std::string errors = lastLines(outcome.standardError, 12);
    if (!errors.empty())
        message += "\n" + errors;
    return programFailed(std::move(message), run.script);
}

} // namespace vsq::io
