/*
 * Runs the console PHREEQC on prepared input and turns its output into result files. findPhreeqc
 * and programFromLocationFile choose the program, and findFileIgnoringCase finds files such as the
 * database. runPhreeqc checks the program and the database, then writes in.pqi and a placeholder
 * out.pqo into run.directory. It starts PHREEQC through the process service inside a
 * ScratchDirectory and judges the run by its outcome, its error lines and the number of solutions
 * read back. Only then does it write resume.pq and indices.txt. The scratch directory lives for
 * the call alone; its destructor removes it on every return.
 */
#include "phreeqc_run.h"

#include "phreeqc_input.h"

#include "io/text_file.h"

#include "engine/text_util.h"

#include <cstdlib>
#include <fstream>

#include <unistd.h>

namespace vsq::io {

namespace fs = std::filesystem;

namespace {

// A directory of its own for the run: PHREEQC creates or empties "phreeqc.log" where it runs.
class ScratchDirectory {
public:
    // mkdtemp creates a uniquely named directory by replacing the XXXXXX in place. If it fails,
    // m_path stays empty, and runPhreeqc refuses to run.
    ScratchDirectory()
    {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "vasquels-phreeqc-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    // remove_all takes an error code, so the destructor never throws; a directory that cannot be
    // removed is left in place.
    ~ScratchDirectory()
    {
        std::error_code ec;
        if (!m_path.empty())
            fs::remove_all(m_path, ec);
    }
    // Copying is deleted, so exactly one object owns the directory and removes it.
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

engine::Error failed(const fs::path& phreeqc, const std::string& message)
{
    return engine::Error::programFailed(phreeqc.string(), message);
}

// Each line is preceded by a newline, so after the " :" each error starts a line of its own.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n" + line;
    return text;
}

} // namespace

fs::path programFromLocationFile(const fs::path& programDirectory, const char* fileName,
                                 bool* exists)
{
    std::error_code ec;
    const fs::path file = programDirectory / fileName;
    const bool there = !programDirectory.empty() && fs::is_regular_file(file, ec);
    if (exists)
        *exists = there;
    if (!there)
        return {};
    auto lines = readTextLines(file);
    if (!lines || lines->size() < 3)
        return {};
    const std::string directory = engine::trim((*lines)[1]), program = engine::trim((*lines)[2]);
    if (program.empty())
        return {};
    return directory.empty() ? fs::path(program) : fs::path(directory) / program;
}

// A non-empty `configured` path is final: if it is not executable the result is empty, and no
// other place is tried.
fs::path findPhreeqc(const fs::path& configured, const fs::path& programDirectory)
{
    if (!configured.empty())
        return platform::isExecutableFile(configured) ? configured : fs::path();
    if (fs::path named = programFromLocationFile(programDirectory, kPhreeqcLocationFile);
        platform::isExecutableFile(named))
        return named;
    if (const char* fromEnvironment = std::getenv(kPhreeqcEnvironment);
        fromEnvironment && *fromEnvironment && platform::isExecutableFile(fromEnvironment))
        return fromEnvironment;
    if (!programDirectory.empty() && platform::isExecutableFile(programDirectory / "phreeqc"))
        return programDirectory / "phreeqc";
    return platform::findOnPath("phreeqc");
}

// The exact name is tried first. Otherwise the first case-insensitive match in the directory's
// iteration order wins, and an error while iterating ends the scan with an empty result.
fs::path findFileIgnoringCase(const fs::path& directory, const std::string& name)
{
    std::error_code ec;
    if (fs::is_regular_file(directory / name, ec))
        return directory / name;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) &&
            engine::equalsIgnoringCase(it->path().filename().string(), name))
            return it->path();
    return {};
}

