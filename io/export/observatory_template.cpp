// The formatting workbook's template.
#include "io/export/observatory_template.h"

#include "io/export/formatting_workbook.h"

#include <string>
#include <vector>

namespace vsq::io {

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Rows are copied onto the end of `to`, then an empty row is added, so every section of the sheet,
// the last one included, is followed by a blank line.
void append(Rows& to, const Rows& rows)
{
    to.insert(to.end(), rows.begin(), rows.end());
    to.emplace_back(); // a section ends at a line whose first cell is empty
}

} // namespace

WorkbookSheet observatoryTemplateSheet()
{
    Rows rows;
    // Parameters section: after the marker comes a header line naming the seven columns, then one
    // line per table column with its parameter, unit, remark code, method, laboratory and
    // fraction.
    append(
        rows,
        {{std::string(kParametersMarker)},
         {"colonne Vasquels", "paramètre", "unité", "code remarque", "méthode", "laboratoire",
          "fraction"},
         {"Ca", "calcium", "mg/L", "1", "ICP-OES", "laboratoire", "eau filtrée"},
         {"Mg", "magnesium", "mg/L", "1", "ICP-OES", "laboratoire", "eau filtrée"},
         {"Na", "sodium", "mg/L", "1", "ICP-OES", "laboratoire", "eau filtrée"},
         {"K", "potassium", "mg/L", "1", "ICP-OES", "laboratoire", "eau filtrée"},
         {"HCO3", "bicarbonate", "mg/L", "1", "titration", "laboratoire", "eau brute"},
         {"Cl", "chloride", "mg/L", "1", "chromatographie ionique", "laboratoire", "eau filtrée"},
         {"SO4", "sulfate", "mg/L", "1", "chromatographie ionique", "laboratoire", "eau filtrée"},
         {"NO3", "nitrate", "mg/L", "1", "chromatographie ionique", "laboratoire", "eau filtrée"}});
    // The chemical file's header is a single cell holding the whole semicolon-separated line of
    // thirteen fields, not one cell per field.
    append(rows, {{std::string(kChemicalMarker)},
                  {"site_name;station_name;sample_ID;parameter;value;unit;remark_code;"
                   "detection_limit;method;laboratory;fraction;source_file;comment"}});
    // Four example lines describe the sampling file's head lines, then its fifteen-field header
    // follows as one cell.
    append(rows, {{std::string(kSamplingMarker)},
                  {"ligne 1 : mail contributeur(s) (zozUzodi.ini)"},
                  {"ligne 2 : séparateurs seuls"},
                  {"ligne 3 : mail validateur(s) (zozUzodi.ini)"},
                  {"ligne 4 : séparateurs seuls"},
                  {"site_name;station_name;altitude;sampling_point;depth_min;depth_max;sample_ID;"
                   "medium;date;time;sampling_method;operator;weather;comment;source_file"}});
    // The flow section ends with a two-cell line giving the gauging method, here "manual".
    append(rows, {{std::string(kFlowMarker)},
                  {"ligne 1 : mail contributeur(s) (zozUzodi.ini)"},
                  {"ligne 2 : séparateurs seuls"},
                  {"site_name;station_name;date;time;method;flow"},
                  {"méthode de jaugeage", "manual"}});
    append(rows, {{std::string(kAltitudesMarker)}, {"Source du Lez", "65"}, {"Forage F1", "120"}});
    WorkbookSheet sheet;
    sheet.name = "Formatage";
    sheet.rows = std::move(rows);
    return sheet;
}

engine::Result<std::filesystem::path> writeObservatoryTemplate(const std::filesystem::path& target)
{
    std::error_code ec;
    // With the error_code overload, a failed check counts as not a directory, so a missing target
    // is written as the file itself.
    const std::filesystem::path path = std::filesystem::is_directory(target, ec)
                                           ? target / std::string(kFormattingTemplateName)
                                           : target;
    // A writing error is returned unchanged; the path is returned only after a successful write.
    if (auto written = writeWorkbook(path, {observatoryTemplateSheet()}); !written)
        return written.error();
    return path;
}

} // namespace vsq::io
