/*
 * Finds LibreOffice's program and runs it headless to convert a workbook into another format.
 * findSoffice gives the path that convertWithLibreOffice takes as `soffice`. The conversion builds
 * an argument list and runs it through the platform process service under a time limit. It judges
 * success only by whether the expected output file exists in the output directory. Each failure
 * becomes a fileUnreadable error that names the workbook.
 */
#include "libreoffice.h"

#include "engine/text_util.h"

#include "platform/process/process_runner.h"

#include <fstream>

namespace vsq::io {

std::filesystem::path findSoffice(const std::filesystem::path& configured,
                                  const std::filesystem::path& programDirectory)
{
    // A configured path is returned as it is, unchecked; only the location file's candidate is
    // tested for being an executable file.
    if (!configured.empty())
        return configured;
    if (!programDirectory.empty()) {
        std::ifstream in(programDirectory / kCalcLocationFile);
        std::string line, directory, program;
        for (int n = 1; n <= 3 && std::getline(in, line); ++n) {
            if (n == 2)
                directory = engine::trim(line);
            else if (n == 3)
                program = engine::trim(line);
        }
        // Both parts are needed: a directory without a program name, or the reverse, goes on to
        // the PATH search.
        if (!directory.empty() && !program.empty()) {
            const std::filesystem::path candidate = std::filesystem::path(directory) / program;
            if (platform::isExecutableFile(candidate))
                return candidate;
        }
    }
    // "soffice" is tried before "libreoffice"; the first one found on the PATH wins.
    for (const char* name : {"soffice", "libreoffice"})
        if (auto found = platform::findOnPath(name); !found.empty())
            return found;
    return {};
}

engine::Result<std::filesystem::path>
convertWithLibreOffice(const std::filesystem::path& workbook, const std::filesystem::path& soffice,
                       const std::filesystem::path& outDirectory, const std::string& format,
                       std::chrono::seconds limit, const std::string& inputFilter)
{
    const std::string name = workbook.string();
    // An empty path, which is what findSoffice returns when it finds nothing, is reported here
    // before any directory is made.
    if (soffice.empty())
        return engine::Error::fileUnreadable(
            name, "LibreOffice n'est pas installé (programme soffice introuvable ; paquet Debian "
                  "libreoffice-calc-nogui, ou son répertoire dans " +
                      std::string(kCalcLocationFile) + ")");
    std::error_code ec;
    // The error is kept in ec and not checked; a directory that cannot be made shows up later as
    // the no-converted-file error.
    std::filesystem::create_directories(outDirectory, ec);
    const std::filesystem::path profile = outDirectory / "profile";
    const std::filesystem::path absolute = std::filesystem::absolute(workbook, ec);
    platform::ProcessRequest request;
    request.program = soffice;
    request.arguments = {"-env:UserInstallation=file://" +
                             std::filesystem::absolute(profile, ec).string(),
                         "--headless",
                         "--norestore",
                         "--nolockcheck",
                         "--convert-to",
                         format,
                         "--outdir",
                         outDirectory.string(),
                         absolute.string()};
    // Index 4 is just before "--convert-to", after the profile, --headless, --norestore and
    // --nolockcheck, giving for example "--infilter=CSV:9,34,76 --convert-to xlsx".
    if (!inputFilter.empty())
        request.arguments.insert(request.arguments.begin() + 4, "--infilter=" + inputFilter);
    request.timeLimit = limit;
    // LibreOffice's launcher starts a second process; the process service ends both, by their
    // group's id, past the time limit.
    const platform::ProcessOutcome run = platform::runProcess(request);
    // Only NotStarted and TimedOut become errors here; any other end, whatever its exit status,
    // goes on to the output check.
    if (run.end == platform::ProcessEnd::NotStarted)
        return engine::Error::fileUnreadable(name, "LibreOffice (" + soffice.string() +
                                                       ") ne démarre pas : " + run.startError);
    if (run.end == platform::ProcessEnd::TimedOut)
        return engine::Error::fileUnreadable(
            name, "LibreOffice n'a pas converti le classeur en " + std::to_string(limit.count()) +
                      " s : il a été arrêté");
    // The expected name is the workbook's stem with the format as extension: data.xlsb converted
    // to "xlsx" is looked for as outDirectory/data.xlsx.
    const std::filesystem::path converted =
        outDirectory / (workbook.stem().string() + "." + format);
    // A filesystem error during the check counts as no file.
    if (!std::filesystem::exists(converted, ec))
        return engine::Error::fileUnreadable(
            name, "LibreOffice n'a pas pu lire ce fichier (aucun classeur converti)");
    return converted;
}

} // namespace vsq::io
