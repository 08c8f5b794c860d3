/*
 * Carries out the observatory delivery from the command line. It finds and reads the settings file
 * and the formatting workbook, then has the io layer plan the export of the document's table.
 * Notices, refusals, the duplicates report and the questions all go to the error stream before
 * anything is written. Files are written only after every check has passed, when this is not a dry
 * run and no question is left unanswered; the duplicates file is written first, then the delivery
 * files. Each failure goes through fail and so ends with the bad-input status.
 */
#include "observatory_command.h"

#include "cli_feedback.h"
#include "commands.h"

#include "io/export/formatting_workbook.h"
#include "io/export/observatory_export.h"
#include "io/export/observatory_settings.h"
#include "io/export/observatory_template.h"
#include "io/import_options.h"

#include "engine/document.h"
#include "engine/text_util.h"

#include <unistd.h>

namespace vsq::cli {

namespace {

// Prints the trimmed message after the program's prefix and returns kExitInput, so every failure
// of the export reports the same status.
int fail(std::FILE* err, const std::string& message)
{
    std::fprintf(err, "vasquels-cli: %s\n", engine::trim(message).c_str());
    return kExitInput;
}

// The workbook the settings name, beside the settings file unless the name is absolute.
std::filesystem::path formattingPath(const ObservatoryCommand& command,
                                     const io::ObservatorySettings& settings)
{
    // An explicit --formatting path wins; otherwise the workbook name from the settings is joined
    // to the settings file's directory, and operator/ keeps an absolute name as it stands.
    if (!command.formatting.empty())
        return command.formatting;
    return command.settings.parent_path() / settings.formattingWorkbook;
}

// Gives the answer's underlying value as one character so it can be printed with %c.
char letter(engine::Answer answer)
{
    return static_cast<char>(answer);
}

} // namespace

int exportObservatory(const engine::Document& document, const ObservatoryCommand& given,
                      std::FILE* out, std::FILE* err)
{
    // A copy, so the default settings path can be filled in without changing the caller's command.
    ObservatoryCommand command = given;
    // No settings path given: the fixed settings file name inside the program directory.
    if (command.settings.empty())
        command.settings = command.programDirectory / std::string(io::kObservatorySettingsFile);
    auto settings = io::readObservatorySettings(command.settings);
    if (!settings)
        return fail(err, settings.error().message);
    // --output replaces the settings' output directory before planning, so the plan and its file
    // paths are built on it.
    if (!command.output.empty())
        settings->outputDirectory = command.output.string();

    const std::filesystem::path workbook = formattingPath(command, *settings);
    // A warning about the workbook's name is only printed; reading the workbook goes on.
    if (const std::string warning = io::templateNameWarning(workbook); !warning.empty())
        std::fprintf(err, "vasquels-cli: %s\n", engine::trim(warning).c_str());
    io::WorkbookChoice choice;
    choice.programDirectory = command.programDirectory;
    auto formatting = io::readFormattingWorkbook(workbook, choice);
    if (!formatting)
        return fail(err, formatting.error().message);

    // Progress is shown live only when err is a terminal; finishProgress closes that display
    // before any later message, whether or not planning succeeded.
    CliFeedback feedback(err, ::isatty(::fileno(err)) == 1);
    auto plan = io::planObservatoryExport(document.table, *settings, *formatting, document.fileName,
                                          &feedback);
    feedback.finishProgress();
    if (!plan)
        return fail(err, plan.error().message);
    for (const std::string& notice : plan->notices)
        std::fprintf(err, "vasquels-cli: %s\n", engine::trim(notice).c_str());
    // Values that cannot be written stop the run before any question is shown, so a dry run fails
    // on them too.
    if (auto refused = io::refuseUnsafeValues(*plan); !refused)
        return fail(err, refused.error().message);
    for (const std::string& line : plan->duplicatesReport)
        std::fprintf(err, "%s\n", line.c_str());

    // Counts the questions that block writing: under --yes each one gets its proceed answer
    // printed, otherwise it stays unanswered.
    int unanswered = 0;
    for (const io::ObservatoryQuestion& question : io::observatoryQuestions(*plan)) {
        // Asking for the export is the answer to its confirmation.
        if (question.confirmation())
            continue;
        std::fprintf(err, "vasquels-cli: question : %s\n", engine::trim(question.text).c_str());
        if (command.yes) {
            std::fprintf(err, "  -> réponse : %c (--yes : continuer)\n", letter(question.proceed));
        } else {
            std::fprintf(err, "  -> sans réponse\n");
            ++unanswered;
        }
    }

    const std::string directory = plan->directory.string();
    // Dry run or an open question: the planned files are listed with their full paths and nothing
    // is written; an open question makes this a failure, while a dry run alone ends with kExitOk.
    if (command.dryRun || unanswered > 0) {
        for (const io::DeliveryFile& file : plan->files)
            std::fprintf(out, "%s : %d lignes (%d de données)\n", file.path.string().c_str(),
                         file.lines, file.dataLines);
        if (!plan->duplicatesReport.empty())
            std::fprintf(out, "%s : %zu doublon(s)\n", plan->duplicatesFile.string().c_str(),
                         plan->duplicates.size());
        std::fprintf(out, "%d lignes au total ; rien n'est écrit%s\n", plan->totalLines(),
                     command.dryRun ? " (--dry-run)" : "");
        if (unanswered > 0) {
            std::fprintf(err,
                         "vasquels-cli: %d question(s) sans réponse : aucun fichier n'est écrit "
                         "(--yes pour continuer malgré elles)\n",
                         unanswered);
            return kExitInput;
        }
        return kExitOk;
    }

    if (auto written = io::writeDuplicatesFile(*plan); !written)
        return fail(err, written.error().message);
    if (auto written = io::writeDeliveryFiles(*plan); !written)
        return fail(err, written.error().message);
    // After writing, the directory is printed once on this line, so the files below are listed by
    // file name only.
    std::fprintf(out, "3 fichiers générés dans %s\n", directory.c_str());
    for (const io::DeliveryFile& file : plan->files)
        std::fprintf(out, "%s : %d lignes (%d de données)\n", file.path.filename().string().c_str(),
                     file.lines, file.dataLines);
    if (!plan->duplicatesReport.empty())
        std::fprintf(out, "%s : %zu doublon(s)\n", plan->duplicatesFile.filename().string().c_str(),
                     plan->duplicates.size());
    std::fprintf(out, "%d lignes au total\n", plan->totalLines());
    return kExitOk;
}

// On success, prints the path that writeObservatoryTemplate returns, which is the file's full path
// even when target names a directory.
int writeObservatoryTemplateFile(const std::filesystem::path& target, std::FILE* out,
                                 std::FILE* err)
{
    auto written = io::writeObservatoryTemplate(target);
    if (!written)
        return fail(err, written.error().message);
    std::fprintf(out, "%s\n", written->string().c_str());
    return kExitOk;
}

} // namespace vsq::cli