engine::Result<PhreeqcResult> runPhreeqc(const PhreeqcRun& run, const platform::ProcessWatch& watch)
{
    std::error_code ec;
    // A count of zero or less is refused before any file is written.
    if (run.solutions <= 0)
        return engine::Error{engine::ErrorCause::NothingToSend,
                             "Aucune analyse à envoyer vers PHREEQC", {}, 0, 0};
    if (run.phreeqc.empty() || !platform::isExecutableFile(run.phreeqc))
        return failed(run.phreeqc,
                      run.phreeqc.empty()
                          ? "Le programme PHREEQC en console est introuvable : indiquer son "
                            "emplacement dans les préférences (ou " +
                                std::string(kPhreeqcLocationFile) + ")."
                          : "<" + run.phreeqc.string() +
                                "> n'est pas un programme exécutable (PHREEQC en console).");
    // PHREEQC asks for another name without end when it cannot open a file: check first.
    if (!fs::is_regular_file(run.database, ec) || ::access(run.database.c_str(), R_OK) != 0)
        return failed(run.phreeqc, "La base de données thermodynamiques <" +
                                       run.database.string() + "> est introuvable ou illisible.");
    // An error here is ignored; a directory that could not be made shows up as the failure to
    // write in.pqi.
    fs::create_directories(run.directory, ec);
    // The paths are made absolute because PHREEQC runs in the scratch directory, where relative
    // paths would point elsewhere.
    const fs::path input = fs::absolute(run.directory / kPhreeqcInputFile, ec);
    const fs::path output = fs::absolute(run.directory / kPhreeqcOutputFile, ec);
    if (auto written = writeFileAtomically(input, run.input); !written)
        return written.error();
    // The output names itself until PHREEQC replaces it: a run that writes nothing leaves no
    // earlier results behind to be read as this run's.
    if (auto written = writeFileAtomically(output, output.string() + "\n"); !written)
        return written.error();

    // The scratch directory is declared after the files are written and before the run, so it
    // outlives runProcess and is removed on every return below.
    const ScratchDirectory scratch;
    if (scratch.path().empty())
        return failed(run.phreeqc, "Impossible de créer un répertoire de travail temporaire.");
    platform::ProcessRequest request;
    request.program = run.phreeqc;
    // PHREEQC's order: input file, output file, database.
    request.arguments = {input.string(), output.string(),
                         fs::absolute(run.database, ec).string()};
    request.workingDirectory = scratch.path();
    request.timeLimit = run.timeLimit;
    const platform::ProcessOutcome outcome = platform::runProcess(request, watch);

    // The output is read even after a failed run. An unreadable file gives empty text, which
    // yields no rows.
    auto text = readFileBytes(output);
    const std::string outputText = text ? std::move(*text) : std::string();
    // Error lines from standard error are preferred; the output file is searched only when
    // standard error holds none.
    std::vector<std::string> errors = phreeqcErrorLines(outcome.standardError);
    if (errors.empty())
        errors = phreeqcErrorLines(outputText);
    if (!outcome.succeeded() || !errors.empty()) {
        std::string message = outcome.succeeded() ? "PHREEQC a signalé des erreurs"
                                                   : outcome.problem("PHREEQC");
        if (!errors.empty())
            message += " :" + joined(errors);
        else if (const std::string said = engine::trim(outcome.standardError.substr(
                     0, std::min<size_t>(outcome.standardError.size(), 2000)));
                 !said.empty() && outcome.end == platform::ProcessEnd::Exited)
            message += " :\n" + said;
        return failed(run.phreeqc, message);
    }

    PhreeqcResult result;
    result.outputFile = output;
    const std::string summary = phreeqcSummary(outputText);
    result.table = readSaturationIndices(summary, run.minerals, run.database.filename().string(),
                                         run.decimal);
    // If 3 solutions were sent and PHREEQC never replaced the placeholder, the summary yields 0
    // rows, and the error says "0 solution(s) sur 3".
    if (static_cast<int>(result.table.rows.size()) < run.solutions)
        return failed(run.phreeqc,
                      "La sortie de PHREEQC <" + output.string() + "> ne décrit que " +
                          std::to_string(result.table.rows.size()) + " solution(s) sur " +
                          std::to_string(run.solutions) + " envoyées (fichier tronqué ?)");
    // Warnings come from standard error only, at most 8 of them.
    for (std::string_view line : splitLines(outcome.standardError))
        if (line.find("WARNING") != std::string_view::npos && result.warnings.size() < 8)
            result.warnings.push_back(engine::trim(line));
    result.indicesText = saturationText(result.table);
    result.summaryFile = run.directory / kPhreeqcSummaryFile;
    result.indicesFile = run.directory / kSaturationIndicesFile;
    // resume.pq is written before indices.txt, so a failure on the second write leaves the new
    // summary beside the old indices.
    if (auto written = writeFileAtomically(result.summaryFile, summary); !written)
        return written.error();
    if (auto written = writeFileAtomically(result.indicesFile, result.indicesText); !written)
        return written.error();
    return result;
}

} // namespace vsq::io
