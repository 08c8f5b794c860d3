// The template workbooks the program writes for laboratories and users: the normalised empty
// workbook (the header row the import reads best), the balance model, the carbon-14 worksheet
// and the linear drift correction between two points.
#pragma once

#include "workbook_writer.h"

#include "engine/result.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace vsq::engine {
class SpeciesTable;
}

namespace vsq::io {

enum class WorkbookTemplate { Standard, Balance, Carbon14, DriftCorrection };

inline constexpr std::array<WorkbookTemplate, 4> kWorkbookTemplates = {
    WorkbookTemplate::Standard, WorkbookTemplate::Balance, WorkbookTemplate::Carbon14,
    WorkbookTemplate::DriftCorrection};

// The file name without extension: "B_exemple", "Balance", "C14 FH RS 2f",
// "correction de dérive linéaire entre 2 points".
const char* templateName(WorkbookTemplate which);
// The first row of the carbon-14 worksheet that receives analyses (the row of analysis 1).
inline constexpr int kCarbon14FirstRow = 12;

// The sheets of a template; formulas are texts beginning with "=". The molar masses of the
// balance model come from `species`.
std::vector<WorkbookSheet> templateSheets(WorkbookTemplate which,
                                          const engine::SpeciesTable& species);

// `directory`/<name>.xlsx.
std::filesystem::path templatePath(WorkbookTemplate which, const std::filesystem::path& directory);

// Writes the template into `directory` (replacing the file) and returns its path.
engine::Result<std::filesystem::path> writeTemplate(WorkbookTemplate which,
                                                    const std::filesystem::path& directory,
                                                    const engine::SpeciesTable& species);

} // namespace vsq::io
