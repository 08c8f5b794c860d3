// vasquels-cli observatory: the observatory delivery of a loaded document (the three
// semicolon-separated files of the observatory database); vasquels-cli observatory-template:
// the formatting workbook's template.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace vsq::engine {
struct Document;
}

namespace vsq::cli {

struct ObservatoryCommand {
    std::filesystem::path settings;   // "zozUzodi.ini"; empty: the program directory's
    std::filesystem::path formatting; // empty: the settings' workbook, beside the settings file
    std::filesystem::path output;     // empty: the settings' output directory
    bool yes = false;    // go on past every warning (the answer that continues each question)
    bool dryRun = false; // every check, then what would be written; nothing is written
    std::filesystem::path programDirectory;
};

// Reads the settings and the formatting workbook, checks the document and writes the three
// files. The questions are printed on `err`; without --yes a question leaves everything
// unwritten (the run's confirmation is the command itself). Notices and the duplicates on
// `err`, what is written (or would be) on `out`. Exit status 0, or 2 for bad input, a value
// that cannot be written, or a question left unanswered.
int exportObservatory(const engine::Document& document, const ObservatoryCommand& command,
                      std::FILE* out, std::FILE* err);

// Writes the template into `target` (a directory, or the file's path); its path on `out`.
int writeObservatoryTemplateFile(const std::filesystem::path& target, std::FILE* out,
                                 std::FILE* err);

} // namespace vsq::cli
