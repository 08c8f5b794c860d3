// LibreOffice Calc as a converter: what the built-in reader cannot read (.xlsb, .et, old .wk*,
// a damaged workbook that Calc repairs) is converted to .xlsx by `soffice --headless`, started
// with an argument list (never through a shell), in a private profile so that it neither
// touches nor waits for the user's own LibreOffice, and ended by its process id past a time
// limit.
#pragma once

#include "engine/result.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace vsq::io {

// The file that says where LibreOffice is: line 2 its directory, line 3 the program's name.
inline constexpr const char* kCalcLocationFile = "rep_nom_openoffice_scalc.txt";

// LibreOffice's program: `configured` when not empty; else the location file of
// `programDirectory` when it names a program that exists; else "soffice" or "libreoffice" on
// the PATH. Empty when none is found.
std::filesystem::path findSoffice(const std::filesystem::path& configured,
                                  const std::filesystem::path& programDirectory = {});

// Converts `workbook` into `format` ("xlsx", "ods") in `outDirectory` and returns the path of
// the converted file. `inputFilter`, when not empty, is LibreOffice's import filter with its
// options (--infilter): "CSV:9,34,76" reads a tab-separated UTF-8 text into a sheet. Errors:
// LibreOffice missing, not started, past the time limit (it is then ended), or no file written
// (a workbook LibreOffice cannot read either).
engine::Result<std::filesystem::path>
convertWithLibreOffice(const std::filesystem::path& workbook, const std::filesystem::path& soffice,
                       const std::filesystem::path& outDirectory, const std::string& format,
                       std::chrono::seconds limit = std::chrono::seconds(120),
                       const std::string& inputFilter = {});

} // namespace vsq::io
