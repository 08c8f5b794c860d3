// The formatting workbook: its first sheet read through the workbook reader, then its sections.
#include "io/export/formatting_workbook.h"

#include "io/import_options.h"
#include "io/workbook/sheet_import.h"
#include "io/workbook/workbook_reader.h"

#include "engine/text_util.h"

#include <optional>

namespace vsq::io {

using engine::Error;
using engine::Result;
using engine::TextGrid;
using engine::TextRow;

namespace {

std::string_view firstCell(const TextRow& row)
{
    return row.empty() ? std::string_view() : engine::trimmed(row.front());
}

// The rows of the section that follows `marker`: from the row after the marker's to the row
// before the next one whose first field is empty (0-based indexes, end excluded); none when no
// row begins with the marker.
struct Section {
    size_t begin = 0;
    size_t end = 0;
    size_t size() const { return end - begin; }
};

std::optional<Section> findSection(const TextGrid& rows, std::string_view marker)
{
    for (size_t r = 0; r < rows.size(); ++r) {
        if (firstCell(rows[r]) != marker)
            continue;
        Section section{r + 1, r + 1};
        while (section.end < rows.size() && !firstCell(rows[section.end]).empty())
            ++section.end;
        return section;
    }
    return std::nullopt;
}

// The row's cells up to its last non-empty one, joined by ";": a header written in one cell
// stays as it is, a header typed one name per cell becomes the same line.
std::string headerText(const TextRow& row)
{
    size_t last = row.size();
    while (last > 0 && engine::trimmed(row[last - 1]).empty())
        --last;
    std::string text;
    for (size_t c = 0; c < last; ++c) {
        if (c > 0)
            text += ';';
        text += row[c];
    }
    return text;
}

// Line `n` (1-based) of a section, as a header line.
FormattingLine sectionLine(const TextGrid& rows, const std::optional<Section>& section, size_t n)
{
    if (!section || section->size() < n)
        return {};
    const size_t r = section->begin + n - 1;
    return {static_cast<int>(r) + 1, headerText(rows[r])};
}

std::string joined(const TextRow& row, char separator)
{
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
        if (c > 0)
            line += separator;
        line += row[c];
    }
    return line;
}

} // namespace

Result<ObservatoryFormatting> parseFormatting(const TextGrid& rows, const std::string& path)
{
    ObservatoryFormatting formatting;
    formatting.path = path;
    formatting.lines.reserve(rows.size());
    for (const TextRow& row : rows)
        formatting.lines.push_back(joined(row, '\t'));

    const auto parameters = findSection(rows, kParametersMarker);
    if (!parameters)
        return Error::markerMissing(path, kParametersMarker);
    formatting.parameterGrid.assign(rows.begin() + static_cast<std::ptrdiff_t>(parameters->begin),
                                    rows.begin() + static_cast<std::ptrdiff_t>(parameters->end));
    if (parameters->size() > 0) {
        formatting.parameterHeader = rows[parameters->begin];
        for (size_t r = parameters->begin + 1; r < parameters->end; ++r) {
            ObservatoryParameter& parameter = formatting.parameters.emplace_back();
            parameter.sheetRow = static_cast<int>(r) + 1;
            for (size_t f = 0; f < kParameterFields && f < rows[r].size(); ++f)
                parameter.fields[f] = rows[r][f];
            parameter.fields[0] = engine::trim(parameter.fields[0]);
        }
    }

    formatting.chemicalHeader = sectionLine(rows, findSection(rows, kChemicalMarker), 1);
    formatting.samplingHeader = sectionLine(rows, findSection(rows, kSamplingMarker), 5);
    const auto flow = findSection(rows, kFlowMarker);
    formatting.flowHeader = sectionLine(rows, flow, 3);
    if (flow && flow->size() >= 4) {
        const size_t r = flow->begin + 3;
        const std::string_view method =
            rows[r].size() > 1 ? engine::trimmed(rows[r][1]) : std::string_view();
        if (!method.empty()) {
            formatting.flowMethod = std::string(method);
            formatting.flowMethodRow = static_cast<int>(r) + 1;
        }
    }
    if (const auto altitudes = findSection(rows, kAltitudesMarker)) {
        for (size_t r = altitudes->begin; r < altitudes->end; ++r) {
            ObservatoryStation& station = formatting.stations.emplace_back();
            station.sheetRow = static_cast<int>(r) + 1;
            station.name = engine::trim(rows[r][0]);
            station.altitude = rows[r].size() > 1 ? engine::trim(rows[r][1]) : std::string();
        }
    }
    return formatting;
}

Result<ObservatoryFormatting> readFormattingWorkbook(const std::filesystem::path& path,
                                                     const WorkbookChoice& choice)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return Error::fileMissing(path.string());
    auto opened = openWorkbook(path, choice);
    if (!opened)
        return opened.error();
    Spreadsheet& workbook = **opened;
    if (auto selected = workbook.selectSheet(1); !selected)
        return selected.error();
    // A formatting sheet is a few hundred lines of a few cells; its used range is bounded so
    // that one stray cell far away cannot make millions of empty ones.
    if (workbook.lastRow() > kMaxFormattingRows)
        return Error::fileUnreadable(path.string(),
                                     "la première feuille a " + std::to_string(workbook.lastRow()) +
                                         " lignes : un classeur de formatage en a au plus " +
                                         std::to_string(kMaxFormattingRows));
    const TextGrid rows = sheetRows(workbook, kMaxFormattingRows, kMaxFormattingColumns);
    workbook.close();
    return parseFormatting(rows, path.string());
}

std::string templateNameWarning(const std::filesystem::path& workbook)
{
    const std::string name = workbook.filename().string();
    if (name != kFormattingTemplateName)
        return {};
    return " le nom du fichier de Formatage devrait être modifié \n et adapté à la version de ce "
           "formatage \n\n" +
           name + "\n\n";
}

} // namespace vsq::io
