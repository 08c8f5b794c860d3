// Fuzz target: header recognition and units. Every line is a header line (fields separated by
// tabs), each field read automatically, with its unit, and as the user's choice when the line
// has three fields (header, target, unit); the columns of the whole input then settle which one
// feeds each target.
#include "fuzz_lines.h"
#include "fuzz_support.h"

#include "io/headers/column_unit.h"
#include "io/headers/correspondence_file.h"
#include "io/headers/header_mapping.h"
#include "io/headers/header_recognition.h"

#include "engine/species_table.h"
#include "engine/text_util.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vsq;

std::vector<std::string_view> fieldsOf(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

void checkChoice(const io::ColumnChoice& choice, int field)
{
    fuzz::require(choice.field == field, "a choice keeps its field", choice.header);
    fuzz::require(choice.status != io::ColumnStatus::Taken || !choice.target.empty(),
                  "a column taken names the column it feeds", choice.header);
    (void)io::unitLabel(choice.unit);
    (void)choice.conversion.describe();
    (void)choice.conversion.decimalShift();
    (void)io::statusLabel(choice.status);
}

} // namespace

// The first byte chooses the context: the program's own format or not, the unit of the ion
// columns without one, and whether the lines also act as a correspondence file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const engine::SpeciesTable species;
    const std::uint8_t flags = data[0];
    const std::vector<std::string> lines = fuzz::decodedLines(data + 1, size - 1);

    const io::CorrespondenceFile correspondence(lines);
    io::MappingContext context;
    context.species = &species;
    context.correspondence = (flags & 1) ? &correspondence : nullptr;
    context.ownFormat = (flags & 2) != 0;
    context.extraColumns = {"Zn", "Turbidité"};
    switch ((flags >> 2) & 3) {
    case 0:
        context.defaultUnit = std::nullopt;
        break;
    case 1:
        context.defaultUnit = io::SourceUnit::MgPerL;
        break;
    case 2:
        context.defaultUnit = io::SourceUnit::MeqPerL;
        break;
    default:
        context.defaultUnit = io::SourceUnit::MmolPerL;
        break;
    }

    std::vector<io::ColumnChoice> columns;
    for (const std::string& line : lines) {
        const std::vector<std::string_view> fields = fieldsOf(line);
        for (const std::string_view field : fields) {
            const int index = static_cast<int>(columns.size());
            columns.push_back(io::recogniseColumn(index, field, context));
            checkChoice(columns.back(), index);
            if (auto unit = io::parseColumnUnit(field)) {
                (void)io::unitLabel(*unit);
                for (const char* column : {"Ca", "HCO3", "TAC", "c25°C", "T°C", "NO3", "SiO2"}) {
                    const io::Quantity quantity = io::quantityOf(column, species);
                    (void)io::conversionInto(column, *unit, quantity, context.defaultUnit, species)
                        .conversion.describe();
                }
            }
            (void)io::looksLikeUnit(field);
            (void)io::nameHeaderRank(field);
            (void)io::canonicalColumnName(field, context.extraColumns);
            (void)io::repairAccents(field);
            (void)io::textImportCanonicalName(engine::toUpper(field), context.correspondence);
        }
        if (fields.size() >= 3) {
            const int index = static_cast<int>(columns.size());
            columns.push_back(io::chooseColumn(index, fields[0], fields[1], fields[2], context));
            checkChoice(columns.back(), index);
            columns.push_back(io::chooseUnit(index + 1, fields[0], fields[2], context));
            checkChoice(columns.back(), index + 1);
        }
    }
    io::settleDuplicates(columns);
    std::vector<io::ColumnStatus> settled;
    for (const io::ColumnChoice& column : columns)
        settled.push_back(column.status);
    io::settleDuplicates(columns); // settling again starts from every column's own status
    for (size_t i = 0; i < columns.size(); ++i) {
        checkChoice(columns[i], static_cast<int>(i));
        fuzz::require(columns[i].status == settled[i], "settling again changes nothing",
                      columns[i].header);
    }
    return 0;
}
