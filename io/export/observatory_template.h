// The template of the formatting workbook, "zozUzodi_NEW_à_renommer.xlsx": every section with
// example lines, for a user to adapt to the observatory's parameters and rename for a period.
#pragma once

#include "io/workbook/workbook_writer.h"

#include "engine/result.h"

#include <filesystem>

namespace vsq::io {

// The one sheet of the template: "#TABLEAU" with its header line and a line per major ion,
// "#MESURES" with the chemical file's header, "#ECHANTILLONS" with its five lines, "#DEBITS"
// with its four (the flow method "manual" in the fourth), "#ALTITUDES" with two stations; an
// empty line after each section.
WorkbookSheet observatoryTemplateSheet();

// Writes the template: into `target` when it is a directory (as "zozUzodi_NEW_à_renommer.xlsx"),
// else as the file `target` (replacing it). Returns the path written.
engine::Result<std::filesystem::path> writeObservatoryTemplate(const std::filesystem::path& target);

} // namespace vsq::io
